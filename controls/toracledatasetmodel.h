#pragma once

#include "toracledataset.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QPointer>

// A table model over a data set: rows are fetched a read buffer at a time as the view scrolls,
// the model follows the data set (open, close, fetched rows, inserted and deleted rows, edits),
// and edits go through the data set, so that its rules (row ids, commit on post, locking,
// required fields) hold whatever view is used.
class TOracleDataSetModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit TOracleDataSetModel(TOracleDataSet *dataSet = nullptr, QObject *parent = nullptr);

    TOracleDataSet *dataSet() const { return m_dataSet; }
    void setDataSet(TOracleDataSet *dataSet);

    // The title a field's column shows instead of the field's name.
    void setColumnTitle(const QString &field, const QString &title);

    // Asks "Delete record?" before a row is deleted (on by default).
    bool confirmDelete() const { return m_confirmDelete; }
    void setConfirmDelete(bool on) { m_confirmDelete = on; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // Puts the data set's row in edit mode and sets the field; the change is posted when the
    // row is left or posted. Errors are shown and make it return false.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    // One row at a time: a blank row to be posted.
    bool insertRows(int row, int count, const QModelIndex &parent = QModelIndex()) override;
    // One row at a time, after a confirmation.
    bool removeRows(int row, int count, const QModelIndex &parent = QModelIndex()) override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

signals:
    // The data set's current row moved.
    void currentRowChanged(int row);

private:
    void connectDataSet();
    void beginReset();
    void endReset();
    // The data set's column names, or none while it is closed or worked on elsewhere.
    QStringList columnNames() const;

    QPointer<TOracleDataSet> m_dataSet;
    QList<QMetaObject::Connection> m_connections;
    QHash<QString, QString> m_titles;
    // What the views were told: the data set may hold a row more while it tells us about it.
    int m_rows = 0;
    int m_columns = 0;
    // The names of the columns the views were told of (titles come from them).
    QStringList m_names;
    int m_resetting = 0;
    int m_changing = 0;
    bool m_confirmDelete = true;
};
