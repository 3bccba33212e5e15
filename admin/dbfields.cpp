/*
 * TDBFieldTexts keeps pairs of field name and line edit. Each connected data set signal reruns
 * update, which looks every field up by name on the current row. showOnlyColumns hides and orders
 * a grid's columns by their header text, and applies this again when the model resets or gains
 * columns.
 */
#include "dbfields.h"

#include "toracledataset.h"

#include <QFormLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>

TDBFieldTexts::TDBFieldTexts(TOracleDataSet *dataSet, QObject *parent)
    : QObject(parent), m_dataSet(dataSet)
{
    // The three signals share one signature, which lets them sit in a single initializer list of
    // member pointers.
    for (auto signal :
         {&TOracleDataSet::afterOpen, &TOracleDataSet::afterClose, &TOracleDataSet::rowsReset})
        connect(dataSet, signal, this, &TDBFieldTexts::update);
    connect(dataSet, &TOracleDataSet::currentRowChanged, this, &TDBFieldTexts::update);
    connect(dataSet, &TOracleDataSet::rowChanged, this, &TDBFieldTexts::update);
}

QLineEdit *TDBFieldTexts::add(QFormLayout *form, const QString &field)
{
    auto *edit = new QLineEdit(form->parentWidget());
    edit->setObjectName(field);
    edit->setReadOnly(true);
    form->addRow(field, edit);
    m_texts.append({field, edit});
    return edit;
}

QLineEdit *TDBFieldTexts::text(const QString &field) const
{
    for (const auto &[name, edit] : m_texts)
        if (name == field)
            return edit;
    return nullptr;
}

void TDBFieldTexts::update()
{
    // A row exists only while the data set is active and recNo() is at least 0. A field the data
    // set lacks shows empty text instead of failing.
    const bool hasRow = m_dataSet && m_dataSet->active() && m_dataSet->recNo() >= 0;
    for (const auto &[name, edit] : m_texts) {
        const int i = hasRow ? m_dataSet->fieldIndex(name) : -1;
        edit->setText(i >= 0 ? m_dataSet->fieldAsString(i) : QString());
        // Shows the start of a long value, not its end.
        edit->setCursorPosition(0);
    }
}

namespace {

void applyColumns(QTableView *grid, const QStringList &fields)
{
    QAbstractItemModel *model = grid->model();
    QHeaderView *header = grid->horizontalHeader();
    if (!model)
        return;
    // For each wanted field, holds the first model column whose header matches, or -1 while none
    // has matched.
    QList<int> shown(fields.size(), -1);
    for (int c = 0; c < model->columnCount(); ++c) {
        const qsizetype at = fields.indexOf(model->headerData(c, Qt::Horizontal).toString());
        // A later column with the same header stays hidden, because its field's slot is already
        // taken.
        const bool show = at >= 0 && shown[at] < 0;
        if (show)
            shown[at] = c;
        grid->setColumnHidden(c, !show);
    }
    int visual = 0;
    for (int c : shown) {
        if (c < 0)
            continue;
        // Moves by visual index, because earlier moves shift visual positions. For fields {B, A}
        // over columns A, B: logical 1 goes to visual 0, then logical 0 goes to visual 1.
        header->moveSection(header->visualIndex(c), visual++);
    }
}

} // namespace

void showOnlyColumns(QTableView *grid, const QStringList &fields)
{
    QAbstractItemModel *model = grid->model();
    // The lambda copies fields, so the list outlives this call. Only the model set on the grid now
    // is watched, and the connections end with the grid.
    auto apply = [grid, fields] { applyColumns(grid, fields); };
    QObject::connect(model, &QAbstractItemModel::modelReset, grid, apply);
    QObject::connect(model, &QAbstractItemModel::columnsInserted, grid, apply);
    apply();
}
