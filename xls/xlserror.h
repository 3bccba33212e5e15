#pragma once

#include <QString>
#include <stdexcept>

// The error every operation of the spreadsheet writer raises; its text is the message shown to
// the user.
class EXLSError : public std::runtime_error
{
public:
    explicit EXLSError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {
    }
    QString message() const { return m_message; }

private:
    QString m_message;
};
