#pragma once

#include <QFont>
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <exception>
#include <optional>
#include <type_traits>

class QWidget;

// Settings of an open or save dialog.
struct TFileDialogOptions
{
    QString caption;
    QString filter;           // "Text Files (*.txt);;All Files (*)"
    QString defaultExtension; // without the dot
    QString initialDir;
    QString fileName;
    bool confirmOverwrite = true;
    // When set: the filter shown first, and after the dialog the filter the user chose.
    QString *selectedFilter = nullptr;
};

// Every message box, confirmation, file, folder and font dialog, clipboard and shell call of
// Torvane goes through this interface, so that tests can answer them without a person.
class TUserInterface
{
public:
    virtual ~TUserInterface() = default;

    virtual QMessageBox::StandardButton messageBox(QWidget *parent, const QString &text,
                                                   const QString &caption,
                                                   QMessageBox::StandardButtons buttons,
                                                   QMessageBox::Icon icon) = 0;
    // Empty text when cancelled.
    virtual QString openFileName(QWidget *parent, const TFileDialogOptions &options) = 0;
    virtual QString saveFileName(QWidget *parent, const TFileDialogOptions &options) = 0;
    virtual QString folderName(QWidget *parent, const QString &caption, const QString &initial) = 0;
    virtual std::optional<QFont> chooseFont(QWidget *parent, const QFont &initial) = 0;
    virtual void setClipboardText(const QString &text) = 0;
    virtual QString clipboardText() = 0;
    // Opens a file with the desktop's associated program; false when that failed.
    virtual bool openWithShell(const QString &path) = 0;

    static TUserInterface &instance();
    // Tests install their own; null restores the real one.
    static void setInstance(TUserInterface *ui);
};

// The real dialogs of Qt.
class TQtUserInterface : public TUserInterface
{
public:
    QMessageBox::StandardButton messageBox(QWidget *parent, const QString &text,
                                           const QString &caption,
                                           QMessageBox::StandardButtons buttons,
                                           QMessageBox::Icon icon) override;
    QString openFileName(QWidget *parent, const TFileDialogOptions &options) override;
    QString saveFileName(QWidget *parent, const TFileDialogOptions &options) override;
    QString folderName(QWidget *parent, const QString &caption, const QString &initial) override;
    std::optional<QFont> chooseFont(QWidget *parent, const QFont &initial) override;
    void setClipboardText(const QString &text) override;
    QString clipboardText() override;
    bool openWithShell(const QString &path) override;
};

// Shorthands.
void showMessage(const QString &text, QWidget *parent = nullptr);
// A confirmation with Yes and Cancel (or the buttons given); true only on Yes.
bool confirm(const QString &text, QWidget *parent = nullptr,
             QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::Cancel);

// The application's default error report: a message box with the error's text.
void reportError(const std::exception &e, QWidget *parent = nullptr);
void reportError(const QString &text, QWidget *parent = nullptr);

// Wraps a slot so that no exception leaves it: the default error report shows it instead.
template <typename F>
auto guarded(F f, QWidget *parent = nullptr)
{
    return [f = std::move(f), parent](auto &&...args) {
        try {
            // A slot may take fewer arguments than its signal sends, as Qt allows.
            if constexpr (std::is_invocable_v<F &, decltype(args)...>)
                f(std::forward<decltype(args)>(args)...);
            else
                f();
        } catch (const std::exception &e) {
            reportError(e, parent);
        }
    };
}
