#pragma once

#include "comparereport.h"
#include "tuserinterface.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <memory>

class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class TAppContext;
class TNo3dComboBox;
class TQueryThread;

// "Compare DB's": compares the columns of the logged-on user's schema (the source) with those of
// another user's schema (the destination, on this or another database) and logs what the
// destination lacks or describes differently. The comparison runs on a worker thread with
// sessions of its own, so the window stays usable and can stop it.
class TCheckForm : public QWidget
{
    Q_OBJECT
public:
    explicit TCheckForm(TAppContext *context, QWidget *parent = nullptr);
    // Stops a running comparison and waits for its end.
    ~TCheckForm() override;

    QGroupBox *GroupBox2() const { return m_destinationBox; }
    TNo3dComboBox *ComboBox3() const { return m_alias; }
    QLineEdit *EditUserDest() const { return m_user; }
    QLineEdit *EditPWDest() const { return m_password; }
    QPushButton *ExeBtn() const { return m_start; }
    QPushButton *Button2() const { return m_stop; }
    QPushButton *Button1() const { return m_save; }
    QPlainTextEdit *Memo1() const { return m_memo; }
    QProgressBar *ThisTableProg() const { return m_thisTable; }
    QProgressBar *AllTablesProg() const { return m_allTables; }

    // The save dialog's settings (the main window's shared save dialog).
    void setSaveDialog(const TFileDialogOptions &options) { m_saveDialog = options; }
    // Whether a comparison runs.
    bool running() const;

    void ExeBtnClick();
    void Button2Click();
    // Writes the log to a file that the save dialog asks for, one line per line.
    void Button1Click();

signals:
    // A comparison ended, and its last lines are in the log.
    void comparisonEnded();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void workerReported();
    void takeReport();
    void workerFinished();
    // Stops the running comparison, if any, and waits for its end. The worker never waits for
    // this thread, so the wait is as long as a cancelled statement or a logon takes.
    void stopWorker();

    TAppContext *m_context;
    QGroupBox *m_destinationBox;
    TNo3dComboBox *m_alias;
    QLineEdit *m_user;
    QLineEdit *m_password;
    QPushButton *m_start;
    QPushButton *m_stop;
    QPushButton *m_save;
    QPlainTextEdit *m_memo;
    QProgressBar *m_thisTable;
    QProgressBar *m_allTables;
    TFileDialogOptions m_saveDialog;

    std::shared_ptr<TCompareReport> m_report;
    std::unique_ptr<TQueryThread> m_worker;
    int m_runs = 0;
    // The log is brought up to date at most this often, however fast the lines come.
    QTimer m_takeTimer;
    QElapsedTimer m_sinceTake;
};
