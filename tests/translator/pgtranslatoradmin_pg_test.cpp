// The administration statements on the real server: compile, analyze, trigger switches, killed
// sessions, users and roles without clear passwords, grants, synonyms and auditing.
#include "translatedtest.h"

TEST_F(Translated, CompileAnalyzeAndTriggerSwitches)
{
    // Check_function_bodies is switched off before the two faulty functions so that creating them
    // succeeds and their faults show only when compiled. One body does not parse and the other
    // reads a table that does not exist. The 40 inserted rows give ANALYZE a count to record.
    asScott(QStringLiteral(
        "drop table if exists scott.tr_trg; create table scott.tr_trg (a int); "
        "create or replace function scott.tr_good() returns trigger language plpgsql as "
        "$$begin return new; end$$; "
        "create trigger tr_trg_t before insert on scott.tr_trg for each row execute function scott.tr_good(); "
        "set check_function_bodies = off; "
        "create or replace function scott.tr_broken() returns int language plpgsql as "
        "$$begin retrun 1; end$$; "
        "create or replace function scott.tr_missing() returns bigint language plpgsql as "
        "$$begin return (select count(*) from scott.tr_no_such_table); end$$; "
        "create or replace view scott.tr_v as select 1 as x; "
        "insert into scott.tr_trg select generate_series(1, 40)"));
    // Each case pairs an Oracle COMPILE statement with whether a warning is expected. A failed
    // compile comes back on the query's warningFlags, not as a thrown error, so the loop checks
    // only that flag.
    struct Case
    {
        const char *sql;
        bool warning;
    } cases[] = {
        {"ALTER FUNCTION TR_GOOD COMPILE", false},
        {"ALTER FUNCTION TR_BROKEN COMPILE", true},
        {"ALTER FUNCTION TR_MISSING COMPILE", true},
        {"ALTER VIEW TR_V COMPILE", false},
        {"ALTER TRIGGER TR_TRG_T COMPILE", false},
    };
    for (const Case &c : cases) {
        TOracleQuery q(s.get());
        q.sql() << QString::fromUtf8(c.sql);
        q.execute();
        // Any nonzero flag counts as a warning; the SQL text goes into the failure message so the
        // cases can be told apart.
        EXPECT_EQ(q.warningFlags() != 0, c.warning) << c.sql;
    }
    // The schema still holds both faulty functions, so compiling the whole of it must raise the
    // warning flag too.
    TOracleQuery schema(s.get());
    schema.sql() << QStringLiteral("begin\ndbms_utility.compile_schema('SCOTT');\nend;");
    schema.execute();
    EXPECT_NE(schema.warningFlags(), 0);
    // Compiling an object that does not exist must be an error, not a warning, so errorOf's text
    // is expected to be non-empty.
    EXPECT_FALSE(errorOf(s.get(), QStringLiteral("ALTER PACKAGE TR_NONE COMPILE BODY")).isEmpty());
    EXPECT_FALSE(errorOf(s.get(), QStringLiteral("ALTER VIEW TR_NONE COMPILE")).isEmpty());

    // Only a real ANALYZE fills pg_class.reltuples, so finding the 40 inserted rows there shows
    // the statement reached the server as ANALYZE.
    value(QStringLiteral("ANALYZE TABLE TR_TRG COMPUTE STATISTICS"));
    EXPECT_EQ(psqlAdmin(QStringLiteral("select reltuples from pg_class where oid = 'scott.tr_trg'::regclass")),
              QStringLiteral("40"));

    // Tgenabled is 'D' for a disabled trigger and 'O' for one that fires in the normal (origin)
    // mode, which is what ENABLE must restore.
    auto enabled = [] {
        return psqlAdmin(QStringLiteral("select tgenabled from pg_trigger where tgname = 'tr_trg_t'"));
    };
    value(QStringLiteral("ALTER TRIGGER TR_TRG_T DISABLE"));
    EXPECT_EQ(enabled(), QStringLiteral("D"));
    value(QStringLiteral("ALTER TRIGGER TR_TRG_T ENABLE"));
    EXPECT_EQ(enabled(), QStringLiteral("O"));
    EXPECT_FALSE(errorOf(s.get(), QStringLiteral("ALTER TRIGGER TR_NONE ENABLE")).isEmpty());
    // The browser's drop: owner, then the name quoted.
    value(QStringLiteral("DROP TRIGGER SCOTT.\"TR_TRG_T\""));
    // The quoted Oracle name "TR_TRG_T" must still reach the lower-case catalog name tr_trg_t for
    // this count to fall to zero.
    EXPECT_EQ(psqlAdmin(QStringLiteral("select count(*) from pg_trigger where tgname = 'tr_trg_t'")),
              QStringLiteral("0"));
}

// A session is named by SID and serial number. The victim's backend pid serves as the SID in the
// v$session lookup, and the kill must act only when the serial matches too.
TEST_F(Translated, KillSessionChecksSidAndSerial)
{
    auto dba = logOnTestSession(QStringLiteral("SYSTEM"));
    auto victim = logOnTestSession(QStringLiteral("HR"));
    const QString pid = value(victim.get(), QStringLiteral("select pg_backend_pid()"));
    const QString serial = value(dba.get(), QStringLiteral("select SERIAL# from v$session where sid = ") + pid);
    // Without a serial from the lookup, the kill cases below would test nothing, so the test stops
    // here.
    ASSERT_NE(serial, QStringLiteral("<no row>"));

    // A wrong serial names another session: nothing happens.
    EXPECT_TRUE(errorOf(dba.get(), QStringLiteral("ALTER SYSTEM KILL SESSION '") + pid + QStringLiteral(", ") +
                                       QString::number(serial.toLongLong() + 1) + u'\'')
                    .contains(QStringLiteral("does not exist")));
    // The victim still answers, so the kill with the wrong serial touched nothing.
    EXPECT_EQ(value(victim.get(), QStringLiteral("select 1")), QStringLiteral("1"));
    // An ordinary user may not kill.
    EXPECT_TRUE(errorOf(s.get(), QStringLiteral("ALTER SYSTEM KILL SESSION '") + pid + QStringLiteral(", ") +
                                     serial + u'\'')
                    .contains(QStringLiteral("permission denied")));

    value(dba.get(), QStringLiteral("ALTER SYSTEM KILL SESSION '") + pid + QStringLiteral(", ") + serial + u'\'');
    // After the real kill, the victim's connection is gone and its next statement must throw
    // EOracleError.
    EXPECT_THROW(value(victim.get(), QStringLiteral("select 1")), EOracleError);
}

TEST_F(Translated, UsersAndRolesWithoutClearPasswords)
{
    auto dba = dbaSession();
    // Cleanup comes first, so a rerun after a failed run starts from nothing. Each schema is
    // dropped before the role that owns it.
    psqlAdmin(QStringLiteral("drop schema if exists tr_fred cascade; drop role if exists tr_fred; "
                             "drop role if exists tr_r1; drop role if exists tr_r2; "
                             "drop role if exists tr_ext"));
    // The password is written unquoted in the statement; the logon below uses the same upper-case
    // text.
    const QString pw = uniquePassword().toUpper();
    value(dba.get(), QStringLiteral("CREATE USER TR_FRED\nIDENTIFIED BY ") + pw +
                         QStringLiteral("\nDEFAULT TABLESPACE PG_DEFAULT\nTEMPORARY TABLESPACE PG_DEFAULT"));
    // One row joins the role, the schema of the same name and the role's settings. Login is on,
    // and only the 14-character prefix SCRAM-SHA-256$ is compared because the rest of the verifier
    // varies. The user owns its schema, and both tablespace clauses become lower-case settings.
    EXPECT_EQ(psqlAdmin(QStringLiteral(
                  "select r.rolcanlogin || ' ' || left(r.rolpassword, 14) || ' ' || "
                  "n.nspowner::regrole || ' ' || array_to_string(s.setconfig, ',') "
                  "from pg_authid r join pg_namespace n on n.nspname = r.rolname "
                  "join pg_db_role_setting s on s.setrole = r.oid where r.rolname = 'tr_fred'")),
              QStringLiteral("true SCRAM-SHA-256$ tr_fred default_tablespace=pg_default,"
                             "temp_tablespaces=pg_default"));
    // The verifier is the password's: the new user logs on with it.
    {
        TOracleSession fred;
        fred.setLogonUsername(QStringLiteral("TR_FRED"));
        fred.setLogonPassword(pw);
        fred.setLogonDatabase(testService());
        EXPECT_NO_THROW(fred.logOn());
    }
    const QString pw2 = uniquePassword();
    // Here the password is double-quoted, the other form the translator must accept.
    value(dba.get(), QStringLiteral("ALTER USER TR_FRED IDENTIFIED BY \"") + pw2 + u'"');
    value(dba.get(), QStringLiteral("CREATE ROLE TR_R1\nIDENTIFIED BY ") + pw2);
    value(dba.get(), QStringLiteral("CREATE ROLE TR_EXT\nIDENTIFIED EXTERNALLY"));
    value(dba.get(), QStringLiteral("CREATE ROLE TR_R2"));
    // Rolcanlogin is false for all three roles. Only TR_R1, given a password, has a verifier;
    // IDENTIFIED EXTERNALLY and a bare CREATE ROLE leave the password NULL, which coalesce shows
    // as '-'.
    EXPECT_EQ(psqlAdmin(QStringLiteral("select string_agg(rolname || ' ' || rolcanlogin || ' ' || "
                                       "coalesce(left(rolpassword, 6), '-'), ', ' order by rolname) "
                                       "from pg_authid where rolname in ('tr_r1', 'tr_r2', 'tr_ext')")),
              QStringLiteral("tr_ext false -, tr_r1 false SCRAM-, tr_r2 false -"));
    // Only who may manage users creates one or gives the right to create objects; SCOTT may not.
    const QString pw5 = uniquePassword();
    // Both refusals are matched on their text, so a failure for any other reason would not pass.
    EXPECT_TRUE(errorOf(s.get(), QStringLiteral("CREATE USER TR_NOT_MADE IDENTIFIED BY ") + pw5)
                    .contains(QLatin1String("insufficient privileges to create a user")));
    EXPECT_TRUE(errorOf(s.get(), QStringLiteral("GRANT CREATE TABLE TO TR_FRED"))
                    .contains(QLatin1String("insufficient privileges to grant or revoke")));
    // The catalog confirms that the refused CREATE USER left no role behind.
    EXPECT_EQ(psqlAdmin(QStringLiteral("select count(*) from pg_roles where rolname = 'tr_not_made'")),
              QStringLiteral("0"));
    // A failing statement is written to the server's log with its text.
    const QString pw4 = uniquePassword();
    // TR_FRED already exists and TR_NOBODY does not, so both statements fail on the server while
    // carrying pw4.
    EXPECT_FALSE(errorOf(dba.get(), QStringLiteral("CREATE USER TR_FRED IDENTIFIED BY ") + pw4 +
                                        QStringLiteral(" DEFAULT TABLESPACE PG_DEFAULT"))
                     .isEmpty());
    EXPECT_FALSE(errorOf(dba.get(), QStringLiteral("ALTER USER TR_NOBODY IDENTIFIED BY ") + pw4).isEmpty());
    // No password may appear in what the server saw, whether its statement succeeded, failed on
    // the server or was refused before being sent.
    EXPECT_FALSE(serverSaw(pw));
    EXPECT_FALSE(serverSaw(pw2));
    EXPECT_FALSE(serverSaw(pw4));
    EXPECT_FALSE(serverSaw(pw5));
    // A form the translator cannot read is refused, not sent with its password.
    const QString pw3 = uniquePassword();
    EXPECT_FALSE(errorOf(dba.get(), QStringLiteral("ALTER USER TR_FRED IDENTIFIED BY ") + pw3 +
                                        QStringLiteral(" REPLACE OLDONE"))
                     .isEmpty());
    EXPECT_FALSE(serverSaw(pw3));
}

// Covers the other ways a password can be given: GRANT with IDENTIFIED BY, ALTER ROLE, a GRANT
// that fails, and misspelt forms. Each is judged by whether TR_FRED can log on and by serverSaw.
TEST_F(Translated, PasswordsGivenByGrantAndAlterRoleAndNearMissesStayOffTheServer)
{
    auto dba = dbaSession();
    psqlAdmin(
        QStringLiteral("drop schema if exists tr_fred cascade; drop role if exists tr_fred; "
                       "drop role if exists tr_r1; create role tr_fred login; create role tr_r1"));
    // LogsOn turns a failed logon into false instead of letting EOracleError end the test, so both
    // outcomes can be asserted.
    auto logsOn = [](const QString &password) {
        TOracleSession fred;
        fred.setLogonUsername(QStringLiteral("TR_FRED"));
        fred.setLogonPassword(password);
        fred.setLogonDatabase(testService());
        try {
            fred.logOn();
        } catch (const EOracleError &) {
            return false;
        }
        return true;
    };
    const QString granted = uniquePassword();
    // One GRANT both sets the password and adds the membership; the logon checks the first and
    // pg_has_role the second.
    value(dba.get(), QStringLiteral("GRANT TR_R1 TO TR_FRED IDENTIFIED BY ") + granted);
    EXPECT_TRUE(logsOn(granted));
    EXPECT_EQ(psqlAdmin(QStringLiteral("select pg_has_role('tr_fred', 'tr_r1', 'member')")),
              QStringLiteral("t"));
    const QString altered = uniquePassword();
    value(dba.get(), QStringLiteral("ALTER ROLE TR_FRED IDENTIFIED BY \"") + altered + u'"');
    EXPECT_TRUE(logsOn(altered));
    // The password from the GRANT must stop working once ALTER ROLE has replaced it.
    EXPECT_FALSE(logsOn(granted));
    // A GRANT that fails on the server after its password was set leaves the old password.
    const QString failed = uniquePassword();
    // The role TR_NO_SUCH_ROLE does not exist, so the grant fails after the password step. The old
    // password still working shows that both steps ran as one unit.
    EXPECT_FALSE(errorOf(dba.get(),
                         QStringLiteral("GRANT TR_NO_SUCH_ROLE TO TR_FRED IDENTIFIED BY ") + failed)
                     .isEmpty());
    EXPECT_TRUE(logsOn(altered));

    const QString nearMiss = uniquePassword();
    // Each form is one the translator cannot read safely: PASSWORD without quotes, a misspelt
    // IDENTIFIED or CREATE, a database link, and CONNECT. Each must fail, and nearMiss must never
    // reach the server.
    for (const QString &sql : {QStringLiteral("ALTER ROLE TR_FRED PASSWORD %1"),
                               QStringLiteral("ALTER USER TR_FRED IDENTIFED BY %1"),
                               QStringLiteral("CREAT USER TR_FRED IDENTIFIED BY %1"),
                               QStringLiteral("CREATE DATABASE LINK TR_L CONNECT TO SCOTT "
                                              "IDENTIFIED BY %1 USING 'db'"),
                               QStringLiteral("CONNECT TR_FRED/%1")})
        EXPECT_FALSE(errorOf(dba.get(), sql.arg(nearMiss)).isEmpty()) << sql.toStdString();
    // The server does keep a failing statement's text: the check above can see one.
    const QString sent = uniquePassword();
    // The misspelt SELEC is sent and fails on the server, so its text lands where serverSaw looks.
    EXPECT_FALSE(errorOf(dba.get(), QStringLiteral("SELEC ") + sent).isEmpty());
    EXPECT_TRUE(serverSaw(sent));
    for (const QString &pw : {granted, altered, failed, nearMiss})
        EXPECT_FALSE(serverSaw(pw)) << pw.toStdString();
}

// The database set-up gives the sample users their passwords as verifiers: the DBA's views of
// the statements the server ran show none of them, and the users still log on with them.
TEST_F(Translated, TheSetUpLeavesNoPasswordInTheStatementStatistics)
{
    auto dba = dbaSession();
    for (const QString &user :
         {QStringLiteral("SCOTT"), QStringLiteral("SYSTEM"), QStringLiteral("HR")}) {
        const QString pw = testPassword(user);
        // The pattern matches stored SQL holding 'password' and later that user's password in
        // quotes. LOWER on SQL_TEXT and toLower on the password keep case from hiding a match.
        EXPECT_EQ(value(dba.get(),
                        QStringLiteral("SELECT COUNT(*) FROM V$SQLAREA "
                                       "WHERE LOWER(SQL_TEXT) LIKE :PATTERN"),
                        {{QStringLiteral("PATTERN"),
                          QStringLiteral("%password%'") + pw.toLower() + QStringLiteral("'%")}}),
                  QStringLiteral("0"))
            << user.toStdString();
        // A working logon together with zero matches shows the passwords were stored as verifiers,
        // not lost.
        EXPECT_NO_THROW(logOnTestSession(user)) << user.toStdString();
    }
}

// Checks that role grants and Oracle system privileges map onto role attributes and built-in
// roles. The state is read back as 'canlogin createrole memberships' for TR_U.
TEST_F(Translated, GrantAndRevokeRolesAndSystemPrivileges)
{
    auto dba = dbaSession();
    psqlAdmin(QStringLiteral("drop role if exists tr_u; drop role if exists tr_g1; drop role if exists tr_g2; "
                             "create role tr_u nologin; create role tr_g1; create role tr_g2"));
    // Memberships are sorted by name and joined with commas; '-' means none.
    auto state = [] {
        return psqlAdmin(QStringLiteral(
            "select r.rolcanlogin || ' ' || r.rolcreaterole || ' ' || coalesce((select string_agg("
            "m.roleid::regrole::text, ',' order by m.roleid::regrole::text) from pg_auth_members m "
            "where m.member = r.oid), '-') from pg_roles r where r.rolname = 'tr_u'"));
    };
    // The users window's role list ends with a blank before TO.
    value(dba.get(), QStringLiteral("GRANT TR_G1, TR_G2 TO TR_U"));
    value(dba.get(), QStringLiteral("GRANT CREATE SESSION, CREATE ROLE, SELECT ANY TABLE TO TR_U"));
    // The expected state shows the mapping: CREATE SESSION turns on login, CREATE ROLE turns on
    // createrole, and SELECT ANY TABLE becomes membership of pg_read_all_data.
    EXPECT_EQ(state(), QStringLiteral("true true pg_read_all_data,tr_g1,tr_g2"));
    value(dba.get(), QStringLiteral("REVOKE TR_G2, CREATE SESSION, SELECT ANY TABLE FROM TR_U"));
    // Revoking CREATE SESSION turns login off again; createrole stays because CREATE ROLE was not
    // revoked.
    EXPECT_EQ(state(), QStringLiteral("false true tr_g1"));
    // A privilege PostgreSQL has no counterpart for fails as a whole, before anything is sent.
    const QString error = errorOf(dba.get(), QStringLiteral("GRANT TR_G2, CREATE ANY TABLE TO TR_U"));
    // The error names the privilege that has no mapping. The unchanged state shows that TR_G2,
    // listed first, was not granted either.
    EXPECT_TRUE(error.contains(QStringLiteral("CREATE ANY TABLE"))) << error.toStdString();
    EXPECT_EQ(state(), QStringLiteral("false true tr_g1"));
    // Object privileges are PostgreSQL's own syntax and pass through.
    asScott(QStringLiteral("drop table if exists scott.tr_obj; create table scott.tr_obj (a int)"));
    // Revoking EXECUTE from public makes EXECUTE depend on the grant below, so
    // has_function_privilege tests that grant and not the default.
    asScott(QStringLiteral("create or replace function scott.tr_fn() returns int language sql as 'select 1'; "
                           "revoke execute on function scott.tr_fn() from public"));
    value(QStringLiteral("GRANT SELECT, UPDATE ON TR_OBJ TO TR_U"));
    // TR_FN is named without an argument list, which the translator must turn into a form
    // PostgreSQL accepts.
    value(QStringLiteral("GRANT EXECUTE ON TR_FN TO TR_U"));
    EXPECT_EQ(psqlAdmin(QStringLiteral("select has_table_privilege('tr_u', 'scott.tr_obj', 'UPDATE') "
                                       "and has_function_privilege('tr_u', 'scott.tr_fn()', 'EXECUTE')")),
              QStringLiteral("t"));
}

// Oracle's rights to create objects in one's own schema are PostgreSQL's CREATE on the schema of
// the user's name, which only its owner may grant: the DBA's GRANT works all the same.
TEST_F(Translated, ANewUserCreatesObjectsOnceGrantedTheRight)
{
    auto dba = dbaSession();
    // Tr_plain is made with plain PostgreSQL and so has no schema of its own.
    psqlAdmin(QStringLiteral("drop schema if exists tr_new cascade; drop role if exists tr_new; "
                             "drop role if exists tr_plain; create role tr_plain login password "
                             "'plain'"));
    const QString pw = uniquePassword();
    value(dba.get(), QStringLiteral("CREATE USER TR_NEW IDENTIFIED BY ") + pw);
    // Whatever CREATE USER gave, this REVOKE removes the right to create tables, so the first
    // CREATE TABLE below must be denied.
    value(dba.get(), QStringLiteral("REVOKE CREATE TABLE FROM TR_NEW"));
    value(dba.get(), QStringLiteral("GRANT CREATE SESSION TO TR_NEW"));
    // The session is held in a unique_ptr so it can be reset before its schema and role are
    // dropped at the end.
    auto user = std::make_unique<TOracleSession>();
    user->setLogonUsername(QStringLiteral("TR_NEW"));
    user->setLogonPassword(pw);
    user->setLogonDatabase(testService());
    user->logOn();
    EXPECT_TRUE(errorOf(user.get(), QStringLiteral("CREATE TABLE T1 (A NUMBER)"))
                    .contains(QStringLiteral("permission denied")));
    value(dba.get(), QStringLiteral("GRANT CREATE TABLE, CREATE VIEW TO TR_NEW"));
    // An empty error string means the statement succeeded. T1 and V1 are then the only objects
    // that USER_OBJECTS lists.
    EXPECT_EQ(errorOf(user.get(), QStringLiteral("CREATE TABLE T1 (A NUMBER)")), QString());
    EXPECT_EQ(errorOf(user.get(), QStringLiteral("CREATE VIEW V1 AS SELECT A FROM T1")), QString());
    EXPECT_EQ(column(user.get(), QStringLiteral("SELECT OBJECT_NAME FROM USER_OBJECTS ORDER BY 1")),
              (QStringList{"T1", "V1"}));
    // A role made without Torvane, which has no schema, gets one with the right.
    value(dba.get(), QStringLiteral("GRANT CREATE TABLE TO TR_PLAIN"));
    // The grant must have created a schema named tr_plain, owned by that role.
    EXPECT_EQ(psqlAdmin(QStringLiteral("select pg_get_userbyid(nspowner) from pg_namespace "
                                       "where nspname = 'tr_plain'")),
              QStringLiteral("tr_plain"));
    // Only those who may manage users may grant it.
    EXPECT_FALSE(errorOf(s.get(), QStringLiteral("GRANT CREATE TABLE TO HR")).isEmpty());
    // DBA names a role, not a user, so the grant is refused with an error saying so.
    EXPECT_TRUE(errorOf(dba.get(), QStringLiteral("GRANT CREATE TABLE TO DBA"))
                    .contains(QStringLiteral("is a role")));
    // The user's session is ended before its schema and role are dropped.
    user.reset();
    psqlAdmin(QStringLiteral("drop schema tr_new cascade; drop role tr_new; "
                             "drop schema tr_plain cascade; drop role tr_plain"));
}

// Synonyms are kept as rows in sys.torvane_synonyms. The test reads that table for owner, target
// and link, then checks the rules for duplicates, replacement and dropping.
TEST_F(Translated, PublicSynonymsAreRecorded)
{
    auto dba = dbaSession();
    // The backslash escapes the underscore for LIKE, so only names beginning with the literal TR_
    // are cleared.
    psqlAdmin(QStringLiteral("delete from sys.torvane_synonyms where synonym_name like 'TR\\_%'"));
    value(dba.get(), QStringLiteral("CREATE PUBLIC SYNONYM TR_EMP FOR SCOTT.EMP"));
    // Without PUBLIC, the owner comes from the session running the statement. The quoted "Mixed"
    // keeps its case.
    value(QStringLiteral("CREATE SYNONYM TR_MINE FOR \"Mixed\""));
    // Concat_ws skips NULLs, so the missing db_link leaves no trailing field in either row.
    EXPECT_EQ(psqlAdmin(QStringLiteral("select string_agg(concat_ws(' ', owner, synonym_name, table_owner, "
                                       "table_name, db_link), ', ' order by owner) from sys.torvane_synonyms "
                                       "where synonym_name like 'TR\\_%'")),
              QStringLiteral("PUBLIC TR_EMP SCOTT EMP, SCOTT TR_MINE SCOTT Mixed"));
    // Creating a synonym whose name already exists fails; only OR REPLACE may point it at a new
    // target.
    EXPECT_FALSE(errorOf(dba.get(), QStringLiteral("CREATE PUBLIC SYNONYM TR_EMP FOR SCOTT.DEPT")).isEmpty());
    value(dba.get(), QStringLiteral("CREATE OR REPLACE PUBLIC SYNONYM TR_EMP FOR SCOTT.DEPT"));
    // Only a DBA manages public synonyms.
    EXPECT_FALSE(errorOf(s.get(), QStringLiteral("DROP PUBLIC SYNONYM TR_EMP")).isEmpty());
    value(dba.get(), QStringLiteral("DROP PUBLIC SYNONYM TR_EMP"));
    value(QStringLiteral("DROP SYNONYM TR_MINE"));
    EXPECT_EQ(psqlAdmin(QStringLiteral("select count(*) from sys.torvane_synonyms where synonym_name like 'TR\\_%'")),
              QStringLiteral("0"));
    // Dropping a synonym that is already gone must fail.
    EXPECT_FALSE(errorOf(dba.get(), QStringLiteral("DROP PUBLIC SYNONYM TR_EMP")).isEmpty());
}

// AUDIT writes a row to sys.torvane_audit_trail for each audited statement on the table. NOAUDIT
// stops one action while the others go on being recorded.
TEST_F(Translated, AuditWritesTheTrail)
{
    psqlAdmin(QStringLiteral("delete from sys.torvane_audit_trail where obj_name = 'TR_AUD'"));
    asScott(QStringLiteral("drop table if exists scott.tr_aud; create table scott.tr_aud (a int)"));
    value(QStringLiteral("AUDIT INSERT, UPDATE, DELETE ON SCOTT.TR_AUD BY ACCESS"));
    // BY ACCESS records per statement: this two-row insert yields one INSERT entry.
    value(QStringLiteral("insert into tr_aud values (1), (2)"));
    value(QStringLiteral("update tr_aud set a = 3"));
    value(QStringLiteral("delete from tr_aud"));
    // The commits end the session's transactions, so the trail rows can be read from outside it.
    s->commit();
    value(QStringLiteral("NOAUDIT DELETE ON SCOTT.TR_AUD"));
    value(QStringLiteral("insert into tr_aud values (4)"));
    value(QStringLiteral("delete from tr_aud"));
    s->commit();
    // Expected tally: two INSERTs (one before and one after NOAUDIT), one UPDATE, and one DELETE,
    // because the second delete came after NOAUDIT DELETE. The rows are sorted by action_name.
    EXPECT_EQ(psqlAdmin(QStringLiteral("select string_agg(concat_ws(' ', username, owner, obj_name, "
                                       "action_name, returncode), ', ' order by action_name) "
                                       "from sys.torvane_audit_trail where obj_name = 'TR_AUD'")),
              QStringLiteral("SCOTT SCOTT TR_AUD DELETE 0, SCOTT SCOTT TR_AUD INSERT 0, "
                             "SCOTT SCOTT TR_AUD INSERT 0, SCOTT SCOTT TR_AUD UPDATE 0"));
    // AUDIT SELECT must be refused with an error.
    EXPECT_FALSE(errorOf(s.get(), QStringLiteral("AUDIT SELECT ON SCOTT.TR_AUD BY ACCESS")).isEmpty());
}
