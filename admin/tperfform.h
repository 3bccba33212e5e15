#pragma once

#include "spaceestimate.h"
#include "toracledataset.h"

#include <QWidget>
#include <functional>
#include <initializer_list>

class QAction;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;
class TAppContext;
class TDBFieldTexts;
class TDBGridEasy;
class TNo3dComboBox;
class TOracleNavigator;

// The performance monitor: the server's sessions (which a DBA may kill), its parameters, a
// space view of the user's tables with a row-size estimate, memory and cache figures, and the
// rollback segments. Everything is read from the dictionary and the performance views over the
// shared session; the only change it makes is killing a session.
class TPERFForm : public QWidget
{
    Q_OBJECT
public:
    // Opens the session list (and the instance data on an Oracle 8 server); a database error
    // there is thrown and no window is made.
    explicit TPERFForm(TAppContext *context, QWidget *parent = nullptr);
    ~TPERFForm() override;

    enum Tab { SessionsTab, InstanceTab, SpaceTab, ResourceTab, RBSegTab };

    // The block's part sizes, shared by every monitor window, read each time a Space
    // Management tab is shown.
    static TTypeSizes &typeSizes();

    QTabWidget *PageControl1() const { return m_pages; }
    TOracleDataSet *SessionQuery() { return &m_sessionQuery; }
    TOracleDataSet *InstanceQuery() { return &m_instanceQuery; }
    TOracleDataSet *DBATAbleQuery() { return &m_tableQuery; }
    TOracleDataSet *SGAQuery4() { return &m_blockStatusQuery; }
    TOracleDataSet *RBQuery() { return &m_rollbackQuery; }
    TDBGridEasy *DBGrid2() const { return m_sessionGrid; }
    QAction *Disconnect1() const { return m_kill; }
    QAction *Refresh1() const { return m_refresh; }
    // The session's and the instance's field texts, by field name.
    QLineEdit *sessionField(const QString &field) const;
    QLineEdit *instanceField(const QString &field) const;
    QGroupBox *Oracle8Group() const { return m_oracle8; }
    QTableWidget *InstanceGrid() const { return m_instanceGrid; }
    TNo3dComboBox *No3dComboBox1() const { return m_tables; }
    QPushButton *Button1() const { return m_show; }
    QPushButton *Button3() const { return m_clear; }
    QPushButton *Button4() const { return m_go; }
    QSpinBox *Edit8() const { return m_extents; }
    // Block Header Size, Row Space, Rows per Block, Space Used, No. of Rows.
    QLineEdit *Edit1() const { return m_blockHeader; }
    QLineEdit *Edit2() const { return m_rowSpace; }
    QLineEdit *Edit3() const { return m_rowsPerBlock; }
    QLineEdit *Edit4() const { return m_spaceUsed; }
    QLineEdit *Edit5() const { return m_rows; }
    TOracleNavigator *OracleNavigator1() const { return m_navigator; }
    TDBGridEasy *DBGrid4() const { return m_tableNames; }
    TDBGridEasy *DBGrid3() const { return m_tableDetails; }
    // The Resource Utilization figures by caption ("Shared Pool Size", "Cache Hit Ratio", ...).
    QLineEdit *resourceField(const QString &caption) const;
    QPushButton *ResourceBtn() const { return m_resourceButton; }
    QTableWidget *SysStatGrid() const { return m_sysStatGrid; }
    QTableWidget *SgaStatGrid() const { return m_sgaStatGrid; }
    TDBGridEasy *DBGrid6() const { return m_blockStatusGrid; }
    TDBGridEasy *DBGridEasy1() const { return m_rollbackGrid; }

    void PageControl1Change(int tab);
    void Disconnect1Click();
    void Refresh1Click();
    void No3dComboBox1Change();
    void Button1Click();
    void Button3Click();
    void Button4Click();
    void OracleNavigator1Click(int button);
    void ResourceBtnClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildSessionsTab();
    QWidget *buildInstanceTab();
    QWidget *buildSpaceTab();
    QWidget *buildResourceTab();
    QWidget *buildRollbackTab();
    void prepareSpace();
    void showTables(const QStringList &sql);
    void clearTableChoice();
    // A reading of the window's off its thread (runSessionWork), with the data sets whose
    // views wait meanwhile; false when the user cancelled it.
    bool readAway(const QString &what, const std::function<void()> &work,
                  std::initializer_list<TOracleDataSet *> held = {});
    void readRollbackSegments(bool again);

    TAppContext *m_context;
    TOracleDataSet m_sessionQuery;
    TOracleDataSet m_instanceQuery;
    TOracleDataSet m_tableQuery;
    TOracleDataSet m_blockStatusQuery;
    TOracleDataSet m_rollbackQuery;
    QString m_owner; // the logged-on user as the dictionary names it

    QTabWidget *m_pages;
    TDBGridEasy *m_sessionGrid;
    QAction *m_kill;
    QAction *m_refresh;
    TDBFieldTexts *m_sessionFields;
    TDBFieldTexts *m_instanceFields;
    QGroupBox *m_oracle8;
    QTableWidget *m_instanceGrid;
    TNo3dComboBox *m_tables;
    QPushButton *m_show;
    QPushButton *m_clear;
    QPushButton *m_go;
    QSpinBox *m_extents;
    QLineEdit *m_blockHeader;
    QLineEdit *m_rowSpace;
    QLineEdit *m_rowsPerBlock;
    QLineEdit *m_spaceUsed;
    QLineEdit *m_rows;
    TOracleNavigator *m_navigator;
    TDBGridEasy *m_tableNames;
    TDBGridEasy *m_tableDetails;
    QList<QPair<QString, QLineEdit *>> m_resourceFields;
    QPushButton *m_resourceButton;
    QTableWidget *m_sysStatGrid;
    QTableWidget *m_sgaStatGrid;
    TDBGridEasy *m_blockStatusGrid;
    TDBGridEasy *m_rollbackGrid;
};
