// The window in both languages at its size of 555 x 340: every text is there whole on every page.

#include "configurator/qt/KelmetWindow.h"

#include "configurator/KelmetTexts.h"
#include "common/TextFit.h"
#include "configurator/qt/widgets/NavBarGroup.h"
#include "configurator/qt/widgets/NavBarItem.h"
#include "configurator/qt/widgets/NavigationBar.h"
#include "configurator/qt/widgets/PanelStatusBar.h"
#include "configurator/qt/widgets/StatusPanel.h"
#include "i18n/SpokenLanguage.h"

#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace ostrel {
namespace {

namespace texts = kelmet_texts;

// For each language the window is rebuilt under that language, shown at its fixed size, and every
// status text, group and option page is checked for cut texts.
TEST(KelmetLanguage, EveryTextFitsOnEveryPageInRussianAndEnglish)
{
    for (const UiLanguage language : {UiLanguage::Russian, UiLanguage::English}) {
        SCOPED_TRACE(language == UiLanguage::English ? "English" : "Russian");
        testing::SpokenLanguage spoken(language);
        // The assert stops this language's checks if the expected loading state is not met.
        ASSERT_EQ(spoken.loaded(), language == UiLanguage::English);
        TKelmetWindow form;
        form.Form().FillMainChannelList();
        // Fills the main list and picks profile 0 as the input rules fixture does, so the pages
        // show their usual controls.
        form.WorkProfileComboBox->setCurrentIndex(0);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        EXPECT_EQ(form.size(), QSize(555, 340));
        EXPECT_EQ(form.ReadButtonToolItem->caption(),
                  language == UiLanguage::English ? QStringLiteral("Read") : QStringLiteral("Считать"));

        // Both connection texts fit their panel, and so does the longest plain status text.
        for (const char* state : {texts::kConnected, texts::kDisconnected}) {
            // Panel 1 holds the connection state; each translated text is set in turn and must fit
            // whole.
            form.StatusBar->Panels(1)->setText(QString::fromStdString(form.Form().Tr(state)));
            EXPECT_FALSE(form.StatusBar->Panels(1)->textCut()) << form.Form().Tr(state);
        }
        for (const char* status : {texts::kConnectRequest, texts::kPortInUse}) {
            // The status texts go through ShowStatus into panel 2.
            form.Form().ShowStatus(form.Form().Tr(status));
            EXPECT_FALSE(form.StatusBar->Panels(2)->textCut()) << form.Form().Tr(status);
        }

        for (NavBarGroup* group : {form.OptionGroup, form.ToolGroup}) {
            // Each group header is opened in turn, and processEvents lets the layout settle before
            // CutTexts scans the window; an empty joined string means nothing is cut, and
            // otherwise the failure lists the cut texts.
            form.NavBar->groupHeader(group)->click();
            QApplication::processEvents();
            EXPECT_EQ(testing::CutTexts(form).join(QStringLiteral(" | ")).toStdString(), "") << group->caption().toStdString();
        }
        // Reopens the option group, since the tool group was opened last, so its page links can be
        // clicked.
        form.NavBar->groupHeader(form.OptionGroup)->click();
        for (NavBarItem* page : form.OptionGroup->links()) {
            page->click();
            QApplication::processEvents();
            EXPECT_EQ(testing::CutTexts(form).join(QStringLiteral(" | ")).toStdString(), "") << page->caption().toStdString();
            // Nothing of the page reaches into the status bar.
            for (QWidget* child : form.ActivePage()->findChildren<QWidget*>()) {
                if (child->isVisible()) {
                    // Maps each visible child's bottom edge into window coordinates; it must not
                    // lie below the top of the status bar.
                    EXPECT_LE(child->mapTo(&form, QPoint(0, child->height())).y(), form.StatusBar->y())
                        << child->objectName().toStdString();
                }
            }
        }
    }
}

}  // namespace
}  // namespace ostrel
