#pragma once

#include <QStringList>

// What the Browse window's type for programs lists: the names of the system's programs, and
// whether only files one may execute are among them (where programs carry no extension).
struct ProgramFiles {
    QStringList patterns;
    bool executablesOnly = false;
};
ProgramFiles programFiles();
