#pragma once

#include <QDialog>

// The Browse window: picks a program file for the selected item.
class FrmBrowse : public QDialog {
    Q_OBJECT
public:
    explicit FrmBrowse(const QString& appFolder, QWidget* parent = nullptr);
};
