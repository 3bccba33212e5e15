#pragma once

#include <QString>
#include <stdexcept>

// The error every database operation raises. Its message is the server's (or the client
// library's) own text, so that the user sees what the database said.
class EOracleError : public std::runtime_error
{
public:
    explicit EOracleError(const QString &message, const QString &sqlState = {});

    QString message() const { return m_message; }
    // Five-character SQLSTATE when the server gave one; empty for client-side errors.
    QString sqlState() const { return m_sqlState; }

private:
    QString m_message;
    QString m_sqlState;
};
