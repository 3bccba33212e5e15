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
    // window: where Esc cancels, and which the context names as busy.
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
