/*
 * Holds a line edit's text to an anchored regular expression and tracks the last committed text.
 * Text set by code is committed at once, while typed text stays pending (isModified) until Enter
 * or focus loss runs commitPendingEdit. That step applies the validation hook and then keeps the
 * result or restores the committed text.
 */
#include "configurator/qt/widgets/MaskedEdit.h"

#include <QKeyEvent>
#include <QRegularExpressionValidator>

namespace ostrel {

namespace {
constexpr char16_t kBackspace = 8;
}  // namespace

MaskedEdit::MaskedEdit(QWidget* parent) : QLineEdit(parent)
{
    // Text changed by code (isModified() false) is the new committed text.
    connect(this, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!isModified())
            committedText_ = text;
    });
}

void MaskedEdit::setEditMask(const QString& pattern)
{
    // Anchored, so a text passes only when it matches whole: with "\d{3}", "123" passes and "12"
    // does not.
    mask_ = QRegularExpression(QRegularExpression::anchoredPattern(pattern));
    setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), this));
}

void MaskedEdit::commitPendingEdit()
{
    if (!isModified())
        return;
    QString text = this->text();
    QString errorText;
    bool error = !matchesMask(text);
    if (onValidate_)
        onValidate_(*this, text, errorText, error);
    // Checked again after the hook, so a replacement text that breaks the mask is refused as well.
    if (error || !matchesMask(text))
        text = committedText_;
    setModified(false);
    committedText_ = text;
    if (this->text() != text)
        setText(text);
}

void MaskedEdit::keyPressEvent(QKeyEvent* event)
{
    const QString typed = event->text();
    const bool isCharacter = typed.size() == 1 && (typed[0].isPrint() || typed[0] == kBackspace)
                             && !(event->modifiers() & Qt::ControlModifier);
    if (isCharacter && onKeyPress_) {
        QChar key = typed[0];
        onKeyPress_(*this, key);
        // A cancelled key never reaches QLineEdit, so nothing is inserted or erased.
        if (key.isNull()) {
            event->accept();
            return;
        }
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        commitPendingEdit();
    QLineEdit::keyPressEvent(event);
}

void MaskedEdit::focusOutEvent(QFocusEvent* event)
{
    commitPendingEdit();
    QLineEdit::focusOutEvent(event);
}

bool MaskedEdit::matchesMask(const QString& text) const
{
    return text.isEmpty() || mask_.pattern().isEmpty() || mask_.match(text).hasMatch();
}

}  // namespace ostrel
