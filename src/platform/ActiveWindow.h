#pragma once

// Whether one of the program's own windows is the active window now (and not another
// program's).
bool programWindowActive();
