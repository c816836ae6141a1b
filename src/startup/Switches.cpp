/*
 * Decides which command-line switch the whole argument string is, and holds the usage text. Each
 * test trims spaces from both ends and compares the result with fixed spellings, so a switch
 * counts only when it stands alone. "/HELP", "/H" and "/EXIT" match in any case, while "/?" and
 * the dash switches must match exactly.
 */
#include "startup/Switches.h"

#include "core/TextRules.h"

namespace Switches {

bool isHelp(const QString& arg) {
    // "/?" has no letters, so it is compared before any uppercasing.
    if (TextRules::trimSpaces(arg) == QLatin1String("/?"))
        return true;
    // For example, " /help " trims and uppercases to "/HELP" and matches.
    const QString upper = TextRules::trimSpaces(arg.toUpper());
    return upper == QLatin1String("/HELP") || upper == QLatin1String("/H");
}

bool isExit(const QString& arg) {
    // "/exit" and "/Exit" both match, but "/EXIT /?" does not, since the string is never split.
    return TextRules::trimSpaces(arg).toUpper() == QLatin1String("/EXIT");
}

bool isQuit(const QString& arg) {
    // The comparison is case-sensitive: "--QUIT" is no match.
    return TextRules::trimSpaces(arg) == QLatin1String("--quit");
}

bool isTerminalHelp(const QString& arg) {
    const QString word = TextRules::trimSpaces(arg);
    // "-H" does not count, although "/H" in any case does.
    return word == QLatin1String("--help") || word == QLatin1String("-h");
}

bool isMenu(const QString& arg) {
    return TextRules::trimSpaces(arg) == QLatin1String("--menu");
}

bool isVersion(const QString& arg) {
    return TextRules::trimSpaces(arg) == QLatin1String("--version");
}

QString usage() {
    // runLanternwick prints this text to standard output.
    return QStringLiteral(
        "Usage: lanternwick [/EXIT | /? | /HELP | /H | --menu | --help | --version | --quit]\n"
        "\n"
        "  (none)   puts Lanternwick's icon in the tray. If a copy started from the same\n"
        "           folder runs already, that copy does what a start does instead: starts\n"
        "           the marked items when AutoStart is on, then opens its menu.\n"
        "  --menu   opens the menu of the copy that runs from the same folder at the\n"
        "           pointer, for a keyboard shortcut (starts Lanternwick if none runs).\n"
        "  /EXIT    with AutoStart on, starts the marked items and ends.\n"
        "  /?, /HELP, /H\n"
        "           prints this text and shows the About window; reads no items.\n"
        "  --help, -h\n"
        "           prints this text and ends.\n"
        "  --version\n"
        "           prints the version and ends.\n"
        "  --quit   ends the copy that runs from the same folder, unless its Options\n"
        "           window or a message is open; status 1 and the reason if it still runs.\n"
        "\n"
        "The items are kept in Lanternwick.ini beside the program. See lanternwick(1).\n");
}

} // namespace Switches
