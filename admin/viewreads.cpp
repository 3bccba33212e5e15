/*
 * Runs each first read of a window and keeps one line per refused view, naming the view and the
 * server's text, so that report() can show them all in one message.
 */
#include "viewreads.h"

#include "eoracleerror.h"
#include "tuserinterface.h"

bool TViewReads::read(const QString &view, const std::function<void()> &read)
{
    try {
        read();
        return true;
    } catch (const EOracleError &e) {
        m_unread << view + QStringLiteral(": ") + e.message();
        return false;
    }
}

void TViewReads::report(QWidget *parent) const
{
    // Silent when every read succeeded, so a user with full rights sees nothing.
    if (!m_unread.isEmpty())
        reportError(QStringLiteral("These views could not be read; their lists stay empty:\n") +
                        m_unread.join(u'\n'),
                    parent);
}
