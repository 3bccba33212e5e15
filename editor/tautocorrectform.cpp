/*
 * A dialog that edits a list of word and correction pairs. The caller hands a list in through
 * setPairs and reads the edited copy back through pairs(). m_pairs is the only store of the pairs,
 * and fillTable rebuilds the table from it after every change, so table row r shows m_pairs[r].
 * Selecting a row copies that pair into the two line edits. Add writes the edits back, either over
 * the pair whose original matches ignoring case or as a new pair, and Remove deletes the selected
 * row.
 */
#include "tautocorrectform.h"

#include "dialogbuttons.h"
#include "tuserinterface.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

TAutoCorrectForm::TAutoCorrectForm(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Auto Correction"));
    resize(420, 360);
    PairList = new QTableWidget(0, 2);
    PairList->setHorizontalHeaderLabels({QStringLiteral("Original"), QStringLiteral("Correction")});
    PairList->horizontalHeader()->setStretchLastSection(true);
    PairList->verticalHeader()->hide();
    PairList->setSelectionBehavior(QAbstractItemView::SelectRows);
    PairList->setSelectionMode(QAbstractItemView::SingleSelection);
    // The table cannot be edited in place; changes arrive only through the line edits and the
    // buttons, so m_pairs and the rows stay in step.
    PairList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    OriginalEdit = new QLineEdit;
    CorrectionEdit = new QLineEdit;
    AddBtn = new QPushButton(QStringLiteral("&Add"));
    RemoveBtn = new QPushButton(QStringLiteral("&Remove"));

    auto *edit = new QHBoxLayout;
    edit->addWidget(new QLabel(QStringLiteral("&Original:")));
    edit->addWidget(OriginalEdit);
    edit->addWidget(new QLabel(QStringLiteral("&Correction:")));
    edit->addWidget(CorrectionEdit);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PairList);
    layout->addLayout(edit);
    layout->addLayout(okCancelRow(this, {AddBtn, RemoveBtn}));

    connect(PairList, &QTableWidget::itemSelectionChanged, this,
            guarded([this] { PairListSelect(); }, this));
    connect(AddBtn, &QPushButton::clicked, this, guarded([this](bool) { AddBtnClick(); }, this));
    connect(RemoveBtn, &QPushButton::clicked, this,
            guarded([this](bool) { RemoveBtnClick(); }, this));
}

void TAutoCorrectForm::setPairs(const TAutoCorrect::Pairs &pairs)
{
    m_pairs = pairs;
    fillTable();
}

void TAutoCorrectForm::fillTable()
{
    // setRowCount drops surplus rows before the items are set; e.g. going from 5 rows to 3 pairs
    // refills rows 0 to 2 and discards rows 3 and 4.
    PairList->setRowCount(int(m_pairs.size()));
    for (int r = 0; r < m_pairs.size(); ++r) {
        PairList->setItem(r, 0, new QTableWidgetItem(m_pairs[r].first));
        PairList->setItem(r, 1, new QTableWidgetItem(m_pairs[r].second));
    }
}

void TAutoCorrectForm::PairListSelect()
{
    const int r = PairList->currentRow();
    // currentRow() is -1 when nothing is selected, so this check also covers an empty table.
    if (r < 0 || r >= m_pairs.size())
        return;
    OriginalEdit->setText(m_pairs[r].first);
    CorrectionEdit->setText(m_pairs[r].second);
}

void TAutoCorrectForm::AddBtnClick()
{
    // Only the original is trimmed, so the correction keeps any leading or trailing spaces. An
    // original that trims to nothing, or a tab in either field, refuses the pair.
    const QString original = OriginalEdit->text().trimmed();
    const QString correction = CorrectionEdit->text();
    if (original.isEmpty() || original.contains(u'\t') || correction.contains(u'\t')) {
        showMessage(QStringLiteral("Enter the word to correct and its correction."), this);
        return;
    }
    // A word has one correction: adding it again replaces the old one.
    for (auto &p : m_pairs) {
        if (p.first.compare(original, Qt::CaseInsensitive) == 0) {
            // The match ignores case but the stored original takes the new spelling; e.g. an
            // existing "teh" entered again as "Teh" is stored as "Teh" with the new correction.
            p = {original, correction};
            fillTable();
            return;
        }
    }
    m_pairs.append({original, correction});
    fillTable();
}

void TAutoCorrectForm::RemoveBtnClick()
{
    const int r = PairList->currentRow();
    if (r < 0 || r >= m_pairs.size())
        return;
    // removeAt shifts every later pair down by one, and fillTable rebuilds the rows so they match
    // m_pairs again.
    m_pairs.removeAt(r);
    fillTable();
}
