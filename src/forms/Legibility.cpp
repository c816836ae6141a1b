/*
 * Holds two helpers. One is a delegate that draws every item as if its window were active. The
 * other is the WCAG relative-luminance contrast, which picks a link colour that reads well on the
 * window background.
 */
#include "forms/Legibility.h"

#include <QAbstractItemView>
#include <QStyle>
#include <QStyledItemDelegate>

#include <algorithm>
#include <cmath>

namespace {

class ActiveSelection : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        // The Active state and colour group make the style use its focused-selection colours,
        // whatever the view's real focus.
        option->state |= QStyle::State_Active;
        option->palette.setCurrentColorGroup(QPalette::Active);
    }
};

} // namespace

namespace Legibility {

void keepSelectionVisible(QAbstractItemView* view) {
    view->setItemDelegate(new ActiveSelection(view));
}

namespace {

double luminance(const QColor& colour) {
    const auto channel = [](double c) {
        // Turns an sRGB channel in 0..1 into linear light; the weighted sum gives 1 for white and
        // 0 for black.
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    const QColor rgb = colour.toRgb();
    return 0.2126 * channel(rgb.redF()) + 0.7152 * channel(rgb.greenF()) +
           0.0722 * channel(rgb.blueF());
}

} // namespace

double contrast(const QColor& a, const QColor& b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    // The 0.05 keeps the ratio finite for black: black on white gives (1 + 0.05) / (0 + 0.05) =
    // 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor linkColour(const QPalette& palette) {
    const QColor link = palette.color(QPalette::Active, QPalette::Link);
    const QColor back = palette.color(QPalette::Active, QPalette::Window);
    // Both colours come from the Active group, so the choice does not change with the window's
    // focus.
    return contrast(link, back) >= 4.5 ? link
                                       : palette.color(QPalette::Active, QPalette::WindowText);
}

} // namespace Legibility
