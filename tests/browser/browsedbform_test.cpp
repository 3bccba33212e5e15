// The browser window against the scripted driver: what selecting nodes and changing tabs shows,
// which SQL the actions send, and what they ask first.
#include "qtprinters.h"
#include "scripteddriver.h"
#include "scriptedui.h"
#include "tappcontext.h"
#include "tbrowsedbform.h"
#include "tbrowserimages.h"
#include "tregistry.h"
#include "whenheld.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Builds the exact listing query for one object type in SCOTT; the driver matches whole texts, so
// spacing and the line break must match the browser's. For example, objectsSql("VIEW") ends in
// "object_type = 'VIEW' order by 1".
QString objectsSql(const QString &kind)
{
    return QStringLiteral("select object_name synonym_name, object_name, owner object_owner, "
                          "status from all_objects\nwhere owner = 'SCOTT' and object_type = '") +
           kind + QStringLiteral("' order by 1");
}
// The four columns that every object listing returns, synonyms included.
const QStringList kObjectColumns{"SYNONYM_NAME", "OBJECT_NAME", "OBJECT_OWNER", "STATUS"};
// The trigger listing that is sent when EMP's Triggers folder opens.
const QString kTriggersSql = QStringLiteral(
    "select t.owner trigger_owner, t.trigger_name from all_triggers t \nwhere t.table_name = "
    "'EMP'\nand t.table_owner = 'SCOTT'\norder by trigger_name");

class BrowseDBForm : public ::testing::Test
{
protected:
    ScriptedDatabase db;
    TScriptedUserInterface ui;
    // Built from db, which is declared above it and therefore built first.
    TAppContext ctx{db.factory()};
    QTemporaryDir dir;
    std::unique_ptr<TBrowseDBForm> form;

    void SetUp() override
    {
        TRegistry::setFilePath(dir.filePath(QStringLiteral("registry.json")));
        // Logs on as scott, so the browser opens on the SCOTT schema.
        ctx.OracleSession1()->setLogonUsername(QStringLiteral("scott"));
        ctx.OracleSession1()->logOn();
        // Three users for the schema combo box, in sorted order: HR at index 0.
        db.addQuery(QStringLiteral("SELECT USERNAME FROM ALL_USERS ORDER BY USERNAME"),
                    QStringList{"USERNAME"}, {{"HR"}, {"SCOTT"}, {"SYS"}});
        // Two tables, both VALID.
        db.addQuery(objectsSql("TABLE"), kObjectColumns,
                    {{"DEPT", "DEPT", "SCOTT", "VALID"}, {"EMP", "EMP", "SCOTT", "VALID"}});
        // The only view, INVALID, so that its node image differs from a valid one.
        db.addQuery(objectsSql("VIEW"), kObjectColumns, {{"V", "V", "SCOTT", "INVALID"}});
        db.addQuery(kTriggersSql, QStringList{"TRIGGER_OWNER", "TRIGGER_NAME"},
                    {{"SCOTT", "EMP_AUDIT"}, {"SCOTT", "EMP_CHECK"}});
        // EMP_AUDIT is ENABLED and EMP_CHECK is DISABLED; these statuses decide the text of the
        // trigger menu item.
        for (const char *t : {"EMP_AUDIT", "EMP_CHECK"})
            db.addQuery(
                QStringLiteral("SELECT STATUS FROM ALL_TRIGGERS WHERE OWNER = 'SCOTT' AND "
                               "TRIGGER_NAME = '%1'")
                    .arg(QLatin1String(t)),
                QStringList{"STATUS"},
                {{QLatin1String(t) == QLatin1String("EMP_AUDIT") ? "ENABLED" : "DISABLED"}});
        form = std::make_unique<TBrowseDBForm>(&ctx);
        form->setAttribute(Qt::WA_DeleteOnClose, false);
        // Clears what the window sent while it was being built, so each test sees only its own
        // SQL.
        db.clearCalls();
    }
    void TearDown() override
    {
        form.reset();
        TRegistry::setFilePath(QString());
    }

    // EXPECT rather than ASSERT, so the helper can still return; a missing widget is reported by
    // name and comes back as null.
    template <typename T> T *child(const char *name)
    {
        T *w = form->findChild<T *>(QLatin1String(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QTreeWidget *tree() { return child<QTreeWidget>("Browser"); }
    QTabWidget *tabs() { return child<QTabWidget>("PageControl1"); }
    QString structure() { return child<QPlainTextEdit>("RichEdit")->toPlainText(); }

    // Opens each item of the path in turn and returns the last.
    QTreeWidgetItem *item(const QStringList &path)
    {
        QTreeWidgetItem *found = nullptr;
        for (const QString &caption : path) {
            QTreeWidgetItem *next = nullptr;
            const int n = found ? found->childCount() : tree()->topLevelItemCount();
            for (int i = 0; i < n && !next; ++i) {
                QTreeWidgetItem *c = found ? found->child(i) : tree()->topLevelItem(i);
                if (c->text(0) == caption)
                    next = c;
            }
            if (!next) {
                // Reports the first caption not found and returns null, without going deeper.
                ADD_FAILURE() << "no item " << caption.toStdString();
                return nullptr;
            }
            next->setExpanded(true);
            found = next;
        }
        return found;
    }
    void select(const QStringList &path) { tree()->setCurrentItem(item(path)); }
    static QStringList captions(const QTreeWidgetItem *item)
    {
        QStringList out;
        for (int i = 0; i < item->childCount(); ++i)
            out << item->child(i)->text(0);
        return out;
    }
    // One "name=value" entry per grid row, with missing cells as empty text; a row with only a
    // first cell gives "OWNER=".
    QStringList gridRows(const char *name)
    {
        auto *grid = child<QTableWidget>(name);
        QStringList out;
        for (int r = 0; r < grid->rowCount(); ++r) {
            auto text = [&](int c) {
                return grid->item(r, c) ? grid->item(r, c)->text() : QString();
            };
            out << text(0) + u'=' + text(1);
        }
        return out;
    }
    // Icons are compared as 16-pixel images, since QIcon itself cannot be compared.
    static QImage image(int index) { return BrowserImage(index).pixmap(16).toImage(); }
    static QImage image(const QTreeWidgetItem *item) { return item->icon(0).pixmap(16).toImage(); }
    bool sent(const QString &sql) { return db.sqlTexts().contains(sql); }
};

TEST_F(BrowseDBForm, OpensOnTheLogonUsersSchemaWithTheCategoryTree)
{
    auto *combo = child<QComboBox>("ComboBox1");
    EXPECT_EQ(combo->currentText(), QStringLiteral("SCOTT"));
    // One entry per scripted user.
    EXPECT_EQ(combo->count(), 3);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("DB Explorer"));
    // Eleven category folders, Tables first.
    ASSERT_EQ(tree()->topLevelItemCount(), 11);
    EXPECT_EQ(tree()->topLevelItem(0)->text(0), QStringLiteral("Tables"));
    EXPECT_EQ(tabs()->currentIndex(), 0);
    QStringList tabCaptions;
    for (int i = 0; i < tabs()->count(); ++i)
        tabCaptions << tabs()->tabText(i);
    EXPECT_EQ(tabCaptions, (QStringList{"Structure", "Data", "Table Comments", "Object Info"}));
    QStringList popup;
    // TriggerItem is left out, since it only shows for triggers.
    for (QAction *a : child<QMenu>("PopupMenu1")->actions())
        if (a->objectName() != QLatin1String("TriggerItem"))
            popup << a->text();
    // The Refresh item holds its text, 21 spaces and then F5.
    EXPECT_EQ(popup,
              (QStringList{"Delete data in this table", "Drop this Object", "Recompile This Object",
                           "Analyze", "Refresh" + QString(21, u' ') + "F5", "Edit"}));

    // Another schema rebuilds the tree: its tables are listed from that schema.
    db.addQuery(QStringLiteral("select object_name synonym_name, object_name, owner object_owner, "
                               "status from all_objects\nwhere owner = 'HR' and object_type = "
                               "'TABLE' order by 1"),
                kObjectColumns, {{"JOBS", "JOBS", "HR", "VALID"}});
    // Index 0 is HR, so the tables listed come from that schema's query.
    combo->setCurrentIndex(0);
    EXPECT_EQ(captions(item({"Tables"})), QStringList{"JOBS"});
}

TEST_F(BrowseDBForm, ExpandingMirrorsTheListedNodesWithTheirImages)
{
    QTreeWidgetItem *views = item({"Views"});
    ASSERT_NE(views, nullptr);
    EXPECT_EQ(captions(views), QStringList{"V"});
    // For V, whose status is INVALID, the test expects the image at index 3.
    EXPECT_EQ(image(views->child(0)), image(3));
    QTreeWidgetItem *emp = item({"Tables", "EMP"});
    ASSERT_NE(emp, nullptr);
    // A table's fifth child is its Triggers folder.
    EXPECT_EQ(captions(emp).value(4), QStringLiteral("Triggers"));
    EXPECT_EQ(captions(item({"Tables", "EMP", "Triggers"})),
              (QStringList{"EMP_AUDIT", "EMP_CHECK"}));

    // F5 rebuilds the tree: the categories come back unlisted.
    QTest::keyClick(tree(), Qt::Key_F5);
    EXPECT_EQ(tree()->topLevelItemCount(), 11);
    // The Tables folder is empty until it is opened again.
    EXPECT_EQ(tree()->topLevelItem(0)->childCount(), 0);
    EXPECT_EQ(captions(item({"Tables"})), (QStringList{"DEPT", "EMP"}));
}

TEST_F(BrowseDBForm, SelectionWritesTheStructureAndAFolderEmptiesIt)
{
    select({"Tables", "DEPT"});
    // The expected text is built on its own from the same context and compared with what the
    // window shows.
    TObjectDdl expected(&ctx);
    expected.ShowTableStructure(QStringLiteral("SCOTT"), QStringLiteral("DEPT"));
    EXPECT_FALSE(expected.lines().isEmpty());
    EXPECT_EQ(structure(), expected.text(QStringLiteral("\n")));
    EXPECT_EQ(form->ShownStructureName(), QStringLiteral("DEPT"));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("DB Explorer - DEPT"));

    select({"Tables"});
    EXPECT_EQ(structure(), QString());
    EXPECT_EQ(form->ShownStructureName(), QString());
    // A folder empties the text, but the caption keeps the last object shown.
    EXPECT_EQ(form->windowTitle(), QStringLiteral("DB Explorer - DEPT"));

    // The same table again after a folder: its text is written again.
    select({"Tables", "DEPT"});
    // Selecting DEPT again writes its text again, even though it was the last object shown.
    EXPECT_EQ(structure(), expected.text(QStringLiteral("\n")));

    // Edit hands the text on for a new worksheet.
    QStringList edited;
    QObject::connect(form.get(), &TBrowseDBForm::editRequested,
                     [&](const QString &text) { edited << text; });
    child<QToolButton>("SpeedButton5")->click();
    // The signal carries exactly the text that is shown.
    EXPECT_EQ(edited, QStringList{structure()});
}

// The "Full DDL" box writes the shown table's text again with what rebuilding it needs, and the
// next window starts with the choice the user made last.
TEST_F(BrowseDBForm, TheFullDdlBoxRewritesTheTextAndIsRemembered)
{
    // The comment row that the full text turns into a COMMENT statement.
    db.addQuery(QStringLiteral("select comments from all_tab_comments\nwhere owner = "
                               "'SCOTT'\nand table_name = 'DEPT'"),
                QStringList{"COMMENTS"}, {{"Departments"}});
    // One column row for DEPT, with a null default, read along with the comment.
    db.addQuery(QStringLiteral("select column_name, data_type, data_length, data_precision, "
                               "data_scale, nullable, data_default, table_name\nfrom "
                               "all_tab_columns\nwhere table_name = 'DEPT'\nand owner = 'SCOTT'"),
                QStringList{"COLUMN_NAME", "DATA_TYPE", "DATA_LENGTH", "DATA_PRECISION",
                            "DATA_SCALE", "NULLABLE", "DATA_DEFAULT", "TABLE_NAME"},
                {{"DEPTNO", "NUMBER", "22", "2", "0", "N", QVariant(), "DEPT"}});
    auto *box = child<QCheckBox>("FullDdlCheck");
    // The fresh settings file starts with the box unchecked.
    EXPECT_FALSE(box->isChecked());
    select({"Tables", "DEPT"});
    TObjectDdl structureOnly(&ctx);
    structureOnly.ShowTableStructure(QStringLiteral("SCOTT"), QStringLiteral("DEPT"));
    EXPECT_EQ(structure(), structureOnly.text(QStringLiteral("\n")));

    box->click();
    // Checking the box rewrites the shown text at once, adding the comment statement and its slash
    // line.
    EXPECT_EQ(structure(), structureOnly.text(QStringLiteral("\n")) +
                               QStringLiteral("COMMENT ON TABLE DEPT IS 'Departments'\n/\n"));
    // Another table is written in full too.
    select({"Tables", "EMP"});
    // EMP is shown in between, so DEPT is written anew with the box still checked.
    select({"Tables", "DEPT"});
    EXPECT_TRUE(structure().endsWith(QLatin1String("'Departments'\n/\n")));

    TBrowseDBForm second(&ctx);
    // A new window reads the stored choice when it is built.
    EXPECT_TRUE(second.findChild<QCheckBox *>(QStringLiteral("FullDdlCheck"))->isChecked());
    box->click();
    // Unchecking goes back to the structure alone, and the next window then starts unchecked.
    EXPECT_EQ(structure(), structureOnly.text(QStringLiteral("\n")));
    TBrowseDBForm third(&ctx);
    EXPECT_FALSE(third.findChild<QCheckBox *>(QStringLiteral("FullDdlCheck"))->isChecked());
}

TEST_F(BrowseDBForm, DataTabShowsTheRowsAndIsTheExportDataSet)
{
    tabs()->setCurrentIndex(1);
    // The Data tab makes its data set the export data set even before anything is selected.
    EXPECT_EQ(ctx.exportDataSet(), form->AnswerTable());
    select({"Tables", "DEPT"});
    // For a table the data query adds the ROWID; for the view below it is a plain select of all
    // columns.
    EXPECT_EQ(form->AnswerTable()->sql().join(u'\n'),
              QStringLiteral("SELECT A.*, A.ROWID FROM \"SCOTT\".\"DEPT\" A"));
    EXPECT_TRUE(form->AnswerTable()->active());
    // Not on the Structure tab: no text yet; switching there writes it.
    EXPECT_EQ(structure(), QString());
    tabs()->setCurrentIndex(0);
    // Leaving the Data tab clears the export data set.
    EXPECT_EQ(ctx.exportDataSet(), nullptr);
    // Switching to Structure writes the text of the object that was selected on the Data tab.
    EXPECT_EQ(form->ShownStructureName(), QStringLiteral("DEPT"));
    EXPECT_FALSE(structure().isEmpty());

    tabs()->setCurrentIndex(1);
    select({"Views", "V"});
    EXPECT_EQ(form->AnswerTable()->sql().join(u'\n'),
              QStringLiteral("SELECT * FROM \"SCOTT\".\"V\""));
    // A view's text too is written when its tab becomes active.
    tabs()->setCurrentIndex(0);
    EXPECT_EQ(form->ShownStructureName(), QStringLiteral("V"));
}

TEST_F(BrowseDBForm, CommentIsReadOnItsTabAndSavedWithQuotesDoubled)
{
    db.addQuery(QStringLiteral("select * from all_tab_comments\nwhere table_name = 'DEPT'\nand "
                               "owner = 'SCOTT'"),
                QStringList{"OWNER", "TABLE_NAME", "TABLE_TYPE", "COMMENTS"},
                {{"SCOTT", "DEPT", "TABLE", "Departments"}});
    auto *memo = child<QPlainTextEdit>("CommentEdit");
    auto *save = child<QPushButton>("BtnComment");
    select({"Tables", "DEPT"});
    // The comment is not read until its tab is shown.
    EXPECT_EQ(memo->toPlainText(), QString());
    // The tab change reads it once; going back and forth does not add it twice.
    tabs()->setCurrentIndex(2);
    tabs()->setCurrentIndex(0);
    tabs()->setCurrentIndex(2);
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("Departments"));
    // The save button stays disabled after the comment is read.
    EXPECT_FALSE(save->isEnabled());

    struct Case
    {
        QString text;
        bool enabled;
    } cases[] = {{"x", true}, {"\n\n", false}, {" ", true}};
    for (const Case &c : cases) {
        memo->clear();
        memo->document()->setModified(true);
        // Each case starts with the button in the opposite state, so a pass proves that the key
        // release changed it.
        save->setEnabled(!c.enabled);
        memo->setPlainText(c.text);
        memo->document()->setModified(true);
        // Releasing Shift is the event that makes the window re-check the memo.
        QTest::keyRelease(memo, Qt::Key_Shift);
        EXPECT_EQ(save->isEnabled(), c.enabled) << c.text.toStdString();
    }
    // An unmodified memo leaves the button as it is.
    memo->document()->setModified(false);
    save->setEnabled(true);
    memo->setPlainText(QString());
    memo->document()->setModified(false);
    QTest::keyRelease(memo, Qt::Key_Shift);
    EXPECT_TRUE(save->isEnabled());

    // The memo's text is saved as it stands; typing it in is not needed for the click.
    memo->setPlainText(QStringLiteral("Sales' own"));
    db.clearCalls();
    save->click();
    // The table name is quoted, and the quote in the text is doubled.
    EXPECT_EQ(db.sqlTexts(),
              QStringList{QStringLiteral("COMMENT ON TABLE \"DEPT\" IS 'Sales'' own'")});

    // Selecting again empties the memo and disables the button.
    select({"Tables"});
    EXPECT_EQ(memo->toPlainText(), QString());
    EXPECT_FALSE(save->isEnabled());
}

TEST_F(BrowseDBForm, ObjectInfoGridsHoldOneColumnPerRow)
{
    // A three-column object row, which Grid1 turns into three rows.
    db.addQuery(QStringLiteral("select * from all_objects\nwhere object_name = 'DEPT'\nand owner "
                               "= 'SCOTT'"),
                QStringList{"OWNER", "OBJECT_NAME", "STATUS"}, {{"SCOTT", "DEPT", "VALID"}});
    // The table details query returns its columns but no row.
    db.addQuery(QStringLiteral("select t.*, s.header_file, s.header_block, s.bytes, s.blocks, "
                               "s.extents\nfrom dba_tables t, dba_segments s\nwhere t.owner = "
                               "s.owner\nand t.table_name = s.segment_name\nand t.owner = "
                               "'SCOTT'\nand t.TABLE_NAME = 'DEPT'"),
                QStringList{"OWNER", "TABLE_NAME"}, {});
    // The Object Info tab is chosen first, so that selecting DEPT fills the grids.
    tabs()->setCurrentIndex(3);
    select({"Tables", "DEPT"});
    // One row for each column, plus a trailing row that is empty.
    EXPECT_EQ(gridRows("Grid1"),
              (QStringList{"OWNER=SCOTT", "OBJECT_NAME=DEPT", "STATUS=VALID", "="}));
    // No row: only the first column's name, and the grid's one row.
    EXPECT_EQ(gridRows("Grid2"), QStringList{"OWNER="});

    // A folder cuts the grids back to their first row.
    select({"Tables"});
    // The grid keeps only its first row, with its value still in it.
    EXPECT_EQ(gridRows("Grid1"), QStringList{"OWNER=SCOTT"});
}

TEST_F(BrowseDBForm, ActionsAskFirstAndRefuseTheWrongKind)
{
    struct Case
    {
        // Each case gives the node to select, the handler to call, the answer to its question, the
        // message expected first (empty when none) and the SQL expected.
        QStringList path;
        void (TBrowseDBForm::*action)();
        QMessageBox::StandardButton answer;
        QString message;
        QStringList sql;
    } cases[] = {
        {{"Views", "V"},
         &TBrowseDBForm::Deletedatainthistable1Click,
         QMessageBox::Yes,
         "Not a Table!",
         {}},
        {{"Views", "V"}, &TBrowseDBForm::Analyze1Click, QMessageBox::Yes, "Not a Table!", {}},
        {{"Tables", "DEPT"},
         &TBrowseDBForm::Deletedatainthistable1Click,
         QMessageBox::Cancel,
         "Are you sure about deleting all data from SCOTT.DEPT?",
         {}},
        {{"Tables", "DEPT"},
         &TBrowseDBForm::Deletedatainthistable1Click,
         QMessageBox::Yes,
         "Are you sure about deleting all data from SCOTT.DEPT?",
         {"DELETE FROM \"SCOTT\".\"DEPT\""}},
        {{"Tables", "DEPT"},
         &TBrowseDBForm::Analyze1Click,
         QMessageBox::Yes,
         "",
         {"ANALYZE TABLE \"DEPT\" COMPUTE STATISTICS"}},
        {{"Tables", "DEPT"},
         &TBrowseDBForm::DropthisTable1Click,
         QMessageBox::Cancel,
         "Are you sure about dropping SCOTT.DEPT?",
         {}},
        {{"Table Spaces"}, &TBrowseDBForm::DropthisTable1Click, QMessageBox::Yes, "", {}},
        {{"Table Spaces", "USERS"},
         &TBrowseDBForm::DropthisTable1Click,
         QMessageBox::Yes,
         "You can not drop tablespaces this way - it's to risky! Please drop by using SQL "
         "commands...",
         {}},
        {{"Synonyms", "S1"},
         &TBrowseDBForm::DropthisTable1Click,
         QMessageBox::Yes,
         "Are you sure about dropping Synonym S1?",
         {"DROP PUBLIC SYNONYM S1"}},
    };
    // One tablespace to select under Table Spaces.
    db.addQuery(QStringLiteral("select tablespace_name from dba_tablespaces"),
                QStringList{"TABLESPACE_NAME"}, {{"USERS"}});
    // Synonyms are listed by their own query, not by objectsSql.
    db.addQuery(QStringLiteral("select distinct s.synonym_name, s.table_name object_name, "
                               "s.table_owner object_owner, 'VALID' status\nfrom all_synonyms s "
                               "where s.table_owner = 'SCOTT'"),
                kObjectColumns, {{"S1", "DEPT", "SCOTT", "VALID"}});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.join(u'/').toStdString() + " " + c.message.toStdString());
        select(c.path);
        ui.messages.clear();
        ui.buttonAnswers = {c.answer};
        db.clearCalls();
        (form.get()->*c.action)();
        EXPECT_EQ(db.sqlTexts(), c.sql);
        // Only the first message is compared; with none, it is compared as empty text.
        EXPECT_EQ(ui.messages.isEmpty() ? QString() : ui.messages.first().text, c.message);
    }
}

TEST_F(BrowseDBForm, DropRemovesTheNodeOnlyWhenTheServerDropsIt)
{
    select({"Tables", "EMP"});
    // The table's drop statement quotes only the table name, and the driver fails it with this
    // code.
    db.addError(QStringLiteral("DROP TABLE SCOTT.\"EMP\""), QStringLiteral("ORA-02449"));
    ui.buttonAnswers = {QMessageBox::Yes};
    // The server's error goes on to the window's error report.
    EXPECT_ANY_THROW(form->DropthisTable1Click());
    // EMP stays listed because the server did not drop it.
    EXPECT_EQ(captions(item({"Tables"})), (QStringList{"DEPT", "EMP"}));

    select({"Tables", "DEPT"});
    ui.buttonAnswers = {QMessageBox::Yes};
    db.clearCalls();
    form->DropthisTable1Click();
    EXPECT_EQ(db.sqlTexts().value(0), QStringLiteral("DROP TABLE SCOTT.\"DEPT\""));
    // Only DEPT leaves the tree, since its drop succeeded.
    EXPECT_EQ(captions(item({"Tables"})), QStringList{"EMP"});
}

TEST_F(BrowseDBForm, RecompileUsesTheBodyWordsForBodies)
{
    const struct
    {
        // The folder the object sits in, its type in the listing query, and the statement that
        // recompiles it.
        QString category, kind, statement;
    } cases[] = {{"Package bodies", "PACKAGE BODY", "ALTER PACKAGE \"P\" COMPILE BODY"},
                 {"Type bodies", "TYPE BODY", "ALTER TYPE \"P\" COMPILE BODY"},
                 {"Functions", "FUNCTION", "ALTER FUNCTION \"P\" COMPILE"}};
    for (const auto &c : cases) {
        // A listing is added for each type, so the object P can be found in its folder.
        db.addQuery(objectsSql(c.kind), kObjectColumns, {{"P", "P", "SCOTT", "VALID"}});
        select({c.category, "P"});
        db.clearCalls();
        form->Recompile1Click();
        // Body types add BODY to COMPILE, and a function uses a plain COMPILE.
        EXPECT_EQ(db.sqlTexts().value(0), c.statement);
    }
}

TEST_F(BrowseDBForm, RecompileAndTriggersSetTheNodeImage)
{
    // After compiling, the status query finds V VALID, and the image at index 2 is expected.
    db.addQuery(QStringLiteral("SELECT STATUS FROM ALL_OBJECTS WHERE OBJECT_NAME = 'V' AND OWNER "
                               "= 'SCOTT'"),
                QStringList{"STATUS"}, {{"VALID"}});
    select({"Views", "V"});
    db.clearCalls();
    form->Recompile1Click();
    EXPECT_EQ(db.sqlTexts().value(0), QStringLiteral("ALTER VIEW \"V\" COMPILE"));
    EXPECT_EQ(image(tree()->currentItem()), image(2));

    // A table cannot be compiled; its image still follows its status (no row: not valid).
    select({"Tables", "DEPT"});
    ui.messages.clear();
    form->Recompile1Click();
    ASSERT_EQ(ui.messages.size(), 1);
    // A table is refused with a message naming its type.
    EXPECT_EQ(ui.messages.first().text, QStringLiteral("Can not compile TABLE!"));
    EXPECT_EQ(image(tree()->currentItem()), image(3));

    auto *triggerItem = child<QAction>("TriggerItem");
    select({"Tables", "EMP", "Triggers", "EMP_AUDIT"});
    // Called directly, as when the menu is about to open, to update the trigger item.
    form->PopupMenu1Popup();
    EXPECT_TRUE(triggerItem->isVisible());
    // An enabled trigger is offered Disable.
    EXPECT_EQ(triggerItem->text(), QStringLiteral("Disable Trigger"));
    db.clearCalls();
    form->TriggerItemClick();
    EXPECT_EQ(db.sqlTexts(), QStringList{QStringLiteral("ALTER TRIGGER \"EMP_AUDIT\" DISABLE")});
    // After disabling, the trigger's node shows the image at index 3.
    EXPECT_EQ(image(tree()->currentItem()), image(3));

    select({"Tables", "EMP", "Triggers", "EMP_CHECK"});
    form->PopupMenu1Popup();
    // A disabled trigger is offered Enable.
    EXPECT_EQ(triggerItem->text(), QStringLiteral("Enable Trigger"));
    select({"Tables", "DEPT"});
    form->PopupMenu1Popup();
    // Any node that is not a trigger hides the item.
    EXPECT_FALSE(triggerItem->isVisible());
}

// A folder whose listing waits on the server: the window paints and its tree scrolls meanwhile,
// what needs the session is greyed, another folder is not read, and Esc stops the listing so that
// the folder is read in full the next time it opens.
TEST_F(BrowseDBForm, AListingThatWaitsOnTheServerLeavesTheWindowUsableAndEscStopsIt)
{
    QStringList status;
    QObject::connect(&ctx, &TAppContext::statusMessage,
                     [&](const QString &text) { status << text; });
    // Small enough that the tree needs a scroll bar, which the next check demands.
    form->resize(300, 120);
    form->show();
    QScrollBar *scroll = tree()->verticalScrollBar();
    ASSERT_GT(scroll->maximum(), 0);
    // The table listing is made to wait at the driver; the lambda below runs while it waits.
    db.clearResponses(objectsSql("TABLE"));
    db.addHeldQuery(objectsSql("TABLE"));
    QTreeWidgetItem *tables = tree()->topLevelItem(0);
    QTreeWidgetItem *views = tree()->topLevelItem(1);

    bool busy = false, paints = false, refreshGreyed = false, dropGreyed = false;
    int scrolledTo = -1;
    WhenHeld held(db, [&] {
        busy = ctx.sessionBusy();
        paints = form->updatesEnabled() && !form->grab().isNull();
        refreshGreyed = !child<QToolButton>("SpeedButton6")->isEnabled();
        dropGreyed = !child<QToolButton>("SpeedButton2")->isEnabled();
        scroll->setValue(scroll->maximum());
        scrolledTo = scroll->value();
        // Opening Views while the session is busy must send nothing.
        views->setExpanded(true);
        // Esc on the tree stops the listing that is waiting.
        QTest::keyClick(tree(), Qt::Key_Escape);
    });
    // Returns only after the lambda has run and the listing has stopped.
    tables->setExpanded(true);
    EXPECT_TRUE(busy);
    EXPECT_TRUE(paints);
    EXPECT_TRUE(refreshGreyed);
    EXPECT_TRUE(dropGreyed);
    EXPECT_EQ(scrolledTo, scroll->maximum());
    EXPECT_FALSE(views->isExpanded());
    EXPECT_EQ(views->childCount(), 0);
    EXPECT_TRUE(status.contains(QStringLiteral("Views is read when the session is free: open it "
                                               "again then.")));
    EXPECT_FALSE(sent(objectsSql("VIEW")));
    EXPECT_FALSE(ctx.sessionBusy());
    // Tables is collapsed and left empty, so opening it again reads it afresh.
    EXPECT_FALSE(tables->isExpanded());
    EXPECT_EQ(tables->childCount(), 0);
    EXPECT_EQ(status.last(), QStringLiteral("Reading the object list cancelled."));
    EXPECT_TRUE(ui.messages.isEmpty());
    EXPECT_TRUE(child<QToolButton>("SpeedButton2")->isEnabled());

    // Both folders are read when they open again.
    db.clearResponses(objectsSql("TABLE"));
    db.addQuery(objectsSql("TABLE"), kObjectColumns, {{"EMP", "EMP", "SCOTT", "VALID"}});
    EXPECT_EQ(captions(item({"Tables"})), QStringList{"EMP"});
    EXPECT_EQ(captions(item({"Views"})), QStringList{"V"});
    EXPECT_TRUE(ui.messages.isEmpty());
}

// An object whose pages wait on the server: the shown text stays readable, another object
// selected meanwhile is shown once the session is free, and Esc stops the read without an error.
TEST_F(BrowseDBForm, AnObjectSelectedWhileTheSessionIsBusyIsShownWhenItIsFree)
{
    const QString infoSql = QStringLiteral(
        "select * from all_objects\nwhere object_name = 'DEPT'\nand owner = 'SCOTT'");
    QStringList status;
    QObject::connect(&ctx, &TAppContext::statusMessage,
                     [&](const QString &text) { status << text; });
    form->show();
    QTreeWidgetItem *dept = item({"Tables", "DEPT"});
    QTreeWidgetItem *emp = item({"Tables", "EMP"});
    // EMP is shown first, so its text can be compared once the session is free.
    tree()->setCurrentItem(emp);
    const QString empText = structure();
    ASSERT_FALSE(empText.isEmpty());
    // On the Object Info tab, selecting DEPT sends the information query that is made to wait.
    tabs()->setCurrentIndex(3);
    db.addHeldQuery(infoSql);

    bool textReadable = false, comboGreyed = false;
    WhenHeld held(db, [&] {
        comboGreyed = !child<QComboBox>("ComboBox1")->isEnabled();
        // The Structure tab holds no session: it is switched to and read meanwhile.
        tabs()->setCurrentIndex(0);
        textReadable = child<QPlainTextEdit>("RichEdit")->isEnabled();
        // EMP is selected while the session is busy, so it is shown only later.
        tree()->setCurrentItem(emp);
        QTest::keyClick(tree(), Qt::Key_Escape);
    });
    tree()->setCurrentItem(dept);
    EXPECT_TRUE(comboGreyed);
    EXPECT_TRUE(textReadable);
    EXPECT_TRUE(status.contains(QStringLiteral("The object is shown when the session is free.")));
    EXPECT_TRUE(status.contains(QStringLiteral("Reading the object cancelled.")));
    EXPECT_TRUE(ui.messages.isEmpty());

    // Once the session is free, the object selected meanwhile is read and shown.
    db.clearCalls();
    // Processes events until the text matches, which covers the deferred read of EMP.
    QTRY_COMPARE(structure(), empText);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("DB Explorer - EMP"));
    // Only EMP is read; the cancelled DEPT read is not repeated.
    EXPECT_FALSE(sent(infoSql));
    EXPECT_TRUE(ui.messages.isEmpty());
}

} // namespace
