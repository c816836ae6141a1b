/*
 * Tests LoadDocumentation, which returns the ReadMe.txt text when its length and running sum match
 * the check. Otherwise it returns a fixed nine-line warning that names the file and the cause. The
 * parameterized cases alter the shipped file by one byte or line end; the other tests pin the
 * warning bytes, the sum, its 32-bit overflow and the refusal of a FIFO.
 */
#include <QFile>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <sys/stat.h>

#include "QtPrinters.h"
#include "TempFolder.h"
#include "startup/Documentation.h"

namespace {

QByteArray shippedFile() {
    QFile f(QStringLiteral(LW_SOURCE_DIR "/src/ReadMe.txt"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct DocCase {
    const char* name;
    std::function<QByteArray()> file; // a null array: no file at all
    const char* cause;                // the error text's last line; empty: accepted
    friend void PrintTo(const DocCase& c, std::ostream* os) { *os << c.name; }
};

class DocumentationCases : public ::testing::TestWithParam<DocCase> {};

} // namespace

TEST_P(DocumentationCases, AcceptsOnlyTheShippedFile) {
    TempFolder folder;
    const QByteArray bytes = GetParam().file();
    // A null array means the Missing case: nothing is written, so the load finds no file.
    if (!bytes.isNull())
        folder.write(QStringLiteral("ReadMe.txt"), bytes);
    const QString text = LoadDocumentation(folder.appFolder());
    const QString cause = QString::fromUtf8(GetParam().cause);
    if (cause.isEmpty()) {
        // Accepted text is the file's bytes read as Latin-1.
        EXPECT_EQ(text, QString::fromLatin1(bytes));
        return;
    }
    // The nine CR LF-ended lines split into ten parts with an empty last one; part 6 names the
    // file inside the app folder, and part 8 is the cause.
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 10); // nine lines, each ending in CR LF
    EXPECT_EQ(lines[6],
              QStringLiteral(" (\"") + folder.appFolder() + QStringLiteral("ReadMe.txt\"):"));
    EXPECT_EQ(lines[8], cause);
}

INSTANTIATE_TEST_SUITE_P(
    Files, DocumentationCases,
    ::testing::Values(
        DocCase{"Shipped", shippedFile, ""},
        DocCase{"OneByteChanged",
                [] {
                    QByteArray b = shippedFile();
                    // Adding one to the byte at offset 100 changes the sum but keeps the length.
                    b[100] = static_cast<char>(b[100] + 1);
                    return b;
                },
                " File Is CORRUPTED."},
        DocCase{"TrailingLineEndAdded", [] { return shippedFile() + "\r\n"; },
                " File Is CORRUPTED."},
        DocCase{"LastByteRemoved", [] { return shippedFile().chopped(1); }, " File Is CORRUPTED."},
        DocCase{"Empty", [] { return QByteArray(""); }, " File Is CORRUPTED."},
        DocCase{"Missing", [] { return QByteArray(); }, " No such file or directory."}),
    [](const ::testing::TestParamInfo<DocCase>& info) { return std::string(info.param.name); });

TEST(Documentation, TheErrorTextByteForByte) {
    const QString expected =
        QStringLiteral("\r\n\r\n                                WARNING! \r\n"
                       "                               ----------\r\n\r\n"
                       " There Is an Error in the Documentation File of Lanternwick\r\n"
                       " (\"/opt/lw/ReadMe.txt\"):\r\n\r\n File Is CORRUPTED.\r\n");
    EXPECT_EQ(documentationErrorText(QStringLiteral("/opt/lw/"), LwError::corrupted()), expected);
    const QStringList lines = expected.split(QStringLiteral("\r\n"));
    // The WARNING line and its underline are both 41 characters wide: 32 spaces plus 9, and 31
    // spaces plus 10 dashes.
    EXPECT_EQ(lines[2].size(), 41);
    EXPECT_EQ(lines[3].size(), 41);
}

TEST(Documentation, ASumLeavingThe32BitRangeIsAnOverflow) {
    TempFolder folder;
    folder.write(QStringLiteral("ReadMe.txt"), QByteArray(40, '\xff'));
    // Counting 0xFF as 255, the 40 terms add 40 × 255 − (1 + … + 40) = 9380, more than the 1000
    // left below the maximum, so summing stops with Overflow. The length of 40 matches, so only
    // the sum can fail.
    const DocumentationCheck nearTheTop{std::numeric_limits<qint32>::max() - 1000, 97, 40, 0};
    const QString text = LoadDocumentation(folder.appFolder(), nearTheTop);
    EXPECT_TRUE(text.endsWith(QStringLiteral("\r\n Overflow.\r\n"))) << text.toStdString();
    // The same bytes under a seed with room pass the sum and fail only on the comparison.
    EXPECT_EQ(checkDocumentation(QByteArray(40, '\xff'), {0, 97, 40, 1}).number,
              LwError::Corrupted);
}

TEST(Documentation, LengthAndSumMustBothMatch) {
    const QByteArray bytes("abc\r\n");
    // Check fields are seed, modulus, length and expected sum; each byte adds its value minus its
    // 1-based position modulo the modulus.
    qint32 sum = 0;
    // seed 10: +97-1 +98-2 +99-3 +13-4 +10-5
    sum = 10 + 97 - 1 + 98 - 2 + 99 - 3 + 13 - 4 + 10 - 5;
    EXPECT_FALSE(checkDocumentation(bytes, {10, 97, 5, sum}).failed());
    EXPECT_EQ(checkDocumentation(bytes, {10, 97, 6, sum}).number, LwError::Corrupted);
    EXPECT_EQ(checkDocumentation(bytes, {10, 97, 5, sum + 1}).number, LwError::Corrupted);
    // The position is taken modulo the modulus: with modulus 2 positions count 1,0,1,0,1.
    EXPECT_FALSE(checkDocumentation(bytes, {0, 2, 5, 97 + 98 + 99 + 13 + 10 - 3}).failed());
}

TEST(Documentation, AFifoIsRefusedWithoutWaitingForAWriter) {
    TempFolder folder;
    ASSERT_EQ(
        ::mkfifo(QFile::encodeName(folder.file(QStringLiteral("ReadMe.txt"))).constData(), 0600),
        0);
    // Opening a FIFO for reading would block until a writer appears, so the load must report it as
    // not a regular file instead of waiting.
    const QString text = LoadDocumentation(folder.appFolder());
    EXPECT_TRUE(text.endsWith(QStringLiteral("\r\n Not a regular file.\r\n")))
        << text.toStdString();
}
