// The "Compare DB's" window on the scripted driver: what a comparison sends and logs, Stop, the
// end of a run when its window or the program closes, failures, passwords and Save.
#include "mainwindowfixture.h"
#include "qtprinters.h"
#include "tcheckform.h"
#include "tno3dcombobox.h"

#include <QFile>
#include <QLineEdit>
#include <QMap>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

namespace {

const QString kSourceSql =
    QStringLiteral("SELECT TABLE_NAME, COLUMN_NAME, NULLABLE, DATA_TYPE, DATA_LENGTH, DATA_SCALE\n"
                   "FROM ALL_TAB_COLUMNS\n"
                   "WHERE OWNER = :OWNER\n"
                   "ORDER BY TABLE_NAME, COLUMN_NAME");
const QString kDestinationSql =
    QStringLiteral("SELECT TABLE_NAME, COLUMN_NAME, NULLABLE, DATA_TYPE, DATA_LENGTH, DATA_SCALE\n"
                   "FROM ALL_TAB_COLUMNS\n"
                   "WHERE OWNER = :OWNER");
const QList<DbColumn> kColumns = {
    {QStringLiteral("TABLE_NAME")},
    {QStringLiteral("COLUMN_NAME")},
    {QStringLiteral("NULLABLE")},
    {QStringLiteral("DATA_TYPE")},
    {QStringLiteral("DATA_LENGTH"), TFieldType::Integer},
    {QStringLiteral("DATA_SCALE"), TFieldType::Integer},
};
const QString kCanceled = QStringLiteral("Checking canceled by user");
const QString kFinished = QStringLiteral("Finished checking database");

QVariantList column(const char *table, const char *name, const char *nullable, const char *type,
                    int length, QVariant scale = {})
{
    return {QString::fromLatin1(table),
            QString::fromLatin1(name),
            QString::fromLatin1(nullable),
            QString::fromLatin1(type),
            length,
            scale};
}

class CompareWindow : public MainWindowTest
{
protected:
    TCheckForm *form = nullptr;

    void SetUp() override
    {
        db.setAliases({QStringLiteral("orcl"), QStringLiteral("test")});
        MainWindowTest::SetUp();
        TOracleSession *s = ctx->OracleSession1();
        s->setLogonUsername(QStringLiteral("scott"));
        s->setLogonPassword(QStringLiteral("tiger"));
        s->setLogonDatabase(QStringLiteral("orcl"));
        main->action(QStringLiteral("CompareDB"))->trigger();
        form = main->findChild<TCheckForm *>();
        ASSERT_TRUE(form);
    }

    void destination(const QString &user, const QString &password, const QString &alias)
    {
        QTest::keyClicks(form->EditUserDest(), user);
        QTest::keyClicks(form->EditPWDest(), password);
        form->ComboBox3()->setEditText(alias);
    }
    void start() { QTest::mouseClick(form->ExeBtn(), Qt::LeftButton); }
    // Waits for the end of the run; false when it did not end.
    bool ended(QSignalSpy &spy) { return !spy.isEmpty() || spy.wait(20000); }
    QStringList log() const { return form->Memo1()->toPlainText().split(u'\n'); }
    void addSmallSchemas()
    {
        db.addQuery(kSourceSql, kColumns,
                    {column("DEPT", "DEPTNO", "N", "NUMBER", 22, 0),
                     column("EMP", "EMPNO", "N", "NUMBER", 22, 0),
                     column("EMP", "ENAME", "Y", "VARCHAR2", 10),
                     column("EMP", "SAL", "Y", "NUMBER", 22, 2),
                     column("SALGRADE", "GRADE", "Y", "NUMBER", 22)});
        db.addQuery(kDestinationSql, kColumns,
                    {column("EMP", "ENAME", "Y", "VARCHAR2", 20),
                     column("EMP", "EMPNO", "N", "NUMBER", 22, 0),
                     column("DEPT", "DEPTNO", "N", "NUMBER", 22, 0),
                     column("ONLY_HERE", "ID", "N", "NUMBER", 22, 0)});
    }
};

} // namespace

TEST_F(CompareWindow, ComparesTheLoggedOnUsersSchemaWithTheDestinationOnAWorker)
{
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Compare DB's"));
    ASSERT_EQ(form->ComboBox3()->count(), 2);
    EXPECT_EQ(form->ComboBox3()->itemText(1), QStringLiteral("test"));
    EXPECT_EQ(form->EditPWDest()->echoMode(), QLineEdit::Password);
    addSmallSchemas();
    destination(QStringLiteral("hr"), QStringLiteral("secret"), QStringLiteral("test"));
    EXPECT_EQ(form->EditUserDest()->text(), QStringLiteral("HR"));

    QSignalSpy spy(form, &TCheckForm::comparisonEnded);
    start();
    ASSERT_TRUE(ended(spy));
    const QStringList lines = log();
    ASSERT_EQ(lines.size(), 10) << lines.join(u'\n').toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Database Compare : \\S.*\\d$"))
                    .match(lines[0])
                    .hasMatch())
        << lines[0].toStdString();
    EXPECT_EQ(lines.mid(1),
              (QStringList{"Source is : scott@orcl", "Destination is : HR@test", "",
                           "Checking table: DEPT", "Checking table: EMP",
                           "Table,Col: EMP/ENAME/VARCHAR2(20)   >Modified To:   VARCHAR2(10)",
                           "Table,Col: EMP/SAL/NUMBER(22,2)   Missing",
                           "Table:     SALGRADE   Missing", kFinished}));
    // Each side read in one statement with its owner bound, over sessions of the worker's own
    // (both at once, so in either order).
    QMap<QString, QString> owners;
    for (const auto &call : db.calls())
        owners.insert(call.sql, call.binds.value(0).value.toString());
    EXPECT_EQ(owners, (QMap<QString, QString>{{kSourceSql, "SCOTT"}, {kDestinationSql, "HR"}}));
    EXPECT_EQ(db.calls().size(), 2);
    EXPECT_EQ(db.logons().mid(1),
              (QList<QStringList>{{"scott", "tiger", "orcl"}, {"HR", "secret", "test"}}));
    EXPECT_EQ(form->AllTablesProg()->maximum(), 3);
    EXPECT_EQ(form->AllTablesProg()->value(), 3);
    EXPECT_EQ(form->ThisTableProg()->maximum(), 3);
    EXPECT_EQ(form->ThisTableProg()->value(), 3);
    EXPECT_TRUE(form->ExeBtn()->isEnabled());
}

TEST_F(CompareWindow, StopCancelsTheRunningReadAndEndsWithTheCancelLine)
{
    // The first run's source query runs until it is cancelled; the next one answers.
    db.addHeldQuery(kSourceSql);
    addSmallSchemas();
    destination(QStringLiteral("HR"), QStringLiteral("hr"), QStringLiteral("orcl"));
    QSignalSpy spy(form, &TCheckForm::comparisonEnded);
    start();
    ASSERT_TRUE(db.waitForHeld());
    // One comparison at a time: Start waits for this one's end.
    EXPECT_FALSE(form->ExeBtn()->isEnabled());
    form->ExeBtnClick();
    EXPECT_EQ(db.logons().size(), 3);
    EXPECT_EQ(form->AllTablesProg()->maximum(), 0); // busy while the tables are read

    QTest::mouseClick(form->Button2(), Qt::LeftButton);
    ASSERT_TRUE(ended(spy));
    EXPECT_GE(db.cancelRequests(), 1);
    EXPECT_EQ(log().mid(1),
              (QStringList{"Source is : scott@orcl", "Destination is : HR@orcl", "", kCanceled}));
    EXPECT_GT(form->AllTablesProg()->maximum(), 0);
    EXPECT_TRUE(form->ExeBtn()->isEnabled());

    // Start clears the log and compares anew.
    spy.clear();
    start();
    ASSERT_TRUE(ended(spy));
    EXPECT_EQ(log().size(), 10);
    EXPECT_EQ(log().last(), kFinished);
    // Stop after the end does nothing.
    QTest::mouseClick(form->Button2(), Qt::LeftButton);
    EXPECT_EQ(log().last(), kFinished);
}

TEST_F(CompareWindow, ClosingTheWindowOrTheProgramDuringARunEndsTheWorkerFirst)
{
    for (const bool program : {false, true}) {
        SCOPED_TRACE(program ? "the program" : "the window");
        if (!form) {
            main->action(QStringLiteral("CompareDB"))->trigger();
            form = main->findChild<TCheckForm *>();
            ASSERT_TRUE(form);
        }
        const int cancels = db.cancelRequests();
        db.addHeldQuery(kSourceSql);
        destination(QStringLiteral("HR"), QStringLiteral("hr"), QStringLiteral("orcl"));
        start();
        ASSERT_TRUE(db.waitForHeld());
        QPointer<TCheckForm> window = form;
        if (program)
            EXPECT_TRUE(main->close());
        else
            EXPECT_TRUE(form->parentWidget()->close());
        // The worker's statement was cancelled and the worker has ended: nothing waits on the
        // held query any more, though the window only now goes.
        EXPECT_GT(db.cancelRequests(), cancels);
        EXPECT_FALSE(db.waitForHeld(0));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(window.isNull());
        form = nullptr;
    }
    main.reset();
}

TEST_F(CompareWindow, AFailedLogonOrReadEndsTheRunWithTheReasonInTheLog)
{
    destination(QStringLiteral("HR"), QStringLiteral("wrong"), QStringLiteral("orcl"));
    QSignalSpy spy(form, &TCheckForm::comparisonEnded);
    db.failNextLogon(QStringLiteral("ORA-01017: invalid username/password; logon denied"));
    start();
    ASSERT_TRUE(ended(spy));
    EXPECT_EQ(log(), (QStringList{"Failed to logon!.",
                                  "ORA-01017: invalid username/password; logon denied"}));
    EXPECT_TRUE(db.calls().isEmpty());
    EXPECT_GT(form->AllTablesProg()->maximum(), 0);
    EXPECT_TRUE(form->ExeBtn()->isEnabled());

    // An error while reading either side: the header, the error, and no line that says the run
    // finished. Both sides are read at once: the one that fails stops the other, whose cancel
    // error does not hide the reason.
    const QString missing = QStringLiteral("ORA-00942: table or view does not exist");
    enum Side { Answers, Fails, Runs };
    const struct
    {
        Side source, destination;
    } cases[] = {{Answers, Fails}, {Runs, Fails}, {Fails, Runs}, {Fails, Answers}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "source " << c.source << ", destination " << c.destination);
        for (const auto &[sql, side] :
             {std::pair{kSourceSql, c.source}, std::pair{kDestinationSql, c.destination}}) {
            db.clearResponses(sql);
            if (side == Answers)
                db.addQuery(sql, kColumns, {column("EMP", "ENAME", "Y", "VARCHAR2", 10)});
            else if (side == Fails)
                db.addError(sql, missing);
            else
                db.addHeldQuery(sql);
        }
        spy.clear();
        start();
        ASSERT_TRUE(ended(spy));
        EXPECT_EQ(log().mid(3), (QStringList{"", missing}));
        EXPECT_FALSE(db.waitForHeld(0));
    }
    EXPECT_TRUE(ui.messages.isEmpty());
}

TEST_F(CompareWindow, PasswordsOfUriDatabasesReachNeitherTheLogNorTheSavedFile)
{
    ctx->OracleSession1()->setLogonDatabase(QStringLiteral("postgresql://scott:tiger@src/prod"));
    destination(QStringLiteral("HR"), QStringLiteral("hr"),
                QStringLiteral("postgresql://hr:s3cret@dest/test?password=p4ss&sslmode=require"));
    QSignalSpy spy(form, &TCheckForm::comparisonEnded);
    start();
    ASSERT_TRUE(ended(spy));
    EXPECT_EQ(log().mid(1),
              (QStringList{"Source is : scott@postgresql://scott@src/prod",
                           "Destination is : HR@postgresql://hr@dest/test?sslmode=require", "",
                           "Finished checking database"}));
    // The worker logged on with them all the same.
    EXPECT_EQ(db.logons().value(1).value(2), QStringLiteral("postgresql://scott:tiger@src/prod"));

    // A logon error that quotes the URI shows it without the password.
    db.failNextLogon(QStringLiteral("invalid URI \"postgresql://scott:tiger@src/prod\""));
    spy.clear();
    start();
    ASSERT_TRUE(ended(spy));
    EXPECT_EQ(log().value(1),
              QStringLiteral("invalid URI \"postgresql://scott:********@src/prod\""));

    const QString path = dir.filePath(QStringLiteral("compare.txt"));
    ui.fileAnswers << path;
    QTest::mouseClick(form->Button1(), Qt::LeftButton);
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray bytes = saved.readAll();
    EXPECT_EQ(bytes,
              "Failed to logon!.\r\ninvalid URI \"postgresql://scott:********@src/prod\"\r\n");
    for (const char *secret : {"tiger", "s3cret", "p4ss"})
        EXPECT_FALSE(bytes.contains(secret)) << secret;
}

TEST_F(CompareWindow, SaveWritesTheLogAsShownOrReportsWhyItCouldNot)
{
    addSmallSchemas();
    destination(QStringLiteral("HR"), QStringLiteral("hr"), QStringLiteral("orcl"));
    QSignalSpy spy(form, &TCheckForm::comparisonEnded);
    start();
    ASSERT_TRUE(ended(spy));
    const QString path = dir.filePath(QStringLiteral("log.txt"));
    ui.fileAnswers << path;
    QTest::mouseClick(form->Button1(), Qt::LeftButton);
    ASSERT_EQ(ui.fileDialogs.size(), 1);
    EXPECT_EQ(ui.fileDialogs[0].defaultExtension, QStringLiteral("TXT"));
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(saved.readAll()), log().join(QStringLiteral("\r\n")) + "\r\n");

    // A cancelled dialog writes nothing; a folder that is not there is reported.
    QTest::mouseClick(form->Button1(), Qt::LeftButton);
    EXPECT_TRUE(ui.messages.isEmpty());
    ui.fileAnswers << dir.filePath(QStringLiteral("missing/log.txt"));
    QTest::mouseClick(form->Button1(), Qt::LeftButton);
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_TRUE(ui.messages[0].text.contains(QLatin1String("missing/log.txt")));
}

TEST_F(CompareWindow, TheMenuKeepsOneComparisonWindowAndBringsItBack)
{
    auto *sub = qobject_cast<QMdiSubWindow *>(form->parentWidget());
    ASSERT_TRUE(sub);
    sub->showMinimized();
    main->action(QStringLiteral("CompareDB"))->trigger();
    EXPECT_EQ(main->findChildren<TCheckForm *>().size(), 1);
    EXPECT_FALSE(sub->isMinimized());
    EXPECT_EQ(main->mdiArea()->activeSubWindow(), sub);
    EXPECT_EQ(form->property("helpContext").toInt(), 410);

    // Closed, it is made anew.
    sub->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    main->action(QStringLiteral("CompareDB"))->trigger();
    EXPECT_EQ(main->findChildren<TCheckForm *>().size(), 1);
}
