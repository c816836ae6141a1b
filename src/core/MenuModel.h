#pragma once

#include <QObject>
#include <QString>
#include <array>

// One of the pop-up menu's 28 item entries; while the program runs these are the only store
// of the user's items.
struct ItemSlot {
    QString Caption; // the name, shown as the entry's text
    QString Tag;     // the command line, never shown
    bool Checked = false;
    bool Visible = false; // the slot is in use

    void clear() { *this = ItemSlot{}; }
    bool operator==(const ItemSlot&) const = default;
};

constexpr int SlotCount = 28;
using SlotArray = std::array<ItemSlot, SlotCount>;

// The item slots and the menu states that their writers set. Views redraw on changed().
class MenuModel : public QObject {
    Q_OBJECT
public:
    SlotArray mnuItems;
    bool mnuStartItemEnabled = false;
    bool mnuSeparatore1Visible = false;
    bool mnuOptionsItemEnabled = false;
    bool mnuAboutItemEnabled = false;

    // Writers call this once they have finished a batch of changes.
    void commit() { emit changed(); }

signals:
    void changed();
};
