/*
 * Checks the configurator window's fixed layout and controls: its size, the pages, ranges and
 * first values of its spin edits, its text limits, its navigation bar and its status bar panels.
 * PageOf finds a control's page by walking up to the ancestor that is a direct child of
 * PageContol, and several tests use it to match controls to pages or to show them. Message boxes
 * are caught by replacing MessageBoxHandler with a lambda, so no dialog blocks a test and the text
 * shown can be checked.
 */
#include "configurator/qt/KelmetWindow.h"

#include "configurator/qt/KelmetMessageBox.h"
#include "configurator/qt/widgets/MaskedEdit.h"
#include "configurator/qt/widgets/NavBarGroup.h"
#include "configurator/qt/widgets/NavBarItem.h"
#include "configurator/qt/widgets/NavigationBar.h"
#include "configurator/qt/widgets/PanelStatusBar.h"
#include "configurator/qt/widgets/SpinEdit.h"
#include "configurator/qt/widgets/StatusPanel.h"

#include <QApplication>
#include <QHelpEvent>
#include <QLineEdit>
#include <QTest>
#include <QToolTip>
#include <QProgressBar>
#include <QStackedWidget>
#include <QToolButton>

#include <gtest/gtest.h>

namespace ostrel {
namespace {

// The page a control sits on.
QWidget* PageOf(const TKelmetWindow& form, const QWidget* control)
{
    // Starting from the parent, this returns the first ancestor whose parent is PageContol, or
    // nullptr when the control is not under it.
    for (QWidget* w = control->parentWidget(); w; w = w->parentWidget())
        if (w->parentWidget() == form.PageContol)
            return w;
    return nullptr;
}

TEST(KelmetMainForm, WindowHasItsCaptionAndFixedWidth)
{
    TKelmetWindow form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Конфигуратор Кнопки"));
    EXPECT_EQ(form.minimumWidth(), 555);
    EXPECT_EQ(form.maximumWidth(), 555);
    EXPECT_EQ(form.minimumHeight(), 340);
    // Only the width is fixed at 555; the height may grow beyond 340.
    EXPECT_GE(form.maximumHeight(), 340);
    EXPECT_FALSE(form.windowFlags() & Qt::WindowMaximizeButtonHint);
}

// The controls the settings binding reaches by name, with their pages, limits and first values.
TEST(KelmetMainForm, SpinEditsHaveTheirPagesRangesAndInitialValues)
{
    TKelmetWindow form;
    struct Row {
        const char* name;
        QWidget* page;
        int minimum, maximum, initial;
    };
    // Each row is looked up by object name with findChild. GPRSAutotestTimeSEdit starts at its
    // minimum of 20 and is checked to be hidden.
    const Row rows[] = {
        {"ResponseTimeSEdit", form.CommonTabSheet, 1, 5, 4},
        {"LBeepTimeSE", form.CommonTabSheet, 0, 255, 4},
        {"MBeepTimeSE", form.CommonTabSheet, 0, 255, 4},
        {"CIDRingCountSEdit", form.CIDTabSheet, 1, 9, 1},
        {"CIDPauseSEdit", form.CIDTabSheet, 1, 10, 1},
        {"CIDHandshakeWaitSEdit", form.CIDTabSheet, 5, 30, 5},
        {"CIDKissOffWaitSEdit", form.CIDTabSheet, 1, 9, 3},
        {"CIDRepeatCountSEdit", form.CIDTabSheet, 1, 9, 3},
        {"GPRSRecoveryTimeSEdit", form.GPRSTabSheet, 1, 99, 10},
        {"GPRSPortSEdit", form.GPRSTabSheet, 1, 99999, 1},
        {"GPRSNetworkTimeOutSEdit", form.GPRSTabSheet, 20, 99, 20},
        {"AttemptsCountSEdit", form.GPRSTabSheet, 1, 255, 3},
        {"GPRSAutotestTimeSEdit", form.GPRSTabSheet, 20, 65535, 20},
        {"CSDRingCountSEdit", form.CSDTabSheet, 1, 9, 1},
        {"CSDPauseSEdit", form.CSDTabSheet, 1, 10, 1},
        {"CSDNetworkTimeOutSEdit", form.CSDTabSheet, 20, 99, 20},
        {"CSDRepeatCountSEdit", form.CSDTabSheet, 1, 255, 3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto* edit = form.findChild<SpinEdit*>(QString::fromLatin1(row.name));
        ASSERT_NE(edit, nullptr);
        // PageOf returns the page widget itself, so a control moved to another page fails here.
        EXPECT_EQ(PageOf(form, edit), row.page);
        EXPECT_EQ(edit->minimum(), row.minimum);
        EXPECT_EQ(edit->maximum(), row.maximum);
        EXPECT_EQ(edit->value(), row.initial);
    }
    EXPECT_TRUE(form.GPRSAutotestTimeSEdit->isHidden());
    EXPECT_TRUE(form.GPRSAutotestTimeLabel->isHidden());
}

TEST(KelmetMainForm, TextEditsHoldNoMoreThanTheirSettings)
{
    TKelmetWindow form;
    const std::pair<const char*, int> limits[] = {
        {"GPRSAccessPointEdit", 30}, {"GPRSUserNameEdit", 16}, {"GPRSPasswordEdit", 16},
        {"GRRS_DNS1Edit", 15},       {"GPRS_DNS2Edit", 15},    {"GPRSAddressEdit", 30},
    };
    for (const auto& [name, length] : limits) {
        auto* edit = form.findChild<QLineEdit*>(QString::fromLatin1(name));
        ASSERT_NE(edit, nullptr) << name;
        EXPECT_EQ(edit->maxLength(), length) << name;
    }
    for (QLineEdit* info : {form.ModelInfoEdit, form.HardVersionInfoEdit, form.SoftVersionInfoEdit}) {
        EXPECT_EQ(PageOf(form, info), form.InfoTabSheet);
        EXPECT_TRUE(info->isReadOnly());
        // The fields are both read-only and disabled, so they can be neither edited nor focused.
        EXPECT_FALSE(info->isEnabled());
    }
}

// In the font really used, a field shows its longest allowed value without scrolling, and the
// read-only version boxes are as readable as text (not grey on grey).
TEST(KelmetMainForm, FieldsShowTheirLongestValuesAndTheVersionBoxesAreReadable)
{
    TKelmetWindow form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    const std::pair<QLineEdit*, QString> longest[] = {
        {form.CIDPhone1Edit, QStringLiteral("+1234567890123456789")},
        {form.CSDPhone2Edit, QStringLiteral("12345678901234567890")},
        {form.GPRSAccessPointEdit, QStringLiteral("internet.provider.example.ru")},
        {form.GPRSAddressEdit, QStringLiteral("alarm-server.example.net")},
    };
    for (const auto& [edit, value] : longest) {
        SCOPED_TRACE(edit->objectName().toStdString());
        // The page is shown and made current before measuring, so the edit has its laid-out width.
        PageOf(form, edit)->show();
        form.PageContol->setCurrentWidget(PageOf(form, edit));
        QApplication::processEvents();
        edit->setText(value);
        // The cursor goes to the end, so the edit would scroll if the text did not fit.
        edit->setCursorPosition(static_cast<int>(value.size()));
        // Eight pixels beyond the text's advance leave room for the edit's frame and margins.
        EXPECT_GE(edit->width(), edit->fontMetrics().horizontalAdvance(value) + 8);
    }
    for (QLineEdit* info : {form.ModelInfoEdit, form.HardVersionInfoEdit, form.SoftVersionInfoEdit}) {
        const QPalette& colors = info->palette();
        // Disabled text must use the active window-text colour, so the disabled version boxes stay
        // readable.
        EXPECT_EQ(colors.color(QPalette::Disabled, QPalette::Text), colors.color(QPalette::Active, QPalette::WindowText));
    }
    EXPECT_FALSE(form.windowIcon().pixmap(32).isNull());
}

TEST(KelmetMainForm, NavigationItemsShowTheirPagesAndTheHeaderMarksTheCurrentOne)
{
    TKelmetWindow form;
    // At start the info page is active and its item is selected.
    EXPECT_EQ(form.ActivePage(), form.InfoTabSheet);
    EXPECT_EQ(form.OptionGroup->selectedLink(), form.InfoOptionItem);

    const std::pair<NavBarItem*, QWidget*> pages[] = {
        {form.CommonOptionItem, form.CommonTabSheet}, {form.VoiceOptionItem, form.CIDTabSheet},
        {form.GPRSOptionItem, form.GPRSTabSheet},     {form.CSDOptionItem, form.CSDTabSheet},
        {form.InfoOptionItem, form.InfoTabSheet},
    };
    for (const auto& [item, page] : pages) {
        item->click();
        EXPECT_EQ(form.ActivePage(), page) << item->caption().toStdString();
        // A click also checks the item, so the header's mark follows the page shown.
        EXPECT_TRUE(item->isChecked());
    }

    // In the tools group the items act as buttons and keep no selection ...
    form.NavBar->groupHeader(form.ToolGroup)->click();
    EXPECT_FALSE(form.NavBar->allowSelectLinks());
    // Swallows the message the save would raise, so no dialog blocks the test.
    form.MessageBoxHandler = [](const QString&, const QString&, int) {};  // the empty form fails its check
    form.SaveFileToolItem->click();
    EXPECT_FALSE(form.SaveFileToolItem->isChecked());
    // -1 means no tool item stays selected after the click.
    EXPECT_EQ(form.ToolGroup->selectedLinkIndex(), -1);

    // ... and going back to the settings marks the page on show, even one changed meanwhile.
    form.PageContol->setCurrentWidget(form.GPRSTabSheet);
    form.NavBar->groupHeader(form.OptionGroup)->click();
    EXPECT_TRUE(form.NavBar->allowSelectLinks());
    EXPECT_EQ(form.OptionGroup->selectedLink(), form.GPRSOptionItem);
    EXPECT_EQ(form.ActivePage(), form.GPRSTabSheet);
}

// The twelve small images are the window's ImageList; every item and group header shows the one
// at its image index.
TEST(KelmetMainForm, NavigationPicturesComeFromTheImageList)
{
    TKelmetWindow form;
    // Comparing cacheKey checks that each header and item uses the very pixmap at its
    // smallImageIndex, not merely a similar picture.
    ASSERT_EQ(form.ImageList.size(), 12);
    for (NavBarGroup* group : {form.OptionGroup, form.ToolGroup}) {
        EXPECT_EQ(form.NavBar->groupHeader(group)->icon().cacheKey(),
                  form.ImageList[group->smallImageIndex()].cacheKey());
        for (NavBarItem* item : group->links())
            EXPECT_EQ(item->icon().cacheKey(), form.ImageList[item->smallImageIndex()].cacheKey())
                << item->caption().toStdString();
    }
}

TEST(KelmetMainForm, OperationRunningSwapsTheToolItemsForCancel)
{
    TKelmetWindow form;
    EXPECT_TRUE(form.CancelToolItem->isHidden());
    // The order true, false, true checks both switches and that turning it on again works after
    // turning it off.
    for (bool running : {true, false, true}) {
        form.Form().SetOperationRunning(running);
        for (NavBarItem* item : {form.ReadButtonToolItem, form.WriteButtonToolItem, form.OpenFileToolItem,
                                 form.SaveFileToolItem})
            EXPECT_EQ(item->isEnabled(), !running) << item->caption().toStdString();
        EXPECT_EQ(form.CancelToolItem->isHidden(), !running);
    }
}

TEST(KelmetMainForm, StatusBarShowsProgressConnectionAndErrorsInItsPanels)
{
    TKelmetWindow form;
    // Panel 0 holds the progress bar, which stays hidden while no operation runs.
    EXPECT_EQ(form.ProgressBar->parentWidget(), form.StatusBar->Panels(0));
    EXPECT_TRUE(form.ProgressBar->isHidden());
    StatusPanel* connection = form.StatusBar->Panels(1);
    EXPECT_GE(connection->width(), 70);
    EXPECT_EQ(connection->alignment(), Qt::AlignCenter);
    EXPECT_EQ(connection->fontColor(), QColor(Qt::yellow));

    // ErrorMessage puts its text into panel 2 in red.
    form.Form().ErrorMessage("Не получен ответ от Кнопки. Переподключите Кнопку.");
    EXPECT_EQ(form.StatusBar->Panels(2)->text(), QStringLiteral("Не получен ответ от Кнопки. Переподключите Кнопку."));
    EXPECT_EQ(form.StatusBar->Panels(2)->color(), QColor(Qt::red));
}

// A status text longer than the panel is drawn cut in the window's font, never smaller; the tooltip
// and a click on the panel show it whole; a text that fits needs neither.
TEST(KelmetMainForm, LongStatusTextsAreReadWholeInTheTooltipAndOnAClick)
{
    TKelmetWindow form;
    std::vector<QString> shown;
    form.MessageBoxHandler = [&](const QString&, const QString& text, int) { shown.push_back(text); };
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    StatusPanel* status = form.StatusBar->Panels(2);

    // A short text fits, so a click on the panel opens no message box.
    form.Form().ShowStatus("Сохранение завершено");
    EXPECT_FALSE(status->textCut());
    form.OnStatusBarPanels2Click();
    EXPECT_TRUE(shown.empty());

    const QString longText = QStringLiteral("Кнопка ещё не закончила обмен настройками. Повторите операцию. "
                                            "Кнопка ещё не закончила обмен настройками.");
    form.Form().ErrorMessage(longText.toStdString());
    EXPECT_TRUE(status->textCut());
    // A tooltip event near the panel's top-left corner; the tooltip must carry the whole text, not
    // the cut one.
    QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), status->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(status, &help);
    EXPECT_EQ(QToolTip::text(), longText);
    // A real mouse click then sends the whole text through the handler exactly once.
    QTest::mouseClick(status, Qt::LeftButton);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown.back(), longText);
}

TEST(KelmetMainForm, MessageBoxesGoThroughTheReplaceableHandler)
{
    TKelmetWindow form;
    QString caption, text;
    int flags = -1;
    form.MessageBoxHandler = [&](const QString& c, const QString& t, int f) {
        caption = c;
        text = t;
        flags = f;
    };
    form.Form().ShowMessageBox("Ошибка: Введите абонентский номер", kMessageBoxIconError);
    EXPECT_EQ(caption, QStringLiteral("Конфигуратор Кнопки"));
    EXPECT_EQ(text, QStringLiteral("Ошибка: Введите абонентский номер"));
    // kMessageBoxIconError reaches the handler as flag value 16, with the window title as caption.
    EXPECT_EQ(flags, 16);
}

}  // namespace
}  // namespace ostrel
