#pragma once

#include "tkeybinding.h"

#include <QDialog>

class QComboBox;
class QKeySequenceEdit;
class QPushButton;
class QTableWidget;

// "Torvane Keystroke Editor": edits a copy of the editor's key bindings, one row per key.
class TKeystrokeEditorForm : public QDialog
{
    Q_OBJECT

public:
    explicit TKeystrokeEditorForm(QWidget *parent = nullptr);

    TKeyBindings bindings() const { return m_bindings; }
    void setBindings(const TKeyBindings &bindings);

    QTableWidget *table() const { return KeyList; }
    QComboBox *commandBox() const { return CommandBox; }
    QKeySequenceEdit *keyEdit() const { return KeyEdit; }
    QPushButton *addButton() const { return AddBtn; }
    QPushButton *changeButton() const { return ChangeBtn; }
    QPushButton *removeButton() const { return RemoveBtn; }

private:
    void fillTable();
    void KeyListSelect();
    void AddBtnClick();
    void ChangeBtnClick();
    void RemoveBtnClick();
    // The key as a one-key sequence; empty after telling the user why it cannot be used.
    QKeySequence chosenKey(int exceptRow);

    TKeyBindings m_bindings;
    QTableWidget *KeyList;
    QComboBox *CommandBox;
    QKeySequenceEdit *KeyEdit;
    QPushButton *AddBtn;
    QPushButton *ChangeBtn;
    QPushButton *RemoveBtn;
};
