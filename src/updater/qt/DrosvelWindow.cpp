#include "updater/qt/DrosvelWindow.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMessageBox>
#include <QFontMetrics>
#include <QIcon>
#include <QScreen>
#include <algorithm>
#include <limits>

#include "platform/qt/widgets/InfoEdit.h"
#include "updater/UpdaterTexts.h"
#include "updater/qt/DrosvelIcons.h"

namespace ostrel {

namespace texts = updater_texts;

namespace {
// Geometry of the controls (left, top, width, height) in the client area.
constexpr int kLabelLeft = 8;
constexpr int kEditLeft = 137;
constexpr int kEditWidth = 266;
constexpr int kEditHeight = 21;
constexpr int kLabelGap = 6;  // between a label and its box
constexpr int kImageLeft = 8, kImageTop = 96, kImageSize = 52;
constexpr int kInfoLeft = 66, kInfoTop = 88, kInfoWidth = 337, kInfoHeight = 95;
constexpr int kButtonLeft = 8, kButtonTop = 189, kButtonWidth = 121, kButtonHeight = 25;
constexpr int kProgressLeft = 137, kProgressTop = 189, kProgressWidth = 266, kProgressHeight = 25;
constexpr int kFontPointSize = 8;
const char* const kFontFamily = "Tahoma";
const char* const kDrosvelIconPath = ":/icons/drosvel.svg";
// The context the updater's texts are marked with for translation.
const char* const kTextContext = "UpdaterTexts";

constexpr int kSmallestInfoPointSize = 6;  // the info text is never set smaller to fit
constexpr int kButtonTextPadding = 12;  // the frame and margins of a push button, both sides together

QString Q(const std::string& text) { return QString::fromStdString(text); }

// Where the window's font is wider than the one it was laid out for, a button's caption is set
// narrower (a condensed face, else a smaller size) rather than cut off.
void FitCaption(QPushButton* button) {
    static constexpr QFont::Stretch kStretches[] = {QFont::Unstretched, QFont::SemiCondensed, QFont::Condensed};
    const int room = button->width() - kButtonTextPadding;
    QFont font = button->font();
    for (const QFont::Stretch stretch : kStretches) {
        font.setStretch(stretch);
        if (QFontMetrics(font).horizontalAdvance(button->text()) <= room) {
            button->setFont(font);
            return;
        }
    }
    while (font.pointSize() > 1 && QFontMetrics(font).horizontalAdvance(button->text()) > room)
        font.setPointSize(font.pointSize() - 1);
    button->setFont(font);
}

// Where the info text needs more lines than its label has (a font wider than the one the window was
// laid out for, a longer translation), its blank lines go first and then the font shrinks, so the
// text is shown whole instead of running under the progress bar.
void FitInfoText(QLabel* label, const QString& text, const QFont& font) {
    const auto fits = [label] { return label->heightForWidth(label->width()) <= label->height(); };
    label->setFont(font);
    label->setText(text);
    if (fits()) return;
    QString tighter = text;
    while (tighter.contains(QStringLiteral("\n\n"))) tighter.replace(QStringLiteral("\n\n"), QStringLiteral("\n"));
    label->setText(tighter);
    QFont smaller = font;
    while (!fits() && smaller.pointSize() > kSmallestInfoPointSize) {
        smaller.setPointSize(smaller.pointSize() - 1);
        label->setFont(smaller);
    }
}

// QProgressBar counts in int: a larger maximum is scaled down, keeping the proportion.
int ToBarUnits(std::int64_t value, std::int64_t maximum) {
    constexpr std::int64_t kLimit = std::numeric_limits<int>::max();
    if (maximum <= kLimit) return static_cast<int>(value);
    return static_cast<int>(value / (maximum / kLimit + 1));
}
}  // namespace

QString DisplayText(const std::string& text) {
    QString shown = Q(text);
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return shown;
}

TDrosvelWindow::TDrosvelWindow(QWidget* parent) : QWidget(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint) {
    QFont font(QString::fromLatin1(kFontFamily));
    font.setPointSize(kFontPointSize);
    setFont(font);
    setWindowTitle(Q(Translate(texts::kCaption)));
    setWindowIcon(QIcon(QString::fromLatin1(kDrosvelIconPath)));  // the desktop entry's icon
    setFixedSize(kClientWidth, kClientHeight);

    auto label = [this](const char* text, int top) {
        auto* l = new QLabel(Q(Translate(text)), this);
        l->move(kLabelLeft, top);
        l->adjustSize();
        return l;
    };
    HardVersionLabel = label(texts::kHardVersionLabel, 8 + 3);
    HardVersionEdit = MakeVersionEdit(7);
    CurrSoftVersionLabel = label(texts::kCurrSoftVersionLabel, 35 + 3);
    CurrSoftVersionEdit = MakeVersionEdit(34);
    NewSoftVersionLabel = label(texts::kNewSoftVersionLabel, 62 + 3);
    NewSoftVersionEdit = MakeVersionEdit(61);
    // The boxes begin where the widest label ends (the font really used may be wider than the one
    // the window was drawn for); their right edges stay.
    int labelsEnd = 0;
    for (const QLabel* l : {HardVersionLabel, CurrSoftVersionLabel, NewSoftVersionLabel})
        labelsEnd = std::max(labelsEnd, l->geometry().right() + 1);
    const int editLeft = std::max(kEditLeft, labelsEnd + kLabelGap);
    for (QLineEdit* edit : {HardVersionEdit, CurrSoftVersionEdit, NewSoftVersionEdit})
        edit->setGeometry(editLeft, edit->y(), kEditLeft + kEditWidth - editLeft, edit->height());
    HardVersionEdit->setText(Q(Translate(texts::kVersionMissing)));
    CurrSoftVersionEdit->setText(Q(Translate(texts::kVersionMissing)));

    for (int index = 0; index < kDrosvelIconCount; ++index) ImageList.append(DrawDrosvelIcon(index));
    Image = new QLabel(this);
    Image->setGeometry(kImageLeft, kImageTop, kImageSize, kImageSize);
    Image->setScaledContents(true);
    Image->setAttribute(Qt::WA_TranslucentBackground);
    Image->setPixmap(ImageList[iiInformation]);

    InfoLabel = new QLabel(Q(Translate(texts::kInitialInfo)), this);
    InfoLabel->setGeometry(kInfoLeft, kInfoTop, kInfoWidth, kInfoHeight);
    InfoLabel->setTextFormat(Qt::PlainText);
    InfoLabel->setWordWrap(true);
    InfoLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    UpdateButton = new QPushButton(Q(Translate(texts::kUpdateButton)), this);
    UpdateButton->setGeometry(kButtonLeft, kButtonTop, kButtonWidth, kButtonHeight);
    UpdateButton->setEnabled(false);
    FitCaption(UpdateButton);
    connect(UpdateButton, &QPushButton::clicked, this, [this] {
        if (onUpdateClicked) onUpdateClicked();
    });

    ProgressBar = new QProgressBar(this);
    ProgressBar->setGeometry(kProgressLeft, kProgressTop, kProgressWidth, kProgressHeight);
    ProgressBar->setRange(0, 1);
    ProgressBar->setValue(0);
    ProgressBar->setVisible(false);
}

QLineEdit* TDrosvelWindow::MakeVersionEdit(int top) {
    auto* edit = new QLineEdit(this);
    edit->setGeometry(kEditLeft, top, kEditWidth, kEditHeight);
    MakeInfoEdit(*edit);
    return edit;
}

std::string TDrosvelWindow::Translate(const char* textId) const {
    return QCoreApplication::translate(kTextContext, textId).toStdString();
}

void TDrosvelWindow::SetCaption(const std::string& caption) { setWindowTitle(Q(caption)); }

void TDrosvelWindow::SetVersionTexts(const std::string& hardVersion, const std::string& currSoftVersion,
                                     const std::string& newSoftVersion) {
    HardVersionEdit->setText(Q(hardVersion));
    CurrSoftVersionEdit->setText(Q(currSoftVersion));
    NewSoftVersionEdit->setText(Q(newSoftVersion));
}

void TDrosvelWindow::SetInfo(const std::string& text, TDrosvelIcon icon) {
    FitInfoText(InfoLabel, DisplayText(text), font());
    if (icon != imageIndex_) {
        imageIndex_ = icon;
        Image->setPixmap(ImageList.value(icon));  // an index outside the list shows no icon
    }
}

void TDrosvelWindow::SetUpdateEnabled(bool enabled) { UpdateButton->setEnabled(enabled); }

void TDrosvelWindow::SetProgress(bool visible, std::int64_t position, std::int64_t maximum) {
    const int barMaximum = ToBarUnits(maximum, maximum);
    ProgressBar->setRange(0, std::max(barMaximum, 1));
    ProgressBar->setValue(ToBarUnits(position, maximum));
    ProgressBar->setVisible(visible);
}

void TDrosvelWindow::ShowMessageBox(const std::string& text, const std::string& caption, int flags) {
    if (messageBoxHook) {
        messageBoxHook(DisplayText(text), Q(caption), flags);
        return;
    }
    QMessageBox box(flags == kMessageBoxIconError ? QMessageBox::Critical : QMessageBox::Information, Q(caption),
                    DisplayText(text), QMessageBox::Ok, isVisible() ? this : nullptr);
    box.exec();
}

bool TDrosvelWindow::AskQuestion(const std::string& text, const std::string& caption) {
    if (questionHook) return questionHook(DisplayText(text), Q(caption));
    return QMessageBox::question(isVisible() ? this : nullptr, Q(caption), DisplayText(text),
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

void TDrosvelWindow::closeEvent(QCloseEvent* event) {
    if (!isUpdating || !isUpdating() || !onCancelRequested) {
        event->accept();
        return;
    }
    // Closing in the middle of an update could strand the button: ask, then cancel it cleanly and
    // close once the button's state is known.
    event->ignore();
    if (closeAfterCancel_) return;  // the cancel runs already
    if (!AskQuestion(Translate(updater_texts::kAskCancelOnClose), Translate(updater_texts::kMessageBoxCaption))) return;
    closeAfterCancel_ = true;
    UpdateButton->setEnabled(false);
    onCancelRequested();
}

void TDrosvelWindow::CancelEnded() {
    if (!closeAfterCancel_) return;
    closeAfterCancel_ = false;
    close();
}

void TDrosvelWindow::ShowWindow() {
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    show();
}

void TDrosvelWindow::CloseWindow() {
    close();
    emit windowClosed();
}

}  // namespace ostrel
