#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

// One resident copy per program folder, since each folder holds its own items. A start that
// finds a copy from its folder running asks that copy to open its menu instead of staying.
class Residence : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // True when this copy is now the folder's resident one (also where no channel can be
    // opened, as the program always stayed before); false when a copy from the same folder
    // runs and has been asked to open its menu.
    virtual bool claim() = 0;

signals:
    // A later start from the same folder asked for the menu.
    void menuRequested();
};

// Over a local socket in the user's runtime folder. The starts that race for a folder take
// turns through a lock file that Qt frees again when its holder has died, and a socket left
// by a killed copy is replaced, so nothing stale keeps the next start from docking.
class LocalResidence : public Residence {
    Q_OBJECT
public:
    explicit LocalResidence(const QString& programFolder, QObject* parent = nullptr);
    bool claim() override;

    // Where the channel for the folder lives.
    static QString socketPath(const QString& programFolder);

private:
    bool askResident();
    void listen();

    QString socket_;
    QLocalServer* server_ = nullptr;
};
