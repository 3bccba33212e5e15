#pragma once

#include "schemacompare.h"
#include "toraclequery.h"
#include "toraclesession.h"

#include <functional>

// The logon of one side of a comparison.
struct TCompareLogon
{
    QString user;
    QString password;
    QString database;
};

// The statement that reads every column of one owner (bind variable OWNER) with the fields of
// its description; the source's in table and column order, the destination's in any order,
// since its columns are looked up by name.
QStringList compareColumnsSql(bool inTableOrder);

// The database side of one comparison: its two sessions of its own (the source, logged on as the
// main session is, and the destination) and the two statements that read each side's columns.
// It is made, used and freed on the comparison's worker thread; only cancel() may be called from
// another thread.
class TThreadForm
{
public:
    explicit TThreadForm(const DbConnectionFactory &factory);

    TOracleSession OracleSession1; // the source
    TOracleSession OracleSession2; // the destination
    TOracleQuery ScrStructQuery;   // every column of the source's owner, in table and column order
    TOracleQuery DestStructQuery;  // every column of the destination's owner

    // Logs the source on and, when that succeeded, the destination; raises the server's error.
    void logOn(const TCompareLogon &source, const TCompareLogon &destination);
    bool connected() const { return OracleSession1.connected() && OracleSession2.connected(); }

    // Each side read once, in blocks. They stop early, with what was read, when stopRequested
    // says so; a cancelled statement raises the server's cancel error.
    TCompareSource readSource(const QString &owner, const std::function<bool()> &stopRequested);
    TCompareDestination readDestination(const QString &owner,
                                        const std::function<bool()> &stopRequested);
    // Both sides at once: the destination is read on a thread of its own over its own session,
    // so that both servers work side by side. The first error of either is raised, after the
    // other side has stopped.
    void readBoth(const QString &sourceOwner, const QString &destinationOwner,
                  const std::function<bool()> &stopRequested, TCompareSource &source,
                  TCompareDestination &destination);

    // Stops the statement either session runs, from any thread.
    void cancel();

    // Logs both sessions off.
    void releaseSessions();
};
