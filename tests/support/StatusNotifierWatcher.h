#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>
#include <QStringList>

// A minimal StatusNotifierWatcher with a host registered, as a KDE or GNOME panel runs it,
// on a private session bus. It remembers which item registered.
class StatusNotifierWatcher : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ hostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ registeredItems)
public:
    explicit StatusNotifierWatcher(const QDBusConnection& bus) : bus_(bus) {}

    bool hostRegistered() const { return true; }
    int protocolVersion() const { return 0; }
    QStringList registeredItems() const { return items_; }
    // The registered item's bus name and object path.
    QString itemService;
    QString itemPath;

    // LayoutUpdated signals heard from the item's menu.
    int layoutUpdates = 0;
    // Registrations that are answered but lose the item, as a watcher whose host fails to
    // make its proxy; and every registration heard.
    int loseRegistrations = 0;
    int registrations = 0;
    // Forgets the registered item and says so, as a watcher whose host dropped it.
    void dropItem();

public slots:
    void RegisterStatusNotifierItem(const QString& serviceOrPath);
    void recordLayoutUpdate(uint, int) { ++layoutUpdates; }
    void RegisterStatusNotifierHost(const QString&) {}

signals:
    void StatusNotifierItemRegistered(const QString& item);
    void StatusNotifierItemUnregistered(const QString& item);
    void StatusNotifierHostRegistered();

private:
    QDBusConnection bus_;
    QStringList items_;
};

// One entry of an exported menu as the host reads it.
struct ExportedEntry {
    int id = 0;
    QString label;
    bool separator = false;
    bool visible = true;
    bool enabled = true;
    bool checked = false;
};
