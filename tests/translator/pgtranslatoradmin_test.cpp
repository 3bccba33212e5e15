// The administration statements without a server: what the layer carries out (blocks, compile,
// triggers, sessions, plans, synonyms, auditing), users, roles and privileges, and the passwords
// that never go out in clear.
#include "translatorcases.h"

// Anonymous blocks become DO bodies quoted with $torvane$. Procedure calls gain PERFORM and empty
// parentheses, while assignments and null stay as written. In declarations, number becomes
// numeric, date becomes timestamp(0), sysdate becomes localtimestamp(0) and varchar2 becomes
// varchar. A literal given to EXECUTE IMMEDIATE keeps its doubled quotes. A CREATE USER inside one
// has its password replaced by a verifier, with the quotes doubled again for the nested literal.
TEST(PgTranslator, StatementsTheLayerCarriesOut)
{
    // In EXPLAIN PLAN, binds are numbered by first appearance without regard to case, so :id, :x
    // and :ID give $1, $2, $1 and a count of 2. Existing $n placeholders give their highest index,
    // 3; '$9' and ':y' inside literals count for nothing. The statement goes in as one literal
    // with its quotes doubled, as does the kill-session text, so its embedded quote keeps the rest
    // inside the argument. COMPILE passes true only for a package BODY.
    check({
        {"begin\ndbms_utility.compile_schema('SCOTT');\nend;",
         {"DO $torvane$begin\nPERFORM sys.compile_schema('SCOTT');\nend;$torvane$"}},
        {"begin\ndbms_utility.analyze_schema('SCOTT', 'COMPUTE');\ndbms_output.new_line;\n"
         "x := 1;\nnull;\nend;",
         {"DO $torvane$begin\nPERFORM sys.analyze_schema('SCOTT', 'COMPUTE');\n"
          "PERFORM dbms_output.new_line();\nx := 1;\nnull;\nend;$torvane$"}},
        {"declare\n n number(5) := 0;\n d constant date := sysdate;\n s varchar2(20);\nbegin\n"
         "dbms_output.put_line(n || d || s);\nend;",
         {"DO $torvane$declare\n n numeric(5) := 0;\n d constant timestamp(0) := localtimestamp(0);\n"
          " s varchar(20);\nbegin\nPERFORM dbms_output.put_line(n || d || s);\nend;$torvane$"}},
        // A block whose EXECUTE IMMEDIATE runs DDL runs as DDL: alone, and as one transaction.
        {"BEGIN\nEXECUTE IMMEDIATE 'DROP INDEX EMP_IX';\nEXECUTE IMMEDIATE 'CREATE UNIQUE INDEX "
         "EMP_IX\n ON EMP (ENAME, \"Job\")\nTABLESPACE USERS';\nEND;",
         {"[ddl] DO $torvane$BEGIN\nEXECUTE 'DROP INDEX EMP_IX';\nEXECUTE 'CREATE UNIQUE INDEX "
          "EMP_IX ON EMP (ENAME, \"Job\")\nTABLESPACE USERS';\nEND;$torvane$"}},
        {"begin execute immediate 'create user u identified by pw'; end;",
         {"[ddl] DO $torvane$begin EXECUTE 'CALL sys.torvane_create_user(''u'', "
          "''SCRAM-SHA-256$4096:salt$len2'', NULL, NULL)'; end;$torvane$"}},
        {"begin execute immediate 'insert into t values (''it''''s'')'; end;",
         {"DO $torvane$begin EXECUTE 'insert into t values (''it''''s'')'; end;$torvane$"}},
        {"begin execute immediate v_sql using 1; execute immediate 'select 1 from dual' into n; end;",
         {"DO $torvane$begin EXECUTE v_sql using 1; EXECUTE 'select 1 from dual' into n; "
          "end;$torvane$"}},
        {"ALTER PACKAGE PKG COMPILE BODY", {"[ddl] CALL sys.torvane_compile('PACKAGE', 'pkg', true)"}},
        {"ALTER TYPE BODY T COMPILE", {"[ddl] CALL sys.torvane_compile('TYPE BODY', 't', false)"}},
        {"ALTER VIEW \"Mixed\".V COMPILE", {"[ddl] CALL sys.torvane_compile('VIEW', '\"Mixed\".v', false)"}},
        {"ALTER FUNCTION F RENAME TO G", {"ALTER FUNCTION F RENAME TO G"}},
        {"ANALYZE TABLE EMP COMPUTE STATISTICS", {"[ddl] ANALYZE EMP"}},
        {"ALTER TRIGGER SCOTT.EMP_T ENABLE", {"[ddl] CALL sys.torvane_alter_trigger('scott.emp_t', 'ENABLE')"}},
        {"ALTER TRIGGER EMP_T DISABLE", {"[ddl] CALL sys.torvane_alter_trigger('emp_t', 'DISABLE')"}},
        {"DROP TRIGGER SCOTT.\"EMP_T\"", {"[ddl] CALL sys.torvane_alter_trigger('scott.emp_t', 'DROP')"}},
        {"drop trigger t on emp", {"drop trigger t on emp"}},
        {"ALTER SYSTEM KILL SESSION '123, 456'", {"CALL sys.torvane_kill_session('123, 456')"}},
        {"alter system kill session '1, 2''); drop table x; --'",
         {"CALL sys.torvane_kill_session('1, 2''); drop table x; --')"}},
        {"explain plan set statement_id = '13.12.2026 01:02:03' for select * from emp "
         "where a = :id and b = user and c = :x and d = :ID",
         {"CALL sys.explain_plan('13.12.2026 01:02:03', "
          "'select * from emp where a = $1 and b = sys.oracle_user() and c = $2 and d = $1', NULL, 2)"}},
        {"explain plan set statement_id = 'x' for select * from emp where a = $1 and b in ($3, '$9')",
         {"CALL sys.explain_plan('x', 'select * from emp where a = $1 and b in ($3, ''$9'')', NULL, 3)"}},
        {"EXPLAIN PLAN INTO SCOTT.MY_PLANS FOR DELETE FROM T WHERE X = 'it''s :y'",
         {"CALL sys.explain_plan(NULL, 'DELETE FROM T WHERE X = ''it''''s :y''', 'scott.my_plans', 0)"}},
        {"CREATE PUBLIC SYNONYM EMP FOR SCOTT.EMP",
         {"[ddl] CALL sys.torvane_create_synonym('PUBLIC', 'EMP', 'SCOTT', 'EMP', NULL, false)"}},
        {"create or replace synonym \"Mine\" for hr.jobs@remote.db",
         {"[ddl] CALL sys.torvane_create_synonym('SCOTT', 'Mine', 'HR', 'JOBS', 'REMOTE.DB', true)"}},
        {"DROP PUBLIC SYNONYM EMP", {"[ddl] CALL sys.torvane_drop_synonym('PUBLIC', 'EMP')"}},
        {"AUDIT INSERT, UPDATE, DELETE ON SCOTT.EMP BY ACCESS",
         {"[ddl] CALL sys.torvane_audit('scott.emp', ARRAY['INSERT', 'UPDATE', 'DELETE']::text[])"}},
        {"NOAUDIT ALL ON EMP", {"[ddl] CALL sys.torvane_noaudit('emp', ARRAY['ALL']::text[])"}},
    });
}

// In each expected verifier, N in lenN is the length of the password as given without its quotes:
// SECRET 6, pw 2, "p w" 3, plain 5, it's 4. Oracle names are lowered unless quoted, as with "Ann".
// PostgreSQL's own forms pass through with only the password replaced, and a value already
// starting with SCRAM-SHA-256$ is kept.
TEST(PgTranslator, UsersRolesAndPrivileges)
{
    // GRANT with IDENTIFIED BY pairs grantees with passwords in order and puts the ALTER ROLE
    // steps before the GRANT in one DO block. CREATE SESSION maps to LOGIN, CREATE TABLE to
    // sys.torvane_schema_privilege, SELECT ANY TABLE to pg_read_all_data (revoked per grantee) and
    // SYSDBA to SUPERUSER. EXECUTE on a name without an argument list gains ROUTINE. A bare CREATE
    // ROLE R keeps its name as written, while the IDENTIFIED forms lower it.
    check({
        {"CREATE USER FRED\nIDENTIFIED BY SECRET\nDEFAULT TABLESPACE PG_DEFAULT\nTEMPORARY "
         "TABLESPACE TEMP",
         {"[ddl] CALL sys.torvane_create_user('fred', 'SCRAM-SHA-256$4096:salt$len6', "
          "'pg_default', 'temp')"}},
        {"create user \"Ann\" identified externally quota 10M on users",
         {"[ddl] CALL sys.torvane_create_user('Ann', NULL, NULL, NULL)"}},
        {"ALTER USER FRED IDENTIFIED BY \"n3w'pw\" ACCOUNT UNLOCK",
         {"[ddl] DO $torvane$BEGIN\nEXECUTE 'ALTER ROLE fred PASSWORD "
          "''SCRAM-SHA-256$4096:salt$len6''';\n"
          "EXECUTE 'ALTER ROLE fred LOGIN';\nEND$torvane$"}},
        {"CREATE ROLE R\nIDENTIFIED EXTERNALLY\nIDENTIFIED BY PW",
         {"[ddl] CREATE ROLE r PASSWORD 'SCRAM-SHA-256$4096:salt$len2'"}},
        {"CREATE ROLE R\nIDENTIFIED EXTERNALLY", {"[ddl] CREATE ROLE r"}},
        {"CREATE ROLE R", {"[ddl] CREATE ROLE R"}},
        {"ALTER ROLE R IDENTIFIED BY \"p w\"",
         {"[ddl] ALTER ROLE r PASSWORD 'SCRAM-SHA-256$4096:salt$len3'"}},
        {"ALTER ROLE R NOT IDENTIFIED", {"[ddl] ALTER ROLE r PASSWORD NULL"}},
        {"create user x default tablespace users",
         {"[ddl] CALL sys.torvane_create_user('x', NULL, 'users', NULL)"}},
        {"create role x login password 'plain'",
         {"[ddl] create role x login password 'SCRAM-SHA-256$4096:salt$len5'"}},
        {"alter role x password 'SCRAM-SHA-256$4096:kept'",
         {"[ddl] alter role x password 'SCRAM-SHA-256$4096:kept'"}},
        // PostgreSQL's own forms pass, their passwords as verifiers.
        {"alter user current_user with encrypted password 'it''s' valid until 'infinity' "
         "connection limit -1;",
         {"[ddl] alter user current_user with encrypted password 'SCRAM-SHA-256$4096:salt$len4' "
          "valid until 'infinity' connection limit -1;"}},
        {"create role x nologin in role a, \"B\" admin c password null",
         {"[ddl] create role x nologin in role a, \"B\" admin c password null"}},
        {"alter group g add user a, b", {"[ddl] alter group g add user a, b"}},
        {"alter role x in database d set search_path = a, b",
         {"[ddl] alter role x in database d set search_path = a, b"}},
        {"ALTER ROLE X RENAME TO Y", {"[ddl] ALTER ROLE X RENAME TO Y"}},
        // The passwords are set and the privileges granted in one step.
        {"GRANT CONNECT TO FRED, \"Ann\" IDENTIFIED BY SECRET, \"p w\" WITH ADMIN OPTION",
         {"[ddl] DO $torvane$BEGIN\nEXECUTE 'ALTER ROLE fred PASSWORD "
          "''SCRAM-SHA-256$4096:salt$len6''';\n"
          "EXECUTE 'ALTER ROLE \"Ann\" PASSWORD ''SCRAM-SHA-256$4096:salt$len3''';\n"
          "EXECUTE 'GRANT connect TO fred, \"Ann\" WITH ADMIN OPTION';\nEND$torvane$"}},
        {"GRANT R1, R2 TO FRED", {"[ddl] GRANT r1, r2 TO fred"}},
        {"GRANT DBA TO FRED WITH ADMIN OPTION", {"[ddl] GRANT dba TO fred WITH ADMIN OPTION"}},
        {"GRANT CREATE SESSION, CREATE TABLE TO FRED",
         {"[ddl] DO $torvane$BEGIN\nEXECUTE 'ALTER ROLE fred LOGIN';\n"
          "EXECUTE 'CALL sys.torvane_schema_privilege(''fred'', true)';\nEND$torvane$"}},
        {"REVOKE SELECT ANY TABLE, CONNECT FROM FRED, \"Ann\"",
         {"[ddl] DO $torvane$BEGIN\nEXECUTE 'REVOKE connect FROM fred, \"Ann\"';\n"
          "EXECUTE 'REVOKE pg_read_all_data FROM fred';\nEXECUTE 'REVOKE pg_read_all_data FROM "
          "\"Ann\"';\n"
          "END$torvane$"}},
        {"GRANT SYSDBA TO FRED", {"[ddl] ALTER ROLE fred SUPERUSER"}},
        {"GRANT SELECT, UPDATE ON EMP TO HR", {"GRANT SELECT, UPDATE ON EMP TO HR"}},
        {"GRANT EXECUTE ON SCOTT.F TO YuOrRoLe",
         {"[ddl] GRANT EXECUTE ON ROUTINE SCOTT.F TO YuOrRoLe"}},
        {"revoke execute on f from r", {"[ddl] revoke execute on ROUTINE f from r"}},
        {"grant execute on function f(int) to r", {"grant execute on function f(int) to r"}},
    });
}

// Every statement here must make the translator throw EOracleError with no TOPSECRET in its
// message. Any translated output counts as a failure.
TEST(PgTranslator, RefusesWhatWouldSendAPasswordInClearOrMeanSomethingElse)
{
    // The list covers Oracle clauses the translator does not read, a privilege with no mapping,
    // and passwords unquoted, double-quoted, dollar-quoted or in E''. It also has more grantees
    // than passwords, IDENTIFIED BY where no password belongs, and database links both direct and
    // inside EXECUTE IMMEDIATE.
    const char *refused[] = {
        "CREATE USER FRED IDENTIFIED BY TOPSECRET PASSWORD EXPIRE",
        "ALTER USER FRED IDENTIFIED BY TOPSECRET REPLACE OLDSECRET",
        "CREATE ROLE R IDENTIFIED BY TOPSECRET USING PKG",
        "GRANT CREATE ANY TABLE TO FRED",
        // Near-misses the server would reject, writing them to its log with the password.
        "ALTER ROLE X PASSWORD TOPSECRET",
        "ALTER ROLE X PASSWORD \"TOPSECRET\"",
        "CREATE USER X WITH PASWORD 'TOPSECRET'",
        "ALTER USER X IDENTIFED BY TOPSECRET",
        "CREAT USER X IDENTIFIED BY TOPSECRET",
        "CREATE USER X IDENTIFIED BY",
        "CREATE ROLE X IN ROLE TOPSECRET,",
        "ALTER USER FRED IDENTIFIED BY $$TOPSECRET$$",
        "create role r login password E'TOPSECRET'",
        "CREATE SHARED PUBLIC DATABASE LINK L CONNECT TO SCOTT IDENTIFIED BY TOPSECRET USING 'db'",
        "SET ROLE R IDENTIFIED BY TOPSECRET",
        "GRANT SELECT ON EMP TO FRED IDENTIFIED BY TOPSECRET",
        "GRANT CONNECT TO FRED, ANN IDENTIFIED BY TOPSECRET",
        "GRANT CONNECT TO PUBLIC IDENTIFIED BY TOPSECRET",
        "connect scott/TOPSECRET@db",
        "begin execute immediate 'create database link l connect to u identified by TOPSECRET "
        "using ''x'''; end;",
    };
    for (const char *sql : refused) {
        try {
            // Unlike the bare context below, context() can encrypt passwords, so any refusal here
            // comes from the statement itself.
            const auto out = translateOracleStatement(QString::fromUtf8(sql), context());
            ADD_FAILURE() << sql << " translated: " << out.last().sql.toStdString();
        } catch (const EOracleError &e) {
            // The error may say what it refused, but it must not echo the password back.
            EXPECT_FALSE(e.message().contains(QStringLiteral("TOPSECRET"))) << sql;
        }
    }
    // Without a way to encrypt, a password never leaves in clear.
    PgTranslationContext bare;
    EXPECT_THROW(translateOracleStatement(QStringLiteral("CREATE USER A IDENTIFIED BY B"), bare),
                 EOracleError);
    EXPECT_THROW(translateOracleStatement(QStringLiteral("ALTER ROLE A PASSWORD 'b'"), bare),
                 EOracleError);
}
