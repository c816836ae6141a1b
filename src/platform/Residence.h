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

    // What a start hands over to the copy that runs already: what a start does (the marked
    // items with AutoStart on, then the menu), or only the menu (a keyboard shortcut).
    enum class Request { Start, Menu };

    // True when this copy is now the folder's resident one (also where there is no way to
    // tell, as the program always stayed before); false when a copy from the same folder
    // runs and has been handed the request.
    virtual bool claim(Request request = Request::Start) = 0;

    // Decides a request to end (made by the uninstaller): true when the program will end,
    // false while the user is in the middle of something.
    void setQuitHandler(std::function<bool()> handler) { quitHandler_ = std::move(handler); }

signals:
    // A later start from the same folder asked for the menu.
    void menuRequested();
    // A later start from the same folder asked for what a start does.
    void startRequested();

protected:
    std::function<bool()> quitHandler_;
};

// The folder's residence as this system keeps it.
std::unique_ptr<Residence> makeResidence(const QString& programFolder);

// Asks the copy that is resident for this folder to end and waits until it has. Ended: it
// has; NoneAnswered: no copy could be reached (none runs, or it runs where this session's bus
// does not reach it); StillRuns: it runs on. `why` says so for the two last.
struct QuitAnswer {
    enum Outcome { Ended, StillRuns, NoneAnswered } outcome = Ended;
    QString why;
};
QuitAnswer askResidentToQuit(const QString& programFolder);
