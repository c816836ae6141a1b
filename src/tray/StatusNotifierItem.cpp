#include "tray/StatusNotifierItem.h"

#include <QDBusMessage>
#include <QImage>
#include <QTimer>
#include <QtEndian>
#include <utility>

#include "tray/DBusMenuExporter.h"

QList<SniIconPixmap> StatusNotifierItem::pixmaps(const QIcon& icon) {
    QList<SniIconPixmap> list;
    for (int size : {16, 22, 24, 32, 48, 64}) {
        const QImage image = icon.pixmap(size, size)
                                 .toImage()
                                 .scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                                 .convertToFormat(QImage::Format_ARGB32);
        if (image.isNull())
            continue;
        SniIconPixmap pixmap{image.width(), image.height(), QByteArray()};
        pixmap.argb.resize(qsizetype(image.width()) * image.height() * 4);
        auto* out = reinterpret_cast<quint32*>(pixmap.argb.data());
        for (int y = 0; y < image.height(); ++y) {
            const auto* line = reinterpret_cast<const quint32*>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x)
                *out++ = qToBigEndian(line[x]);
        }
        list << pixmap;
    }
    return list;
}

StatusNotifierItem::StatusNotifierItem(const QIcon& icon, const QString& toolTip,
                                       const QString& iconName, Clicked clicked, Refused refused,
                                       QObject* parent)
    : QObject(parent), pixmaps_(pixmaps(icon)), toolTip_(toolTip), iconName_(iconName),
      clicked_(std::move(clicked)), refused_(std::move(refused)) {
    registerTrayDBusTypes();
}

QDBusObjectPath StatusNotifierItem::menu() const {
    return QDBusObjectPath(DBusMenuExporter::path());
}

void StatusNotifierItem::setOffer(const MenuOffer* offer) {
    if (offer_)
        disconnect(offer_, nullptr, this, nullptr);
    offer_ = offer;
    if (offer)
        connect(offer, &MenuOffer::changed, this, &StatusNotifierItem::offerChanged);
    offerChanged();
}

bool StatusNotifierItem::itemIsMenu() const {
    return !(offer_ && offer_->withheld());
}

void StatusNotifierItem::offerChanged() {
    const bool standingIn = !itemIsMenu();
    if (standingIn == announcedStandingIn_)
        return;
    announcedStandingIn_ = standingIn;
    emit NewMenu();
    // Hosts that do not know NewMenu read every property again on these.
    emit NewTitle();
    emit NewToolTip();
}

// The host waits for the reply; what the click opens comes after it.
void StatusNotifierItem::click(TrayClick::Button button, int x, int y) {
    TrayClick click;
    click.button = button;
    click.activationToken = std::exchange(providedToken_, {});
    // Hosts that know no place for the click send 0, 0.
    if (x != 0 || y != 0)
        click.pressAt = QPoint(x, y);
    QTimer::singleShot(0, this, [this, click] { clicked_(click); });
}

bool StatusNotifierItem::refuseForHost() {
    // A waiting window is brought back by the program itself, wherever it is.
    if (!itemIsMenu() || !refused_ || !calledFromDBus() || !refused_(message().service()))
        return false;
    providedToken_.clear(); // the host's own menu takes the focus, not a window of ours
    sendErrorReply(QDBusError::NotSupported,
                   QStringLiteral("Lanternwick's menu is drawn by the host: show the item's menu"));
    return true;
}

void StatusNotifierItem::Activate(int x, int y) {
    if (!refuseForHost())
        click(TrayClick::Button::Left, x, y);
}

void StatusNotifierItem::SecondaryActivate(int x, int y) {
    click(TrayClick::Button::Middle, x, y);
}

void StatusNotifierItem::ContextMenu(int x, int y) {
    if (!refuseForHost())
        click(TrayClick::Button::Right, x, y);
}

void StatusNotifierItem::Scroll(int, const QString&) {}

void StatusNotifierItem::ProvideXdgActivationToken(const QString& token) {
    // A token is short; anything longer is no token a compositor gave.
    providedToken_ = token.size() <= 4096 ? token : QString();
}
