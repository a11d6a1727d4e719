#include "configurator/qt/KelmetWindow.h"

#include <algorithm>

#include "common/CommonUtils.h"
#include "configurator/qt/KelmetImageList.h"
#include "configurator/qt/KelmetMessageBox.h"
#include "configurator/qt/widgets/NavBarGroup.h"
#include "configurator/qt/widgets/NavBarItem.h"
#include "configurator/qt/widgets/NavigationBar.h"
#include "configurator/qt/widgets/PanelStatusBar.h"
#include "configurator/qt/widgets/StatusPanel.h"
#include "configurator/KelmetTexts.h"

#include <QCoreApplication>
#include <QFont>
#include <QKeySequence>
#include <QShortcut>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace ostrel {

namespace {
// The window's client area; the width is fixed, the height may grow a little.
constexpr int kClientWidth = 555;
constexpr int kClientMinHeight = 340;
constexpr int kClientMaxHeight = 347;
constexpr int kFontPointSize = 8;
const char* const kPageImageProperty = "PageImageIndex";
const char* const kKelmetIconPath = ":/icons/kelmet.svg";
constexpr int kImageSize = 32;
}  // namespace

TKelmetWindow::TKelmetWindow(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("KelmetMainForm"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFont(QFont(QStringLiteral("Tahoma"), kFontPointSize));
    setFixedWidth(kClientWidth);
    setMinimumHeight(kClientMinHeight);
    setMaximumHeight(kClientMaxHeight);
    resize(kClientWidth, kClientMinHeight);

    setWindowTitle(QCoreApplication::translate(kelmet_texts::kKelmetTextContext, kelmet_texts::kKelmetCaption));
    MessageBoxHandler = [this](const QString& caption, const QString& text, int flags) {
        ShowModalMessageBox(this, caption, text, flags);
    };

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    column->addLayout(row, 1);

    CreateNavigation();
    // The desktop entry's icon; the settings picture where the icon cannot be drawn.
    const QIcon icon(QString::fromLatin1(kKelmetIconPath));
    setWindowIcon(icon.pixmap(kImageSize).isNull() ? NavBar->image(kImageSettingsGroup) : icon);
    row->addWidget(NavBar);
    CreatePages();
    row->addWidget(PageContol, 1);
    CreateStatusBar();
    column->addWidget(StatusBar);

    FillFixedLists();
    ConnectInputRules();
    ConnectSettingEntries();
    ConnectToolItems();

    connect(OptionGroup, &NavBarGroup::clicked, this, &TKelmetWindow::OnOptionGroupClick);
    connect(OptionGroup, &NavBarGroup::selectedLinkChanged, this,
            &TKelmetWindow::OnOptionGroupSelectedLinkChanged);
    connect(ToolGroup, &NavBarGroup::clicked, this, &TKelmetWindow::OnToolsGroupClick);
    connect(StatusBar->Panels(1), &StatusPanel::clicked, this, &TKelmetWindow::OnStatusBarPanels1Click);
    connect(StatusBar->Panels(2), &StatusPanel::clicked, this, &TKelmetWindow::OnStatusBarPanels2Click);

    PageContol->setCurrentWidget(InfoTabSheet);
    OnOptionGroupClick();  // the Info item shows as the current page's
    CreateAccelerators();

    // The logic last: it shows itself through the controls made above.
    form_ = std::make_unique<TKelmetMainForm>(*this);
}

void TKelmetWindow::CreateAccelerators()
{
    const auto accelerator = [this](NavBarItem* item, const QKeySequence& keys) {
        auto* shortcut = new QShortcut(keys, this);
        connect(shortcut, &QShortcut::activated, item, [item] {
            if (!item->isHidden())  // a hidden item (Cancel while idle) is not there to pick
                item->click();      // does nothing while the item is disabled
        });
        item->setToolTip(item->caption() + QStringLiteral(" (") + keys.toString(QKeySequence::NativeText)
                         + QLatin1Char(')'));
    };
    accelerator(ReadButtonToolItem, QKeySequence(Qt::CTRL | Qt::Key_R));
    accelerator(WriteButtonToolItem, QKeySequence(Qt::CTRL | Qt::Key_W));
    accelerator(OpenFileToolItem, QKeySequence(Qt::CTRL | Qt::Key_O));
    accelerator(SaveFileToolItem, QKeySequence(Qt::CTRL | Qt::Key_S));
    accelerator(CancelToolItem, QKeySequence(Qt::Key_Escape));
}

TKelmetWindow::~TKelmetWindow() { form_.reset(); }

int TKelmetWindow::PageImageIndex(const QWidget* page)
{
    return page ? page->property(kPageImageProperty).toInt() : -1;
}

QWidget* TKelmetWindow::ActivePage() const { return PageContol->currentWidget(); }

void TKelmetWindow::KeepFocusInNavBar(std::initializer_list<QWidget*> going, QWidget* next)
{
    // An item of the bar that is disabled or hidden while it has the focus hands the focus on to the
    // next control of the window: the page's first setting, where the next arrow key would change
    // it. Moved first to an item that stays usable, the focus stays in the bar.
    QWidget* focused = focusWidget();
    if (!focused || std::find(going.begin(), going.end(), focused) == going.end())
        return;
    const bool usable = next && next->isEnabled() && next->isVisibleTo(this);
    (usable ? next : NavBar->groupHeader(ToolGroup))->setFocus(Qt::OtherFocusReason);
}

void TKelmetWindow::OnStatusBarPanels2Click()
{
    RunGuarded("TKelmetMainForm.OnStatusBarPanels2Click", [&] {
        const StatusPanel* status = StatusBar->Panels(2);
        if (!Form().StatusDetail.empty())
            Form().OnStatusBarPanels2Click();
        else if (status->textCut())
            Form().ShowMessageBox(status->text().toStdString(),
                                  status->color().isValid() ? kMessageBoxIconError : kMessageBoxIconInformation);
    });
}

void TKelmetWindow::OnOptionGroupClick()
{
    RunGuarded("TKelmetMainForm.OnOptionGroupClick", [&] {
        NavBar->setAllowSelectLinks(true);
        const QWidget* page = ActivePage();
        if (!page)
            return;
        const auto& links = OptionGroup->links();
        for (int i = 0; i < links.size(); ++i)
            if (links[i]->smallImageIndex() == PageImageIndex(page))
                OptionGroup->setSelectedLinkIndex(i);
    });
}

void TKelmetWindow::OnOptionGroupSelectedLinkChanged()
{
    RunGuarded("TKelmetMainForm.OnOptionGroupSelectedLinkChanged", [&] {
        const NavBarItem* item = OptionGroup->selectedLink();
        if (!item)
            return;
        for (int i = 0; i < PageContol->count(); ++i) {
            if (PageImageIndex(PageContol->widget(i)) == item->smallImageIndex()) {
                PageContol->setCurrentIndex(i);
                return;
            }
        }
    });
}

void TKelmetWindow::OnToolsGroupClick()
{
    // The tool items act as buttons: none of them stays selected.
    RunGuarded("TKelmetMainForm.OnToolsGroupClick", [&] { NavBar->setAllowSelectLinks(false); });
}

}  // namespace ostrel
