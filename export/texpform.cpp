/*
 * Builds the export window and runs one TSchemaExport job for each click of Export. The
 * constructor lays out four tabs in a fixed order (tables, grants, views, stored code), and
 * FormCreate fills the three lists from the dictionary for the user's schema. BtnExportClick reads
 * the controls of the tab that is showing and runs the matching exporter method through m_work.
 * While the job runs, every control except Cancel is disabled, and the worker's progress reaches
 * the bar through atomics that are read on each tick of m_work. Only the table export ends with a
 * report to the user.
 */
#include "texpform.h"

#include "sqltext.h"
#include "tappcontext.h"
#include "tschemaexport.h"
#include "tsessionwork.h"
#include "tuserinterface.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QScopeGuard>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <atomic>

namespace {

// Extended selection lets the user pick several entries with Shift and Ctrl; selectedEntries()
// reads them back.
QListWidget *multiSelectList(QWidget *parent)
{
    auto *list = new QListWidget(parent);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    return list;
}


} // namespace

TExpForm::TExpForm(TAppContext *context, QWidget *parent)
    : QWidget(parent), m_context(context), m_expQuery(context->OracleSession1()),
      m_work(new TSessionWork(context, this))
{
    setWindowTitle(QStringLiteral("Export"));
    m_expQuery.setReadBuffer(25);

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl1"));

    auto *tablesPage = new QWidget;
    auto *tablesLayout = new QVBoxLayout(tablesPage);
    tablesLayout->addWidget(new QLabel(QStringLiteral("Table"), tablesPage));
    m_tables = multiSelectList(tablesPage);
    m_tables->setObjectName(QStringLiteral("LBTable"));
    tablesLayout->addWidget(m_tables);
    m_progress = new QProgressBar(tablesPage);
    m_progress->setObjectName(QStringLiteral("Progress"));
    // This range only holds until the first tick. showProgress sets the range again from each
    // table's row count.
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    tablesLayout->addWidget(m_progress);
    m_pages->addTab(tablesPage, QStringLiteral("Tables"));

    auto *grantsPage = new QWidget;
    auto *grantsLayout = new QVBoxLayout(grantsPage);
    m_grantsOn = radioGroup(QStringLiteral("Export Grants On"),
                            {QStringLiteral("All Objects"), QStringLiteral("Some Objects")});
    m_grantsOn->setObjectName(QStringLiteral("RadioGroup1"));
    grantsLayout->addWidget(m_grantsOn);
    m_objects = multiSelectList(grantsPage);
    m_objects->setObjectName(QStringLiteral("ListBox1"));
    // Disabled because radioGroup() checks item 0 ("All Objects"); RadioGroup1Click enables the
    // list once "Some Objects" is chosen. The views list below follows the same rule.
    m_objects->setEnabled(false);
    grantsLayout->addWidget(m_objects);
    m_pages->addTab(grantsPage, QStringLiteral("Grants"));

    auto *viewsPage = new QWidget;
    auto *viewsLayout = new QVBoxLayout(viewsPage);
    m_scriptsFor = radioGroup(QStringLiteral("Export Scripts For"),
                              {QStringLiteral("All Views"), QStringLiteral("Some Views")});
    m_scriptsFor->setObjectName(QStringLiteral("RadioGroup2"));
    viewsLayout->addWidget(m_scriptsFor);
    m_views = multiSelectList(viewsPage);
    m_views->setObjectName(QStringLiteral("ListBox2"));
    m_views->setEnabled(false);
    viewsLayout->addWidget(m_views);
    m_pages->addTab(viewsPage, QStringLiteral("Views"));

    auto *codePage = new QWidget;
    auto *codeLayout = new QVBoxLayout(codePage);
    codeLayout->addWidget(new QLabel(QStringLiteral("Export Scripts For"), codePage));
    m_codeKinds = new QListWidget(codePage);
    m_codeKinds->setObjectName(QStringLiteral("RxCheckListBox1"));
    // The three items are checked by default. BtnExportClick reads them by position 0, 1 and 2, so
    // their order here is their meaning there.
    for (const char *kind : {"All Functions", "All Procedures", "All Packages"}) {
        auto *item = new QListWidgetItem(QString::fromLatin1(kind), m_codeKinds);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }
    codeLayout->addWidget(m_codeKinds);
    m_pages->addTab(codePage, QStringLiteral("Functions etc"));
    m_pages->setCurrentIndex(0);

    auto *side = new QVBoxLayout;
    side->addWidget(new QLabel(QStringLiteral("To Directory"), this));
    auto *directoryRow = new QHBoxLayout;
    m_directory = new QLineEdit(this);
    m_directory->setObjectName(QStringLiteral("DirectoryEdit1"));
    m_browse = new QToolButton(this);
    m_browse->setObjectName(QStringLiteral("DirectoryButton"));
    m_browse->setText(QStringLiteral("..."));
    directoryRow->addWidget(m_directory);
    directoryRow->addWidget(m_browse);
    side->addLayout(directoryRow);
    m_notice = new QLabel(
        QStringLiteral("Unfortunately this utility is unable to export LONG or LONGRAW fields. "
                       "However, You can still use it on tables that have fields of this type "
                       "but these fields will be left out of the export."),
        this);
    m_notice->setObjectName(QStringLiteral("StaticText1"));
    m_notice->setWordWrap(true);
    m_notice->setFrameShape(QFrame::Panel);
    side->addWidget(m_notice);
    side->addStretch();
    m_export = new QPushButton(QStringLiteral("Export"), this);
    m_export->setObjectName(QStringLiteral("BtnExport"));
    side->addWidget(m_export);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("BtnCancel"));
    m_cancel->setEnabled(false);
    side->addWidget(m_cancel);

    auto *layout = new QHBoxLayout(this);
    layout->addWidget(m_pages, 3);
    layout->addLayout(side, 2);

    connect(m_export, &QPushButton::clicked, this, guarded([this] { BtnExportClick(); }, this));
    // Cancel goes straight to the worker object rather than through guarded(); it is enabled only
    // while an export runs.
    connect(m_cancel, &QPushButton::clicked, m_work, &TSessionWork::cancel);
    connect(m_browse, &QToolButton::clicked, this,
            guarded([this] { DirectoryButtonClick(); }, this));
    // toggled fires for the button that turns off as well as for the one that turns on. The
    // handler reads the group's current choice, so both calls leave the list in the same state.
    for (QAbstractButton *b : m_grantsOn->findChildren<QRadioButton *>())
        connect(b, &QAbstractButton::toggled, this, guarded([this] { RadioGroup1Click(); }, this));
    for (QAbstractButton *b : m_scriptsFor->findChildren<QRadioButton *>())
        connect(b, &QAbstractButton::toggled, this, guarded([this] { RadioGroup2Click(); }, this));

    FormCreate();
}

// The box has no parent until a layout takes it. Radio buttons under the same parent exclude each
// other, and item 0 starts checked.
QGroupBox *TExpForm::radioGroup(const QString &caption, const QStringList &items)
{
    auto *box = new QGroupBox(caption);
    auto *layout = new QVBoxLayout(box);
    for (const QString &item : items)
        layout->addWidget(new QRadioButton(item, box));
    setItemIndex(box, 0);
    return box;
}

// Returns -1 when no button in the group is checked.
int TExpForm::itemIndex(QGroupBox *radioGroup)
{
    const QList<QRadioButton *> buttons = radioGroup->findChildren<QRadioButton *>();
    for (int i = 0; i < buttons.size(); ++i)
        if (buttons[i]->isChecked())
            return i;
    return -1;
}

void TExpForm::setItemIndex(QGroupBox *radioGroup, int index)
{
    const QList<QRadioButton *> buttons = radioGroup->findChildren<QRadioButton *>();
    // An index outside the group leaves the current choice as it is.
    if (index >= 0 && index < buttons.size())
        buttons[index]->setChecked(true);
}

void TExpForm::FormCreate()
{
    // The owner is passed through sqlText before it goes between quotes in the three statements.
    const QString owner = sqlText(TSchemaExport::UserSchema(m_context));
    QStringList names;
    m_context->QueryList(
        names, QStringLiteral("SELECT TABLE_NAME FROM ALL_TABLES WHERE OWNER = '%1'").arg(owner));
    m_tables->addItems(names);
    // Entries read "NAME-TYPE", for example "EMP-TABLE". ExportGrants keeps only the part before
    // the first '-', here "EMP".
    m_context->QueryList(names, QStringLiteral("SELECT OBJECT_NAME||'-'||OBJECT_TYPE FROM "
                                               "ALL_OBJECTS WHERE OWNER = '%1'")
                                    .arg(owner));
    m_objects->addItems(names);
    m_context->QueryList(
        names, QStringLiteral("SELECT VIEW_NAME FROM ALL_VIEWS WHERE OWNER = '%1'").arg(owner));
    m_views->addItems(names);
}

void TExpForm::RadioGroup1Click()
{
    m_objects->setEnabled(itemIndex(m_grantsOn) == 1);
}

void TExpForm::RadioGroup2Click()
{
    m_views->setEnabled(itemIndex(m_scriptsFor) == 1);
}

void TExpForm::DirectoryButtonClick()
{
    const QString folder = TUserInterface::instance().folderName(
        this, QStringLiteral("To Directory"), m_directory->text());
    // An empty result keeps whatever directory was already typed.
    if (!folder.isEmpty())
        m_directory->setText(folder);
}

// Returns an empty list when nothing is selected. The tables tab then exports nothing and reports
// 0 tables and 0 rows.
QStringList TExpForm::selectedEntries(QListWidget *list) const
{
    // In list order, whatever order they were picked in.
    QStringList entries;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->isSelected())
            entries << list->item(i)->text();
    return entries;
}

void TExpForm::BtnExportClick()
{
    // The export runs on a worker while the window shows its progress and offers Cancel; the
    // rest of the window waits.
    TSchemaExport exporter(m_context, &m_expQuery);
    exporter.Owner = TSchemaExport::UserSchema(m_context);
    exporter.Directory = m_directory->text();
    // The worker tells the bar through these; the window's thread shows them.
    std::atomic<qint64> minimum{0}, maximum{0}, position{0};
    exporter.Progress = [&](const QString &, qint64 min, qint64 max, qint64 pos) {
        minimum = min;
        maximum = max;
        position = pos;
    };
    // The exporter polls this flag; Cancel and closeEvent set it through m_work.
    exporter.Cancelled = [this] { return m_work->cancelled(); };
    const auto showProgress = [&] {
        const qint64 pos = position;
        if (pos == 0) {
            m_progress->reset();
            return;
        }
        // The bar's range is an int; a longer table moves it in proportion.
        const qint64 max = maximum;
        const qint64 top = qMin<qint64>(max, INT_MAX);
        m_progress->setRange(int(minimum), int(top));
        // Example: a max of 4294967294 and a pos of 2147483647 give a top of INT_MAX and a value
        // of 2147483647 * 2147483647 / 4294967294 = 1073741823, which is half the bar.
        m_progress->setValue(int(max > top ? pos * top / max : pos));
    };
    // showProgress captures these locals by reference, so the guard below disconnects it before
    // they go out of scope.
    const QMetaObject::Connection ticks = connect(m_work, &TSessionWork::tick, this, showProgress);
    QList<QWidget *> waiting{m_pages, m_directory, m_browse, m_export};
    for (QWidget *w : waiting)
        w->setEnabled(false);
    m_cancel->setEnabled(true);
    setCursor(Qt::BusyCursor);
    // The guard also runs when a job or the report throws, so the window never stays disabled with
    // a busy cursor.
    const auto done = qScopeGuard([&] {
        disconnect(ticks);
        for (QWidget *w : waiting)
            w->setEnabled(true);
        m_cancel->setEnabled(false);
        unsetCursor();
    });
    // Each case reads the exporter's results right after run, and the jobs capture locals by
    // reference, so every job must have ended by the time run returns.
    const auto run = [this](const std::function<void()> &work) { m_work->run(work); };
    // The cases follow the addTab order: 0 Tables, 1 Grants, 2 Views, 3 Functions etc.
    switch (m_pages->currentIndex()) {
    case 0: {
        const QStringList tables = selectedEntries(m_tables);
        run([&] { exporter.ExportTableData(tables); });
        m_progress->reset();
        // What was written and how long it took, then the tables that could not be written
        // and the columns left out.
        const QString seconds = QLocale().toString(m_work->elapsed() / 1000.0, 'f', 1);
        const qint64 written = exporter.TablesWritten;
        const qint64 rows = exporter.RowsWritten;
        QString closing = QStringLiteral("%1 %2 and %3 %4 written in %5 seconds.")
                              .arg(written)
                              .arg(written == 1 ? QStringLiteral("table") : QStringLiteral("tables"))
                              .arg(rows)
                              .arg(rows == 1 ? QStringLiteral("row") : QStringLiteral("rows"))
                              .arg(seconds);
        if (exporter.WasCancelled)
            closing = QStringLiteral("Export cancelled: ") + closing;
        const QStringList report = QStringList{closing} + exporter.Report();
        TUserInterface::instance().messageBox(
            this, report.join(u'\n'), windowTitle(), QMessageBox::Ok,
            exporter.TableFailures.isEmpty() ? QMessageBox::Information : QMessageBox::Warning);
        break;
    }
    case 1:
    {
        // With "All Objects" chosen, ExportGrants ignores the selected entries and reads every
        // grant of the owner.
        const bool all = itemIndex(m_grantsOn) == 0;
        const QStringList entries = selectedEntries(m_objects);
        run([&] { exporter.ExportGrants(all, entries); });
    }
        break;
    case 2: {
        QStringList views;
        // "All Views" takes every view in the list as FormCreate loaded it, whatever is selected.
        if (itemIndex(m_scriptsFor) == 0) {
            for (int i = 0; i < m_views->count(); ++i)
                views << m_views->item(i)->text();
        } else {
            views = selectedEntries(m_views);
        }
        run([&] { exporter.ExportViews(views); });
        break;
    }
    case 3:
    {
        const bool functions = m_codeKinds->item(0)->checkState() == Qt::Checked;
        const bool procedures = m_codeKinds->item(1)->checkState() == Qt::Checked;
        const bool packages = m_codeKinds->item(2)->checkState() == Qt::Checked;
        run([&] { exporter.ExportStoredCode(functions, procedures, packages); });
    }
        break;
    default:
        break;
    }
}

void TExpForm::closeEvent(QCloseEvent *event)
{
    if (m_work->running()) {
        m_work->cancel();
        // Ignoring the event keeps the window open while the job stops. Once nothing is running,
        // the close goes on to QWidget.
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}
