#include "core/TextRules.h"

#include <cmath>

namespace TextRules {

QString trimSpaces(const QString& text) {
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first) == QLatin1Char(' '))
        ++first;
    while (last > first && text.at(last - 1) == QLatin1Char(' '))
        --last;
    return text.mid(first, last - first);
}

QString withoutLineBreaks(QString text) {
    // The database file has one value a line: a line break inside one cannot be stored.
    text.remove(QLatin1Char('\r'));
    text.remove(QLatin1Char('\n'));
    return text;
}

QString spokenCaption(const QString& caption) {
    QString spoken;
    spoken.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption.at(i) == QLatin1Char('&') && ++i == caption.size())
            break;
        spoken += caption.at(i);
    }
    return spoken;
}

QString shownLabel(const QString& name) {
    QString shown;
    shown.reserve(name.size());
    for (qsizetype i = 0; i < name.size(); ++i) {
        char32_t u = name.at(i).unicode();
        const bool pair =
            QChar::isHighSurrogate(u) && i + 1 < name.size() && name.at(i + 1).isLowSurrogate();
        if (pair)
            u = QChar::surrogateToUcs4(name.at(i), name.at(i + 1));
        const bool control = u < 0x20 || (u >= 0x7F && u <= 0x9F);
        // Format characters draw nothing (zero-width spaces and joiners, the directional
        // marks, embeddings, overrides and isolates) and can make one name read as another;
        // the line and paragraph separators would break an entry in two.
        const bool invisible =
            QChar::category(u) == QChar::Other_Format || u == 0x2028 || u == 0x2029;
        if (!control && !invisible) {
            shown += name.at(i);
            if (pair)
                shown += name.at(i + 1);
        }
        if (pair)
            ++i;
    }
    return shown;
}

int roundHalfEven(double value) {
    return static_cast<int>(std::nearbyint(value));
}

} // namespace TextRules
