#pragma once

#include "toracledataset.h"

#include <QPointer>
#include <QToolBar>

class QAction;

// A tool bar of actions on one data set: moving between rows, editing, refreshing and
// query-by-example. Each button is enabled only where the data set's state allows it.
class TOracleNavigator : public QToolBar
{
    Q_OBJECT
public:
    enum Button {
        First = 0x1,
        Prior = 0x2,
        Next = 0x4,
        Last = 0x8,
        Insert = 0x10,
        Delete = 0x20,
        Edit = 0x40,
        Post = 0x80,
        Cancel = 0x100,
        Refresh = 0x200,
        EnterQuery = 0x400,
        ExecuteQuery = 0x800,
    };
    Q_DECLARE_FLAGS(Buttons, Button)
    Q_FLAG(Buttons)
    static constexpr Buttons allButtons() { return Buttons(0xfff); }

    explicit TOracleNavigator(QWidget *parent = nullptr);

    TOracleDataSet *dataSet() const { return m_dataSet; }
    void setDataSet(TOracleDataSet *dataSet);

    // The buttons shown, in the fixed order first, prior, next, last, insert, delete, edit, post,
    // cancel, enter query, execute query, refresh.
    Buttons visibleButtons() const { return m_visible; }
    void setVisibleButtons(Buttons buttons);
    // Hints on the buttons (on by default).
    bool showHints() const { return m_showHints; }
    void setShowHints(bool on);
    // Asks "Delete record?" before deleting (on by default).
    bool confirmDelete() const { return m_confirmDelete; }
    void setConfirmDelete(bool on) { m_confirmDelete = on; }

    QAction *action(Button button) const;
    // Runs a button's action as a click does; errors go to the default error report.
    void click(Button button);

public slots:
    void updateButtons();

signals:
    // After a button's action has run.
    void clicked(TOracleNavigator::Button button);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void run(Button button);

    QPointer<TOracleDataSet> m_dataSet;
    QList<QMetaObject::Connection> m_connections;
    QList<QPair<Button, QAction *>> m_actions;
    Buttons m_visible = allButtons();
    bool m_showHints = true;
    bool m_confirmDelete = true;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TOracleNavigator::Buttons)
