/*
 * Tests list entry strings: a 666-character space-padded name field, then one flag character at
 * index 666 where "1" means marked, then the command line. The helpers build entries from slots or
 * typed names, replace one part while keeping the others, and turn entries back into slots. NomeOK
 * decides whether a typed name is free among existing entries.
 */
#include <gtest/gtest.h>

#include "QtPrinters.h"
#include "options/ListEntry.h"

using namespace ListEntry;

TEST(ListEntry, TextsFromSlotsAndEdits) {
    const QString e = fromSlot({QStringLiteral("  Edit"), QStringLiteral("ed -x"), true, true});
    // "  Edit" is padded to 666, the flag adds 1 and "ed -x" adds 5, giving 672; name() drops the
    // padding and the leading spaces alike.
    EXPECT_EQ(e.size(), 666 + 1 + 5);
    EXPECT_TRUE(e.startsWith(QStringLiteral("  Edit ")));
    EXPECT_EQ(e.mid(666), QStringLiteral("1ed -x"));
    EXPECT_EQ(name(e), QStringLiteral("Edit"));

    const QString added = fromTypedName(QStringLiteral("New  "));
    // A typed name gets an unmarked flag and no command line, hence 666 + 1.
    EXPECT_EQ(added.size(), 667);
    EXPECT_FALSE(hasCommandLine(added));
    EXPECT_FALSE(marked(added));

    const QString renamed = withName(e, QStringLiteral("Other"));
    EXPECT_EQ(renamed.mid(666), e.mid(666)); // flag and command line carried over
    EXPECT_EQ(name(renamed), QStringLiteral("Other"));

    EXPECT_EQ(withFlag(e, false).mid(666), QStringLiteral("0ed -x"));
    EXPECT_EQ(withCommandLine(e, QString()).size(), 667);
    EXPECT_EQ(commandLine(withCommandLine(added, QStringLiteral("run"))), QStringLiteral("run"));
}

TEST(ListEntry, LongNamesAreCutAndSpacesOnlyGiveAnEmptyName) {
    const QString longName(700, QLatin1Char('x'));
    // A 700-character name is cut to its first 666 characters, and a name of spaces only becomes
    // an empty Caption.
    EXPECT_EQ(fromTypedName(longName), fromTypedName(longName.left(666)));
    const QString spaces = fromTypedName(QStringLiteral("   "));
    EXPECT_EQ(spaces.left(666), QString(666, QLatin1Char(' ')));
    EXPECT_EQ(toSlot(withCommandLine(spaces, QStringLiteral("a"))).Caption, QString());
}

TEST(ListEntry, SlotFromEntry) {
    QString e = withCommandLine(fromTypedName(QStringLiteral(" Name ")), QStringLiteral(" cmd "));
    ItemSlot s = toSlot(e);
    // toSlot trims the name but keeps the command line's spaces, and a typed name starts unmarked.
    EXPECT_EQ(s.Caption, QStringLiteral("Name"));
    EXPECT_EQ(s.Tag, QStringLiteral(" cmd "));
    EXPECT_FALSE(s.Checked);
    EXPECT_TRUE(s.Visible);
    e[666] = QLatin1Char('X'); // anything but "1" is not marked
    EXPECT_FALSE(toSlot(e).Checked);
    EXPECT_TRUE(toSlot(withFlag(e, true)).Checked);
}

struct NameCase {
    const char* candidate;
    bool available;
    friend void PrintTo(const NameCase& c, std::ostream* os) { *os << "'" << c.candidate << "'"; }
};

class NomeOKCases : public ::testing::TestWithParam<NameCase> {};

TEST_P(NomeOKCases, AgainstFirstAndLastEntry) {
    const QStringList entries = {fromTypedName(QStringLiteral("Notepad")),
                                 fromTypedName(QStringLiteral("Middle")),
                                 fromTypedName(QStringLiteral("Zebra"))};
    // Names match without regard to case or trailing spaces, but leading spaces count: "notepad
    // " clashes with Notepad and " Notepad" does not. Empty or blank candidates are free here
    // because no entry is blank.
    EXPECT_EQ(NomeOK(entries, QString::fromUtf8(GetParam().candidate)), GetParam().available);
}

INSTANTIATE_TEST_SUITE_P(Names, NomeOKCases,
                         ::testing::Values(NameCase{"Notepad", false}, NameCase{"NOTEPAD", false},
                                           NameCase{"notepad   ", false},
                                           NameCase{" Notepad", true}, NameCase{"zebra", false},
                                           NameCase{"Zebr", true}, NameCase{"", true},
                                           NameCase{"   ", true}));

TEST(NomeOK, EmptyListAndSpacesOnlyEntries) {
    EXPECT_TRUE(NomeOK({}, QString()));
    EXPECT_TRUE(NomeOK({}, QStringLiteral("anything")));
    const QStringList withBlank = {fromTypedName(QStringLiteral("   "))};
    // Against an entry of spaces only, empty and blank candidates clash because both pad to the
    // same 666 spaces; only the first 666 characters are compared.
    EXPECT_FALSE(NomeOK(withBlank, QString()));
    EXPECT_FALSE(NomeOK(withBlank, QStringLiteral(" ")));
    // Two names that agree in their first 666 characters are one name.
    const QStringList longOne = {
        fromTypedName(QString(666, QLatin1Char('a')) + QStringLiteral("b"))};
    EXPECT_FALSE(NomeOK(longOne, QString(666, QLatin1Char('A')) + QStringLiteral("c")));
}
