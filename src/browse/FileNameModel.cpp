#include "browse/FileNameModel.h"

#include <QDirIterator>
#include <algorithm>
#include <limits>

void FileNameModel::list(const QString& folder, const QStringList& patterns,
                         QDir::Filters filters) {
    beginResetModel();
    characters_.clear();
    start_.clear();
    order_.clear();
    for (QDirIterator it(folder, patterns, filters); it.hasNext();) {
        it.next();
        const QString name = it.fileName();
        if (characters_.size() + name.size() > std::numeric_limits<int>::max())
            break; // two thousand million characters of names: the list stops there
        start_.append(static_cast<int>(characters_.size()));
        characters_ += name;
    }
    start_.append(static_cast<int>(characters_.size()));
    characters_.squeeze();
    start_.squeeze();
    order_.resize(start_.size() - 1);
    for (int i = 0; i < order_.size(); ++i)
        order_[i] = i;
    // Without regard to case first; names that differ only in case keep one fixed order.
    std::sort(order_.begin(), order_.end(), [this](int a, int b) {
        const QStringView x = view(a), y = view(b);
        const int c = x.compare(y, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : x.compare(y, Qt::CaseSensitive) < 0;
    });
    endResetModel();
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
