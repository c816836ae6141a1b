#pragma once

#include <QObject>
#include <QString>

// Whether the menu is offered to hosts now. While a window of the program waits for the user
// (Options, or a box that asks for an answer) the menu is withheld: hosts that draw menus get
// one entry with that window's title in its place, and choosing it brings the window back.
// The tray controller decides; the icons ask here, and redraw on changed().
class MenuOffer : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The waiting window's title, or empty while the menu is offered.
    QString standIn() const { return standIn_; }
    bool withheld() const { return !standIn_.isEmpty(); }

    void setStandIn(const QString& windowTitle) {
        if (windowTitle == standIn_)
            return;
        standIn_ = windowTitle;
        emit changed();
    }

signals:
    void changed();

private:
    QString standIn_;
};
