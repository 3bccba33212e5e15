// The text editor window: files read and written back byte for byte apart from their line ends,
// the save and close questions, failures that leave the text and the name alone, dropped files,
// the stored font and the main window's Editor menu.
#include "mainwindowfixture.h"
#include "qtprinters.h"
#include "scripteddriver.h"
#include "scriptedui.h"
#include "tappcontext.h"
#include "teditform.h"
#include "tmainform.h"
#include "tregistry.h"
#include "tsqlform.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

// Answers every font dialog with whatever font holds, which starts out empty.
class FontAnsweringUi : public TScriptedUserInterface
{
public:
    std::optional<QFont> font;
    std::optional<QFont> chooseFont(QWidget *, const QFont &) override { return font; }
};

// Each test points the registry and the SQL folder variable at a temporary folder before creating
// the form, and destroys the form before restoring them.
class TextEditor : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    FontAnsweringUi ui;
    std::unique_ptr<TEditForm> form;

    void SetUp() override
    {
        TRegistry::setFilePath(dir.filePath(QStringLiteral("registry.json")));
        qputenv("TORVANE_SQL_FOLDER", dir.filePath(QStringLiteral("SQL")).toLocal8Bit());
        form = std::make_unique<TEditForm>();
    }
    void TearDown() override
    {
        form.reset();
        qunsetenv("TORVANE_SQL_FOLDER");
        TRegistry::setFilePath(QString());
    }
    // The QFile closes when the function returns, so the bytes are on disk before the caller opens
    // the path.
    QString file(const QString &name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    static QByteArray bytesOf(const QString &path)
    {
        QFile f(path);
        // A file that cannot be read returns a marker that no expected content equals.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    QString text() const { return form->Editor()->toPlainText(); }
    bool modified() const { return form->Editor()->document()->isModified(); }
    // Appends at the end, as typing would, which marks the document modified.
    void type(const QString &s)
    {
        form->Editor()->moveCursor(QTextCursor::End);
        form->Editor()->insertPlainText(s);
    }
};

} // namespace

TEST_F(TextEditor, FilesComeBackAsTheyWereWithLinesEndedByCrLf)
{
    struct Case
    {
        const char *what;
        QByteArray in;
        QByteArray out;
        TTextFile::Encoding encoding;
    };
    // One byte short of the 1 MB that the editor reads at a time.
    const QByteArray block =
        QByteArray(62, 'a').append("\r\n").repeated(16383) + QByteArray(63, 'a');
    // 16383 lines of 64 bytes plus 63 bytes make 1048575, so the two bytes of the e acute fall on
    // either side of the 1048576-byte boundary. Every case saves with CRLF, adding one to an
    // unended last line; bytes that are not valid UTF-8, even a cut-short sequence, load as
    // Latin-1, and a byte-order mark is written back as it was found.
    const QList<Case> cases = {
        {"last line without its end", "a\r\nb", "a\r\nb\r\n", TTextFile::Utf8},
        {"LF lines", "a\nb\n", "a\r\nb\r\n", TTextFile::Utf8},
        {"CR lines and an empty line", "a\rb\r\n\r\n", "a\r\nb\r\n\r\n", TTextFile::Utf8},
        {"UTF-8", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x90\x90\x80\r\n",
         "caf\xC3\xA9 \xE2\x82\xAC \xF0\x90\x90\x80\r\n", TTextFile::Utf8},
        {"a character across the blocks read", block + "\xC3\xA9\r\n", block + "\xC3\xA9\r\n",
         TTextFile::Utf8},
        {"UTF-8 with its mark", "\xEF\xBB\xBF\xC3\xA9\r\n", "\xEF\xBB\xBF\xC3\xA9\r\n",
         TTextFile::Utf8Bom},
        {"bytes that are not UTF-8", "caf\xE9 \x80\x81\r\n", "caf\xE9 \x80\x81\r\n",
         TTextFile::Latin1},
        {"UTF-8 cut short", "ab\xC3", "ab\xC3\r\n", TTextFile::Latin1},
        {"UTF-16 with its mark",
         QByteArray("\xFF\xFE"
                    "a\0\n\0",
                    6),
         QByteArray("\xFF\xFE"
                    "a\0\r\0\n\0",
                    8),
         TTextFile::Utf16LE},
        {"empty", "", "", TTextFile::Utf8},
    };
    for (const Case &c : cases) {
        // Each case overwrites the same file, and opening it must leave the document unmodified.
        const QString path = file(QStringLiteral("round.txt"), c.in);
        form->OpenFile(path);
        EXPECT_FALSE(modified()) << c.what;
        EXPECT_EQ(form->encoding(), c.encoding) << c.what;
        EXPECT_TRUE(form->Save()) << c.what;
        EXPECT_EQ(bytesOf(path), c.out) << c.what;
    }
    form->OpenFile(file(QStringLiteral("utf8.txt"), "caf\xC3\xA9\r\nx"));
    // Line ends become plain line breaks in the editor, the title is the bare file name, fileName
    // holds the full path, and the caret starts at 0.
    EXPECT_EQ(text(), QStringLiteral("caf\u00e9\nx"));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("utf8.txt"));
    EXPECT_EQ(form->fileName(), dir.filePath(QStringLiteral("utf8.txt")));
    EXPECT_EQ(form->Editor()->textCursor().position(), 0);
}

TEST_F(TextEditor, ALatinFileTakesAnyCharacterWithoutLosingIt)
{
    const QString path = file(QStringLiteral("latin.txt"), "caf\xE9\r\n");
    form->OpenFile(path);
    EXPECT_EQ(text(), QStringLiteral("caf\u00e9\n"));
    // A Cyrillic letter that Latin-1 cannot hold is typed into the Latin-1 file.
    type(QStringLiteral("\u0434"));
    form->Save();
    // The save switches to UTF-8 without a mark, so the e acute is rewritten as two bytes, and
    // both lines end in CRLF.
    EXPECT_EQ(bytesOf(path), QByteArray("caf\xC3\xA9\r\n\xD0\xB4\r\n"));
}

TEST_F(TextEditor, SaveOfANewTextAsksForAName)
{
    type(QStringLiteral("select 1 from dual"));
    // No file answer is queued, so the name dialog is cancelled: Save returns false, and the text
    // stays Untitled and modified.
    EXPECT_FALSE(form->Save()) << "the dialog was cancelled";
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Untitled"));
    EXPECT_TRUE(modified());
    ASSERT_EQ(ui.fileDialogs.size(), 1);
    // The name dialog is preset with "Untitled".
    EXPECT_EQ(ui.fileDialogs[0].fileName, QStringLiteral("Untitled"));

    const QString path = dir.filePath(QStringLiteral("new.sql"));
    ui.fileAnswers = {path};
    // With an answer queued, the toolbar's Save writes the file, and the window takes its name.
    form->action(QStringLiteral("SaveButton"))->trigger();
    EXPECT_EQ(bytesOf(path), QByteArray("select 1 from dual\r\n"));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("new.sql"));
    EXPECT_FALSE(modified());

    type(QStringLiteral(";"));
    form->Save();
    EXPECT_EQ(ui.fileDialogs.size(), 2) << "a named file is saved without asking";
    EXPECT_EQ(bytesOf(path), QByteArray("select 1 from dual;\r\n"));

    // Save as is preset with the file name.
    const QString other = dir.filePath(QStringLiteral("other.sql"));
    ui.fileAnswers = {other};
    form->SaveAs();
    // Save As offers the current full path and then adopts the new one.
    EXPECT_EQ(ui.fileDialogs.last().fileName, path);
    EXPECT_EQ(form->fileName(), other);
}

TEST_F(TextEditor, CloseCheck)
{
    const QString saved = dir.filePath(QStringLiteral("saved.txt"));
    struct Case
    {
        const char *what;
        QList<QMessageBox::StandardButton> answers;
        QStringList files;
        bool closes;
        bool written;
    };
    const QList<Case> cases = {
        {"Cancel keeps the window", {QMessageBox::Cancel}, {}, false, false},
        {"No closes without saving", {QMessageBox::No}, {}, true, false},
        {"Yes with the save dialog cancelled keeps the text", {QMessageBox::Yes}, {}, false, false},
        {"Yes saves and closes", {QMessageBox::Yes}, {saved}, true, true},
    };
    // Each case starts from a fresh modified window with its own scripted answers, and the
    // question always offers Yes, No and Cancel.
    for (const Case &c : cases) {
        QFile::remove(saved);
        form = std::make_unique<TEditForm>();
        type(QStringLiteral("text"));
        ui.messages.clear();
        ui.buttonAnswers = c.answers;
        ui.fileAnswers = c.files;
        // close() returns whether the window closed; Yes with no file answer cancels the save
        // dialog and so keeps the window.
        EXPECT_EQ(form->close(), c.closes) << c.what;
        EXPECT_EQ(QFile::exists(saved), c.written) << c.what;
        ASSERT_EQ(ui.messages.size(), 1) << c.what;
        EXPECT_EQ(ui.messages[0].text, QStringLiteral("Save changes to Untitled?"));
        EXPECT_EQ(ui.messages[0].buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    }

    // A file's question names its full path; an unmodified text closes without one.
    form = std::make_unique<TEditForm>();
    form->OpenFile(file(QStringLiteral("named.txt"), "x"));
    // Unmodified after opening, the window closes without a question.
    EXPECT_TRUE(form->close());
    type(QStringLiteral("y"));
    ui.messages.clear();
    ui.buttonAnswers = {QMessageBox::Cancel};
    EXPECT_FALSE(form->close());
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages[0].text,
              QStringLiteral("Save changes to %1?").arg(dir.filePath(QStringLiteral("named.txt"))));
}

TEST_F(TextEditor, OpenOverAModifiedTextAsksFirst)
{
    const QString path = file(QStringLiteral("a.txt"), "from the file");
    type(QStringLiteral("typed"));
    ui.fileAnswers = {path, path};
    ui.buttonAnswers = {QMessageBox::Cancel, QMessageBox::No};
    // Each Open asks about the typed text first: Cancel keeps it along with the Untitled name, and
    // No drops it so the file loads unmodified, one question per Open.
    form->Open();
    EXPECT_EQ(text(), QStringLiteral("typed"));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Untitled"));
    form->Open();
    EXPECT_EQ(text(), QStringLiteral("from the file"));
    EXPECT_FALSE(modified());
    EXPECT_EQ(ui.messages.size(), 2);
}

TEST_F(TextEditor, FilesThatCannotBeReadOrWrittenLeaveTextAndName)
{
    const QString path = file(QStringLiteral("kept.txt"), "kept");
    form->OpenFile(path);
    type(QStringLiteral(" and typed"));

    const QString folder = dir.filePath(QStringLiteral("SQL"));
    QDir().mkpath(folder);
    const QString gone = dir.filePath(QStringLiteral("no/such/folder/x.txt"));
    ui.fileAnswers = {folder, dir.filePath(QStringLiteral("missing.txt")), gone};
    ui.buttonAnswers = {QMessageBox::No, QMessageBox::Ok, QMessageBox::No, QMessageBox::Ok};
    form->action(QStringLiteral("OpenButton"))->trigger();
    form->action(QStringLiteral("OpenButton"))->trigger();
    guarded([this] { form->SaveAs(); })();
    QStringList errors;
    // Only messages with the critical icon count as errors, and every other message is left out.
    for (const auto &m : ui.messages) {
        if (m.icon == QMessageBox::Critical)
            errors << m.text;
    }
    ASSERT_EQ(errors.size(), 3) << errors.join(u'|').toStdString();
    // The errors name the folder, carry the system's text for a missing file, and name the path
    // that could not be written.
    EXPECT_TRUE(errors[0].contains(folder)) << errors[0].toStdString();
    EXPECT_TRUE(errors[1].contains(QStringLiteral("No such file or directory")))
        << errors[1].toStdString();
    EXPECT_TRUE(errors[2].contains(gone)) << errors[2].toStdString();
    EXPECT_EQ(text(), QStringLiteral("kept and typed"));
    EXPECT_EQ(form->fileName(), path);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("kept.txt"));
    EXPECT_TRUE(modified());
    EXPECT_EQ(bytesOf(path), QByteArray("kept"));
}

TEST_F(TextEditor, ADroppedFileIsLoaded)
{
    const QString first = file(QStringLiteral("first.sql"), "select 1\r\n");
    const QString second = file(QStringLiteral("second.sql"), "select 2\r\n");
    form->show();
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(first), QUrl::fromLocalFile(second)});
    QWidget *target = form->Editor()->viewport();
    // The drag must be accepted on the viewport before the drop is delivered there.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    // processEvents runs any work the drop posted before the checks.
    QApplication::processEvents();
    // Of the two dropped files, only the first is loaded, and it is unmodified.
    EXPECT_EQ(text(), QStringLiteral("select 1\n"));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("first.sql"));
    EXPECT_EQ(form->fileName(), first);
    EXPECT_FALSE(modified());
}

TEST_F(TextEditor, TheFontIsKeptInTheEditSection)
{
    QFont chosen(QStringLiteral("Courier New"), 17);
    ui.font = chosen;
    // The toolbar's Font button applies the answered font.
    form->action(QStringLiteral("FontButton"))->trigger();
    EXPECT_EQ(form->Editor()->font().pointSize(), 17);
    EXPECT_TRUE(form->close());
    // Closing stores the font under the EDIT key of the registry.
    EXPECT_TRUE(TRegistry().keyExists(QStringLiteral("Software\\texteditor_tests\\EDIT")));
    TEditForm next;
    // A new editor reads the font back, both size and family.
    EXPECT_EQ(next.Editor()->font().pointSize(), 17);
    EXPECT_EQ(next.Editor()->font().family(), chosen.family());
}

TEST_F(TextEditor, ALargeFileLoadsWhileTheWindowGoesOnHandlingEvents)
{
    QByteArray line("select empno, ename, job from scott.emp where deptno = 10;\r\n");
    QByteArray big;
    // About 4 MB of identical lines, several times the 1 MB read block.
    big.reserve(4'000'000);
    while (big.size() < 4'000'000)
        big += line;
    const QString path = file(QStringLiteral("big.sql"), big);
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    // A zero-interval timer ticks only while events are processed, so ticks counted during
    // OpenFile show that the loop kept running.
    timer.start(0);
    form->OpenFile(path);
    timer.stop();
    EXPECT_GT(ticks, 0);
    // The size is an exact multiple of the line's size, and the final CRLF leaves one empty last
    // block, hence one more block than lines.
    EXPECT_EQ(form->Editor()->document()->blockCount(), big.size() / line.size() + 1);
    EXPECT_FALSE(modified());
}

namespace {

class EditorMenu : public MainWindowTest
{
protected:
    // Finds the menu bar's entry captioned "Editor", or returns nullptr when there is none.
    QMenu *editorMenu() const
    {
        for (QAction *a : main->menuBar()->actions()) {
            if (a->text() == QStringLiteral("Editor"))
                return a->menu();
        }
        return nullptr;
    }
};

} // namespace

TEST_F(EditorMenu, ActsOnTheActiveTextEditorOnly)
{
    ASSERT_NE(editorMenu(), nullptr);
    // The menu is disabled without a text editor and enabled while one is the active child.
    EXPECT_FALSE(editorMenu()->isEnabled());
    main->action(QStringLiteral("TextEditor"))->trigger();
    auto *editor = qobject_cast<TEditForm *>(main->activeChild());
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editorMenu()->isEnabled());

    editor->Editor()->setPlainText(QStringLiteral("abc"));
    const QString path = dir.filePath(QStringLiteral("menu.txt"));
    ui.fileAnswers = {path};
    // The main window's Save acts on the active editor, which has no name yet, so it asks for the
    // file name answered here.
    main->action(QStringLiteral("Save"))->trigger();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("abc\r\n"));

    main->openWorksheet();
    // A worksheet becoming active disables the menu; activating the first subwindow, the editor,
    // enables it again.
    EXPECT_FALSE(editorMenu()->isEnabled());
    main->mdiArea()->setActiveSubWindow(main->mdiArea()->subWindowList().first());
    EXPECT_TRUE(editorMenu()->isEnabled());

    // Close Editor asks about a modified text like any close.
    editor->Editor()->insertPlainText(QStringLiteral("x"));
    ui.buttonAnswers = {QMessageBox::Cancel, QMessageBox::No};
    // Cancel at the save question keeps both windows.
    main->action(QStringLiteral("CloseEditor"))->trigger();
    EXPECT_EQ(main->mdiArea()->subWindowList().size(), 2);
    main->action(QStringLiteral("CloseEditor"))->trigger();
    // No closes the editor; its subwindow goes by deferred deletion, which is delivered here
    // before counting.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(main->mdiArea()->subWindowList().size(), 1);
    // Each Close Editor asked exactly one question.
    EXPECT_EQ(ui.messages.size(), 2);
}
