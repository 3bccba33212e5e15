// Names and values on the real server: USER, DUAL and ROWID, '' as NULL, DECODE and MINUS.
#include "translatedtest.h"

TEST_F(Translated, UserDualAndRowid)
{
    asScott(QStringLiteral("drop table if exists scott.tr_rows; "
                             "create table scott.tr_rows (n int, t text); "
                             "insert into scott.tr_rows values (1, 'a'), (2, 'b'), (3, 'c')"));
    EXPECT_EQ(value(QStringLiteral("select user from dual")), QStringLiteral("SCOTT"));
    TOracleQuery q(s.get());
    q.sql() << QStringLiteral("select USER, A.*, A.ROWID from SCOTT.TR_ROWS A where A.N = 2");
    q.execute();
    ASSERT_FALSE(q.eof());
    EXPECT_EQ(q.fieldName(0), QStringLiteral("USER"));
    EXPECT_EQ(q.fieldName(3), QStringLiteral("ROWID"));
    const QString rowid = q.field(3);
    EXPECT_FALSE(rowid.isEmpty());
    q.close();

    // The row id read from the grid finds that row and no other.
    TOracleQuery u(s.get());
    u.sql() << QStringLiteral("update tr_rows set t = 'x' where rowid = :r");
    u.setVariable(QStringLiteral("R"), rowid);
    u.execute();
    EXPECT_EQ(u.rowsProcessed(), 1);
    EXPECT_EQ(column(s.get(), QStringLiteral("select t from tr_rows order by n")),
              (QStringList{"a", "x", "c"}));
    // USER as a column of a table stays that column.
    EXPECT_EQ(value(QStringLiteral("select count(*) from all_users u where u.username = USER")),
              QStringLiteral("1"));
}

TEST_F(Translated, EmptyTextIsNullWhereItStandsAloneAsAValue)
{
    asScott(QStringLiteral("drop table if exists scott.tr_empty; "
                             "create table scott.tr_empty (n numeric, t varchar(10), s numeric)"));
    // An exported INSERT script writes NULL as '', numbers included.
    value(QStringLiteral("INSERT INTO TR_EMPTY(N,T,S) VALUES ('1','','')"));
    value(QStringLiteral("INSERT INTO TR_EMPTY(N,T,S) VALUES ('2','b','3')"));
    value(QStringLiteral("update tr_empty set t = '' where n = 2"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from tr_empty where t is null")),
              QStringLiteral("2"));
    // The comparison window's column text: DECODE matches a NULL scale with '', and the
    // concatenation survives the empty result.
    EXPECT_EQ(column(s.get(), QStringLiteral("SELECT DECODE(N,'2','NOT NULL ','')||'NUMBER'"
                                             "||'('||N||DECODE(S,'','',','||S)||')' "
                                             "FROM TR_EMPTY ORDER BY N")),
              (QStringList{"NUMBER(1)", "NOT NULL NUMBER(2,3)"}));
}

TEST_F(Translated, DecodeAndMinusWorkAsOracles)
{
    EXPECT_EQ(column(s.get(), QStringLiteral(
                  "select decode(deptno, 10, 'A', 20, 'B', 30, 'C', 40, 'D', 'E') || "
                  "decode(comm, null, '-', 0, 'z', 'c') || decode(empno, 7369, 1.5, 2) "
                  "from scott.emp where empno in (7369, 7499, 7844) order by empno")),
              (QStringList{"B-1.5", "Cc2", "Cz2"}));
    EXPECT_EQ(column(s.get(), QStringLiteral("select deptno from scott.dept minus "
                                             "select deptno from scott.emp")),
              QStringList{"40"});
}

// Oracle's REPLACE: the replacement is optional, a NULL search or replacement reads as the empty
// text, and an empty result is NULL.
TEST_F(Translated, ReplaceWorksAsOracles)
{
    const std::pair<const char *, const char *> cases[] = {
        {"replace('abcb', 'b')", "ac"},
        {"replace('abc', null)", "abc"},
        {"replace('abc', '')", "abc"},
        {"replace('abc', 'b', null)", "ac"},
        {"replace('a.b.c', '.', '-')", "a-b-c"},
        {"nvl(replace('bb', 'b'), '<null>')", "<null>"},
        {"nvl(replace(null, 'b'), '<null>')", "<null>"},
        {"replace(ename, 'L')", "AEN"},
    };
    for (const auto &[expression, expected] : cases)
        EXPECT_EQ(value(QStringLiteral("select %1 from scott.emp where empno = 7499")
                            .arg(QLatin1String(expression))),
                  QLatin1String(expected))
            << expression;
}
