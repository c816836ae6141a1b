#pragma once

#include <QElapsedTimer>
#include <QMenu>
#include <array>
#include <functional>

#include "core/MenuModel.h"

class ItemIcons;

// The pop-up menu mnuMain drawn from the menu model: 35 entries, always in the same order.
class PopupMenu : public QMenu {
    Q_OBJECT
public:
    // The items show the icons that `icons` finds for their command lines.
    PopupMenu(MenuModel& model, ItemIcons& icons, QWidget* parent = nullptr);

    QAction* mnuCancelItem;
    QAction* mnuStartItem;
    QAction* mnuSeparatore0;
    std::array<QAction*, SlotCount> mnuItems{};
    QAction* mnuSeparatore1;
    QAction* mnuOptionsItem;
    QAction* mnuAboutItem;
    QAction* mnuQuitItem;

    // Opens the menu for a press on the icon. A second press on the icon within the
    // desktop's double-click interval is the double-click message, which opens the menu by
    // itself: it leaves the menu open instead of closing it. The icon's area is asked for only
    // then (it can cost a round trip to the display server); empty where unknown.
    using IconArea = std::function<QRect()>;
    void popUpFromIcon(const QPoint& at, IconArea iconArea);
    // Gives back the closed menu's window and the picture of it that it keeps; the next
    // pop-up makes a new one.
    void releaseWindow();
    // Every entry in its fixed place, hidden ones too (the menu itself holds the shown ones).
    const QList<QAction*>& entries() const { return entries_; }

signals:
    void itemChosen(int index);
    void startChosen();
    void optionsChosen();
    void aboutChosen();
    void quitChosen();

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    void refresh();
    void placeEntries();
    void showIcons();
    void lookUpIcons();
    bool isSecondPressOnIcon(const QPoint& globalPos) const;

    QList<QAction*> entries_;
    MenuModel& model_;
    ItemIcons& icons_;
    QElapsedTimer openedByPress_;
    QPoint pressAt_;
    IconArea iconArea_;
};
