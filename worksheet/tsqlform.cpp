/*
 * A SQL*Plus-style worksheet window. It has lists of script files, stored packages and procedures,
 * an editor above a result grid, and a status line with caret, elapsed time and messages. The
 * window is also its own runner's TScriptOutput: ExecuteScript marks the window busy and passes
 * the editor's lines to the runner, whose server calls come back to runOnServer and go through
 * TSessionWork. That work's tick shows the running time, and its cancellation stops the script
 * before its next statement. Queries open the grid to SavedGridHeight, and commands shrink it to
 * 1. Layout and editor settings are restored at creation and saved at close under "SQL".
 */
#include "tsqlform.h"

#include "editoractions.h"
#include "editorsettings.h"
#include "eoracleerror.h"
#include "safefile.h"
#include "scriptfile.h"
#include "sqlfolder.h"
#include "tappcontext.h"
#include "tformstorage.h"
#include "toracledataset.h"
#include "toraclenavigator.h"
#include "tresultgrid.h"
#include "tsessionwork.h"
#include "tsqleditor.h"
#include "tuserinterface.h"
#include "worksheettext.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>
#include <stdexcept>

// One value for all windows: each new window overwrites it with its own restored grid height.
int TSQLForm::SavedGridHeight = 154;

namespace {
// A function-local static holds the factory that setOpener installs; OpenInNewWindow raises while
// it is empty.
std::function<TSQLForm *()> &opener()
{
    static std::function<TSQLForm *()> f;
    return f;
}

void writeLines(const QString &path, const QStringList &lines)
{
    QByteArray text;
    for (const QString &l : lines)
        text += (l + QStringLiteral("\r\n")).toUtf8();
    writeFileSafely(path, text);
}
} // namespace

void TSQLForm::setOpener(std::function<TSQLForm *()> f)
{
    opener() = std::move(f);
}

TSQLForm::TSQLForm(TAppContext *context, QWidget *parent)
    : QWidget(parent), m_context(context),
      m_query(new TOracleDataSet(context->OracleSession1(), this)),
      m_runner(context, m_query, this), m_work(new TSessionWork(context, this))
{
    setObjectName(QStringLiteral("SQLForm"));
    // It greys its own database commands while a statement runs.
    setProperty("usableWhileSessionBusy", true);
    setWindowTitle(QStringLiteral("SQL*Plus"));
    // Fetches rows five at a time instead of all at once, and commits on each post.
    m_query->setReadBuffer(5);
    m_query->setQueryAllRecords(false);
    m_query->setCommitOnPost(true);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("ToolBar"));
    outer->addWidget(m_toolBar);

    auto *body = new QHBoxLayout;
    body->setSpacing(0);
    outer->addLayout(body, 1);

    // The file panel: files, packages, procedures.
    m_filePanel = new QWidget(this);
    m_filePanel->setObjectName(QStringLiteral("FilePanel"));
    m_filePanel->setFixedWidth(134);
    auto *panelLayout = new QVBoxLayout(m_filePanel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    m_pages = new QTabWidget(m_filePanel);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    m_pages->setDocumentMode(true);
    m_files = new QListWidget(m_pages);
    m_files->setObjectName(QStringLiteral("ListBox1"));
    m_files->setToolTip(QStringLiteral("Files found in \\SQL. Double click to load into editor."));
    m_packages = new QListWidget(m_pages);
    m_packages->setObjectName(QStringLiteral("ListBox3"));
    m_packages->setSortingEnabled(true);
    m_procedures = new QListWidget(m_pages);
    m_procedures->setObjectName(QStringLiteral("ListBox2"));
    m_procedures->setSortingEnabled(true);
    m_pages->addTab(m_files, QStringLiteral("Files"));
    m_pages->addTab(m_packages, QStringLiteral("Packages"));
    m_pages->addTab(m_procedures, QStringLiteral("Procedures"));
    panelLayout->addWidget(m_pages, 1);
    m_sizeButton = new QPushButton(QStringLiteral("<"), this);
    m_sizeButton->setObjectName(QStringLiteral("SizeBtn"));
    m_sizeButton->setFixedWidth(12);
    body->addWidget(m_filePanel);
    body->addWidget(m_sizeButton);

    // Editor above, result grid below.
    m_upper = new QSplitter(Qt::Vertical, this);
    m_upper->setObjectName(QStringLiteral("Panel3"));
    m_editor = new TSQLEditor(m_upper);
    m_editor->setObjectName(QStringLiteral("RichEdit"));
    QFont font(QStringLiteral("Courier New"), 10);
    font.setStyleHint(QFont::Monospace);
    m_editor->setFont(font);
    m_editor->setTabWidth(2);
    m_grid = new TResultGrid(m_upper);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setDataSet(m_query);
    m_upper->addWidget(m_editor);
    m_upper->addWidget(m_grid);
    m_upper->setChildrenCollapsible(false);
    m_grid->setMinimumHeight(1);
    body->addWidget(m_upper, 1);

    // The status line: caret, elapsed time, messages.
    m_status = new QWidget(this);
    m_status->setObjectName(QStringLiteral("Panel5"));
    // At least 19 pixels, or two text lines plus 4.
    m_status->setFixedHeight(qMax(19, fontMetrics().height() * 2 + 4));
    auto *statusLayout = new QHBoxLayout(m_status);
    statusLayout->setContentsMargins(0, 0, 0, 0);
    m_caretLabel = new QLabel(m_status);
    m_caretLabel->setObjectName(QStringLiteral("Label1"));
    m_caretLabel->setFixedWidth(40);
    m_elapsedLabel = new QLabel(m_status);
    m_elapsedLabel->setObjectName(QStringLiteral("Label2"));
    m_elapsedLabel->setToolTip(QStringLiteral("Execution time in Millseconds"));
    m_elapsedLabel->setMinimumWidth(60);
    m_messages = new QPlainTextEdit(m_status);
    m_messages->setObjectName(QStringLiteral("Memo1"));
    m_messages->setReadOnly(true);
    m_messages->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    statusLayout->addWidget(m_caretLabel);
    statusLayout->addWidget(m_elapsedLabel);
    statusLayout->addWidget(m_messages, 1);
    outer->addWidget(m_status);

    m_filePopup = new QMenu(this);
    QAction *openNew = m_filePopup->addAction(QStringLiteral("Open in New Window"));
    openNew->setObjectName(QStringLiteral("OpenInNewWindow"));
    connect(openNew, &QAction::triggered, this, guarded([this] { OpenInNewWindow(); }, this));
    QAction *del = m_filePopup->addAction(QStringLiteral("Delete File"));
    del->setObjectName(QStringLiteral("DeleteFile"));
    connect(del, &QAction::triggered, this, guarded([this] { DeleteFile(); }, this));
    // All three lists share one menu. Delete File is enabled only while the Files tab (index 0) is
    // shown.
    for (QListWidget *list : {m_files, m_packages, m_procedures}) {
        list->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(list, &QWidget::customContextMenuRequested, this, [this, list](const QPoint &p) {
            action(QStringLiteral("DeleteFile"))->setEnabled(m_pages->currentIndex() == 0);
            m_filePopup->popup(list->mapToGlobal(p));
        });
    }

    buildToolBar();
    // The runner's server calls and stop checks come back here, so a window-level cancel ends the
    // script.
    m_runner.setServerCall([this](TOracleDataSet *held, const std::function<void()> &call) {
        runOnServer(held, call);
    });
    m_runner.setStopRequested([this] { return m_cancelled; });
    connect(m_work, &TSessionWork::tick, this, &TSQLForm::showRunning);

    connect(m_pages, &QTabWidget::currentChanged, this,
            guarded([this](int index) { tabChanged(index); }, this));
    connect(m_files, &QListWidget::itemDoubleClicked, this, guarded([this] {
                // Files are opened by their name in the list joined to the script folder.
                loadFile(m_folder + u'/' + m_files->currentItem()->text());
            }, this));
    connect(m_packages, &QListWidget::itemDoubleClicked, this, guarded([this] {
                LoadStoredPackage(m_packages->currentItem()->text());
            }, this));
    connect(m_procedures, &QListWidget::itemDoubleClicked, this, guarded([this] {
                LoadStoredObject(m_procedures->currentItem()->text());
            }, this));
    connect(m_sizeButton, &QPushButton::clicked, this, [this] { SizeBtnClick(); });
    connect(m_editor, &QsciScintilla::cursorPositionChanged, this, [this] { showCaret(); });
    connect(m_editor, &TSQLEditor::filesDropped, this, guarded([this](const QStringList &paths) {
                if (!paths.isEmpty())
                    loadFile(paths.first());
            }, this));
    // The application's export source follows this data set as it opens and closes.
    connect(m_query, &TOracleDataSet::afterOpen, this, [this] { m_context->SetExportDataSet(m_query); });
    connect(m_query, &TOracleDataSet::afterClose, this, [this] { m_context->SetExportDataSet(nullptr); });

    // Created: remember the grid's height, list the script files, load the editor settings.
    m_folder = sqlFolder();
    refreshFiles();
    LoadEditorSettings(m_editor);
    restoreState();
    SavedGridHeight = m_grid->height() > 1 ? m_grid->height() : 154;
    setGridHeight(SavedGridHeight);
    showCaret();
}

TSQLForm::~TSQLForm()
{
    // Cleared only when the export source is still this window's data set, so another window's
    // choice stands.
    if (m_context->exportDataSet() == m_query)
        m_context->SetExportDataSet(nullptr);
}

QTableView *TSQLForm::DBGrid1() const
{
    return m_grid;
}

QAction *TSQLForm::action(const QString &objectName) const
{
    // Actions are found by the object names buildToolBar gives them.
    return findChild<QAction *>(objectName);
}

void TSQLForm::buildToolBar()
{
    // The tooltip falls back to the text. Only actions with a key are added to the window itself,
    // and every action also goes on the toolbar.
    auto add = [this](const QString &name, const QString &text, const QString &hint,
                      std::function<void()> handler, const QKeySequence &key = {}) {
        auto *a = new QAction(text, this);
        a->setObjectName(name);
        a->setToolTip(hint.isEmpty() ? text : hint);
        if (!key.isEmpty()) {
            a->setShortcut(key);
            // The window's shortcuts win over the editor's key bindings.
            a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            addAction(a);
        }
        connect(a, &QAction::triggered, this, guarded([handler] { handler(); }, this));
        m_toolBar->addAction(a);
        return a;
    };
    add(QStringLiteral("Execute"), QStringLiteral("Execute"), QStringLiteral("Execute"),
        [this] { ExecuteScript(); }, QKeySequence(Qt::CTRL | Qt::Key_E));
    add(QStringLiteral("OpenFile"), QStringLiteral("Open"), QStringLiteral("Open File.."),
        [this] { OpenFile(); });
    add(QStringLiteral("SaveFile"), QStringLiteral("Save"), QStringLiteral("Save File"),
        [this] { SaveFile(); });
    add(QStringLiteral("Lowercase"), QStringLiteral("abc"), QStringLiteral("Lowercase"),
        [this] { m_editor->lowerCaseSelection(); });
    add(QStringLiteral("Uppercase"), QStringLiteral("ABC"), QStringLiteral("Uppercase"),
        [this] { m_editor->upperCaseSelection(); });
    add(QStringLiteral("PAS"), QStringLiteral("PAS"), QStringLiteral("Add Pascal formatting"), [this] {
        m_editor->setTextLines(WorksheetText::AddFormatting(editorLines()));
    });
    add(QStringLiteral("NP"), QStringLiteral("NP"), QStringLiteral("Remove Pascal formatting"), [this] {
        m_editor->setText(WorksheetText::RemoveAddFormatting(m_editor->text()));
    });
    add(QStringLiteral("DescribeTable"), QStringLiteral("Describe"), QStringLiteral("Describe Table"),
        [this] { DescribeTable(); });
    add(QStringLiteral("Rollback"), QStringLiteral("Rollback"), QStringLiteral("Rollback Ctrl+R"),
        [this] {
            m_context->OracleSession1()->rollback();
            m_context->showStatus(QStringLiteral("Rolled back."));
        },
        QKeySequence(Qt::CTRL | Qt::Key_R));
    add(QStringLiteral("Commit"), QStringLiteral("Commit"), QStringLiteral("Commit Ctrl+M"),
        [this] {
            m_context->OracleSession1()->commit();
            m_context->showStatus(QStringLiteral("Committed."));
        },
        QKeySequence(Qt::CTRL | Qt::Key_M));
    add(QStringLiteral("ExplainPlan"), QStringLiteral("Explain"), QStringLiteral("Explain Plan"),
        [this] { emit explainPlanRequested(editorLines()); });
    // Esc does the same while a statement runs.
    add(QStringLiteral("Cancel"), QStringLiteral("Cancel"),
        QStringLiteral("Cancel the running statement (Esc)"), [this] { m_work->cancel(); })
        ->setEnabled(false);
    m_navigator = new TOracleNavigator(this);
    m_navigator->setObjectName(QStringLiteral("OracleNavigator1"));
    m_navigator->setVisibleButtons(TOracleNavigator::First | TOracleNavigator::Prior |
                                   TOracleNavigator::Next | TOracleNavigator::Last |
                                   TOracleNavigator::Insert | TOracleNavigator::Cancel |
                                   TOracleNavigator::EnterQuery |
                                   TOracleNavigator::ExecuteQuery | TOracleNavigator::Refresh);
    m_navigator->setDataSet(m_query);
    m_toolBar->addWidget(m_navigator);
    // What needs the one session waits, greyed, while a statement of any window runs.
    for (const char *name : {"Execute", "DescribeTable", "Rollback", "Commit", "ExplainPlan"})
        m_context->greyWhileBusy(action(QString::fromLatin1(name)));
    m_context->greyWhileBusy(m_navigator);
    m_context->greyWhileBusy(m_pages);
    add(QStringLiteral("ConfigureEditor"), QStringLiteral("Configure"), QStringLiteral("Configure Editor"),
        [this] { configureEditor(m_editor, this); });
    add(QStringLiteral("SetKeyboardCommands"), QStringLiteral("Keys"), QStringLiteral("Set Keyboard Commands"),
        [this] { editKeyboardCommands(m_editor, this); });
    add(QStringLiteral("AddSelectedText"), QStringLiteral("Add"),
        QStringLiteral("Add selected text to Keyboard Commands"),
        [this] { addSelectedTextToCompletion(m_editor); }, QKeySequence(Qt::CTRL | Qt::Key_K));
    add(QStringLiteral("CodeCompletion"), QStringLiteral("Completion"),
        QStringLiteral("Code Completion - Use Ctrl - Space to Invoke"),
        [this] { editCompletionStrings(m_editor, this); });
    add(QStringLiteral("AutoCorrection"), QStringLiteral("Correction"), QStringLiteral("Auto Correction"),
        [this] { editAutoCorrection(m_editor, this); });
    // The four keys the actions above take are handed to the editor as the window's.
    m_editor->setWindowShortcuts({QKeySequence(Qt::CTRL | Qt::Key_E), QKeySequence(Qt::CTRL | Qt::Key_R),
                                  QKeySequence(Qt::CTRL | Qt::Key_M), QKeySequence(Qt::CTRL | Qt::Key_K)});
}

QStringList TSQLForm::editorLines() const
{
    QString text = m_editor->text();
    // Empty text gives no lines rather than one empty line, so the runner sees an empty script.
    if (text.isEmpty())
        return {};
    // Only CRLF pairs are folded; a lone CR stays in its line.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return text.split(u'\n');
}

void TSQLForm::runOnServer(TOracleDataSet *held, const std::function<void()> &call)
{
    // The message line shows the running time meanwhile and gets back what it had.
    const QString messages = m_messages->toPlainText();
    if (held)
        held->beginWorkElsewhere();
    const auto done = qScopeGuard([&] {
        if (held)
            held->endWorkElsewhere();
        m_messages->setPlainText(messages);
        // Latched: once TSessionWork reports a cancel, the runner's stop check stays true until
        // the next ExecuteScript resets it.
        m_cancelled = m_cancelled || m_work->cancelled();
    });
    m_work->run(call);
}

void TSQLForm::showRunning(qint64 milliseconds)
{
    // For example, 1500 ms shows as "1.5" in the current locale.
    m_messages->setPlainText(QStringLiteral("Executing... %1 s (Esc cancels)")
                                 .arg(QLocale().toString(milliseconds / 1000.0, 'f', 1)));
}

void TSQLForm::ExecuteScript()
{
    // Busy until the script ends: the hourglass, and Cancel instead of Execute.
    m_cancelled = false;
    for (QWidget *w : {static_cast<QWidget *>(this), m_editor->viewport(), m_grid->viewport()})
        w->setCursor(Qt::BusyCursor);
    action(QStringLiteral("Cancel"))->setEnabled(true);
    const auto idle = qScopeGuard([this] {
        for (QWidget *w : {static_cast<QWidget *>(this), m_editor->viewport(), m_grid->viewport()})
            w->unsetCursor();
        action(QStringLiteral("Cancel"))->setEnabled(false);
        if (m_cancelled)
            addMessage(QStringLiteral("Cancelled by the user."));
    });
    QStringList appended;
    // The editor's text is never lost: the run works on a copy, and an "@" file's lines are
    // appended, not substituted.
    const QStringList lines = editorLines();
    // The runner's line numbers then refer to the file, not to the editor text, so showErrorPlace
    // leaves the editor alone.
    m_runningFile = !lines.isEmpty() && lines.first().startsWith(u'@');
    try {
        m_runner.ExecuteScript(lines, &appended);
    } catch (...) {
        // The file's lines reach the editor even when the run raises, then the exception goes on.
        if (!appended.isEmpty())
            m_editor->append(u'\n' + appended.join(u'\n'));
        throw;
    }
    if (!appended.isEmpty())
        m_editor->append(u'\n' + appended.join(u'\n'));
}

void TSQLForm::clearMessages()
{
    m_messages->clear();
}

void TSQLForm::addMessage(const QString &line)
{
    m_messages->appendPlainText(line);
}

void TSQLForm::scrollMessagesToTop()
{
    m_messages->verticalScrollBar()->setValue(0);
}

void TSQLForm::queryOpened(TOracleDataSet *)
{
    setGridHeight(SavedGridHeight);
}

void TSQLForm::commandExecuted()
{
    setGridHeight(1);
}

void TSQLForm::showCompileError(int line, int column)
{
    // Lines and columns count from 1 here, from 0 in the editor.
    const int l = line - 1;
    m_editor->setCursorPosition(l, qMax(0, column - 1));
    // The selection covers the whole line without its line ending.
    QString text = m_editor->text(l);
    while (text.endsWith(u'\n') || text.endsWith(u'\r'))
        text.chop(1);
    m_editor->setSelection(l, 0, l, int(text.size()));
}

void TSQLForm::showErrorPlace(int statement, int line, int column, const QString &firstLine)
{
    Q_UNUSED(statement)
    Q_UNUSED(firstLine)
    if (m_runningFile)
        return;
    // The word the server stopped at, or the one character there.
    const int l = line - 1, start = column - 1;
    const QString text = m_editor->text(l);
    int end = start;
    // The selection grows over identifier characters. When there are none, one character is
    // selected; at the line's end, none.
    while (end < text.size() && (text.at(end).isLetterOrNumber() || text.at(end) == u'_' ||
                                 text.at(end) == u'$' || text.at(end) == u'#'))
        ++end;
    if (end == start && start < text.size())
        ++end;
    m_editor->setCursorPosition(l, start);
    m_editor->setSelection(l, start, l, end);
}

void TSQLForm::setElapsed(const QString &text)
{
    m_elapsedLabel->setText(text);
}

void TSQLForm::setGridHeight(int height)
{
    QList<int> sizes = m_upper->sizes();
    const int total = sizes.value(0) + sizes.value(1);
    // Before the splitter has any sizes, the grid is resized directly.
    if (total <= 0) {
        m_grid->resize(m_grid->width(), height);
        return;
    }
    // For example, a total of 500 and a height of 154 give sizes {346,154}. The editor keeps at
    // least 1.
    m_upper->setSizes({qMax(1, total - height), height});
}

void TSQLForm::showCaret()
{
    m_caretLabel->setText(m_editor->caretText());
}

void TSQLForm::OpenFile()
{
    TFileDialogOptions o;
    o.defaultExtension = QStringLiteral("TXT");
    o.initialDir = m_folder;
    o.filter = QStringLiteral("Text Files (*.txt);;SQL Files (*.sql);;All Files (*)");
    const QString path = TUserInterface::instance().openFileName(this, o);
    if (!path.isEmpty())
        loadFile(path);
}

void TSQLForm::loadFile(const QString &path)
{
    // Read as UTF-8. A read or decoding error propagates to the caller.
    setLoadedLines(ScriptFile::read(path), path);
    showCaret();
}

void TSQLForm::setLoadedLines(const QStringList &lines, const QString &fileName)
{
    m_editor->setTextLines(lines);
    m_editor->setModified(false);
    // Stored objects are loaded with an empty name, so saving them asks for a path.
    m_fileName = fileName;
}

// True means the caller may go on, with changes saved or discarded; Cancel, or closing the box,
// gives false.
bool TSQLForm::querySaveChanges()
{
    if (!m_editor->isModified())
        return true;
    const QString name = m_fileName.isEmpty() ? QStringLiteral("Untitled") : m_fileName;
    switch (TUserInterface::instance().messageBox(
        this, QStringLiteral("Save changes to %1?").arg(name), QApplication::applicationName(),
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Question)) {
    case QMessageBox::Yes:
        break;
    case QMessageBox::No:
        return true;
    default:
        return false;
    }
    QString path = m_fileName;
    if (path.isEmpty()) {
        TFileDialogOptions o;
        o.defaultExtension = QStringLiteral("SQL");
        o.initialDir = m_folder;
        o.filter = QStringLiteral("SQL Files (*.sql);;Text Files (*.txt);;All Files (*)");
        path = TUserInterface::instance().saveFileName(this, o);
        // No file chosen: the text stays, and so does the window.
        if (path.isEmpty())
            return false;
    }
    saveTo(path);
    return true;
}

void TSQLForm::SaveFile()
{
    QString path;
    // A selected entry in the Files list is overwritten without a dialog.
    if (m_files->currentItem() && m_files->currentItem()->isSelected()) {
        path = m_folder + u'/' + m_files->currentItem()->text();
    } else {
        TFileDialogOptions o;
        o.defaultExtension = QStringLiteral("TXT");
        o.initialDir = m_folder;
        o.filter = QStringLiteral("Text Files (*.txt);;SQL Files (*.sql);;Excel Files (*.xls);;All Files (*)");
        path = TUserInterface::instance().saveFileName(this, o);
        if (path.isEmpty())
            return;
    }
    saveTo(path);
}

void TSQLForm::saveTo(const QString &path)
{
    writeLines(path, m_editor->textLines());
    m_fileName = path;
    m_editor->setModified(false);
    // Refreshed so a newly created file shows in the list.
    refreshFiles();
}

void TSQLForm::refreshFiles()
{
    // The selection is kept by name across the reload. The list holds only plain files, sorted by
    // name.
    const QString selected = m_files->currentItem() ? m_files->currentItem()->text() : QString();
    m_files->clear();
    m_files->addItems(QDir(m_folder).entryList(QDir::Files, QDir::Name));
    const auto found = m_files->findItems(selected, Qt::MatchExactly);
    if (!found.isEmpty())
        m_files->setCurrentItem(found.first());
}

void TSQLForm::DescribeTable()
{
    // Only an empty editor stops it; the statement is built from the selected text.
    if (m_editor->text().isEmpty())
        return;
    m_query->close();
    m_query->sql() = WorksheetText::describeTableSql(m_editor->selectedText());
    runOnServer(m_query, [this] { m_query->open(); });
    setGridHeight(SavedGridHeight);
}

void TSQLForm::tabChanged(int index)
{
    QStringList names;
    // The lists are queried again each time their tab is shown.
    switch (index) {
    case 0:
        refreshFiles();
        return;
    case 1:
        m_context->QueryList(names, WorksheetText::packagesSql());
        m_packages->clear();
        m_packages->addItems(names);
        return;
    case 2:
        m_context->QueryList(names, WorksheetText::proceduresSql());
        m_procedures->clear();
        m_procedures->addItems(names);
        return;
    }
}

void TSQLForm::LoadStoredObject(const QString &entry)
{
    QString name, type;
    WorksheetText::parseProcedureEntry(entry, &name, &type);
    setLoadedLines(WorksheetText::storedObjectLines(m_context, name, type), QString());
}

void TSQLForm::LoadStoredPackage(const QString &package)
{
    setLoadedLines(WorksheetText::storedPackageLines(m_context, package), QString());
}

void TSQLForm::OpenInNewWindow()
{
    QListWidget *list = qobject_cast<QListWidget *>(m_pages->currentWidget());
    if (!list || !list->currentItem())
        throw std::runtime_error("Select an entry of the list first");
    if (!opener())
        throw std::runtime_error("No window can be opened here");
    const QString entry = list->currentItem()->text();
    TSQLForm *other = opener()();
    // The entry is loaded according to the tab it came from; the Procedures tab takes the default
    // branch.
    switch (m_pages->currentIndex()) {
    case 0:
        other->loadFile(m_folder + u'/' + entry);
        break;
    case 1:
        other->LoadStoredPackage(entry);
        break;
    default:
        other->LoadStoredObject(entry);
    }
}

void TSQLForm::DeleteFile()
{
    if (m_pages->currentIndex() != 0)
        return;
    if (!m_files->currentItem())
        throw std::runtime_error("Select a file first");
    const QString path = m_folder + u'/' + m_files->currentItem()->text();
    QFile f(path);
    // There is no confirmation. A failure raises with the path and the system's reason.
    if (!f.remove())
        throw std::runtime_error(
            QStringLiteral("Cannot delete \"%1\": %2").arg(path, f.errorString()).toStdString());
    refreshFiles();
}

void TSQLForm::SizeBtnClick()
{
    // The button's text records which state the panel is in: "<" means it is open.
    if (m_sizeButton->text() == QLatin1String("<")) {
        m_filePanel->setFixedWidth(8);
        m_sizeButton->setText(QStringLiteral(">"));
    } else {
        m_filePanel->setFixedWidth(135);
        m_sizeButton->setText(QStringLiteral("<"));
    }
}

void TSQLForm::FormActivate()
{
    // Activating the window makes its data set the export source only while it is open.
    m_context->SetExportDataSet(m_query->active() ? m_query : nullptr);
}

bool TSQLForm::event(QEvent *e)
{
    if (e->type() == QEvent::WindowActivate)
        FormActivate();
    return QWidget::event(e);
}

void TSQLForm::saveState()
{
    TFormStorage storage(QStringLiteral("SQL"));
    storage.writeInt(QStringLiteral("Panel3.Height"), m_upper->height());
    storage.writeInt(QStringLiteral("Panel5.Height"), m_status->height());
    storage.writeInt(QStringLiteral("Label1.Width"), m_caretLabel->width());
    storage.writeInt(QStringLiteral("DBGrid1.Height"), m_upper->sizes().value(1));
    saveEditorState(m_editor, storage);
}

void TSQLForm::restoreState()
{
    // The editor gets Panel3.Height minus the grid, at least 100; the defaults give 400 - 154 =
    // 246.
    const TFormStorage storage(QStringLiteral("SQL"));
    m_caretLabel->setFixedWidth(storage.readInt(QStringLiteral("Label1.Width"), 40));
    const int grid = storage.readInt(QStringLiteral("DBGrid1.Height"), 154);
    m_grid->resize(m_grid->width(), grid);
    m_upper->setSizes({qMax(100, storage.readInt(QStringLiteral("Panel3.Height"), 400) - grid), grid});
    restoreEditorState(m_editor, storage);
}

void TSQLForm::closeEvent(QCloseEvent *event)
{
    // The window's statement runs with the window's objects: it is stopped first, and the
    // window closes when the user asks again.
    if (m_work->running()) {
        m_work->cancel();
        m_context->showStatus(QStringLiteral(
            "The running statement is being cancelled: close the window when it has stopped."));
        event->ignore();
        return;
    }
    // A failing save is reported and leaves close false, so the window and its text stay.
    bool close = closeAnswered();
    if (!close) {
        try {
            close = querySaveChanges();
        } catch (const std::exception &e) {
            reportError(e, this);
        }
    }
    if (!close) {
        event->ignore();
        return;
    }
    // The layout is saved before the data set closes, while the grid still has its size.
    saveState();
    m_query->close();
    event->accept();
}
