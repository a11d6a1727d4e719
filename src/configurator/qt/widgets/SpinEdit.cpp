/*
 * Keeps an int value apart from the line edit's text. setValue stores and shows a value unchanged,
 * while typed text only marks an edit pending until editingFinished, focus loss, the arrows or
 * commitPendingEdit send it through commit. commit clamps, runs the hook, and then stores the
 * number or redraws the stored one.
 */
#include "configurator/qt/widgets/SpinEdit.h"

#include "configurator/qt/widgets/WholeNumber.h"

#include <QLineEdit>

#include <algorithm>

namespace ostrel {

namespace {
// Longer texts cannot be a number an int holds; refusing them keeps a paste from growing unbounded.
constexpr int kMaxSpinTextLength = 11;
}  // namespace

SpinEdit::SpinEdit(QWidget* parent) : QAbstractSpinBox(parent)
{
    setKeyboardTracking(false);
    // textEdited fires only for user edits, so text written by showValue never marks an edit
    // pending.
    connect(lineEdit(), &QLineEdit::textEdited, this, [this] { pendingEdit_ = true; });
    connect(this, &QAbstractSpinBox::editingFinished, this, &SpinEdit::commitPendingEdit);
    showValue();
}

void SpinEdit::setValue(int value)
{
    pendingEdit_ = false;
    const bool changed = value != value_;
    value_ = value;
    showValue();
    if (changed)
        emit valueChanged(value_);
}

void SpinEdit::setRange(int minimum, int maximum)
{
    minimum_ = minimum;
    maximum_ = maximum;
}

QString SpinEdit::displayText() const { return lineEdit()->text(); }

void SpinEdit::commitPendingEdit()
{
    if (pendingEdit_)
        commit(displayText());
}

void SpinEdit::stepBy(int steps)
{
    const int current = ParseWholeNumber(displayText()).value_or(value_);
    // Computed in long long so adding steps to an int cannot overflow before the clamp: with range
    // 0..99 and display "98", five steps up gives 103, stored as 99.
    const long long stepped = std::clamp<long long>(static_cast<long long>(current) + steps,
                                                    minimum_, maximum_);
    commit(QString::number(stepped));
}

QValidator::State SpinEdit::validate(QString& input, int&) const
{
    // Anything short is let through while typing: text that is no number is reverted on commit.
    return input.size() <= kMaxSpinTextLength ? QValidator::Acceptable : QValidator::Invalid;
}

QAbstractSpinBox::StepEnabled SpinEdit::stepEnabled() const
{
    if (isReadOnly() || !isEnabled())
        return StepNone;
    const int current = ParseWholeNumber(displayText()).value_or(value_);
    StepEnabled enabled = StepNone;
    // With range 0..99 and display "99", only the down arrow is enabled; unparsable text is judged
    // by the stored value.
    if (current < maximum_)
        enabled |= StepUpEnabled;
    if (current > minimum_)
        enabled |= StepDownEnabled;
    return enabled;
}

void SpinEdit::focusOutEvent(QFocusEvent* event)
{
    commitPendingEdit();
    QAbstractSpinBox::focusOutEvent(event);
}

void SpinEdit::commit(QString text)
{
    pendingEdit_ = false;
    // The range correction comes first, so the handler sees the number that will be stored.
    const std::optional<int> typed = ParseWholeNumber(text);
    if (typed)
        text = QString::number(std::clamp(*typed, minimum_, maximum_));
    QString errorText;
    bool error = !typed;
    if (onValidate_)
        onValidate_(*this, text, errorText, error);
    // Parsed again, so a hook that replaces the text with a non-number also brings back the old
    // value; typing "abc" or a raised flag just redraws the stored number.
    const std::optional<int> accepted = error ? std::nullopt : ParseWholeNumber(text);
    const bool changed = accepted && *accepted != value_;
    if (accepted)
        value_ = *accepted;
    showValue();
    if (changed)
        emit valueChanged(value_);
}

void SpinEdit::showValue()
{
    const QString text = QString::number(value_);
    // Skipped when equal so the cursor and selection are not reset.
    if (lineEdit()->text() != text)
        lineEdit()->setText(text);
}

}  // namespace ostrel
