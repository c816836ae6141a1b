#include "about/FrmAbout.h"

#include "LanternwickInfo.h"

#include "about/AboutPlacement.h"

#include <QFontDatabase>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTimer>
#include <QWindow>

#include "core/Version.h"
#include "forms/AccessKeys.h"
#include "forms/FocusRing.h"
#include "forms/FormScale.h"
#include "forms/Legibility.h"
#include "platform/Desktop.h"
#include "platform/Dialogs.h"
#include "platform/Environment.h"
#include "platform/WindowSystem.h"
#include "ui_frmAbout.h"

namespace {

// Every attribute set explicitly, so that the frame's large caption font is not inherited.
QFont withStyle(const QFont& base, bool bold, bool underline = false) {
    QFont font;
    font.setFamilies(base.families().isEmpty() ? QStringList{base.family()} : base.families());
    font.setPointSizeF(base.pointSizeF());
    font.setBold(bold);
    font.setItalic(false);
    font.setUnderline(underline);
    return font;
}

bool isPressKey(int key) {
    return key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

FrmAbout::FrmAbout(const QIcon& icon, Dialogs& dialogs, WindowSystem& windows, Clipboard& clipboard,
                   Memory& memory, QWidget* parent)
    : LazyDialog(parent), dialogs_(dialogs), windows_(windows), clipboard_(clipboard),
      memory_(memory), icon_(icon) {
    setWindowIcon(icon);
    setWindowTitle(QStringLiteral("Information About Lanternwick"));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
    keepFixedToolWindow(this, TaskbarButton::Shown);
    // Form_Load: the version (the icon picture is drawn when the window is first shown).
    setVersion(Version::major(), Version::minor());
}

void FrmAbout::build() {
    ui_ = std::make_unique<Ui::frmAbout>();
    ui_->setupUi(this);
    ui_->lblURL->setText(QStringLiteral(LW_HOMEPAGE));
    ui_->lbleMail->setText(QStringLiteral(LW_EMAIL));
    ui_->lblURL->installEventFilter(this);
    ui_->lbleMail->installEventFilter(this);
    connect(ui_->cmdOK, &QPushButton::clicked, this, &FrmAbout::cmdOK_Click);

    // Fonts: the frame's caption in a large bold serif, the version and OK in bold, the
    // addresses as links and the documentation in the system's fixed-pitch font.
    const QFont base = font();
    QFont serif(QStringLiteral("Liberation Serif"));
    serif.setFamilies({QStringLiteral("Liberation Serif"), QStringLiteral("DejaVu Serif"),
                       QStringLiteral("Times New Roman"), QStringLiteral("serif")});
    serif.setStyleHint(QFont::Serif);
    serif.setPointSize(15);
    serif.setBold(true);
    ui_->fraProgram->setFont(serif);
    for (QWidget* child : ui_->fraProgram->findChildren<QWidget*>())
        child->setFont(withStyle(base, false));
    ui_->lblVersion->setFont(withStyle(base, true));
    ui_->cmdOK->setFont(withStyle(base, true));
    ui_->lblURL->setFont(withStyle(base, false, true));
    ui_->lbleMail->setFont(withStyle(base, false, true));
    // The documentation's tables and the error text line up in columns: a fixed-pitch face,
    // also where the system's own (Courier New on Windows) is missing, as under Wine.
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setStyleHint(QFont::TypeWriter);
    fixed.setFixedPitch(true);
    fixed.setPointSize(9);
    ui_->txtReadMe->setFont(fixed);

    // Links in a colour that reads as text on this palette, light or dark; a screen reader
    // names each by its address and says what a press does.
    QPalette links = ui_->lblURL->palette();
    links.setColor(QPalette::WindowText, Legibility::linkColour(palette()));
    for (QLabel* address : {ui_->lblURL, ui_->lbleMail}) {
        address->setPalette(links);
        address->setAccessibleName(address->text());
        address->setAccessibleDescription(address->toolTip().trimmed());
    }
    FocusRing::keepVisible(this);
    AccessKeys::pressAtOnce(this);
    QPalette box = ui_->txtReadMe->palette();
    box.setColor(QPalette::Base, palette().color(QPalette::Button));
    // The selection stays visible when the box has no focus.
    for (auto role : {QPalette::Highlight, QPalette::HighlightedText})
        box.setColor(QPalette::Inactive, role, box.color(QPalette::Active, role));
    ui_->txtReadMe->setPalette(box);

    // Drawn from its SVG at 480 pixels (Qt's SVG image plugin), stretched to the control;
    // where the plugin is missing, the same picture drawn beforehand.
    QPixmap picture(QStringLiteral(":/forms/vutro.svg"));
    if (picture.isNull()) {
        loadPlatformPictures();
        picture.load(QStringLiteral(":/forms/vutro.png"));
    }
    ui_->imgVutro->setPixmap(picture);

    FormScale::fitToFont(this);
    placeAddresses();
    setFixedSize(size());
    ui_->imgIcona->setPixmap(icon_.pixmap(ui_->imgIcona->size()));
    ui_->lblVersion->setText(caption_);
    ui_->lblVersion->resize(ui_->lblVersion->sizeHint());
    setDocumentation(text_);
}

FrmAbout::~FrmAbout() = default;

// Each address follows its label at the layout's small gap, whatever the font has made of the
// labels' widths, and keeps the frame's inner margin on the right: a row that would reach the
// edge moves left, at most up to the margin.
void FrmAbout::placeAddresses() {
    const int gap = qMax(3, fontMetrics().averageCharWidth() / 2);
    const int margin = ui_->lblVersion->x();
    const int inside = ui_->fraProgram->width() - margin;
    for (auto [label, address] :
         {std::pair{ui_->lblURLLabel, ui_->lblURL}, std::pair{ui_->lbleMailLabel, ui_->lbleMail}}) {
        const int rowWidth = label->width() + gap + address->width();
        const int left = qMax(margin, qMin(label->x(), inside - rowWidth));
        label->move(left, label->y());
        address->move(left + label->width() + gap, label->y());
    }
}

QString FrmAbout::versionCaption() const {
    return caption_;
}

void FrmAbout::setVersion(int major, int minor) {
    caption_ = Version::labelCaption(major, minor, buildPlatformText());
    if (ui_) {
        ui_->lblVersion->setText(caption_);
        ui_->lblVersion->resize(ui_->lblVersion->sizeHint());
    }
}

void FrmAbout::setDocumentation(const QString& text) {
    text_ = text;
    if (!ui_)
        return;
    // The box shows one line break where the text has CR LF.
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    ui_->txtReadMe->setPlainText(shown);
}

int FrmAbout::shownPosition(int position) const {
    position = std::clamp(position, 0, static_cast<int>(text_.size()));
    return position -
           static_cast<int>(QStringView(text_).left(position).count(QStringLiteral("\r\n")));
}

int FrmAbout::textPosition(int shown) const {
    int position = 0;
    for (int seen = 0; position < text_.size() && seen < shown; ++position) {
        if (!(text_.at(position) == QLatin1Char('\r') && position + 1 < text_.size() &&
              text_.at(position + 1) == QLatin1Char('\n')))
            ++seen;
    }
    return position;
}

void FrmAbout::setSelection(int start, int length) {
    // A start past the end puts the caret at the end; the caret is brought into view.
    QTextCursor cursor = ui_->txtReadMe->textCursor();
    const int from = shownPosition(start);
    const int to = shownPosition(start + length);
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    ui_->txtReadMe->setTextCursor(cursor);
    ui_->txtReadMe->ensureCursorVisible();
}

int FrmAbout::selectionStart() {
    ensureBuilt();
    return textPosition(ui_->txtReadMe->textCursor().selectionStart());
}

int FrmAbout::selectionLength() {
    ensureBuilt();
    const QTextCursor c = ui_->txtReadMe->textCursor();
    return textPosition(c.selectionEnd()) - textPosition(c.selectionStart());
}

void FrmAbout::Form_Activate() {
    ensureBuilt();
    setSelection(0, 0);
    const int p = static_cast<int>(text_.indexOf(QStringLiteral("A. Acknowledgements"))) + 1;
    if (p > 0) {
        setSelection(p + 20, 0);
        const int q = static_cast<int>(text_.indexOf(QStringLiteral("\t0. Table of Contents"))) + 1;
        if (q > 0)
            setSelection(q, 20);
    } else {
        const int w = static_cast<int>(text_.indexOf(QStringLiteral(" WARNING! "))) + 1;
        if (w > 1)
            setSelection(w - 1, 10);
    }
    ui_->txtReadMe->setFocus();
}

// The window's outer size in twips, built first if it has not been. Until the manager has
// framed the window, the frame it had last time stands in.
QSize FrmAbout::sizeInTwips(int pixelTwipsX, int pixelTwipsY) {
    ensureBuilt();
    const QSize size = framed() ? frameGeometry().size() : this->size().grownBy(frame_);
    return {size.width() * pixelTwipsX, size.height() * pixelTwipsY};
}

bool FrmAbout::framed() const {
    return isVisible() && frameGeometry().size() != size();
}

void FrmAbout::place(const std::function<QPoint(QSize)>& frameTopLeftForSize, int pixelTwipsX,
                     int pixelTwipsY) {
    const auto placeNow = [this, frameTopLeftForSize, pixelTwipsX, pixelTwipsY] {
        const QPoint at = frameTopLeftForSize(sizeInTwips(pixelTwipsX, pixelTwipsY));
        if (framed())
            windowHandle()->setFramePosition(at); // QWidget::move would add the frame twice
        else if (windowHandle())
            move(at + QPoint(frame_.left(), frame_.top())); // its inside goes where asked
        else
            move(at); // before the first show Qt places the frame there itself
    };
    placeNow();
    // The first time, the frame is known only once the manager has framed the window.
    placeWhenFramed_ = nullptr;
    if (frame_.isNull() && !framed())
        placeWhenFramed_ = placeNow;
}

void FrmAbout::placeForMenu(int pixelTwipsX, int pixelTwipsY) {
    place(
        [this, pixelTwipsX, pixelTwipsY](QSize size) {
            const QPoint at =
                AboutPlacement::fromMenu(windows_.screenWidthTwips(), windows_.screenHeightTwips(),
                                         size.width(), size.height());
            return QPoint(at.x() / pixelTwipsX, at.y() / pixelTwipsY);
        },
        pixelTwipsX, pixelTwipsY);
}

void FrmAbout::placeForHelp(int pixelTwipsX, int pixelTwipsY) {
    place(
        [this, pixelTwipsX, pixelTwipsY](QSize size) {
            const QPointF at =
                AboutPlacement::forHelp(windows_.screenWidthTwips(), windows_.screenHeightTwips(),
                                        size.width(), size.height());
            return QPoint(qRound(at.x() / pixelTwipsX), qRound(at.y() / pixelTwipsY));
        },
        pixelTwipsX, pixelTwipsY);
}

bool FrmAbout::event(QEvent* e) {
    switch (e->type()) {
    case QEvent::Show:
        justShown_ = true;
        break;
    case QEvent::Move:
        // The manager has framed the window: now its outer size is known.
        if (framed())
            frame_ = QMargins(geometry().left() - frameGeometry().left(),
                              geometry().top() - frameGeometry().top(),
                              frameGeometry().right() - geometry().right(),
                              frameGeometry().bottom() - geometry().bottom());
        if (placeWhenFramed_ && framed()) {
            const auto placeNow = std::move(placeWhenFramed_);
            placeWhenFramed_ = nullptr;
            placeNow();
        }
        break;
    case QEvent::WindowActivate:
        // Each show, and each return from another window of this program; not a return from
        // another program.
        if (justShown_ || leftForOwnWindow_)
            Form_Activate();
        justShown_ = false;
        leftForOwnWindow_ = false;
        break;
    case QEvent::WindowDeactivate:
        // Which window takes over is known only once the change is complete.
        // Only the program's three windows count; its message boxes do not, so the box
        // that confirms a copied address leaves the documentation where it was.
        QTimer::singleShot(0, this, [this] {
            const QWidget* now = windows_.activeProgramWindow();
            leftForOwnWindow_ = now && now != this && dynamic_cast<const LazyDialog*>(now);
        });
        break;
    default:
        break;
    }
    return QDialog::event(e);
}

// The addresses copy on a click, and on Space or Enter where the keyboard brought the focus.
bool FrmAbout::eventFilter(QObject* watched, QEvent* e) {
    if (!ui_ || (watched != ui_->lblURL && watched != ui_->lbleMail))
        return QDialog::eventFilter(watched, e);
    bool pressed = false;
    if (e->type() == QEvent::MouseButtonRelease)
        pressed = static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton;
    else if (e->type() == QEvent::KeyPress)
        pressed = isPressKey(static_cast<QKeyEvent*>(e)->key());
    if (!pressed)
        return QDialog::eventFilter(watched, e);
    if (watched == ui_->lblURL)
        lblURL_Click();
    else
        lbleMail_Click();
    return e->type() == QEvent::KeyPress; // the key is not also OK's Enter
}

// Enter and Esc both press OK.
void FrmAbout::reject() {
    cmdOK_Click();
}

void FrmAbout::cmdOK_Click() {
    hide();
    memory_.releaseFreeMemory();
}

void FrmAbout::copyAddress(const QString& address, const QString& message, const QString& title) {
    clipboard_.copyToClipboard(address); // a clipboard held elsewhere is no reason to stop
    dialogs_.messageBox(message, title, Dialogs::Icon::Information, Dialogs::Buttons::Ok);
}

void FrmAbout::lblURL_Click() {
    copyAddress(QStringLiteral(LW_HOMEPAGE),
                QStringLiteral(" Now You Can Paste HomePage Address into Your WWW Browser. "),
                QStringLiteral("Informations About Lanternwick - URL"));
}

void FrmAbout::lbleMail_Click() {
    copyAddress(QStringLiteral(LW_EMAIL),
                QStringLiteral(" Now You Can Paste eMail Address into Your Mailer. "),
                QStringLiteral("Informations About Lanternwick - eMail"));
}
