/*
 * Tests LocalText, the conversion between file bytes and QString. decode followed by encode must
 * return any byte sequence unchanged, whether valid UTF-8 or not, including NUL and all 256 byte
 * values. Valid UTF-8 decodes to its text, and a byte that does not fit is kept apart as its own
 * character.
 */
#include <gtest/gtest.h>

#include "QtPrinters.h"
#include "platform/Files.h"

namespace {

struct BytesCase {
    const char* name;
    QByteArray bytes;
    friend void PrintTo(const BytesCase& c, std::ostream* os) { *os << c.name; }
};

class Lossless : public ::testing::TestWithParam<BytesCase> {};

} // namespace

TEST_P(Lossless, BytesComeBackAsTheyWere) {
    const QByteArray& bytes = GetParam().bytes;
    // Only the byte round trip is checked here; what decode yields in between is tested below.
    EXPECT_EQ(LocalText::encode(LocalText::decode(bytes)), bytes);
}

INSTANTIATE_TEST_SUITE_P(Texts, Lossless,
                         ::testing::Values(BytesCase{"ascii", "prog --flag"},
                                           BytesCase{"utf8", "caf\xc3\xa9 \xe2\x82\xac"},
                                           BytesCase{"emoji", "\xf0\x9f\x8f\xae lamp"},
                                           BytesCase{"latin1", "caf\xe9 na\xefve"},
                                           BytesCase{"cut sequence", "ab\xe2\x82"},
                                           BytesCase{"overlong", "\xc0\xaf\xe0\x80\xaf"},
                                           BytesCase{"encoded surrogate", "\xed\xa0\x80"},
                                           BytesCase{"above U+10FFFF", "\xf4\x90\x80\x80"},
                                           BytesCase{"nul", QByteArray("a\0b", 3)},
                                           BytesCase{"every byte",
                                                     [] {
                                                         QByteArray all;
                                                         for (int b = 0; b < 256; ++b)
                                                             all += static_cast<char>(b);
                                                         return all;
                                                     }()}),
                         [](const ::testing::TestParamInfo<BytesCase>& info) {
                             // gtest parameter names may hold only letters, digits and
                             // underscores, so the spaces and '+' in the case names become '_'.
                             std::string name = info.param.name;
                             for (char& c : name) {
                                 if (c == ' ' || c == '+')
                                     c = '_';
                             }
                             return name;
                         });

TEST(LocalText, ValidTextIsDecodedAsTextAndOnlyStrayBytesAreKeptApart) {
    EXPECT_EQ(LocalText::decode("caf\xc3\xa9"), QStringLiteral("café"));
    // The stray byte 0xE9 decodes to U+DCE9, while the valid two-byte é decodes as text and
    // encodes back to the same two bytes.
    EXPECT_EQ(LocalText::decode("caf\xe9"), QStringLiteral("caf") + QChar(char16_t(0xDCE9)));
    EXPECT_EQ(LocalText::encode(QStringLiteral("café €")), QByteArray("caf\xc3\xa9 \xe2\x82\xac"));
}
