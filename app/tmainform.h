#pragma once

#include <QMainWindow>

class TAppContext;

// The frame of the application: one logon, every tool a child window inside it.
class TMainForm : public QMainWindow
{
    Q_OBJECT
public:
    explicit TMainForm(TAppContext *context, QWidget *parent = nullptr);

    TAppContext *context() const { return m_context; }

private:
    void afterLogOn();

    TAppContext *m_context;
};
