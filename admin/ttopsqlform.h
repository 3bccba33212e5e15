#pragma once

#include "toracledataset.h"

#include <QWidget>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class TAppContext;
class TDBFieldTexts;
class TDBGridEasy;
class TNo3dComboBox;
class TSQLAreaPanels;

// Top SQL: the statements of the server's shared SQL area, for one parsing user or all, ordered
// by any of its figures; every figure of the current statement, and its execution plan.
class TTopSQLForm : public QWidget
{
    Q_OBJECT
public:
    // Fills the user box from the dictionary off the window's thread (Esc leaves only all users
    // in it); a database error there is thrown and no window is made.
    explicit TTopSQLForm(TAppContext *context, QWidget *parent = nullptr);

    TNo3dComboBox *No3dComboBox2() const { return m_user; }
    TNo3dComboBox *No3dComboBox1() const { return m_order; }
    QCheckBox *CheckBox1() const { return m_descending; }
    QPushButton *Button1() const { return m_show; }
    QPushButton *Button2() const { return m_explain; }
    QTabWidget *PageControl1() const { return m_pages; }
    TSQLAreaPanels *DBCtrlGrid1() const { return m_panels; }
    TDBGridEasy *DBGrid7() const { return m_planGrid; }
    TOracleDataSet *SQLAreaQuery() { return &m_sqlAreaQuery; }
    TOracleDataSet *ExplainQuery() { return &m_explainQuery; }
    // The details tab: the statement's text and its figures by column name.
    QPlainTextEdit *sqlText() const { return m_sqlText; }
    QLineEdit *figure(const QString &column) const;

    // "Show": the list query.
    void Button1Click();
    // "Explain": the plan of the current statement.
    void Button2Click();

private:
    TAppContext *m_context;
    TOracleDataSet m_sqlAreaQuery;
    TOracleDataSet m_explainQuery;
    TNo3dComboBox *m_user;
    TNo3dComboBox *m_order;
    QCheckBox *m_descending;
    QPushButton *m_show;
    QPushButton *m_explain;
    QTabWidget *m_pages;
    TSQLAreaPanels *m_panels;
    TDBGridEasy *m_planGrid;
    QPlainTextEdit *m_sqlText;
    TDBFieldTexts *m_figures;
};
