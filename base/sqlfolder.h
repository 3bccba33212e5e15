#pragma once

#include <QString>

// The folder of the worksheet's script files: "SQL" next to the executable, or, when that
// cannot be written (an installed program), "SQL" under the user's data folder. Made when
// missing.
QString sqlFolder();
