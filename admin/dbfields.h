#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>

class QFormLayout;
class QLineEdit;
class QTableView;
class TOracleDataSet;

// Read-only texts that show fields of a data set's current row, as data-aware edits do: they
// follow the data set as it opens, closes, moves and is read again, and are empty while it is
// closed or has no row.
class TDBFieldTexts : public QObject
{
    Q_OBJECT
public:
    explicit TDBFieldTexts(TOracleDataSet *dataSet, QObject *parent = nullptr);

    // A read-only text for the field, labelled with the field's name, added to the form; its
    // object name is the field's.
    QLineEdit *add(QFormLayout *form, const QString &field);
    // The text showing a field, or null.
    QLineEdit *text(const QString &field) const;
    void update();

private:
    QPointer<TOracleDataSet> m_dataSet;
    QList<QPair<QString, QLineEdit *>> m_texts;
};

// The grid shows only the named fields of its data set, in that order (the first of two fields
// of one name), also after the data set is opened anew.
void showOnlyColumns(QTableView *grid, const QStringList &fields);
