#pragma once

#include <QString>

// A file dropped on the Options window, as an item it could become.
struct DroppedFile {
    enum class Kind {
        Application, // an installed application's desktop entry
        Program,     // a file the user may execute
        Folder,
        NotAProgram, // any other file
        Unusable,    // a desktop entry that cannot be started: broken, hidden, not a program
    };
    Kind kind = Kind::Unusable;
    QString name;        // the entry's name in the user's language, else the file's name
    QString commandLine; // what starts it, as the starter reads command lines
};

// Reads what the file at `path` is. Desktop entries are read with the desktop's own reader.
DroppedFile readDroppedFile(const QString& path);

// A desktop entry's Exec value as a command line: its field codes (%U, %f, ...) removed, and
// started in the user's terminal when the entry asks for one. Empty when it cannot be read.
QString commandLineFromExec(const QString& exec, bool inTerminal);

// The entry's localised name, its Exec value and whether it runs in a terminal; false when
// the desktop's reader refuses the entry (broken, hidden, not an application, its program
// missing). On systems without desktop entries, always false.
bool readDesktopEntry(const QString& path, QString* name, QString* exec, bool* inTerminal);
