#include "tmainform.h"

#include "tappcontext.h"

#include <QApplication>
#include <QMdiArea>
#include <QStatusBar>

TMainForm::TMainForm(TAppContext *context, QWidget *parent)
    : QMainWindow(parent), m_context(context)
{
    setWindowTitle(QStringLiteral("Torvane"));
    setCentralWidget(new QMdiArea(this));
    statusBar();
    connect(context, &TAppContext::loggedOn, this, &TMainForm::afterLogOn);
    if (context->OracleSession1()->connected())
        afterLogOn();
}

void TMainForm::afterLogOn()
{
    TOracleSession *s = m_context->OracleSession1();
    if (!s->connected())
        return;
    setWindowTitle(QStringLiteral("Torvane - Connected to ") + s->logonUsername() + u'@' +
                   s->logonDatabase());
    statusBar()->showMessage(m_context->serverVersion());
}
