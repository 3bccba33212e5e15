#pragma once

#include <QStringList>

// The statements of the performance monitor. Values from the dictionary and from the user go
// in as literals with their quotes doubled; the extent count only as a number in its range.
namespace PerfMonitorSql {

QStringList sessions();
QStringList instance();
QStringList blockStatus();
QStringList rollbackSegments();
// ALTER SYSTEM KILL SESSION 'sid, serial#'.
QString killSession(const QString &sid, const QString &serial);

QString parameters();
QString systemStatistics();
QString memoryStatistics();
QStringList sharedPool();
QStringList cacheHitRatio();
QString dictionaryCacheHitRatio();
QString libraryCacheHitRatio();
QStringList blockBuffers();

QString userTables();

// The space grids' query: every table of the user with its segment, for one table, or for the
// tables of more extents than given.
constexpr int MaxExtents = 500;
QStringList tablesOrdered();
QStringList tableNamed(const QString &table);
// Raises for a count outside 0 to MaxExtents.
QStringList tablesWithMoreExtents(int extents);
// What the navigator's refresh button shows: the tables alone, without their segments.
QStringList userDbaTables();

} // namespace PerfMonitorSql
