/*
 * Each item gets a radio button whose id in the button group is its position, so checkedId and
 * button(index) map straight to the item index. Only toggles to on become itemChosen, so a change
 * of choice is announced once, not also for the button turned off.
 */
#include "tradiogroup.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QVBoxLayout>

TRadioGroup::TRadioGroup(const QString &caption, const QStringList &items, QWidget *parent)
    : QGroupBox(caption, parent), m_buttons(new QButtonGroup(this))
{
    auto *layout = new QVBoxLayout(this);
    for (int i = 0; i < items.size(); ++i) {
        auto *b = new QRadioButton(items[i], this);
        b->setObjectName(QStringLiteral("item%1").arg(i));
        m_buttons->addButton(b, i);
        layout->addWidget(b);
    }
    connect(m_buttons, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        if (on)
            emit itemChosen(id);
    });
}

int TRadioGroup::itemIndex() const
{
    return m_buttons->checkedId();
}

void TRadioGroup::setItemIndex(int index)
{
    // An index with no button, such as -1 or one past the end, leaves the choice unchanged.
    if (QAbstractButton *b = m_buttons->button(index))
        b->setChecked(true);
}
