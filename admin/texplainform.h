#pragma once

#include "toracledataset.h"

#include <QWidget>

class QPlainTextEdit;
class QPushButton;
class TAppContext;
class TDBGridEasy;

// The explain window: the execution plan of a statement the user types (or the worksheet hands
// over), as an indented tree; it also creates the plan table the plans are written into.
class TExplainForm : public QWidget
{
    Q_OBJECT
public:
    explicit TExplainForm(TAppContext *context, QWidget *parent = nullptr);

    QPlainTextEdit *Memo1() const { return m_memo; }
    QPushButton *Button1() const { return m_explain; }
    QPushButton *Button2() const { return m_createPlanTable; }
    TDBGridEasy *DBGrid7() const { return m_grid; }
    TOracleDataSet *ExplainQuery() { return &m_explainQuery; }

    // "&Explain": the plan of the memo's lines.
    void Button1Click();
    // "Create Plan Table".
    void Button2Click();

private:
    TAppContext *m_context;
    TOracleDataSet m_explainQuery;
    QPlainTextEdit *m_memo;
    QPushButton *m_explain;
    QPushButton *m_createPlanTable;
    TDBGridEasy *m_grid;
};
