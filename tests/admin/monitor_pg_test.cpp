// The performance monitor on the test database: killing another user's session, and the
// parameters, figures and space estimate of a real server and table.
#include "eoracleerror.h"
#include "liveadmin.h"
#include "qtprinters.h"
#include "tdbgrideasy.h"
#include "tno3dcombobox.h"
#include "tperfform.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableWidget>

TEST_F(LiveAdmin, KillingAnotherUsersSessionRemovesItFromTheList)
{
    auto adams = logOnTestSession(QStringLiteral("ADAMS"));
    const QString pid = value(adams.get(), QStringLiteral("select pg_backend_pid()"));
    logOn("SYSTEM");
    TPERFForm form(&ctx);
    TOracleDataSet *sessions = form.SessionQuery();
    auto rowOf = [&]() {
        sessions->fetchAll();
        for (int r = 0; r < sessions->recordCount(); ++r)
            if (sessions->value(r, sessions->fieldIndex(QStringLiteral("SID"))) == pid)
                return r;
        return -1;
    };
    const int row = rowOf();
    ASSERT_GE(row, 0) << "ADAMS's session is not listed";
    sessions->moveTo(row);
    EXPECT_EQ(form.sessionField(QStringLiteral("USERNAME"))->text(), QStringLiteral("ADAMS"));
    EXPECT_FALSE(form.sessionField(QStringLiteral("LOGON_TIME"))->text().isEmpty());
    form.Disconnect1()->trigger();
    EXPECT_EQ(noMessages(), QString());
    EXPECT_EQ(rowOf(), -1) << "the killed session is still listed";
    EXPECT_THROW(value(adams.get(), QStringLiteral("select 1 from dual")), EOracleError);
}

TEST_F(LiveAdmin, TheMonitorShowsParametersFiguresAndAnEstimateOfARealTable)
{
    psqlAdmin(QStringLiteral(
        "drop table if exists system.\"Mixed Case\"; "
        "create table system.\"Mixed Case\" (id numeric(10), name varchar(20)); "
        "insert into system.\"Mixed Case\" select g, 'n' || g from generate_series(1, 30) g; "
        "alter table system.\"Mixed Case\" owner to system"));
    logOn("SYSTEM");
    TPERFForm form(&ctx);
    form.PageControl1()->setCurrentIndex(TPERFForm::InstanceTab);
    QTableWidget *parameters = form.InstanceGrid();
    QStringList names;
    for (int r = 0; r < parameters->rowCount(); ++r)
        names << parameters->item(r, 0)->text();
    EXPECT_TRUE(names.contains(QStringLiteral("db_block_size")));

    form.PageControl1()->setCurrentIndex(TPERFForm::ResourceTab);
    EXPECT_EQ(noMessages(), QString());
    const QRegularExpression number(QStringLiteral("^[0-9]+(\\.[0-9]+)?$"));
    for (const char *f :
         {"Shared Pool Size", "Percent Free", "Cache Hit Ratio", "Dictionary Chache Hit Ratio",
          "Library Chache Hit Ratio", "DB Block Size"})
        EXPECT_TRUE(number.match(form.resourceField(QLatin1String(f))->text()).hasMatch())
            << f << ": " << form.resourceField(QLatin1String(f))->text().toStdString();
    EXPECT_EQ(form.resourceField(QStringLiteral("DB Block Size"))->text(), QStringLiteral("8192"));
    EXPECT_FALSE(form.DBGrid6()->isHidden()); // SYSTEM may read the buffer headers
    EXPECT_GT(form.SysStatGrid()->rowCount(), 5);

    form.PageControl1()->setCurrentIndex(TPERFForm::SpaceTab);
    EXPECT_EQ(noMessages(), QString());
    TNo3dComboBox *tables = form.No3dComboBox1();
    const int i = tables->findText(QStringLiteral("Mixed Case"));
    ASSERT_GE(i, 0);
    tables->setCurrentIndex(i);
    form.No3dComboBox1Change();
    // A PostgreSQL page: 8192 less its 24-byte header; per row the columns' lengths plus one
    // each (23 + 21) and the tuple header and line pointer (28).
    EXPECT_EQ(form.Edit1()->text(), QStringLiteral("8168"));
    EXPECT_EQ(form.Edit2()->text(), QStringLiteral("72"));
    EXPECT_EQ(form.Edit3()->text(), QStringLiteral("113"));
    EXPECT_EQ(form.Edit5()->text(), QStringLiteral("30"));
    EXPECT_EQ(form.Edit4()->text(), QString::number(8168 + 72 * 30));
    form.Button1Click();
    EXPECT_EQ(form.DBATAbleQuery()->recordCount(), 1);
    EXPECT_EQ(form.DBATAbleQuery()->fieldAsString(QStringLiteral("TABLE_NAME")),
              QStringLiteral("Mixed Case"));
    EXPECT_EQ(noMessages(), QString());
    session->rollback();
    psqlAdmin(QStringLiteral("drop table system.\"Mixed Case\""));
}
