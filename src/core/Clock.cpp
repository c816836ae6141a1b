/*
 * Supplies the real-time Clock, scheduling each due call with a single-shot Qt timer.
 */
#include "core/Clock.h"

#include <QTimer>

namespace {

class SystemClock : public Clock {
public:
    void after(int ms, QObject* context, std::function<void()> due) override {
        QTimer::singleShot(ms, context, std::move(due));
    }
};

} // namespace

Clock& Clock::system() {
    // One clock, made on first call and shared by every caller.
    static SystemClock clock;
    return clock;
}
