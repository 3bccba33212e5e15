/*
 * Collects a comparison worker's log lines and progress counters under one mutex. Each adding call
 * ends in changed(), which calls the notifier at most once until take() clears m_told and hands
 * over the waiting lines.
 */
#include "comparereport.h"

void TCompareReport::setNotifier(std::function<void()> notify)
{
    std::lock_guard lock(m_mutex);
    m_notify = std::move(notify);
    // A new notifier starts untold, so it hears of the next change even if the old notifier was
    // told already.
    m_told = false;
}

void TCompareReport::clearNotifier()
{
    std::lock_guard lock(m_mutex);
    m_notify = nullptr;
}

QStringList TCompareReport::take(Progress *progress)
{
    std::lock_guard lock(m_mutex);
    m_told = false;
    if (progress)
        *progress = m_progress;
    // Leaves m_lines empty, so each line is taken exactly once.
    return std::exchange(m_lines, {});
}

void TCompareReport::changed()
{
    // Runs with the caller's lock held. With no notifier, nothing is marked as told.
    if (m_told || !m_notify)
        return;
    m_told = true;
    m_notify();
}

void TCompareReport::appendLine(const QString &line)
{
    std::lock_guard lock(m_mutex);
    m_lines.append(line);
    changed();
}

void TCompareReport::appendLines(const QStringList &lines)
{
    std::lock_guard lock(m_mutex);
    m_lines.append(lines);
    changed();
}

void TCompareReport::startTables(int count)
{
    std::lock_guard lock(m_mutex);
    m_progress.tables = count;
    m_progress.tablesDone = 0;
    changed();
}

void TCompareReport::stepTables()
{
    std::lock_guard lock(m_mutex);
    ++m_progress.tablesDone;
    changed();
}

void TCompareReport::startColumns(int count)
{
    std::lock_guard lock(m_mutex);
    m_progress.columns = count;
    m_progress.columnsDone = 0;
    changed();
}

void TCompareReport::stepColumns()
{
    std::lock_guard lock(m_mutex);
    ++m_progress.columnsDone;
    changed();
}
