#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QStringList>

class FileSystemView;

// The file names of one folder for a list view, held in one buffer: a folder of a hundred
// thousand files costs little more than its names' characters, where a string per name
// would cost three times that.
class FileNameModel : public QAbstractListModel {
    Q_OBJECT
public:
    // `files` lists the folders' files, and outlives the model.
    explicit FileNameModel(const FileSystemView& files, QObject* parent = nullptr)
        : QAbstractListModel(parent), fileSystem_(files) {}

    // The folder's files that match the patterns (only the ones the user may run, where
    // asked), by name without regard to case (as QDir::Name | QDir::IgnoreCase sorts them).
    void list(const QString& folder, const QStringList& patterns, bool executablesOnly);
    void clear();

    QString name(int row) const;
    QStringList names() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    QStringView view(int row) const;
    void sortWithoutRegardToCase();

    const FileSystemView& fileSystem_;
    QString characters_; // every name, one after another
    QList<int> start_;   // where each row's name starts, in order; one more at the end
    QList<int> order_;   // the names' rows in sorted order
};
