#pragma once

#include "scripteddriver.h"

#include <QObject>
#include <QTimer>

#include <functional>

// Calls step once, from the window's event loop, as soon as a held statement of db waits on the
// server: what a person does while a window's statement runs.
inline void whenHeld(ScriptedDatabase &db, QTimer &timer, const std::function<void()> &step)
{
    timer.setInterval(5);
    QObject::connect(&timer, &QTimer::timeout, [&db, &timer, step] {
        if (!db.waitForHeld(0))
            return;
        timer.stop();
        step();
    });
    timer.start();
}
