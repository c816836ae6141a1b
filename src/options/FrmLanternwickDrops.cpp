// Files dropped on the Options window: applications and programs become items, and a file on
// the path box becomes the selected item's command line.
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QMimeData>
#include <QTimer>

#include "core/MenuModel.h"
#include "core/TextRules.h"
#include "options/EntryList.h"
#include "options/FrmLanternwick.h"
#include "options/ListEntry.h"
#include "platform/Desktop.h"
#include "platform/Dialogs.h"
#include "platform/Processes.h"
#include "ui_frmLanternwick.h"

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
