/*
 * Implements the plain text editor window: a tool bar of file, font and find commands above a
 * QPlainTextEdit, with loading and saving done through TTextFile. Open, OpenFile and a dropped
 * file all go through mayDiscard, which may ask to save first, and then through load. load has
 * readDocument build the new document on a worker thread and swaps it into the editor. Save writes
 * under the current name unless that is still the untitled marker, in which case SaveAs asks for
 * one; both store the encoding that TTextFile::write returns. While a file is being read,
 * m_loading makes closeEvent keep the window open, and the editor's font is read from and written
 * to the "EDIT" form storage.
 */
#include "teditform.h"

#include "sqlfolder.h"
#include "tformstorage.h"
#include "tuserinterface.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDropEvent>
#include <QEventLoop>
#include <QFileInfo>
#include <QFontDatabase>
#include <QMimeData>
#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStyle>
#include <QTextDocument>
#include <QThread>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>
#include <stdexcept>

namespace {

// Both the title of a new text and the value of m_fileName that Save takes to mean no file has
// been chosen yet.
const QString kUntitled = QStringLiteral("Untitled");

TFileDialogOptions openOptions()
{
    TFileDialogOptions o;
    o.defaultExtension = QStringLiteral("TXT");
    o.filter = QStringLiteral("Text Files (*.txt);;SQL Files (*.sql);;All Files (*)");
    o.initialDir = sqlFolder();
    return o;
}

// Unlike the open options, these also list Excel files, propose the current name (which is
// "Untitled" for a new text) and set confirmOverwrite.
TFileDialogOptions saveOptions(const QString &fileName)
{
    TFileDialogOptions o;
    o.defaultExtension = QStringLiteral("TXT");
    o.filter =
        QStringLiteral("Text Files (*.txt);;SQL Files (*.sql);;Excel Files (*.xls);;All Files (*)");
    o.initialDir = sqlFolder();
    o.fileName = fileName;
    o.confirmOverwrite = true;
    return o;
}

// Only the first URL counts. The result is empty when the drag carries no URLs, and toLocalFile
// also gives an empty string for a URL that is not a local file, so such drags are not taken.
QString firstDroppedFile(const QMimeData *mime)
{
    if (!mime || !mime->hasUrls() || mime->urls().isEmpty())
        return QString();
    return mime->urls().first().toLocalFile();
}

} // namespace

TEditForm::TEditForm(QWidget *parent) : QWidget(parent), m_fileName(kUntitled)
{
    setObjectName(QStringLiteral("EditForm"));
    // A text editor needs no session: it stays usable while a statement runs.
    setProperty("usableWhileSessionBusy", true);
    setWindowTitle(kUntitled);
    resize(500, 400);

    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("ToolBar"));
    // Adds one tool bar action under the given object name. SP_CustomBase serves as the "no icon"
    // value, which only the Font button passes, and each handler is wrapped by guarded before it
    // is connected.
    auto button = [&](const QString &name, const QString &hint, QStyle::StandardPixmap icon,
                      std::function<void()> handler) {
        QAction *a = bar->addAction(hint);
        a->setObjectName(name);
        a->setToolTip(hint);
        if (icon != QStyle::SP_CustomBase)
            a->setIcon(style()->standardIcon(icon));
        connect(a, &QAction::triggered, this, guarded([handler] { handler(); }, this));
    };
    button(QStringLiteral("OpenButton"), QStringLiteral("Open a File..."),
           QStyle::SP_DialogOpenButton, [this] { Open(); });
    button(QStringLiteral("SaveButton"), QStringLiteral("Save the File..."),
           QStyle::SP_DialogSaveButton, [this] { Save(); });
    button(QStringLiteral("FontButton"), QStringLiteral("Font..."), QStyle::SP_CustomBase,
           [this] { ChooseFont(); });
    button(QStringLiteral("FindButton"), QStringLiteral("Find..."),
           QStyle::SP_FileDialogContentsView, [this] { emit findRequested(); });

    m_editor = new QPlainTextEdit(this);
    m_editor->setObjectName(QStringLiteral("Editor"));
    m_editor->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The system's fixed-width font is only the default; a font stored by closeEvent replaces it
    // at the end of the constructor.
    m_editor->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // The selection stays visible while the find dialog has the focus.
    QPalette p = m_editor->palette();
    for (auto role : {QPalette::Highlight, QPalette::HighlightedText})
        p.setColor(QPalette::Inactive, role, p.color(QPalette::Active, role));
    m_editor->setPalette(p);
    // Drag and drop events arrive at the editor's viewport rather than at the editor, so the
    // filter is installed there as well as on the form, and eventFilter handles both.
    m_editor->viewport()->installEventFilter(this);
    installEventFilter(this);
    setAcceptDrops(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(m_editor);

    // "EDIT" is the section closeEvent writes the font to; a missing entry, or one QFont cannot
    // parse, leaves the fixed-width font.
    const TFormStorage storage(QStringLiteral("EDIT"));
    const QString stored = storage.readString(QStringLiteral("Editor.Font"));
    if (QFont font; !stored.isEmpty() && font.fromString(stored))
        m_editor->setFont(font);
}

TEditForm::~TEditForm() = default;

// Finds a tool bar action by the object name the button lambda gave it, such as "SaveButton"; it
// returns null when there is none.
QAction *TEditForm::action(const QString &objectName) const
{
    return findChild<QAction *>(objectName);
}

// m_fileName keeps the full path while the title shows only its last part, so "C:/sql/a.txt" is
// titled "a.txt".
void TEditForm::setFileName(const QString &path)
{
    m_fileName = path;
    setWindowTitle(QFileInfo(path).fileName());
}

std::unique_ptr<QTextDocument> TEditForm::readDocument(const QString &path,
                                                       TTextFile::Encoding &encoding)
{
    // Reading, decoding and building the document of a large file take seconds; the worker does
    // them while the window goes on painting. Input waits meanwhile.
    std::unique_ptr<QTextDocument> doc;
    QString error;
    // The document is created on the worker and so belongs to that thread until moveToThread hands
    // it to the form's thread, before the worker ends.
    QThread *const home = thread();
    // The lambda captures locals by reference, which holds only because this function does not
    // return before the worker has finished and been waited for.
    std::unique_ptr<QThread> worker(QThread::create([&] {
        try {
            TTextFile file = TTextFile::read(path);
            auto d = std::make_unique<QTextDocument>();
            d->setUndoRedoEnabled(false);
            d->setPlainText(file.text);
            d->setUndoRedoEnabled(true);
            d->moveToThread(home);
            // encoding and doc are set only on success, so after a failure the caller's encoding
            // is untouched and doc stays empty.
            encoding = file.encoding;
            doc = std::move(d);
        } catch (const std::exception &e) {
            // The message is carried back as text and rethrown on the form's thread, because an
            // exception cannot leave the thread function.
            error = QString::fromUtf8(e.what());
        }
    }));
    QEventLoop loop;
    // finished is emitted from the worker thread, so it reaches this loop as a queued call. The
    // worker is started only after this connection exists, so even a worker that ends at once
    // still quits the loop.
    connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
    // While this is set, closeEvent keeps the window open.
    m_loading = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    worker->start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    // finished is emitted before the thread has fully ended, so wait is still needed before the
    // QThread object is destroyed on return.
    worker->wait();
    QApplication::restoreOverrideCursor();
    m_loading = false;
    // An empty doc means the worker caught an exception; its message is rethrown here, before the
    // editor has been touched.
    if (!doc)
        throw std::runtime_error(error.toStdString());
    return doc;
}

void TEditForm::load(const QString &path)
{
    TTextFile::Encoding encoding = TTextFile::Utf8;
    std::unique_ptr<QTextDocument> doc = readDocument(path, encoding);
    // QPlainTextEdit needs a document with a QPlainTextDocumentLayout, which a new QTextDocument
    // does not have.
    doc->setDocumentLayout(new QPlainTextDocumentLayout(doc.get()));
    doc->setDefaultFont(m_editor->font());
    // With the editor as parent, the editor owns the document once release gives up the
    // unique_ptr's hold.
    doc->setParent(m_editor);
    // The old document is tracked by a QPointer: if setDocument has already deleted it, the
    // pointer is null and the delete does nothing; otherwise it is deleted here.
    QPointer<QTextDocument> old = m_editor->document();
    m_editor->setDocument(doc.release());
    delete old.data();
    // A cursor made on the document sits at position 0, so the caret starts at the top of the
    // loaded text.
    m_editor->setTextCursor(QTextCursor(m_editor->document()));
    // A freshly loaded text counts as unmodified, so closing right away asks nothing.
    m_editor->document()->setModified(false);
    m_encoding = encoding;
    setFileName(path);
}

bool TEditForm::mayDiscard()
{
    if (!m_editor->document()->isModified())
        return true;
    // Yes lets the text go only if the save went through: a cancelled Save As gives false, and a
    // failing write throws out of here. No gives it up; Cancel, or any other answer, keeps it.
    switch (TUserInterface::instance().messageBox(
        this, QStringLiteral("Save changes to %1?").arg(m_fileName),
        QApplication::applicationName(), QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
        QMessageBox::Question)) {
    case QMessageBox::Yes:
        return Save();
    case QMessageBox::No:
        return true;
    default:
        return false;
    }
}

void TEditForm::Open()
{
    // The file is chosen before the question about unsaved changes; an empty path ends the command
    // without asking anything.
    const QString path = TUserInterface::instance().openFileName(this, openOptions());
    if (path.isEmpty() || !mayDiscard())
        return;
    load(path);
}

void TEditForm::OpenFile(const QString &path)
{
    if (mayDiscard())
        load(path);
}

// toRawText keeps paragraph separators, which write turns into line ends just as it does "\n". The
// stored encoding becomes the one actually written, which may differ after a fallback.
bool TEditForm::Save()
{
    if (m_fileName == kUntitled)
        return SaveAs();
    m_encoding = TTextFile::write(m_fileName, m_editor->document()->toRawText(), m_encoding);
    m_editor->document()->setModified(false);
    return true;
}

bool TEditForm::SaveAs()
{
    // The dialog starts from the current name; an empty answer returns false, so mayDiscard keeps
    // the text.
    const QString path = TUserInterface::instance().saveFileName(this, saveOptions(m_fileName));
    if (path.isEmpty())
        return false;
    // The name changes only once the file is written.
    m_encoding = TTextFile::write(path, m_editor->document()->toRawText(), m_encoding);
    setFileName(path);
    m_editor->document()->setModified(false);
    return true;
}

void TEditForm::ChooseFont()
{
    // The font changes only when chooseFont returns one, and it is stored only when the window
    // closes.
    if (const auto font = TUserInterface::instance().chooseFont(this, m_editor->font()))
        m_editor->setFont(*font);
}

void TEditForm::closeEvent(QCloseEvent *event)
{
    bool close = false;
    // While a file is loading, close stays false and the window is never closed.
    if (!m_loading) {
        try {
            // When closeAnswered is false, mayDiscard decides; an exception from a failing save is
            // reported and leaves the window open.
            close = closeAnswered() || mayDiscard();
        } catch (const std::exception &e) {
            reportError(e, this);
        }
    }
    if (!close) {
        event->ignore();
        return;
    }
    // The font is stored only on an accepted close, under the key the constructor reads.
    TFormStorage(QStringLiteral("EDIT"))
        .writeString(QStringLiteral("Editor.Font"), m_editor->font().toString());
    event->accept();
}

bool TEditForm::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both event types.
        auto *e = static_cast<QDragMoveEvent *>(event);
        // A drag without a local file falls through to the default handling, so text dragged
        // within the editor keeps working.
        if (firstDroppedFile(e->mimeData()).isEmpty())
            break;
        e->acceptProposedAction();
        // Returning true ends the event here, so the editor does not also handle a file drag as
        // text.
        return true;
    }
    case QEvent::Drop: {
        auto *e = static_cast<QDropEvent *>(event);
        const QString path = firstDroppedFile(e->mimeData());
        if (path.isEmpty())
            break;
        e->acceptProposedAction();
        // Loaded once the drag has ended, so that the source is not kept waiting.
        QMetaObject::invokeMethod(this, guarded([this, path] { OpenFile(path); }, this),
                                  Qt::QueuedConnection);
        return true;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}
