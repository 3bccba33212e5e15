#pragma once

#include "schemacompare.h"

#include <QStringList>
#include <functional>
#include <mutex>

// What a comparison's worker hands to its window: log lines and progress, collected under a lock
// and taken by the window in one go. The worker never waits for the window: it adds and moves
// on, and the window is told (once, until it takes) that something waits. A fast comparison so
// costs the window one update per turn of its event loop, not one per line.
class TCompareReport : public TCompareSink
{
public:
    // The progress as the bars show it; tables < 0 while the tables are not counted yet.
    struct Progress
    {
        int tables = -1;
        int tablesDone = 0;
        int columns = 0;
        int columnsDone = 0;
    };

    // notify is called on the worker's thread, under the report's lock, when news waits and the
    // window was told of none since its last take: it must only post to the window's thread.
    void setNotifier(std::function<void()> notify);
    // After this returns, notify is never called again.
    void clearNotifier();
    // The lines added since the last take, and the progress now.
    QStringList take(Progress *progress);

    void appendLine(const QString &line) override;
    void appendLines(const QStringList &lines);
    void startTables(int count) override;
    void stepTables() override;
    void startColumns(int count) override;
    void stepColumns() override;

private:
    // Under the lock: tells the window, unless it has been told already.
    void changed();

    std::mutex m_mutex;
    QStringList m_lines;
    Progress m_progress;
    bool m_told = false;
    std::function<void()> m_notify;
};
