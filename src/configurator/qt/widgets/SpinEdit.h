#pragma once
// A whole-number spin edit with the commit rules the settings pages rely on:
// - a value set by code is kept as it is, even outside the range, and changing the range never
//   changes the value (the settings record may hold numbers the range does not allow);
// - a number the user types is brought to the nearer bound when the edit is committed (Enter,
//   leaving the edit, the arrows, or commitPendingEdit()), before the validation handler runs;
// - the validation handler sees the display text being committed, may replace it, and raises or
//   clears an error flag; text that still is no whole number afterwards, or a raised flag, brings
//   back the last committed value.

#include <QAbstractSpinBox>
#include <QString>

#include <functional>

namespace ostrel {

class SpinEdit : public QAbstractSpinBox {
    Q_OBJECT

public:
    // Sender, display text (may be replaced), error text, error flag.
    using ValidateHandler = std::function<void(SpinEdit& sender, QString& displayValue,
                                               QString& errorText, bool& error)>;

    explicit SpinEdit(QWidget* parent = nullptr);

    int value() const { return value_; }
    void setValue(int value);  // taken unchanged, even outside the range
    int minimum() const { return minimum_; }
    int maximum() const { return maximum_; }
    void setMinimum(int minimum) { minimum_ = minimum; }
    void setMaximum(int maximum) { maximum_ = maximum; }
    void setRange(int minimum, int maximum);

    // The text the edit shows, committed or not.
    QString displayText() const;
    bool hasPendingEdit() const { return pendingEdit_; }
    // Commits text still being typed (range correction, then validation); nothing to do when the
    // user has not typed since the last commit.
    void commitPendingEdit();

    void setValidateHandler(ValidateHandler handler) { onValidate_ = std::move(handler); }

    void stepBy(int steps) override;
    QValidator::State validate(QString& input, int& pos) const override;

signals:
    // Raised after a commit or a set by code changed the value.
    void valueChanged(int value);

protected:
    StepEnabled stepEnabled() const override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void commit(QString text);
    void showValue();

    int value_ = 0;
    int minimum_ = 0;
    int maximum_ = 99;
    bool pendingEdit_ = false;
    ValidateHandler onValidate_;
};

}  // namespace ostrel
