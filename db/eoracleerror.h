#pragma once

#include <QString>
#include <stdexcept>

// The error every database operation raises. Its message is the server's (or the client
// library's) own text, so that the user sees what the database said.
class EOracleError : public std::runtime_error
{
public:
    explicit EOracleError(const QString &message, const QString &sqlState = {}, int position = 0);

    QString message() const { return m_message; }
    // Five-character SQLSTATE when the server gave one; empty for client-side errors.
    QString sqlState() const { return m_sqlState; }
    // Where in the statement, as the caller sent it, the server found the error: a character
    // index from 1 into the statement's text (its lines joined by line feeds); 0 when the server
    // named no place.
    int position() const { return m_position; }

private:
    QString m_message;
    QString m_sqlState;
    int m_position = 0;
};
