#pragma once

#include "toracledataset.h"

#include <QWidget>

class TAppContext;
class TDBGridEasy;
class TOracleNavigator;

// The audit-trail viewer: DBA_AUDIT_TRAIL in a grid, read only.
class TAuditForm : public QWidget
{
    Q_OBJECT
public:
    // Opens the audit trail, trying a second time when the first open fails; when that fails
    // too, the error is shown and the window stays, empty.
    explicit TAuditForm(TAppContext *context, QWidget *parent = nullptr);

    static constexpr int OpenAttempts = 2;

    TOracleDataSet *OracleDataSet1() { return &m_dataSet; }
    TOracleNavigator *OracleNavigator1() const { return m_navigator; }
    TDBGridEasy *DBGrid2() const { return m_grid; }

    void FormCreate();

private:
    TOracleDataSet m_dataSet;
    TOracleNavigator *m_navigator;
    TDBGridEasy *m_grid;
};
