#include "browse/FileNameModel.h"

#include "platform/Desktop.h"

#include <algorithm>
#include <limits>
#include <string_view>

void FileNameModel::list(const QString& folder, const QStringList& patterns,
                         bool executablesOnly) {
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
    // comparisons; folding that changed a name's length (no simple folding does) would
    // misplace the views, so the comparisons then fold for themselves.
    const QString folded = characters_.toCaseFolded();
    const char16_t* const names = reinterpret_cast<const char16_t*>(characters_.constData());
    const char16_t* const foldedNames = reinterpret_cast<const char16_t*>(folded.constData());
    const int* const starts = start_.constData();
    const auto in = [starts](const char16_t* buffer, int row) {
        return std::u16string_view(buffer + starts[row], starts[row + 1] - starts[row]);
    };
    if (folded.size() == characters_.size()) {
        std::sort(order_.begin(), order_.end(), [&](int a, int b) {
            const int c = in(foldedNames, a).compare(in(foldedNames, b));
            return c != 0 ? c < 0 : in(names, a) < in(names, b);
        });
        return;
    }
    std::sort(order_.begin(), order_.end(), [&](int a, int b) {
        const QStringView x(in(names, a)), y(in(names, b));
        const int c = x.compare(y, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : in(names, a) < in(names, b);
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
