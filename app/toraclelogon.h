#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;
class TOracleSession;

// The logon dialog: user, password (masked), database with the logon history and the client's
// aliases, connect-as. The history keeps the last six user@database pairs, never passwords.
class TOracleLogon : public QDialog
{
    Q_OBJECT
public:
    explicit TOracleLogon(TOracleSession *session, QWidget *parent = nullptr);

    // With automatic on, the first attempt uses the session's logon texts without showing the
    // dialog when user and password are both given.
    void setAutomatic(bool on) { m_automatic = on; }
    bool automatic() const { return m_automatic; }
    int retries() const { return m_retries; }

    // Logs on, showing the dialog as needed; true when the session is connected. A failed
    // attempt shows the server's message and the dialog again, up to the retries.
    bool execute();

    static constexpr int kHistoryEntries = 6;
    static constexpr int kAliasesShown = 8;
    static QStringList history();
    static void addToHistory(const QString &user, const QString &database);

    QLineEdit *userEdit() const { return m_user; }
    QLineEdit *passwordEdit() const { return m_password; }
    QComboBox *databaseBox() const { return m_database; }
    QComboBox *connectAsBox() const { return m_connectAs; }

protected:
    // Shows the dialog; tests replace it to answer without a person.
    virtual bool ask();

private:
    bool attempt();

    TOracleSession *m_session;
    QLineEdit *m_user;
    QLineEdit *m_password;
    QComboBox *m_database;
    QComboBox *m_connectAs;
    bool m_automatic = false;
    int m_retries = 2;
};
