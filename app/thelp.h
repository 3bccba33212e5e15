#pragma once

#include <QString>

// Torvane's help: one HTML page per help context number, shipped inside the program, shown with
// the desktop's browser through the shell seam.
namespace THelp {

// The page of a context; the main page (100) when there is none for it. The pages are written
// out to the user's cache folder once, so that a browser can open them.
QString pagePath(int context);
// Shows the page; false when the shell could not open it.
bool show(int context);

} // namespace THelp
