// A database made with plain PostgreSQL, without Torvane in mind (tests/support/make-plain-db:
// pgbench's tables, identity, serial and generated columns, PostgreSQL's own types, partitions,
// inheritance, a materialized view, tables in public, names in every case), once the dictionary
// layer is installed: what the dictionary shows of it, the DDL that --ddl writes for each of its
// objects run into a fresh database, and its --export loaded back.
#include "qtprinters.h"
#include "testdb.h"
#include "toraclequery.h"
#include "toraclesession.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString kPlain = QStringLiteral("torvane_plain");
const QString kCopy = QStringLiteral("torvane_plain_copy");

QString uri(const QString &database)
{
    QFile port(testDbDir() + QStringLiteral("/port"));
    if (!port.open(QIODevice::ReadOnly))
        return {};
    return QStringLiteral("postgresql://127.0.0.1:%1/%2")
        .arg(QString::fromLatin1(port.readAll()).trimmed(), database);
}

struct ProgramRun
{
    int status;
    QString out, err;
};

// The torvane program as the user plainuser (or another) on one of the two databases.
ProgramRun torvane(const QStringList &arguments, const QString &database = kPlain,
                   const QString &user = QStringLiteral("plainuser"),
                   const QString &password = QStringLiteral("plain"))
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    p.setProcessEnvironment(env);
    p.start(qEnvironmentVariable("TORVANE_BINARY_DIR") + QStringLiteral("/torvane"),
            arguments + QStringList{user, password, uri(database)});
    p.waitForFinished(120000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// A name as --ddl takes it: quoted, so that every spelling stays as the dictionary lists it.
QString quoted(const QString &name)
{
    return u'"' + QString(name).replace(u'"', QLatin1String("\"\"")) + u'"';
}

// Each table's own rows (a parent's without its children's), as text, by table.
QString tableSums()
{
    QString out, errors;
    EXPECT_EQ(
        psqlAdminRun("select format('%s %s %s', c.oid::regclass, x.n, x.m) from pg_class c join "
                     "pg_namespace n on n.oid = c.relnamespace cross join lateral (select "
                     "(xpath('/row/n/text()', r))[1]::text as n, (xpath('/row/m/text()', "
                     "r))[1]::text as m from query_to_xml(format('select count(*) as n, "
                     "md5(string_agg(t::text, ''|'' order by t::text)) as m from only %I.%I t', "
                     "n.nspname, c.relname), false, true, '') r) x where n.nspname = 'public' and "
                     "c.relkind = 'r' order by 1",
                     &out, &errors, kPlain),
        0)
        << errors.toStdString();
    return out;
}

class PlainDb : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(qEnvironmentVariable("TORVANE_SOURCE_DIR") +
                    QStringLiteral("/tests/support/make-plain-db"),
                {testDbDir()});
        p.waitForFinished(300000);
        ASSERT_EQ(p.exitCode(), 0) << p.readAll().toStdString();
    }

    std::unique_ptr<TOracleSession> logOn(const QString &database)
    {
        auto s = std::make_unique<TOracleSession>();
        s->setLogonUsername(QStringLiteral("plainuser"));
        s->setLogonPassword(QStringLiteral("plain"));
        s->setLogonDatabase(uri(database));
        s->logOn();
        return s;
    }

    static QStringList rows(TOracleSession *s, const QString &sql) { return queryRows(s, sql); }
};

TEST_F(PlainDb, TheDictionaryShowsEveryTablePartitionAndColumnAsItIs)
{
    auto s = logOn(kPlain);
    // Tables of public and of an application's schema; the partitions are the partitioned
    // table's, and "LOUD" and loud are two tables under two names.
    EXPECT_EQ(rows(s.get(), "select owner, table_name, partitioned from all_tables where owner "
                            "in ('PUBLIC', 'APP') order by 1, 2"),
              (QStringList{"APP|NOTES|NO", "APP|ORDERS|NO", "PUBLIC|CARS|NO", "PUBLIC|ITEMS|NO",
                           "PUBLIC|ITEM_NAMES|NO", "PUBLIC|LOUD|NO", "PUBLIC|MEASUREMENTS|YES",
                           "PUBLIC|MixedCase|NO", "PUBLIC|PGBENCH_ACCOUNTS|NO",
                           "PUBLIC|PGBENCH_BRANCHES|NO", "PUBLIC|PGBENCH_HISTORY|NO",
                           "PUBLIC|PGBENCH_TELLERS|NO", "PUBLIC|SESSIONS|YES", "PUBLIC|VEHICLES|NO",
                           "PUBLIC|loud|NO"}));
    EXPECT_EQ(rows(s.get(), "select partition_name, high_value from all_tab_partitions where "
                            "table_owner = 'PUBLIC' and table_name = 'MEASUREMENTS' order by 1"),
              (QStringList{"MEASUREMENTS_2023|FOR VALUES FROM ('2023-01-01') TO ('2024-01-01')",
                           "MEASUREMENTS_2024|FOR VALUES FROM ('2024-01-01') TO ('2025-01-01')",
                           "MEASUREMENTS_OTHER|DEFAULT"}));
    EXPECT_EQ(rows(s.get(), "select partitioning_type, partition_count, default_partition from "
                            "all_part_tables where table_name = 'MEASUREMENTS'"),
              QStringList{"RANGE|3|MEASUREMENTS_OTHER"});
    EXPECT_EQ(
        rows(s.get(), "select table_name, column_name from all_tab_columns where owner = "
                      "'PUBLIC' and table_name in ('LOUD', 'loud', 'MixedCase') order by 1, "
                      "column_id"),
        (QStringList{"LOUD|B", "MixedCase|Id", "MixedCase|LOWERCOL", "MixedCase|upper", "loud|A"}));

    // Inheritance, which Oracle has not, in a view of the layer's own; the columns of public's
    // relations are those of its tables and views, an extension's views left out as ALL_VIEWS
    // leaves them.
    EXPECT_EQ(rows(s.get(), "select owner, table_name, parent_owner, parent_name from "
                            "torvane_tab_inherits"),
              QStringList{"PUBLIC|CARS|PUBLIC|VEHICLES"});
    EXPECT_EQ(rows(s.get(), "select distinct table_name from all_tab_columns where owner = "
                            "'PUBLIC' and table_name not in (select table_name from all_tables "
                            "where owner = 'PUBLIC' union all select view_name from all_views "
                            "where owner = 'PUBLIC')"),
              QStringList{});

    // Each column by its type: identity and generated columns as Oracle 12 shows them, no
    // length where PostgreSQL keeps none, an interval by the fields it holds, PostgreSQL's own
    // types by their names with the owner of the user's own.
    const QStringList expected{
        "ID|NUMBER|22|19|0|N||YES|NO|",
        "CODE|NUMBER|22|10|0|N|nextval('items_code_seq'::regclass)|NO|NO|",
        "NAME|VARCHAR2||||Y||NO|NO|",
        "PRICE|NUMBER|22|||Y||NO|NO|",
        "QTY|NUMBER|22|10|0|Y||NO|NO|",
        "TOTAL|NUMBER|22|||Y|(price * (qty)::numeric)|NO|YES|",
        "ADDED|TIMESTAMP(6) WITH TIME ZONE|13||6|Y|now()|NO|NO|",
        "SPAN|INTERVAL|16|||Y||NO|NO|",
        "DUR|INTERVAL DAY(9) TO SECOND(3)|11|9|3|Y||NO|NO|",
        "YM|INTERVAL YEAR(9) TO MONTH|5|9||Y||NO|NO|",
        "DOC|JSONB|0|||Y||NO|NO|",
        "TAGS|TEXT[]|0|||Y||NO|NO|",
        "UID|UUID|16|||Y||NO|NO|",
        "PIC|BLOB|4000|||Y||NO|NO|",
        "FEELING|MOOD|4|||Y||NO|NO|PUBLIC",
        "MOODS|MOOD[]|0|||Y||NO|NO|PUBLIC",
        "ADDR|ADDRESS|0|||Y||NO|NO|PUBLIC",
        "N|NUMBER|22|10|0|Y||NO|NO|",
        "BAND|PRICE_RANGE|0|||Y||NO|NO|PUBLIC",
    };
    const QStringList columns =
        rows(s.get(), "select column_name, data_type, data_length, data_precision, data_scale, "
                      "nullable, data_default, identity_column, virtual_column, data_type_owner "
                      "from all_tab_columns where owner = 'PUBLIC' and table_name = 'ITEMS' "
                      "order by column_id");
    EXPECT_EQ(columns, expected);
    EXPECT_EQ(rows(s.get(), "select owner, table_name, column_name, generation_type from "
                            "all_tab_identity_cols order by 1, 2"),
              (QStringList{"APP|NOTES|ID|BY DEFAULT", "PUBLIC|ITEMS|ID|ALWAYS"}));

    // Objects of every kind, under their owner; a partition is its table's TABLE PARTITION.
    EXPECT_EQ(rows(s.get(), "select object_type, object_name, subobject_name from all_objects "
                            "where owner = 'PUBLIC' and object_type in ('TYPE', 'MATERIALIZED "
                            "VIEW', 'TABLE PARTITION', 'VIEW', 'FUNCTION') order by 1, 2, 3"),
              (QStringList{"FUNCTION|ITEM_COUNT|", "MATERIALIZED VIEW|ITEM_NAMES|",
                           "TABLE PARTITION|MEASUREMENTS|MEASUREMENTS_2023",
                           "TABLE PARTITION|MEASUREMENTS|MEASUREMENTS_2024",
                           "TABLE PARTITION|MEASUREMENTS|MEASUREMENTS_OTHER",
                           "TABLE PARTITION|SESSIONS|SESSIONS_0",
                           "TABLE PARTITION|SESSIONS|SESSIONS_1", "TYPE|ADDRESS|", "TYPE|MOOD|",
                           "TYPE|POSINT|", "TYPE|PRICE_RANGE|", "VIEW|CHEAP_ITEMS|"}));
}

TEST_F(PlainDb, TheDdlOfEveryObjectRunsAgainInAFreshDatabase)
{
    auto s = logOn(kPlain);
    // An identity column's sequence is made by the column's own clause.
    const QStringList identitySequences =
        rows(s.get(), "select owner || '.' || sequence_name from all_tab_identity_cols");
    // Indexes and partitions are written with their tables.
    const QStringList objects = rows(
        s.get(), "select distinct owner, object_type, object_name from all_objects where owner "
                 "in ('PUBLIC', 'APP') and object_type not in ('INDEX', 'TABLE PARTITION') "
                 "order by 1, 2, 3");
    ASSERT_GE(objects.size(), 20);
    struct Text
    {
        QString owner, name, ddl;
    };
    QList<Text> pending;
    for (const QString &o : objects) {
        const QStringList f = o.split(u'|');
        if (identitySequences.contains(f[0] + u'.' + f[2]))
            continue;
        const ProgramRun r = torvane({QStringLiteral("--ddl"), quoted(f[0]) + u'.' + quoted(f[2]),
                                      QStringLiteral("--type"), f[1]});
        EXPECT_EQ(r.status, 0) << o.toStdString() << ": " << r.err.toStdString();
        EXPECT_TRUE(r.out.trimmed().endsWith(u'/')) << o.toStdString() << ":\n"
                                                    << r.out.toStdString();
        if (r.status == 0)
            pending.append({f[0], f[2], r.out});
    }

    // A partition, listed under its table's name, is written with the table's other partitions.
    const ProgramRun partitions =
        torvane({QStringLiteral("--ddl"), QStringLiteral("PUBLIC.SESSIONS"),
                 QStringLiteral("--type"), QStringLiteral("TABLE PARTITION")});
    EXPECT_EQ(partitions.status, 0) << partitions.err.toStdString();
    EXPECT_EQ(partitions.out, QStringLiteral("CREATE TABLE SESSIONS_0 PARTITION OF SESSIONS\n"
                                             "FOR VALUES WITH (modulus 2, remainder 0)\n/\n"
                                             "CREATE TABLE SESSIONS_1 PARTITION OF SESSIONS\n"
                                             "FOR VALUES WITH (modulus 2, remainder 1)\n/\n"));

    // Each text as the worksheet runs it, by the owner's user; a text that needs another
    // object first (a view its table, a table its parent or its type) fails at its first
    // statement and runs in a later round. A text that never runs is reported with its first
    // error.
    QTemporaryDir dir;
    QHash<QString, QString> firstErrors;
    while (!pending.isEmpty()) {
        QList<Text> failed;
        for (const Text &t : pending) {
            const QString path = dir.filePath(QStringLiteral("ddl.sql"));
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(t.ddl.toUtf8());
            f.close();
            const bool app = t.owner == QLatin1String("APP");
            const ProgramRun r = torvane({QStringLiteral("--batch"), path}, kCopy,
                                         app ? QStringLiteral("app") : QStringLiteral("plainuser"),
                                         app ? QStringLiteral("app") : QStringLiteral("plain"));
            if (r.status != 0) {
                failed << t;
                if (!firstErrors.contains(t.owner + u'.' + t.name))
                    firstErrors.insert(t.owner + u'.' + t.name, t.ddl + r.out + r.err);
            }
        }
        if (failed.size() == pending.size())
            break;
        pending = failed;
    }
    QStringList errors;
    for (const Text &t : pending)
        errors << t.owner + u'.' + t.name + QStringLiteral(":\n") +
                      firstErrors.value(t.owner + u'.' + t.name);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();

    // The copy's dictionary says what the original's says.
    auto copy = logOn(kCopy);
    const QStringList queries{
        "select owner, object_type, object_name, subobject_name from all_objects where owner in "
        "('PUBLIC', 'APP') order by 1, 2, 3, 4",
        "select owner, table_name, partitioned from all_tables where owner in ('PUBLIC', 'APP') "
        "order by 1, 2",
        "select owner, table_name, column_name, data_type, data_type_owner, data_length, "
        "data_precision, data_scale, nullable, data_default, identity_column, virtual_column "
        "from all_tab_columns where owner in ('PUBLIC', 'APP') order by 1, 2, column_id",
        "select owner, table_name, column_name, generation_type from all_tab_identity_cols "
        "order by 1, 2, 3",
        "select owner, table_name, parent_owner, parent_name, position from torvane_tab_inherits "
        "order by 1, 2, 5",
        "select table_owner, table_name, partition_name, high_value from all_tab_partitions "
        "order by 1, 2, 3",
        "select owner, name, column_name, column_position from all_part_key_columns order by 1, "
        "2, 4",
        "select owner, mview_name, query from all_mviews order by 1, 2",
        "select owner, view_name, text from all_views where owner in ('PUBLIC', 'APP') order by "
        "1, 2",
        "select index_owner, index_name, table_name, column_name, column_position from "
        "all_ind_columns where index_owner in ('PUBLIC', 'APP') order by 1, 2, 5",
        "select owner, name, type, line, text from all_source where owner in ('PUBLIC', 'APP') "
        "order by 1, 2, 3, 4",
        "select sequence_owner, sequence_name, min_value, max_value, increment_by, cycle_flag "
        "from all_sequences where sequence_owner in ('PUBLIC', 'APP') order by 1, 2"};
    // A PostgreSQL date shows as DATE, which holds the time of day and is made again as such:
    // the copy's partition bounds name midnight.
    for (const QString &q : queries)
        EXPECT_EQ(
            rows(copy.get(), q).replaceInStrings(QStringLiteral(" 00:00:00'"), QStringLiteral("'")),
            rows(s.get(), q))
            << q.toStdString();
}

} // namespace

TEST_F(PlainDb, TheExportWritesEveryTableOfPublicAndItsScriptsLoadBack)
{
    const QString before = tableSums();
    EXPECT_TRUE(before.contains(QStringLiteral("pgbench_accounts 500 ")));
    EXPECT_TRUE(before.contains(QStringLiteral("vehicles 1 ")));

    QTemporaryDir dir;
    const ProgramRun r = torvane({QStringLiteral("--export"), dir.path()});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    // Every table with rows; the materialized view's rows come from its query.
    QStringList scripts =
        QDir(dir.path()).entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name);
    scripts.removeAll(QStringLiteral("grants.txt"));
    scripts.removeAll(QStringLiteral("views.txt"));
    scripts.removeAll(QStringLiteral("funcs.txt"));
    EXPECT_EQ(scripts,
              (QStringList{"CARS.txt", "ITEMS.txt", "LOUD.txt", "MEASUREMENTS.txt", "MixedCase.txt",
                           "PGBENCH_ACCOUNTS.txt", "PGBENCH_BRANCHES.txt", "PGBENCH_TELLERS.txt",
                           "SESSIONS.txt", "VEHICLES.txt", "loud.txt"}));
    EXPECT_TRUE(r.err.contains(QStringLiteral("ITEM_NAMES"))) << r.err.toStdString();

    // Emptied (the foreign key of app.orders left alone) and loaded back, every table holds
    // the rows it held.
    QString errors;
    ASSERT_EQ(psqlAdminRun("set session_replication_role = replica; delete from cars; delete "
                           "from vehicles; delete from items; delete from measurements; delete "
                           "from \"LOUD\"; delete from loud; delete from \"MixedCase\"; delete "
                           "from pgbench_accounts; delete from pgbench_branches; delete from "
                           "pgbench_tellers; delete from sessions",
                           nullptr, &errors, kPlain),
              0)
        << errors.toStdString();
    for (const QString &script : scripts) {
        const ProgramRun load =
            torvane({QStringLiteral("--batch"), dir.filePath(script), QStringLiteral("--sqlplus")});
        EXPECT_EQ(load.status, 0) << script.toStdString() << ": "
                                  << load.out.right(2000).toStdString() << load.err.toStdString();
    }
    EXPECT_EQ(tableSums(), before);
}
