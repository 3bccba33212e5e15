/*
 * Runs a script's statements on the application's session and reports each one through a
 * TScriptOutput. ExecuteScript splits the script once. It then walks the statements, sending runs
 * of two or more that canShareRoundTrip to one executeBatch call, and every other statement to
 * ExecuteStatement: queries open in the data set, commands run on the scratch query, and server
 * output and compile errors are read afterwards. m_statementNumber, m_firstLines and
 * m_firstColumns are shared so that reportErrorPlace can map the server's offset back to the
 * script. Every call that waits on the server goes through onServer.
 */
#include "tscriptrunner.h"

#include "sqltext.h"

#include "eoracleerror.h"
#include "scriptfile.h"
#include "tappcontext.h"
#include "toracledataset.h"

#include <QElapsedTimer>
#include <QLocale>
#include <stdexcept>

TScriptRunner::TScriptRunner(TAppContext *context, TOracleDataSet *query, TScriptOutput *output)
    : m_context(context), m_query(query), m_output(output)
{
}

void TScriptRunner::setCollectServerOutput(bool on)
{
    m_collectOutput = on;
    TOracleSession *s = m_context->OracleSession1();
    // This holds only when the session is connected, accepts the setting, and collection is being
    // switched on. Otherwise readServerOutput polls dbmsOutputGetLine itself, and
    // canShareRoundTrip refuses batching while collection is on.
    m_driverCollects = s->connected() && s->setCollectServerOutput(on) && on;
}

bool TScriptRunner::ExecuteScript(const QStringList &editorLines, QStringList *appendLines)
{
    // An empty editor runs nothing and counts as success.
    if (editorLines.isEmpty())
        return true;
    QStringList script = editorLines;
    if (editorLines.first().startsWith(u'@')) {
        // Only the first line is looked at: the rest of the editor is not run. A file that cannot
        // be read or decoded raises before anything runs.
        script = ScriptFile::read(editorLines.first().mid(1), m_encoding);
        if (appendLines)
            *appendLines = script;
    }
    const auto [firstUnrun, lastUnrun] = UnrunLines(script);
    if (firstUnrun > 0)
        m_output->unrunText(firstUnrun, lastUnrun);
    // One pass over the script, not one per statement: a long script stays linear.
    m_firstColumns.clear();
    const QList<QStringList> statements =
        m_sqlPlusRule ? SplitSqlPlusStatements(script, &m_firstLines, &m_firstColumns)
                      : SplitStatements(script, &m_firstLines);
    for (int k = 1; k <= statements.size();) {
        m_statementNumber = k;
        if (stopRequested())
            return false;
        const QStringList &statement = statements[k - 1];
        if (statement.isEmpty())
            throw std::runtime_error(
                QStringLiteral("Statement %1 of the script is empty: two separator lines in a "
                               "row, or a separator on the first line")
                    .arg(k)
                    .toStdString());
        // A run of plain statements goes together: the server's round trips, not its work,
        // are most of the time of a long script of small statements.
        int end = k;
        // end starts at k itself and stops at the first statement that cannot share. For example,
        // if statements 3–5 are commands and 6 is a query, 3–5 go together and k becomes 6. A
        // single shareable statement goes through ExecuteStatement instead.
        while (end <= statements.size() && canShareRoundTrip(statements[end - 1]))
            ++end;
        if (end - k >= 2) {
            if (!executeTogether(statements.mid(k - 1, end - k)))
                return false;
            k = end;
            continue;
        }
        if (!ExecuteStatement(statement))
            return false;
        ++k;
    }
    return true;
}

bool TScriptRunner::canShareRoundTrip(const QStringList &statement) const
{
    // The SELECT test reads the first line only, the same test ExecuteStatement uses to choose the
    // result set. Creating statements are kept out so their compile errors can be looked up one by
    // one.
    return !statement.isEmpty() && !statement.first().toUpper().contains(QLatin1String("SELECT")) &&
           FindCreatedObjectName(statement).isEmpty() && (!m_collectOutput || m_driverCollects);
}

bool TScriptRunner::executeTogether(const QList<QStringList> &statements)
{
    QStringList texts;
    texts.reserve(statements.size());
    for (const QStringList &statement : statements)
        texts << statement.join(u'\n');
    QElapsedTimer timer;
    timer.start();
    DbBatchOutcome outcome;
    try {
        // An EOracleError is kept in outcome like a failure the batch reports itself, so both take
        // the same path below. Other exceptions propagate.
        onServer(nullptr, [&] { outcome = m_context->OracleSession1()->executeBatch(texts); });
    } catch (const EOracleError &) {
        outcome.error = std::current_exception();
    }
    // Statements that went together are each shown an equal share of the time they took.
    const QString elapsed =
        QLocale().toString(timer.nsecsElapsed() / 1e6 / statements.size(), 'f', 2);
    for (const DbBatchResult &r : outcome.results) {
        // Each result replaces the last one's messages, so after the loop the window shows the
        // last statement that ran.
        m_output->clearMessages();
        reportCommand(r.rowsProcessed, r.warningFlags);
        if (m_collectOutput && !r.serverOutput.isEmpty())
            m_output->serverOutput(r.serverOutput);
        m_output->scrollMessagesToTop();
        m_output->setElapsed(elapsed);
    }
    if (!outcome.error)
        return true;
    m_output->clearMessages();
    try {
        std::rethrow_exception(outcome.error);
    } catch (const EOracleError &e) {
        m_output->addMessage(e.message());
        // The one that failed follows those that ran.
        const qsizetype failed = qMin(qsizetype(outcome.results.size()), statements.size() - 1);
        m_statementNumber += int(failed);
        reportErrorPlace(statements[failed], e);
    }
    readServerOutput();
    m_output->scrollMessagesToTop();
    return false;
}

bool TScriptRunner::ExecuteStatement(const QStringList &statement)
{
    m_output->clearMessages();
    const bool isQuery = !statement.isEmpty() &&
                         statement.first().toUpper().contains(QLatin1String("SELECT"));
    QElapsedTimer timer;
    bool ok = true;
    if (isQuery) {
        m_query->close();
        m_query->sql().clear();
        m_query->sql() = statement;
        timer.start();
        try {
            // m_query is passed as held so its views let go of it while it opens.
            onServer(m_query, [this] { m_query->open(); });
        } catch (const EOracleError &e) {
            m_output->addMessage(e.message());
            reportErrorPlace(statement, e);
            readServerOutput();
            return false;
        }
        m_output->queryOpened(m_query);
        m_output->addMessage(QStringLiteral("Statement executed succesfully"));
    } else {
        TOracleQuery *q = m_context->TMPQuery();
        q->close();
        q->sql().clear();
        q->sql() = statement;
        timer.start();
        try {
            onServer(nullptr, [q] { q->execute(); });
            reportCommand(q->rowsProcessed(), q->warningFlags());
        } catch (const EOracleError &e) {
            m_output->addMessage(e.message());
            reportErrorPlace(statement, e);
            ok = false;
        }
    }
    // Taken before server output and the error lookup, so those are not counted in the statement's
    // time.
    const qint64 elapsed = timer.nsecsElapsed();
    readServerOutput();
    lookUpCompileError(statement);
    m_output->scrollMessagesToTop();
    if (ok)
        m_output->setElapsed(QLocale().toString(elapsed / 1e6, 'f', 2));
    return ok;
}

void TScriptRunner::onServer(TOracleDataSet *held, const std::function<void()> &call)
{
    // With no ServerCall set, the call runs inline on the caller's thread.
    if (m_serverCall)
        m_serverCall(held, call);
    else
        call();
}

void TScriptRunner::reportCommand(qint64 rowsProcessed, int warningFlags)
{
    m_output->commandExecuted();
    // The row count appears only when it is nonzero, and the success line only when no warning
    // flags are set.
    if (rowsProcessed != 0)
        m_output->addMessage(QStringLiteral(" Rows processed: ") + QString::number(rowsProcessed));
    if (warningFlags == 0)
        m_output->addMessage(QStringLiteral("Statement executed succesfully"));
}

void TScriptRunner::lookUpCompileError(const QStringList &statement)
{
    const QString name = FindCreatedObjectName(statement);
    if (name.isEmpty() || !m_context->OracleSession1()->connected())
        return;
    TOracleQuery *q = m_context->TMPQuery();
    q->close();
    q->sql().clear();
    // The name is compared as written, as a literal with its quotes doubled.
    QString literal = name;
    // For example, the name O'X becomes the literal 'O''X'.
    literal.replace(u'\'', QLatin1String("''"));
    q->sql() << QStringLiteral("select line, position, ' line: '||line||' position: '||position||' "
                               "'||text from user_errors where name = '") +
                    literal + u'\'';
    try {
        q->execute();
    } catch (const EOracleError &e) {
        // Without a dictionary to ask there is no error to show; the statement's own result
        // stands.
        Q_UNUSED(e)
        return;
    }
    // No rows means the object compiled without errors, so nothing is shown.
    if (q->eof())
        return;
    const QString message = q->fieldAsString(2);
    const int column = int(q->fieldAsFloat(1));
    const int line = int(q->fieldAsFloat(0)) + 1;
    q->close();
    if (message.isEmpty())
        return;
    m_output->addMessage(message);
    m_output->showCompileError(line, column);
}

void TScriptRunner::reportErrorPlace(const QStringList &statement, const EOracleError &error)
{
    if (error.position() <= 0)
        return;
    // The statement went to the server as its lines joined by line feeds.
    int at = error.position() - 1, line = 0;
    while (line < statement.size() && at > statement[line].size()) {
        at -= int(statement[line].size()) + 1;
        ++line;
    }
    // An offset past the statement's end is not shown.
    if (line >= statement.size())
        return;
    // Where the statement begins in the script; a statement run on its own begins it.
    const int k = m_statementNumber - 1;
    const int firstLine = m_firstLines.value(k), firstColumn = m_firstColumns.value(k);
    // The line is shown apart from the script (batch mode prints it): a password stays hidden.
    m_output->showErrorPlace(m_statementNumber, firstLine + line + 1,
                             at + 1 + (line == 0 ? firstColumn : 0),
                             hidePasswords(statement).value(0));
}

void TScriptRunner::readServerOutput()
{
    if (!m_collectOutput)
        return;
    TOracleSession *s = m_context->OracleSession1();
    if (!s->connected())
        return;
    QStringList lines = s->takeServerOutput();
    if (!m_driverCollects) {
        try {
            QString line;
            // Lines are read until the call returns nonzero. An EOracleError during the read hands
            // on nothing, not even lines already taken from the session.
            while (s->dbmsOutputGetLine(line) == 0)
                lines << line;
        } catch (const EOracleError &) {
            return;
        }
    }
    if (!lines.isEmpty())
        m_output->serverOutput(lines);
}
