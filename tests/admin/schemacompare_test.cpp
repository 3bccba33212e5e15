// The comparison's log written from both sides' columns: its lines and their order, the progress
// beside them, a stop at each place it is looked at, and the report that carries all of it from
// the worker to the window.
#include "comparereport.h"
#include "qtprinters.h"
#include "schemacompare.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// Lines and progress in one list, so that a test sees their order; progress entries start
// with "#".
class RecordingSink : public TCompareSink
{
public:
    QStringList events;
    void appendLine(const QString &line) override { events << line; }
    void startTables(int count) override { events << QStringLiteral("#tables %1").arg(count); }
    void stepTables() override { events << QStringLiteral("#table+"); }
    void startColumns(int count) override { events << QStringLiteral("#columns %1").arg(count); }
    void stepColumns() override { events << QStringLiteral("#column+"); }
};

// Source rows and destination rows as "TABLE/COLUMN/description".
struct Schemas
{
    QList<TCompareTable> source;
    TCompareDestination destination;
};

Schemas schemas(const QStringList &sourceRows, const QStringList &destinationRows)
{
    Schemas s;
    TCompareSource source;
    for (const QString &row : sourceRows)
        source.add(row.section(u'/', 0, 0), row.section(u'/', 1, 1), row.section(u'/', 2));
    s.source = source.tables();
    for (const QString &row : destinationRows)
        s.destination.add(row.section(u'/', 0, 0), row.section(u'/', 1, 1), row.section(u'/', 2));
    return s;
}

// SCOTT-like source against an HR-like destination.
Schemas sample()
{
    return schemas({"DEPT/DEPTNO/NOT NULL NUMBER(22,0)", "DEPT/DNAME/VARCHAR2(14)",
                    "EMP/COMM/NUMBER(22,2)", "EMP/DEPTNO/NOT NULL NUMBER(22,0)",
                    "EMP/ENAME/VARCHAR2(10)", "EMP/MGR/NUMBER(22,0)", "EMP/SAL/NUMBER(22,2)",
                    // The destination has LOG, but not its first column.
                    "LOG/ID/NUMBER(22,0)", "LOG/MSG/VARCHAR2(100)", "PAY/ID/NUMBER(22,0)",
                    // Names are matched exactly: the destination's LOUD is another table.
                    "loud/X/DATE(7)"},
                   {"DEPT/DNAME/VARCHAR2(14)", "DEPT/DEPTNO/NOT NULL NUMBER(22,0)",
                    "EMP/COMM/NUMBER(22,2)", "EMP/DEPTNO/NUMBER(22,0)", "EMP/ENAME/VARCHAR2(20)",
                    "EMP/SAL/NOT NULL NUMBER(22,2)", "EMP/EXTRA/DATE(7)", "LOG/MSG/VARCHAR2(100)",
                    "LOUD/X/DATE(7)", "ONLY_HERE/ID/NUMBER(22,0)"});
}

// A stop request that comes at the polls-th look at it and stays.
std::function<bool()> stopAtPoll(int polls)
{
    auto seen = std::make_shared<int>(0);
    return [seen, polls] { return ++*seen >= polls; };
}

} // namespace

TEST(SchemaCompare, ColumnDescriptionsHoldNullabilityTypeLengthAndScaleButNoPrecision)
{
    const struct
    {
        const char *nullable, *type, *length, *scale; // scale null: NULL
        const char *description;
    } cases[] = {
        {"Y", "VARCHAR2", "30", nullptr, "VARCHAR2(30)"},
        {"N", "NUMBER", "22", "0", "NOT NULL NUMBER(22,0)"},
        {"Y", "NUMBER", "22", "-2", "NUMBER(22,-2)"},
        {"N", "DATE", "7", nullptr, "NOT NULL DATE(7)"},
        // Only "N" means NOT NULL, as the dictionary writes it.
        {"n", "CHAR", "1", nullptr, "CHAR(1)"},
        {"Y", "NUMBER", "22", "", "NUMBER(22,)"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(columnDescription(QString::fromLatin1(c.nullable), QString::fromLatin1(c.type),
                                    QString::fromLatin1(c.length),
                                    c.scale ? QString::fromLatin1(c.scale) : QString()),
                  QString::fromLatin1(c.description))
            << c.description;
}

TEST(SchemaCompare, TheLogNamesWhatTheDestinationLacksOrDescribesOtherwiseInSourceOrder)
{
    const Schemas s = sample();
    RecordingSink sink;
    compareSchemas(s.source, s.destination, sink, [] { return false; });
    EXPECT_EQ(
        sink.events,
        (QStringList{"#tables 5",
                     "#table+",
                     "Checking table: DEPT",
                     "#columns 2",
                     "#column+",
                     "#column+",
                     "#table+",
                     "Checking table: EMP",
                     "#columns 5",
                     "#column+",
                     "#column+",
                     "Table,Col: EMP/DEPTNO/NUMBER(22,0)   >Modified To:   NOT NULL NUMBER(22,0)",
                     "#column+",
                     "Table,Col: EMP/ENAME/VARCHAR2(20)   >Modified To:   VARCHAR2(10)",
                     "#column+",
                     "Table,Col: EMP/MGR/NUMBER(22,0)   Missing",
                     "#column+",
                     "Table,Col: EMP/SAL/NOT NULL NUMBER(22,2)   >Modified To:   NUMBER(22,2)",
                     "#table+",
                     "Table:     LOG   Missing",
                     "#table+",
                     "Table:     PAY   Missing",
                     "#table+",
                     "Table:     loud   Missing",
                     "Finished checking database"}));
}

TEST(SchemaCompare, AStopEndsTheRunAtTheNextLookWithTheCancelLineLast)
{
    const Schemas s = sample();
    const struct
    {
        int poll;               // the look at the request that finds it
        QStringList lastEvents; // the run's last events
        int lines;              // log lines in all
    } cases[] = {
        // Before the first table: nothing compared.
        {1, {"#tables 5", "#table+", "Checking canceled by user"}, 1},
        // At EMP's third column: after one more step of the tables, LOG unread.
        {7,
         {"#column+", "Table,Col: EMP/DEPTNO/NUMBER(22,0)   >Modified To:   NOT NULL NUMBER(22,0)",
          "#column+", "#table+", "Checking canceled by user"},
         4},
        // At the look after the last table: the run was complete, but a stop was asked for.
        {13, {"#table+", "Table:     loud   Missing", "Checking canceled by user"}, 10},
    };
    for (const auto &c : cases) {
        RecordingSink sink;
        compareSchemas(s.source, s.destination, sink, stopAtPoll(c.poll));
        EXPECT_EQ(sink.events.mid(sink.events.size() - c.lastEvents.size()), c.lastEvents)
            << "stop at " << c.poll;
        EXPECT_EQ(sink.events.filter(QRegularExpression(QStringLiteral("^[^#]"))).size(), c.lines)
            << "stop at " << c.poll;
    }
}

TEST(SchemaCompare, TheHeaderShowsTheLocalTimeAndBothLogonsWithoutPasswords)
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QStringList header =
        compareHeader(QDateTime(QDate(2026, 12, 24), QTime(13, 2, 3)), QStringLiteral("scott"),
                      QStringLiteral("postgresql://scott:tiger@db.example/prod"),
                      QStringLiteral("HR"), QStringLiteral("test"));
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(header, (QStringList{"Database Compare : 24.12.26 13:02:03",
                                   "Source is : scott@postgresql://scott@db.example/prod",
                                   "Destination is : HR@test", ""}));
}

TEST(CompareReport, TheWindowIsToldOnceUntilItTakesAndNeverAfterItLeft)
{
    TCompareReport report;
    int told = 0;
    report.setNotifier([&told] { ++told; });
    report.appendLine(QStringLiteral("a"));
    report.startTables(3);
    report.stepTables();
    report.appendLines({QStringLiteral("b"), QStringLiteral("c")});
    EXPECT_EQ(told, 1);
    TCompareReport::Progress progress;
    EXPECT_EQ(report.take(&progress), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(progress.tables, 3);
    EXPECT_EQ(progress.tablesDone, 1);
    EXPECT_TRUE(report.take(nullptr).isEmpty());
    report.startColumns(2);
    report.stepColumns();
    EXPECT_EQ(told, 2);
    report.take(&progress);
    EXPECT_EQ(progress.columns, 2);
    EXPECT_EQ(progress.columnsDone, 1);
    report.clearNotifier();
    report.appendLine(QStringLiteral("d"));
    EXPECT_EQ(told, 2);
    EXPECT_EQ(report.take(nullptr), QStringList{"d"});
}

TEST(CompareReport, LinesFromAnotherThreadArriveWholeAndInOrder)
{
    TCompareReport report;
    std::atomic<int> told{0};
    report.setNotifier([&told] { ++told; });
    constexpr int kLines = 20000;
    std::unique_ptr<QThread> worker(QThread::create([&report] {
        report.startTables(kLines);
        for (int i = 0; i < kLines; ++i) {
            report.stepTables();
            report.appendLine(QString::number(i));
        }
    }));
    worker->start();
    QStringList taken;
    int takes = 0;
    TCompareReport::Progress progress;
    while (!worker->isFinished() || told > takes) {
        if (told > takes) {
            ++takes;
            taken << report.take(&progress);
        }
        QThread::yieldCurrentThread();
    }
    worker->wait();
    taken << report.take(&progress);
    ASSERT_EQ(taken.size(), kLines);
    for (int i = 0; i < kLines; ++i)
        ASSERT_EQ(taken[i], QString::number(i));
    EXPECT_EQ(progress.tablesDone, kLines);
    // Told once per take at most: never more often than the window looked.
    EXPECT_LE(told, takes + 1);
}
