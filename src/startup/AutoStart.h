#pragma once

#include <QString>
#include <functional>

struct ModLanternwick;

// Once the items are loaded: with AutoStart on, "Start Selected Items", and then, when the
// program was started with "/EXIT" alone, Exit. True when the program has ended so. Nothing
// happens for a file that someone other than the user may have written.
// What the user is told when AutoStart is on for such a file, or empty.
QString autoStartWithheld(const ModLanternwick& mod, const QString& databasePath);

bool HandOffAutoStart(const ModLanternwick& mod, const std::function<void()>& mnuStartItem_Click,
                      const std::function<void()>& mnuQuitItem_Click);
