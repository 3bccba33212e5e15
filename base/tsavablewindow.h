#pragma once

// A window whose text the user can change and save to a file. Closing it, ending the program and
// giving up the logon ask first, so that no typing is lost without the user saying so.
class TSavableWindow
{
public:
    virtual ~TSavableWindow() = default;

    // Asks whether to save a modified text (Yes, No, Cancel) and saves on Yes. False when the
    // user chose Cancel or the save did not happen: the window then stays as it is.
    virtual bool querySaveChanges() = 0;

    // Set once the question was answered for a close that is about to follow, so that the close
    // does not ask again; cleared when that close is given up.
    void setCloseAnswered(bool answered) { m_closeAnswered = answered; }
    bool closeAnswered() const { return m_closeAnswered; }

private:
    bool m_closeAnswered = false;
};
