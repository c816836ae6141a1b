/*
 * Measures the form's font against the reference letter width and line height, then multiplies
 * each child's geometry and the form's size by the two ratios.
 */
#include "forms/FormScale.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace FormScale {

Factors forFont(double averageLetterWidth, double lineHeight) {
    return {std::max(1.0, averageLetterWidth / 5.5), std::max(1.0, lineHeight / 13.0)};
}

namespace {
QRect scaled(const QRect& r, const Factors& f) {
    return {static_cast<int>(std::lround(r.x() * f.x)), static_cast<int>(std::lround(r.y() * f.y)),
            static_cast<int>(std::lround(r.width() * f.x)),
            static_cast<int>(std::lround(r.height() * f.y))};
}
} // namespace

void fitToFont(QWidget* form) {
    const QFontMetricsF metrics(form->font());
    const QString letters = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
    const Factors f =
        forFont(metrics.horizontalAdvance(letters) / letters.size(), metrics.height());
    if (f.x != 1.0 || f.y != 1.0) {
        for (QWidget* child : form->findChildren<QWidget*>()) {
            if (!child->isWindow())
                child->setGeometry(scaled(child->geometry(), f));
        }
        form->resize(std::lround(form->width() * f.x), std::lround(form->height() * f.y));
    }
    // Auto-sized labels are refitted even when both factors are 1, so their text always fits its
    // label.
    for (QLabel* label : form->findChildren<QLabel*>()) {
        if (label->property("autoSize").toBool())
            label->resize(label->sizeHint());
    }
}

} // namespace FormScale
