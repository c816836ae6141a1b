#include "options/FrmLanternwick.h"

#include "forms/ProgramIcon.h"
#include "options/EntryList.h"
#include "platform/WindowSystem.h"
#include "ui_frmLanternwick.h"

FrmLanternwick::FrmLanternwick(const ModLanternwick& mod, Dialogs& dialogs, WindowSystem& windows,
                               FileSystemView& files, Memory& memory, QWidget* parent)
    : LazyDialog(parent), mod_(mod), dialogs_(dialogs), windows_(windows), files_(files),
      memory_(memory) {
    setWindowIcon(programIcon());
    // A fixed tool window whose only ways out are OK and Cancel.
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
    keepFixedToolWindow(this, TaskbarButton::Shown);
    hide();
}

FrmLanternwick::~FrmLanternwick() = default;

void FrmLanternwick::setChosenPath(const QString& path) {
    ensureBuilt();
    ui_->txtPath->setText(path);
}
