/*
 * A dialog that edits a list of key bindings held in m_bindings, shown in a read-only table that
 * fillTable rebuilds after every change. Selecting a row loads its command and key into the combo
 * box and the key edit. Add appends a binding, Change overwrites the selected one and Remove
 * deletes it. Add and Change go through chosenKey, which keeps only the first key of what was
 * pressed and refuses a key already bound in another row.
 */
#include "tkeystrokeeditorform.h"

#include "dialogbuttons.h"
#include "teditorcommands.h"
#include "tuserinterface.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

TKeystrokeEditorForm::TKeystrokeEditorForm(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Torvane Keystroke Editor"));
    resize(460, 420);

    KeyList = new QTableWidget(0, 2);
    KeyList->setHorizontalHeaderLabels({QStringLiteral("Command"), QStringLiteral("Keystroke")});
    KeyList->horizontalHeader()->setStretchLastSection(true);
    KeyList->verticalHeader()->hide();
    KeyList->setSelectionBehavior(QAbstractItemView::SelectRows);
    KeyList->setSelectionMode(QAbstractItemView::SingleSelection);
    KeyList->setEditTriggers(QAbstractItemView::NoEditTriggers);

    CommandBox = new QComboBox;
    // Commands are picked from editorCommandNames rather than typed in.
    CommandBox->addItems(editorCommandNames());
    KeyEdit = new QKeySequenceEdit;
    AddBtn = new QPushButton(QStringLiteral("&Add"));
    ChangeBtn = new QPushButton(QStringLiteral("&Change"));
    RemoveBtn = new QPushButton(QStringLiteral("&Remove"));

    auto *edit = new QHBoxLayout;
    edit->addWidget(new QLabel(QStringLiteral("Command:")));
    edit->addWidget(CommandBox, 1);
    edit->addWidget(new QLabel(QStringLiteral("Keystroke:")));
    edit->addWidget(KeyEdit, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(KeyList);
    layout->addLayout(edit);
    layout->addLayout(okCancelRow(this, {AddBtn, ChangeBtn, RemoveBtn}));

    connect(KeyList, &QTableWidget::itemSelectionChanged, this,
            guarded([this] { KeyListSelect(); }, this));
    connect(AddBtn, &QPushButton::clicked, this, guarded([this](bool) { AddBtnClick(); }, this));
    connect(ChangeBtn, &QPushButton::clicked, this,
            guarded([this](bool) { ChangeBtnClick(); }, this));
    connect(RemoveBtn, &QPushButton::clicked, this,
            guarded([this](bool) { RemoveBtnClick(); }, this));
}

void TKeystrokeEditorForm::setBindings(const TKeyBindings &bindings)
{
    m_bindings = bindings;
    fillTable();
}

void TKeystrokeEditorForm::fillTable()
{
    KeyList->setRowCount(int(m_bindings.size()));
    for (int r = 0; r < m_bindings.size(); ++r) {
        KeyList->setItem(r, 0, new QTableWidgetItem(m_bindings[r].command));
        KeyList->setItem(
            r, 1, new QTableWidgetItem(m_bindings[r].keys.toString(QKeySequence::NativeText)));
    }
}

void TKeystrokeEditorForm::KeyListSelect()
{
    const int r = KeyList->currentRow();
    if (r < 0 || r >= m_bindings.size())
        return;
    // On a combo box that cannot be edited, setCurrentText selects the matching item, and a name
    // not in the list leaves the previous choice in place.
    CommandBox->setCurrentText(m_bindings[r].command);
    KeyEdit->setKeySequence(m_bindings[r].keys);
}

QKeySequence TKeystrokeEditorForm::chosenKey(int exceptRow)
{
    const QKeySequence typed = KeyEdit->keySequence();
    if (typed.isEmpty()) {
        showMessage(QStringLiteral("Press the keystroke first."), this);
        return {};
    }
    // The editor reads one key per binding.
    const QKeySequence key(typed[0]);
    for (int r = 0; r < m_bindings.size(); ++r) {
        // exceptRow lets Change keep its own row's key, while Add passes -1 so every row is
        // checked. The whole one-key sequence is compared, so Ctrl+Z and Ctrl+Shift+Z count as
        // different keys.
        if (r != exceptRow && m_bindings[r].keys == key) {
            showMessage(QStringLiteral("%1 is already bound to %2.")
                            .arg(key.toString(QKeySequence::NativeText), m_bindings[r].command),
                        this);
            return {};
        }
    }
    return key;
}

void TKeystrokeEditorForm::AddBtnClick()
{
    const QKeySequence key = chosenKey(-1);
    if (key.isEmpty())
        return;
    // A command may already have a binding; only the key must be new, so one command can collect
    // several keys.
    m_bindings.append({CommandBox->currentText(), key});
    fillTable();
    // Selecting the new row fires KeyListSelect, which loads the same command and key back into
    // the edits.
    KeyList->selectRow(int(m_bindings.size()) - 1);
}

void TKeystrokeEditorForm::ChangeBtnClick()
{
    const int r = KeyList->currentRow();
    if (r < 0 || r >= m_bindings.size())
        return;
    const QKeySequence key = chosenKey(r);
    if (key.isEmpty())
        return;
    m_bindings[r] = {CommandBox->currentText(), key};
    fillTable();
    // Keeps the changed binding selected after the table is rebuilt.
    KeyList->selectRow(r);
}

void TKeystrokeEditorForm::RemoveBtnClick()
{
    const int r = KeyList->currentRow();
    if (r < 0 || r >= m_bindings.size())
        return;
    m_bindings.removeAt(r);
    fillTable();
}
