#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

// One resident copy per program folder, since each folder holds its own items. A start that
// finds a copy from its folder running asks that copy to open its menu instead of staying.
class Residence : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // True when this copy is now the folder's resident one (also where there is no way to
    // tell, as the program always stayed before); false when a copy from the same folder
    // runs and has been asked to open its menu.
    virtual bool claim() = 0;

    // Decides a request to end (made by the uninstaller): true when the program will end,
    // false while the user is in the middle of something.
    void setQuitHandler(std::function<bool()> handler) { quitHandler_ = std::move(handler); }

signals:
    // A later start from the same folder asked for the menu.
    void menuRequested();

protected:
    std::function<bool()> quitHandler_;
};

// The folder's residence as this system keeps it.
std::unique_ptr<Residence> makeResidence(const QString& programFolder);

// Asks the copy that is resident for this folder to end and waits until it has. Empty when
// none runs any more; else why it still runs, for a message.
QString askResidentToQuit(const QString& programFolder);
