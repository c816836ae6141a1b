/*
 * Draws a checked menu entry's check mark onto its icon. drawControl replaces the icon of a
 * checked, checkable entry that has one with the icon from withCheckMark. withCheckMark caches a
 * CheckMarkEngine icon per icon and palette. The engine paints the icon, then the style's
 * check-box primitive over its lower right part, and keeps each pixmap it renders per size, mode
 * and state.
 */
#include "notify/MenuStyle.h"

#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QStyleOption>

namespace {

// Paints the icon, then a checked box over its lower right part, at whatever size and pixel
// ratio the menu asks for.
class CheckMarkEngine : public QIconEngine {
public:
    CheckMarkEngine(const QIcon& icon, const QStyle* style, const QPalette& palette)
        : icon_(icon), style_(style), palette_(palette) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        icon_.paint(painter, rect, Qt::AlignCenter, mode, state);
        // The box is 9/16 of the width, at least 7. For example, 16 gives 9, 48 gives 27, and 8
        // gives 4, raised to 7.
        const int side = qMax(7, rect.width() * 9 / 16);
        QStyleOptionButton box;
        // right() and bottom() are the last pixels, hence +1. For a 16×16 rect at the origin, the
        // box sits at (7,7) with side 9, flush with the corner.
        box.rect = QRect(rect.right() - side + 1, rect.bottom() - side + 1, side, side);
        box.palette = palette_;
        box.state = QStyle::State_On | QStyle::State_Enabled;
        // A disabled entry's box is drawn disabled as well.
        if (mode == QIcon::Disabled)
            box.state &= ~QStyle::State_Enabled;
        style_->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter);
    }

    // Drawn once for each size and mode: the menu repaints its entries often.
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        // Size, mode and state together pick the cached pixmap.
        const QString key = QStringLiteral("%1x%2/%3/%4")
                                .arg(size.width())
                                .arg(size.height())
                                .arg(int(mode))
                                .arg(int(state));
        const auto drawn = drawn_.constFind(key);
        if (drawn != drawn_.cend())
            return *drawn;
        QPixmap pixmap(size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        painter.end();
        drawn_.insert(key, pixmap);
        return pixmap;
    }

    // The clone starts with an empty pixmap cache.
    QIconEngine* clone() const override { return new CheckMarkEngine(icon_, style_, palette_); }
    QString iconName() override { return icon_.name(); }

private:
    QIcon icon_;
    const QStyle* style_;
    QPalette palette_;
    QHash<QString, QPixmap> drawn_;
};

} // namespace

void MenuStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                            const QWidget* widget) const {
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (element == CE_MenuItem && item && item->checkType != QStyleOptionMenuItem::NotCheckable &&
        item->checked && !item->icon.isNull()) {
        QStyleOptionMenuItem marked(*item);
        marked.icon = withCheckMark(item->icon, item->palette);
        QProxyStyle::drawControl(element, &marked, painter, widget);
        return;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

QIcon MenuStyle::withCheckMark(const QIcon& icon, const QPalette& palette) const {
    // A new icon or a changed palette gives a new key, so the wrapped icon is rebuilt.
    const QPair<qint64, qint64> key(icon.cacheKey(), palette.cacheKey());
    auto marked = marked_.find(key);
    if (marked == marked_.end()) {
        // Past 64 wrapped icons, the whole cache is emptied rather than trimmed.
        if (marked_.size() > 64)
            marked_.clear(); // icons of items long gone
        // The engine keeps this style as a raw pointer and draws its check box with it.
        marked = marked_.insert(key, QIcon(new CheckMarkEngine(icon, this, palette)));
    }
    return *marked;
}
