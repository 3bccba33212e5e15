#pragma once

#include <QString>

class QWidget;

// Torvane's help: one HTML page per help context number, shipped inside the program, shown with
// the desktop's browser through the shell seam.
namespace THelp {

// The page of a context; the main page (100) when there is none for it. The pages are written
// out to the user's cache folder once, so that a browser can open them.
QString pagePath(int context);
// Shows the page; when the shell cannot open it (no browser on the machine), says so with the
// page's path and returns false.
bool show(int context, QWidget *parent = nullptr);

} // namespace THelp
