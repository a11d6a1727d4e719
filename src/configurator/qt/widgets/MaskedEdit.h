#pragma once
// A text edit whose input is held to a regular expression, with the events the settings pages
// rely on:
// - a key-press hook that sees each typed character (printable ones and Backspace) and can cancel
//   it, as the phone numbers need to stop at their field width;
// - a validation hook on commit (Enter or leaving the edit) that sees the display text, may
//   replace it, and raises or clears an error flag;
// - the last committed text, which a hook can bring back.
// Text set by code counts as committed. An empty text is always accepted; any other text must
// match the whole expression after the hook, or the committed text comes back.

#include <QLineEdit>
#include <QRegularExpression>
#include <QString>

#include <functional>

namespace ostrel {

class MaskedEdit : public QLineEdit {
    Q_OBJECT

public:
    // Sender and the typed character; setting it to QChar() cancels it.
    using KeyPressHandler = std::function<void(MaskedEdit& sender, QChar& key)>;
    // Sender, display text (may be replaced), error text, error flag.
    using ValidateHandler = std::function<void(MaskedEdit& sender, QString& displayValue,
                                               QString& errorText, bool& error)>;

    explicit MaskedEdit(QWidget* parent = nullptr);

    // The expression the whole text must match (typing may pass through partial matches).
    void setEditMask(const QString& pattern);
    QString editMask() const { return mask_.pattern(); }

    QString committedText() const { return committedText_; }
    bool hasPendingEdit() const { return isModified(); }
    // Commits text still being typed (runs the validation hook); nothing to do without typing.
    void commitPendingEdit();

    void setKeyPressHandler(KeyPressHandler handler) { onKeyPress_ = std::move(handler); }
    void setValidateHandler(ValidateHandler handler) { onValidate_ = std::move(handler); }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    bool matchesMask(const QString& text) const;

    QRegularExpression mask_;
    QString committedText_;
    KeyPressHandler onKeyPress_;
    ValidateHandler onValidate_;
};

}  // namespace ostrel
