#pragma once

#include "tdbgrideasy.h"

// The result grid of the worksheet and the browser's data tab: editable, blue titles with bold
// yellow text, and alternate records in light green, the colour going with the record as it
// scrolls. Deleting a row asks first.
class TResultGrid : public TDBGridEasy
{
    Q_OBJECT
public:
    explicit TResultGrid(QWidget *parent = nullptr);
};
