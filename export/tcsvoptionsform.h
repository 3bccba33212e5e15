#pragma once

#include "csvtransfer.h"

#include <QDialog>

class QCheckBox;
class QComboBox;

// "CSV Options": the delimiter and the byte order mark of a CSV transfer, asked after the file
// name. The choice is kept for the next transfer.
class TCsvOptionsForm : public QDialog
{
    Q_OBJECT
public:
    explicit TCsvOptionsForm(QWidget *parent = nullptr);

    TCsvOptions options() const;
    void setOptions(const TCsvOptions &options);

    QComboBox *delimiterBox() const { return m_delimiter; }
    QCheckBox *byteOrderMarkBox() const { return m_bom; }

private:
    QComboBox *m_delimiter;
    QCheckBox *m_bom;
};
