#pragma once

#include <functional>

struct ModLanternwick;

// Once the items are loaded: with AutoStart on, "Start Selected Items", and then, when the
// program was started with "/EXIT" alone, Exit. True when the program has ended so.
bool HandOffAutoStart(const ModLanternwick& mod, const std::function<void()>& mnuStartItem_Click,
                      const std::function<void()>& mnuQuitItem_Click);
