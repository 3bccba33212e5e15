#pragma once

#include "scriptsplit.h"

#include <QStringList>
#include <functional>

class EOracleError;
class TAppContext;
class TOracleDataSet;

// What a script run shows: the worksheet window and batch mode each answer these.
class TScriptOutput
{
public:
    virtual ~TScriptOutput() = default;
    virtual void clearMessages() = 0;
    virtual void addMessage(const QString &line) = 0;
    virtual void scrollMessagesToTop() {}
    // A query opened in the result set.
    virtual void queryOpened(TOracleDataSet *) {}
    // A command ran: the grid collapses.
    virtual void commandExecuted() {}
    // The first compile error: caret at column and line (from 1) of the whole editor text.
    virtual void showCompileError(int line, int column) { Q_UNUSED(line) Q_UNUSED(column) }
    // A statement failed where the server said: statement number statement (from 1) of the
    // script, whose first line is firstLine; the place's line and column (from 1) in the script.
    virtual void showErrorPlace(int statement, int line, int column, const QString &firstLine)
    {
        Q_UNUSED(statement) Q_UNUSED(line) Q_UNUSED(column) Q_UNUSED(firstLine)
    }
    virtual void setElapsed(const QString &text) = 0;
    // Lines the server printed (DBMS_OUTPUT) after a statement, when the run collects them.
    virtual void serverOutput(const QStringList &) {}
    // Text after the script's last separator line, which is not run: its first and last lines
    // that hold more than blanks (from 1, lines of the script that runs).
    virtual void unrunText(int firstLine, int lastLine)
    {
        Q_UNUSED(firstLine)
        Q_UNUSED(lastLine)
    }
};

// Runs scripts statement by statement on the application's session: a statement whose first
// line mentions SELECT opens in the result set, any other runs on the scratch statement.
class TScriptRunner
{
public:
    TScriptRunner(TAppContext *context, TOracleDataSet *query, TScriptOutput *output);

    // Runs the editor's lines; a first line "@file" runs that file instead and returns its lines
    // in *appendLines for the editor to append. Raises (EOracleError or std::runtime_error) for
    // an unreadable file or an empty statement; returns false when a statement failed.
    bool ExecuteScript(const QStringList &editorLines, QStringList *appendLines = nullptr);
    bool ExecuteStatement(const QStringList &statement);

    // When on, DBMS_OUTPUT lines are read after each statement and handed to the output.
    void setCollectServerOutput(bool on);
    // The encoding of "@" files; empty is UTF-8 (see ScriptFile).
    void setScriptEncoding(const QString &encoding) { m_encoding = encoding; }
    // When on, scripts are split by SplitSqlPlusStatements instead of the worksheet's rule.
    void setSqlPlusRule(bool on) { m_sqlPlusRule = on; }

    // How the calls that wait on the server run: a window runs them off its thread; held is the
    // data set the call opens, whose views must let go of it meanwhile (null for a command).
    // Without one they run where they are called.
    using ServerCall = std::function<void(TOracleDataSet *held, const std::function<void()> &call)>;
    void setServerCall(ServerCall call) { m_serverCall = std::move(call); }
    // Asked before each statement: when it answers true the run ends there, as after a failure.
    void setStopRequested(std::function<bool()> stop) { m_stopRequested = std::move(stop); }

private:
    // True when the statement may go to the server together with its neighbours: it reads no
    // rows and creates no stored code whose errors are looked up after it.
    bool canShareRoundTrip(const QStringList &statement) const;
    // Runs statements that may share round trips and reports each as ExecuteStatement does;
    // false when one failed.
    bool executeTogether(const QList<QStringList> &statements);
    // What the worksheet shows after a command that ran.
    void reportCommand(qint64 rowsProcessed, int warningFlags);
    void lookUpCompileError(const QStringList &statement);
    // Hands the output the place of a failed statement's error, when the server named one.
    void reportErrorPlace(const QStringList &statement, const EOracleError &error);
    void readServerOutput();
    void onServer(TOracleDataSet *held, const std::function<void()> &call);
    bool stopRequested() const { return m_stopRequested && m_stopRequested(); }

    TAppContext *m_context;
    TOracleDataSet *m_query;
    TScriptOutput *m_output;
    bool m_collectOutput = false;
    bool m_driverCollects = false;
    QString m_encoding;
    bool m_sqlPlusRule = false;
    // The statement running: its number in the script; where each statement of the script
    // begins (line and column from 0).
    int m_statementNumber = 1;
    QList<int> m_firstLines, m_firstColumns;
    ServerCall m_serverCall;
    std::function<bool()> m_stopRequested;
};
