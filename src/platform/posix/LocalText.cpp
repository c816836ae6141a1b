#include "platform/LocalText.h"

namespace LocalText {
namespace {

// The escapes and the UTF-8 rules serve the systems whose file names are bytes in UTF-8.
constexpr char16_t EscapeBase = 0xDC00;

bool continuation(uchar b) {
    return (b & 0xC0) == 0x80;
}

// Length of the valid UTF-8 sequence at bytes[i], or 0 (overlong forms, encoded surrogates
// and values above U+10FFFF are not valid).
int sequenceLength(QByteArrayView bytes, qsizetype i) {
    const auto at = [&](qsizetype k) { return static_cast<uchar>(bytes.at(k)); };
    const uchar b = at(i);
    const qsizetype left = bytes.size() - i;
    if (b < 0x80)
        return 1;
    if (b >= 0xC2 && b <= 0xDF)
        return left >= 2 && continuation(at(i + 1)) ? 2 : 0;
    if (b >= 0xE0 && b <= 0xEF) {
        if (left < 3 || !continuation(at(i + 1)) || !continuation(at(i + 2)))
            return 0;
        if ((b == 0xE0 && at(i + 1) < 0xA0) || (b == 0xED && at(i + 1) > 0x9F))
            return 0;
        return 3;
    }
    if (b >= 0xF0 && b <= 0xF4) {
        if (left < 4 || !continuation(at(i + 1)) || !continuation(at(i + 2)) ||
            !continuation(at(i + 3)))
            return 0;
        if ((b == 0xF0 && at(i + 1) < 0x90) || (b == 0xF4 && at(i + 1) > 0x8F))
            return 0;
        return 4;
    }
    return 0;
}

} // namespace

QString decode(QByteArrayView bytes) {
    QString text;
    text.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size();) {
        const int n = sequenceLength(bytes, i);
        if (n == 0) {
            text += QChar(char16_t(EscapeBase + static_cast<uchar>(bytes.at(i))));
            ++i;
        } else {
            text += QString::fromUtf8(bytes.sliced(i, n));
            i += n;
        }
    }
    return text;
}

QByteArray encode(QStringView text) {
    QByteArray bytes;
    bytes.reserve(text.size());
    qsizetype run = 0; // start of the characters not yet encoded
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        const bool pair = QChar::isHighSurrogate(c) && i + 1 < text.size() &&
                          QChar::isLowSurrogate(text.at(i + 1).unicode());
        if (pair) {
            ++i;
            continue;
        }
        if (c >= EscapeBase + 0x80 && c <= EscapeBase + 0xFF) {
            bytes += text.sliced(run, i - run).toUtf8();
            bytes += static_cast<char>(c - EscapeBase);
            run = i + 1;
        }
    }
    bytes += text.sliced(run).toUtf8();
    return bytes;
}

} // namespace LocalText
