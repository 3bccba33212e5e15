/*
 * Builds one tool-bar action per kButtons entry, in table order, and keeps each action's enabled
 * state in step with the bound data set. setDataSet drops the previous data set's connections and
 * ties updateButtons to each signal that can change the state, the current row or the row count. A
 * click runs the button's operation through guarded and then re-evaluates every button. clicked is
 * emitted only when the operation returned without throwing. An event filter on each button's
 * widget swallows tool tips while hints are off.
 */
#include "toraclenavigator.h"

#include "readtolast.h"
#include "toracledataset.h"
#include "tuserinterface.h"

#include <QAction>
#include <QEvent>
#include <QStyle>

namespace {

struct ButtonInfo
{
    // A table entry holds the flag, the text and hint later passed through tr, and a standard
    // style icon.
    TOracleNavigator::Button button;
    const char *text;
    const char *hint;
    QStyle::StandardPixmap icon;
};

const ButtonInfo kButtons[] = {
    {TOracleNavigator::First, "First", "First record", QStyle::SP_MediaSkipBackward},
    {TOracleNavigator::Prior, "Prior", "Prior record", QStyle::SP_MediaSeekBackward},
    {TOracleNavigator::Next, "Next", "Next record", QStyle::SP_MediaSeekForward},
    {TOracleNavigator::Last, "Last", "Last record", QStyle::SP_MediaSkipForward},
    {TOracleNavigator::Insert, "Insert", "Insert record", QStyle::SP_FileDialogNewFolder},
    {TOracleNavigator::Delete, "Delete", "Delete record", QStyle::SP_TrashIcon},
    {TOracleNavigator::Edit, "Edit", "Edit record", QStyle::SP_FileDialogDetailedView},
    {TOracleNavigator::Post, "Post", "Post edit", QStyle::SP_DialogApplyButton},
    {TOracleNavigator::Cancel, "Cancel", "Cancel edit", QStyle::SP_DialogCancelButton},
    {TOracleNavigator::EnterQuery, "Query", "Enter query by example",
     QStyle::SP_FileDialogContentsView},
    {TOracleNavigator::ExecuteQuery, "Execute", "Execute query by example", QStyle::SP_MediaPlay},
    {TOracleNavigator::Refresh, "Refresh", "Refresh data", QStyle::SP_BrowserReload},
};

} // namespace

TOracleNavigator::TOracleNavigator(QWidget *parent) : QToolBar(parent)
{
    setIconSize(QSize(16, 16));
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    // The order of kButtons fixes both the tool-bar order and the order of m_actions.
    for (const ButtonInfo &b : kButtons) {
        auto *a = new QAction(style()->standardIcon(b.icon), tr(b.text), this);
        a->setToolTip(tr(b.hint));
        a->setStatusTip(tr(b.hint));
        const Button button = b.button;
        connect(a, &QAction::triggered, this, [this, button] { click(button); });
        addAction(a);
        // The filter goes on the tool button widget, because that is where tool-tip events arrive.
        widgetForAction(a)->installEventFilter(this);
        m_actions.append({button, a});
    }
    updateButtons();
}

QAction *TOracleNavigator::action(Button button) const
{
    for (const auto &[b, a] : m_actions) {
        if (b == button)
            return a;
    }
    // A value that is not a single kButtons flag, such as First|Next, finds no action.
    return nullptr;
}

void TOracleNavigator::setVisibleButtons(Buttons buttons)
{
    m_visible = buttons;
    // Each action is shown only if its flag is set; for example, First|Next shows two buttons.
    for (const auto &[b, a] : std::as_const(m_actions))
        a->setVisible(buttons.testFlag(b));
}

void TOracleNavigator::setShowHints(bool on)
{
    m_showHints = on;
}

bool TOracleNavigator::eventFilter(QObject *watched, QEvent *event)
{
    // Without hints a button shows no tool tip (an action falls back to its text otherwise).
    if (event->type() == QEvent::ToolTip && !m_showHints)
        return true;
    return QToolBar::eventFilter(watched, event);
}

void TOracleNavigator::setDataSet(TOracleDataSet *dataSet)
{
    // The old connections go first, so a previous data set no longer updates these buttons.
    for (const auto &c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    m_dataSet = dataSet;
    if (dataSet) {
        auto update = [this] { updateButtons(); };
        m_connections << connect(dataSet, &TOracleDataSet::stateChanged, this, update);
        m_connections << connect(dataSet, &TOracleDataSet::currentRowChanged, this, update);
        m_connections << connect(dataSet, &TOracleDataSet::rowsFetched, this, update);
        m_connections << connect(dataSet, &TOracleDataSet::rowsReset, this, update);
        m_connections << connect(dataSet, &TOracleDataSet::rowInserted, this, update);
        m_connections << connect(dataSet, &TOracleDataSet::rowRemoved, this, update);
        m_connections << connect(dataSet, &TOracleDataSet::afterOpen, this, update);
        m_connections << connect(dataSet, &TOracleDataSet::afterClose, this, update);
        m_connections << connect(dataSet, &QObject::destroyed, this, update);
        m_connections << connect(dataSet, &TOracleDataSet::workElsewhereStarted, this, update);
        m_connections << connect(dataSet, &TOracleDataSet::workElsewhereEnded, this, update);
    }
    updateButtons();
}

void TOracleNavigator::updateButtons()
{
    const TOracleDataSet *ds = m_dataSet;
    // Nothing is done to rows that another thread is working on.
    const TDataSetState state =
        ds && !ds->workingElsewhere() ? ds->state() : TDataSetState::Inactive;
    const bool active = state != TDataSetState::Inactive;
    const bool browse = state == TDataSetState::Browse;
    const bool editing = state == TDataSetState::Edit || state == TDataSetState::Insert ||
                         state == TDataSetState::Query;
    const bool rows = active && ds->recordCount() > 0;
    const bool modify = active && ds->canModify();
    // Moving is off in Query state and when there are no rows.
    const bool moving = active && state != TDataSetState::Query && rows;
    const bool atFirst = !rows || ds->recNo() <= 0;
    // Next and Last stay enabled on the last fetched row until all rows are fetched. For example,
    // with 50 rows read and recNo 49, more rows may still come.
    const bool atLast = !rows || (ds->recNo() >= ds->recordCount() - 1 && ds->allFetched());
    auto set = [this](Button b, bool on) { action(b)->setEnabled(on); };
    set(First, moving && !atFirst);
    set(Prior, moving && !atFirst);
    set(Next, moving && !atLast);
    set(Last, moving && !atLast);
    set(Insert, modify && browse);
    set(Delete, modify && browse && rows);
    set(Edit, modify && browse && rows);
    set(Post, editing);
    set(Cancel, editing);
    set(Refresh, browse);
    set(EnterQuery, active && state != TDataSetState::Query);
    set(ExecuteQuery, browse || state == TDataSetState::Query);
}

void TOracleNavigator::click(Button button)
{
    // guarded returns a callable that is invoked at once. The buttons are updated afterwards even
    // if the operation failed.
    guarded([this, button] { run(button); }, this)();
    updateButtons();
}

void TOracleNavigator::run(Button button)
{
    TOracleDataSet *ds = m_dataSet;
    if (!ds)
        return;
    switch (button) {
    case First:
        ds->first();
        break;
    case Prior:
        ds->prior();
        break;
    case Next:
        ds->next();
        break;
    case Last:
        // Last goes through readToLastRow rather than ds->last(), passing this navigator.
        readToLastRow(ds, this);
        break;
    case Insert:
        ds->insert();
        break;
    case Delete:
        // With confirmDelete off, the row is deleted without asking; a declined confirmation
        // deletes nothing.
        if (!m_confirmDelete || confirm(QStringLiteral("Delete record?"), this))
            ds->deleteRecord();
        break;
    case Edit:
        ds->edit();
        break;
    case Post:
        ds->post();
        break;
    case Cancel:
        ds->cancel();
        break;
    case Refresh:
        refreshDataSet(ds, this);
        break;
    case EnterQuery:
        ds->enterQuery();
        break;
    case ExecuteQuery:
        executeQueryByExample(ds, this);
        break;
    }
    // This line is reached only when the operation returned normally.
    emit clicked(button);
}
