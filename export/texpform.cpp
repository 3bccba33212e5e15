#include "texpform.h"

#include "sqltext.h"
#include "tappcontext.h"
#include "tschemaexport.h"
#include "tuserinterface.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QListWidget *multiSelectList(QWidget *parent)
{
    auto *list = new QListWidget(parent);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    return list;
}

// No other input while an export runs.
class InputBlock
{
public:
    explicit InputBlock(QWidget *w) : m_widget(w) { m_widget->setEnabled(false); }
    ~InputBlock() { m_widget->setEnabled(true); }

private:
    QWidget *m_widget;
};

} // namespace

TExpForm::TExpForm(TAppContext *context, QWidget *parent)
    : QWidget(parent), m_context(context), m_expQuery(context->OracleSession1())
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

    auto *layout = new QHBoxLayout(this);
    layout->addWidget(m_pages, 3);
    layout->addLayout(side, 2);

    connect(m_export, &QPushButton::clicked, this, guarded([this] { BtnExportClick(); }, this));
    connect(m_browse, &QToolButton::clicked, this,
            guarded([this] { DirectoryButtonClick(); }, this));
    for (QAbstractButton *b : m_grantsOn->findChildren<QRadioButton *>())
        connect(b, &QAbstractButton::toggled, this, guarded([this] { RadioGroup1Click(); }, this));
    for (QAbstractButton *b : m_scriptsFor->findChildren<QRadioButton *>())
        connect(b, &QAbstractButton::toggled, this, guarded([this] { RadioGroup2Click(); }, this));

    FormCreate();
}

QGroupBox *TExpForm::radioGroup(const QString &caption, const QStringList &items)
{
    auto *box = new QGroupBox(caption);
    auto *layout = new QVBoxLayout(box);
    for (const QString &item : items)
        layout->addWidget(new QRadioButton(item, box));
    setItemIndex(box, 0);
    return box;
}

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
    if (index >= 0 && index < buttons.size())
        buttons[index]->setChecked(true);
}

void TExpForm::FormCreate()
{
    const QString owner = sqlText(TSchemaExport::UserSchema(m_context));
    QStringList names;
    m_context->QueryList(
        names, QStringLiteral("SELECT TABLE_NAME FROM ALL_TABLES WHERE OWNER = '%1'").arg(owner));
    m_tables->addItems(names);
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
    if (!folder.isEmpty())
        m_directory->setText(folder);
}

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
    InputBlock block(this);
    TSchemaExport exporter(m_context, &m_expQuery);
    exporter.Owner = TSchemaExport::UserSchema(m_context);
    exporter.Directory = m_directory->text();
    exporter.Progress = [this](const QString &, qint64 minimum, qint64 maximum, qint64 position) {
        if (position == 0) {
            m_progress->reset();
            return;
        }
        // The bar's range is an int; a longer table moves it in proportion.
        const qint64 top = qMin<qint64>(maximum, INT_MAX);
        if (position == minimum)
            m_progress->setRange(int(minimum), int(top));
        m_progress->setValue(int(maximum > top ? position * top / maximum : position));
    };
    switch (m_pages->currentIndex()) {
    case 0: {
        exporter.ExportTableData(selectedEntries(m_tables));
        m_progress->reset();
        // The export is silent when all went well; tables it could not write, and columns it
        // left out, are told.
        const QStringList report = exporter.Report();
        if (!report.isEmpty())
            TUserInterface::instance().messageBox(
                this, report.join(u'\n'), windowTitle(), QMessageBox::Ok,
                exporter.TableFailures.isEmpty() ? QMessageBox::Information : QMessageBox::Warning);
        break;
    }
    case 1:
        exporter.ExportGrants(itemIndex(m_grantsOn) == 0, selectedEntries(m_objects));
        break;
    case 2: {
        QStringList views;
        if (itemIndex(m_scriptsFor) == 0) {
            for (int i = 0; i < m_views->count(); ++i)
                views << m_views->item(i)->text();
        } else {
            views = selectedEntries(m_views);
        }
        exporter.ExportViews(views);
        break;
    }
    case 3:
        exporter.ExportStoredCode(m_codeKinds->item(0)->checkState() == Qt::Checked,
                                  m_codeKinds->item(1)->checkState() == Qt::Checked,
                                  m_codeKinds->item(2)->checkState() == Qt::Checked);
        break;
    default:
        break;
    }
}
