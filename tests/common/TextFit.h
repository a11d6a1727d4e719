#pragma once
// Finds the texts of a window that are cut: a label, check box, button, group title or status
// panel whose text needs more room than it has, in the font the widget really uses.

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QStringList>
#include <QWidget>

namespace ostrel::testing {

// Each cut text as "object name: text", or none. Hidden widgets are not looked at.
inline QStringList CutTexts(QWidget& window)
{
    QStringList cut;
    const auto report = [&](const QWidget* widget, const QString& text) {
        cut.append(widget->objectName() + QStringLiteral(": ") + text);
    };
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(&window) || !widget->isVisible())
            continue;
        const QFontMetrics metrics = widget->fontMetrics();
        if (auto* label = qobject_cast<QLabel*>(widget); label && !label->text().isEmpty() && label->pixmap().isNull()) {
            const QRect room = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(), -label->margin());
            const bool fits = label->wordWrap() ? label->heightForWidth(label->width()) <= label->height()
                                                : metrics.horizontalAdvance(label->text()) <= room.width();
            if (!fits)
                report(label, label->text());
        } else if (auto* button = qobject_cast<QAbstractButton*>(widget); button && !button->text().isEmpty()) {
            if (button->sizeHint().width() > button->width())
                report(button, button->text());
        } else if (auto* group = qobject_cast<QGroupBox*>(widget); group && !group->title().isEmpty()) {
            if (metrics.horizontalAdvance(group->title()) > group->width())
                report(group, group->title());
        } else if (auto* list = qobject_cast<QComboBox*>(widget); list && list->currentIndex() >= 0) {
            if (list->minimumSizeHint().width() > list->width())
                report(list, list->currentText());
        }
    }
    return cut;
}

}  // namespace ostrel::testing
