#pragma once

#include <QDockWidget>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QSpinBox;
class QTimer;
class TAppContext;

// Shows what PL/SQL run in the shared session writes with DBMS_OUTPUT. While it is open, output is
// enabled for the session and the window polls for new lines on a timer. It floats, and docks
// into the main window's left or bottom panel.
class TDBMSForm : public QDockWidget
{
    Q_OBJECT
public:
    // Enables the session's output; a database error there is thrown and no window is made.
    explicit TDBMSForm(TAppContext *context, QWidget *parent = nullptr);
    ~TDBMSForm() override;

    static constexpr int FloatingWidth = 298;
    static constexpr int FloatingHeight = 170;

    QPlainTextEdit *Memo1() const { return m_memo; }
    QLabel *Label1() const { return m_label; }
    QSpinBox *Edit1() const { return m_interval; }
    QCheckBox *CheckBox1() const { return m_clear; }
    QTimer *Timer1() const { return m_timer; }

    // Reads the lines that wait in the session's buffer.
    void Poll();
    // The interval text as typed or stored: seconds, 0 for no polling.
    void setIntervalText(const QString &text);

    QSize sizeHint() const override { return {FloatingWidth, FloatingHeight}; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void Edit1Change(int seconds);
    void Timer1Timer();
    void saveState();
    void restoreState();

    TAppContext *m_context;
    QPlainTextEdit *m_memo;
    QLabel *m_label;
    QSpinBox *m_interval;
    QCheckBox *m_clear;
    QTimer *m_timer;
    bool m_polling = false; // whether the timer should run
};
