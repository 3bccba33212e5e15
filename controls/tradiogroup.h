#pragma once

#include <QGroupBox>
#include <QStringList>

class QButtonGroup;

// A framed group of radio buttons, one of which is chosen: the item index is the chosen one's
// position, -1 while none is.
class TRadioGroup : public QGroupBox
{
    Q_OBJECT
public:
    TRadioGroup(const QString &caption, const QStringList &items, QWidget *parent = nullptr);

    int itemIndex() const;
    void setItemIndex(int index);

signals:
    // The user or setItemIndex chose another item.
    void itemChosen(int index);

private:
    QButtonGroup *m_buttons;
};
