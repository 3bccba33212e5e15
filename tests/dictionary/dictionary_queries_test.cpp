// Every dictionary query text Torvane's windows send, word for word, against the sample schema
// of the test database, checked against what an Oracle DBA would expect of that database.
// Names the windows insert between quotes (schema SCOTT, table EMP, ...) are filled in as the
// windows fill them.
#include "dictionarytestutil.h"
#include "qtprinters.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// How a case's expected rows are compared with the result (rows as values joined by "|"):
//   Exact     the same rows in the same order;
//   Contains  every expected row is among the result's rows; "!row" must not be there;
//   Fields    "COLUMN=value" pairs of the first row, for queries of whole views;
//   Empty     no row.
// An expected row or value written "~regex" must match the regular expression whole.
enum class Match { Exact, Contains, Fields, Empty };

// The Oracle forms that only the driver's statement translation makes PostgreSQL understand.
enum class Needs { Nothing, UserPseudoColumn, QuotedUpperCaseName, EmptyStringIsNull };

// One entry of the parameterised suite: who connects, the statement, how its result is judged,
// what is expected, plus optional binds and a translation need. Every entry in kCases is
// aggregate-initialised by position, so this member order is the order each brace list gives its
// values. A new member only fits cleanly at the end, with a default, or every case would shift.
struct DictCase
{
    // Becomes the last part of the generated test name through the generator at the bottom. It
    // must be unique across kCases and made only of letters, digits and underscores.
    const char *name;
    // Account the statement runs as, converted from UTF-8 when the test calls runQuery. Entries
    // reading DBA_, V$ or X$ views use SYSTEM; the others use SCOTT or HR, matching the owner the
    // window would be connected as.
    const char *user;
    // The statement kept as the window's own lines, built with L. On failure the lines are joined
    // with newlines, so the message shows the query laid out as written.
    QStringList sql;
    // Picks the branch of the test body that judges the rows; Contains and Fields allow extra rows
    // or columns, Exact and Empty do not.
    Match match;
    // Expected rows for Exact and Contains, or "COLUMN=value" pairs for Fields; empty for Empty. A
    // '!' prefix is only read by Contains; under Exact it would be compared as a literal
    // character. AuditTrail gives Contains an empty list, so that case only checks that the
    // statement runs without error.
    QStringList expected;
    // Values for the statement's ":name" placeholders, written without the colon and spelled as in
    // the text, e.g. {"OWNER", "SCOTT"} for ":OWNER". Cases with no placeholders leave it empty.
    QList<QPair<QString, QString>> binds = {};
    // Any value but Nothing makes the case depend on a translation probe. If translates reports
    // the form as unsupported, the case is skipped rather than failed.
    Needs needs = Needs::Nothing;
};

// GoogleTest finds this overload by argument-dependent lookup, since it is in the same namespace
// as DictCase. It then prints a parameter as its name in failure and listing output instead of a
// raw byte dump of the struct.
void PrintTo(const DictCase &c, std::ostream *os) { *os << c.name; }

// Decides whether one expected row or field value accepts the text actually returned. Without a
// leading '~' the two must be equal; with it, the rest of the string is a regular expression that
// must cover the whole text. Both Exact and Contains call this per row, and Fields calls it per
// column.
bool matches(const QString &expected, const QString &actual)
{
    // Plain comparison is exact and case-sensitive: "VALID" accepts neither "valid" nor "VALID "
    // with a trailing blank.
    if (!expected.startsWith(u'~'))
        return expected == actual;
    // anchoredPattern forces the match to span the whole text, so "~sal > 0(::numeric)?" accepts
    // "sal > 0" and "sal > 0::numeric" but not a longer condition. DotMatchesEverything lets ".*"
    // run across the "\r\n" line ends inside view, source and trigger text. Inside a pattern the
    // "|" field separator must be written "\\|", or it acts as alternation.
    const QRegularExpression re(QRegularExpression::anchoredPattern(expected.mid(1)),
                                QRegularExpression::DotMatchesEverythingOption);
    // Only whether there is a match matters; captured groups are ignored. A pattern that does not
    // compile yields no match, so the case fails instead of throwing.
    return re.match(actual).hasMatch();
}

// Whether this build's driver translates the form; asked of the server once.
bool translates(Needs n)
{
    // Remembers each answer for the rest of the process, so each form is probed at most once
    // however many cases need it. Entries are only ever added. Needs::Nothing is stored as true
    // without any query.
    static std::map<Needs, bool> known;
    // A cached answer returns immediately, with no round trip to the server.
    if (auto it = known.find(n); it != known.end())
        return it->second;
    // Shared by the probing branches; for Needs::Nothing it stays default-constructed and is never
    // read.
    QueryResult r;
    // Starts true so that Nothing, which runs no probe, counts as translated.
    bool ok = true;
    switch (n) {
    case Needs::Nothing:
        break;
    case Needs::UserPseudoColumn:
        // Connected as SCOTT, the USER pseudo-column must come back with no error and exactly
        // "SCOTT". Any other text, even "scott" in lower case, marks the form as not translated.
        r = runQuery(QStringLiteral("SCOTT"), {QStringLiteral("select user from dual")});
        ok = r.error.isEmpty() && r.row(0) == u"SCOTT";
        break;
    case Needs::QuotedUpperCaseName:
        // Passes as long as the quoted upper-case column resolves without an error; the value
        // returned is not looked at.
        r = runQuery(QStringLiteral("SCOTT"), {QStringLiteral("select \"DUMMY\" from dual")});
        ok = r.error.isEmpty();
        break;
    case Needs::EmptyStringIsNull:
        // Under Oracle rules '' is NULL and never equals 1, so decode takes its default 'y', and
        // appending 'z' gives "yz". An error or any other text, for example 'x', marks the form as
        // not translated.
        r = runQuery(QStringLiteral("SCOTT"),
                     {QStringLiteral("select decode(1, '', 'x', 'y') || 'z' from dual")});
        ok = r.error.isEmpty() && r.row(0) == u"yz";
        break;
    }
    // Stores and returns in one step. A failed probe is cached as false, so later cases needing
    // the same form skip at once without asking the server again.
    return known[n] = ok;
}

// Supplies the phrase that follows "needs the driver to translate" in the skip message. The
// default branch covers Nothing with an empty string, though the test body never asks for it
// because it checks Nothing first.
const char *needsText(Needs n)
{
    switch (n) {
    case Needs::UserPseudoColumn: return "the pseudo-column USER";
    case Needs::QuotedUpperCaseName: return "quoted upper-case names";
    case Needs::EmptyStringIsNull: return "Oracle's '' as NULL";
    default: return "";
    }
}

// Turns brace lists of string literals into a QStringList, decoding each literal as UTF-8, so
// cases can write query lines and expected rows as plain C strings.
QStringList L(std::initializer_list<const char *> lines)
{
    QStringList out;
    // Keeps the literals in the order written. That order is the statement's line order and, under
    // Exact, the row order the result must follow.
    for (const char *l : lines)
        out << QString::fromUtf8(l);
    return out;
}

const QString SCOTT = QStringLiteral("SCOTT");

// clang-format off
const DictCase kCases[] = {
    // The schema browser's tree.
    {"SchemaList", "SCOTT", L({"SELECT USERNAME FROM ALL_USERS ORDER BY USERNAME"}),
     Match::Contains, L({"HR", "SCOTT", "SYSTEM"})},
    {"TablesFolder", "SCOTT",
     L({"select object_name synonym_name, object_name, owner object_owner, status from all_objects",
        "where owner = 'SCOTT' and object_type = 'TABLE' order by 1"}),
     Match::Contains, L({"BIG_TABLE|BIG_TABLE|SCOTT|VALID", "DEPT|DEPT|SCOTT|VALID",
                         "EMP|EMP|SCOTT|VALID", "SALGRADE|SALGRADE|SCOTT|VALID", "!EMP_DEPT|EMP_DEPT|SCOTT|VALID"})},
    {"ViewsFolder", "SCOTT",
     L({"select object_name synonym_name, object_name, owner object_owner, status from all_objects",
        "where owner = 'SCOTT' and object_type = 'VIEW' order by 1"}),
     Match::Contains, L({"DEPT_SALARIES|DEPT_SALARIES|SCOTT|VALID", "EMP_DEPT|EMP_DEPT|SCOTT|VALID"})},
    {"SequencesFolder", "SCOTT",
     L({"select object_name synonym_name, object_name, owner object_owner, status from all_objects",
        "where owner = 'SCOTT' and object_type = 'SEQUENCE' order by 1"}),
     Match::Contains, L({"EMP_SEQ|EMP_SEQ|SCOTT|VALID"})},
    {"ProceduresFolder", "SCOTT",
     L({"select object_name synonym_name, object_name, owner object_owner, status from all_objects",
        "where owner = 'SCOTT' and object_type = 'PROCEDURE' order by 1"}),
     Match::Exact, L({"RAISE_SALARY|RAISE_SALARY|SCOTT|VALID"})},
    {"SynonymsFolder", "SCOTT",
     L({"select distinct s.synonym_name, s.table_name object_name, s.table_owner object_owner, 'VALID' status",
        "from all_synonyms s where s.table_owner = 'SCOTT'"}),
     Match::Exact, L({"EMP|EMP|SCOTT|VALID"})},
    {"PrimaryKeyFolder", "SCOTT",
     L({"select constraint_name", "from all_constraints", "where table_name = :table_name",
        "and owner = :owner", "and constraint_type = :constraint_type", "order by constraint_name"}),
     Match::Exact, L({"PK_EMP"}),
     {{"table_name", "EMP"}, {"owner", "SCOTT"}, {"constraint_type", "P"}}},
    {"CheckConstraintsFolder", "SCOTT",
     L({"select constraint_name", "from all_constraints", "where table_name = :table_name",
        "and owner = :owner", "and constraint_type = :constraint_type", "order by constraint_name"}),
     Match::Exact, L({"CK_EMP_SAL"}),
     {{"table_name", "EMP"}, {"owner", "SCOTT"}, {"constraint_type", "C"}}},
    {"UniqueKeysFolder", "SCOTT",
     L({"select constraint_name", "from all_constraints", "where table_name = :table_name",
        "and owner = :owner", "and constraint_type = :constraint_type", "order by constraint_name"}),
     Match::Exact, L({"UK_DEPT_DNAME"}),
     {{"table_name", "DEPT"}, {"owner", "SCOTT"}, {"constraint_type", "U"}}},
    {"ForeignKeysFolder", "SCOTT",
     L({"select c2.table_name r_table_name, c1.constraint_name", "from all_constraints c1, all_constraints c2",
        "where c1.table_name = :table_name", "and c1.owner = :owner", "and c1.constraint_type = :constraint_type",
        "and c2.owner = c1.r_owner", "and c2.constraint_name = c1.r_constraint_name",
        "and c2.constraint_type in ('P', 'U')", "order by c2.table_name, c1.constraint_name"}),
     Match::Exact, L({"DEPT|FK_EMP_DEPT", "EMP|FK_EMP_MGR"}),
     {{"table_name", "EMP"}, {"owner", "SCOTT"}, {"constraint_type", "R"}}},
    {"ConstraintColumns", "SCOTT",
     L({"select column_name from all_cons_columns", "where owner = 'SCOTT'", "and table_name = 'EMP'",
        "and constraint_name = 'PK_EMP'", "order by position"}),
     Match::Exact, L({"EMPNO"})},
    {"TriggersFolder", "SCOTT",
     L({"select t.owner trigger_owner, t.trigger_name from all_triggers t ", "where t.table_name = 'EMP'",
        "and t.table_owner = 'SCOTT'", "order by trigger_name"}),
     Match::Exact, L({"SCOTT|EMP_DEFAULTS_TRG", "SCOTT|EMP_RAISE_TRG"})},
    {"EnabledTrigger", "SCOTT",
     L({"SELECT STATUS FROM ALL_TRIGGERS WHERE OWNER = 'SCOTT' AND TRIGGER_NAME = 'EMP_DEFAULTS_TRG'"}),
     Match::Exact, L({"ENABLED"})},
    {"DisabledTrigger", "SCOTT",
     L({"SELECT STATUS FROM ALL_TRIGGERS WHERE OWNER = 'SCOTT' AND TRIGGER_NAME = 'EMP_RAISE_TRG'"}),
     Match::Exact, L({"DISABLED"})},
    {"IndexesFolder", "SCOTT",
     L({"select owner, index_name from all_indexes", "where table_name = 'EMP'", "and table_owner = 'SCOTT'",
        "order by index_name"}),
     Match::Exact, L({"SCOTT|EMP_DEPT_JOB_IDX", "SCOTT|EMP_ENAME_IDX", "SCOTT|PK_EMP"})},
    {"IndexColumns", "SCOTT",
     L({"select column_name from all_ind_columns", "where table_owner = 'SCOTT'", "and table_name = 'EMP'",
        "and index_owner = 'SCOTT'", "and index_name = 'EMP_DEPT_JOB_IDX'", "order by column_position"}),
     Match::Exact, L({"DEPTNO", "JOB"})},
    {"ForeignKeyReferences", "SCOTT",
     L({"select table_name, constraint_name from all_constraints", "where r_owner = 'SCOTT'",
        "and constraint_type = 'R'", "and r_constraint_name in", " (",
        "   select constraint_name from all_constraints", "   where constraint_type in ('P', 'U')",
        "   and table_name = 'DEPT'", "   and owner = 'SCOTT'", " )", "order by table_name, constraint_name"}),
     Match::Exact, L({"EMP|FK_EMP_DEPT"})},
    {"GrantsFolder", "SCOTT",
     L({"SELECT * FROM ALL_TAB_PRIVS_MADE", "WHERE OWNER = 'SCOTT'", "AND TABLE_NAME = 'EMP'"}),
     Match::Exact, L({"HR|SCOTT|EMP|SCOTT|SELECT|NO|NO"})},
    {"ViewReferences", "SCOTT",
     L({"select distinct referenced_type, referenced_owner, referenced_name from all_dependencies",
        "where owner = 'SCOTT'", "and name = 'EMP_DEPT'", "and type = 'VIEW'",
        "and referenced_type in ('TABLE', 'VIEW', 'FUNCTION', 'PROCEDURE',",
        " 'PACKAGE', 'PACKAGE BODY', 'SEQUENCE', 'TRIGGER', 'TYPE', 'TYPE BODY')",
        "order by referenced_type, referenced_owner, referenced_name"}),
     Match::Exact, L({"TABLE|SCOTT|DEPT", "TABLE|SCOTT|EMP"})},
    {"TriggerReferences", "SCOTT",
     L({"select distinct referenced_type, referenced_owner, referenced_name from all_dependencies",
        "where owner = 'SCOTT'", "and name = 'EMP_RAISE_TRG'", "and type = 'TRIGGER'",
        "and referenced_type in ('TABLE', 'VIEW', 'FUNCTION', 'PROCEDURE',",
        " 'PACKAGE', 'PACKAGE BODY', 'SEQUENCE', 'TRIGGER', 'TYPE', 'TYPE BODY')",
        "order by referenced_type, referenced_owner, referenced_name"}),
     Match::Exact, L({"FUNCTION|SCOTT|EMP_CHECK_RAISE", "TABLE|SCOTT|EMP"})},
    {"TableReferencedBy", "SCOTT",
     L({"select distinct type, owner, name from all_dependencies", "where referenced_owner = 'SCOTT'",
        "and referenced_name = 'EMP'", "and referenced_type = 'TABLE'", "order by type, owner, name"}),
     Match::Exact, L({"TRIGGER|SCOTT|EMP_DEFAULTS_TRG", "TRIGGER|SCOTT|EMP_RAISE_TRG",
                      "VIEW|SCOTT|DEPT_SALARIES", "VIEW|SCOTT|EMP_DEPT"})},
    {"TablespacesFolder", "SYSTEM", L({"select tablespace_name from dba_tablespaces"}),
     Match::Contains, L({"PG_DEFAULT", "PG_GLOBAL"})},
    {"DataFilesFolder", "SYSTEM",
     L({"select file_name from dba_data_files", "where tablespace_name = 'PG_DEFAULT'"}),
     Match::Exact, L({"~/.+/base"})},
    {"TablespaceTables", "SCOTT",
     L({"select owner, table_name from all_tables", "where tablespace_name = 'PG_DEFAULT' order by 2"}),
     Match::Contains, L({"SCOTT|BIG_TABLE", "SCOTT|EMP", "!HR|EMP"})},
    {"TablespaceIndexes", "SCOTT",
     L({"select owner, index_name from all_indexes", "where tablespace_name = 'PG_DEFAULT' order by 2"}),
     Match::Contains, L({"SCOTT|PK_EMP", "SCOTT|UK_DEPT_DNAME"})},

    // Table and index DDL.
    {"TableColumns", "SCOTT",
     L({"select column_name, data_type, data_length, data_precision, data_scale, nullable, data_default, table_name",
        "from all_tab_columns", "where table_name = 'EMP'", "and owner = 'SCOTT'"}),
     Match::Exact, L({"EMPNO|NUMBER|22|4|0|N||EMP", "ENAME|VARCHAR2|10|||Y||EMP",
                      "JOB|VARCHAR2|9|||Y||EMP", "MGR|NUMBER|22|4|0|Y||EMP", "HIREDATE|DATE|7|||Y||EMP",
                      "SAL|NUMBER|22|7|2|Y||EMP", "COMM|NUMBER|22|7|2|Y||EMP",
                      "DEPTNO|NUMBER|22|2|0|N|10|EMP"})},
    {"TableStorage", "SYSTEM",
     L({"select * from dba_tables where owner = 'SCOTT'", "and table_name = 'BIG_TABLE'"}),
     Match::Fields, L({"TABLESPACE_NAME=PG_DEFAULT", "PCT_FREE=0", "PCT_USED=", "INI_TRANS=1",
                       "MAX_TRANS=255", "INITIAL_EXTENT=65536", "NUM_ROWS=100000", "~BLOCKS=[1-9][0-9]+",
                       "CACHE=N"})},
    {"TableTablespace", "SCOTT",
     L({"select tablespace_name from all_tables where table_name = 'BIG_TABLE'"}),
     Match::Exact, L({"PG_DEFAULT"})},
    {"TableIndexList", "SCOTT",
     L({"select index_name from all_indexes where table_name = 'EMP' and table_owner = 'SCOTT'"}),
     Match::Contains, L({"PK_EMP", "EMP_ENAME_IDX", "EMP_DEPT_JOB_IDX"})},
    {"IndexStatementColumns", "SCOTT",
     L({"SELECT INDEX_OWNER, INDEX_NAME, TABLE_OWNER, TABLE_NAME, COLUMN_NAME, COLUMN_POSITION",
        "FROM ALL_IND_COLUMNS WHERE INDEX_NAME = 'EMP_DEPT_JOB_IDX'", "AND INDEX_OWNER = 'SCOTT'",
        "ORDER BY INDEX_NAME, COLUMN_POSITION"}),
     Match::Exact, L({"SCOTT|EMP_DEPT_JOB_IDX|SCOTT|EMP|DEPTNO|1", "SCOTT|EMP_DEPT_JOB_IDX|SCOTT|EMP|JOB|2"})},
    {"UniqueIndexHeader", "SCOTT",
     L({"select uniqueness, tablespace_name, index_type from all_indexes", "where index_name = 'PK_EMP'",
        "and owner = 'SCOTT'"}),
     Match::Exact, L({"UNIQUE|PG_DEFAULT|NORMAL"})},
    {"NonUniqueIndexHeader", "SCOTT",
     L({"select uniqueness, tablespace_name, index_type from all_indexes", "where index_name = 'EMP_ENAME_IDX'",
        "and owner = 'SCOTT'"}),
     Match::Exact, L({"NONUNIQUE|PG_DEFAULT|NORMAL"})},
    {"IndexStorage", "SYSTEM",
     L({"select * from dba_indexes where owner = 'SCOTT'", "and index_name = 'PK_EMP'"}),
     Match::Fields, L({"PCT_FREE=10", "INI_TRANS=2", "MAX_TRANS=255", "STATUS=VALID", "UNIQUENESS=UNIQUE"})},

    // Statements of sequences, synonyms, views, stored code.
    {"Sequence", "SCOTT",
     L({"select * from all_sequences", "where sequence_owner = 'SCOTT'", "and sequence_name = 'EMP_SEQ'"}),
     Match::Exact, L({"SCOTT|EMP_SEQ|1|9223372036854775807|1|N|N|20|8000"})},
    {"Synonym", "SCOTT", L({"select * from all_synonyms where synonym_name = 'EMP'"}),
     Match::Exact, L({"PUBLIC|EMP|SCOTT|EMP|"})},
    {"ViewText", "SCOTT",
     L({"SELECT * FROM ALL_VIEWS", "WHERE OWNER = 'SCOTT'", "AND VIEW_NAME = 'EMP_DEPT'"}),
     Match::Exact, L({"~SCOTT\\|EMP_DEPT\\|\\d+\\|SELECT e\\.empno,.*JOIN dept d ON d\\.deptno = e\\.deptno\\|\\|\\|\\|\\|\\|"})},
    {"FunctionSource", "SCOTT",
     L({"select text from all_source", "where owner = 'SCOTT'", "and name = 'GET_SALARY'",
        "and type = 'FUNCTION'", "order by line"}),
     Match::Contains, L({"FUNCTION scott.get_salary(p_empno numeric)\r\n", " RETURNS numeric\r\n",
                         "  RETURN v_sal;\r\n"})},
    {"TriggerDescription", "SCOTT",
     L({"select description, when_clause, trigger_body from all_triggers", "where owner = 'SCOTT'",
        "and trigger_name = 'EMP_RAISE_TRG'"}),
     Match::Exact, L({"~emp_raise_trg\r\nBEFORE UPDATE OF sal ON scott\\.emp\r\nFOR EACH ROW\r\n"
                      "\\|new\\.sal IS DISTINCT FROM old\\.sal\\|EXECUTE FUNCTION (scott\\.)?emp_check_raise\\(\\)"})},
    {"CheckCondition", "SCOTT",
     L({"select search_condition from all_constraints", "where owner = 'SCOTT'", "and constraint_name = 'CK_EMP_SAL'"}),
     Match::Exact, L({"~sal > 0(::numeric)?"})},
    {"TablespaceInfo", "SYSTEM",
     L({"select * from dba_tablespaces", "where tablespace_name = 'PG_DEFAULT'"}),
     Match::Fields, L({"TABLESPACE_NAME=PG_DEFAULT", "STATUS=ONLINE", "CONTENTS=PERMANENT"})},

    // The browser window's tabs.
    {"TableComment", "SCOTT",
     L({"select * from all_tab_comments", "where table_name = 'EMP'", "and owner = 'SCOTT'"}),
     Match::Exact, L({"SCOTT|EMP|TABLE|Employees, with their manager and department"})},
    {"ObjectInfo", "SCOTT",
     L({"select * from all_objects", "where object_name = 'EMP'", "and owner = 'SCOTT'"}),
     Match::Exact, L({"~SCOTT\\|EMP\\|\\|\\d+\\|\\d+\\|TABLE\\|\\|\\|\\|VALID\\|N\\|N\\|N"})},
    {"TableSegmentInfo", "SYSTEM",
     L({"select t.*, s.header_file, s.header_block, s.bytes, s.blocks, s.extents", "from dba_tables t, dba_segments s",
        "where t.owner = s.owner", "and t.table_name = s.segment_name", "and t.owner = 'SCOTT'",
        "and t.TABLE_NAME = 'BIG_TABLE'"}),
     Match::Fields, L({"TABLE_NAME=BIG_TABLE", "~BYTES=[1-9][0-9]{6,}", "~EXTENTS=[1-9][0-9]+", "HEADER_BLOCK=0"})},
    {"IndexSegmentInfo", "SYSTEM",
     L({"select t.*, s.header_file, s.header_block, s.bytes, s.blocks, s.extents", "from dba_indexes t, dba_segments s",
        "where t.owner = s.owner", "and t.index_name = s.segment_name", "and t.owner = 'SCOTT'",
        "and t.index_NAME = 'PK_BIG_TABLE'"}),
     Match::Fields, L({"INDEX_NAME=PK_BIG_TABLE", "TABLE_NAME=BIG_TABLE", "~BYTES=[1-9][0-9]{5,}"})},
    {"GrantsData", "SCOTT",
     L({"SELECT * FROM ALL_TAB_PRIVS_MADE WHERE OWNER = 'SCOTT' AND TABLE_NAME = 'DEPT'"}),
     Match::Contains, L({"CLERK|SCOTT|DEPT|SCOTT|SELECT|NO|NO", "CLERK|SCOTT|DEPT|SCOTT|UPDATE|NO|NO"})},
    {"RecompiledObjectValid", "SCOTT",
     L({"SELECT STATUS FROM ALL_OBJECTS WHERE OBJECT_NAME = 'GET_SALARY' AND OWNER = 'SCOTT'"}),
     Match::Exact, L({"VALID"})},
    {"RecompiledObjectInvalid", "HR",
     L({"SELECT STATUS FROM ALL_OBJECTS WHERE OBJECT_NAME = 'BROKEN_PROC' AND OWNER = 'HR'"}),
     Match::Exact, L({"INVALID"})},

    // The worksheet.
    {"CompileError", "HR",
     L({"select line, position, ' line: '||line||' position: '||position||' '||text from user_errors where name = 'BROKEN_PROC'"}),
     Match::Exact, L({"~\\d+\\|\\d+\\| line: \\d+ position: \\d+ .*torvane_missing_table.*"})},
    {"PackagesTab", "SCOTT",
     L({"select NAME from all_source where owner = USER AND LINE = 1 AND TYPE = 'PACKAGE'"}),
     Match::Empty, {}, {}, Needs::UserPseudoColumn},
    {"ProceduresTab", "SCOTT",
     L({"select NAME ||' - '|| TYPE from all_source where owner = USER AND LINE = 1 AND TYPE NOT IN ('PACKAGE', 'PACKAGE BODY')"}),
     Match::Contains, L({"GET_SALARY - FUNCTION", "RAISE_SALARY - PROCEDURE", "EMP_RAISE_TRG - TRIGGER"}),
     {}, Needs::UserPseudoColumn},
    {"LoadStoredObject", "SCOTT",
     L({"select text from all_source where owner = USER", "and name = 'RAISE_SALARY'", "and type = 'PROCEDURE'",
        "order by line"}),
     Match::Contains, L({"PROCEDURE scott.raise_salary(IN p_deptno numeric, IN p_percent numeric)\r\n"}),
     {}, Needs::UserPseudoColumn},
    {"DescribeTable", "SCOTT",
     L({"SELECT COLUMN_NAME, DATA_TYPE, DATA_LENGTH FROM ALL_TAB_COLUMNS", "WHERE TABLE_NAME = 'DEPT'",
        "AND OWNER = USER", "ORDER BY COLUMN_NAME"}),
     Match::Exact, L({"DEPTNO|NUMBER|22", "DNAME|VARCHAR2|14", "LOC|VARCHAR2|13"}), {}, Needs::UserPseudoColumn},

    // The main window.
    {"ServerVersion", "SCOTT", L({"select * from v$version"}), Match::Contains,
     L({"~PostgreSQL 15\\..*", "~orafce 4\\..*", "Torvane dictionary layer 1"})},
    {"ExportComments", "SCOTT",
     L({"SELECT TABLE_NAME, COMMENTS FROM ALL_TAB_COMMENTS", "WHERE OWNER = USER AND COMMENTS IS NOT NULL"}),
     Match::Contains, L({"DEPT|Departments of the company", "!BONUS|"}), {}, Needs::UserPseudoColumn},

    // The schema export.
    {"ExportTables", "SCOTT", L({"SELECT TABLE_NAME FROM ALL_TABLES WHERE OWNER = 'SCOTT'"}),
     Match::Contains, L({"BIG_TABLE", "BONUS", "DEPT", "EMP", "SALGRADE", "!EMP_DEPT"})},
    {"ExportObjects", "SCOTT", L({"SELECT OBJECT_NAME||'-'||OBJECT_TYPE FROM ALL_OBJECTS WHERE OWNER = 'SCOTT'"}),
     Match::Contains, L({"EMP-TABLE", "EMP_DEPT-VIEW", "EMP_SEQ-SEQUENCE", "PK_EMP-INDEX", "GET_SALARY-FUNCTION",
                         "RAISE_SALARY-PROCEDURE", "EMP_RAISE_TRG-TRIGGER"})},
    {"ExportViews", "SCOTT", L({"SELECT VIEW_NAME FROM ALL_VIEWS WHERE OWNER = 'SCOTT'"}),
     Match::Contains, L({"EMP_DEPT", "DEPT_SALARIES"})},
    {"ExportAllGrants", "SYSTEM",
     L({"SELECT TABLE_NAME, PRIVILEGE, GRANTEE FROM DBA_TAB_PRIVS", "WHERE OWNER = 'SCOTT'", "ORDER BY TABLE_NAME, GRANTEE"}),
     Match::Contains, L({"DEPT|SELECT|CLERK", "DEPT|UPDATE|CLERK", "EMP|SELECT|HR", "GET_SALARY|EXECUTE|HR"})},
    {"ExportSomeGrants", "SYSTEM",
     L({"SELECT TABLE_NAME, PRIVILEGE, GRANTEE FROM DBA_TAB_PRIVS", "WHERE OWNER = 'SCOTT'", "AND TABLE_NAME = 'EMP'",
        "ORDER BY TABLE_NAME, GRANTEE"}),
     Match::Exact, L({"EMP|SELECT|HR"})},
    {"ExportFunctions", "SCOTT",
     L({"select object_name from all_objects where owner = 'SCOTT' and object_type = 'FUNCTION'"}),
     Match::Contains, L({"GET_SALARY", "EMP_DEFAULTS", "EMP_CHECK_RAISE"})},
    {"ExportSource", "SCOTT",
     L({"select text from all_source", "where owner = 'SCOTT'", "and name = 'GET_SALARY'", "and type = 'FUNCTION'",
        "order by line"}),
     Match::Contains, L({"$function$\r\n"})},

    // The admin queries window (owner SCOTT).
    {"GrantFunctions", "SCOTT",
     L({"select 'GRANT EXECUTE ON '||OBJECT_NAME||' TO YuOrRoLe;' FROM all_OBJECTS WHERE OWNER= 'SCOTT' AND OBJECT_TYPE = 'FUNCTION'"}),
     Match::Contains, L({"GRANT EXECUTE ON GET_SALARY TO YuOrRoLe;"})},
    {"GrantSequences", "SCOTT",
     L({"select 'GRANT SELECT ON '||SEQUENCE_NAME||' TO YuOrRoLe;' FROM ALL_SEQUENCES WHERE SEQUENCE_OWNER= 'SCOTT'"}),
     Match::Exact, L({"GRANT SELECT ON EMP_SEQ TO YuOrRoLe;"})},
    {"GrantViews", "SCOTT",
     L({"select 'GRANT SELECT ON '||VIEW_NAME||' TO YuOrRoLe;' FROM ALL_VIEWS WHERE OWNER= 'SCOTT'"}),
     Match::Contains, L({"GRANT SELECT ON EMP_DEPT TO YuOrRoLe;"})},
    {"GrantTables", "SCOTT",
     L({"select 'GRANT SELECT, INSERT, DELETE, UPDATE ON '||TABLE_NAME||' TO YuOrRoLe;' FROM ALL_TABLES WHERE OWNER= 'SCOTT'"}),
     Match::Contains, L({"GRANT SELECT, INSERT, DELETE, UPDATE ON EMP TO YuOrRoLe;"})},
    {"SynonymIndexes", "SCOTT",
     L({"select 'CREATE PUBLIC SYNONYM '||INDEX_NAME||' FOR SCOTT.'||INDEX_NAME||';' FROM ALL_INDEXES WHERE OWNER= 'SCOTT'"}),
     Match::Contains, L({"CREATE PUBLIC SYNONYM PK_EMP FOR SCOTT.PK_EMP;"})},
    {"DropSynonyms", "SCOTT",
     L({"select 'DROP PUBLIC SYNONYM '||SYNONYM_name||';' from all_SYNONYMS where TABLE_owner= 'SCOTT'"}),
     Match::Exact, L({"DROP PUBLIC SYNONYM EMP;"})},
    {"RecompileProcedures", "SCOTT",
     L({"SELECT 'ALTER PROCEDURE '||OBJECT_NAME||' COMPILE'||';' FROM ALL_OBJECTS WHERE OWNER= 'SCOTT' AND OBJECT_TYPE = 'PROCEDURE'"}),
     Match::Exact, L({"ALTER PROCEDURE RAISE_SALARY COMPILE;"})},
    {"AuditTrailScript", "SCOTT",
     L({"SELECT 'AUDIT INSERT, UPDATE, DELETE ON SCOTT.'||TABLE_NAME||' BY ACCESS;' FROM ALL_TABLES WHERE OWNER = 'SCOTT'"}),
     Match::Contains, L({"AUDIT INSERT, UPDATE, DELETE ON SCOTT.EMP BY ACCESS;"})},
    {"AnalyzeScript", "SCOTT",
     L({"SELECT 'ANALYZE TABLE '||TABLE_NAME||' COMPUTE STATISTICS;' FROM ALL_TABLES WHERE OWNER = 'SCOTT'"}),
     Match::Contains, L({"ANALYZE TABLE DEPT COMPUTE STATISTICS;"})},
    {"UserTablespaces", "SYSTEM",
     L({"SELECT USERNAME||' '|| DEFAULT_TABLESPACE ||' '|| TEMPORARY_TABLESPACE FROM DBA_USERS ORDER BY USERNAME"}),
     Match::Contains, L({"SCOTT PG_DEFAULT PG_DEFAULT", "SYSTEM PG_DEFAULT PG_DEFAULT"})},
    {"ObjectsWithoutSynonym", "SCOTT",
     L({"SELECT AT.OBJECT_NAME FROM ALL_OBJECTS AT WHERE OBJECT_TYPE IN ('TABLE', 'VIEW', 'FUNCTION', 'PROCEDURE', 'PACKAGE', 'PACKAGE_BODY') AND OWNER= 'SCOTT' AND NOT EXISTS(SELECT SYNONYM_NAME FROM ALL_SYNONYMS WHERE SYNONYM_NAME = AT.OBJECT_NAME)"}),
     Match::Contains, L({"DEPT", "EMP_DEPT", "GET_SALARY", "!EMP"})},
    {"SystemTablespaceUsers", "SYSTEM",
     L({"SELECT SUBSTR(USERNAME,1,9), SUBSTR(PROFILE,1,8), SUBSTR(DEFAULT_TABLESPACE,1,8), SUBSTR(TEMPORARY_TABLESPACE,1,8) FROM DBA_USERS WHERE DEFAULT_TABLESPACE = 'SYSTEM' ORDER BY USERNAME"}),
     Match::Empty, {}},
    {"ListTablespaces", "SYSTEM", L({"SELECT TSNAME||' '||FNAME FROM SYS.SYSFILES"}),
     Match::Contains, L({"~PG_DEFAULT /.+/base", "~PG_GLOBAL /.+/global"})},
    {"UserSynonyms", "SCOTT",
     L({"select S.SYNONYM_NAME||', '||S.TABLE_OWNER from all_synonyms S, ALL_USERS U where U.USERname = S.TABLE_OWNER AND U.USERNAME NOT IN('SYS', 'SYSTEM', 'SYSMAN', 'DBSNMP')"}),
     Match::Exact, L({"EMP, SCOTT"})},
    {"TablesWithNoIndex", "SCOTT",
     L({"SELECT T.TABLE_NAME FROM ALL_TABLES T WHERE NOT EXISTS (SELECT * FROM ALL_INDEXES I WHERE T.TABLE_NAME = I.TABLE_NAME AND I.OWNER = 'SCOTT') AND T.OWNER = 'SCOTT'"}),
     Match::Contains, L({"BONUS", "SALGRADE", "!EMP", "!DEPT"})},
    {"ObjectTablespaceTables", "SCOTT",
     L({"SELECT TABLE_NAME||' '||TABLESPACE_NAME FROM ALL_TABLES WHERE OWNER = 'SCOTT'"}),
     Match::Contains, L({"EMP PG_DEFAULT"})},
    {"ObjectTablespaceIndexes", "SCOTT",
     L({"SELECT INDEX_NAME||' '||TABLESPACE_NAME FROM ALL_INDEXES WHERE OWNER = 'SCOTT'"}),
     Match::Contains, L({"PK_EMP PG_DEFAULT"})},

    // Users and roles.
    {"Roles", "SYSTEM", L({"SELECT ROLE FROM DBA_ROLES ORDER BY ROLE"}),
     Match::Contains, L({"ANALYST", "CLERK", "DBA", "!SCOTT"})},
    {"GrantedRoles", "SYSTEM", L({"SELECT DISTINCT GRANTED_ROLE FROM DBA_ROLE_PRIVS WHERE GRANTEE = 'BLAKE'"}),
     Match::Contains, L({"ANALYST", "CLERK"})},
    {"AvailableRoles", "SYSTEM",
     L({"SELECT DISTINCT D.ROLE FROM DBA_ROLES D WHERE NOT EXISTS (SELECT * FROM DBA_ROLE_PRIVS P WHERE GRANTEE = 'ADAMS' AND D.ROLE = P.GRANTED_ROLE)"}),
     Match::Contains, L({"ANALYST", "DBA", "!CLERK"})},
    {"DbaHasItsRole", "SYSTEM", L({"SELECT DISTINCT GRANTED_ROLE FROM DBA_ROLE_PRIVS WHERE GRANTEE = 'SYSTEM'"}),
     Match::Contains, L({"DBA"})},
    {"GrantedPrivileges", "SYSTEM", L({"SELECT DISTINCT PRIVILEGE FROM DBA_SYS_PRIVS WHERE GRANTEE = 'SCOTT'"}),
     Match::Exact, L({"CREATE SESSION"})},
    {"AvailablePrivileges", "SYSTEM",
     L({"SELECT DISTINCT D.PRIVILEGE FROM DBA_SYS_PRIVS D WHERE NOT EXISTS (SELECT * FROM DBA_SYS_PRIVS P WHERE GRANTEE = 'SCOTT' AND D.PRIVILEGE = P.PRIVILEGE)"}),
     Match::Contains, L({"SYSDBA", "!CREATE SESSION"})},

    // The database comparison (source SCOTT, destination HR).
    {"CompareObjects", "SCOTT",
     L({"SELECT DISTINCT TABLE_NAME", "FROM ALL_TAB_COLUMNS", "WHERE OWNER = :OWNER", "ORDER BY TABLE_NAME"}),
     Match::Contains, L({"DEPT", "EMP", "EMP_DEPT"}), {{"OWNER", "SCOTT"}}},
    {"CompareSourceColumns", "SCOTT",
     L({"SELECT TABLE_NAME, COLUMN_NAME,", "DECODE(NULLABLE,'N','NOT NULL ','')||DATA_TYPE", "||'('||DATA_LENGTH",
        "||DECODE(DATA_SCALE,'','',','||DATA_SCALE)||')', OWNER", "FROM ALL_TAB_COLUMNS", "WHERE OWNER = :OWNER",
        "AND TABLE_NAME = :TABLE_NAME", "ORDER BY COLUMN_NAME"}),
     Match::Exact, L({"EMP|COMM|NUMBER(22,2)|SCOTT", "EMP|DEPTNO|NOT NULL NUMBER(22,0)|SCOTT",
                      "EMP|EMPNO|NOT NULL NUMBER(22,0)|SCOTT", "EMP|ENAME|VARCHAR2(10)|SCOTT",
                      "EMP|HIREDATE|DATE(7)|SCOTT", "EMP|JOB|VARCHAR2(9)|SCOTT", "EMP|MGR|NUMBER(22,0)|SCOTT",
                      "EMP|SAL|NUMBER(22,2)|SCOTT"}),
     {{"OWNER", "SCOTT"}, {"TABLE_NAME", "EMP"}}, Needs::EmptyStringIsNull},
    {"CompareDestinationColumn", "HR",
     L({"SELECT TABLE_NAME, COLUMN_NAME,", "DECODE(NULLABLE,'N','NOT NULL ','')||DATA_TYPE", "||'('||DATA_LENGTH",
        "||DECODE(DATA_SCALE,'','',','||DATA_SCALE)||')', OWNER", "FROM ALL_TAB_COLUMNS", "WHERE OWNER = :OWNER",
        "AND TABLE_NAME = :TABLE_NAME", "AND COLUMN_NAME =:COLUMN_NAME"}),
     Match::Exact, L({"EMP|SAL|NOT NULL NUMBER(22,2)|HR"}),
     {{"OWNER", "HR"}, {"TABLE_NAME", "EMP"}, {"COLUMN_NAME", "SAL"}}, Needs::EmptyStringIsNull},

    // The performance monitor.
    {"Instance", "SYSTEM", L({"SELECT * FROM V$INSTANCE "}),
     Match::Fields, L({"INSTANCE_NUMBER=1", "STATUS=OPEN", "~VERSION=15\\..*", "~STARTUP_TIME=.*[0-9]{4}.*"})},
    {"Parameters", "SYSTEM", L({"SELECT NAME, VALUE, DESCRIPTION FROM V$PARAMETER ORDER BY NAME"}),
     Match::Contains, L({"~db_block_size\\|8192\\|.+", "~shared_buffers\\|.+\\|.+", "~db_block_buffers\\|[1-9][0-9]*\\|.+"})},
    {"SystemStatistics", "SYSTEM", L({"SELECT NAME, VALUE FROM V$SYSSTAT ORDER BY NAME"}),
     Match::Contains, L({"~consistent gets\\|[1-9][0-9]*", "db block gets|0", "~physical reads\\|[0-9]+"})},
    {"MemoryStatistics", "SYSTEM", L({"SELECT NAME, BYTES FROM V$SGASTAT ORDER BY NAME"}),
     Match::Contains, L({"~free memory\\|[0-9]+", "~Buffer Blocks\\|[1-9][0-9]*"})},
    {"BlockSize", "SYSTEM", L({"SELECT VALUE FROM V$PARAMETER WHERE UPPER(NAME) = 'DB_BLOCK_SIZE'"}),
     Match::Exact, L({"8192"})},
    {"TypeSizeOracle8", "SYSTEM", L({"SELECT TYPE_SIZE FROM V$TYPE_SIZE WHERE TYPE = 'KCBH'"}),
     Match::Exact, L({"24"})},
    {"TypeSize", "SYSTEM", L({"SELECT \"SIZE\" FROM V$TYPE_SIZE WHERE TYPE = 'SB2'"}),
     Match::Exact, L({"4"}), {}, Needs::QuotedUpperCaseName},
    {"TablesOfUser", "SCOTT", L({"SELECT TABLE_NAME FROM ALL_TABLES WHERE OWNER = USER"}),
     Match::Contains, L({"EMP", "BIG_TABLE"}), {}, Needs::UserPseudoColumn},
    {"InitTrans", "SYSTEM",
     L({"SELECT INI_TRANS FROM DBA_TABLES WHERE TABLE_NAME = 'HELP' AND OWNER = USER"}),
     Match::Exact, L({"1"}), {}, Needs::UserPseudoColumn},
    {"PctFree", "SYSTEM",
     L({"SELECT PCT_FREE FROM DBA_TABLES WHERE TABLE_NAME = 'HELP' AND OWNER = USER"}),
     Match::Exact, L({"10"}), {}, Needs::UserPseudoColumn},
    {"ColumnLengths", "SCOTT",
     L({"SELECT SUM(DATA_LENGTH+ 1) FROM ALL_TAB_COLUMNS WHERE OWNER = USER AND TABLE_NAME = 'BIG_TABLE'"}),
     Match::Exact, L({"82"}), {}, Needs::UserPseudoColumn},
    {"SpaceGridExtents", "SYSTEM",
     L({"select t.*, s.header_file, s.header_block, s.bytes, s.blocks, s.extents", "from dba_tables t, dba_segments s",
        "where t.owner = s.owner", "and t.table_name = s.segment_name", "and t.owner = user", "order by t.table_name"}),
     Match::Exact, L({"~SYSTEM\\|HELP\\|.*"}), {}, Needs::UserPseudoColumn},
    {"SpaceGridShow", "SYSTEM",
     L({"select t.*, s.header_file, s.header_block, s.bytes, s.blocks, s.extents", "from dba_tables t, dba_segments s",
        "where t.owner = s.owner", "and t.table_name = s.segment_name", "and t.owner = user", "and t.TABLE_NAME = 'HELP'"}),
     Match::Fields, L({"TABLE_NAME=HELP", "PCT_FREE=10", "HEADER_BLOCK=0", "~BYTES=[1-9][0-9]*", "EXTENTS=1"}), {},
     Needs::UserPseudoColumn},
    {"SpaceGridGo", "SYSTEM",
     L({"select t.*, s.header_file, s.header_block, s.bytes, s.blocks, s.extents", "from dba_tables t, dba_segments s",
        "where t.owner = s.owner", "and t.table_name = s.segment_name", "and t.owner = user", "and s.extents > 5"}),
     Match::Empty, {}, {}, Needs::UserPseudoColumn},
    {"SpaceGridRefresh", "SYSTEM", L({"select * from dba_tables", "where owner = user"}),
     Match::Fields, L({"OWNER=SYSTEM", "TABLE_NAME=HELP", "INI_TRANS=1"}), {}, Needs::UserPseudoColumn},
    {"SharedPool", "SYSTEM",
     L({"select to_number(p.value), s.bytes, round((s.bytes/p.value)*100, 4)", "from v$sgastat s, v$parameter p",
        "where s.name = 'free memory'", "and p.name = 'shared_pool_size'"}),
     Match::Exact, L({"~[1-9][0-9]+\\|[0-9]+\\|[0-9.]+"})},
    {"CacheHitRatio", "SYSTEM",
     L({"select sum(decode(name,'physical reads', value,0))phys,", "sum(decode(name,'db block gets',value,0)) gets,",
        "sum(decode(name,'consistent gets', value,0)) con_gets,",
        "trunc((1 - (sum(decode(name,'physical reads',value,0)) / ", "(sum(decode(name,'db block gets',value,0)) +",
        "sum(decode(name,'consistent gets',value,0)))))*100, 4) hitratio", "from v$sysstat"}),
     Match::Exact, L({"~[0-9]+\\|0\\|[1-9][0-9]*\\|[1-9][0-9]?(\\.[0-9]+)?"})},
    {"BlockStatus", "SYSTEM",
     L({"select    decode(state,0, 'FREE',", "          1,decode(lrba_seq,0,'AVAILABLE','BEING USED'),",
        "          3, 'BEING USED', state) \"BLOCK STATUS\",", "          count(*)", "from      x$bh",
        "group by  decode(state,0,'FREE',1,decode(lrba_seq,0,'AVAILABLE',", "          'BEING USED'),3, 'BEING USED', state)"}),
     Match::Contains, L({"~(AVAILABLE|BEING USED)\\|[1-9][0-9]*"})},
    {"DictionaryCacheHitRatio", "SYSTEM",
     L({"select round((1-(sum(GetMisses) / sum(Gets))) * 100, 4) from v$rowcache"}),
     Match::Exact, L({"~[1-9][0-9]?(\\.[0-9]+)?|100"})},
    {"LibraryCacheHitRatio", "SYSTEM", L({"select round(sum(gethits)/sum(gets)* 100, 4) from v$librarycache"}),
     Match::Exact, L({"~[0-9]{1,3}(\\.[0-9]+)?"})},
    {"BlockBuffers", "SYSTEM",
     L({"select sum(decode(name, 'db_block_buffers', value, 0)),", "sum(decode(name, 'db_block_size', value, 0)),",
        "sum(decode(name, 'db_block_buffers', value, 0))* sum(decode(name, 'db_block_size', value, 0))",
        "from V$PARAMETER"}),
     Match::Exact, L({"~[1-9][0-9]*\\|8192\\|[1-9][0-9]*"})},
    {"RollbackSegments", "SYSTEM",
     L({"select name, waits, extents, optsize, shrinks,", "aveshrink, wraps, extends, status",
        "from v$rollname n, v$rollstat s", "where n.usn = s.usn"}),
     Match::Empty, {}},

    // Top SQL, index relocation, the dictionary and audit viewers.
    {"TopSqlAllUsers", "SYSTEM", L({"select v.* from v$sqlarea v", "order by v.EXECUTIONS desc"}),
     Match::Fields, L({"~EXECUTIONS=[1-9][0-9]*", "~SQL_TEXT=.+"})},
    {"TopSqlOfUser", "SYSTEM",
     L({"select v.* from v$sqlarea v", ", dba_users u where v.parsing_user_id = u.user_id and u.username = 'SYSTEM'",
        "order by v.DISK_READS desc"}),
     Match::Fields, L({"~EXECUTIONS=[1-9][0-9]*", "~PARSING_USER_ID=[1-9][0-9]*"})},
    {"RelocateIndexList", "SCOTT",
     L({"SELECT INDEX_NAME, TABLE_NAME, TABLESPACE_NAME", "FROM ALL_INDEXES", "WHERE OWNER =USER"}),
     Match::Contains, L({"PK_EMP|EMP|PG_DEFAULT"}), {}, Needs::UserPseudoColumn},
    {"RelocateUniqueness", "SCOTT",
     L({"SELECT UNIQUENESS, TABLESPACE_NAME", "FROM ALL_INDEXES", "WHERE INDEX_NAME = :INDEX_NAME", "AND OWNER = USER"}),
     Match::Exact, L({"UNIQUE|PG_DEFAULT"}), {{"INDEX_NAME", "PK_EMP"}}, Needs::UserPseudoColumn},
    {"RelocateColumns", "SCOTT",
     L({"SELECT INDEX_OWNER, INDEX_NAME,", "TABLE_OWNER, TABLE_NAME, COLUMN_NAME,", "COLUMN_POSITION",
        "FROM ALL_IND_COLUMNS", "WHERE INDEX_NAME =:INDEX_NAME", "AND INDEX_OWNER = USER",
        "ORDER BY INDEX_NAME, COLUMN_POSITION"}),
     Match::Exact, L({"SCOTT|EMP_DEPT_JOB_IDX|SCOTT|EMP|DEPTNO|1", "SCOTT|EMP_DEPT_JOB_IDX|SCOTT|EMP|JOB|2"}),
     {{"INDEX_NAME", "EMP_DEPT_JOB_IDX"}}, Needs::UserPseudoColumn},
    {"Dictionary", "SCOTT", L({"SELECT * FROM SYS.DICTIONARY"}),
     Match::Contains, L({"ALL_OBJECTS|Objects accessible to the user", "~USER_ERRORS\\|.+", "~DICTIONARY\\|.+",
                         "!~DBA_USERS\\|.*", "!~V\\$SESSION\\|.*"})},
    {"DictionaryOfDba", "SYSTEM", L({"SELECT * FROM SYS.DICTIONARY"}),
     Match::Contains, L({"~DBA_USERS\\|.+", "~V\\$SESSION\\|.+", "~X\\$BH\\|.+", "~SYSFILES\\|.+"})},
    {"AuditTrail", "SYSTEM", L({"SELECT * FROM DBA_AUDIT_TRAIL"}), Match::Contains, {}},
};
// clang-format on

class DictionaryQuery : public ::testing::TestWithParam<DictCase>
{
protected:
    // Runs once, before the suite's first case, whichever cases a filter selects. Whatever
    // ensureBrokenProcedure prepares is therefore in place for cases such as CompileError and
    // RecompiledObjectInvalid even when they are run alone.
    static void SetUpTestSuite() { ensureBrokenProcedure(); }
};

} // namespace

// For each kCases entry: skip when its form is not translated, run the statement as the entry's
// user with its binds, stop on any reported error, then judge the rows as the entry's Match says.
TEST_P(DictionaryQuery, AnswersAsOracleWould)
{
    const DictCase &c = GetParam();
    // The short-circuit keeps translates from being asked about Nothing. The first case needing a
    // form pays for the probe, and later ones read the cache. If the probe fails, every case
    // needing that form is skipped.
    if (c.needs != Needs::Nothing && !translates(c.needs))
        GTEST_SKIP() << "needs the driver to translate " << needsText(c.needs)
                     << ", which this build does not";
    // Binds are passed even when empty, so statements without placeholders go through the same
    // call.
    const QueryResult r = runQuery(QString::fromUtf8(c.user), c.sql, c.binds);
    // An empty error string means the statement succeeded. The ASSERT ends the case here, so a
    // failing statement prints its text once instead of every expected row also failing.
    ASSERT_EQ(r.error, QString()) << c.sql.join(u'\n').toStdString();
    // Rows are kept in the order returned. Expected rows write a NULL column as an empty field
    // between separators, as in "ENAME|VARCHAR2|10|||Y||EMP", where precision, scale and default
    // are NULL.
    const QStringList rows = r.joinedRows();
    switch (c.match) {
    case Match::Empty:
        // Comparing with an empty list puts any unexpected rows in the failure message.
        EXPECT_EQ(rows, QStringList());
        break;
    case Match::Exact:
        // The count is checked first, and with ASSERT, so the loop below never indexes past the
        // end of expected. IndexesFolder, for instance, allows exactly three rows; a fourth index
        // on EMP fails here with all rows printed.
        ASSERT_EQ(rows.size(), c.expected.size()) << rows.join(u'\n').toStdString();
        // Row i is judged only against expected row i, so a correct row in the wrong position
        // fails. Within one row, a pattern may still span every field.
        for (qsizetype i = 0; i < rows.size(); ++i)
            EXPECT_TRUE(matches(c.expected[i], rows[i])) << "row " << i << ": " << rows[i].toStdString()
                                                         << "\nexpected: " << c.expected[i].toStdString();
        break;
    case Match::Contains:
        // Each entry is checked independently against the whole result. The order of entries does
        // not matter, extra rows are allowed, and a single row may satisfy several entries.
        for (const QString &e : c.expected) {
            // A leading '!' turns the entry into "no row may match". It is stripped before
            // matches() looks for '~', so "!~DBA_USERS\\|.*" forbids any row matching that
            // pattern. The prefixes therefore go in the order '!' then '~'.
            const bool absent = e.startsWith(u'!');
            const QString want = absent ? e.mid(1) : e;
            // The lambda captures want by reference and stops at the first matching row.
            const bool found = std::any_of(rows.begin(), rows.end(),
                                           [&](const QString &row) { return matches(want, row); });
            // Found must equal the inverse of absent. For example, "!EMP" in TablesWithNoIndex
            // fails if EMP is among the tables listed as having no index, and the message names
            // the entry and prints every row.
            EXPECT_EQ(found, !absent) << (absent ? "unexpected " : "missing ") << want.toStdString()
                                      << " in\n" << rows.join(u'\n').toStdString();
        }
        break;
    case Match::Fields:
        // Stops the case when the query returned no row, before any column is looked up.
        ASSERT_FALSE(rows.isEmpty());
        for (const QString &e : c.expected) {
            // The '~' is written before the column name, as in "~BYTES=...". It is removed to find
            // the column and then put back in front of the value, the only place matches() looks
            // for it.
            const bool pattern = e.startsWith(u'~');
            // section(u'=', 0, 0) keeps the text before the first '='. For example,
            // "~BYTES=[1-9][0-9]{6,}" gives column "BYTES".
            const QString column = e.mid(pattern ? 1 : 0).section(u'=', 0, 0);
            // section(u'=', 1) keeps everything after the first '=', later '=' signs included.
            // "PCT_USED=" therefore wants an empty value, and "~BYTES=[1-9][0-9]{6,}" becomes
            // "~[1-9][0-9]{6,}", which needs at least seven digits, so one million bytes or more.
            const QString want = (pattern ? QStringLiteral("~") : QString()) + e.section(u'=', 1);
            // Each field is reported on its own, so one run lists every column that differs, with
            // its actual and expected text.
            EXPECT_TRUE(matches(want, r.field(column)))
                << column.toStdString() << " is " << r.field(column).toStdString() << ", expected "
                << want.toStdString();
        }
        break;
    }
}

// Creates one test per kCases entry, named like
// Texts/DictionaryQuery.AnswersAsOracleWould/SchemaList. ValuesIn takes the array's bounds
// directly, so a new entry needs no registration elsewhere.
INSTANTIATE_TEST_SUITE_P(Texts, DictionaryQuery, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<DictCase> &i) {
                             // The test name is the entry's own name, unchanged. GoogleTest
                             // rejects duplicate names and characters other than letters, digits
                             // and underscores, so a repeated or punctuated name breaks the whole
                             // suite's instantiation.
                             return std::string(i.param.name);
                         });
