#include "startup/Switches.h"

#include "core/TextRules.h"

namespace Switches {

bool isHelp(const QString& arg) {
    if (TextRules::trimSpaces(arg) == QLatin1String("/?"))
        return true;
    const QString upper = TextRules::trimSpaces(arg.toUpper());
    return upper == QLatin1String("/HELP") || upper == QLatin1String("/H");
}

bool isExit(const QString& arg) {
    return TextRules::trimSpaces(arg).toUpper() == QLatin1String("/EXIT");
}

} // namespace Switches
