#include "database/DatabaseFormat.h"

#include "platform/Files.h"

#include <QStringList>
#include <algorithm>

namespace DatabaseFormat {
namespace {

const QStringList& banner() {
    static const QString indent(12, QLatin1Char(' '));
    static const QString rule = indent + QString(48, QLatin1Char('*'));
    static const QString blank =
        indent + QLatin1Char('*') + QString(46, QLatin1Char(' ')) + QLatin1Char('*');
    static const QStringList lines = {
        QString(),
        rule,
        blank,
        indent + QStringLiteral("*                   WARNING:                   *"),
        indent + QStringLiteral("*   This Is an Automatically Generated File;   *"),
        indent + QStringLiteral("*   It Will Be Read and Overwritten.           *"),
        blank,
        indent + QStringLiteral("*               DO NOT MODIFY!!!               *"),
        blank,
        rule,
        QString(),
    };
    return lines;
}

const QString headerStart = QStringLiteral("[Lanternwick v");
const QString headerMiddle = QStringLiteral(" by Vutro - ");

QString number(int k) {
    return QStringLiteral("%1").arg(k, 2, 10, QLatin1Char('0'));
}

// A CR would end the line early and make the whole file unreadable; nothing else in a
// value can break the layout.
QString storable(QString value) {
    value.remove(QLatin1Char('\r'));
    return value;
}

// Lines end at a CR, which swallows one LF right after it; a lone LF is an ordinary
// character. The last line needs no line end. Lines stay bytes until a value is taken out,
// so that a huge malformed line is rejected without being converted.
class LineReader {
public:
    explicit LineReader(const QByteArray& bytes) : bytes_(bytes) {}

    bool next(QByteArrayView* line) {
        if (pos_ >= bytes_.size())
            return false;
        qsizetype end = bytes_.indexOf('\r', pos_);
        if (end < 0)
            end = bytes_.size();
        *line = QByteArrayView(bytes_).sliced(pos_, end - pos_);
        pos_ = end + 1;
        if (end < bytes_.size() && pos_ < bytes_.size() && bytes_.at(pos_) == '\n')
            ++pos_;
        return true;
    }

private:
    const QByteArray& bytes_;
    qsizetype pos_ = 0;
};

// The fixed parts of the layout are ASCII: comparing bytes compares the characters.
bool is(QByteArrayView line, const QString& expected) {
    return line == expected.toLatin1();
}

LwError readInto(const QByteArray& bytes, Content* c) {
    LineReader reader(bytes);
    QByteArrayView line;
    auto readLine = [&]() { return reader.next(&line); };

    if (!readLine())
        return LwError::inputPastEnd();
    for (const QString& expected : banner()) {
        if (!is(line, expected))
            return LwError::corrupted();
        if (!readLine())
            return LwError::inputPastEnd();
    }
    const QString header = LocalText::decode(line);
    if (header.size() < minimumHeaderLength())
        return LwError::corrupted();
    if (!header.startsWith(headerStart) || !header.endsWith(QLatin1Char(']')) ||
        !header.contains(headerMiddle))
        return LwError::corrupted();

    if (!readLine())
        return LwError::inputPastEnd();
    if (line == "AutoStart=0")
        c->autoStart = false;
    else if (line == "AutoStart=1")
        c->autoStart = true;
    else
        return LwError::corrupted();

    for (int k = 0; k < SlotCount; ++k) {
        ItemSlot& slot = c->items[k];
        const QString nn = number(k);

        if (!readLine())
            return LwError::inputPastEnd();
        if (!is(line.first(std::min<qsizetype>(8, line.size())), nn + QStringLiteral("-Name=")))
            return LwError::corrupted();
        if (line.size() > 8) {
            // Without loss: a value nobody edits is written back byte for byte. A byte-order
            // mark is content like any other, also at the start of a value.
            slot.Caption = LocalText::decode(line.sliced(8));
            slot.Visible = true;
            c->anyNamed = true;
        } else {
            slot.Visible = false;
        }

        if (!readLine())
            return LwError::inputPastEnd();
        if (!is(line.first(std::min<qsizetype>(8, line.size())), nn + QStringLiteral("-Path=")))
            return LwError::corrupted();
        if (slot.Visible && line.size() == 8)
            return LwError::corrupted(); // a named item without a command line
        slot.Tag = LocalText::decode(line.sliced(8));

        if (!readLine())
            return LwError::inputPastEnd();
        if (is(line, nn + QStringLiteral("-Sel=0"))) {
            slot.Checked = false;
        } else if (is(line, nn + QStringLiteral("-Sel=1"))) {
            slot.Checked = true;
            ++c->markedCount;
        } else {
            return LwError::corrupted();
        }
    }
    return LwError::none();
}

} // namespace

// "[Lanternwick v3.01 by Vutro - /]": a four-character version in the shortest folder.
int minimumHeaderLength() {
    return static_cast<int>(
        (headerStart + QStringLiteral("3.01") + headerMiddle + shortestProgramFolder() + u']')
            .size());
}

QByteArray write(const SlotArray& items, bool autoStart, const QString& version,
                 const QString& programFolder) {
    QStringList lines = banner();
    lines << headerStart + version + headerMiddle + storable(programFolder) + QLatin1Char(']');
    lines << (autoStart ? QStringLiteral("AutoStart=1") : QStringLiteral("AutoStart=0"));
    for (int k = 0; k < SlotCount; ++k) {
        const QString nn = number(k);
        QString name = storable(items[k].Caption);
        const QString path = storable(items[k].Tag);
        // The reader refuses a named item without a command line and with it the whole
        // file; such an item is kept as an unnamed slot instead.
        if (path.isEmpty())
            name.clear();
        lines << nn + QStringLiteral("-Name=") + name;
        lines << nn + QStringLiteral("-Path=") + path;
        lines << nn + (items[k].Checked ? QStringLiteral("-Sel=1") : QStringLiteral("-Sel=0"));
    }
    QByteArray out;
    for (const QString& line : lines) {
        out += LocalText::encode(line);
        out += "\r\n";
    }
    return out;
}

LwError read(const QByteArray& bytes, Content* content) {
    Content c;
    const LwError error = readInto(bytes, &c);
    *content = error.failed() ? Content{} : c;
    return error;
}

} // namespace DatabaseFormat
