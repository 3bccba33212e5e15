#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <atomic>
#include <functional>

class QWidget;
class TAppContext;

// Work that waits on the server, run on a thread of its own while the window's thread goes on
// with its events: windows repaint, move and resize, and Esc in the window that started it (or
// its Cancel button, through cancel()) asks the server to stop the statement. For that time the
// session belongs to the worker (any other use of it raises the session's busy text) and the
// context tells the windows, which grey what needs the session.
//
// The work must touch no widget and no object that tells widgets: only the session, its
// statements and data sets whose views are held (TOracleDataSet::beginWorkElsewhere), and plain
// values. One work at a time per session.
class TSessionWork : public QObject
{
    Q_OBJECT
public:
    // window: where Esc cancels (anywhere while it is not shown yet, as when it reads while it
    // is being made), and which the context names as busy.
    TSessionWork(TAppContext *context, QWidget *window);
    ~TSessionWork() override;

    // Runs work and returns when it has ended, raising what it raised. Raises the busy text at
    // once when the session is busy with other work.
    void run(const std::function<void()> &work);
    bool running() const { return m_running; }

    // Asks the server to stop; repeated until the work ends, since a request that comes
    // between two statements of the work stops nothing.
    void cancel();
    // Whether cancel() was called during the last run.
    // Safe from the worker too.
    bool cancelled() const { return m_cancelled; }
    // Milliseconds since the last run started.
    qint64 elapsed() const { return m_timer.elapsed(); }

signals:
    // Now and then while the work runs, with the time it has taken so far.
    void tick(qint64 milliseconds);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TAppContext *m_context;
    QPointer<QWidget> m_window;
    QElapsedTimer m_timer;
    bool m_running = false;
    std::atomic<bool> m_cancelled{false};
};

class TOracleSession;

// A window's statement off its thread, the usual way: when session is the application's one
// (null means that one), work runs through a TSessionWork with a busy cursor on the document
// window that widget is part of (where Esc cancels) and "<what>... 1.2 s (Esc cancels)" in the
// status bar; any other session (a worker window's own) runs it where it is. Returns false when
// the user cancelled it (the status bar then says "<what> cancelled."), true when it ran to its
// end; other errors are raised.
bool runSessionWork(QWidget *widget, const QString &what, const std::function<void()> &work,
                    TOracleSession *session = nullptr);

// For a work whose reads swallow their failures (reads for display that show what they could
// read): raises the cancel error when the user asked to stop the work that is running, so that
// it ends as cancelled rather than as complete. Does nothing outside a work.
void raiseIfSessionWorkCancelled();
