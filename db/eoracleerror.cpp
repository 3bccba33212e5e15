/*
 * Keeps the message, SQLSTATE and position, and gives what() the message text.
 */
#include "eoracleerror.h"

EOracleError::EOracleError(const QString &message, const QString &sqlState, int position)
    : std::runtime_error(message.toStdString()), m_message(message), m_sqlState(sqlState),
      m_position(position)
{
}
