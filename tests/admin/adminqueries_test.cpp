// The Admin Queries window against the scripted driver: the exact queries of every choice and the
// pane they fill, the line-by-line run, View SQL, and the window's own "Sa&ve as..." item in the
// main menu.
#include "adminfixture.h"
#include "adminscripts.h"
#include "qtprinters.h"
#include "tadmform.h"
#include "tfinddialog.h"
#include "tno3dcombobox.h"
#include "whenheld.h"

#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>
#include <sys/stat.h>

namespace {

// One query of a choice, with the pane line written before its rows.
struct Part
{
    const char *line; // nullptr: no line of its own
    const char *sql;  // nullptr: no query
};

// The expected result of one combo index. The queries are listed in the order they must be sent.
struct ChoiceCase
{
    // Combo index as in TheComboOffersTheItemsInOrder. Index 0 is the empty item and has no case.
    int index;
    const char *title;      // nullptr: no header line
    const char *runCaption; // nullptr: a listing, the run button stays hidden
    std::vector<Part> parts;
};

// clang-format off
const ChoiceCase kChoices[] = {
    {1, "-- Grant script created ", "Grant these Grants Now!", {
        {"-- Functions", "select 'GRANT EXECUTE ON '||OBJECT_NAME||' TO YuOrRoLe;' FROM all_OBJECTS WHERE OWNER= 'SCOTT' AND OBJECT_TYPE = 'FUNCTION'"},
        {"-- Procedures", "select 'GRANT EXECUTE ON '||OBJECT_NAME||' TO YuOrRoLe;' FROM all_OBJECTS WHERE OWNER= 'SCOTT' AND OBJECT_TYPE = 'PROCEDURE'"},
        {"-- Packages", "select 'GRANT EXECUTE ON '||OBJECT_NAME||' TO YuOrRoLe;' FROM all_OBJECTS WHERE OWNER= 'SCOTT' AND OBJECT_TYPE = 'PACKAGE'"},
        {"-- Sequences", "select 'GRANT SELECT ON '||SEQUENCE_NAME||' TO YuOrRoLe;' FROM ALL_SEQUENCES WHERE SEQUENCE_OWNER= 'SCOTT'"},
        {"-- Views", "select 'GRANT SELECT ON '||VIEW_NAME||' TO YuOrRoLe;' FROM ALL_VIEWS WHERE OWNER= 'SCOTT'"},
        {"-- Tables", "select 'GRANT SELECT, INSERT, DELETE, UPDATE ON '||TABLE_NAME||' TO YuOrRoLe;' FROM ALL_TABLES WHERE OWNER= 'SCOTT'"}}},
    {2, "-- Synonym script created ", "Create these Synonyms Now!", {
        {"-- Tables", "select 'CREATE PUBLIC SYNONYM '||TABLE_NAME||' FOR SCOTT.'||TABLE_NAME||';' FROM ALL_TABLES WHERE OWNER= 'SCOTT'"},
        {"-- Views", "select 'CREATE PUBLIC SYNONYM '||VIEW_NAME||' FOR SCOTT.'||VIEW_NAME||';' FROM ALL_VIEWS WHERE OWNER= 'SCOTT'"},
        {"-- Indexes", "select 'CREATE PUBLIC SYNONYM '||INDEX_NAME||' FOR SCOTT.'||INDEX_NAME||';' FROM ALL_INDEXES WHERE OWNER= 'SCOTT'"},
        {"-- Sequences", "select 'CREATE PUBLIC SYNONYM '||SEQUENCE_NAME||' FOR SCOTT.'||SEQUENCE_NAME||';' FROM ALL_SEQUENCES WHERE SEQUENCE_OWNER= 'SCOTT'"},
        {"-- Functions", "select 'CREATE PUBLIC SYNONYM '||OBJECT_NAME||' FOR SCOTT.'||OBJECT_NAME||';' FROM ALL_OBJECTS WHERE OWNER= 'SCOTT' AND OBJECT_TYPE = 'FUNCTION'"},
        {"-- Procedures", "select 'CREATE PUBLIC SYNONYM '||OBJECT_NAME||' FOR SCOTT.'||OBJECT_NAME||';' FROM ALL_OBJECTS WHERE OWNER= 'SCOTT' AND OBJECT_TYPE = 'PROCEDURE'"},
        {"-- Packages", "select 'CREATE PUBLIC SYNONYM '||OBJECT_NAME||' FOR SCOTT.'||OBJECT_NAME||';' FROM ALL_OBJECTS WHERE OWNER= 'SCOTT' AND OBJECT_TYPE = 'PACKAGE'"}}},
    {3, nullptr, nullptr, {
        {"USERNAME, DEFAULT_TABLESPACE, TEMPORARY_TABLESPACE", "SELECT USERNAME||' '|| DEFAULT_TABLESPACE ||' '|| TEMPORARY_TABLESPACE FROM DBA_USERS ORDER BY USERNAME"}}},
    {4, nullptr, nullptr, {
        {"-- Objects ---------------------", "SELECT AT.OBJECT_NAME FROM ALL_OBJECTS AT WHERE OBJECT_TYPE IN ('TABLE', 'VIEW', 'FUNCTION', 'PROCEDURE', 'PACKAGE', 'PACKAGE_BODY') AND OWNER= 'SCOTT' AND NOT EXISTS(SELECT SYNONYM_NAME FROM ALL_SYNONYMS WHERE SYNONYM_NAME = AT.OBJECT_NAME)"}}},
    {5, nullptr, nullptr, {
        {nullptr, "SELECT SUBSTR(USERNAME,1,9), SUBSTR(PROFILE,1,8), SUBSTR(DEFAULT_TABLESPACE,1,8), SUBSTR(TEMPORARY_TABLESPACE,1,8) FROM DBA_USERS WHERE DEFAULT_TABLESPACE = 'SYSTEM' ORDER BY USERNAME"}}},
    {6, nullptr, nullptr, {{nullptr, "SELECT TSNAME||' '||FNAME FROM SYS.SYSFILES"}}},
    {7, "-- Drop Synonym script created ", "Drop these Synonyms Now!", {
        {"-- Tables", "select 'DROP PUBLIC SYNONYM '||SYNONYM_name||';' from all_SYNONYMS where TABLE_owner= 'SCOTT'"}}},
    {8, "-- List Synonym script created ", nullptr, {
        {nullptr, "select S.SYNONYM_NAME||', '||S.TABLE_OWNER from all_synonyms S, ALL_USERS U where U.USERname = S.TABLE_OWNER AND U.USERNAME NOT IN('SYS', 'SYSTEM', 'SYSMAN', 'DBSNMP')"}}},
    {9, "-- Revoke Grant script created ", "Revoke these Grants Now!", {
        {"-- Functions", "select 'REVOKE EXECUTE ON '||OBJECT_NAME||' FROM YuOrRoLe;' FROM ALL_OBJECTS WHERE OWNER= 'SCOTT' AND OBJECT_TYPE = 'FUNCTION'"},
        {"-- Procedures", "select 'REVOKE EXECUTE ON '||OBJECT_NAME||' FROM YuOrRoLe;' FROM ALL_OBJECTS WHERE OWNER= 'SCOTT' AND OBJECT_TYPE = 'PROCEDURE'"},
        {"-- Packages", "select 'REVOKE EXECUTE ON '||OBJECT_NAME||' FROM YuOrRoLe;' FROM ALL_OBJECTS WHERE OWNER= 'SCOTT' AND OBJECT_TYPE = 'PACKAGE'"},
        {"-- Sequences", "select 'REVOKE SELECT ON '||SEQUENCE_NAME||' FROM YuOrRoLe;' FROM ALL_SEQUENCES WHERE SEQUENCE_OWNER= 'SCOTT'"},
        {"-- Views", "select 'REVOKE SELECT ON '||VIEW_NAME||' FROM YuOrRoLe;' FROM ALL_VIEWS WHERE OWNER= 'SCOTT'"},
        {"-- Tables", "select 'REVOKE SELECT, INSERT, DELETE, UPDATE ON '||TABLE_NAME||' FROM YuOrRoLe;' FROM ALL_TABLES WHERE OWNER= 'SCOTT'"}}},
    {10, "-- Compile Views & Functions script created ", "Compile these Views Now!", {
        {"-- Functions", "SELECT 'ALTER FUNCTION '||OBJECT_NAME||' COMPILE'||';' FROM ALL_OBJECTS WHERE OWNER= 'SCOTT' AND OBJECT_TYPE = 'FUNCTION'"},
        {"-- Procedures", "SELECT 'ALTER PROCEDURE '||OBJECT_NAME||' COMPILE'||';' FROM ALL_OBJECTS WHERE OWNER= 'SCOTT' AND OBJECT_TYPE = 'PROCEDURE'"},
        {"-- Views", "SELECT 'ALTER VIEW '||VIEW_NAME||' COMPILE'||';' FROM ALL_VIEWS WHERE OWNER= 'SCOTT'"}}},
    {11, "-- Table without index created ", nullptr, {
        {nullptr, "SELECT T.TABLE_NAME FROM ALL_TABLES T WHERE NOT EXISTS (SELECT * FROM ALL_INDEXES I WHERE T.TABLE_NAME = I.TABLE_NAME AND I.OWNER = 'SCOTT') AND T.OWNER = 'SCOTT'"}}},
    {12, "-- Object Tablespaces created ", nullptr, {
        {"-- Tables", "SELECT TABLE_NAME||' '||TABLESPACE_NAME FROM ALL_TABLES WHERE OWNER = 'SCOTT'"},
        {"-- Indexes", "SELECT INDEX_NAME||' '||TABLESPACE_NAME FROM ALL_INDEXES WHERE OWNER = 'SCOTT'"}}},
    {13, "-- Audit Trail Creation Script", "Create this Audit Trail Now!", {
        {nullptr, "SELECT 'AUDIT INSERT, UPDATE, DELETE ON SCOTT.'||TABLE_NAME||' BY ACCESS;' FROM ALL_TABLES WHERE OWNER = 'SCOTT'"}}},
    {14, "-- Analyze Tables Script", "Analyse Now!", {
        {nullptr, "SELECT 'ANALYZE TABLE '||TABLE_NAME||' COMPUTE STATISTICS;' FROM ALL_TABLES WHERE OWNER = 'SCOTT'"}}},
};
// clang-format on

class AdminQueries : public AdminWindowTest
{
protected:
    TAdmForm *form = nullptr;

    void SetUp() override
    {
        AdminWindowTest::SetUp();
        // The window is opened through the main window's action, as its menu does.
        form = open<TAdmForm>("AdminQueries");
        ASSERT_NE(form, nullptr);
    }
    // Picks an item of the combo box as a person does: the keyboard, from the item before it.
    void choose(int index)
    {
        // Pressing Down from index-1 goes through the combo's key handling, which emits activated;
        // setCurrentIndex alone does not. For index 1 it starts from 0, the empty item.
        form->ComboBox1()->setFocus();
        form->ComboBox1()->setCurrentIndex(index - 1);
        QTest::keyClick(form->ComboBox1(), Qt::Key_Down);
        // Fails if the key did not move the selection, for example while the combo is greyed.
        ASSERT_EQ(form->ComboBox1()->currentIndex(), index);
    }
    QStringList paneLines() const { return form->RichEdit1()->toPlainText().split(u'\n'); }
    // Captions of the menu bar's first menu, in order, with the ampersands as they stand.
    QStringList databaseMenu() const
    {
        QStringList captions;
        for (QAction *a : main->menuBar()->actions().first()->menu()->actions())
            captions << a->text();
        return captions;
    }
};

} // namespace

TEST_F(AdminQueries, TheComboOffersTheItemsInOrder)
{
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Admin Queries"));
    EXPECT_EQ(form->property("helpContext").toInt(), 400);
    QStringList items;
    for (int i = 0; i < form->ComboBox1()->count(); ++i)
        items << form->ComboBox1()->itemText(i);
    EXPECT_EQ(items,
              QStringList({"", "Grants", "Synonyms", "What tablespace users are using",
                           "All Objects without a corresponding synonym",
                           "Whos's using SYSTEM as default tablespace", "List all tablespaces",
                           "Drop all Synonyms", "List all User Synonyms", "Revoke Grants",
                           "Recompile Views", "Tables With No index", "Object Tablespace",
                           "Audit Trail", "Analyze Tables"}));
    // Both buttons start hidden. A choice shows SpeedButton1, and SpeedButton3 only for scripts.
    EXPECT_TRUE(form->SpeedButton3()->isHidden());
    EXPECT_TRUE(form->SpeedButton1()->isHidden());
}

TEST_F(AdminQueries, EveryChoiceSendsItsQueriesAndWritesItsLines)
{
    // After the title, the header must start with a non-space character and end with " by: " and
    // user@database. The date and time in between vary, so they are not matched here.
    const QRegularExpression stamp(QStringLiteral("^\\S.* by: SCOTT@orcl$"));
    for (const ChoiceCase &c : kChoices) {
        SCOPED_TRACE(c.index);
        // Calls are cleared for each case, so sqlTexts holds only this choice's queries.
        db.clearCalls();
        // Every query answers two rows, so that the lines show which query they came from.
        QStringList expectedSql, expectedLines;
        for (const Part &p : c.parts) {
            if (p.line)
                expectedLines << QString::fromUtf8(p.line);
            const QString sql = QString::fromUtf8(p.sql);
            expectedSql << sql;
            // The tag is the query's 1-based position. For choice 1 the third query (Packages)
            // answers "row 3a" and "row 3b", which shows it was run third.
            const QString tag = QString::number(expectedSql.size());
            // Only the first column may reach the pane. The second column's text and its null must
            // leave no trace.
            db.addQuery(sql, QStringList{"LINE", "SECOND"},
                        {{QStringLiteral("row %1a").arg(tag), QStringLiteral("not shown")},
                         {QStringLiteral("row %1b").arg(tag), QVariant()}});
            // For each part, its own line (if any) comes first, then its two rows.
            expectedLines << QStringLiteral("row %1a").arg(tag)
                          << QStringLiteral("row %1b").arg(tag);
        }
        choose(c.index);
        // The queries must match in number and order; a missing or extra query fails here.
        EXPECT_EQ(db.sqlTexts(), expectedSql);
        QStringList lines = paneLines();
        if (c.title) {
            ASSERT_FALSE(lines.isEmpty());
            // The header is taken off and checked apart, because its date and time change from run
            // to run.
            const QString header = lines.takeFirst();
            const QString title = QString::fromUtf8(c.title);
            EXPECT_TRUE(header.startsWith(title)) << header.toStdString();
            EXPECT_TRUE(stamp.match(header.mid(title.size())).hasMatch()) << header.toStdString();
        }
        EXPECT_EQ(lines, expectedLines);
        // SpeedButton3 is visible exactly for choices with a run caption; listings keep it hidden.
        EXPECT_EQ(form->SpeedButton3()->isVisible(), c.runCaption != nullptr);
        if (c.runCaption) {
            EXPECT_EQ(form->SpeedButton3()->text(), QString::fromUtf8(c.runCaption));
        }
        EXPECT_TRUE(form->SpeedButton1()->isVisible());
        EXPECT_FALSE(ctx->TMPQuery()->active()) << "the scratch statement is left closed";
    }
    // Over all fourteen choices, not one message may have been shown.
    EXPECT_TRUE(ui.messages.isEmpty()) << messageTexts().join(u'\n').toStdString();
}

TEST_F(AdminQueries, TheHeaderCarriesDateTimeOwnerAndDatabase)
{
    const QDateTime when(QDate(2024, 3, 9), QTime(14, 5, 7));
    // headerLine is given a fixed time, so its layout can be checked independently of the clock.
    const QString header =
        AdminScripts::headerLine(QStringLiteral("-- Audit Trail Creation Script"), when,
                                 QStringLiteral("SCOTT"), QStringLiteral("orcl"));
    const QString date = QLocale::system().toString(when.date(), QLocale::ShortFormat);
    // The short date follows the title directly, with no space between them, then a single space.
    EXPECT_TRUE(header.startsWith(QStringLiteral("-- Audit Trail Creation Script") + date + u' '))
        << header.toStdString();
    // The minutes and seconds of the fixed time appear zero-padded.
    EXPECT_TRUE(header.contains(QStringLiteral("05:07"))) << header.toStdString();
    EXPECT_TRUE(header.endsWith(QStringLiteral(" by: SCOTT@orcl"))) << header.toStdString();
}

TEST_F(AdminQueries, TheEmptyItemKeepsThePaneAndAQueryErrorKeepsWhatWasWritten)
{
    db.addQuery(QString::fromUtf8(kChoices[0].parts[0].sql), QStringList{"L"},
                {{QStringLiteral("GRANT EXECUTE ON F TO YuOrRoLe;")}});
    db.addError(QString::fromUtf8(kChoices[0].parts[1].sql),
                QStringLiteral("ORA-00942: table or view does not exist"));
    db.addCommand(QString::fromUtf8(kChoices[0].parts[1].sql), 0); // the second time: no rows
    choose(1);
    // The error text is shown as it is, in one message. The pane keeps the header, the first
    // part's line and row, and the second part's line, which was written before its query failed.
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages[0].text, QStringLiteral("ORA-00942: table or view does not exist"));
    EXPECT_EQ(paneLines().mid(1),
              QStringList({"-- Functions", "GRANT EXECUTE ON F TO YuOrRoLe;", "-- Procedures"}));
    EXPECT_TRUE(form->SpeedButton3()->isHidden()) << "a failed script cannot be run";

    // A script shown, then the empty item: the pane stays, the run button goes.
    choose(1);
    // The repeat of choice 1 meets no error, so the script is whole and may be run.
    ASSERT_TRUE(form->SpeedButton3()->isVisible());
    const QString pane = form->RichEdit1()->toPlainText();
    // Up from index 1 reaches the empty item through the same key path.
    QTest::keyClick(form->ComboBox1(), Qt::Key_Up);
    ASSERT_EQ(form->ComboBox1()->currentIndex(), 0);
    // The empty item leaves the pane as it was. Only the run button goes, while View SQL stays.
    EXPECT_EQ(form->RichEdit1()->toPlainText(), pane);
    EXPECT_TRUE(form->SpeedButton3()->isHidden());
    EXPECT_TRUE(form->SpeedButton1()->isVisible());
}

// A listing whose query waits on the server: the window is not greyed whole, its pane is read
// and edited meanwhile while what runs SQL waits greyed, Esc stops the listing without an error,
// and what was read before stays with no script offered to run.
TEST_F(AdminQueries, AListingThatWaitsOnTheServerKeepsThePaneUsableAndEscStopsIt)
{
    // Status texts are collected to check the notice that the listing was cancelled.
    QStringList status;
    QObject::connect(ctx.get(), &TAppContext::statusMessage,
                     [&](const QString &text) { status << text; });
    db.addQuery(QString::fromUtf8(kChoices[0].parts[0].sql), QStringList{"L"},
                {{QStringLiteral("GRANT EXECUTE ON F TO YuOrRoLe;")}});
    db.addHeldQuery(QString::fromUtf8(kChoices[0].parts[1].sql));
    // The flags start false, so if the held callback never runs, the expectations below fail.
    bool windowUsable = false, paneEditable = false, comboGreyed = false, viewSqlGreyed = false;
    WhenHeld held(db, [&] {
        windowUsable = form->isEnabled();
        paneEditable = form->RichEdit1()->isEnabled() && !form->RichEdit1()->isReadOnly();
        comboGreyed = !form->ComboBox1()->isEnabled();
        viewSqlGreyed = !form->SpeedButton1()->isEnabled();
        // Esc is sent to the pane, the widget a person would be typing in.
        QTest::keyClick(form->RichEdit1(), Qt::Key_Escape);
    });
    choose(1);
    EXPECT_TRUE(windowUsable);
    EXPECT_TRUE(paneEditable);
    EXPECT_TRUE(comboGreyed);
    EXPECT_TRUE(viewSqlGreyed);
    // Cancelling shows a status notice but no message box.
    EXPECT_EQ(status.last(), QStringLiteral("Running the admin query cancelled."));
    EXPECT_TRUE(ui.messages.isEmpty());
    // The rows read before the wait stay in the pane, ending with the line of the held part.
    EXPECT_EQ(paneLines().mid(1),
              QStringList({"-- Functions", "GRANT EXECUTE ON F TO YuOrRoLe;", "-- Procedures"}));
    EXPECT_TRUE(form->SpeedButton3()->isHidden()) << "a listing cut short cannot be run";
    EXPECT_TRUE(form->ComboBox1()->isEnabled());

    // Once the held reply is cleared, the same choice runs to its end and the run button returns.
    db.clearResponses(QString::fromUtf8(kChoices[0].parts[1].sql));
    choose(1);
    EXPECT_TRUE(form->SpeedButton3()->isVisible());
    EXPECT_TRUE(ui.messages.isEmpty());
}

TEST_F(AdminQueries, TheRunSendsEachLineUpToItsSemicolonAndReportsFailuresOneByOne)
{
    choose(14);
    // The generated script is replaced to test each kind of line. Going by the expected calls: the
    // header, the line holding "--" and the blank line send nothing. Text after the first ';' is
    // dropped, and a last line with no ';' is sent whole.
    form->RichEdit1()->setPlainText(QStringLiteral("-- Analyze Tables Script\n"
                                                   "GRANT SELECT ON EMP TO CLERK; and never this\n"
                                                   "GRANT SELECT ON \"A--B\" TO CLERK;\n"
                                                   "\n"
                                                   "ANALYZE TABLE NOPE COMPUTE STATISTICS;\n"
                                                   "ALTER USER ADAMS IDENTIFIED BY SECRET1;\n"
                                                   "GRANT SELECT ON DEPT TO YuOrRoLe"));
    db.addError(QStringLiteral("ANALYZE TABLE NOPE COMPUTE STATISTICS"),
                QStringLiteral("ORA-00942: table or view does not exist"));
    db.addError(QStringLiteral("ALTER USER ADAMS IDENTIFIED BY SECRET1"),
                QStringLiteral("ORA-01918: user 'ADAMS' does not exist"));
    // Calls are cleared after the setup, so only the run's statements are counted.
    db.clearCalls();
    ASSERT_TRUE(form->SpeedButton3()->isVisible());
    QTest::mouseClick(form->SpeedButton3(), Qt::LeftButton);
    EXPECT_EQ(db.sqlTexts(),
              QStringList({"GRANT SELECT ON EMP TO CLERK", "ANALYZE TABLE NOPE COMPUTE STATISTICS",
                           "ALTER USER ADAMS IDENTIFIED BY SECRET1",
                           "GRANT SELECT ON DEPT TO YuOrRoLe"}));
    // Each failure gets its own message, and the run goes on: the statements after a failure are
    // still sent.
    ASSERT_EQ(ui.messages.size(), 2);
    EXPECT_EQ(ui.messages[0].caption, QStringLiteral("Oooops!"));
    EXPECT_EQ(ui.messages[0].text, QStringLiteral("ANALYZE TABLE NOPE COMPUTE STATISTICS\n"
                                                  "ORA-00942: table or view does not exist"));
    EXPECT_EQ(ui.messages[0].buttons, QMessageBox::Ok);
    // The password a statement carries is not shown, even in its error.
    EXPECT_EQ(ui.messages[1].text, QStringLiteral("ALTER USER ADAMS IDENTIFIED BY ********\n"
                                                  "ORA-01918: user 'ADAMS' does not exist"));
    // The scratch statement is closed after the run, failures included.
    EXPECT_FALSE(ctx->TMPQuery()->active());
}

TEST_F(AdminQueries, ViewSqlShowsWhatTheScratchStatementRanLastWithoutItsPassword)
{
    choose(6);
    ui.messages.clear();
    QTest::mouseClick(form->SpeedButton1(), Qt::LeftButton);
    ASSERT_EQ(ui.messages.size(), 1);
    // View SQL shows the statement's text followed by a newline.
    EXPECT_EQ(ui.messages[0].text, QStringLiteral("SELECT TSNAME||' '||FNAME FROM SYS.SYSFILES\n"));

    choose(14);
    // A one-line script holding a password is run, so that it is the last statement.
    form->RichEdit1()->setPlainText(QStringLiteral("ALTER USER ADAMS IDENTIFIED BY SECRET1;"));
    QTest::mouseClick(form->SpeedButton3(), Qt::LeftButton);
    ui.messages.clear();
    QTest::mouseClick(form->SpeedButton1(), Qt::LeftButton);
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages[0].text, QStringLiteral("ALTER USER ADAMS IDENTIFIED BY ********\n"));
    // The masking is checked on the scratch statement itself, not only in the message.
    EXPECT_FALSE(ctx->TMPQuery()->sql().join(u' ').contains(QStringLiteral("SECRET1")))
        << "another window's View SQL shows the scratch statement too";
}

TEST_F(AdminQueries, AfterALogonAsAnotherUserTheScriptsAreForTheNewUser)
{
    // The user name is given in lower case, yet the query and the header show it in upper case.
    logOnAs(QStringLiteral("hr"));
    db.clearCalls();
    choose(14);
    EXPECT_EQ(db.sqlTexts(),
              QStringList({"SELECT 'ANALYZE TABLE '||TABLE_NAME||' COMPUTE STATISTICS;' FROM "
                           "ALL_TABLES WHERE OWNER = 'HR'"}));
    EXPECT_TRUE(paneLines().first().endsWith(QStringLiteral(" by: HR@orcl")));
}

TEST_F(AdminQueries, AnOwnerWithAQuoteStaysInsideTheLiteral)
{
    // The quote in the user name is doubled inside each SQL literal, and the name is upper-cased.
    logOnAs(QStringLiteral("o'brien"));
    db.clearCalls();
    choose(11);
    EXPECT_EQ(db.sqlTexts(),
              QStringList({"SELECT T.TABLE_NAME FROM ALL_TABLES T WHERE NOT EXISTS (SELECT * FROM "
                           "ALL_INDEXES I WHERE T.TABLE_NAME = I.TABLE_NAME AND I.OWNER = "
                           "'O''BRIEN') AND T.OWNER = 'O''BRIEN'"}));
}

TEST_F(AdminQueries, EachWindowHasItsOwnSaveAsItemThatSavesItsOwnPane)
{
    QStringList menu = databaseMenu();
    // The window's own item sits third, after the menu's first two items.
    ASSERT_EQ(menu.value(2), QStringLiteral("Sa&ve as...")) << "after the first two items";
    menu.removeAt(2);
    const QStringList without = menu;
    TAdmForm *second = open<TAdmForm>("AdminQueries");
    ASSERT_NE(second, nullptr);
    QStringList both = without;
    // A second window adds its own item at the same place, so two identical captions follow the
    // first two items.
    both.insert(2, QStringLiteral("Sa&ve as..."));
    both.insert(2, QStringLiteral("Sa&ve as..."));
    EXPECT_EQ(databaseMenu(), both);

    form->RichEdit1()->setPlainText(QStringLiteral("-- first\nGRANT X TO Y;"));
    second->RichEdit1()->setPlainText(QStringLiteral("second"));
    const QString file1 = dir.filePath(QStringLiteral("first.sql"));
    const QString file2 = dir.filePath(QStringLiteral("second.txt"));
    // Three answers are queued: two files for the two saves, then an empty answer for the third
    // trigger.
    ui.fileAnswers << file1 << file2 << QString();
    form->SaveAsItem()->trigger();
    second->SaveAsItem()->trigger();
    ASSERT_EQ(ui.fileDialogs.size(), 2);
    // The dialog reuses the main save dialog's filter, offers TXT as the default extension and
    // asks before overwriting.
    EXPECT_EQ(ui.fileDialogs[0].filter, main->SaveDialog1().filter);
    EXPECT_EQ(ui.fileDialogs[0].defaultExtension, QStringLiteral("TXT"));
    EXPECT_TRUE(ui.fileDialogs[0].confirmOverwrite);
    QFile f1(file1), f2(file2);
    ASSERT_TRUE(f1.open(QIODevice::ReadOnly));
    ASSERT_TRUE(f2.open(QIODevice::ReadOnly));
    // Each pane is saved with CRLF line endings and a final line end, even when its last line has
    // none.
    EXPECT_EQ(f1.readAll(), QByteArray("-- first\r\nGRANT X TO Y;\r\n"));
    EXPECT_EQ(f2.readAll(), QByteArray("second\r\n"));
    // Cancelled: nothing is written.
    form->SaveAsItem()->trigger();
    // The dialog appeared a third time, but its empty answer wrote nothing.
    EXPECT_EQ(ui.fileDialogs.size(), 3);
    // A FIFO is no file to save to: refused with its path, and left as it is.
    const QString fifo = dir.filePath(QStringLiteral("pane.fifo"));
    // A FIFO is made at the chosen path to check that saving refuses it.
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    ui.fileAnswers << fifo;
    form->SaveAsItem()->trigger();
    ASSERT_EQ(ui.messages.size(), 1);
    // The message has the form "path: reason", starting with the FIFO's path.
    EXPECT_TRUE(ui.messages[0].text.startsWith(fifo + QStringLiteral(": Not a regular file")))
        << ui.messages[0].text.toStdString();
    struct stat st
    {
    };
    // The path is still a FIFO, so it was neither replaced by a regular file nor removed.
    ASSERT_EQ(stat(QFile::encodeName(fifo).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));

    // Closing one window takes only its own item away.
    main->mdiArea()->subWindowList(QMdiArea::CreationOrder).last()->close();
    // Pending events are processed before the menu is read again, so anything the close queued has
    // run.
    QApplication::processEvents();
    both.removeAt(2);
    EXPECT_EQ(databaseMenu(), both);
    // The first window's item is the one left, so the close removed only the second window's item.
    EXPECT_TRUE(main->menuBar()->actions().first()->menu()->actions().contains(form->SaveAsItem()));
    main->mdiArea()->subWindowList().first()->close();
    QApplication::processEvents();
    // Once both windows are closed, the menu is back to its captions before any window opened.
    EXPECT_EQ(databaseMenu(), without);
}

TEST_F(AdminQueries, FindAndReplaceReachTheScriptPane)
{
    form->RichEdit1()->setPlainText(QStringLiteral("GRANT SELECT ON EMP TO YuOrRoLe;"));
    // Find works on the active child, so the form must be it.
    ASSERT_EQ(main->activeChild(), form);
    TFindDialog *find = main->FindDialog1();
    // A lower-case search finds the mixed-case text, so this search ignores case.
    find->setFindText(QStringLiteral("yuorrole"));
    find->FindClick();
    EXPECT_EQ(form->RichEdit1()->textCursor().selectedText(), QStringLiteral("YuOrRoLe"));
    EXPECT_TRUE(ui.messages.isEmpty());
}
