#pragma once

#include <QAbstractListModel>
#include <QDir>
#include <QList>
#include <QString>
#include <QStringList>

// The file names of one folder for a list view, held in one buffer: a folder of a hundred
// thousand files costs little more than its names' characters, where a string per name
// would cost three times that.
class FileNameModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    // The folder's entries that match the patterns and filters, by name without regard to
    // case (as QDir::Name | QDir::IgnoreCase sorts them).
    void list(const QString& folder, const QStringList& patterns, QDir::Filters filters);
    void clear();

    QString name(int row) const;
    QStringList names() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    QStringView view(int row) const;

    QString characters_; // every name, one after another
    QList<int> start_;   // where each row's name starts, in order; one more at the end
    QList<int> order_;   // the names' rows in sorted order
};
