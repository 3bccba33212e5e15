/*
 * Returns the texts of the performance monitor's queries, either as one string or as a list of
 * lines. Most are fixed. killSession, tableNamed and tablesWithMoreExtents put their argument into
 * the text, through sqlText for strings and QString::number for the count. The table listings all
 * start from tablesWithSegments and add one more condition or an ORDER BY.
 */
#include "perfmonitorsql.h"

#include "eoracleerror.h"
#include "sqltext.h"

namespace PerfMonitorSql {

namespace {

QStringList tablesWithSegments()
{
    // An inner join on owner and segment name, limited to the user's tables, so a table without a
    // segment row is not listed.
    return {
        QStringLiteral("select t.*, s.header_file, s.header_block, s.bytes, s.blocks, s.extents"),
        QStringLiteral("from dba_tables t, dba_segments s"),
        QStringLiteral("where t.owner = s.owner"),
        QStringLiteral("and t.table_name = s.segment_name"), QStringLiteral("and t.owner = user")};
}

} // namespace

QStringList sessions()
{
    return {QStringLiteral("SELECT * FROM V$SESSION"),
            QStringLiteral("WHERE USERNAME IS NOT NULL")};
}

QStringList instance()
{
    return {QStringLiteral("SELECT * FROM V$INSTANCE ")};
}

QStringList blockStatus()
{
    // State 0 shows as FREE; state 1 shows as AVAILABLE when lrba_seq is 0, else BEING USED; state
    // 3 shows as BEING USED; any other state shows as itself. The group by repeats the whole
    // decode rather than naming the alias.
    return {QStringLiteral("select    decode(state,0, 'FREE',"),
            QStringLiteral("          1,decode(lrba_seq,0,'AVAILABLE','BEING USED'),"),
            QStringLiteral("          3, 'BEING USED', state) \"BLOCK STATUS\","),
            QStringLiteral("          count(*)"),
            QStringLiteral("from      x$bh"),
            QStringLiteral("group by  decode(state,0,'FREE',1,decode(lrba_seq,0,'AVAILABLE',"),
            QStringLiteral("          'BEING USED'),3, 'BEING USED', state)")};
}

QStringList rollbackSegments()
{
    return {QStringLiteral("select name, waits, extents, optsize, shrinks,"),
            QStringLiteral("aveshrink, wraps, extends, status"),
            QStringLiteral("from v$rollname n, v$rollstat s"),
            QStringLiteral("where n.usn = s.usn")};
}

QString killSession(const QString &sid, const QString &serial)
{
    // Sid 12 and serial 345 give "ALTER SYSTEM KILL SESSION '12, 345'".
    return QStringLiteral("ALTER SYSTEM KILL SESSION '") + sqlText(sid) + QStringLiteral(", ") +
           sqlText(serial) + u'\'';
}

QString parameters()
{
    return QStringLiteral("SELECT NAME, VALUE, DESCRIPTION FROM V$PARAMETER ORDER BY NAME");
}

QString systemStatistics()
{
    return QStringLiteral("SELECT NAME, VALUE FROM V$SYSSTAT ORDER BY NAME");
}

QString memoryStatistics()
{
    return QStringLiteral("SELECT NAME, BYTES FROM V$SGASTAT ORDER BY NAME");
}

QStringList sharedPool()
{
    // The third column is free memory as a percentage of shared_pool_size, rounded to four places:
    // 10 MB free of 100 MB gives 10.
    return {QStringLiteral("select to_number(p.value), s.bytes, round((s.bytes/p.value)*100, 4)"),
            QStringLiteral("from v$sgastat s, v$parameter p"),
            QStringLiteral("where s.name = 'free memory'"),
            QStringLiteral("and p.name = 'shared_pool_size'")};
}

QStringList cacheHitRatio()
{
    // hitratio is (1 - physical reads / (db block gets + consistent gets)) * 100, truncated to
    // four places. 100 physical reads against 1000 gets gives 90.
    return {QStringLiteral("select sum(decode(name,'physical reads', value,0))phys,"),
            QStringLiteral("sum(decode(name,'db block gets',value,0)) gets,"),
            QStringLiteral("sum(decode(name,'consistent gets', value,0)) con_gets,"),
            QStringLiteral("trunc((1 - (sum(decode(name,'physical reads',value,0)) / "),
            QStringLiteral("(sum(decode(name,'db block gets',value,0)) +"),
            QStringLiteral("sum(decode(name,'consistent gets',value,0)))))*100, 4) hitratio"),
            QStringLiteral("from v$sysstat")};
}

QString dictionaryCacheHitRatio()
{
    // 50 misses out of 1000 gets gives 95.
    return QStringLiteral(
        "select round((1-(sum(GetMisses) / sum(Gets))) * 100, 4) from v$rowcache");
}

QString libraryCacheHitRatio()
{
    return QStringLiteral("select round(sum(gethits)/sum(gets)* 100, 4) from v$librarycache");
}

QStringList blockBuffers()
{
    // The third column is the buffer count times the block size, the buffer cache's size in bytes.
    return {QStringLiteral("select sum(decode(name, 'db_block_buffers', value, 0)),"),
            QStringLiteral("sum(decode(name, 'db_block_size', value, 0)),"),
            QStringLiteral("sum(decode(name, 'db_block_buffers', value, 0))* sum(decode(name, "
                           "'db_block_size', value, 0))"),
            QStringLiteral("from V$PARAMETER")};
}

QString userTables()
{
    return QStringLiteral("SELECT TABLE_NAME FROM ALL_TABLES WHERE OWNER = USER");
}

QStringList tablesOrdered()
{
    // The ORDER BY follows the last WHERE condition, so it must stay the last line.
    return tablesWithSegments() << QStringLiteral("order by t.table_name");
}

QStringList tableNamed(const QString &table)
{
    return tablesWithSegments() << QStringLiteral("and t.TABLE_NAME = '") + sqlText(table) + u'\'';
}

QStringList tablesWithMoreExtents(int extents)
{
    // The range is checked before any text is built and fails with an EOracleError. A count of 0
    // lists every table with at least one extent, since the test is strictly greater.
    if (extents < 0 || extents > MaxExtents)
        throw EOracleError(
            QStringLiteral("The number of extents must lie between 0 and %1").arg(MaxExtents));
    return tablesWithSegments() << QStringLiteral("and s.extents > ") + QString::number(extents);
}

QStringList userDbaTables()
{
    return {QStringLiteral("select * from dba_tables"), QStringLiteral("where owner = user")};
}

} // namespace PerfMonitorSql
