#pragma once

#include <QLibrary>

// A function or table of a library loaded when first needed; `complete` stays true while
// every name asked for is found.
template <class T> void resolve(QLibrary& library, T& symbol, const char* name, bool& complete) {
    symbol = reinterpret_cast<T>(library.resolve(name));
    complete = complete && symbol;
}
