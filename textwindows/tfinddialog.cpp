/*
 * Builds the non-modal find dialog: the search text and any extra rows in a form layout, two check
 * boxes and a direction group beside them, and a column of buttons. Find Next emits find, and
 * options reports the settings for whoever receives the signal. Every button made by addButton,
 * including those a subclass adds, is kept in m_actionButtons and enabled only while the search
 * text is not empty.
 */
#include "tfinddialog.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TFindDialog::TFindDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FindDialog1"));
    setWindowTitle(QStringLiteral("Find"));
    setModal(false);

    m_findEdit = new QLineEdit(this);
    m_fields = new QFormLayout;
    m_fields->addRow(QStringLiteral("Fi&nd what:"), m_findEdit);

    m_wholeWord = new QCheckBox(QStringLiteral("Match &whole word only"), this);
    m_matchCase = new QCheckBox(QStringLiteral("Match &case"), this);
    auto *direction = new QGroupBox(QStringLiteral("Direction"), this);
    m_up = new QRadioButton(QStringLiteral("&Up"), direction);
    m_down = new QRadioButton(QStringLiteral("&Down"), direction);
    // Down is the starting direction; Up and Down share the group box, so exactly one of them is
    // checked.
    m_down->setChecked(true);
    auto *directionLayout = new QHBoxLayout(direction);
    directionLayout->addWidget(m_up);
    directionLayout->addWidget(m_down);

    auto *checks = new QVBoxLayout;
    checks->addWidget(m_wholeWord);
    checks->addWidget(m_matchCase);
    auto *options = new QHBoxLayout;
    options->addLayout(checks);
    options->addWidget(direction);

    auto *left = new QVBoxLayout;
    left->addLayout(m_fields);
    left->addLayout(options);

    m_buttons = new QVBoxLayout;
    // Find Next is the default button, so Return triggers it.
    QPushButton *findNext = addButton(QStringLiteral("&Find Next"));
    findNext->setDefault(true);
    connect(findNext, &QPushButton::clicked, this, &TFindDialog::FindClick);
    // Cancel is not in m_actionButtons, so it stays enabled whatever the search text.
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttonColumn = new QVBoxLayout;
    buttonColumn->addLayout(m_buttons);
    // The stretch pushes Cancel to the bottom of the column, below the action buttons.
    buttonColumn->addStretch();
    buttonColumn->addWidget(cancel);

    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addLayout(buttonColumn);
    // As the system's dialogs do, nothing is searched for an empty text.
    connect(m_findEdit, &QLineEdit::textChanged, this, [this](const QString &text) {
        for (QPushButton *b : std::as_const(m_actionButtons))
            b->setEnabled(!text.isEmpty());
    });
}

// Buttons are not auto-default, so focusing one does not take Return away from Find Next. A button
// starts enabled only if text is already present, matching the others; the textChanged handler
// keeps all of them in step afterwards.
QPushButton *TFindDialog::addButton(const QString &caption)
{
    auto *b = new QPushButton(caption, this);
    b->setAutoDefault(false);
    b->setEnabled(!m_findEdit->text().isEmpty());
    m_buttons->addWidget(b);
    m_actionButtons << b;
    return b;
}

QString TFindDialog::findText() const
{
    return m_findEdit->text();
}

void TFindDialog::setFindText(const QString &text)
{
    m_findEdit->setText(text);
}

TFindOptions TFindDialog::options() const
{
    // Only the three settings are filled in; the replace flags are left for TReplaceDialog to set.
    TFindOptions o;
    o.down = m_down->isChecked();
    o.matchCase = m_matchCase->isChecked();
    o.wholeWord = m_wholeWord->isChecked();
    return o;
}

void TFindDialog::FindClick()
{
    emit find();
}
