/*
 * Runs the Admin Queries window: a combo box of AdminScripts items, run and View SQL buttons that
 * start hidden, and a plain-text pane. Choosing an item runs its sections' queries on the shared
 * scratch statement inside a session work and writes the results into the pane. The run button
 * then executes each pane line that AdminScripts recognises as a statement, on that same scratch
 * statement. View SQL shows what the statement last held, and Save as writes the pane to a file.
 * The window adds its own menu item when it is built and removes it in closeEvent.
 */
#include "tadmform.h"

#include "adminscripts.h"
#include "eoracleerror.h"
#include "safefile.h"
#include "sqltext.h"
#include "tappcontext.h"
#include "tmainframe.h"
#include "tno3dcombobox.h"
#include "tsessionwork.h"
#include "tuserinterface.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QTextBlock>
#include <QToolButton>
#include <QVBoxLayout>
#include <stdexcept>

namespace {

// Buttons start hidden; ComboBox1Change shows them once a choice has been listed.
QToolButton *flatButton(const QString &name, const QString &caption, QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(caption);
    b->setAutoRaise(true);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->hide();
    return b;
}

} // namespace

TAdmForm::TAdmForm(TAppContext *context, QWidget *parent) : QWidget(parent), m_context(context)
{
    setWindowTitle(QStringLiteral("Admin Queries"));
    m_choices = new TNo3dComboBox(this);
    m_choices->setObjectName(QStringLiteral("ComboBox1"));
    m_choices->addItems(AdminScripts::items());
    m_choices->setMinimumContentsLength(40);
    m_run = flatButton(QStringLiteral("SpeedButton3"), QString(), this);
    m_viewSql = flatButton(QStringLiteral("SpeedButton1"), QStringLiteral("View SQL"), this);
    m_pane = new QPlainTextEdit(this);
    m_pane->setObjectName(QStringLiteral("RichEdit1"));
    m_pane->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_pane->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_pane->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    auto *top = new QHBoxLayout;
    top->addWidget(m_choices);
    top->addWidget(m_run);
    top->addWidget(m_viewSql);
    top->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_pane);

    // The pane is read, edited and saved while a statement of any window runs; what runs SQL
    // or shows the scratch statement (which the running work may be using) waits, greyed.
    for (QWidget *w : std::initializer_list<QWidget *>{m_choices, m_run, m_viewSql})
        m_context->greyWhileBusy(w);
    setProperty("usableWhileSessionBusy", true);

    // activated fires for a choice the user makes, not for index changes made in code.
    connect(m_choices, &QComboBox::activated, this,
            guarded([this](int index) { ComboBox1Change(index); }, this));
    connect(m_run, &QToolButton::clicked, this, guarded([this] { SpeedButton3Click(); }, this));
    connect(m_viewSql, &QToolButton::clicked, this, guarded([this] { SpeedButton1Click(); }, this));

    // Each open window has its own item, so that it saves its own pane.
    m_saveAs = new QAction(QStringLiteral("Sa&ve as..."), this);
    m_saveAs->setObjectName(QStringLiteral("AdmSaveAs"));
    connect(m_saveAs, &QAction::triggered, this, guarded([this] { SaveAs(); }, this));
    // Without a main frame no menu item is added; closeEvent checks the frame the same way before
    // removing it.
    if (TMainFrame *frame = m_context->mainFrame())
        frame->insertMenuItem(0, 2, m_saveAs);
}

TAdmForm::~TAdmForm() = default;

void TAdmForm::closeEvent(QCloseEvent *event)
{
    // Removed on close rather than in the destructor, so the item leaves the menu as soon as the
    // window closes.
    if (TMainFrame *frame = m_context->mainFrame())
        frame->removeMenuItem(m_saveAs);
    QWidget::closeEvent(event);
}

void TAdmForm::appendLine(const QString &line)
{
    m_pane->appendPlainText(line);
}

void TAdmForm::readQueryRows(const QString &sql, QStringList &rows)
{
    // The scratch statement is shared, so it is closed and cleared first to drop earlier SQL; on
    // failure it is closed and the error rethrown, while rows keeps what was read.
    TOracleQuery *q = m_context->TMPQuery();
    q->close();
    q->clear();
    q->sql() << sql;
    try {
        q->execute();
        while (!q->eof()) {
            rows << q->fieldAsString(0);
            q->next();
        }
    } catch (...) {
        q->close();
        throw;
    }
    q->close();
}

void TAdmForm::ComboBox1Change(int index)
{
    // Hidden on every change and shown again only after a complete listing whose choice has a run
    // caption.
    m_run->hide();
    // Index 0 leaves the pane untouched and only shows View SQL.
    if (index > 0) {
        TOracleSession *s = m_context->OracleSession1();
        // The user of the session now: after Login as Different User it is the new one.
        const QString owner = s->logonUsername().toUpper();
        const AdminScripts::Choice c = AdminScripts::choice(index, owner);
        m_pane->clear();
        if (!c.title.isEmpty())
            appendLine(AdminScripts::headerLine(c.title, QDateTime::currentDateTime(), owner,
                                                s->logonDatabase()));
        // Each piece goes into the pane in one append: a long listing would otherwise be laid
        // out row by row. What was read before a failure or a cancel stays in the pane.
        QStringList pieces;
        bool read = false;
        std::exception_ptr failure;
        try {
            read = runSessionWork(this, QStringLiteral("Running the admin query"), [&] {
                for (const AdminScripts::Section &section : c.sections) {
                    if (!section.line.isEmpty())
                        pieces << section.line;
                    if (section.sql.isEmpty())
                        continue;
                    QStringList rows;
                    // The guard runs on normal exit and on an exception alike, so a failing
                    // section's rows are still joined into one piece before the error leaves the
                    // loop.
                    const auto keep = qScopeGuard([&] {
                        if (!rows.isEmpty())
                            pieces << rows.join(u'\n');
                    });
                    readQueryRows(section.sql, rows);
                }
            });
        } catch (...) {
            // Held back so the pieces read so far reach the pane before the error is rethrown.
            failure = std::current_exception();
        }
        for (const QString &piece : std::as_const(pieces))
            appendLine(piece);
        if (failure)
            std::rethrow_exception(failure);
        // A listing cut short offers no script to run.
        if (!read)
            return;
        if (!c.runCaption.isEmpty()) {
            m_run->setText(c.runCaption);
            m_run->show();
        }
    }
    m_viewSql->show();
}

void TAdmForm::SpeedButton3Click()
{
    QStringList statements;
    QTextDocument *doc = m_pane->document();
    const int count = doc->blockCount();
    // Statements are collected from the pane before the work starts, so edits made while it runs
    // do not change what is run; lines statementOfLine does not accept are skipped.
    for (int i = 0; i < count; ++i)
        if (const std::optional<QString> statement =
                AdminScripts::statementOfLine(doc->findBlockByNumber(i).text()))
            statements << *statement;
    // The server's refusals of single lines, shown when the run has ended: the run goes on past
    // them.
    QList<QPair<QString, QString>> refusals;
    std::exception_ptr failure;
    try {
        runSessionWork(this, QStringLiteral("Running the script"), [&] {
            TOracleQuery *q = m_context->TMPQuery();
            for (const QString &statement : std::as_const(statements)) {
                q->close();
                q->clear();
                q->sql() << statement;
                try {
                    q->execute();
                } catch (const EOracleError &e) {
                    q->close();
                    // The password-hidden text replaces what the statement remembers before it is
                    // decided whether the run goes on.
                    q->sql() = hidePasswords(q->sql());
                    // Without a connection every further line would fail the same way.
                    if (!m_context->OracleSession1()->connected())
                        throw;
                    raiseIfSessionWorkCancelled();
                    refusals << qMakePair(hidePasswords(statement), hidePasswords(e.message()));
                    continue;
                }
                q->close();
                // What the scratch statement remembers may be shown later (View SQL).
                q->sql() = hidePasswords(q->sql());
            }
        });
    } catch (...) {
        failure = std::current_exception();
    }
    // One message box per refusal, shown after the work has ended; a failure is rethrown only
    // afterwards, so both are seen.
    for (const auto &[statement, message] : std::as_const(refusals))
        TUserInterface::instance().messageBox(this, statement + u'\n' + message,
                                              QStringLiteral("Oooops!"), QMessageBox::Ok,
                                              QMessageBox::NoIcon);
    if (failure)
        std::rethrow_exception(failure);
}

void TAdmForm::SpeedButton1Click()
{
    QString text;
    // Passwords are hidden again here, and each line is shown followed by a newline.
    for (const QString &line : hidePasswords(m_context->TMPQuery()->sql()))
        text += line + u'\n';
    TUserInterface::instance().messageBox(this, text, QCoreApplication::applicationName(),
                                          QMessageBox::Ok, QMessageBox::NoIcon);
}

void TAdmForm::SaveAs()
{
    QString file;
    // The main frame's shared save dialog is used when there is one; otherwise a dialog with text,
    // SQL, Excel and all-file filters and a TXT default extension.
    if (TMainFrame *frame = m_context->mainFrame()) {
        file = frame->runSaveDialog(this);
    } else {
        TFileDialogOptions o;
        o.filter = QStringLiteral(
            "Text Files (*.txt);;SQL Files (*.sql);;Excel Files (*.xls);;All Files (*)");
        o.defaultExtension = QStringLiteral("TXT");
        file = TUserInterface::instance().saveFileName(this, o);
    }
    if (file.isEmpty())
        return;
    QByteArray bytes;
    const QString text = m_pane->toPlainText();
    // An empty pane writes an empty file; otherwise each line is written in UTF-8 ending in CRLF,
    // so "a\nb" becomes "a\r\nb\r\n".
    if (!text.isEmpty())
        for (const QString &line : text.split(u'\n'))
            bytes += line.toUtf8() + "\r\n";
    writeFileSafely(file, bytes);
}
