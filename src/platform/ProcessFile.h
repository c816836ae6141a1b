#pragma once

#include <QtGlobal>

// Whether the process with this id runs the same program file as this process (the file at
// the same path; a file replaced by an update since it started counts as the same).
bool runsThisProgram(qint64 pid);
