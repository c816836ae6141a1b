#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <optional>

#include "platform/Environment.h"

// Through a name on the session bus, one for each folder: the bus gives it to exactly one of
// two copies that start at the same moment, and takes it back when its owner ends in any
// way (a copy killed with SIGKILL too), so nothing stale keeps the next start from docking.
// Without a session bus every copy stays.
class BusResidence : public Residence, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.example.Lanternwick.Residence")
public:
    // On the program's session bus, and on it again when the bus comes back after a loss.
    explicit BusResidence(const QString& programFolder, QObject* parent = nullptr);
    // On this connection only.
    BusResidence(const QString& programFolder, const QDBusConnection& bus,
                 QObject* parent = nullptr);
    bool claim(Request request = Request::Start) override;

    // The bus name of the folder's resident copy.
    static QString serviceName(const QString& programFolder);

    // Asks the folder's resident copy to end and waits until it has (askResidentToQuit).
    static QuitAnswer askToQuit(const QString& programFolder,
                                const QDBusConnection& bus = QDBusConnection::sessionBus());

public slots:
    Q_SCRIPTABLE void PopUpMenu();
    Q_SCRIPTABLE void Start();
    Q_SCRIPTABLE void Quit();

private:
    QDBusConnection bus() const;
    void busReturned();
    // A start that stays although the name is taken says why, on standard error.
    static void alone(const QString& why);

    std::optional<QDBusConnection> fixedBus_;
    QString service_;
    bool resident_ = false;
};
