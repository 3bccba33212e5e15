#include "tsessionwork.h"

#include "eoracleerror.h"
#include "tappcontext.h"

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QScopeGuard>
#include <QTimer>
#include <QWidget>
#include <thread>

namespace {
// Often enough for an elapsed time that reads as running, seldom enough to cost nothing.
constexpr int kTickMs = 100;
// A cancel request that came before the statement reached the server is sent again.
constexpr int kCancelRepeatMs = 500;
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
    // Esc anywhere in the busy window stops the work; other windows keep their Esc.
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
        const auto *key = static_cast<QKeyEvent *>(event);
        auto *widget = qobject_cast<QWidget *>(watched);
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier && widget &&
            m_window && (widget == m_window || m_window->isAncestorOf(widget))) {
            if (event->type() == QEvent::KeyPress)
                cancel();
            event->accept();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
