/*
 * Covers the small rules the startup and form code rely on. These are which argument strings are
 * the help and exit switches, and how the argument is cut from a whole Windows command line. They
 * also cover how text is trimmed, cleaned for menus and rounded, and how the program's folder,
 * twips per pixel and argument are fixed. Finally they check the version caption's layout and how
 * forms scale with the desktop font. Parameterised suites feed tables of inputs and expected
 * results; plain tests check single values.
 */
#include <gtest/gtest.h>
#include <ostream>

#include "QtPrinters.h"

#include "core/TextRules.h"
#include "core/Version.h"
#include "forms/FormScale.h"
#include "platform/Environment.h"
#include "startup/Program.h"
#include "startup/Switches.h"

struct SwitchCase {
    const char* argument;
    bool help;
    bool exit;
    friend void PrintTo(const SwitchCase& c, std::ostream* os) { *os << "'" << c.argument << "'"; }
};

class SwitchCases : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(SwitchCases, ComparesTheWholeStringAfterItsTransformation) {
    const SwitchCase& c = GetParam();
    // A switch matches only as the whole string, once surrounding spaces are gone and case is
    // ignored. "/Help" and "  /exit " match; "\t/H" (a tab is not trimmed), "/help me" and
    // "/EXIT\t" do not.
    EXPECT_EQ(Switches::isHelp(QString::fromUtf8(c.argument)), c.help) << c.argument;
    EXPECT_EQ(Switches::isExit(QString::fromUtf8(c.argument)), c.exit) << c.argument;
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, SwitchCases,
    ::testing::Values(SwitchCase{"/?", true, false}, SwitchCase{"  /?  ", true, false},
                      SwitchCase{"/help", true, false}, SwitchCase{"/Help", true, false},
                      SwitchCase{"/h", true, false}, SwitchCase{" /H ", true, false},
                      SwitchCase{"\t/H", false, false}, SwitchCase{"-h", false, false},
                      SwitchCase{"/help me", false, false}, SwitchCase{"/HELP /EXIT", false, false},
                      SwitchCase{"", false, false}, SwitchCase{"/EXIT", false, true},
                      SwitchCase{"  /exit ", false, true}, SwitchCase{"/EXIT now", false, false},
                      SwitchCase{"/EXIT\t", false, false}));

// Windows hands the whole command line over: what follows the program's name is the argument
// string, its own blanks kept for the rules above (a tab before a switch is no switch).
struct CommandLineCase {
    const char* commandLine;
    const char* argument;
    bool help;
};

class WholeCommandLines : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(WholeCommandLines, GiveWhatFollowsTheProgramsName) {
    const CommandLineCase& c = GetParam();
    // After an unquoted name exactly one blank is dropped, so four spaces before "/?" leave three
    // and two tabs leave one. After a quoted name one blank is dropped too, and text right after
    // the closing quote is kept whole. An unclosed quote or a bare name gives an empty argument.
    const QString argument = Environment::afterProgramName(QString::fromUtf8(c.commandLine));
    EXPECT_EQ(argument, QString::fromUtf8(c.argument));
    EXPECT_EQ(Switches::isHelp(argument), c.help);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, WholeCommandLines,
    ::testing::Values(CommandLineCase{"lanternwick.exe /H", "/H", true},
                      CommandLineCase{"lanternwick.exe \t/H", "\t/H", false},
                      CommandLineCase{"lanternwick.exe\t\t/H", "\t/H", false},
                      CommandLineCase{"lanternwick.exe    /?  ", "   /?  ", true},
                      CommandLineCase{"\"C:\\Program Files\\lw.exe\" /help", "/help", true},
                      CommandLineCase{"\"C:\\a b\\lw.exe\"/h", "/h", true},
                      CommandLineCase{"\"C:\\unclosed /h", "", false},
                      CommandLineCase{"lanternwick.exe", "", false},
                      CommandLineCase{"", "", false}));

TEST(TextRules, TrimmingRemovesSpacesOnly) {
    // Only the space character is removed: tabs at the edges survive, and a string of spaces alone
    // trims to empty.
    EXPECT_EQ(TextRules::trimSpaces(QStringLiteral("  a b  ")), QStringLiteral("a b"));
    EXPECT_EQ(TextRules::trimSpaces(QStringLiteral("\t a \t")), QStringLiteral("\t a \t"));
    EXPECT_EQ(TextRules::trimSpaces(QStringLiteral("   ")), QString());
}

// What a menu shows of a name: nothing that moves, hides or reverses other text.
TEST(TextRules, AShownLabelDropsControlAndInvisibleCharacters) {
    const QString name = QStringLiteral("a\tb\x01"
                                        "c\x7f"
                                        "\u0085d\u202Eexe.txt\u2066e\u2069\u200Ff");
    // The first name loses its tab, \x01, DEL, the next-line control, the right-to-left override,
    // the isolate pair and the mark, leaving its visible characters in stored order.
    EXPECT_EQ(TextRules::shownLabel(name), QStringLiteral("abcdexe.txtef"));
    // The other invisible format characters (marks, zero-width ones, a tag character beyond
    // the first plane) and the separators that would draw a second line.
    const QString invisible = QStringLiteral("p\u200Eq\u061Cr\u200Bs\uFEFFt\u2028u\u2029v") +
                              QString::fromUcs4(U"\U000E0041w");
    EXPECT_EQ(TextRules::shownLabel(invisible), QStringLiteral("pqrstuvw"));
    // Letters of any script stay, also those written right to left and beyond the first
    // plane, and a byte that did not decode stays visible as what stands for it.
    const QString letters = QStringLiteral("Caf\u00e9 \u05e9\u05dc\u05d5\u05dd ") +
                            QString::fromUcs4(U"\U0001F600") + QChar(0xDCFF);
    // Nothing is removed here, so the result equals the input unit for unit, surrogate pair
    // included.
    EXPECT_EQ(TextRules::shownLabel(letters), letters);
}

TEST(TextRules, HalvesGoToTheEvenNeighbour) {
    // Exact halves go to the even integer (7.5 to 8, 6.5 to 6, -0.5 to 0, -1.5 to -2); anything
    // else goes to the nearest, as 14.6 to 15.
    EXPECT_EQ(TextRules::roundHalfEven(7.5), 8);
    EXPECT_EQ(TextRules::roundHalfEven(6.5), 6);
    EXPECT_EQ(TextRules::roundHalfEven(-0.5), 0);
    EXPECT_EQ(TextRules::roundHalfEven(-1.5), -2);
    EXPECT_EQ(TextRules::roundHalfEven(14.6), 15);
}

TEST(ProgramValues, AppFolderEndsInExactlyOneSeparator) {
    // A missing trailing slash is added, but the root stays "/" instead of becoming "//".
    EXPECT_EQ(fixProgramValues(QStringLiteral("/opt/lw"), 96, 96, {}).AppFolder,
              QStringLiteral("/opt/lw/"));
    const ModLanternwick root = fixProgramValues(QStringLiteral("/"), 96, 96, {});
    EXPECT_EQ(root.AppFolder, QStringLiteral("/"));
    EXPECT_EQ(root.ProgramFolder, QStringLiteral("/"));
}

TEST(ProgramValues, TwipsPerPixelAreMadeWholeOnce) {
    // Each axis gets 1440 divided by its value: 1440/96 = 15 and 1440/120 = 12. The argument
    // string is stored as passed.
    const ModLanternwick a = fixProgramValues(QStringLiteral("/x"), 96, 120, QStringLiteral("/?"));
    EXPECT_EQ(a.PixelTwipsX, 15);
    EXPECT_EQ(a.PixelTwipsY, 12);
    EXPECT_EQ(a.ArgumentString, QStringLiteral("/?"));
    // 1440 / 192 = 7.5 becomes 8.
    EXPECT_EQ(fixProgramValues(QStringLiteral("/x"), 192, 192, {}).PixelTwipsX, 8);
}

struct VersionCase {
    int major;
    int minor;
    const char* field;
    friend void PrintTo(const VersionCase& c, std::ostream* os) { *os << c.field; }
};

class VersionCases : public ::testing::TestWithParam<VersionCase> {};

TEST_P(VersionCases, FillsTheFourCharacterFieldOnly) {
    const VersionCase& c = GetParam();
    // The caption is "Version " (8), the field (4), " - For " (7), the platform text and "
    // Systems" (8). With "32bit Windows" (13) that is 40 characters, whatever the numbers.
    const QString caption =
        Version::labelCaption(c.major, c.minor, QStringLiteral("32bit Windows"));
    EXPECT_EQ(caption.size(), 40);
    EXPECT_EQ(Version::field(caption), QString::fromLatin1(c.field));
    EXPECT_TRUE(caption.startsWith(QStringLiteral("Version ")));
    EXPECT_TRUE(caption.endsWith(QStringLiteral(" - For 32bit Windows Systems")));
}

// The field holds one character of the major number, a dot and two of the minor. 12.5 shows
// "1.05", 2.123 shows "2.12", and a minor below 10 gets a leading zero.
INSTANTIATE_TEST_SUITE_P(Numbers, VersionCases,
                         ::testing::Values(VersionCase{3, 1, "3.01"}, VersionCase{3, 10, "3.10"},
                                           VersionCase{12, 5, "1.05"},
                                           VersionCase{2, 123, "2.12"}));

TEST(Version, TheLabelNamesTheBuildsPlatform) {
    // Built from the program's own version, the field reads 3.01; the full text is compared only
    // on 64-bit Linux builds.
    const QString caption =
        Version::labelCaption(Version::major(), Version::minor(), buildPlatformText());
    EXPECT_EQ(Version::field(caption), QStringLiteral("3.01"));
#if defined(Q_OS_LINUX) && QT_POINTER_SIZE == 8
    EXPECT_EQ(caption, QStringLiteral("Version 3.01 - For 64bit Linux Systems"));
#endif
}

TEST(FormScale, GrowsWithTheDesktopFontButNeverShrinks) {
    // Each factor is the measured size over 5.5 and 13, floored at 1. 6.875/5.5 and 16.25/13 both
    // give 1.25, while 4.0 and 10.0 would give less than 1 and so yield 1.0.
    const FormScale::Factors same = FormScale::forFont(5.5, 13);
    EXPECT_DOUBLE_EQ(same.x, 1.0);
    EXPECT_DOUBLE_EQ(same.y, 1.0);
    const FormScale::Factors larger = FormScale::forFont(6.875, 16.25);
    EXPECT_DOUBLE_EQ(larger.x, 1.25);
    EXPECT_DOUBLE_EQ(larger.y, 1.25);
    const FormScale::Factors smaller = FormScale::forFont(4.0, 10.0);
    EXPECT_DOUBLE_EQ(smaller.x, 1.0);
    EXPECT_DOUBLE_EQ(smaller.y, 1.0);
}
