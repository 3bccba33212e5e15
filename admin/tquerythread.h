#pragma once

#include "comparereport.h"
#include "tthreadform.h"

#include <QThread>
#include <memory>
#include <mutex>

// What one comparison needs, copied from the window when it starts: the worker reads no window
// and no shared session.
struct TCompareSettings
{
    TCompareLogon source;      // the main session's logon
    TCompareLogon destination; // the destination's fields
    DbConnectionFactory factory;
};

// One comparison on a thread of its own: it logs its own two sessions on, reads both sides,
// writes the log into its report and releases the sessions, whatever happens. An error ends it
// with the error's text in the log; nothing it raises leaves the thread.
class TQueryThread : public QThread
{
    Q_OBJECT
public:
    TQueryThread(TCompareSettings settings, std::shared_ptr<TCompareReport> report,
                 QObject *parent = nullptr);
    // Stops the comparison and waits for its end: a running thread is never destroyed.
    ~TQueryThread() override;

    // From the window's thread: the comparison stops at its next look at the request (once per
    // row read, table and column), and the statement it runs is cancelled.
    void requestStop();
    // Stops the comparison and waits for its end.
    void stopAndWait();

protected:
    void run() override;

private:
    void compare();
    void setModule(TThreadForm *module);
    // The text of an error as the log shows it: without the passwords of the databases.
    QString shown(const QString &error) const;

    const TCompareSettings m_settings;
    const std::shared_ptr<TCompareReport> m_report;
    // The worker's database side while it exists, for requestStop.
    std::mutex m_moduleMutex;
    TThreadForm *m_module = nullptr;
};
