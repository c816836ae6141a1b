#pragma once

#include <QAccessibleActionInterface>
#include <QAccessibleInterface>
#include <QAccessibleWidget>
#include <QList>
#include <QPointer>

class QAction;
class QMenu;

// What a screen reader reads of the pop-up menu: the entries it shows, in their order, and
// the items that can carry a mark as check items, checked or not (Qt reads every entry as a
// plain item, and only a marked one with a state).
namespace MenuAccessible {
// From now on `menu` and every entry it holds now are read this way; `markable` are the items.
void describe(QMenu* menu, const QList<QAction*>& markable);
} // namespace MenuAccessible

class MenuTreeAccessible : public QAccessibleWidget {
public:
    explicit MenuTreeAccessible(QMenu* menu);
    QString text(QAccessible::Text t) const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;

private:
    QMenu* menu() const;
};

class MenuEntryAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    MenuEntryAccessible(QAction* action, QMenu* menu, bool markable);

    bool isValid() const override;
    QObject* object() const override;
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<QAction> action_;
    QPointer<QMenu> menu_;
    bool markable_;
};
