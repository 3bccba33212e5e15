// The full DDL of a schema of every kind of object, run back with batch mode after everything was
// dropped: the dictionary describes the same objects as before, row for row.
#include "qtprinters.h"
#include "tappcontext.h"
#include "testdb.h"
#include "tobjectddl.h"

#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString kUser = QStringLiteral("DDLRT");
const QString kPassword = QStringLiteral("ddlrt pass");

// The schema: every column type the translator takes, keys (one deferred), checks (one not
// validated), foreign keys to another table and to the table itself with their delete rules,
// indexes in descending order, on expressions and unique without a key, comments with quotes and
// line breaks, triggers enabled and disabled, grants with and without the grant option, names
// that need quotes, a view, a sequence that a default draws on, functions and a procedure.
const char *const kSchema[] = {
    "CREATE SEQUENCE S_ID START WITH 5 INCREMENT BY 2 MAXVALUE 1000 CACHE 10",
    "CREATE TABLE DEPT (DEPTNO NUMBER(2) CONSTRAINT PK_DEPT PRIMARY KEY, DNAME VARCHAR2(14) "
    "CONSTRAINT UK_DEPT_DNAME UNIQUE, LOC VARCHAR2(13) DEFAULT 'HQ' NOT NULL)",
    "CREATE TABLE EMP (EMPNO NUMBER(4) NOT NULL, ENAME VARCHAR2(10), JOB CHAR(9), MGR NUMBER(4), "
    "HIREDATE DATE DEFAULT SYSDATE, STAMP TIMESTAMP(3), ZONED TIMESTAMP WITH TIME ZONE, "
    "SAL NUMBER(7,2), COMM NUMBER(7, 2), RATIO FLOAT, WIDE BINARY_DOUBLE, "
    "WHOLE NUMBER(*,0), BADGE RAW(16), PHOTO BLOB, CV CLOB, NOTES LONG, SINGLE BINARY_FLOAT, "
    "NATIVE real, APPROX FLOAT(10), NAME_N NVARCHAR2(10), CODE_N NCHAR(3), SPAN INTERVAL DAY(3) "
    "TO SECOND(2), AGE INTERVAL YEAR(3) TO MONTH, "
    "SEQ_NO NUMBER DEFAULT S_ID.NEXTVAL, DEPTNO NUMBER(2) DEFAULT 10 NOT NULL, "
    "\"Mixed Case\" VARCHAR2(5), "
    "CONSTRAINT PK_EMP PRIMARY KEY (EMPNO), "
    "CONSTRAINT UK_EMP_NAME UNIQUE (ENAME, JOB) DEFERRABLE INITIALLY DEFERRED, "
    "CONSTRAINT CK_EMP_SAL CHECK (SAL > 0), "
    "CONSTRAINT FK_EMP_DEPT FOREIGN KEY (DEPTNO) REFERENCES DEPT (DEPTNO) ON DELETE CASCADE, "
    "CONSTRAINT FK_EMP_MGR FOREIGN KEY (MGR) REFERENCES EMP (EMPNO) ON DELETE SET NULL)",
    "ALTER TABLE EMP ADD CONSTRAINT CK_EMP_COMM CHECK (COMM >= 0) ENABLE NOVALIDATE",
    "CREATE INDEX EMP_NAME_IX ON EMP (ENAME DESC, DEPTNO)",
    "CREATE INDEX EMP_CALC_IX ON EMP (LOWER(ENAME), SAL + COMM DESC, JOB, ENAME || JOB)",
    "CREATE UNIQUE INDEX EMP_BADGE_UX ON EMP (BADGE)",
    "COMMENT ON TABLE EMP IS 'Employees'' table\nsecond line'",
    "COMMENT ON COLUMN EMP.ENAME IS 'Name'",
    "COMMENT ON COLUMN EMP.\"Mixed Case\" IS 'it''s mixed'",
    "CREATE FUNCTION EMP_STAMP() RETURNS trigger LANGUAGE plpgsql AS $$\nBEGIN\n"
    "  NEW.stamp := localtimestamp;\n  RETURN NEW;\nEND;\n$$",
    "CREATE TRIGGER EMP_BI BEFORE INSERT ON EMP FOR EACH ROW EXECUTE FUNCTION EMP_STAMP()",
    "CREATE TRIGGER EMP_BU BEFORE UPDATE OF SAL ON EMP FOR EACH ROW WHEN (NEW.SAL > OLD.SAL * 2) "
    "EXECUTE FUNCTION EMP_STAMP()",
    "ALTER TRIGGER EMP_BU DISABLE",
    "GRANT SELECT, UPDATE ON EMP TO SCOTT",
    "GRANT INSERT ON EMP TO HR WITH GRANT OPTION",
    "GRANT SELECT ON DEPT TO PUBLIC",
    "CREATE TABLE \"Audit Log\" (\"When\" DATE NOT NULL, what VARCHAR2(100), "
    "CONSTRAINT \"audit key\" PRIMARY KEY (\"When\"), CONSTRAINT \"Check what\" CHECK "
    "(what <> 'nothing'))",
    "CREATE VIEW EMP_V AS SELECT EMPNO, ENAME FROM EMP WHERE DEPTNO = 10",
    "COMMENT ON TABLE EMP_V IS 'Department 10'",
    "COMMENT ON COLUMN EMP_V.ENAME IS 'Name in 10'",
    "GRANT SELECT ON EMP_V TO SCOTT",
    // PL/pgSQL: the server checks a LANGUAGE sql body's tables when the function is made, and
    // the rebuild makes functions before tables.
    "CREATE FUNCTION DEPT_COUNT(p_deptno numeric) RETURNS bigint LANGUAGE plpgsql STABLE AS "
    "'BEGIN RETURN (SELECT count(*) FROM ddlrt.emp WHERE deptno = p_deptno); END'",
    "CREATE PROCEDURE RAISE_ALL(p_percent numeric) LANGUAGE plpgsql AS $$\nBEGIN\n"
    "  UPDATE ddlrt.emp SET sal = sal * (1 + p_percent / 100);\nEND;\n$$",
};

// What the dictionary says of the schema, view by view: the columns that describe the objects
// (statistics, which a rebuilt table has not gathered yet, are left out).
const struct
{
    const char *view;
    const char *columns;
    const char *owner;
} kViews[] = {
    {"all_objects", "object_name, object_type, status, temporary", "owner"},
    {"all_tab_columns",
     "table_name, column_name, data_type, data_type_owner, data_length, data_precision, "
     "data_scale, nullable, column_id, data_default, character_set_name, char_col_decl_length",
     "owner"},
    {"all_constraints",
     "constraint_name, constraint_type, table_name, search_condition, r_owner, "
     "r_constraint_name, delete_rule, status, \"DEFERRABLE\", deferred, validated, index_owner, "
     "index_name",
     "owner"},
    {"all_cons_columns", "constraint_name, table_name, column_name, position", "owner"},
    {"all_indexes",
     "index_name, index_type, table_owner, table_name, table_type, uniqueness, tablespace_name, "
     "pct_free, logging, status, partitioned, temporary, generated, funcidx_status, indexing",
     "owner"},
    {"all_ind_columns",
     "index_name, table_owner, table_name, column_name, column_position, column_length, "
     "char_length, descend",
     "index_owner"},
    {"all_triggers",
     "trigger_name, trigger_type, triggering_event, table_owner, base_object_type, table_name, "
     "column_name, referencing_names, when_clause, status, description, action_type, "
     "trigger_body",
     "owner"},
    {"all_tab_comments", "table_name, table_type, comments", "owner"},
    {"all_col_comments", "table_name, column_name, comments", "owner"},
    {"all_tab_privs_made", "grantee, table_name, grantor, privilege, grantable", "owner"},
    {"all_sequences",
     "sequence_name, min_value, max_value, increment_by, cycle_flag, order_flag, cache_size, "
     "last_number",
     "sequence_owner"},
    {"all_views", "view_name, text", "owner"},
    {"all_source", "name, type, line, text", "owner"},
};

class FullDdl : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    TAppContext ctx;
    TOracleSession *session = ctx.OracleSession1();

    void SetUp() override
    {
        dropUser();
        psqlAdmin(QStringLiteral("create role ddlrt login password '%1'; create schema ddlrt "
                                 "authorization ddlrt; grant usage on schema ddlrt to public")
                      .arg(kPassword));
        session->setTrimStringFields(true);
        session->setLogonUsername(kUser);
        session->setLogonPassword(kPassword);
        session->setLogonDatabase(testService());
        session->logOn();
    }
    void TearDown() override
    {
        session->logOff();
        dropUser();
    }
    static void dropUser()
    {
        psqlAdmin(QStringLiteral("do $$begin if exists (select 1 from pg_roles where rolname = "
                                 "'ddlrt') then execute 'drop owned by ddlrt cascade'; end if; "
                                 "end$$; drop schema if exists ddlrt cascade; drop role if "
                                 "exists ddlrt"));
    }
    void exec(const QString &sql) { execSql(session, sql); }
    QStringList rows(const QString &sql) { return queryRows(session, sql); }
    QMap<QString, QStringList> dictionary()
    {
        QMap<QString, QStringList> out;
        for (const auto &v : kViews)
            out.insert(QLatin1String(v.view),
                       rows(QStringLiteral("select %1 from %2 where %3 = '%4' order by %1")
                                .arg(QLatin1String(v.columns), QLatin1String(v.view),
                                     QLatin1String(v.owner), kUser)));
        return out;
    }
    // Batch mode runs the text as a user would, statements ending at "/" lines.
    std::pair<int, QString> runBatch(const QString &text)
    {
        const QString path = dir.filePath(QStringLiteral("rebuild.sql"));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
        f.close();
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("DISPLAY"));
        env.insert(QStringLiteral("TORVANE_PASSWORD"), kPassword);
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(qEnvironmentVariable("TORVANE_BINARY_DIR") + QStringLiteral("/torvane"),
                {QStringLiteral("--batch"), path, kUser, QString(), testService()});
        p.waitForFinished(120000);
        return {p.exitCode(), QString::fromUtf8(p.readAll())};
    }
};

} // namespace

TEST_F(FullDdl, ASchemaOfEveryObjectKindIsMadeAgainFromItsText)
{
    for (const char *statement : kSchema)
        exec(QString::fromUtf8(statement));
    const QMap<QString, QStringList> before = dictionary();
    for (auto it = before.begin(); it != before.end(); ++it)
        EXPECT_FALSE(it.value().isEmpty()) << it.key().toStdString() << " shows nothing";

    // The text of every object, in an order that makes what others need first: sequences and
    // functions, then the tables (a referenced one before the one that refers to it), then the
    // views. A table's text holds its indexes and triggers.
    TObjectDdl ddl(&ctx);
    ddl.FullDdl = true;
    const auto textOf = [&](const QString &kind, const QString &name) {
        ddl.clear();
        ddl.ShowObject(TExplorerObject{kind, kUser, name});
        EXPECT_TRUE(ddl.lines().contains(QStringLiteral("/")))
            << kind.toStdString() << ' ' << name.toStdString() << ": "
            << ddl.text(QStringLiteral("\n")).toStdString();
        return ddl.text(QStringLiteral("\n"));
    };
    const QStringList kinds{"SEQUENCE", "FUNCTION", "PROCEDURE", "TABLE", "VIEW"};
    const QStringList tables{"DEPT", "EMP", "Audit Log"};
    QString text;
    QStringList written;
    for (const QString &kind : kinds) {
        QStringList names = rows(QStringLiteral("select object_name from all_objects where owner "
                                                "= '%1' and object_type = '%2' order by 1")
                                     .arg(kUser, kind));
        if (kind == QLatin1String("TABLE")) {
            EXPECT_EQ(QSet<QString>(names.begin(), names.end()),
                      QSet<QString>(tables.begin(), tables.end()));
            names = tables;
        }
        for (const QString &name : std::as_const(names)) {
            text += textOf(kind, name);
            written << kind + u' ' + name;
        }
    }
    // Indexes and triggers come with their tables; nothing else is left unwritten.
    for (const QString &object :
         rows(QStringLiteral("select object_type || ' ' || object_name from all_objects where "
                             "owner = '%1' and object_type not in ('INDEX', 'TRIGGER')")
                  .arg(kUser)))
        EXPECT_TRUE(written.contains(object)) << object.toStdString();

    psqlAdmin(QStringLiteral("drop schema ddlrt cascade; create schema ddlrt authorization "
                             "ddlrt; grant usage on schema ddlrt to public"));
    ASSERT_TRUE(
        rows(QStringLiteral("select object_name from all_objects where owner = '%1'").arg(kUser))
            .isEmpty());

    const auto [status, output] = runBatch(text);
    EXPECT_EQ(status, 0) << output.toStdString() << "\n---\n" << text.toStdString();
    const QMap<QString, QStringList> after = dictionary();
    for (auto it = before.begin(); it != before.end(); ++it)
        EXPECT_EQ(after.value(it.key()), it.value()) << it.key().toStdString();
}
