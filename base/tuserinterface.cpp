/*
 * Routes message boxes, file, folder and font dialogs, clipboard access and shell opening through
 * a replaceable TUserInterface object. instance() returns the object installed by setInstance, or
 * else a lazily built TQtUserInterface that calls Qt directly. showMessage, confirm and
 * reportError title their boxes with the application's name and always go through instance(), so
 * an installed replacement answers them too. saveFileName builds its own QFileDialog so that it
 * can report the chosen filter back through the options and add a default extension.
 */
#include "tuserinterface.h"

#include "eoracleerror.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QUrl>

namespace {
// The pointer is a function-local static, so it is null before any call whatever the order of
// static initialisation. It is returned by reference so setInstance can write it. It owns nothing,
// so an installed object must outlive its use.
TUserInterface *&current()
{
    static TUserInterface *ui = nullptr;
    return ui;
}

// Appends the lower-cased default extension only when the name has no suffix. For example,
// "report" with "CSV" becomes "report.csv", while "report.txt" and an empty name come back
// unchanged.
QString withDefaultExtension(QString name, const TFileDialogOptions &o)
{
    if (!name.isEmpty() && !o.defaultExtension.isEmpty() && QFileInfo(name).suffix().isEmpty())
        name += u'.' + o.defaultExtension.toLower();
    return name;
}
} // namespace

TUserInterface &TUserInterface::instance()
{
    // This object is built on the first call and is used only while no replacement is installed.
    static TQtUserInterface real;
    return current() ? *current() : real;
}

void TUserInterface::setInstance(TUserInterface *ui)
{
    current() = ui;
}

QMessageBox::StandardButton TQtUserInterface::messageBox(QWidget *parent, const QString &text,
                                                         const QString &caption,
                                                         QMessageBox::StandardButtons buttons,
                                                         QMessageBox::Icon icon)
{
    QMessageBox box(icon, caption, text, buttons, parent);
    // A message is text: a server's "a < b" or a name with "&" shows as it is, never as markup.
    box.setTextFormat(Qt::PlainText);
    // exec returns the clicked button's value as an int, which is cast back here.
    return QMessageBox::StandardButton(box.exec());
}

QString TQtUserInterface::openFileName(QWidget *parent, const TFileDialogOptions &o)
{
    // A preset file name takes precedence over the initial folder as the dialog's starting path.
    return QFileDialog::getOpenFileName(parent, o.caption, o.fileName.isEmpty() ? o.initialDir : o.fileName,
                                        o.filter);
}

QString TQtUserInterface::saveFileName(QWidget *parent, const TFileDialogOptions &o)
{
    QFileDialog dlg(parent, o.caption, o.initialDir, o.filter);
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    // Qt adds this suffix when the user types none, and withDefaultExtension applies the same rule
    // again to the returned name.
    dlg.setDefaultSuffix(o.defaultExtension.toLower());
    if (!o.confirmOverwrite)
        dlg.setOption(QFileDialog::DontConfirmOverwrite);
    if (!o.fileName.isEmpty())
        dlg.selectFile(o.fileName);
    if (o.selectedFilter && !o.selectedFilter->isEmpty())
        dlg.selectNameFilter(*o.selectedFilter);
    // On cancel or an empty selection the caller gets empty text, and selectedFilter keeps the
    // value it went in with.
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return QString();
    // The filter is written back only after acceptance, so a caller can reuse it as the first
    // filter of its next dialog.
    if (o.selectedFilter)
        *o.selectedFilter = dlg.selectedNameFilter();
    return withDefaultExtension(dlg.selectedFiles().first(), o);
}

QString TQtUserInterface::folderName(QWidget *parent, const QString &caption,
                                     const QString &initial)
{
    return QFileDialog::getExistingDirectory(parent, caption, initial);
}

std::optional<QFont> TQtUserInterface::chooseFont(QWidget *parent, const QFont &initial)
{
    bool ok = false;
    QFont f = QFontDialog::getFont(&ok, initial, parent);
    // On cancel the caller gets nullopt instead of the font that getFont still returns.
    if (!ok)
        return std::nullopt;
    return f;
}

void TQtUserInterface::setClipboardText(const QString &text)
{
    QApplication::clipboard()->setText(text);
}

QString TQtUserInterface::clipboardText()
{
    return QApplication::clipboard()->text();
}

bool TQtUserInterface::openWithShell(const QString &path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void showMessage(const QString &text, QWidget *parent)
{
    TUserInterface::instance().messageBox(parent, text, QApplication::applicationName(),
                                          QMessageBox::Ok, QMessageBox::Information);
}

bool confirm(const QString &text, QWidget *parent, QMessageBox::StandardButtons buttons)
{
    // Only a click on Yes counts, so a buttons set without Yes always yields false.
    return TUserInterface::instance().messageBox(parent, text, QApplication::applicationName(),
                                                 buttons, QMessageBox::Question) ==
           QMessageBox::Yes;
}

void reportError(const QString &text, QWidget *parent)
{
    TUserInterface::instance().messageBox(parent, text, QApplication::applicationName(),
                                          QMessageBox::Ok, QMessageBox::Critical);
}

void reportError(const std::exception &e, QWidget *parent)
{
    // An EOracleError reports its message() text; any other exception's what() is read as UTF-8.
    if (auto *oe = dynamic_cast<const EOracleError *>(&e))
        reportError(oe->message(), parent);
    else
        reportError(QString::fromUtf8(e.what()), parent);
}
