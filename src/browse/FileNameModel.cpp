#include "browse/FileNameModel.h"

#include "platform/Desktop.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string_view>

void FileNameModel::list(const QString& folder, const QStringList& patterns, bool executablesOnly) {
    beginResetModel();
    characters_.clear();
    start_.clear();
    order_.clear();
    fileSystem_.listFiles(folder, patterns, executablesOnly, [this](QStringView name) {
        if (characters_.size() + name.size() > std::numeric_limits<int>::max())
            return false; // two thousand million characters of names: the list stops there
        start_.append(static_cast<int>(characters_.size()));
        characters_ += name;
        return true;
    });
    start_.append(static_cast<int>(characters_.size()));
    characters_.squeeze();
    start_.squeeze();
    order_.resize(start_.size() - 1);
    for (int i = 0; i < order_.size(); ++i)
        order_[i] = i;
    sortWithoutRegardToCase();
    endResetModel();
}

void FileNameModel::sortWithoutRegardToCase() {
    // Without regard to case first; names that differ only in case keep one fixed order.
    // The names are folded once, all together, rather than at every one of the sort's
    // comparisons, and kept high byte first, so that comparing two is one memcmp; folding
    // that changed a name's length (no simple folding does) would misplace the keys, so the
    // comparisons then fold for themselves.
    const char16_t* const names = reinterpret_cast<const char16_t*>(characters_.constData());
    const int* const starts = start_.constData();
    const auto in = [starts, names](int row) {
        return std::u16string_view(names + starts[row], starts[row + 1] - starts[row]);
    };
    const QString folded = characters_.toCaseFolded();
    if (folded.size() == characters_.size()) {
        QByteArray keys(folded.size() * 2, Qt::Uninitialized);
        auto* key = reinterpret_cast<uchar*>(keys.data());
        for (QChar c : folded) {
            *key++ = uchar(c.unicode() >> 8);
            *key++ = uchar(c.unicode() & 0xff);
        }
        const uchar* const bytes = reinterpret_cast<const uchar*>(keys.constData());
        std::sort(order_.begin(), order_.end(), [&](int a, int b) {
            const qsizetype lengthA = starts[a + 1] - starts[a],
                            lengthB = starts[b + 1] - starts[b];
            const int c = std::memcmp(bytes + 2 * starts[a], bytes + 2 * starts[b],
                                      2 * std::min(lengthA, lengthB));
            if (c != 0)
                return c < 0;
            return lengthA != lengthB ? lengthA < lengthB : in(a) < in(b);
        });
        return;
    }
    std::sort(order_.begin(), order_.end(), [&](int a, int b) {
        const QStringView x(in(a)), y(in(b));
        const int c = x.compare(y, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : in(a) < in(b);
    });
}

void FileNameModel::clear() {
    beginResetModel();
    characters_ = QString();
    start_ = {};
    order_ = {};
    endResetModel();
}

QStringView FileNameModel::view(int unsortedRow) const {
    return QStringView(characters_)
        .mid(start_[unsortedRow], start_[unsortedRow + 1] - start_[unsortedRow]);
}

QString FileNameModel::name(int row) const {
    if (row < 0 || row >= order_.size())
        return {};
    return view(order_[row]).toString();
}

QStringList FileNameModel::names() const {
    QStringList all;
    all.reserve(order_.size());
    for (int row = 0; row < order_.size(); ++row)
        all << name(row);
    return all;
}

int FileNameModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(order_.size());
}

QVariant FileNameModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    return name(index.row());
}
