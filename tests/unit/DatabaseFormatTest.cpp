/*
 * Tests reading and writing of the slot database. The file is CR LF-terminated text: a fixed
 * banner, a header, an AutoStart line and 28 groups of Name, Path and Sel lines. exampleLines
 * builds the known-good file, joined turns it into bytes, and withLine swaps one line so each
 * reader case differs from it in one place. The writer must reproduce the reference byte for byte.
 * The reader must accept the reference and reject variants with Corrupted or InputPastEnd, and the
 * round trips check that read accepts whatever write produces.
 */
#include <QByteArrayList>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>

#include "QtPrinters.h"

#include "database/DatabaseFormat.h"

namespace {

// The example file: version 3.01 in C:\Tools, AutoStart on, Editor (marked) and Calculator.
QByteArrayList exampleLines() {
    // A blank line, nine banner lines and another blank line come first, then the header,
    // AutoStart and the filled groups 00 and 01, for 19 lines so far.
    QByteArrayList lines = {
        "",
        "            ************************************************",
        "            *                                              *",
        "            *                   WARNING:                   *",
        "            *   This Is an Automatically Generated File;   *",
        "            *   It Will Be Read and Overwritten.           *",
        "            *                                              *",
        "            *               DO NOT MODIFY!!!               *",
        "            *                                              *",
        "            ************************************************",
        "",
        "[Lanternwick v3.01 by Vutro - C:\\Tools]",
        "AutoStart=1",
        "00-Name=Editor",
        "00-Path=notepad.exe",
        "00-Sel=1",
        "01-Name=Calculator",
        "01-Path=calc.exe",
        "01-Sel=0",
    };
    // Empty, unmarked groups 02 to 27 follow, giving 19 + 26 × 3 = 97 lines, the 97 CR LF pairs
    // the writer test counts. The group number is zero-filled to two digits, so 2 gives "02".
    for (int k = 2; k < 28; ++k) {
        const QByteArray nn = QByteArray::number(k).rightJustified(2, '0');
        lines << nn + "-Name=" << nn + "-Path=" << nn + "-Sel=0";
    }
    return lines;
}

// Every line gets the terminator, the last one too, so the default result ends in CR LF.
QByteArray joined(const QByteArrayList& lines, const QByteArray& end = "\r\n") {
    QByteArray out;
    for (const QByteArray& l : lines)
        out += l + end;
    return out;
}

// Line numbers below count from 1, as in the file.
QByteArray withLine(int number, const QByteArray& text) {
    QByteArrayList lines = exampleLines();
    // Lines are counted from 1, so withLine(12, ...) replaces the header, which sits at index 11.
    lines[number - 1] = text;
    return joined(lines);
}

// Fields are Caption, Tag, Checked, Visible: Editor is marked, Calculator is not, and the other 26
// slots keep their default value.
SlotArray exampleSlots() {
    SlotArray items;
    items[0] = {QStringLiteral("Editor"), QStringLiteral("notepad.exe"), true, true};
    items[1] = {QStringLiteral("Calculator"), QStringLiteral("calc.exe"), false, true};
    return items;
}

} // namespace

TEST(DatabaseWriter, WritesTheExampleByteForByte) {
    const QByteArray written = DatabaseFormat::write(exampleSlots(), true, QStringLiteral("3.01"),
                                                     QStringLiteral("C:\\Tools"));
    EXPECT_EQ(written, joined(exampleLines()));
    EXPECT_EQ(written.count("\r\n"), 97);
    // Each banner line is 60 bytes: twelve spaces of indent and a 48-character box.
    for (int line = 2; line <= 10; ++line)
        EXPECT_EQ(exampleLines()[line - 1].size(), 60) << line;
}

TEST(DatabaseReader, ReadsTheExample) {
    DatabaseFormat::Content c;
    const LwError e = DatabaseFormat::read(joined(exampleLines()), &c);
    ASSERT_FALSE(e.failed()) << e.description.toStdString();
    EXPECT_EQ(c.items, exampleSlots());
    // anyNamed is set because slots carry names, and Editor is the only marked slot.
    EXPECT_TRUE(c.autoStart);
    EXPECT_TRUE(c.anyNamed);
    EXPECT_EQ(c.markedCount, 1);
}

struct ReaderCase {
    const char* name;
    std::function<QByteArray()> file;
    // error holds the expected LwError number; check, when set, runs further expectations on an
    // accepted result.
    int error; // 0 = accepted
    std::function<void(const DatabaseFormat::Content&)> check = nullptr;
    // PrintTo makes gtest print a case by its name.
    friend void PrintTo(const ReaderCase& c, std::ostream* os) { *os << c.name; }
};

class DatabaseReaderCases : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(DatabaseReaderCases, AcceptsOrRejects) {
    const ReaderCase& rc = GetParam();
    DatabaseFormat::Content c;
    // Preset to true so that a rejection is seen to reset it: a failed read must leave no slots,
    // AutoStart off and no marks.
    c.autoStart = true;
    const LwError e = DatabaseFormat::read(rc.file(), &c);
    EXPECT_EQ(e.number, rc.error) << e.description.toStdString();
    if (rc.error != 0) {
        // A rejected file leaves nothing behind.
        EXPECT_EQ(c.items, SlotArray{});
        EXPECT_FALSE(c.autoStart);
        EXPECT_EQ(c.markedCount, 0);
    } else if (rc.check) {
        rc.check(c);
    }
}

const int Corrupt = LwError::Corrupted;
const int PastEnd = LwError::InputPastEnd;

// The banner, header wording, key spelling and case, Sel values and group order must match
// exactly. A header with another version and folder is accepted, lines after group 27 are ignored,
// and the final CR LF may be missing. A file that ends early gives InputPastEnd, and the folder /
// is accepted except on Windows.
INSTANTIATE_TEST_SUITE_P(
    Rules, DatabaseReaderCases,
    ::testing::Values(
        ReaderCase{"LineFeedOnlyLineEnds", [] { return joined(exampleLines(), "\n"); }, Corrupt},
        ReaderCase{"BannerTrailingSpace", [] { return withLine(4, exampleLines()[3] + " "); },
                   Corrupt},
        ReaderCase{"ByteOrderMark", [] { return "\xEF\xBB\xBF" + joined(exampleLines()); },
                   Corrupt},
        ReaderCase{"HeaderBelowFloor",
                   [] { return withLine(12, "[Lanternwick v3.01 by Vutro - ]"); }, Corrupt},
        ReaderCase{"HeaderOfProgramAtRoot",
                   [] { return withLine(12, "[Lanternwick v3.01 by Vutro - /]"); },
#ifdef Q_OS_WIN
                   Corrupt
#else
                   0
#endif
        },
        ReaderCase{"HeaderWithoutClosingBracket",
                   [] { return withLine(12, "[Lanternwick v3.01 by Vutro - C:\\Tools"); }, Corrupt},
        ReaderCase{"HeaderWithoutMaker",
                   [] { return withLine(12, "[Lanternwick v3.01 by Vutr - C:\\Tools\\Other]"); },
                   Corrupt},
        ReaderCase{"HeaderOfOtherVersionAndFolder",
                   [] { return withLine(12, "[Lanternwick vX.YZ by Vutro - D:\\Elsewhere]"); }, 0},
        ReaderCase{"AutoStartTrailingSpace", [] { return withLine(13, "AutoStart=1 "); }, Corrupt},
        ReaderCase{"AutoStartLowerCase", [] { return withLine(13, "autostart=1"); }, Corrupt},
        ReaderCase{"AutoStartOff", [] { return withLine(13, "AutoStart=0"); }, 0,
                   [](const DatabaseFormat::Content& c) { EXPECT_FALSE(c.autoStart); }},
        ReaderCase{"GroupsOutOfOrder",
                   [] {
                       QByteArrayList l = exampleLines();
                       for (int i = 0; i < 3; ++i)
                           l.swapItemsAt(13 + i, 16 + i);
                       return joined(l);
                   },
                   Corrupt},
        ReaderCase{"MissingGroup",
                   [] {
                       QByteArrayList l = exampleLines();
                       l.remove(19, 3); // group 02
                       return joined(l);
                   },
                   Corrupt},
        ReaderCase{"LowerCasePrefix", [] { return withLine(17, "01-name=Calculator"); }, Corrupt},
        ReaderCase{"BadMarkValue", [] { return withLine(16, "00-Sel=2"); }, Corrupt},
        ReaderCase{"NamedSlotWithoutPath", [] { return withLine(15, "00-Path="); }, Corrupt},
        ReaderCase{"UnnamedSlotKeepsPathAndMark",
                   [] {
                       QByteArrayList l = exampleLines();
                       // An unnamed group with a path and a mark stays hidden yet keeps both, and
                       // its mark adds to Editor's for a count of 2.
                       l[19] = "02-Name=";
                       l[20] = "02-Path=hidden.exe";
                       l[21] = "02-Sel=1";
                       return joined(l);
                   },
                   0,
                   [](const DatabaseFormat::Content& c) {
                       EXPECT_FALSE(c.items[2].Visible);
                       EXPECT_EQ(c.items[2].Tag, QStringLiteral("hidden.exe"));
                       EXPECT_TRUE(c.items[2].Checked);
                       EXPECT_EQ(c.markedCount, 2);
                   }},
        ReaderCase{"GapsBetweenNamedSlots",
                   [] {
                       // Clearing 00 and 01 and naming 03 leaves gaps before and after the one
                       // named slot; because 00-Sel is reset, nothing is marked.
                       QByteArrayList l = exampleLines();
                       l[13] = "00-Name=";
                       l[14] = "00-Path=";
                       l[15] = "00-Sel=0";
                       l[16] = "01-Name=";
                       l[17] = "01-Path=";
                       l[18] = "01-Sel=0";
                       l[22] = "03-Name=Third";
                       l[23] = "03-Path=third.exe";
                       return joined(l);
                   },
                   0,
                   [](const DatabaseFormat::Content& c) {
                       EXPECT_FALSE(c.items[0].Visible);
                       EXPECT_TRUE(c.items[3].Visible);
                       EXPECT_TRUE(c.anyNamed);
                       EXPECT_EQ(c.markedCount, 0);
                   }},
        ReaderCase{"NoNamedSlots",
                   [] {
                       // 00-Sel=1 is left in place, so a file whose only mark sits on an unnamed
                       // slot is still accepted.
                       QByteArrayList l = exampleLines();
                       l[13] = "00-Name=";
                       l[14] = "00-Path=";
                       l[16] = "01-Name=";
                       l[17] = "01-Path=";
                       return joined(l);
                   },
                   0, [](const DatabaseFormat::Content& c) { EXPECT_FALSE(c.anyNamed); }},
        ReaderCase{"NameKeepsLeadingSpacesAndLoneLineFeed",
                   [] { return withLine(14, "00-Name=  Ed\nitor"); }, 0,
                   [](const DatabaseFormat::Content& c) {
                       EXPECT_EQ(c.items[0].Caption, QStringLiteral("  Ed\nitor"));
                   }},
        ReaderCase{"ExtraLinesIgnored",
                   [] { return joined(exampleLines()) + "garbage\r\nmore\r\n"; }, 0},
        ReaderCase{"LastLineWithoutLineEnd",
                   [] {
                       QByteArray f = joined(exampleLines());
                       // Drops only the final CR LF, the one after 27-Sel=0.
                       f.chop(2);
                       return f;
                   },
                   0},
        ReaderCase{"EmptyFile", [] { return QByteArray(); }, PastEnd},
        ReaderCase{"CutInTheBanner", [] { return joined(exampleLines().mid(0, 5)); }, PastEnd},
        ReaderCase{"CutBeforeTheLastMarkLine",
                   [] {
                       QByteArrayList l = exampleLines();
                       // Without 27-Sel=0 the file ends one line short.
                       l.removeLast();
                       return joined(l);
                   },
                   PastEnd}),
    [](const ::testing::TestParamInfo<ReaderCase>& info) { return std::string(info.param.name); });

TEST(DatabaseRoundTrip, SaveThenReadGivesTheSameSlots) {
    // Padding spaces, shell characters, non-ASCII text, a hidden slot with a path, and
    // 100000-character fields in slot 27 must all come back unchanged. The 3 marks are slots 0 and
    // 5 plus the hidden slot 6.
    SlotArray items;
    items[0] = {QStringLiteral("  Spaces  "), QStringLiteral("  /bin/echo  a  b "), true, true};
    items[1] = {QStringLiteral("Tom & Jerry"), QStringLiteral("/usr/bin/x --a=&b"), false, true};
    items[5] = {QStringLiteral("Ünïcödé ✓ 名前"), QStringLiteral("/opt/ü/prog 'quoted arg'"), true,
                true};
    items[6] = {QString(), QStringLiteral("hidden but kept"), true, false};
    items[27] = {QString(100000, QLatin1Char('n')), QString(100000, QLatin1Char('p')), false, true};
    DatabaseFormat::Content c;
    const QByteArray bytes =
        DatabaseFormat::write(items, false, QStringLiteral("3.01"), QStringLiteral("/"));
    ASSERT_FALSE(DatabaseFormat::read(bytes, &c).failed());
    EXPECT_EQ(c.items, items);
    EXPECT_FALSE(c.autoStart);
    EXPECT_EQ(c.markedCount, 3);
}

TEST(DatabaseRoundTrip, TheWriterNeverProducesAFileTheReaderRejects) {
    // Carriage returns are dropped on writing, so "Two\r\nLines" reads back as "Two\nLines". The
    // slot whose command line is left empty comes back unnamed, which avoids the rejected
    // named-slot-without-path case, and the slot after it is unaffected.
    SlotArray items;
    items[0] = {QStringLiteral("Two\r\nLines"), QStringLiteral("run\rthis"), true, true};
    // Only a line break in the command line: nothing else is left of it.
    items[1] = {QStringLiteral("Broken"), QStringLiteral("\r\r"), true, true};
    items[2] = {QStringLiteral("After"), QStringLiteral("after.exe"), false, true};
    DatabaseFormat::Content c;
    const QByteArray bytes =
        DatabaseFormat::write(items, true, QStringLiteral("3.01"), QStringLiteral("/odd\rfolder"));
    ASSERT_FALSE(DatabaseFormat::read(bytes, &c).failed());
    EXPECT_EQ(c.items[0].Caption, QStringLiteral("Two\nLines"));
    EXPECT_EQ(c.items[0].Tag, QStringLiteral("runthis"));
    EXPECT_FALSE(c.items[1].Visible);
    EXPECT_EQ(c.items[2].Caption, QStringLiteral("After"));
}

TEST(DatabaseReader, AHugeFirstLineIsRejectedAsCorrupted) {
    // With no CR LF the whole buffer is one first line. It does not match the blank line the file
    // must start with, so it is Corrupted rather than InputPastEnd.
    QByteArray huge(100 * 1024 * 1024, 'x'); // 100 MB and no line end at all
    DatabaseFormat::Content c;
    EXPECT_EQ(DatabaseFormat::read(huge, &c).number, LwError::Corrupted);
}

TEST(DatabaseReader, NulBytesAndInvalidUtf8SurviveASaveByteForByte) {
    // A name with a NUL and Latin-1 bytes, a command line written on a Latin-1 system.
    QByteArrayList lines = exampleLines();
    // 13 bytes: "00-Name=" followed by A, NUL, B and two stray bytes. Reading turns each stray
    // byte into one character, and writing turns it back into the same byte.
    lines[13] = QByteArray("00-Name=A\0B\xff\xfe", 13);
    lines[14] = "00-Path=/opt/caf\xe9/run --name=Andr\xe9";
    const QByteArray odd = joined(lines);
    DatabaseFormat::Content first;
    ASSERT_FALSE(DatabaseFormat::read(odd, &first).failed());
    EXPECT_EQ(first.items[0].Caption.size(), 5); // A, NUL, B and the two bytes kept apart
    // A folder whose header is long enough on every system (a drive's root on Windows).
    const QByteArray written =
        DatabaseFormat::write(first.items, true, QStringLiteral("3.01"), QStringLiteral("/opt"));
    // 15 bytes: the 13 of the name line plus CR LF.
    EXPECT_TRUE(written.contains(QByteArray("00-Name=A\0B\xff\xfe\r\n", 15)));
    EXPECT_TRUE(written.contains("00-Path=/opt/caf\xe9/run --name=Andr\xe9\r\n"));
    DatabaseFormat::Content second;
    ASSERT_FALSE(DatabaseFormat::read(written, &second).failed());
    EXPECT_EQ(second.items, first.items);
}
