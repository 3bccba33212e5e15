#include "tcheckform.h"

#include "safefile.h"
#include "tappcontext.h"
#include "tno3dcombobox.h"
#include "tquerythread.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// About 20 updates a second: the eye sees no more, and a long log is not repainted per line.
constexpr int kTakeInterval = 50;

void showProgress(QProgressBar *bar, int maximum, int done)
{
    // A bar whose range is 0 to 0 shows that work goes on while its size is not known; an
    // empty set of tables or columns is an empty bar instead.
    if (maximum < 0) {
        bar->setRange(0, 0);
        return;
    }
    bar->setRange(0, qMax(maximum, 1));
    bar->setValue(qMin(done, qMax(maximum, 1)));
}
} // namespace

TCheckForm::TCheckForm(TAppContext *context, QWidget *parent) : QWidget(parent), m_context(context)
{
    setObjectName(QStringLiteral("CheckForm"));
    setWindowTitle(QStringLiteral("Compare DB's"));

    m_destinationBox = new QGroupBox(
        QStringLiteral("Select a Destination To Compare With The Current Catabase"), this);
    m_alias = new TNo3dComboBox(m_destinationBox);
    m_alias->setObjectName(QStringLiteral("ComboBox3"));
    m_alias->setEditable(true);
    m_alias->setInsertPolicy(QComboBox::NoInsert);
    m_user = new QLineEdit(m_destinationBox);
    m_user->setObjectName(QStringLiteral("EditUserDest"));
    m_password = new QLineEdit(m_destinationBox);
    m_password->setObjectName(QStringLiteral("EditPWDest"));
    // Shown as dots: the password of another database is not for whoever looks at the screen.
    m_password->setEchoMode(QLineEdit::Password);
    m_start = new QPushButton(QStringLiteral("&Start"), m_destinationBox);
    m_start->setObjectName(QStringLiteral("ExeBtn"));
    m_stop = new QPushButton(QStringLiteral("S&top"), m_destinationBox);
    m_stop->setObjectName(QStringLiteral("Button2"));
    m_save = new QPushButton(QStringLiteral("Sa&ve"), m_destinationBox);
    m_save->setObjectName(QStringLiteral("Button1"));

    auto *fields = new QGridLayout(m_destinationBox);
    fields->addWidget(new QLabel(QStringLiteral("TNS Alias"), m_destinationBox), 0, 0);
    fields->addWidget(m_alias, 1, 0);
    fields->addWidget(new QLabel(QStringLiteral("User"), m_destinationBox), 0, 1);
    fields->addWidget(m_user, 1, 1);
    fields->addWidget(new QLabel(QStringLiteral("Password"), m_destinationBox), 0, 2);
    fields->addWidget(m_password, 1, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_start);
    buttons->addWidget(m_stop);
    buttons->addWidget(m_save);
    buttons->addStretch();
    fields->addLayout(buttons, 2, 0, 1, 3);

    auto *logBox = new QGroupBox(QStringLiteral("Database Log"), this);
    logBox->setObjectName(QStringLiteral("GroupBox4"));
    m_memo = new QPlainTextEdit(logBox);
    m_memo->setObjectName(QStringLiteral("Memo1"));
    m_memo->setReadOnly(true);
    m_memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    (new QVBoxLayout(logBox))->addWidget(m_memo);

    m_thisTable = new QProgressBar(this);
    m_thisTable->setObjectName(QStringLiteral("ThisTableProg"));
    m_allTables = new QProgressBar(this);
    m_allTables->setObjectName(QStringLiteral("AllTablesProg"));
    for (QProgressBar *bar : {m_thisTable, m_allTables}) {
        bar->setRange(0, 1);
        bar->setValue(0);
    }

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_destinationBox);
    layout->addWidget(logBox, 1);
    layout->addWidget(m_thisTable);
    layout->addWidget(m_allTables);
    resize(560, 420);

    m_saveDialog.filter = QStringLiteral("Text Files (*.txt);;All Files (*)");
    m_saveDialog.defaultExtension = QStringLiteral("TXT");

    // The user's name is typed in upper case, as Oracle shows it.
    connect(m_user, &QLineEdit::textEdited, this, [this](const QString &text) {
        const int cursor = m_user->cursorPosition();
        m_user->setText(text.toUpper());
        m_user->setCursorPosition(cursor);
    });
    connect(m_start, &QPushButton::clicked, this, guarded([this] { ExeBtnClick(); }, this));
    connect(m_stop, &QPushButton::clicked, this, guarded([this] { Button2Click(); }, this));
    connect(m_save, &QPushButton::clicked, this, guarded([this] { Button1Click(); }, this));
    m_takeTimer.setSingleShot(true);
    connect(&m_takeTimer, &QTimer::timeout, this, &TCheckForm::takeReport);

    // The comparison runs on sessions of its own: nothing here waits for the application's.
    setProperty("usableWhileSessionBusy", true);

    // FormCreate: the aliases the client knows; any other text may be typed.
    m_alias->addItems(m_context->OracleSession1()->databaseAliases());
    m_alias->setCurrentIndex(-1);
}

TCheckForm::~TCheckForm()
{
    stopWorker();
}

bool TCheckForm::running() const
{
    return m_worker && !m_worker->isFinished();
}

void TCheckForm::ExeBtnClick()
{
    // A second comparison beside a running one could never be stopped.
    if (running())
        return;
    m_worker.reset();
    m_memo->clear();
    showProgress(m_allTables, -1, 0);
    showProgress(m_thisTable, 0, 0);

    TOracleSession *session = m_context->OracleSession1();
    TCompareSettings settings;
    settings.source = {session->logonUsername(), session->logonPassword(),
                       session->logonDatabase()};
    settings.destination = {m_user->text(), m_password->text(), m_alias->currentText()};
    settings.factory = session->connectionFactory();

    m_report = std::make_shared<TCompareReport>();
    m_report->setNotifier([this] {
        QMetaObject::invokeMethod(this, &TCheckForm::workerReported, Qt::QueuedConnection);
    });
    m_worker = std::make_unique<TQueryThread>(std::move(settings), m_report);
    // The end of an earlier run, announced late, is not this run's end.
    connect(m_worker.get(), &QThread::finished, this, [this, run = ++m_runs] {
        if (run == m_runs)
            workerFinished();
    });
    m_start->setEnabled(false);
    m_worker->start();
}

void TCheckForm::Button2Click()
{
    if (running())
        m_worker->requestStop();
}

void TCheckForm::workerReported()
{
    if (m_takeTimer.isActive())
        return;
    const qint64 since = m_sinceTake.isValid() ? m_sinceTake.elapsed() : kTakeInterval;
    if (since < kTakeInterval)
        m_takeTimer.start(int(kTakeInterval - since));
    else
        takeReport();
}

void TCheckForm::takeReport()
{
    if (!m_report)
        return;
    m_sinceTake.start();
    TCompareReport::Progress progress;
    const QStringList lines = m_report->take(&progress);
    if (!lines.isEmpty())
        m_memo->appendPlainText(lines.join(u'\n'));
    showProgress(m_allTables, progress.tables, progress.tablesDone);
    showProgress(m_thisTable, progress.columns, progress.columnsDone);
}

void TCheckForm::workerFinished()
{
    m_takeTimer.stop();
    takeReport();
    // A run that failed before counting its tables leaves an empty bar, not a busy one.
    if (m_allTables->maximum() == 0)
        showProgress(m_allTables, 0, 0);
    m_start->setEnabled(true);
    emit comparisonEnded();
}

void TCheckForm::stopWorker()
{
    if (!m_worker)
        return;
    // From here on the worker posts nothing to this window.
    m_report->clearNotifier();
    m_worker->stopAndWait();
    m_worker.reset();
}

void TCheckForm::closeEvent(QCloseEvent *event)
{
    stopWorker();
    event->accept();
}

void TCheckForm::Button1Click()
{
    const QString path = TUserInterface::instance().saveFileName(this, m_saveDialog);
    if (path.isEmpty())
        return;
    QByteArray bytes;
    const QString text = m_memo->toPlainText();
    if (!text.isEmpty()) {
        for (const QString &line : text.split(u'\n'))
            bytes += (line + QStringLiteral("\r\n")).toUtf8();
    }
    writeFileSafely(path, bytes);
}
