#pragma once

#include <QPoint>
#include <QString>

class QWidget;

// What the program learns from the OS once, at start.
namespace Environment {
// Everything after the program's name on its command line, as one string. Must be taken
// before QApplication edits argv.
QString argumentString(int argc, char** argv);
// Empty when the program can show windows here; else one line saying why not (no X11 or
// Wayland display to connect to), for standard error.
QString missingDesktop();
// The program file's folder as the platform reports it, with native separators.
QString programFolder();
// Logical dots per inch of the primary screen, horizontally and vertically.
double logicalDpiX();
double logicalDpiY();
} // namespace Environment

// The desktop services the windows use; tests pass a fake with a screen of their choice.
class Desktop {
public:
    virtual ~Desktop() = default;
    virtual int screenWidthTwips() const = 0;
    virtual int screenHeightTwips() const = 0;
    // Clears the clipboard and puts the text on it; false when that failed.
    virtual bool copyToClipboard(const QString& text) = 0;
    // Shows the window in front, restoring it when minimised, at the user's request.
    virtual void bringToFront(QWidget* window) = 0;
    // The top left corner of a window's frame, where the user sees the window.
    virtual QPoint frameTopLeft(const QWidget* window) const = 0;
    // Puts a window's frame there, also when it is shown and framed only afterwards.
    virtual void placeFrame(QWidget* window, const QPoint& frameTopLeft) = 0;
};

class SystemDesktop : public Desktop {
public:
    SystemDesktop(int pixelTwipsX, int pixelTwipsY) : twipsX_(pixelTwipsX), twipsY_(pixelTwipsY) {}
    int screenWidthTwips() const override;
    int screenHeightTwips() const override;
    bool copyToClipboard(const QString& text) override;
    void bringToFront(QWidget* window) override;
    QPoint frameTopLeft(const QWidget* window) const override;
    void placeFrame(QWidget* window, const QPoint& frameTopLeft) override;

private:
    int twipsX_;
    int twipsY_;
};
