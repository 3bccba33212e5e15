/*
 * Extends the find dialog with a replacement line under the search text and two more buttons.
 * Replace and Replace All both emit replace with the dialog's options, plus replace or replaceAll
 * set to name the button.
 */
#include "treplacedialog.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

TReplaceDialog::TReplaceDialog(QWidget *parent) : TFindDialog(parent)
{
    setObjectName(QStringLiteral("ReplaceDialog1"));
    setWindowTitle(QStringLiteral("Replace"));
    m_replaceEdit = new QLineEdit(this);
    fields()->addRow(QStringLiteral("Re&place with:"), m_replaceEdit);
    // addButton puts these under Find Next and ties their enabled state to the search text.
    connect(addButton(QStringLiteral("&Replace")), &QPushButton::clicked, this,
            &TReplaceDialog::ReplaceClick);
    connect(addButton(QStringLiteral("Replace &All")), &QPushButton::clicked, this,
            &TReplaceDialog::ReplaceAllClick);
}

QString TReplaceDialog::replaceText() const
{
    return m_replaceEdit->text();
}

void TReplaceDialog::setReplaceText(const QString &text)
{
    m_replaceEdit->setText(text);
}

void TReplaceDialog::ReplaceClick()
{
    TFindOptions o = options();
    o.replace = true;
    emit replace(o);
}

void TReplaceDialog::ReplaceAllClick()
{
    TFindOptions o = options();
    o.replaceAll = true;
    emit replace(o);
}
