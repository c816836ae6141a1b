#include "forms/Labels.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>

#include "core/TextRules.h"

namespace {

class FocusOnly : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* label = qobject_cast<QLabel*>(watched);
        if (event->type() != QEvent::Shortcut || !label || !label->buddy())
            return false;
        QWidget* buddy = label->buddy();
        if (!buddy->isEnabled() || buddy->focusPolicy() == Qt::NoFocus)
            return true; // as Qt does for a control that cannot take the focus: nothing
        buddy->setFocus(Qt::ShortcutFocusReason);
        label->window()->setAttribute(Qt::WA_KeyboardFocusChange);
        return true;
    }
};

} // namespace

void Labels::onlyMoveFocus(QWidget* form) {
    auto* filter = new FocusOnly(form);
    for (QLabel* label : form->findChildren<QLabel*>()) {
        if (qobject_cast<QAbstractButton*>(label->buddy()))
            label->installEventFilter(filter);
    }
}

void Labels::nameTheirControls(QWidget* form) {
    for (const QLabel* label : form->findChildren<QLabel*>()) {
        QWidget* control = label->buddy();
        if (!control || !control->accessibleName().isEmpty() ||
            qobject_cast<QAbstractButton*>(control))
            continue; // a button says its own text
        QString name = TextRules::spokenCaption(label->text());
        if (name.endsWith(QLatin1Char(':')))
            name.chop(1);
        control->setAccessibleName(name.trimmed());
        // A combo box's own box and its list of choices are read as controls of their own.
        if (auto* combo = qobject_cast<QComboBox*>(control)) {
            combo->view()->setAccessibleName(name.trimmed());
            if (combo->lineEdit())
                combo->lineEdit()->setAccessibleName(name.trimmed());
        }
    }
}
