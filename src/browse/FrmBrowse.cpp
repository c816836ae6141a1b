#include "browse/FrmBrowse.h"

#include <QApplication>

#include "browse/FileNameModel.h"

#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QListWidget>
#include <QRegularExpression>
#include <QStyle>

#include "browse/SplitPath.h"
#include "core/TextRules.h"
#include "forms/AccessKeys.h"
#include "forms/FocusRing.h"
#include "forms/FormScale.h"
#include "forms/Labels.h"
#include "forms/Legibility.h"
#include "platform/Desktop.h"
#include "platform/Processes.h"
#include "platform/WindowSystem.h"
#include "ui_frmBrowse.h"

namespace {

constexpr int PathRole = Qt::UserRole;
const QString executable = QStringLiteral("Executable");
const QString all = QStringLiteral("[All]");

QString withoutTrailingSeparator(QString path) {
    while (path.size() > 1 && path.endsWith(QDir::separator()) && !QDir(path).isRoot())
        path.chop(1);
    return path;
}

} // namespace

FrmBrowse::FrmBrowse(const QString& appFolder, FileSystemView& files, QWidget* parent)
    : LazyDialog(parent), fileSystem_(files), volumes_(files.volumes()) {
    // A fixed tool window with no close button and no taskbar entry.
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
    keepFixedToolWindow(this, TaskbarButton::Hidden);
    setModal(true);
    // Form_Load: the program's own volume and folder.
    setDrive(fileSystem_.volumeHolding(appFolder));
    setFolder(appFolder);
}

FrmBrowse::~FrmBrowse() = default;

void FrmBrowse::build() {
    ui_ = std::make_unique<Ui::frmBrowse>();
    ui_->setupUi(this);
    FocusRing::keepVisible(this);
    AccessKeys::pressAtOnce(this);
    // A folder of 100,000 files is one list of names shown on demand, not a widget apiece.
    files_ = new FileNameModel(fileSystem_, this);
    ui_->filBrowse->setModel(files_);
    Legibility::keepSelectionVisible(ui_->dirBrowse);
    Legibility::keepSelectionVisible(ui_->filBrowse);
    FormScale::fitToFont(this);
    Labels::nameTheirControls(this);
    setFixedSize(size());
    ui_->txtBrowse->installEventFilter(this);
    ui_->drvBrowse->addItems(volumes_);
    ui_->drvBrowse->setCurrentIndex(ui_->drvBrowse->findText(drive_));
    ui_->cboPattern->setCurrentIndex(-1);
    ui_->cboPattern->setEditText(QString());
    fillFolderList();
    fillFileList();

    connect(ui_->drvBrowse, &QComboBox::currentIndexChanged, this, [this] {
        if (ui_->drvBrowse->currentText() != drive_) {
            drive_ = ui_->drvBrowse->currentText();
            drvBrowse_Change();
        }
    });
    connect(ui_->dirBrowse, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { setFolder(item->data(PathRole).toString()); });
    // A click is a selection; a current row that Tab or the focus sets chooses nothing.
    connect(ui_->filBrowse->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &FrmBrowse::filBrowse_Click);
    ui_->dirBrowse->installEventFilter(this);
    connect(ui_->cboPattern, &QComboBox::currentIndexChanged, this, &FrmBrowse::cboPattern_Click);
    connect(ui_->cboPattern, &QComboBox::editTextChanged, this, &FrmBrowse::cboPattern_Change);
    connect(ui_->cmdOK, &QPushButton::clicked, this, &FrmBrowse::cmdOK_Click);
    connect(ui_->cmdCancel, &QPushButton::clicked, this, &FrmBrowse::cmdCancel_Click);
}

QString FrmBrowse::drive() const {
    return drive_;
}

bool FrmBrowse::setDrive(const QString& volumeRoot) {
    if (volumeRoot.isEmpty() || !volumes_.contains(volumeRoot))
        return false;
    if (volumeRoot == drive_)
        return true;
    drive_ = volumeRoot;
    if (ui_) {
        const QSignalBlocker quiet(ui_->drvBrowse);
        ui_->drvBrowse->setCurrentIndex(ui_->drvBrowse->findText(volumeRoot));
    }
    drvBrowse_Change();
    return true;
}

QString FrmBrowse::folder() const {
    return folder_;
}

bool FrmBrowse::setFolder(const QString& path) {
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    if (!info.isDir() || !info.isReadable())
        return false;
    const QString target =
        withoutTrailingSeparator(QDir::toNativeSeparators(info.absoluteFilePath()));
    if (target == folder_)
        return true;
    folder_ = target;
    fillFolderList();
    dirBrowse_Change();
    return true;
}

void FrmBrowse::fillFolderList() {
    if (!ui_ || folder_.isEmpty())
        return;
    QListWidget* list = ui_->dirBrowse;
    list->clear();
    const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
    // The current folder's parents from the top, the folder itself, then its subfolders.
    QStringList chain;
    for (QDir dir(folder_);;) {
        chain.prepend(QDir::toNativeSeparators(dir.absolutePath()));
        if (dir.isRoot() || !dir.cdUp())
            break;
    }
    int depth = 0;
    for (const QString& path : chain) {
        const QString name = depth == 0 ? path : QFileInfo(path).fileName();
        auto* item = new QListWidgetItem(open, QString(depth * 2, QLatin1Char(' ')) + name, list);
        item->setData(PathRole, path);
        ++depth;
    }
    const int current = list->count() - 1;
    const QDir here(folder_);
    for (const QString& sub : fileSystem_.subfolders(folder_)) {
        auto* item = new QListWidgetItem(closed, QString(depth * 2, QLatin1Char(' ')) + sub, list);
        item->setData(PathRole, QDir::toNativeSeparators(here.filePath(sub)));
    }
    list->setCurrentRow(current);
}

bool FrmBrowse::setPattern(const QString& text) {
    QStringList patterns;
    bool executablesOnly = false;
    if (text == executable) {
        const ProgramFiles programs = fileSystem_.programFiles();
        patterns = programs.patterns;
        executablesOnly = programs.executablesOnly;
    } else {
        // Each part as it stands: a blank is part of a name like any other character.
        for (const QString& p : text.split(QLatin1Char(';'))) {
            if (p.isEmpty())
                continue;
            if (p.contains(QLatin1Char('/')) || p.contains(QDir::separator()) ||
                p.contains(QChar(0)) || !QRegularExpression::fromWildcard(p).isValid())
                return false;
            // As on Windows, "*.*" means every file, with or without a dot in its name.
            patterns << (p == QLatin1String("*.*") ? QStringLiteral("*") : p);
        }
        if (patterns.isEmpty())
            return false;
    }
    // The same pattern again (as every opening resets it) lists nothing anew: a large
    // folder is read once per opening.
    if (patterns == patterns_ && executablesOnly == executablesOnly_)
        return true;
    patterns_ = patterns;
    executablesOnly_ = executablesOnly;
    fillFileList();
    return true;
}

QStringList FrmBrowse::files() const {
    return ui_ ? files_->names() : QStringList();
}

void FrmBrowse::fillFileList() {
    if (!ui_)
        return;
    if (fileFolder_.isEmpty())
        files_->clear();
    else
        files_->list(fileFolder_, patterns_, executablesOnly_);
}

void FrmBrowse::showEvent(QShowEvent* event) {
    if (QWidget* active = QApplication::activeWindow(); active != this)
        openedFrom_ = active;
    QDialog::showEvent(event);
    Form_Activate();
}

void FrmBrowse::leave() {
    if (openedFrom_ && openedFrom_->isVisible()) {
        openedFrom_->raise();
        openedFrom_->activateWindow();
    }
    hide();
}

bool FrmBrowse::eventFilter(QObject* watched, QEvent* event) {
    if (ui_ && watched == ui_->txtBrowse && event->type() == QEvent::FocusIn)
        txtBrowse_GotFocus();
    // Enter in the folder list opens the folder, as a double click does; it is not OK.
    if (ui_ && watched == ui_->dirBrowse && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (const QListWidgetItem* item = ui_->dirBrowse->currentItem())
                setFolder(item->data(PathRole).toString());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void FrmBrowse::reject() {
    cmdCancel_Click();
}

void FrmBrowse::seed(const QString& commandLine) {
    ensureBuilt();
    QString folderPart;
    QString filePart;
    // A program path that needed quoting is read as the starter reads it: its own folder and
    // file name seed the lists.
    QStringList words;
    const QString trimmed = TextRules::trimSpaces(commandLine);
    const bool quoted =
        trimmed.startsWith(QLatin1Char('\'')) || trimmed.startsWith(QLatin1Char('"'));
    if (quoted && splitCommandLine(trimmed, &words) && !words.isEmpty())
        SplitPath(words.first(), folderPart, filePart);
    else
        SplitPath(commandLine, folderPart, filePart);
    const QString before = fileFolder_;
    setDrive(fileSystem_.volumeHolding(folderPart));
    setFolder(folderPart);
    // The same folder as last time is read again: its files may have changed meanwhile.
    if (fileFolder_ == before)
        fillFileList();
    ui_->txtBrowse->setText(filePart);
    seededLine_ = quoted && !words.isEmpty() ? commandLine : QString();
    seededFolder_ = fileFolder_;
    seededName_ = filePart;
}

void FrmBrowse::Form_Activate() {
    ensureBuilt();
    // Every opening starts with the executables, whatever was typed last time.
    ui_->cboPattern->setCurrentIndex(0);
    cboPattern_Click();
}

void FrmBrowse::drvBrowse_Change() {
    setFolder(drive());
}

void FrmBrowse::dirBrowse_Change() {
    fileFolder_ = folder_;
    fillFileList();
}

void FrmBrowse::filBrowse_Click() {
    const QModelIndexList selected = ui_->filBrowse->selectionModel()->selectedIndexes();
    if (!selected.isEmpty())
        ui_->txtBrowse->setText(selected.first().data().toString());
}

void FrmBrowse::txtBrowse_GotFocus() {
    ui_->txtBrowse->selectAll();
}

void FrmBrowse::cboPattern_Click() {
    cboPattern_Change();
}

void FrmBrowse::cboPattern_Change() {
    const QString text = ui_->cboPattern->currentText();
    if (text == all)
        setPattern(QStringLiteral("*.*"));
    else
        setPattern(text); // "Executable" included; a refused pattern leaves the last in force
}

void FrmBrowse::cmdOK_Click() {
    const QString name = ui_->txtBrowse->text();
    if (!seededLine_.isEmpty() && name == seededName_ && fileFolder_ == seededFolder_) {
        emit pathChosen(seededLine_);
        leave();
        return;
    }
    QString result;
    if (name.contains(QDir::separator())) {
        result = name;
    } else {
        QString folder = fileFolder_;
        if (!folder.endsWith(QDir::separator()))
            folder += QDir::separator();
        result = folder + name;
        // A chosen file whose path has spaces would otherwise split into several words.
        if (QFileInfo(result).isFile())
            result = quoteForCommandLine(result);
    }
    emit pathChosen(result);
    leave();
}

void FrmBrowse::cmdCancel_Click() {
    leave();
}
