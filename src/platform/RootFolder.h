#pragma once

#include <QString>

// The shortest folder a program can sit in, as the database header names it ("/" or "C:\").
QString shortestProgramFolder();
