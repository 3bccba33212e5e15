#pragma once

#include "toracledataset.h"

#include <QWidget>

class QCheckBox;
class TAppContext;
class TDBGridEasy;
class TOracleNavigator;

// The dictionary viewer: the dictionary's own catalogue (SYS.DICTIONARY) above and, while "Show
// Data" is checked, the rows of the view chosen in it below. The navigator acts on whichever
// grid last had the focus. Both data sets only read.
class TDictionaryForm : public QWidget
{
    Q_OBJECT
public:
    // Opens the catalogue off the window's thread (Esc leaves it closed); a database error there
    // is thrown and no window is made.
    explicit TDictionaryForm(TAppContext *context, QWidget *parent = nullptr);
    ~TDictionaryForm() override;

    TOracleDataSet *DictQuery() { return &m_dictQuery; }
    TOracleDataSet *ShowQuery() { return &m_showQuery; }
    TDBGridEasy *DBGrid2() const { return m_dictGrid; }
    TDBGridEasy *DBGrid1() const { return m_showGrid; }
    TOracleNavigator *OracleNavigator1() const { return m_navigator; }
    QCheckBox *ShowData() const { return m_showData; }

    // The rows of the view under the catalogue's current row, while "Show Data" is checked, read
    // off the window's thread (Esc stops the read and leaves the lower grid empty); a view that
    // cannot be read leaves it empty, without a message. While the session is busy the view is
    // read when it is free.
    void ShowSelectedView();
    void ShowDataClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TAppContext *m_context;
    TOracleDataSet m_dictQuery;
    TOracleDataSet m_showQuery;
    TDBGridEasy *m_dictGrid;
    TDBGridEasy *m_showGrid;
    TOracleNavigator *m_navigator;
    QCheckBox *m_showData;
    // A row chosen while the session was busy: its view is read once the session is free.
    bool m_showPending = false;
};
