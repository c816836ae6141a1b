#include "options/FrmLanternwick.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QScreen>
#include <QTimer>
#include <limits>

#include "core/MenuModel.h"
#include "core/ModLanternwick.h"
#include "core/TextRules.h"
#include "forms/AccessKeys.h"
#include "forms/FocusRing.h"
#include "forms/FormScale.h"
#include "forms/Labels.h"
#include "forms/Legibility.h"
#include "forms/ProgramIcon.h"
#include "options/EntryList.h"
#include "options/ListEntry.h"
#include "platform/Desktop.h"
#include "platform/Dialogs.h"
#include "platform/Processes.h"
#include "platform/WindowSystem.h"
#include "ui_frmLanternwick.h"

// The Options window: it edits a working copy of the items in its list and hands them back on
// OK.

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

QString FrmLanternwick::optionsWarning() {
    return QStringLiteral("Lanternwick - Options - Warning!");
}

EntryList& FrmLanternwick::lstItems() {
    ensureBuilt();
    return *list_;
}

void FrmLanternwick::build() {
    ui_ = std::make_unique<Ui::frmLanternwick>();
    ui_->setupUi(this);
    list_ = std::make_unique<EntryList>(ui_->lstItems);
    Legibility::keepSelectionVisible(ui_->lstItems);
    FormScale::fitToFont(this);
    Labels::onlyMoveFocus(this);
    FocusRing::keepVisible(this);
    AccessKeys::pressAtOnce(this);
    Labels::nameTheirControls(this);
    setFixedSize(size());
    ui_->lstItems->setUniformItemSizes(true);
    ui_->txtPath->installEventFilter(this);
    // Files and applications are dropped on the list and on the path box.
    ui_->lstItems->setAcceptDrops(true);
    ui_->lstItems->viewport()->setAcceptDrops(true);
    ui_->lstItems->viewport()->installEventFilter(this);
    // A command line has no length limit of its own (Qt's line edit stops at 32,767).
    ui_->txtPath->setMaxLength(std::numeric_limits<int>::max());
    // A check box in looks only: Enter on it presses OK like on any other control.
    ui_->chkAutoStart->setAutoDefault(false);

    connect(ui_->lstItems, &QListWidget::itemSelectionChanged, this,
            &FrmLanternwick::lstItems_Click);
    connect(ui_->lstItems, &QListWidget::currentRowChanged, this, &FrmLanternwick::lstItems_Click);
    connect(ui_->cmdSelectAll, &QPushButton::clicked, this, &FrmLanternwick::cmdSelectAll_Click);
    connect(ui_->cmdInvertSelection, &QPushButton::clicked, this,
            &FrmLanternwick::cmdInvertSelection_Click);
    connect(ui_->cmdAdd, &QPushButton::clicked, this, &FrmLanternwick::cmdAdd_Click);
    connect(ui_->cmdRename, &QPushButton::clicked, this, &FrmLanternwick::cmdRename_Click);
    connect(ui_->cmdRemove, &QPushButton::clicked, this, &FrmLanternwick::cmdRemove_Click);
    connect(ui_->cmdBrowse, &QPushButton::clicked, this, &FrmLanternwick::cmdBrowse_Click);
    connect(ui_->txtPath, &QLineEdit::textChanged, this, &FrmLanternwick::txtPath_Change);
    connect(ui_->chkSelected, &QCheckBox::toggled, this, &FrmLanternwick::chkSelected_Click);
    connect(ui_->cmdOK, &QPushButton::clicked, this, &FrmLanternwick::cmdOK_Click);
    connect(ui_->cmdCancel, &QPushButton::clicked, this, &FrmLanternwick::cmdCancel_Click);
}

bool FrmLanternwick::eventFilter(QObject* watched, QEvent* event) {
    if (ui_ && watched == ui_->txtPath && event->type() == QEvent::FocusIn)
        txtPath_GotFocus();
    if (ui_ && (watched == ui_->txtPath || watched == ui_->lstItems->viewport()) &&
        takeDrop(watched == ui_->txtPath, event))
        return true;
    return QDialog::eventFilter(watched, event);
}

// Enter that no focused button took presses OK, whichever button was the default last.
void FrmLanternwick::keyPressEvent(QKeyEvent* event) {
    if (ui_ && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        event->accept();
        if (ui_->cmdOK->isEnabled())
            ui_->cmdOK->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Esc, and a window manager's close, are Cancel.
void FrmLanternwick::reject() {
    cmdCancel_Click();
}

void FrmLanternwick::closeEvent(QCloseEvent* event) {
    if (isVisible())
        cmdCancel_Click();
    event->accept();
}

int FrmLanternwick::singleSelected() const {
    return list_->selectedCount() == 1 ? list_->lastSelected() : -1;
}

bool FrmLanternwick::NomeOK(const QString& name) {
    return ListEntry::NomeOK(lstItems().entries(), name);
}

QPoint FrmLanternwick::inputBoxPlace() const {
    // Where the manager has the frame now: Qt's pos() can still lack the frame.
    const QPoint frame = windows_.frameTopLeft(this);
    return {frame.x() * mod_.PixelTwipsX + 29 * mod_.PixelTwipsX,
            frame.y() * mod_.PixelTwipsY + 56 * mod_.PixelTwipsY};
}

void FrmLanternwick::edit(const SlotArray& items, bool autoStart) {
    ensureBuilt();
    list_->clear();
    for (const ItemSlot& slot : items) {
        if (slot.Visible)
            list_->insertSorted(ListEntry::fromSlot(slot));
    }
    lstItems_Click();
    ui_->chkAutoStart->setChecked(autoStart);
    if (!shownBefore_) {
        // The first opening centres the window; later ones keep where the user left it.
        shownBefore_ = true;
        if (const QScreen* screen = this->screen())
            move(screen->availableGeometry().center() - rect().center());
    }
    // A button that pressed Enter last time may still be the default one.
    ui_->cmdOK->setDefault(true);
    show();
    raise();
    focusControl(ui_->lstItems);
}

void FrmLanternwick::focusControl(QWidget* control) {
    // After a modal box the window may no longer be the active one; a disabled control
    // cannot take the focus, which is no error.
    if (!control->isEnabled() || !isVisible())
        return;
    activateWindow();
    control->setFocus(Qt::OtherFocusReason);
}

void FrmLanternwick::lstItems_Click() {
    const int total = list_->count();
    const int selected = list_->selectedCount();
    const int last = list_->lastSelected();
    ui_->lblInfo->setText(
        total == 0 ? QString() : QStringLiteral("[Selected: %1/%2]").arg(selected).arg(total));
    ui_->cmdSelectAll->setEnabled(selected < total);
    ui_->cmdInvertSelection->setEnabled(total > 0);
    ui_->cmdRename->setEnabled(selected == 1);
    ui_->cmdAdd->setEnabled(total < SlotCount);
    ui_->cmdRemove->setEnabled(selected > 0);

    if (selected == 1) {
        const QString e = list_->entry(last);
        ui_->txtPath->setText(ListEntry::commandLine(e));
        ui_->lblPath->setEnabled(true);
        ui_->txtPath->setEnabled(true);
        ui_->cmdBrowse->setEnabled(true);
        ui_->chkSelected->setChecked(ListEntry::marked(e));
        ui_->chkSelected->setEnabled(true);
        emit itemSelected(ListEntry::name(e));
    } else {
        ui_->txtPath->setText(QString());
        ui_->lblPath->setEnabled(false);
        ui_->txtPath->setEnabled(false);
        ui_->cmdBrowse->setEnabled(false);
        ui_->chkSelected->setChecked(false);
        ui_->chkSelected->setEnabled(false);
    }
}

void FrmLanternwick::cmdSelectAll_Click() {
    for (int i = 0; i < list_->count(); ++i)
        list_->setSelected(i, true);
    lstItems_Click();
}

void FrmLanternwick::cmdInvertSelection_Click() {
    for (int i = 0; i < list_->count(); ++i)
        list_->setSelected(i, !list_->isSelected(i));
    lstItems_Click();
}

void FrmLanternwick::cmdAdd_Click() {
    const QPoint at = inputBoxPlace();
    const QString t = withoutLineBreaks(dialogs_.inputBox(QStringLiteral("Name:"),
                                                          QStringLiteral("Lanternwick - Add Item"),
                                                          QString(), at.x(), at.y()));
    if (!nameAvailable(t, QStringLiteral("Lanternwick - Options - Add Item - Warning!")))
        return;
    // An empty name (the box was cancelled) adds nothing and leaves nothing selected.
    insertSelectedAlone(t.isEmpty() ? QString() : ListEntry::fromTypedName(t));
    focusControl(ui_->txtPath);
}

bool FrmLanternwick::nameAvailable(const QString& name, const QString& warningTitle) {
    if (NomeOK(name))
        return true;
    warn(QLatin1Char('"') + name + QStringLiteral("\" Is NOT Available."), warningTitle);
    return false;
}

void FrmLanternwick::warn(const QString& text, const QString& title) {
    dialogs_.messageBox(text, title, Dialogs::Icon::Warning, Dialogs::Buttons::Ok);
}

void FrmLanternwick::insertSelectedAlone(const QString& entry) {
    if (!entry.isEmpty())
        list_->insertSorted(entry);
    for (int i = 0; i < list_->count(); ++i) {
        if (!entry.isEmpty() && list_->entry(i) == entry) {
            list_->setSelected(i, true);
            list_->setCurrent(i);
        } else {
            list_->setSelected(i, false);
        }
    }
    lstItems_Click();
}

void FrmLanternwick::cmdRename_Click() {
    const int a = singleSelected();
    if (a < 0)
        return;
    const QString e = list_->entry(a);
    const QPoint at = inputBoxPlace();
    const QString t = withoutLineBreaks(
        dialogs_.inputBox(QStringLiteral("New Name:"), QStringLiteral("Lanternwick - Rename Item"),
                          ListEntry::name(e), at.x(), at.y()));
    if (t.isEmpty())
        return;
    if (!nameAvailable(t, QStringLiteral("Lanternwick - Options - Rename Item - Warning!")))
        return;
    const QString renamed = ListEntry::withName(e, t);
    if (renamed != e)
        list_->replace(a, renamed);
}

void FrmLanternwick::cmdRemove_Click() {
    const int selected = list_->selectedCount();
    const QString question = QStringLiteral("Remove Selected Item") +
                             (selected > 1 ? QStringLiteral("s") : QString()) + QLatin1Char('?');
    if (dialogs_.messageBox(question, QStringLiteral("Lanternwick - Options - Remove Items"),
                            Dialogs::Icon::None,
                            Dialogs::Buttons::YesNoDefaultNo) != Dialogs::Answer::Yes)
        return;
    for (int i = list_->count() - 1; i >= 0; --i) {
        if (list_->isSelected(i))
            list_->remove(i);
    }
    lstItems_Click();
}

void FrmLanternwick::txtPath_Change() {
    const QString text = ui_->txtPath->text();
    const int a = singleSelected();
    // Showing an entry puts its command line here as it is (a file may hold a line feed in
    // one): that is no change, and nothing of it is dropped.
    if (a >= 0 && text == ListEntry::commandLine(list_->entry(a)))
        return;
    // The database cannot hold a line break in a command line: a typed or pasted one is
    // dropped.
    const QString clean = withoutLineBreaks(text);
    if (clean != text) {
        ui_->txtPath->setText(clean);
        return;
    }
    if (a < 0)
        return;
    const QString changed = ListEntry::withCommandLine(list_->entry(a), text);
    if (changed != list_->entry(a))
        list_->replace(a, changed);
}

void FrmLanternwick::txtPath_GotFocus() {
    ui_->txtPath->selectAll();
}

void FrmLanternwick::chkSelected_Click() {
    const int a = singleSelected();
    if (a < 0)
        return;
    const QString changed = ListEntry::withFlag(list_->entry(a), ui_->chkSelected->isChecked());
    if (changed != list_->entry(a))
        list_->replace(a, changed);
}

void FrmLanternwick::cmdOK_Click() {
    const int total = list_->count();
    // Every entry is checked before any slot is written, so a stopped OK changes nothing.
    for (int j = 0; j < total; ++j) {
        const QString e = list_->entry(j);
        if (ListEntry::hasCommandLine(e))
            continue;
        warn(QLatin1Char('"') + ListEntry::name(e) + QStringLiteral("\" Has NOT a Path."));
        for (int i = 0; i < total; ++i)
            list_->setSelected(i, i == j);
        list_->setCurrent(j);
        focusControl(ui_->txtPath);
        return;
    }

    SlotArray items;
    for (int j = 0; j < total; ++j)
        items[j] = ListEntry::toSlot(list_->entry(j));
    emit accepted(items, ui_->chkAutoStart->isChecked());
    closeOptions();
}

void FrmLanternwick::cmdCancel_Click() {
    closeOptions();
}

void FrmLanternwick::closeOptions() {
    hide();
    memory_.releaseFreeMemory(); // the list, Browse's folder and the window's pictures
}

void FrmLanternwick::cmdBrowse_Click() {
    emit browseWanted(ui_->txtPath->text(), windows_.frameTopLeft(this) + QPoint(29, 56));
    // Back to this window, as a window manager would do after a modal box.
    if (isVisible())
        activateWindow();
}

// Files dropped on the window: applications and programs become items, and a file on the
// path box becomes the selected item's command line.

bool FrmLanternwick::takeDrop(bool onPathBox, QEvent* event) {
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (!drag->mimeData()->hasUrls())
            return false; // text is the path box's own business
        drag->acceptProposedAction();
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        if (!drop->mimeData()->hasUrls())
            return false;
        drop->acceptProposedAction();
        // The drag's source waits until the drop returns: a message box must not hold it.
        const QList<QUrl> urls = drop->mimeData()->urls();
        QTimer::singleShot(0, this, [this, onPathBox, urls] {
            if (onPathBox)
                txtPath_Drop(urls);
            else
                lstItems_Drop(urls);
        });
        return true;
    }
    default:
        return false;
    }
}

QString FrmLanternwick::droppedPath(const QList<QUrl>& urls) {
    if (urls.size() != 1) {
        warn(QStringLiteral("Drop One File at a Time."));
        return {};
    }
    if (!urls.first().isLocalFile()) {
        warn(QLatin1Char('"') + urls.first().toDisplayString() +
             QStringLiteral("\" Is NOT a File on This Computer."));
        return {};
    }
    return urls.first().toLocalFile();
}

void FrmLanternwick::lstItems_Drop(const QList<QUrl>& urls) {
    const QString path = droppedPath(urls);
    if (path.isEmpty())
        return;
    const DroppedFile dropped = files_.droppedFile(path);
    const QString quoted = QLatin1Char('"') + dropped.name + QLatin1Char('"');
    switch (dropped.kind) {
    case DroppedFile::Kind::Folder:
        warn(quoted + QStringLiteral(" Is a Folder, NOT a Program."));
        return;
    case DroppedFile::Kind::NotAProgram:
        warn(quoted + QStringLiteral(" Is NOT a Program."));
        return;
    case DroppedFile::Kind::Unusable:
        warn(quoted + QStringLiteral(" Is NOT an Application Lanternwick Can Start."));
        return;
    case DroppedFile::Kind::Application:
    case DroppedFile::Kind::Program:
        break;
    }
    // As Add: the list holds as many items as the menu, and names are unique.
    if (list_->count() >= SlotCount) {
        warn(QStringLiteral("The List Is Full: Remove an Item First."));
        return;
    }
    const QString name = withoutLineBreaks(dropped.name);
    if (!nameAvailable(name, QStringLiteral("Lanternwick - Options - Add Item - Warning!")))
        return;
    insertSelectedAlone(
        ListEntry::withCommandLine(ListEntry::fromTypedName(name), dropped.commandLine));
    focusControl(ui_->lstItems);
}

void FrmLanternwick::txtPath_Drop(const QList<QUrl>& urls) {
    const QString path = droppedPath(urls);
    if (path.isEmpty() || singleSelected() < 0)
        return;
    // Quoted as Browse quotes a chosen file, so the starter reads it back as one word.
    ui_->txtPath->setText(quoteForCommandLine(QFileInfo(path).absoluteFilePath()));
    focusControl(ui_->txtPath);
}
