#pragma once

#include <QObject>
#include <functional>

// When something is due: real time in the program, the test's own in tests, so that no test
// waits for a delay meant for a user.
class Clock {
public:
    virtual ~Clock() = default;
    // Runs `due` once `ms` have passed, in the window thread, unless `context` has ended.
    virtual void after(int ms, QObject* context, std::function<void()> due) = 0;
    // The real time, by Qt's timers.
    static Clock& system();
};
