#pragma once

#include <QComboBox>

// A combo box painted flat: no sunken border, a flat drop-down button about 22 pixels wide at
// the right. In every other respect it is a plain combo box.
class TNo3dComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit TNo3dComboBox(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
