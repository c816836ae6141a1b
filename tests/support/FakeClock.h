#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <vector>

#include "core/Clock.h"

// Time that moves only when the test says so: what is due runs on advance().
class FakeClock : public Clock {
public:
    void after(int ms, QObject* context, std::function<void()> due) override {
        pending_.push_back({now_ + ms, context, std::move(due)});
    }
    // Moves the time on and runs what has become due, in the order it falls due.
    void advance(int ms) {
        now_ += ms;
        for (bool ran = true; ran;) {
            ran = false;
            for (auto it = pending_.begin(); it != pending_.end(); ++it) {
                if (it->at > now_)
                    continue;
                const Due due = std::move(*it);
                pending_.erase(it);
                if (due.context)
                    due.run();
                ran = true;
                break;
            }
        }
    }
    int waiting() const { return static_cast<int>(pending_.size()); }

private:
    struct Due {
        qint64 at;
        QPointer<QObject> context;
        std::function<void()> run;
    };
    qint64 now_ = 0;
    std::vector<Due> pending_;
};
