#pragma once

#include <QObject>
#include <QString>
#include <array>

// One of the pop-up menu's 28 item entries; while the program runs the item store's slots are
// the only store of the user's items.
struct ItemSlot {
    QString Caption; // the name, shown as the entry's text
    QString Tag;     // the command line, never shown
    bool Checked = false;
    bool Visible = false; // the slot is in use

    void clear() { *this = ItemSlot{}; }
    bool operator==(const ItemSlot&) const = default;
};

constexpr int SlotCount = 28;

// A marked entry of the program's own menu shows its check mark in place of its application
// icon (Qt's styles draw the icon over the mark); the icon stays in this property of the
// entry's action for the hosts whose menus draw the mark beside the icon.
inline constexpr const char* MarkedIconProperty = "lanternwickMarkedIcon";
using SlotArray = std::array<ItemSlot, SlotCount>;

// The menu's states that follow from the slots: "Start Selected Items" is enabled while a
// slot carries a mark (a hidden one's too), the separator below the items shows while one is
// in use.
struct SlotStates {
    bool startEnabled = false;
    bool separatorVisible = false;
};
inline SlotStates slotStatesOf(const SlotArray& items) {
    SlotStates states;
    for (const ItemSlot& slot : items) {
        states.startEnabled = states.startEnabled || slot.Checked;
        states.separatorVisible = states.separatorVisible || slot.Visible;
    }
    return states;
}

// The item slots and the menu states, held by the item store. Views redraw on changed().
class MenuModel : public QObject {
    Q_OBJECT
public:
    SlotArray mnuItems;
    bool mnuStartItemEnabled = false;
    bool mnuSeparatore1Visible = false;
    bool mnuOptionsItemEnabled = false; // once start-up is done
    bool mnuAboutItemEnabled = false;   // once start-up is done

    // The states that follow from the slots, taken from them; "Start Selected Items" keeps
    // its state where asked (a file that could not be read leaves it so).
    enum class StartItem { Take, Keep };
    void takeSlotStates(StartItem start = StartItem::Take) {
        const SlotStates states = slotStatesOf(mnuItems);
        if (start == StartItem::Take)
            mnuStartItemEnabled = states.startEnabled;
        mnuSeparatore1Visible = states.separatorVisible;
    }

    // Writers call this once they have finished a batch of changes.
    void commit() { emit changed(); }

signals:
    void changed();
};
