#pragma once

#include "indexrelocation.h"

#include <QWidget>

class QPushButton;
class TAppContext;
class TDBGridEasy;
class TNo3dComboBox;
class TOracleDataSet;
class TRadioGroup;

// The Relocate Index window: the logged-on user's indexes with their tablespaces and tables, and
// "Do it!", which moves the index of the grid's current row (Some Indexes) or every index from
// there to the last (All Indexes) into the chosen tablespace.
class TReloIndexForm : public QWidget
{
    Q_OBJECT
public:
    // Reads the tablespaces and the indexes; a list the user may not read is reported, and the
    // window opens all the same.
    explicit TReloIndexForm(TAppContext *context, QWidget *parent = nullptr);
    ~TReloIndexForm() override;

    TRadioGroup *RadioGroup1() const { return m_relocate; }
    TNo3dComboBox *ComboBox1() const { return m_destination; }
    QPushButton *Button1() const { return m_doIt; }
    TDBGridEasy *DBGrid1() const { return m_grid; }
    TOracleDataSet *OracleDataSet1() const { return m_indexes; }
    TIndexRelocation &Relocation() { return m_relocation; }

    void Button1Click();

private:
    void FormCreate();
    void showColumns();

    TAppContext *m_context;
    TIndexRelocation m_relocation;
    TOracleDataSet *m_indexes;
    TRadioGroup *m_relocate;
    TNo3dComboBox *m_destination;
    QPushButton *m_doIt;
    TDBGridEasy *m_grid;
};
