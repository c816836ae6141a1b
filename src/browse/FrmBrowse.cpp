#include "browse/FrmBrowse.h"

FrmBrowse::FrmBrowse(const QString& appFolder, QWidget* parent) : QDialog(parent) {
    Q_UNUSED(appFolder);
}
