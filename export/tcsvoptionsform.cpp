/*
 * Builds the CSV options dialog: a combo box of delimiters, each item carrying its character as
 * item data, and a byte order mark check box. setOptions() puts a TCsvOptions into the controls
 * and options() reads them back, so the caller sets the dialog, runs it and then reads it.
 */
#include "tcsvoptionsform.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QVBoxLayout>

namespace {
struct Delimiter
{
    const char *caption;
    char16_t character;
};
// The array's order is the combo box's order. options() and setOptions() match an entry only by
// its character, so every entry needs a character of its own.
const Delimiter kDelimiters[] = {{"Comma (,)", u','},
                                 {"Semicolon (;)", u';'},
                                 {"Tab", u'\t'},
                                 {"Vertical bar (|)", u'|'}};
} // namespace

TCsvOptionsForm::TCsvOptionsForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CsvOptionsForm"));
    setWindowTitle(QStringLiteral("CSV Options"));
    m_delimiter = new QComboBox(this);
    m_delimiter->setObjectName(QStringLiteral("Delimiter"));
    for (const Delimiter &d : kDelimiters)
        m_delimiter->addItem(QString::fromLatin1(d.caption), QChar(d.character));
    m_bom = new QCheckBox(QStringLiteral("UTF-8 &byte order mark"), this);
    m_bom->setObjectName(QStringLiteral("ByteOrderMark"));
    m_bom->setToolTip(QStringLiteral("Some spreadsheet programs read the text as UTF-8 only "
                                     "with it"));
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("&Delimiter"), m_delimiter);
    form->addRow(QString(), m_bom);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

TCsvOptions TCsvOptionsForm::options() const
{
    TCsvOptions o;
    o.delimiter = m_delimiter->currentData().toChar();
    o.byteOrderMark = m_bom->isChecked();
    return o;
}

void TCsvOptionsForm::setOptions(const TCsvOptions &options)
{
    // findData gives -1 for a delimiter not in the list, and qMax turns that into item 0, the
    // comma.
    const int i = m_delimiter->findData(options.delimiter);
    m_delimiter->setCurrentIndex(qMax(0, i));
    m_bom->setChecked(options.byteOrderMark);
}
