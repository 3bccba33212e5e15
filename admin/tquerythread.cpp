#include "tquerythread.h"

#include "eoracleerror.h"
#include "logontext.h"

#include <QDateTime>
#include <QScopeGuard>

TQueryThread::TQueryThread(TCompareSettings settings, std::shared_ptr<TCompareReport> report,
                           QObject *parent)
    : QThread(parent), m_settings(std::move(settings)), m_report(std::move(report))
{
}

TQueryThread::~TQueryThread()
{
    stopAndWait();
}

void TQueryThread::stopAndWait()
{
    // A cancel that comes just before the worker's statement starts finds nothing to cancel: it
    // is sent again until the worker has ended.
    do
        requestStop();
    while (!wait(200));
}

void TQueryThread::requestStop()
{
    requestInterruption();
    std::lock_guard lock(m_moduleMutex);
    if (m_module)
        m_module->cancel();
}

void TQueryThread::setModule(TThreadForm *module)
{
    std::lock_guard lock(m_moduleMutex);
    m_module = module;
}

QString TQueryThread::shown(const QString &error) const
{
    return hideDatabasePassword(hideDatabasePassword(error, m_settings.source.database),
                                m_settings.destination.database);
}

void TQueryThread::run()
{
    try {
        compare();
    } catch (const EOracleError &e) {
        // A statement that a stop cancelled ends the comparison as a stop does.
        m_report->appendLine(isInterruptionRequested() ? compareCanceledLine()
                                                       : shown(e.message()));
    } catch (const std::exception &e) {
        m_report->appendLine(shown(QString::fromLocal8Bit(e.what())));
    } catch (...) {
        m_report->appendLine(QStringLiteral("The comparison failed with an unknown error"));
    }
}

void TQueryThread::compare()
{
    const auto stopRequested = [this] { return isInterruptionRequested(); };
    TThreadForm module(m_settings.factory);
    setModule(&module);
    // Before the sessions go: requestStop no longer reaches them.
    auto forget = qScopeGuard([&] {
        setModule(nullptr);
        try {
            module.releaseSessions();
        } catch (const std::exception &) {
            // A session that cannot log off cleanly is closed by its destructor all the same.
        }
    });

    const TCompareLogon &src = m_settings.source, &dest = m_settings.destination;
    try {
        module.logOn(src, dest);
    } catch (const EOracleError &e) {
        m_report->appendLines({QStringLiteral("Failed to logon!."), shown(e.message())});
        return;
    }
    if (!module.connected()) {
        m_report->appendLine(QStringLiteral("Failed to logon!."));
        return;
    }
    m_report->appendLines(compareHeader(QDateTime::currentDateTime(), src.user, src.database,
                                        dest.user, dest.database));

    TCompareSource source;
    TCompareDestination destination;
    module.readBoth(src.user.toUpper(), dest.user.toUpper(), stopRequested, source, destination);
    if (stopRequested())
        m_report->appendLine(compareCanceledLine());
    else
        compareSchemas(source.tables(), destination, *m_report, stopRequested);
}
