#pragma once

#include <QObject>
#include <QPoint>
#include <optional>

// Remembers where the latest mouse press on any of the program's windows was, in screen
// pixels, so that what the press starts need not ask the display server where the pointer
// is (a round trip on X11, paid before a menu can open).
class PressPlace : public QObject {
public:
    // Watches the application's events from now on.
    explicit PressPlace(QObject* parent = nullptr);
    ~PressPlace() override;
    std::optional<QPoint> last() const { return last_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::optional<QPoint> last_;
};
