#pragma once

#include "toraclequery.h"
#include "toraclesession.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include "toracledataset.h"

class TMainFrame;
class TOracleDataSet;

// What every window shares: the one session of the logon, the scratch statements that windows
// borrow for one-off reads, the export data set of the transfer buttons, and the server facts
// read at logon. The main window owns one; windows reach it through TAppContext::instance().
class TAppContext : public QObject
{
    Q_OBJECT
public:
    explicit TAppContext(QObject *parent = nullptr);
    TAppContext(DbConnectionFactory factory, QObject *parent = nullptr);
    ~TAppContext() override;

    static TAppContext *instance();

    TOracleSession *OracleSession1() { return &m_session; }
    TOracleQuery *TMPQuery() { return &m_tmpQuery; }
    TOracleQuery *TMPQuery2() { return &m_tmpQuery2; }

    // The first column of the first row as text; empty when there is no row or it is NULL.
    QString QueryValue(const QString &sql);
    // The first column of every row into list (cleared first). SQL longer than 255 characters is
    // cut to its first 255.
    void QueryList(QStringList &list, const QString &sql);

    bool IsOracle8() const { return m_isOracle8; }
    QString serverVersion() const { return m_serverVersion; }

    // What a command did, for the main window's status bar: commands that change the database
    // and show nothing else say so there.
    void showStatus(const QString &text) { emit statusMessage(text); }

    TOracleDataSet *exportDataSet() const { return m_exportDataSet; }
    void SetExportDataSet(TOracleDataSet *dataSet);

    // The main window's services for child windows; null while no main window is up (batch
    // mode, tests of a lone window).
    TMainFrame *mainFrame() const { return m_mainFrame; }
    void setMainFrame(TMainFrame *frame) { m_mainFrame = frame; }

    // While a window's work holds the session (TSessionWork): that window; null when the session
    // is free.
    QWidget *busyWindow() const { return m_busyWindow; }
    bool sessionBusy() const { return m_sessionBusy; }
    void setSessionBusy(QWidget *window);
    // An action or widget that needs the session: greyed while the session is busy, enabled
    // again after (when it was enabled before).
    void greyWhileBusy(QObject *actionOrWidget);

signals:
    // The session became busy (work of busyWindow() runs) or free again.
    void sessionBusyChanged(bool busy);
    void statusMessage(const QString &text);
    void exportDataSetChanged(TOracleDataSet *dataSet);
    // After each logon, when the version text and IsOracle8 are known.
    void loggedOn();

private:
    void afterLogOn();

    TOracleSession m_session;
    TOracleQuery m_tmpQuery;
    TOracleQuery m_tmpQuery2;
    QPointer<TOracleDataSet> m_exportDataSet;
    QString m_serverVersion;
    bool m_isOracle8 = false;
    TMainFrame *m_mainFrame = nullptr;
    QPointer<QWidget> m_busyWindow;
    bool m_sessionBusy = false;
    QList<QPointer<QObject>> m_greyedWhileBusy;
    QList<QPointer<QObject>> m_greyedNow;
};
