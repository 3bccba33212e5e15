// The worksheet window on the offscreen platform, against the scripted driver: what a user sees
// after running scripts, switching tabs and using the file panel.
#include "qtprinters.h"
#include "scripteddriver.h"
#include "scriptedui.h"
#include "tappcontext.h"
#include "toracledataset.h"
#include "tregistry.h"
#include "tsqleditor.h"
#include "tsqlform.h"
#include "worksheettext.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Fixture: a shown, logged-on worksheet window over the scripted database, with the registry file
// and the SQL folder moved into a temporary directory so that no test reads or writes real
// settings or files.
class SqlForm : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    // Declared before ctx so that it is destroyed after it, since the context is built from this
    // database's factory.
    ScriptedDatabase db;
    // Scripted answers for file dialogs (fileAnswers) and a record of the messages shown
    // (messages), which the tests fill and read.
    TScriptedUserInterface ui;
    std::unique_ptr<TAppContext> ctx;
    std::unique_ptr<TSQLForm> form;

    void SetUp() override
    {
        TRegistry::setFilePath(dir.filePath(QStringLiteral("registry.json")));
        // The file panel takes its folder from this variable, here a folder inside the temporary
        // directory.
        qputenv("TORVANE_SQL_FOLDER", dir.filePath(QStringLiteral("SQL")).toLocal8Bit());
        ctx = std::make_unique<TAppContext>(db.factory());
        // The session is logged on before the form is built, so the form is constructed over a
        // connected session.
        ctx->OracleSession1()->logOn();
        form = std::make_unique<TSQLForm>(ctx.get());
        form->resize(800, 600);
        form->show();
        // Drops the statements sent while logging on and building the form, so that sqlTexts() in
        // a test holds only what the test itself ran.
        db.clearCalls();
    }
    void TearDown() override
    {
        // The form was given a raw pointer to the context, so it goes first; the environment and
        // the registry path are then put back for the next test.
        form.reset();
        ctx.reset();
        qunsetenv("TORVANE_SQL_FOLDER");
        TRegistry::setFilePath(QString());
    }
    int gridHeight() const
    {
        // Height of the second pane of the Panel3 splitter, the result grid; value(1) gives 0 if
        // the pane is missing, which fails the checks that expect more than 1.
        return form->findChild<QSplitter *>(QStringLiteral("Panel3"))->sizes().value(1);
    }
    void run(const QString &text)
    {
        // Replaces the whole editor text and triggers the Execute action, as a user would.
        form->RichEdit()->setText(text);
        form->action(QStringLiteral("Execute"))->trigger();
    }
};

} // namespace

TEST_F(SqlForm, AQueryShowsItsRowsAndACommandCollapsesTheGrid)
{
    // The scripted database answers only these exact texts: the query gives two rows and the
    // command reports 14 rows processed.
    db.addQuery(QStringLiteral("select * from emp"), QStringList{"EMPNO", "ENAME"},
                {{7369, QStringLiteral("SMITH")}, {7499, QStringLiteral("ALLEN")}});
    db.addCommand(QStringLiteral("update emp set sal = sal"), 14);
    run(QStringLiteral("select * from emp"));
    EXPECT_EQ(form->Memo1()->toPlainText(), QStringLiteral("Statement executed succesfully"));
    EXPECT_EQ(form->DBGrid1()->model()->rowCount(), 2);
    EXPECT_EQ(form->DBGrid1()->model()->index(1, 1).data().toString(), QStringLiteral("ALLEN"));
    EXPECT_GT(gridHeight(), 1);
    // The last query becomes the context's export data set, and the status label gets some text.
    EXPECT_EQ(ctx->exportDataSet(), form->Query());
    EXPECT_FALSE(form->Label2()->text().isEmpty());
    // A command has no rows to show: the message gains the row count with a leading space, and the
    // grid pane shrinks to a height of 1.
    run(QStringLiteral("update emp set sal = sal"));
    EXPECT_EQ(form->Memo1()->toPlainText(),
              QStringLiteral(" Rows processed: 14\nStatement executed succesfully"));
    EXPECT_EQ(gridHeight(), 1);
}

TEST_F(SqlForm, AnErrorGoesToTheMessageAreaAndTheTextStays)
{
    db.addError(QStringLiteral("select * from nothing"), QStringLiteral("ERROR:  relation \"nothing\" does not exist"));
    run(QStringLiteral("select * from nothing"));
    // The server's text is shown as it stands, and no message box comes up, since ui.messages
    // stays empty.
    EXPECT_EQ(form->Memo1()->toPlainText(), QStringLiteral("ERROR:  relation \"nothing\" does not exist"));
    EXPECT_EQ(form->RichEdit()->text(), QStringLiteral("select * from nothing"));
    EXPECT_TRUE(ui.messages.isEmpty());
}

TEST_F(SqlForm, TheCompileErrorLineIsSelected)
{
    // The registered text lacks the trailing "\n/": the slash ends the statement in the editor and
    // is not sent to the server.
    db.addCommand(QStringLiteral("create procedure P1 is\nbegin\n  null\nend;"), 0, 1);
    db.addQuery(QStringLiteral("select line, position, ' line: '||line||' position: '||position||' '||text from user_errors where name = 'P1'"),
                QStringList{"LINE", "POSITION", "TEXT"}, {{2, 3, QStringLiteral(" line: 2 position: 3 oops")}});
    run(QStringLiteral("create procedure P1 is\nbegin\n  null\nend;\n/"));
    EXPECT_EQ(form->RichEdit()->selectedText(), QStringLiteral("  null"));
    int line = 0, index = 0;
    form->RichEdit()->getCursorPosition(&line, &index);
    EXPECT_EQ(line, 2);
}

TEST_F(SqlForm, StoredCodeListsAndLoaders)
{
    db.addQuery(WorksheetText::proceduresSql(), QStringList{"N"},
                {{QStringLiteral("RAISE_SAL - PROCEDURE")}, {QStringLiteral("EMP_TRG - TRIGGER")}});
    db.addQuery(WorksheetText::storedSourceSql(QStringLiteral("EMP_TRG"), QStringLiteral("TRIGGER")).join(u'\n'),
                QStringList{"TEXT"}, {{QStringLiteral("trigger emp_trg\n")}, {QStringLiteral("\tbefore insert")}});
    // Switching to the third tab fills ListBox2 from the procedures query.
    form->PageControl1()->setCurrentIndex(2);
    ASSERT_EQ(form->ListBox2()->count(), 2);
    // The server gave RAISE_SAL first; the list is sorted, so EMP_TRG comes to the top.
    EXPECT_EQ(form->ListBox2()->item(0)->text(), QStringLiteral("EMP_TRG - TRIGGER")) << "sorted";
    // Loading puts CREATE OR REPLACE in front and strips the tab and the line breaks the stored
    // lines carry; line ends are normalized before comparing, since the editor may return CRLF.
    form->LoadStoredObject(form->ListBox2()->item(0)->text());
    EXPECT_EQ(form->RichEdit()->text().replace(QStringLiteral("\r\n"), QStringLiteral("\n")),
              QStringLiteral("CREATE OR REPLACE \ntrigger emp_trg\nbefore insert"));
}

TEST_F(SqlForm, FilesAreSavedWithCrLfListedAndDeleted)
{
    form->RichEdit()->setText(QStringLiteral("select 1\nfrom dual"));
    const QString path = dir.filePath(QStringLiteral("SQL/q.sql"));
    ui.fileAnswers = {path};
    // The dialog's answer is the path; the file gets CRLF after every line, the last one included.
    form->action(QStringLiteral("SaveFile"))->trigger();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("select 1\r\nfrom dual\r\n"));
    f.close();
    // Saving into the SQL folder makes the file appear in the file list.
    ASSERT_EQ(form->ListBox1()->count(), 1);
    form->RichEdit()->clear();
    form->loadFile(path);
    // Loading gives the two lines back, with no empty line from the final CRLF.
    EXPECT_EQ(form->RichEdit()->textLines(), (QStringList{"select 1", "from dual"}));
    form->ListBox1()->setCurrentRow(0);
    // DeleteFile works on the list's current row, so one is selected first; the file goes from
    // disk and from the list.
    form->DeleteFile();
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(form->ListBox1()->count(), 0);
}

// A CR that is not part of a line end (a value's own, in a literal) is text: it survives loading
// the file, goes to the server as it stands, and is saved back where it was.
TEST_F(SqlForm, ALoneCrIsKeptWhenLoadedRunAndSaved)
{
    // Line ends are CRLF; the CRs inside the quotes stand alone and belong to the values.
    const QByteArray script("insert into t values ('a\rb\r')\r\n/\r\nselect 'c\r\r'\r\n");
    const QString path = dir.filePath(QStringLiteral("SQL/cr.sql"));
    QDir().mkpath(dir.filePath(QStringLiteral("SQL")));
    QFile in(path);
    ASSERT_TRUE(in.open(QIODevice::WriteOnly));
    in.write(script);
    in.close();
    ui.fileAnswers = {path};
    form->action(QStringLiteral("OpenFile"))->trigger();
    // Only CRLF splits lines, so each line keeps its lone CRs.
    EXPECT_EQ(form->RichEdit()->textLines(),
              (QStringList{"insert into t values ('a\rb\r')", "/", "select 'c\r\r'"}));

    form->action(QStringLiteral("Execute"))->trigger();
    // The first statement, cut at the "/", is sent with its CRs.
    EXPECT_TRUE(db.sqlTexts().contains(QStringLiteral("insert into t values ('a\rb\r')")))
        << db.sqlTexts().join(u'|').toStdString();

    // Removing the file first means the bytes read back come from this save, not from the file
    // loaded above.
    QFile::remove(path);
    ui.fileAnswers = {path};
    form->action(QStringLiteral("SaveFile"))->trigger();
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    EXPECT_EQ(out.readAll(), script);
}

TEST_F(SqlForm, AScriptThatIsNotUtf8IsRefusedAndTheTextStays)
{
    const QString path = dir.filePath(QStringLiteral("latin1.sql"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("select 1\r\nselect 'caf\xE9'\r\n");
    f.close();
    form->RichEdit()->setText(QStringLiteral("kept"));
    ui.fileAnswers = {path};
    form->action(QStringLiteral("OpenFile"))->trigger();
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages[0].text,
              path + QStringLiteral(": line 2 is not valid UTF-8 (the byte 0xe9 at column 12)"));
    // The refused file leaves the editor's text as it was.
    EXPECT_EQ(form->RichEdit()->textLines(), QStringList{"kept"});
}

TEST_F(SqlForm, DescribeTableAndTheSizeButton)
{
    form->RichEdit()->setText(QStringLiteral("emp"));
    // DescribeTable takes the selected text as the table name.
    form->RichEdit()->selectAll();
    form->DescribeTable();
    EXPECT_EQ(db.sqlTexts().last(), WorksheetText::describeTableSql(QStringLiteral("emp")).join(u'\n'));
    // Each click flips the button's caption: one click gives ">", a second gives "<".
    form->SizeBtn()->click();
    EXPECT_EQ(form->SizeBtn()->text(), QStringLiteral(">"));
    form->SizeBtn()->click();
    EXPECT_EQ(form->SizeBtn()->text(), QStringLiteral("<"));
}
