#pragma once

#include "scripteddriver.h"

#include <QObject>
#include <QTimer>
#include <functional>

// Does what a person does while a statement waits on the server: as soon as a held statement
// of the scripted database waits for its cancel, runs action once on the window's thread (which
// the code under test keeps going in its own event loop), for instance to look at the window
// and press Esc.
class WhenHeld
{
public:
    WhenHeld(ScriptedDatabase &db, std::function<void()> action) : m_action(std::move(action))
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this, &db] {
            if (!db.waitForHeld(0))
                return;
            m_timer.stop();
            m_action();
        });
        m_timer.start();
    }

private:
    QTimer m_timer;
    std::function<void()> m_action;
};
