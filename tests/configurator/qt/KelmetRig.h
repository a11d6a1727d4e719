#pragma once
// The configurator window on virtual time with the in-process simulated button: logs in a folder
// of the test's own, message boxes and file dialogs answered by the test.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QComboBox>
#include <QLineEdit>
#include <QString>

#include <gtest/gtest.h>

#include "common/TempFolder.h"
#include "configurator/ConfiguratorRig.h"  // kConnectLimitMs, kChainLimitMs
#include "configurator/qt/KelmetWindow.h"
#include "configurator/qt/widgets/NavBarItem.h"
#include "configurator/qt/widgets/PanelStatusBar.h"
#include "configurator/qt/widgets/StatusPanel.h"
#include "controller/AlarmButtonController.h"
#include "simulator/testing/InProcessButton.h"

namespace ostrel::testing {

class KelmetRig {
public:
    TempFolder folder;
    sim::InProcessButton button;
    TKelmetWindow form;
    std::vector<QString> messages;      // texts of the message boxes shown
    std::vector<TFileDialogSettings> dialogs;  // the file dialogs shown
    QString chosenPath;                 // what the file dialog returns (empty: cancelled)

    explicit KelmetRig(sim::SimOptions options = {}, bool plugged = true) : button(std::move(options), plugged)
    {
        form.MessageBoxHandler = [this](const QString&, const QString& text, int) { messages.push_back(text); };
        form.FileChooserHandler = [this](const TFileDialogSettings& dialog) {
            dialogs.push_back(dialog);
            return chosenPath;
        };
        form.Form().Env.Loop = &button.loop();
        form.Form().Env.PortFactory = button.portFactory();
        form.Form().Env.Source = &button.deviceSource();
        form.Form().Env.ProgramPath = "/proc/self/exe";
        form.Form().Env.LogDir = folder.path().string();
    }

    // OnFormCreate, then the start timer.
    void Start()
    {
        form.Form().OnFormCreate();
        loop().advance(1);
    }
    // Start, then run until the Info page is filled.
    void StartConnected()
    {
        Start();
        ASSERT_TRUE(RunUntil([this] { return !form.SoftVersionInfoEdit->text().isEmpty(); }, kConnectLimitMs))
            << StatusText().toStdString();
    }

    ManualEventLoop& loop() { return button.loop(); }
    TAlarmButtonController& controller() { return *form.Form().Controller; }
    bool RunUntil(const std::function<bool()>& pred, Millis limitMs) { return loop().advanceUntil(pred, limitMs); }
    // Runs until the window is idle again (the tool items usable), or the limit.
    bool RunUntilIdle(Millis limitMs = kChainLimitMs)
    {
        return RunUntil([this] { return form.CancelToolItem->isHidden(); }, limitMs);
    }

    QString ConnectionText() const { return form.StatusBar->Panels(1)->text(); }
    QString StatusText() const { return form.StatusBar->Panels(2)->text(); }
    bool StatusOnRed() const { return form.StatusBar->Panels(2)->color() == QColor(kErrorPanelColor); }
    // The command lines the button received from the n-th on.
    std::vector<std::string> LinesFrom(std::size_t n)
    {
        const auto& all = button.button().linesReceived();
        return {all.begin() + static_cast<std::ptrdiff_t>(std::min(n, all.size())), all.end()};
    }
    std::size_t LineCount() { return button.button().linesReceived().size(); }
};

inline void Pick(QComboBox* list, const QString& text) { list->setCurrentIndex(list->findText(text)); }

}  // namespace ostrel::testing
