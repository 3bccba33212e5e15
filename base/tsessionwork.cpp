#include "tsessionwork.h"

#include "eoracleerror.h"
#include "tappcontext.h"

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLocale>
#include <QMdiSubWindow>
#include <QScopeGuard>
#include <QTimer>
#include <QWidget>
#include <thread>

namespace {
// Often enough for an elapsed time that reads as running, seldom enough to cost nothing.
constexpr int kTickMs = 100;
// A cancel request that came before the statement reached the server is sent again.
constexpr int kCancelRepeatMs = 500;
// The work that runs, for raiseIfSessionWorkCancelled(); set only while its worker lives.
std::atomic<TSessionWork *> g_runningWork{nullptr};
} // namespace

TSessionWork::TSessionWork(TAppContext *context, QWidget *window)
    : QObject(window), m_context(context), m_window(window)
{
}

TSessionWork::~TSessionWork() = default;

void TSessionWork::run(const std::function<void()> &work)
{
    TOracleSession *session = m_context->OracleSession1();
    if (m_running || session->lent())
        throw EOracleError(TOracleSession::busyText());
    m_running = true;
    m_cancelled = false;
    m_timer.start();
    session->lend();
    m_context->setSessionBusy(m_window);
    qApp->installEventFilter(this);

    QEventLoop loop;
    QTimer ticker;
    qint64 lastCancel = 0;
    connect(&ticker, &QTimer::timeout, this, [&] {
        const qint64 ms = m_timer.elapsed();
        if (m_cancelled && ms - lastCancel >= kCancelRepeatMs) {
            lastCancel = ms;
            session->cancel();
        }
        emit tick(ms);
    });
    ticker.start(kTickMs);

    std::exception_ptr error;
    g_runningWork = this;
    std::thread worker([&] {
        session->adopt();
        try {
            work();
        } catch (...) {
            error = std::current_exception();
        }
        // Posted, so that the loop ends even when it has not started yet.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    {
        const auto done = qScopeGuard([&] {
            worker.join();
            g_runningWork = nullptr;
            ticker.stop();
            qApp->removeEventFilter(this);
            session->giveBack();
            m_running = false;
            m_context->setSessionBusy(nullptr);
        });
        loop.exec();
    }
    if (error)
        std::rethrow_exception(error);
}

void TSessionWork::cancel()
{
    if (!m_running)
        return;
    m_cancelled = true;
    m_context->OracleSession1()->cancel();
}

bool TSessionWork::eventFilter(QObject *watched, QEvent *event)
{
    // Esc anywhere in the busy window stops the work; other windows keep their Esc. A window
    // that reads while it is being made is not up yet: Esc in whatever window the user sees
    // then stops its reading.
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
        const auto *key = static_cast<QKeyEvent *>(event);
        auto *widget = qobject_cast<QWidget *>(watched);
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier && widget &&
            m_window &&
            (widget == m_window || m_window->isAncestorOf(widget) || !m_window->isVisible())) {
            if (event->type() == QEvent::KeyPress)
                cancel();
            event->accept();
            return true;
        }
    }
    // The work runs with the window's objects: closing the window (or the frame around it)
    // stops the work instead, and the window closes when the user asks again.
    if (event->type() == QEvent::Close && m_window) {
        auto *widget = qobject_cast<QWidget *>(watched);
        // A top-level window (the main window) refuses its own close, with its own reason.
        if (widget && widget != m_window->window() &&
            (widget == m_window || widget->isAncestorOf(m_window))) {
            cancel();
            m_context->showStatus(QStringLiteral("The running statement is being cancelled: "
                                                 "close the window when it has stopped."));
            event->ignore();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

namespace {
// The document window a widget belongs to: the child of its frame in the main window, or its
// top-level window when it stands alone.
QWidget *documentWindow(QWidget *widget)
{
    for (QWidget *w = widget; w; w = w->parentWidget())
        if (qobject_cast<QMdiSubWindow *>(w->parentWidget()))
            return w;
    return widget->window();
}
} // namespace

bool runSessionWork(QWidget *widget, const QString &what, const std::function<void()> &work,
                    TOracleSession *session)
{
    TAppContext *context = TAppContext::instance();
    QWidget *window = documentWindow(widget);
    if (!context || (session && session != context->OracleSession1())) {
        work();
        return true;
    }
    TSessionWork run(context, window);
    QObject::connect(&run, &TSessionWork::tick, context, [context, what](qint64 ms) {
        context->showStatus(QStringLiteral("%1... %2 s (Esc cancels)")
                                .arg(what, QLocale().toString(ms / 1000.0, 'f', 1)));
    });
    window->setCursor(Qt::BusyCursor);
    const auto done = qScopeGuard([window] { window->unsetCursor(); });
    try {
        run.run(work);
    } catch (const EOracleError &) {
        if (!run.cancelled())
            throw;
        context->showStatus(QStringLiteral("%1 cancelled.").arg(what));
        return false;
    }
    context->showStatus(QString());
    return true;
}

void raiseIfSessionWorkCancelled()
{
    const TSessionWork *work = g_runningWork;
    if (work && work->cancelled())
        throw EOracleError(QStringLiteral("ORA-01013: user requested cancel of current operation"));
}
