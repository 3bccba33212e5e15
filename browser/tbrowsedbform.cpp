/*
 * Shows one schema's database objects as a tree beside four tabs: the structure text, the rows,
 * the table comment and the dictionary info. Each tree item carries the address of its
 * TBrowserNode, and the items mirror m_tree's nodes. An unlisted node is read only when its item
 * first opens. A selection or tab change first plans its reads in a PageReads, then runs them all
 * in one session work through readPages, and only after that work succeeds writes the results into
 * the widgets. While the shared session is busy, a selection or tab change is kept in m_pending
 * and replayed once the session is free. The menu and tool buttons run single statements (delete,
 * drop, compile, analyze, trigger enable or disable) and then update the node's image or remove
 * its node.
 */
#include "tbrowsedbform.h"

#include "readtolast.h"
#include "sqltext.h"
#include "tappcontext.h"
#include "tbrowserimages.h"
#include "tno3dcombobox.h"
#include "toraclenavigator.h"
#include "tregistry.h"
#include "tresultgrid.h"
#include "tsessionwork.h"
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

#include <optional>

namespace {

const QString kCaption = QStringLiteral("DB Explorer");
const QString kDisableTrigger = QStringLiteral("Disable Trigger");
const QString kNotATable = QStringLiteral("Not a Table!");
const QString kBrowserKey = QStringLiteral("Software\\QUILLON\\Browser");
const QString kFullDdlValue = QStringLiteral("FullDDL");

// Gives false both when the key cannot be opened and when the value is absent.
bool savedFullDdl()
{
    TRegistry registry;
    return registry.openKeyReadOnly(kBrowserKey) && registry.readBool(kFullDdlValue, false);
}

// When the key cannot be opened, the choice is not saved and no error is shown.
void saveFullDdl(bool on)
{
    TRegistry registry;
    if (registry.openKey(kBrowserKey))
        registry.writeBool(kFullDdlValue, on);
}

// The node's address is stored as a quintptr in the item's UserRole by newItem. A null item gives
// a null node.
TBrowserNode *nodeOf(const QTreeWidgetItem *item)
{
    return item ? reinterpret_cast<TBrowserNode *>(item->data(0, Qt::UserRole).value<quintptr>())
                : nullptr;
}

// Each info grid starts with one row of two columns, a name and its value. showInfo then adds a
// row for each column it fills.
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

// Rewrites an existing cell's item in place and makes an item only where the cell has none.
void setCell(QTableWidget *grid, int row, int column, const QString &text)
{
    if (QTableWidgetItem *item = grid->item(row, column))
        item->setText(text);
    else
        grid->setItem(row, column, new QTableWidgetItem(text));
}

// An Object Info grid's content: the name of each column and, when there was a row, its
// values.
struct InfoRows
{
    QStringList names;
    QStringList values;
};

// Reads for display: a failing read leaves what was read before it.
InfoRows readInfo(TAppContext *context, const QStringList &sql)
{
    // A query with three columns and no row gives names with only the first column's name and
    // empty values. The loop records a name before it tests eof, and then breaks.
    InfoRows rows;
    try {
        TOracleQuery *q = context->TMPQuery();
        runLines(q, sql);
        for (int i = 0; i < q->fieldCount(); ++i) {
            rows.names << q->fieldName(i);
            if (q->eof())
                break;
            rows.values << q->field(i);
        }
    } catch (...) {
    }
    return rows;
}

// One grid row per column; without a row, only the first column's name.
void showInfo(QTableWidget *grid, const InfoRows &rows)
{
    // The caller resets the grid to one row first. Each filled row then adds one, so three columns
    // give rows 0 to 2 filled and a rowCount of 4, the last row empty. Without a row, only row 0's
    // name is written and the count stays 1.
    for (int i = 0; i < rows.names.size(); ++i) {
        setCell(grid, i, 0, rows.names.at(i));
        if (i >= rows.values.size())
            return;
        setCell(grid, i, 1, rows.values.at(i));
        grid->setRowCount(grid->rowCount() + 1);
    }
}

// The value at field index 3 of the first all_tab_comments row. Gives nullopt when there is no row
// or the query throws.
std::optional<QString> readComment(TAppContext *context, const TExplorerObject &o)
{
    try {
        TOracleQuery *q = context->TMPQuery();
        runLines(q, {QStringLiteral("select * from all_tab_comments"),
                     QStringLiteral("where table_name = '") + sqlText(o.ObjectName) + u'\'',
                     QStringLiteral("and owner = '") + sqlText(o.Owner) + u'\''});
        if (!q->eof())
            return q->field(3);
    } catch (...) {
    }
    return std::nullopt;
}

// The dictionary row of a table or index joined with its segment.
QStringList segmentSql(const QString &dictionary, const QString &joinColumn,
                       const QString &nameColumn, const QString &name, const QString &owner)
{
    // dictionary, joinColumn and nameColumn are pasted in as written, and only name and owner are
    // quoted with sqlText. With "tables", "table_name", "TABLE_NAME", EMP and SCOTT, this reads
    // from dba_tables t and filters on t.TABLE_NAME = 'EMP'.
    return {QStringLiteral("select t.*, s.header_file, s.header_block, s.bytes, "
                           "s.blocks, s.extents"),
            QStringLiteral("from dba_") + dictionary + QStringLiteral(" t, dba_segments s"),
            QStringLiteral("where t.owner = s.owner"),
            QStringLiteral("and t.") + joinColumn + QStringLiteral(" = s.segment_name"),
            QStringLiteral("and t.owner = '") + sqlText(owner) + u'\'',
            QStringLiteral("and t.") + nameColumn + QStringLiteral(" = '") + sqlText(name) + u'\''};
}

bool isTableOrView(const TExplorerObject &o)
{
    return o.ObjectType == QLatin1String("TABLE") || o.ObjectType == QLatin1String("VIEW");
}

// The window does not repaint while a selection is written.
class PaintFreeze
{
public:
    // Painting comes back on in the destructor, so also when an exception unwinds the scope.
    explicit PaintFreeze(QWidget *w) : m_widget(w) { m_widget->setUpdatesEnabled(false); }
    ~PaintFreeze() { m_widget->setUpdatesEnabled(true); }

private:
    QWidget *m_widget;
};

} // namespace

// A plan of one selection's or tab change's reads. planData, planInfo and the callers set its
// flags. readPages fills the results inside the session work and writes them into the widgets
// after that work.
struct TBrowseDBForm::PageReads
{
    // The Data tab's data set is reopened on dataSql (closed when it is empty).
    bool data = false;
    // Left empty for kinds other than TABLE, VIEW and GRANTS with a parent, so reopenData leaves
    // the Data tab's set closed.
    QString dataSql;
    bool comment = false;
    // nullopt when there was no comment row or the read failed.
    std::optional<QString> commentText;
    bool info = false;
    InfoRows infoRows;
    // A table's or index's segment row, when its SQL is set.
    QStringList segmentSql;
    InfoRows segmentRows;
    bool ddl = false;
};

// m_answerTable runs on the first session. It is made editable, posts with commit, locks rows on
// edit and does not fetch all records at open.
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
    // Each button's click calls its slot through guarded, as the menu items at 421 do.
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
    // The filter catches F5 on the tree (see eventFilter).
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
    // The saved choice is set before toggled is connected at 365, so this setChecked neither saves
    // it again nor regenerates any text.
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
    // Key releases in the comment editor decide whether the Save button is enabled
    // (CommentEditKeyUp).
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
    // What needs the one session waits, greyed, while a statement of any window runs; the tree
    // scrolls, shown texts are read and copied, and filled tabs are switched meanwhile.
    for (QAction *a :
         {item(QStringLiteral("Delete data in this table"),
               &TBrowseDBForm::Deletedatainthistable1Click),
          item(QStringLiteral("Drop this Object"), &TBrowseDBForm::DropthisTable1Click),
          item(QStringLiteral("Recompile This Object"), &TBrowseDBForm::Recompile1Click),
          TriggerItem = item(kDisableTrigger, &TBrowseDBForm::TriggerItemClick),
          item(QStringLiteral("Analyze"), &TBrowseDBForm::Analyze1Click),
          item(QStringLiteral("Refresh                     F5"), &TBrowseDBForm::Refresh1Click)})
        m_context->greyWhileBusy(a);
    // TriggerItem is assigned inside the loop's initializer list, so it is already set here.
    TriggerItem->setObjectName(QStringLiteral("TriggerItem"));
    // Edit is left out of greyWhileBusy: it only emits the shown text and does not touch the
    // session.
    item(QStringLiteral("Edit"), &TBrowseDBForm::Edit1Click);
    // The Data tab's grid is greyed too: an edited row is written back on the session.
    for (QWidget *w :
         std::initializer_list<QWidget *>{SpeedButton6, SpeedButton7, SpeedButton1, SpeedButton2,
                                          ComboBox1, FullDdlCheck, BtnComment, navigator, DBGrid2})
        m_context->greyWhileBusy(w);
    setProperty("usableWhileSessionBusy", true);
    // What was selected or shown while the session was busy is read once it is free, after the
    // work that held it has ended.
    connect(
        m_context, &TAppContext::sessionBusyChanged, this,
        [this](bool busy) {
            // The connection is queued, so this runs after the code that freed the session has
            // returned.
            if (busy || m_pending == Pending::Nothing)
                return;
            // m_pending is cleared before the replay, so a replay that meets a busy session again
            // records a fresh value through showWhenFree.
            const Pending pending = std::exchange(m_pending, Pending::Nothing);
            guarded(
                [this, pending] {
                    // Object re-reads the whole selection, and Tab re-reads only what the current
                    // tab lacks.
                    if (pending == Pending::Object)
                        BrowserChange();
                    else
                        PageControl1Change();
                },
                this)();
        },
        Qt::QueuedConnection);
    connect(Browser, &QWidget::customContextMenuRequested, this,
            guarded(
                [this](const QPoint &pos) {
                    // The trigger item's visibility and text are settled before the menu shows.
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
    // Re-registers the export data set each time the Data tab's set opens.
    connect(&m_answerTable, &TOracleDataSet::afterOpen, this, [this] { FormActivate(); });

    // FormCreate runs before currentIndexChanged is connected, so its setCurrentIndex does not
    // build the category tree a second time through ComboBox1Change.
    FormCreate();
    connect(ComboBox1, &QComboBox::currentIndexChanged, this,
            guarded([this] { ComboBox1Change(); }, this));
}

TBrowseDBForm::~TBrowseDBForm()
{
    // The context's export data set is cleared only when it still points at this window's table.
    if (m_context->exportDataSet() == &m_answerTable)
        m_context->SetExportDataSet(nullptr);
}

void TBrowseDBForm::FormCreate()
{
    QStringList schemas;
    int index = -1;
    // A failing read leaves the list as read so far.
    try {
        runSessionWork(this, QStringLiteral("Reading the schema list"), [&] {
            // If the load throws before it returns, index stays -1: setCurrentIndex(-1) leaves the
            // combo without a selection, and the tree is built for an empty schema text.
            index = TObjectTree::LoadSchemaList(m_context, schemas,
                                                m_context->OracleSession1()->logonUsername());
        });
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
    // Null when there is no current item or its item holds no node.
    TBrowserNode *node = nodeOf(Browser->currentItem());
    return node ? node->data : nullptr;
}

QTreeWidgetItem *TBrowseDBForm::itemOf(const TBrowserNode *node) const
{
    // A walk over every item, whatever its depth. It gives null for a node that has no item, such
    // as the child of a node not yet listed.
    for (QTreeWidgetItemIterator it(Browser); *it; ++it)
        if (nodeOf(*it) == node)
            return *it;
    return nullptr;
}

QTreeWidgetItem *TBrowseDBForm::newItem(TBrowserNode *node)
{
    // Through mirrorChildren, a listed node's whole subtree gets its items in this one call.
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
    // Old child items are freed before the node's current children are mirrored, so a re-listing
    // does not add duplicates.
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
    // m_commentShownFor and a pending replay both refer to objects of the old tree.
    m_commentShownFor = nullptr;
    m_pending = Pending::Nothing;
    Browser->clear();
    TBrowserNode *root = m_tree.root();
    for (int i = 0; i < root->childCount(); ++i)
        Browser->addTopLevelItem(newItem(root->child(i)));
}

void TBrowseDBForm::BrowserExpanding(QTreeWidgetItem *item)
{
    // An unlisted node's item has the indicator and no child items. While a work holds the
    // session (perhaps this window's own, listing a node), no node is read: the work may be
    // writing it.
    if (m_context->sessionBusy()) {
        // Only an item that has the arrow and no child items is unread. An item that already has
        // children opens as usual.
        if (item->childCount() == 0 &&
            item->childIndicatorPolicy() == QTreeWidgetItem::ShowIndicator) {
            // Blocks the tree's signals so that closing the item again sends none.
            const QSignalBlocker block(Browser);
            item->setExpanded(false);
            m_context->showStatus(
                QStringLiteral("%1 is read when the session is free: open it again then.")
                    .arg(item->text(0)));
        }
        return;
    }
    TBrowserNode *node = nodeOf(item);
    if (!node || !node->isUnlisted())
        return;
    // Kept so that a failed listing can restore the image the listing may have changed.
    const int image = node->imageIndex;
    const bool listed = runSessionWork(this, QStringLiteral("Reading the object list"), [&] {
        m_tree.BrowserExpanding(node);
        // A cancel requested during the listing ends the work here, so listed comes back false and
        // the node is unlisted again.
        raiseIfSessionWorkCancelled();
    });
    const QSignalBlocker block(Browser);
    if (!listed) {
        // Read in full the next time it opens.
        node->unlist();
        node->imageIndex = image;
        item->setExpanded(false);
        return;
    }
    item->setIcon(0, BrowserImage(node->imageIndex));
    mirrorChildren(item, node);
    // Once listed, the arrow stays only where child items exist.
    item->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

// A null node is ignored. A node with no item gets its new image on the node alone.
void TBrowseDBForm::setImage(TBrowserNode *node, int image)
{
    if (!node)
        return;
    node->imageIndex = image;
    if (QTreeWidgetItem *item = itemOf(node))
        item->setIcon(0, BrowserImage(image));
}

// Deleting the item first means the later node removal leaves no item still holding the freed
// address. A node without a parent keeps its place and is not freed here.
void TBrowseDBForm::removeNode(TBrowserNode *node)
{
    // The item goes first: it holds the node's address.
    delete itemOf(node);
    if (node->parent())
        node->parent()->deleteChild(node);
}

// Exceptions from the handlers are reported here rather than left to leave through Qt's event
// dispatch.
bool TBrowseDBForm::eventFilter(QObject *watched, QEvent *e)
{
    try {
        if (watched == Browser && e->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent *>(e)->key() == Qt::Key_F5) {
            // Like the greyed Refresh button: the tree is not rebuilt under a running work.
            if (SpeedButton6->isEnabled())
                Refresh1Click();
            // F5 is consumed even while Refresh is greyed, so the tree does not also handle the
            // key.
            return true;
        }
        // A key release in the comment editor still goes on to the base filter.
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
    // Rows can be exported only while the Data tab is current. Any other tab clears the export
    // data set.
    m_context->SetExportDataSet(page() == DataPage ? &m_answerTable : nullptr);
}

void TBrowseDBForm::FullDdlCheckClick(bool on)
{
    saveFullDdl(on);
    m_ddl.FullDdl = on;
    // The shown table's or view's text is written again with the choice.
    TExplorerObject *o = selectedObject();
    // The text is regenerated only when a structure is already shown on the current Structure tab.
    // Otherwise the next read uses the new choice.
    if (!connected() || !o || !m_ddl.StructureTabActive || m_ddl.ShownStructureName.isEmpty())
        return;
    // Cleared first, so the text is generated afresh with the new choice.
    m_ddl.clear();
    PageReads r;
    r.ddl = true;
    readPages(*o, r, QStringLiteral("Generating DDL"));
}

void TBrowseDBForm::writeStructure()
{
    RichEdit->setPlainText(m_ddl.text(QStringLiteral("\n")));
}

// Object outranks Tab. A selection followed by a tab change stays Object, and a tab change
// followed by a selection becomes Object.
void TBrowseDBForm::showWhenFree(bool wholeObject)
{
    if (wholeObject || m_pending == Pending::Nothing)
        m_pending = wholeObject ? Pending::Object : Pending::Tab;
    m_context->showStatus(QStringLiteral("The object is shown when the session is free."));
}

void TBrowseDBForm::BrowserChange()
{
    {
        // The inner scope turns painting back on before the session work starts.
        PaintFreeze freeze(this);
        RichEdit->clear();
        CommentEdit->clear();
        CommentEdit->document()->setModified(false);
        m_commentShownFor = nullptr;
        BtnComment->setEnabled(false);
        Grid1->setRowCount(1);
        Grid2->setRowCount(1);
    }
    TExplorerObject *o = selectedObject();
    // The object text may be the running work's own: it is left alone until the work ends.
    if (m_context->sessionBusy()) {
        if (o)
            showWhenFree(true);
        return;
    }
    // This is the read any pending replay was waiting for.
    m_pending = Pending::Nothing;
    // Clears ShownStructureName, so the tab checks at 745 treat the new object as not yet shown.
    m_ddl.clear();
    if (connected() && o)
        ShowObject(*o);
}

void TBrowseDBForm::ShowObject(const TExplorerObject &o)
{
    setWindowTitle(kCaption + QStringLiteral(" - ") + o.ObjectName);
    // Kept for FullDdlCheckClick and PageControl1Change, which compare it and ShownStructureName
    // before reading the text again.
    m_ddl.StructureTabActive = page() == StructurePage;
    PageReads r;
    planData(o, r);
    planInfo(o, r);
    // A comment is read only on its own tab. Arriving there later reads it in PageControl1Change,
    // because m_commentShownFor was reset.
    r.comment = isTableOrView(o) && page() == CommentsPage;
    r.ddl = true;
    readPages(o, r, QStringLiteral("Reading the object"));
}

void TBrowseDBForm::PageControl1Change()
{
    TExplorerObject *o = selectedObject();
    const bool act = connected() && o;
    if (act && m_context->sessionBusy()) {
        // The export data set follows the tab even when the reads must wait.
        FormActivate();
        showWhenFree(false);
        return;
    }
    PageReads r;
    if (act)
        planData(*o, r);
    FormActivate();
    if (!act)
        return;
    planInfo(*o, r);
    const bool tableOrView = isTableOrView(*o);
    // A view's text and a comment appear on their tab however the object was reached.
    r.comment = tableOrView && page() == CommentsPage && m_commentShownFor != o;
    m_ddl.StructureTabActive = page() == StructurePage;
    // A table's or view's text is read on reaching the Structure tab only when another object's
    // text is shown. Data and info are planned afresh on every tab change.
    r.ddl = tableOrView && m_ddl.StructureTabActive && m_ddl.ShownStructureName != o->ObjectName;
    readPages(*o, r, QStringLiteral("Reading the object"));
}

void TBrowseDBForm::planData(const TExplorerObject &o, PageReads &r) const
{
    // Data is read only while the Data tab is current, and a later switch to it plans the read
    // then.
    if (page() != DataPage)
        return;
    r.data = true;
    const QString &kind = o.ObjectType;
    // Owner SCOTT and name EMP give "SCOTT"."EMP"; a double quote inside either name is doubled by
    // quotedIdentifier.
    const QString table = quotedIdentifier(o.Owner) + u'.' + quotedIdentifier(o.ObjectName);
    if (kind == QLatin1String("TABLE")) {
        // The row id makes the rows editable in the grid.
        r.dataSql = QStringLiteral("SELECT A.*, A.ROWID FROM ") + table + QStringLiteral(" A");
    } else if (kind == QLatin1String("VIEW")) {
        r.dataSql = QStringLiteral("SELECT * FROM ") + table;
    } else if (kind == QLatin1String("GRANTS") && o.ParentObject) {
        r.dataSql = QStringLiteral("SELECT * FROM ALL_TAB_PRIVS_MADE WHERE OWNER = '") +
                    sqlText(o.ParentObject->Owner) + QStringLiteral("' AND TABLE_NAME = '") +
                    sqlText(o.ParentObject->ObjectName) + u'\'';
    }
}

void TBrowseDBForm::planInfo(const TExplorerObject &o, PageReads &r) const
{
    if (page() != ObjectInfoPage)
        return;
    r.info = true;
    // Only tables and indexes get a segment query. Grid2 stays blank for other kinds (837).
    if (o.ObjectType == QLatin1String("TABLE"))
        r.segmentSql = segmentSql(QStringLiteral("tables"), QStringLiteral("table_name"),
                                  QStringLiteral("TABLE_NAME"), o.ObjectName, o.Owner);
    else if (o.ObjectType == QLatin1String("INDEX"))
        r.segmentSql = segmentSql(QStringLiteral("indexes"), QStringLiteral("index_name"),
                                  QStringLiteral("index_NAME"), o.ObjectName, o.Owner);
}

void TBrowseDBForm::reopenData(const QString &sql)
{
    // Closed and cleared before the empty test, so an empty text leaves no earlier rows in the
    // grid.
    m_answerTable.close();
    m_answerTable.sql().clear();
    if (sql.isEmpty())
        return;
    m_answerTable.sql() << sql;
    // Rows for display: a failing open leaves the tab empty.
    try {
        m_answerTable.open();
    } catch (...) {
    }
}

bool TBrowseDBForm::runWork(const QString &what, bool holdData, const std::function<void()> &work)
{
    // The answer table is held only by works that reopen it.
    return runDataSetWork({holdData ? &m_answerTable : nullptr}, this, what, work);
}

bool TBrowseDBForm::readPages(const TExplorerObject &o, PageReads &r, const QString &what)
{
    // The reads run in order inside one session work. Their results wait in r, and the widgets are
    // written only after the work succeeds.
    const bool read = runWork(what, r.data, [&] {
        if (r.data)
            reopenData(r.dataSql);
        if (r.comment)
            r.commentText = readComment(m_context, o);
        if (r.info)
            r.infoRows = readInfo(
                m_context, {QStringLiteral("select * from all_objects"),
                            QStringLiteral("where object_name = '") + sqlText(o.ObjectName) + u'\'',
                            QStringLiteral("and owner = '") + sqlText(o.Owner) + u'\''});
        // m_ddl builds the text inside the work, and writeStructure copies it into RichEdit at
        // 840.
        if (r.ddl)
            m_ddl.ShowObject(o);
        if (!r.segmentSql.isEmpty())
            r.segmentRows = readInfo(m_context, r.segmentSql);
        // A cancel requested during the reads makes read false.
        raiseIfSessionWorkCancelled();
    });
    // On failure no comment or info is shown. A data reopen that already ran stays open.
    if (!read) {
        // A text cut short is not shown as the object's: the next selection or tab reads it.
        if (r.ddl) {
            m_ddl.clear();
            RichEdit->clear();
        }
        return false;
    }
    PaintFreeze freeze(this);
    if (r.comment) {
        // Marks the comment as shown, so PageControl1Change does not read it again for this
        // object.
        m_commentShownFor = &o;
        if (r.commentText)
            CommentEdit->appendPlainText(*r.commentText);
        CommentEdit->document()->setModified(false);
    }
    if (r.info) {
        // The grids are reset to one row, because showInfo grows them from there.
        Grid1->setRowCount(1);
        showInfo(Grid1, r.infoRows);
        Grid2->setRowCount(1);
        if (!r.segmentSql.isEmpty())
            showInfo(Grid2, r.segmentRows);
    }
    if (r.ddl)
        writeStructure();
    return true;
}

void TBrowseDBForm::CommentEditKeyUp()
{
    // The button waits, greyed, while the session is busy.
    const QString text = CommentEdit->toPlainText();
    // The button keeps its state when the text is unmodified or empty or the session is busy.
    if (!CommentEdit->document()->isModified() || text.isEmpty() || m_context->sessionBusy())
        return;
    // "\n\n" keeps the button off, and any text with one character other than CR or LF turns it
    // on.
    BtnComment->setEnabled(text.contains(QRegularExpression(QStringLiteral("[^\r\n]"))));
}

void TBrowseDBForm::BtnCommentClick()
{
    TExplorerObject *o = selectedObject();
    if (!connected() || !o)
        return;
    // The node's caption is used when there is a node, and it is quoted as a single identifier
    // without an owner.
    const QString caption = o->Node ? o->Node->caption : o->ObjectName;
    // sqlText doubles the comment's quotes, so it's becomes 'it''s' in the statement.
    const QString sql = QStringLiteral("COMMENT ON TABLE ") + quotedIdentifier(caption) +
                        QStringLiteral(" IS '") + sqlText(CommentEdit->toPlainText()) + u'\'';
    if (runSessionWork(this, QStringLiteral("Saving the comment"),
                       [&] { m_context->QueryValue(sql); }))
        m_context->showStatus(QStringLiteral("Comment of %1 saved.").arg(caption));
}

// Gives null without a message when disconnected or nothing is selected. For any kind but TABLE,
// it shows a message and gives null.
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
    PageReads r;
    planData(*o, r);
    // After the DELETE, an open Data tab is reopened within the same work, so the grid shows the
    // emptied table.
    if (!runWork(QStringLiteral("Deleting the rows"), r.data, [&] {
            m_context->QueryValue(QStringLiteral("DELETE FROM ") + quotedIdentifier(o->Owner) +
                                  u'.' + quotedIdentifier(o->ObjectName));
            if (r.data)
                reopenData(r.dataSql);
        }))
        return;
    m_context->showStatus(QStringLiteral("All rows of %1.%2 deleted (not committed yet).")
                              .arg(o->Owner, o->ObjectName));
}

void TBrowseDBForm::DropthisTable1Click()
{
    TExplorerObject *o = selectedObject();
    if (!connected() || !o)
        return;
    const QString &kind = o->ObjectType;
    // Tablespaces and datafiles are refused before any question is asked.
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
    const QString sql = DropStatement(*o);
    if (!runSessionWork(this, QStringLiteral("Dropping"), [&] { m_context->QueryValue(sql); }))
        return;
    // The status is written from o before the node is removed.
    m_context->showStatus(QStringLiteral("%1 %2 dropped.")
                              .arg(kind, kind == QLatin1String("SYNONYM")
                                             ? o->ObjectName
                                             : o->Owner + u'.' + o->ObjectName));
    // The node is taken from the current item after the work, and removeNode then frees both the
    // item and the node.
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
    // Only stored code and views get a COMPILE statement. Other kinds still have their status read
    // and their image set.
    const bool compilable = TObjectDdl::IsStoredCode(*o) || kind == QLatin1String("VIEW");
    QString sql;
    if (compilable) {
        const QString name = quotedIdentifier(o->ObjectName);
        // A body is compiled through its parent's statement: PACKAGE BODY PKG becomes ALTER
        // PACKAGE "PKG" COMPILE BODY, and a view V becomes ALTER VIEW "V" COMPILE.
        if (kind == QLatin1String("PACKAGE BODY"))
            sql = QStringLiteral("ALTER PACKAGE ") + name + QStringLiteral(" COMPILE BODY");
        else if (kind == QLatin1String("TYPE BODY"))
            sql = QStringLiteral("ALTER TYPE ") + name + QStringLiteral(" COMPILE BODY");
        else
            sql = QStringLiteral("ALTER ") + kind + u' ' + name + QStringLiteral(" COMPILE");
    } else {
        showMessage(QStringLiteral("Can not compile ") + kind + u'!', this);
    }
    PageReads r;
    if (compilable)
        planData(*o, r);
    bool valid = false;
    if (!runWork(compilable ? QStringLiteral("Compiling") : QStringLiteral("Reading the status"),
                 r.data, [&] {
                     if (compilable)
                         m_context->QueryValue(sql);
                     if (r.data)
                         reopenData(r.dataSql);
                     valid = IsObjectValid(*o);
                 }))
        return;
    // Image index 2 when STATUS is VALID, 3 otherwise, and only after the work succeeds.
    setImage(nodeOf(Browser->currentItem()), valid ? 2 : 3);
    if (compilable)
        m_context->showStatus(
            QStringLiteral("%1 %2 compiled: %3.")
                .arg(kind, o->ObjectName,
                     valid ? QStringLiteral("valid") : QStringLiteral("invalid")));
}

void TBrowseDBForm::PopupMenu1Popup()
{
    TExplorerObject *o = selectedObject();
    if (!connected() || !o)
        return;
    const bool trigger = o->ObjectType == QLatin1String("TRIGGER");
    // The trigger item shows only for triggers.
    TriggerItem->setVisible(trigger);
    // While the session is busy the item waits greyed: its text is read when it is free.
    if (!trigger || m_context->sessionBusy())
        return;
    bool enabled = false;
    // On a failed read the item keeps its earlier text.
    if (runSessionWork(this, QStringLiteral("Reading the trigger's status"),
                       [&] { enabled = m_tree.IsTriggerEnabled(*o); }))
        TriggerItem->setText(enabled ? kDisableTrigger : QStringLiteral("Enable Trigger"));
}

void TBrowseDBForm::TriggerItemClick()
{
    TExplorerObject *o = selectedObject();
    if (!connected() || !o)
        return;
    // The statement follows the item's text: "Enable Trigger" gives ALTER TRIGGER "T" ENABLE, and
    // the default text gives DISABLE.
    const bool enable = TriggerItem->text() != kDisableTrigger;
    const QString sql = QStringLiteral("ALTER TRIGGER ") + quotedIdentifier(o->ObjectName) +
                        (enable ? QStringLiteral(" ENABLE") : QStringLiteral(" DISABLE"));
    if (!runSessionWork(this,
                        enable ? QStringLiteral("Enabling the trigger")
                               : QStringLiteral("Disabling the trigger"),
                        [&] { m_context->QueryValue(sql); }))
        return;
    // The image is set through the object's own node, which can be null; setImage then does
    // nothing.
    setImage(o->Node, enable ? 2 : 3);
    m_context->showStatus(
        QStringLiteral("Trigger %1 %2.")
            .arg(o->ObjectName, enable ? QStringLiteral("enabled") : QStringLiteral("disabled")));
}

void TBrowseDBForm::Analyze1Click()
{
    TExplorerObject *o = selectedTable();
    if (!o)
        return;
    PageReads r;
    planData(*o, r);
    if (!runWork(QStringLiteral("Analyzing"), r.data, [&] {
            // The table is named without its owner here, unlike the DELETE at 891.
            m_context->QueryValue(QStringLiteral("ANALYZE TABLE ") +
                                  quotedIdentifier(o->ObjectName) +
                                  QStringLiteral(" COMPUTE STATISTICS"));
            if (r.data)
                reopenData(r.dataSql);
        }))
        return;
    m_context->showStatus(QStringLiteral("Table %1.%2 analyzed.").arg(o->Owner, o->ObjectName));
}

void TBrowseDBForm::Refresh1Click()
{
    // The schema stays as chosen in the combo, and only the categories and items are rebuilt.
    m_tree.BuildCategoryTree();
    rebuildTree();
}

void TBrowseDBForm::Edit1Click()
{
    // Sends the Structure tab's text as shown, which may be empty.
    emit editRequested(RichEdit->toPlainText());
}
