/*
 * The logon dialog: it takes user, password, database and a connect-as choice, keeps a registry
 * history of user@database entries, and drives the session's logon with retries. execute fills the
 * fields from the session and the history each round, writes the typed values back into the
 * session, then calls attempt. attempt logs on and records the history on success, or reports the
 * error. When automatic and the session already holds a username and password, the first attempt
 * skips the dialog.
 */
#include "toraclelogon.h"

#include "eoracleerror.h"
#include "toraclesession.h"
#include "tregistry.h"
#include "tuserinterface.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>

namespace {
// Registry key holding the values LogonHistory0, LogonHistory1 and so on.
const char kHistoryKey[] = "Software\\PELMONT";
} // namespace

TOracleLogon::TOracleLogon(TOracleSession *session, QWidget *parent)
    : QDialog(parent), m_session(session)
{
    setWindowTitle(QStringLiteral("Torvane Logon"));
    m_user = new QLineEdit(this);
    m_password = new QLineEdit(this);
    m_password->setEchoMode(QLineEdit::Password);
    m_database = new QComboBox(this);
    m_database->setEditable(true);
    m_database->setMaxVisibleItems(kAliasesShown);
    m_connectAs = new QComboBox(this);
    // PostgreSQL has no SYSDBA or SYSOPER logon: the choice is kept for the Oracle driver.
    m_connectAs->addItems({QStringLiteral("Normal"), QStringLiteral("SYSOPER"),
                           QStringLiteral("SYSDBA")});
    auto *form = new QFormLayout(this);
    form->addRow(QStringLiteral("&Username"), m_user);
    form->addRow(QStringLiteral("&Password"), m_password);
    form->addRow(QStringLiteral("&Database"), m_database);
    form->addRow(QStringLiteral("&Connect as"), m_connectAs);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // A history entry fills the user as well as the database.
    connect(m_database, &QComboBox::textActivated, this, [this](const QString &text) {
        // at > 0 needs a non-empty user before the '@': "scott@orcl" gives user "scott" and
        // database "orcl", while text without '@' or starting with it stays as chosen.
        const qsizetype at = text.indexOf(u'@');
        if (at > 0) {
            m_user->setText(text.left(at));
            m_database->setEditText(text.mid(at + 1));
        }
    });
}

QStringList TOracleLogon::history()
{
    TRegistry reg;
    QStringList out;
    if (!reg.openKeyReadOnly(QString::fromLatin1(kHistoryKey)))
        return out;
    for (int i = 0; i < kHistoryEntries; ++i) {
        const QString entry = reg.readString(QStringLiteral("LogonHistory%1").arg(i));
        // Empty slots are skipped, so the list can be shorter than kHistoryEntries.
        if (!entry.isEmpty())
            out << entry;
    }
    return out;
}

void TOracleLogon::addToHistory(const QString &user, const QString &database)
{
    QStringList entries = history();
    const QString entry = user + u'@' + database;
    // Removing then prepending moves a repeated entry to the front. value(i) writes empty strings
    // into unused slots, and entries past kHistoryEntries are dropped.
    entries.removeAll(entry);
    entries.prepend(entry);
    TRegistry reg;
    if (!reg.openKey(QString::fromLatin1(kHistoryKey)))
        return;
    for (int i = 0; i < kHistoryEntries; ++i)
        reg.writeString(QStringLiteral("LogonHistory%1").arg(i), entries.value(i));
}

bool TOracleLogon::ask()
{
    return exec() == QDialog::Accepted;
}

bool TOracleLogon::attempt()
{
    try {
        m_session->logOn();
        addToHistory(m_session->logonUsername(), m_session->logonDatabase());
        return true;
    } catch (const EOracleError &e) {
        reportError(e, this);
        return false;
    }
}

bool TOracleLogon::execute()
{
    // One attempt and then the retries, the first without the dialog when it may be automatic.
    int attempts = 0;
    if (m_automatic && !m_session->logonUsername().isEmpty() &&
        !m_session->logonPassword().isEmpty()) {
        // The automatic attempt counts, so the total stays m_retries + 1: with m_retries 2, a
        // failed automatic attempt leaves two dialogs.
        ++attempts;
        if (attempt())
            return true;
    }
    for (; attempts <= m_retries; ++attempts) {
        m_user->setText(m_session->logonUsername());
        m_password->clear();
        // Clearing first keeps items from piling up across retries.
        m_database->clear();
        m_database->addItems(history());
        const QStringList aliases = m_session->databaseAliases();
        m_database->addItems(aliases.mid(0, kAliasesShown));
        // Set after the items are added, so the session's database shows instead of the first
        // item.
        m_database->setEditText(m_session->logonDatabase());
        if (m_user->text().isEmpty())
            m_user->setFocus();
        else
            m_password->setFocus();
        // Cancel ends at once with false and no further retries.
        if (!ask())
            return false;
        m_session->setLogonUsername(m_user->text().trimmed());
        // The password is taken untrimmed; the user and database are trimmed.
        m_session->setLogonPassword(m_password->text());
        m_session->setLogonDatabase(m_database->currentText().trimmed());
        if (attempt())
            return true;
    }
    return false;
}
