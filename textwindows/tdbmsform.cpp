#include "tdbmsform.h"

#include "tappcontext.h"
#include "tformstorage.h"
#include "tuserinterface.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>
#include <stdexcept>

namespace {
const QString kSection = QStringLiteral("DBMS");
const QString kIntervalKey = QStringLiteral("Edit1.Text");
const QString kClearKey = QStringLiteral("CheckBox1.Checked");
} // namespace

TDBMSForm::TDBMSForm(TAppContext *context, QWidget *parent)
    : QDockWidget(QStringLiteral("DBMS Output"), parent), m_context(context)
{
    setObjectName(QStringLiteral("DBMSForm"));
    // It polls only while the session is free, and greys nothing else.
    setProperty("usableWhileSessionBusy", true);
    setAttribute(Qt::WA_DeleteOnClose);
    setAllowedAreas(Qt::LeftDockWidgetArea | Qt::BottomDockWidgetArea);

    auto *body = new QWidget(this);
    m_label = new QLabel(QStringLiteral("Polling Interval"), body);
    m_interval = new QSpinBox(body);
    m_interval->setObjectName(QStringLiteral("Edit1"));
    m_interval->setRange(0, std::numeric_limits<int>::max() / 1000);
    m_interval->setSingleStep(1);
    m_interval->setWrapping(false);
    m_clear = new QCheckBox(QStringLiteral("Clear old message"), body);
    m_clear->setObjectName(QStringLiteral("CheckBox1"));
    m_clear->setLayoutDirection(Qt::RightToLeft); // the caption on the left
    m_memo = new QPlainTextEdit(body);
    m_memo->setObjectName(QStringLiteral("Memo1"));

    // The check box has a row of its own: beside the interval it would be cut off at the
    // window's floating width.
    auto *top = new QHBoxLayout;
    top->setContentsMargins(2, 2, 2, 0);
    top->addWidget(m_label);
    top->addWidget(m_interval);
    top->addStretch();
    auto *second = new QHBoxLayout;
    second->setContentsMargins(2, 0, 2, 2);
    second->addWidget(m_clear);
    second->addStretch();
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(top);
    layout->addLayout(second);
    layout->addWidget(m_memo);
    // The window may be made narrower than its row of controls, as it is when it floats.
    body->setMinimumSize(100, 60);
    setWidget(body);

    m_timer = new QTimer(this);
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, &TDBMSForm::Timer1Timer);
    connect(m_interval, &QSpinBox::valueChanged, this, &TDBMSForm::Edit1Change);

    m_context->OracleSession1()->dbmsOutputEnable(100000);
    m_polling = true;
    m_timer->start();
    restoreState();
    // A logon as another user is a new session: output is enabled there again, and nothing is
    // polled while no session is there to ask.
    TOracleSession *session = m_context->OracleSession1();
    connect(session, &TOracleSession::afterLogOff, this, [this] { m_timer->stop(); });
    connect(m_context, &TAppContext::loggedOn, this,
            guarded(
                [this] {
                    m_context->OracleSession1()->dbmsOutputEnable(100000);
                    if (m_polling)
                        m_timer->start();
                },
                this));
}

TDBMSForm::~TDBMSForm() = default;

void TDBMSForm::Edit1Change(int seconds)
{
    m_timer->stop();
    m_timer->setInterval(seconds * 1000);
    m_polling = seconds > 0;
    if (m_polling)
        m_timer->start();
}

void TDBMSForm::setIntervalText(const QString &text)
{
    bool ok = false;
    const int seconds = text.trimmed().toInt(&ok);
    if (!ok || seconds < m_interval->minimum() || seconds > m_interval->maximum()) {
        // No polling until a valid number is set.
        m_timer->stop();
        m_polling = false;
        throw std::runtime_error(
            QStringLiteral("'%1' is not a valid integer value").arg(text).toStdString());
    }
    const QSignalBlocker block(m_interval);
    m_interval->setValue(seconds);
    Edit1Change(seconds);
}

void TDBMSForm::Poll()
{
    TOracleSession *session = m_context->OracleSession1();
    if (!session->connected())
        return;
    QString line;
    session->dbmsOutputGetLine(line);
    // An empty first line ends the tick; what follows it waits for the next one.
    if (line.isEmpty())
        return;
    if (m_clear->isChecked())
        m_memo->clear();
    m_memo->appendPlainText(line);
    for (;;) {
        const int status = session->dbmsOutputGetLine(line);
        if (!line.isEmpty())
            m_memo->appendPlainText(line);
        if (status != 0)
            break;
    }
}

void TDBMSForm::Timer1Timer()
{
    // A failing tick reports once: no further ticks pile up more boxes behind the first.
    m_timer->stop();
    QPointer<TDBMSForm> self(this);
    try {
        // While a statement holds the session the lines wait in the server for the next tick.
        if (!m_context->sessionBusy())
            Poll();
    } catch (const std::exception &e) {
        reportError(e, this);
    }
    if (self && m_polling && !m_timer->isActive())
        m_timer->start();
}

void TDBMSForm::restoreState()
{
    const TFormStorage storage(kSection);
    m_clear->setChecked(storage.readString(kClearKey) == QLatin1String("1"));
    // The stored interval applies as a change of the box: a window whose box keeps its first
    // "0" polls every second.
    const QString interval = storage.readString(kIntervalKey, m_interval->text());
    if (interval != m_interval->text()) {
        try {
            setIntervalText(interval);
        } catch (const std::exception &e) {
            reportError(e, this);
        }
    }
}

void TDBMSForm::saveState()
{
    TFormStorage storage(kSection);
    storage.writeString(kIntervalKey, m_interval->text());
    storage.writeString(kClearKey,
                        m_clear->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
}

void TDBMSForm::closeEvent(QCloseEvent *event)
{
    m_polling = false;
    m_timer->stop();
    try {
        if (m_context->OracleSession1()->connected())
            m_context->OracleSession1()->dbmsOutputDisable();
    } catch (const std::exception &e) {
        reportError(e, this);
    }
    saveState();
    QDockWidget::closeEvent(event);
}
