#pragma once

#include <QString>
#include <functional>

class ItemStore;

// What the user is told when AutoStart is on for items that someone other than the user may
// have written, or empty.
QString autoStartWithheld(const ItemStore& store);

// Once the items are loaded: with AutoStart on, "Start Selected Items", and then, when the
// program was started with "/EXIT" alone, Exit. True when the program has ended so. Nothing
// happens for a file that someone other than the user may have written.
bool HandOffAutoStart(const ItemStore& store, const QString& argumentString,
                      const std::function<void()>& mnuStartItem_Click,
                      const std::function<void()>& mnuQuitItem_Click);
