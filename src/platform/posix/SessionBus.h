#pragma once

#include <QDBusConnection>
#include <QObject>
#include <functional>

// The program's connection to the session bus. When the bus goes away (its daemon ended or
// restarted), the connection is tried again at growing intervals, only while it is missing;
// once it is back, every part that lives on the bus puts itself there again.
namespace SessionBus {
// The connection as it is now (not connected while the bus is away).
QDBusConnection connection();
// Runs `returned` in context's thread each time the connection is back after a loss.
void onReturn(QObject* context, std::function<void()> returned);
// The first wait before trying again, doubled after each failed try up to the last.
constexpr int firstRetryMs = 500;
constexpr int lastRetryMs = 30000;
} // namespace SessionBus
