// The "Compare DB's" window on the test database: SCOTT against HR with the exact log, a wrong
// password, and Stop, a window or the program closed while the worker's statement runs on the
// server.
#include "qtprinters.h"
#include "scriptedui.h"
#include "tappcontext.h"
#include "tcheckform.h"
#include "testdb.h"
#include "tmainform.h"
#include "tno3dcombobox.h"
#include "tregistry.h"

#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

class CompareOnServer : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    TScriptedUserInterface ui;
    std::unique_ptr<TAppContext> ctx;

    void SetUp() override
    {
        TRegistry::setFilePath(dir.filePath(QStringLiteral("registry.json")));
        ctx = std::make_unique<TAppContext>();
        logOnTestUser(ctx->OracleSession1(), QStringLiteral("SCOTT"));
    }
    void TearDown() override
    {
        ctx.reset();
        TRegistry::setFilePath(QString());
    }

    static void destination(TCheckForm &form, const QString &user, const QString &password)
    {
        form.EditUserDest()->setText(user);
        form.EditPWDest()->setText(password);
        form.ComboBox3()->setEditText(testService());
    }
    static QStringList run(TCheckForm &form)
    {
        QSignalSpy spy(&form, &TCheckForm::comparisonEnded);
        form.ExeBtn()->click();
        EXPECT_TRUE(spy.wait(60000));
        return form.Memo1()->toPlainText().split(u'\n');
    }
    // SCOTT's tables, views and the like in the order the server sorts their names.
    QStringList scottObjects()
    {
        TOracleQuery q(ctx->OracleSession1());
        q.sql() << QStringLiteral("SELECT DISTINCT TABLE_NAME FROM ALL_TAB_COLUMNS")
                << QStringLiteral("WHERE OWNER = 'SCOTT' ORDER BY TABLE_NAME");
        q.execute();
        QStringList names;
        for (; !q.eof(); q.next())
            names << q.field(0);
        return names;
    }
};

// A superuser transaction holding an exclusive lock on a table of the dictionary layer that every
// column query reads: the comparison's first read waits for it until it is cancelled. The lock
// goes after a minute at the latest, so that a comparison that is not cancelled makes the test
// fail instead of hanging it.
class DictionaryLock
{
public:
    DictionaryLock()
    {
        m_psql.start(psqlProgram(), psqlAdminArguments());
        m_psql.write("begin; lock table sys.torvane_declared_types in access exclusive mode;\n"
                     "select 'locked by ' || pg_backend_pid();\n"
                     "select pg_sleep(60);\nrollback;\n");
        m_psql.closeWriteChannel();
        QByteArray out;
        while (!out.contains('\n') && m_psql.waitForReadyRead(30000))
            out += m_psql.readAllStandardOutput();
        m_pid = QString::fromLatin1(out.trimmed()).section(u' ', 2);
        EXPECT_FALSE(m_pid.isEmpty()) << "no lock: " << m_psql.readAllStandardError().toStdString();
    }
    ~DictionaryLock() { release(); }
    bool held() const
    {
        return psqlAdmin(QStringLiteral("select count(*) from pg_locks where pid = %1 and granted "
                                        "and relation = 'sys.torvane_declared_types'::regclass")
                             .arg(m_pid)) == QLatin1String("1");
    }
    void release()
    {
        if (m_psql.state() == QProcess::NotRunning)
            return;
        psqlAdmin(QStringLiteral("select pg_cancel_backend(%1)").arg(m_pid));
        m_psql.waitForFinished(30000);
    }

private:
    QProcess m_psql;
    QString m_pid;
};

// The sessions of SCOTT's that wait for a lock: only a comparison's column query does in these
// tests (the driver may be reading it through a cursor, so the text seen is its FETCH).
QString waitingComparisons()
{
    return psqlAdmin(QStringLiteral("select count(*) from pg_stat_activity where usename = 'scott' "
                                    "and wait_event_type = 'Lock'"));
}

bool comparisonWaitsForTheLock()
{
    for (int i = 0; i < 300; ++i) {
        if (waitingComparisons() != QLatin1String("0"))
            return true;
        QThread::msleep(50);
    }
    return false;
}

} // namespace

TEST_F(CompareOnServer, ScottAgainstHrGivesTheExactLog)
{
    TCheckForm form(ctx.get());
    destination(form, QStringLiteral("HR"), testPassword(QStringLiteral("HR")));
    // Tables that other tests left in SCOTT's schema are missing in HR's like the sample's own.
    const QStringList objects = scottObjects();
    const QStringList log = run(form);
    QStringList expected;
    for (const QString &name : std::as_const(objects)) {
        if (name == QLatin1String("DEPT")) {
            expected << QStringLiteral("Checking table: DEPT");
        } else if (name == QLatin1String("EMP")) {
            expected << "Checking table: EMP"
                     << "Table,Col: EMP/DEPTNO/NUMBER(22,0)   >Modified To:   NOT NULL NUMBER(22,0)"
                     << "Table,Col: EMP/ENAME/VARCHAR2(20)   >Modified To:   VARCHAR2(10)"
                     << "Table,Col: EMP/MGR/NUMBER(22,0)   Missing"
                     << "Table,Col: EMP/SAL/NOT NULL NUMBER(22,2)   >Modified To:   NUMBER(22,2)";
        } else {
            expected << QStringLiteral("Table:     %1   Missing").arg(name);
        }
    }
    expected << QStringLiteral("Finished checking database");

    ASSERT_GE(log.size(), 4);
    EXPECT_TRUE(log[0].startsWith(QLatin1String("Database Compare : "))) << log[0].toStdString();
    EXPECT_EQ(log.mid(1, 3), (QStringList{"Source is : SCOTT@" + testService(),
                                          "Destination is : HR@" + testService(), ""}));
    EXPECT_EQ(log.mid(4), expected);
    // The sample's views are compared as tables are; HR's REGIONS, which SCOTT lacks, gives no
    // line.
    EXPECT_TRUE(log.contains(QStringLiteral("Table:     EMP_DEPT   Missing")));
    EXPECT_TRUE(log.filter(QStringLiteral("REGIONS")).isEmpty());
}

TEST_F(CompareOnServer, AWrongPasswordEndsTheRunWithTheServersReason)
{
    TCheckForm form(ctx.get());
    destination(form, QStringLiteral("HR"), QStringLiteral("not the password"));
    const QStringList log = run(form);
    ASSERT_EQ(log.size(), 2) << log.join(u'\n').toStdString();
    EXPECT_EQ(log[0], QStringLiteral("Failed to logon!."));
    EXPECT_TRUE(log[1].contains(QLatin1String("password authentication failed for user \"hr\"")))
        << log[1].toStdString();
    EXPECT_TRUE(form.ExeBtn()->isEnabled());
    EXPECT_TRUE(ui.messages.isEmpty());
}

TEST_F(CompareOnServer, StopOrClosingTheWindowOrTheProgramCancelsTheStatementOnTheServer)
{
    TMainForm main(ctx.get());
    main.show();
    enum How { Stop, CloseWindow, CloseProgram };
    for (const How how : {Stop, CloseWindow, CloseProgram}) {
        SCOPED_TRACE(how == Stop ? "Stop" : how == CloseWindow ? "the window" : "the program");
        QPointer<TCheckForm> form = main.openCompareWindow();
        destination(*form, QStringLiteral("HR"), testPassword(QStringLiteral("HR")));
        DictionaryLock lock;
        QSignalSpy ended(form.data(), &TCheckForm::comparisonEnded);
        form->ExeBtn()->click();
        ASSERT_TRUE(comparisonWaitsForTheLock());
        if (how == Stop) {
            form->Button2()->click();
            ASSERT_TRUE(ended.wait(30000));
            const QStringList log = form->Memo1()->toPlainText().split(u'\n');
            EXPECT_EQ(log.last(), QStringLiteral("Checking canceled by user"));
            EXPECT_TRUE(form->ExeBtn()->isEnabled());
        } else if (how == CloseWindow) {
            EXPECT_TRUE(form->parentWidget()->close());
        } else {
            EXPECT_TRUE(main.close());
        }
        // The worker ended while the lock was still held: its statement was cancelled, not
        // finished, and no session of SCOTT's waits any longer.
        EXPECT_TRUE(lock.held());
        EXPECT_EQ(waitingComparisons(), QStringLiteral("0"));
        lock.release();
        if (how == Stop)
            form->parentWidget()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(form.isNull());
    }
}
