#include "tbrowsedbform.h"

#include "sqltext.h"
#include "tappcontext.h"
#include "tbrowserimages.h"
#include "tno3dcombobox.h"
#include "toraclenavigator.h"
#include "tregistry.h"
#include "tresultgrid.h"
#include "tuserinterface.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace {

const QString kCaption = QStringLiteral("DB Explorer");
const QString kDisableTrigger = QStringLiteral("Disable Trigger");
const QString kNotATable = QStringLiteral("Not a Table!");
const QString kBrowserKey = QStringLiteral("Software\\QUILLON\\Browser");
const QString kFullDdlValue = QStringLiteral("FullDDL");

bool savedFullDdl()
{
    TRegistry registry;
    return registry.openKeyReadOnly(kBrowserKey) && registry.readBool(kFullDdlValue, false);
}

void saveFullDdl(bool on)
{
    TRegistry registry;
    if (registry.openKey(kBrowserKey))
        registry.writeBool(kFullDdlValue, on);
}

TBrowserNode *nodeOf(const QTreeWidgetItem *item)
{
    return item ? reinterpret_cast<TBrowserNode *>(item->data(0, Qt::UserRole).value<quintptr>())
                : nullptr;
}

QTableWidget *infoGrid(QWidget *parent, const QString &name)
{
    auto *grid = new QTableWidget(1, 2, parent);
    grid->setObjectName(name);
    grid->setToolTip(QStringLiteral("Data from ALL_OBJECTS"));
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setDefaultSectionSize(200);
    QPalette p = grid->palette();
    p.setColor(QPalette::Base, Qt::white);
    grid->setPalette(p);
    return grid;
}

void setCell(QTableWidget *grid, int row, int column, const QString &text)
{
    if (QTableWidgetItem *item = grid->item(row, column))
        item->setText(text);
    else
        grid->setItem(row, column, new QTableWidgetItem(text));
}

// The window does not repaint while a selection is written.
class PaintFreeze
{
public:
    explicit PaintFreeze(QWidget *w) : m_widget(w) { m_widget->setUpdatesEnabled(false); }
    ~PaintFreeze() { m_widget->setUpdatesEnabled(true); }

private:
    QWidget *m_widget;
};

} // namespace

TBrowseDBForm::TBrowseDBForm(TAppContext *context, QWidget *parent)
    : QWidget(parent), m_context(context), m_tree(context), m_ddl(context),
      m_answerTable(context->OracleSession1())
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(kCaption);

    m_answerTable.setReadOnly(false);
    m_answerTable.setCommitOnPost(true);
    m_answerTable.setLockOnEdit(true);
    m_answerTable.setQueryAllRecords(false);

    auto *left = new QWidget;
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    auto *schemaRow = new QHBoxLayout;
    schemaRow->addWidget(new QLabel(QStringLiteral("Schema"), left));
    ComboBox1 = new TNo3dComboBox(left);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setEditable(false);
    schemaRow->addWidget(ComboBox1, 1);
    leftLayout->addLayout(schemaRow);

    auto *buttons = new QHBoxLayout;
    auto tool = [&](const QString &name, const QString &hint, void (TBrowseDBForm::*slot)()) {
        auto *b = new QToolButton(left);
        b->setObjectName(name);
        b->setToolTip(hint);
        b->setText(hint);
        b->setAutoRaise(true);
        connect(b, &QToolButton::clicked, this, guarded([this, slot] { (this->*slot)(); }, this));
        buttons->addWidget(b);
        return b;
    };
    SpeedButton5 = tool(QStringLiteral("SpeedButton5"), QStringLiteral("Edit this Object"),
                        &TBrowseDBForm::Edit1Click);
    SpeedButton6 = tool(QStringLiteral("SpeedButton6"), QStringLiteral("Refresh"),
                        &TBrowseDBForm::Refresh1Click);
    SpeedButton7 = tool(QStringLiteral("SpeedButton7"), QStringLiteral("Recompile"),
                        &TBrowseDBForm::Recompile1Click);
    SpeedButton1 = tool(QStringLiteral("SpeedButton1"), QStringLiteral("Delete data"),
                        &TBrowseDBForm::Deletedatainthistable1Click);
    SpeedButton2 = tool(QStringLiteral("SpeedButton2"), QStringLiteral("Drop this Object"),
                        &TBrowseDBForm::DropthisTable1Click);
    buttons->addStretch();
    leftLayout->addLayout(buttons);

    Browser = new QTreeWidget(left);
    Browser->setObjectName(QStringLiteral("Browser"));
    Browser->setHeaderHidden(true);
    Browser->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Browser->setContextMenuPolicy(Qt::CustomContextMenu);
    Browser->installEventFilter(this);
    leftLayout->addWidget(Browser, 1);

    PageControl1 = new QTabWidget;
    PageControl1->setObjectName(QStringLiteral("PageControl1"));

    auto *structurePage = new QWidget;
    auto *structureLayout = new QVBoxLayout(structurePage);
    structureLayout->setContentsMargins(0, 0, 0, 0);
    FullDdlCheck = new QCheckBox(QStringLiteral("Full DDL"), structurePage);
    FullDdlCheck->setObjectName(QStringLiteral("FullDdlCheck"));
    FullDdlCheck->setToolTip(QStringLiteral("Constraints, comments, triggers and grants after a "
                                            "table's or view's statements"));
    m_ddl.FullDdl = savedFullDdl();
    FullDdlCheck->setChecked(m_ddl.FullDdl);
    connect(FullDdlCheck, &QCheckBox::toggled, this,
            guarded([this](bool on) { FullDdlCheckClick(on); }, this));
    structureLayout->addWidget(FullDdlCheck);
    RichEdit = new QPlainTextEdit(structurePage);
    RichEdit->setObjectName(QStringLiteral("RichEdit"));
    RichEdit->setReadOnly(true);
    RichEdit->setLineWrapMode(QPlainTextEdit::NoWrap);
    RichEdit->setFont(QFont(QStringLiteral("Courier New")));
    RichEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    structureLayout->addWidget(RichEdit, 1);
    PageControl1->addTab(structurePage, QStringLiteral("Structure"));

    auto *dataPage = new QWidget;
    auto *dataLayout = new QVBoxLayout(dataPage);
    auto *navigator = new TOracleNavigator(dataPage);
    navigator->setObjectName(QStringLiteral("DBNavigator1"));
    navigator->setDataSet(&m_answerTable);
    dataLayout->addWidget(navigator);
    DBGrid2 = new TResultGrid(dataPage);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->setDataSet(&m_answerTable);
    dataLayout->addWidget(DBGrid2, 1);
    PageControl1->addTab(dataPage, QStringLiteral("Data"));

    auto *commentPage = new QWidget;
    auto *commentLayout = new QVBoxLayout(commentPage);
    CommentEdit = new QPlainTextEdit(commentPage);
    CommentEdit->setObjectName(QStringLiteral("CommentEdit"));
    CommentEdit->installEventFilter(this);
    commentLayout->addWidget(CommentEdit, 1);
    BtnComment = new QPushButton(QStringLiteral("Save"), commentPage);
    BtnComment->setObjectName(QStringLiteral("BtnComment"));
    BtnComment->setToolTip(QStringLiteral("Save File"));
    BtnComment->setEnabled(false);
    connect(BtnComment, &QPushButton::clicked, this, guarded([this] { BtnCommentClick(); }, this));
    commentLayout->addWidget(BtnComment, 0, Qt::AlignLeft);
    PageControl1->addTab(commentPage, QStringLiteral("Table Comments"));

    auto *infoSplitter = new QSplitter(Qt::Vertical);
    Grid1 = infoGrid(infoSplitter, QStringLiteral("Grid1"));
    Grid2 = infoGrid(infoSplitter, QStringLiteral("Grid2"));
    infoSplitter->addWidget(Grid1);
    infoSplitter->addWidget(Grid2);
    PageControl1->addTab(infoSplitter, QStringLiteral("Object Info"));
    PageControl1->setCurrentIndex(StructurePage);

    auto *splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(left);
    splitter->addWidget(PageControl1);
    splitter->setStretchFactor(1, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    auto item = [&](const QString &caption, void (TBrowseDBForm::*slot)()) {
        QAction *a = PopupMenu1->addAction(caption);
        connect(a, &QAction::triggered, this, guarded([this, slot] { (this->*slot)(); }, this));
        return a;
    };
    item(QStringLiteral("Delete data in this table"), &TBrowseDBForm::Deletedatainthistable1Click);
    item(QStringLiteral("Drop this Object"), &TBrowseDBForm::DropthisTable1Click);
    item(QStringLiteral("Recompile This Object"), &TBrowseDBForm::Recompile1Click);
    TriggerItem = item(kDisableTrigger, &TBrowseDBForm::TriggerItemClick);
    TriggerItem->setObjectName(QStringLiteral("TriggerItem"));
    item(QStringLiteral("Analyze"), &TBrowseDBForm::Analyze1Click);
    item(QStringLiteral("Refresh                     F5"), &TBrowseDBForm::Refresh1Click);
    item(QStringLiteral("Edit"), &TBrowseDBForm::Edit1Click);
    connect(Browser, &QWidget::customContextMenuRequested, this,
            guarded(
                [this](const QPoint &pos) {
                    PopupMenu1Popup();
                    PopupMenu1->popup(Browser->viewport()->mapToGlobal(pos));
                },
                this));

    connect(Browser, &QTreeWidget::itemExpanded, this,
            guarded([this](QTreeWidgetItem *it) { BrowserExpanding(it); }, this));
    connect(Browser, &QTreeWidget::currentItemChanged, this,
            guarded([this] { BrowserChange(); }, this));
    connect(PageControl1, &QTabWidget::currentChanged, this,
            guarded([this] { PageControl1Change(); }, this));
    connect(&m_answerTable, &TOracleDataSet::afterOpen, this, [this] { FormActivate(); });

    FormCreate();
    connect(ComboBox1, &QComboBox::currentIndexChanged, this,
            guarded([this] { ComboBox1Change(); }, this));
}

TBrowseDBForm::~TBrowseDBForm()
{
    if (m_context->exportDataSet() == &m_answerTable)
        m_context->SetExportDataSet(nullptr);
}

void TBrowseDBForm::FormCreate()
{
    QStringList schemas;
    int index = -1;
    // A failing read leaves the list as read so far.
    try {
        index = TObjectTree::LoadSchemaList(m_context, schemas,
                                            m_context->OracleSession1()->logonUsername());
    } catch (...) {
    }
    ComboBox1->addItems(schemas);
    ComboBox1->setCurrentIndex(index);
    m_tree.setSchema(ComboBox1->currentText());
    m_tree.BuildCategoryTree();
    rebuildTree();
}

void TBrowseDBForm::ComboBox1Change()
{
    m_tree.setSchema(ComboBox1->currentText());
    m_tree.BuildCategoryTree();
    rebuildTree();
}

bool TBrowseDBForm::connected() const
{
    return m_context->OracleSession1()->connected();
}

int TBrowseDBForm::page() const
{
    return PageControl1->currentIndex();
}

TExplorerObject *TBrowseDBForm::selectedObject() const
{
    TBrowserNode *node = nodeOf(Browser->currentItem());
    return node ? node->data : nullptr;
}

QTreeWidgetItem *TBrowseDBForm::itemOf(const TBrowserNode *node) const
{
    for (QTreeWidgetItemIterator it(Browser); *it; ++it)
        if (nodeOf(*it) == node)
            return *it;
    return nullptr;
}

QTreeWidgetItem *TBrowseDBForm::newItem(TBrowserNode *node)
{
    auto *item = new QTreeWidgetItem(QStringList{node->caption});
    item->setData(0, Qt::UserRole, QVariant::fromValue(quintptr(node)));
    item->setIcon(0, BrowserImage(node->imageIndex));
    // Unlisted children are read only when the item opens.
    item->setChildIndicatorPolicy(node->childCount() > 0
                                      ? QTreeWidgetItem::ShowIndicator
                                      : QTreeWidgetItem::DontShowIndicatorWhenChildless);
    if (!node->isUnlisted())
        mirrorChildren(item, node);
    return item;
}

void TBrowseDBForm::mirrorChildren(QTreeWidgetItem *item, TBrowserNode *node)
{
    qDeleteAll(item->takeChildren());
    // Added in one call: the view lays out once for a folder of thousands.
    QList<QTreeWidgetItem *> children;
    children.reserve(node->childCount());
    for (int i = 0; i < node->childCount(); ++i)
        if (!node->child(i)->isPlaceholder())
            children << newItem(node->child(i));
    item->addChildren(children);
}

void TBrowseDBForm::rebuildTree()
{
    // The records of the old tree are gone: no selection handler may read them.
    const QSignalBlocker block(Browser);
    m_commentShownFor = nullptr;
    Browser->clear();
    TBrowserNode *root = m_tree.root();
    for (int i = 0; i < root->childCount(); ++i)
        Browser->addTopLevelItem(newItem(root->child(i)));
}

void TBrowseDBForm::BrowserExpanding(QTreeWidgetItem *item)
{
    TBrowserNode *node = nodeOf(item);
    if (!node || !node->isUnlisted())
        return;
    m_tree.BrowserExpanding(node);
    const QSignalBlocker block(Browser);
    item->setIcon(0, BrowserImage(node->imageIndex));
    mirrorChildren(item, node);
    item->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

void TBrowseDBForm::setImage(TBrowserNode *node, int image)
{
    if (!node)
        return;
    node->imageIndex = image;
    if (QTreeWidgetItem *item = itemOf(node))
        item->setIcon(0, BrowserImage(image));
}

void TBrowseDBForm::removeNode(TBrowserNode *node)
{
    // The item goes first: it holds the node's address.
    delete itemOf(node);
    if (node->parent())
        node->parent()->deleteChild(node);
}

bool TBrowseDBForm::eventFilter(QObject *watched, QEvent *e)
{
    try {
        if (watched == Browser && e->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent *>(e)->key() == Qt::Key_F5) {
            Refresh1Click();
            return true;
        }
        if (watched == CommentEdit && e->type() == QEvent::KeyRelease)
            CommentEditKeyUp();
    } catch (const std::exception &ex) {
        reportError(ex, this);
    }
    return QWidget::eventFilter(watched, e);
}

bool TBrowseDBForm::event(QEvent *e)
{
    if (e->type() == QEvent::WindowActivate)
        FormActivate();
    return QWidget::event(e);
}

void TBrowseDBForm::FormActivate()
{
    m_context->SetExportDataSet(page() == DataPage ? &m_answerTable : nullptr);
}

void TBrowseDBForm::FullDdlCheckClick(bool on)
{
    saveFullDdl(on);
    m_ddl.FullDdl = on;
    // The shown table's or view's text is written again with the choice.
    TExplorerObject *o = selectedObject();
    if (!connected() || !o || !m_ddl.StructureTabActive || m_ddl.ShownStructureName.isEmpty())
        return;
    PaintFreeze freeze(this);
    m_ddl.clear();
    m_ddl.ShowObject(*o);
    writeStructure();
}

void TBrowseDBForm::writeStructure()
{
    RichEdit->setPlainText(m_ddl.text(QStringLiteral("\n")));
}

void TBrowseDBForm::BrowserChange()
{
    PaintFreeze freeze(this);
    m_ddl.clear();
    RichEdit->clear();
    CommentEdit->clear();
    CommentEdit->document()->setModified(false);
    m_commentShownFor = nullptr;
    BtnComment->setEnabled(false);
    Grid1->setRowCount(1);
    Grid2->setRowCount(1);
    TExplorerObject *o = selectedObject();
    if (connected() && o)
        ShowObject(*o);
}

void TBrowseDBForm::ShowObject(const TExplorerObject &o)
{
    ShowData(o);
    ShowObjectInfo(o.ObjectName, o.Owner);
    setWindowTitle(kCaption + QStringLiteral(" - ") + o.ObjectName);
    m_ddl.StructureTabActive = page() == StructurePage;
    const QString &kind = o.ObjectType;
    if (kind == QLatin1String("TABLE") || kind == QLatin1String("VIEW"))
        GetTableComments(o);
    m_ddl.ShowObject(o);
    if (kind == QLatin1String("TABLE"))
        ShowTableSegmentInfo(o.ObjectName, o.Owner);
    else if (kind == QLatin1String("INDEX"))
        ShowIndexSegmentInfo(o.ObjectName, o.Owner);
    writeStructure();
}

void TBrowseDBForm::PageControl1Change()
{
    TExplorerObject *o = selectedObject();
    const bool act = connected() && o;
    if (act)
        ShowData(*o);
    FormActivate();
    if (!act)
        return;
    if (page() == ObjectInfoPage) {
        ShowObjectInfo(o->ObjectName, o->Owner);
        if (o->ObjectType == QLatin1String("TABLE"))
            ShowTableSegmentInfo(o->ObjectName, o->Owner);
        else if (o->ObjectType == QLatin1String("INDEX"))
            ShowIndexSegmentInfo(o->ObjectName, o->Owner);
    }
    const bool tableOrView =
        o->ObjectType == QLatin1String("TABLE") || o->ObjectType == QLatin1String("VIEW");
    // A view's text and a comment appear on their tab however the object was reached.
    if (tableOrView && page() == CommentsPage && m_commentShownFor != o)
        GetTableComments(*o);
    m_ddl.StructureTabActive = page() == StructurePage;
    if (tableOrView && m_ddl.StructureTabActive && m_ddl.ShownStructureName != o->ObjectName) {
        m_ddl.ShowObject(*o);
        writeStructure();
    }
}

void TBrowseDBForm::ShowData(const TExplorerObject &o)
{
    if (page() != DataPage)
        return;
    m_answerTable.close();
    m_answerTable.sql().clear();
    const QString &kind = o.ObjectType;
    const QString table = quotedIdentifier(o.Owner) + u'.' + quotedIdentifier(o.ObjectName);
    if (kind == QLatin1String("TABLE")) {
        // The row id makes the rows editable in the grid.
        m_answerTable.sql() << QStringLiteral("SELECT A.*, A.ROWID FROM ") + table +
                                   QStringLiteral(" A");
    } else if (kind == QLatin1String("VIEW")) {
        m_answerTable.sql() << QStringLiteral("SELECT * FROM ") + table;
    } else if (kind == QLatin1String("GRANTS") && o.ParentObject) {
        m_answerTable.sql() << QStringLiteral("SELECT * FROM ALL_TAB_PRIVS_MADE WHERE OWNER = '") +
                                   sqlText(o.ParentObject->Owner) +
                                   QStringLiteral("' AND TABLE_NAME = '") +
                                   sqlText(o.ParentObject->ObjectName) + u'\'';
    } else {
        return;
    }
    try {
        QApplication::setOverrideCursor(Qt::BusyCursor);
        m_answerTable.open();
    } catch (...) {
    }
    QApplication::restoreOverrideCursor();
}

void TBrowseDBForm::GetTableComments(const TExplorerObject &o)
{
    if (page() != CommentsPage)
        return;
    m_commentShownFor = &o;
    try {
        TOracleQuery *q = m_context->TMPQuery();
        runLines(q, {QStringLiteral("select * from all_tab_comments"),
                     QStringLiteral("where table_name = '") + sqlText(o.ObjectName) + u'\'',
                     QStringLiteral("and owner = '") + sqlText(o.Owner) + u'\''});
        if (!q->eof())
            CommentEdit->appendPlainText(q->field(3));
    } catch (...) {
    }
    CommentEdit->document()->setModified(false);
}

void TBrowseDBForm::CommentEditKeyUp()
{
    const QString text = CommentEdit->toPlainText();
    if (!CommentEdit->document()->isModified() || text.isEmpty())
        return;
    BtnComment->setEnabled(text.contains(QRegularExpression(QStringLiteral("[^\r\n]"))));
}

void TBrowseDBForm::BtnCommentClick()
{
    TExplorerObject *o = selectedObject();
    if (!connected() || !o)
        return;
    const QString caption = o->Node ? o->Node->caption : o->ObjectName;
    m_context->QueryValue(QStringLiteral("COMMENT ON TABLE ") + quotedIdentifier(caption) +
                          QStringLiteral(" IS '") + sqlText(CommentEdit->toPlainText()) + u'\'');
    m_context->showStatus(QStringLiteral("Comment of %1 saved.").arg(caption));
}

void TBrowseDBForm::fillGrid(QTableWidget *grid, const QStringList &sql)
{
    try {
        TOracleQuery *q = m_context->TMPQuery();
        runLines(q, sql);
        for (int i = 0; i < q->fieldCount(); ++i) {
            setCell(grid, i, 0, q->fieldName(i));
            if (q->eof())
                return;
            setCell(grid, i, 1, q->field(i));
            grid->setRowCount(grid->rowCount() + 1);
        }
    } catch (...) {
    }
}

void TBrowseDBForm::ShowObjectInfo(const QString &name, const QString &owner)
{
    Grid1->setRowCount(1);
    if (page() != ObjectInfoPage)
        return;
    fillGrid(Grid1, {QStringLiteral("select * from all_objects"),
                     QStringLiteral("where object_name = '") + sqlText(name) + u'\'',
                     QStringLiteral("and owner = '") + sqlText(owner) + u'\''});
}

void TBrowseDBForm::ShowTableSegmentInfo(const QString &name, const QString &owner)
{
    ShowSegmentInfo(QStringLiteral("tables"), QStringLiteral("table_name"),
                    QStringLiteral("TABLE_NAME"), name, owner);
}

void TBrowseDBForm::ShowIndexSegmentInfo(const QString &name, const QString &owner)
{
    ShowSegmentInfo(QStringLiteral("indexes"), QStringLiteral("index_name"),
                    QStringLiteral("index_NAME"), name, owner);
}

void TBrowseDBForm::ShowSegmentInfo(const QString &dictionary, const QString &joinColumn,
                                    const QString &nameColumn, const QString &name,
                                    const QString &owner)
{
    Grid2->setRowCount(1);
    if (page() != ObjectInfoPage)
        return;
    fillGrid(
        Grid2,
        {QStringLiteral("select t.*, s.header_file, s.header_block, s.bytes, "
                        "s.blocks, s.extents"),
         QStringLiteral("from dba_") + dictionary + QStringLiteral(" t, dba_segments s"),
         QStringLiteral("where t.owner = s.owner"),
         QStringLiteral("and t.") + joinColumn + QStringLiteral(" = s.segment_name"),
         QStringLiteral("and t.owner = '") + sqlText(owner) + u'\'',
         QStringLiteral("and t.") + nameColumn + QStringLiteral(" = '") + sqlText(name) + u'\''});
}

TExplorerObject *TBrowseDBForm::selectedTable()
{
    TExplorerObject *o = selectedObject();
    if (!connected() || !o)
        return nullptr;
    if (o->ObjectType != QLatin1String("TABLE")) {
        showMessage(kNotATable, this);
        return nullptr;
    }
    return o;
}

void TBrowseDBForm::Deletedatainthistable1Click()
{
    TExplorerObject *o = selectedTable();
    if (!o)
        return;
    if (!confirm(QStringLiteral("Are you sure about deleting all data from ") + o->Owner + u'.' +
                     o->ObjectName + u'?',
                 this))
        return;
    m_context->QueryValue(QStringLiteral("DELETE FROM ") + quotedIdentifier(o->Owner) + u'.' +
                          quotedIdentifier(o->ObjectName));
    m_context->showStatus(QStringLiteral("All rows of %1.%2 deleted (not committed yet).")
                              .arg(o->Owner, o->ObjectName));
    ShowData(*o);
}

void TBrowseDBForm::DropthisTable1Click()
{
    TExplorerObject *o = selectedObject();
    if (!connected() || !o)
        return;
    const QString &kind = o->ObjectType;
    if (kind == QLatin1String("TABLESPACE")) {
        showMessage(QStringLiteral("You can not drop tablespaces this way - it's to risky! Please "
                                   "drop by using SQL commands..."),
                    this);
        return;
    }
    if (kind == QLatin1String("DATAFILE")) {
        showMessage(QStringLiteral("You can not drop datafiles this way!"), this);
        return;
    }
    const QString question =
        kind == QLatin1String("SYNONYM")
            ? QStringLiteral("Are you sure about dropping Synonym ") + o->ObjectName + u'?'
            : QStringLiteral("Are you sure about dropping ") + o->Owner + u'.' + o->ObjectName +
                  u'?';
    if (!confirm(question, this))
        return;
    m_context->QueryValue(DropStatement(*o));
    m_context->showStatus(QStringLiteral("%1 %2 dropped.")
                              .arg(kind, kind == QLatin1String("SYNONYM")
                                             ? o->ObjectName
                                             : o->Owner + u'.' + o->ObjectName));
    TBrowserNode *node = nodeOf(Browser->currentItem());
    removeNode(node);
}

bool TBrowseDBForm::IsObjectValid(const TExplorerObject &o)
{
    return m_context->QueryValue(
               QStringLiteral("SELECT STATUS FROM ALL_OBJECTS WHERE OBJECT_NAME = '") +
               sqlText(o.ObjectName) + QStringLiteral("' AND OWNER = '") + sqlText(o.Owner) +
               u'\'') == QLatin1String("VALID");
}

void TBrowseDBForm::Recompile1Click()
{
    TExplorerObject *o = selectedObject();
    if (!connected() || !o)
        return;
    const QString &kind = o->ObjectType;
    if (TObjectDdl::IsStoredCode(*o) || kind == QLatin1String("VIEW")) {
        const QString name = quotedIdentifier(o->ObjectName);
        if (kind == QLatin1String("PACKAGE BODY"))
            m_context->QueryValue(QStringLiteral("ALTER PACKAGE ") + name +
                                  QStringLiteral(" COMPILE BODY"));
        else if (kind == QLatin1String("TYPE BODY"))
            m_context->QueryValue(QStringLiteral("ALTER TYPE ") + name +
                                  QStringLiteral(" COMPILE BODY"));
        else
            m_context->QueryValue(QStringLiteral("ALTER ") + kind + u' ' + name +
                                  QStringLiteral(" COMPILE"));
        ShowData(*o);
    } else {
        showMessage(QStringLiteral("Can not compile ") + kind + u'!', this);
    }
    const bool valid = IsObjectValid(*o);
    setImage(nodeOf(Browser->currentItem()), valid ? 2 : 3);
    if (TObjectDdl::IsStoredCode(*o) || kind == QLatin1String("VIEW"))
        m_context->showStatus(QStringLiteral("%1 %2 compiled: %3.")
                                  .arg(kind, o->ObjectName,
                                       valid ? QStringLiteral("valid") : QStringLiteral("invalid")));
}

void TBrowseDBForm::PopupMenu1Popup()
{
    TExplorerObject *o = selectedObject();
    if (!connected() || !o)
        return;
    const bool trigger = o->ObjectType == QLatin1String("TRIGGER");
    TriggerItem->setVisible(trigger);
    if (trigger)
        TriggerItem->setText(m_tree.IsTriggerEnabled(*o) ? kDisableTrigger
                                                         : QStringLiteral("Enable Trigger"));
}

void TBrowseDBForm::TriggerItemClick()
{
    TExplorerObject *o = selectedObject();
    if (!connected() || !o)
        return;
    const bool enable = TriggerItem->text() != kDisableTrigger;
    m_context->QueryValue(QStringLiteral("ALTER TRIGGER ") + quotedIdentifier(o->ObjectName) +
                          (enable ? QStringLiteral(" ENABLE") : QStringLiteral(" DISABLE")));
    setImage(o->Node, enable ? 2 : 3);
    m_context->showStatus(QStringLiteral("Trigger %1 %2.")
                              .arg(o->ObjectName, enable ? QStringLiteral("enabled")
                                                         : QStringLiteral("disabled")));
}

void TBrowseDBForm::Analyze1Click()
{
    TExplorerObject *o = selectedTable();
    if (!o)
        return;
    m_context->QueryValue(QStringLiteral("ANALYZE TABLE ") + quotedIdentifier(o->ObjectName) +
                          QStringLiteral(" COMPUTE STATISTICS"));
    m_context->showStatus(QStringLiteral("Table %1.%2 analyzed.").arg(o->Owner, o->ObjectName));
    ShowData(*o);
}

void TBrowseDBForm::Refresh1Click()
{
    m_tree.BuildCategoryTree();
    rebuildTree();
}

void TBrowseDBForm::Edit1Click()
{
    emit editRequested(RichEdit->toPlainText());
}
