#pragma once

#include <QString>

// Reads ReadMe.txt from the program folder and gives the text the About window shows.
QString LoadDocumentation(const QString& appFolder);
