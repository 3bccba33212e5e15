#pragma once

#include <QIcon>

// The tree's node images, drawn here rather than shipped as files: 0 a closed folder not yet
// listed, 1 an open folder whose children were listed, 2 a valid object (or an enabled trigger,
// or any listed item without a status), 3 an invalid object or a disabled trigger.
QIcon BrowserImage(int index);
