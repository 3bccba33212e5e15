// The Relocate Index window on the test database, as a DBA that owns a table with indexes of
// every kind: an index moves to a tablespace it may use and back, and a destination without
// rights, an index that enforces a key, and an index the rebuild cannot carry whole all leave
// the index where and as it was.
#include "qtprinters.h"
#include "scriptedui.h"
#include "tappcontext.h"
#include "tdbgrideasy.h"
#include "testdb.h"
#include "tno3dcombobox.h"
#include "toracledataset.h"
#include "treloindexform.h"

#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// Runs against the real test PostgreSQL server. Each test starts from a new role, schema, two
// tablespaces and a table with six named indexes plus its primary key, then logs on as that role
// and opens the form.
class LiveRelocation : public ::testing::Test
{
protected:
    TScriptedUserInterface ui;
    TAppContext ctx;
    std::unique_ptr<TReloIndexForm> form;

    // Path of a folder under the test database directory, used as a tablespace location.
    static QString folder(const char *name) { return testDbDir() + u'/' + QLatin1String(name); }
    // Drops in dependency order. The schema goes first with its objects, then the tablespaces that
    // could still hold its indexes, then the role that owned them, then the folders.
    static void dropAll()
    {
        psqlAdmin(QStringLiteral("drop schema if exists tv16_relo cascade"));
        for (const char *ts : {"tv16_moved", "tv16_closed"})
            psqlAdmin(QStringLiteral("drop tablespace if exists %1").arg(QLatin1String(ts)));
        psqlAdmin(QStringLiteral("drop role if exists tv16_relo"));
        for (const char *ts : {"tv16_moved", "tv16_closed"})
            QDir(folder(ts)).removeRecursively();
    }
    void SetUp() override
    {
        // Clears anything an earlier run left behind before creating again.
        dropAll();
        // A tablespace is a folder of the server's own user.
        const QFileInfo data(testDbDir() + QStringLiteral("/data"));
        for (const char *ts : {"tv16_moved", "tv16_closed"}) {
            ASSERT_TRUE(QDir().mkpath(folder(ts)));
            ASSERT_EQ(
                ::chown(QFile::encodeName(folder(ts)).constData(), data.ownerId(), data.groupId()),
                0);
            psqlAdmin(QStringLiteral("create tablespace %1 location '%2'")
                          .arg(QLatin1String(ts), folder(ts)));
        }
        // The role gets CREATE on tv16_moved only, which leaves tv16_closed refused. The indexes
        // cover a unique pair, a plain, a descending, an expression, a partial and a hash index.
        psqlAdmin(
            QStringLiteral("create role tv16_relo login password 'relo16';"
                           "grant dba to tv16_relo;"
                           "create schema tv16_relo authorization tv16_relo;"
                           "grant create on tablespace tv16_moved to tv16_relo;"
                           "create table tv16_relo.t16 (a int, b int, c int, d int primary key);"
                           "create unique index t16_ab on tv16_relo.t16 (a, b);"
                           "create index t16_c on tv16_relo.t16 (c);"
                           "create index t16_desc on tv16_relo.t16 (b desc);"
                           "create index t16_expr on tv16_relo.t16 ((a + b));"
                           "create index t16_part on tv16_relo.t16 (c) where c > 0;"
                           "create index t16_hash on tv16_relo.t16 using hash (a);"
                           "alter table tv16_relo.t16 owner to tv16_relo;"
                           "insert into tv16_relo.t16 values (1, 2, 3, 4), (5, 6, 7, 8)"));
        TOracleSession *s = ctx.OracleSession1();
        s->setTrimStringFields(true);
        s->setLogonUsername(QStringLiteral("tv16_relo"));
        s->setLogonPassword(QStringLiteral("relo16"));
        s->setLogonDatabase(testService());
        s->logOn();
        form = std::make_unique<TReloIndexForm>(&ctx);
        form->show();
    }
    void TearDown() override
    {
        // The form is released before the log-off, so it never outlives its session; then
        // everything is dropped.
        form.reset();
        ctx.OracleSession1()->logOff();
        dropAll();
    }
    // The index as PostgreSQL defines it, and its tablespace (empty: the database's default).
    static QString definition(const QString &index)
    {
        // For example, it returns the definition ending in " @" while the index is in the default
        // tablespace, and ending in "@tv16_moved" once it has moved. Comparing before and after
        // shows whether the index changed at all.
        return psqlAdmin(QStringLiteral("select indexdef || ' @' || coalesce(tablespace, '') from "
                                        "pg_indexes where schemaname = 'tv16_relo' and indexname "
                                        "= '%1'")
                             .arg(index));
    }
    // Walks the dataset to the index's row, makes that row current in the grid, picks the
    // destination and presses the button. Messages are cleared first, so a test sees only this
    // move's messages.
    void relocate(const QString &index, const QString &destination)
    {
        TOracleDataSet *ds = form->OracleDataSet1();
        ds->first();
        // Names are compared as the list gives them, in upper case.
        while (!ds->eof() && ds->fieldAsString(QStringLiteral("INDEX_NAME")) != index)
            ds->next();
        ASSERT_FALSE(ds->eof()) << index.toStdString() << " is not in the list";
        form->DBGrid1()->setCurrentIndex(form->DBGrid1()->model()->index(ds->recNo(), 0));
        const int i = form->ComboBox1()->findText(destination);
        ASSERT_GE(i, 0) << destination.toStdString();
        form->ComboBox1()->setCurrentIndex(i);
        ui.messages.clear();
        form->Button1()->click();
    }
    // Returns the tablespace the grid shows for the index, or an empty string when the index is
    // not listed.
    QString tablespaceShown(const QString &index)
    {
        TOracleDataSet *ds = form->OracleDataSet1();
        for (ds->first(); !ds->eof(); ds->next())
            if (ds->fieldAsString(QStringLiteral("INDEX_NAME")) == index)
                return ds->fieldAsString(QStringLiteral("TABLESPACE_NAME"));
        return QString();
    }
};

} // namespace

TEST_F(LiveRelocation, AnIndexMovesToATablespaceAndBack)
{
    ASSERT_TRUE(ui.messages.isEmpty()) << ui.messages.first().text.toStdString();
    const QString before = definition(QStringLiteral("t16_ab"));
    ASSERT_EQ(before,
              QStringLiteral("CREATE UNIQUE INDEX t16_ab ON tv16_relo.t16 USING btree (a, b) @"));
    relocate(QStringLiteral("T16_AB"), QStringLiteral("TV16_MOVED"));
    ASSERT_TRUE(ui.messages.isEmpty()) << ui.messages.first().text.toStdString();
    EXPECT_EQ(definition(QStringLiteral("t16_ab")),
              QStringLiteral(
                  "CREATE UNIQUE INDEX t16_ab ON tv16_relo.t16 USING btree (a, b) @tv16_moved"));
    // The grid was read again after the move.
    EXPECT_EQ(tablespaceShown(QStringLiteral("T16_AB")), QStringLiteral("TV16_MOVED"))
        << "the grid shows the new tablespace";

    // PG_DEFAULT brings the index back, so its definition ends in " @" again.
    relocate(QStringLiteral("T16_AB"), QStringLiteral("PG_DEFAULT"));
    ASSERT_TRUE(ui.messages.isEmpty()) << ui.messages.first().text.toStdString();
    EXPECT_EQ(definition(QStringLiteral("t16_ab")), before);
}

TEST_F(LiveRelocation, ADestinationWithoutRightsLeavesTheIndexInPlace)
{
    const QString before = definition(QStringLiteral("t16_c"));
    // PostgreSQL keeps pg_global for shared catalogs and will not take a user's index there.
    // tv16_closed was never granted to the role.
    const struct
    {
        const char *destination;
        const char *told;
    } cases[] = {
        {"PG_GLOBAL", "pg_global"},
        {"TV16_CLOSED", "permission denied for tablespace tv16_closed"},
    };
    for (const auto &c : cases) {
        relocate(QStringLiteral("T16_C"), QString::fromLatin1(c.destination));
        ASSERT_EQ(ui.messages.size(), 1) << c.destination;
        EXPECT_TRUE(ui.messages[0].text.contains(QLatin1String(c.told)))
            << ui.messages[0].text.toStdString();
        EXPECT_EQ(definition(QStringLiteral("t16_c")), before) << c.destination;
        EXPECT_EQ(tablespaceShown(QStringLiteral("T16_C")), QStringLiteral("PG_DEFAULT"));
    }
}

TEST_F(LiveRelocation, AnIndexThatCannotBeMadeAgainWholeStays)
{
    // The descending, expression, partial and hash indexes and the primary key's index are each
    // refused with one message, and their definitions stay the same.
    for (const char *name : {"t16_desc", "t16_expr", "t16_part", "t16_hash", "t16_pkey"}) {
        const QString index = QString::fromLatin1(name);
        const QString before = definition(index);
        // The grid lists the names in upper case.
        relocate(index.toUpper(), QStringLiteral("TV16_MOVED"));
        ASSERT_EQ(ui.messages.size(), 1) << name;
        EXPECT_EQ(definition(index), before) << name << ": " << ui.messages[0].text.toStdString();
    }
}
