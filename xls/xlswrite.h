#pragma once

#include "customxlswrite.h"

// The writer as the application uses it.
class TXLSWrite final : public TCustomXLSWrite
{
};
