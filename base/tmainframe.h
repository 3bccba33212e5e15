#pragma once

#include <QString>

class QAction;
class QWidget;

// What a child window may ask of the main window without knowing it: an item of its own in the
// main menu while the window is open, and the save dialog that all windows share (its folder and
// filters stay as the last user left them). The main window implements it and makes itself known
// through TAppContext::mainFrame().
class TMainFrame
{
public:
    virtual ~TMainFrame() = default;

    // Inserts action into the top-level menu menuIndex (0 is the first) before its item at
    // position, or at the end when the menu has fewer items. The caller keeps owning the action.
    virtual void insertMenuItem(int menuIndex, int position, QAction *action) = 0;
    // Takes the action out of whatever main menu holds it; nothing when none does.
    virtual void removeMenuItem(QAction *action) = 0;
    // Runs the shared save dialog; the chosen file, or empty text when cancelled.
    virtual QString runSaveDialog(QWidget *parent) = 0;
};
