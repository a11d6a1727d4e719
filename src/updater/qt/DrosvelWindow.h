#pragma once
// The updater's window on Qt Widgets: a fixed dialog with the three version fields, the verdict
// icon and text, UpdateButton and the progress bar. It implements DrosvelView; the logic
// (TDrosvelMainForm) decides everything it shows.

#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QWidget>
#include <functional>

#include "updater/DrosvelView.h"

namespace ostrel {

class TDrosvelWindow final : public QWidget, public DrosvelView {
    Q_OBJECT

public:
    static constexpr int kClientWidth = 410;
    static constexpr int kClientHeight = 223;

    explicit TDrosvelWindow(QWidget* parent = nullptr);

    // The owner connects UpdateButton to the logic.
    std::function<void()> onUpdateClicked;
    // Replaces the modal message box (tests); by default a QMessageBox is shown.
    std::function<void(const QString& text, const QString& caption, int flags)> messageBoxHook;
    // Replaces the modal yes/no question (tests); by default a QMessageBox asks.
    std::function<bool(const QString& text, const QString& caption)> questionHook;
    // The owner tells whether an update runs, and cancels it: closing the window during an update
    // asks first, cancels it, and closes once the cancel has ended (CancelEnded).
    std::function<bool()> isUpdating;
    std::function<void()> onCancelRequested;

    // DrosvelView
    // Through Qt's translation, in the context the texts are marked with.
    std::string Translate(const char* textId) const override;
    void SetCaption(const std::string& caption) override;
    void SetVersionTexts(const std::string& hardVersion, const std::string& currSoftVersion,
                         const std::string& newSoftVersion) override;
    void SetInfo(const std::string& text, TDrosvelIcon icon) override;
    void SetUpdateEnabled(bool enabled) override;
    void SetProgress(bool visible, std::int64_t position, std::int64_t maximum) override;
    void ShowMessageBox(const std::string& text, const std::string& caption, int flags) override;
    bool AskQuestion(const std::string& text, const std::string& caption) override;
    void CancelEnded() override;
    void ShowWindow() override;
    void CloseWindow() override;

    // The controls, for tests and screenshots.
    QLabel* HardVersionLabel;
    QLineEdit* HardVersionEdit;
    QLabel* CurrSoftVersionLabel;
    QLineEdit* CurrSoftVersionEdit;
    QLabel* NewSoftVersionLabel;
    QLineEdit* NewSoftVersionEdit;
    QLabel* Image;
    QLabel* InfoLabel;
    QPushButton* UpdateButton;
    QProgressBar* ProgressBar;
    // The five icons of the verdict, by TDrosvelIcon; Image shows a copy of one of them.
    QList<QPixmap> ImageList;
    int ImageIndex() const { return imageIndex_; }

signals:
    // The logic closed the window: the program ends.
    void windowClosed();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QLineEdit* MakeVersionEdit(int top);
    bool closeAfterCancel_ = false;
    int imageIndex_ = iiInformation;
};

// "\r" breaks the line in the logic's texts; a QLabel breaks at "\n".
QString DisplayText(const std::string& text);

}  // namespace ostrel
