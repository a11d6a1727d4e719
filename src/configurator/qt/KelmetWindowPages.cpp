// The window's layout: navigation bar, the five pages with every settings control and its limits,
// and the status bar.

#include "configurator/qt/KelmetImageList.h"
#include "configurator/qt/KelmetWindow.h"
#include "configurator/KelmetTexts.h"
#include "configurator/qt/widgets/ComboBoxItems.h"
#include "configurator/qt/widgets/MaskedEdit.h"
#include "configurator/qt/widgets/NavBarGroup.h"
#include "configurator/qt/widgets/NavBarItem.h"
#include "configurator/qt/widgets/NavigationBar.h"
#include "configurator/qt/widgets/PanelStatusBar.h"
#include "configurator/qt/widgets/SpinEdit.h"
#include "configurator/qt/widgets/StatusPanel.h"
#include "platform/qt/widgets/InfoEdit.h"
#include "settings/SettingLimits.h"
#include "settings/SettingTexts.h"

#include <algorithm>

#include <QCheckBox>
#include <QFontMetrics>
#include <QCoreApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace ostrel {

namespace {
// The settings model's channel names are translated in this context.
const char* const kChannelNameContext = "ChannelModes";
// Fixed width of the navigation bar; CreateStatusBar gives the first status panel the same width
// so that the panel sits under the bar.
constexpr int kNavBarWidth = 150;
// Lower bound of the connection panel's width; CreateStatusBar widens the panel when either
// connection text, in the font it really uses, needs more room.
constexpr int kConnectionPanelWidth = 70;
// Room beside a panel's text, both sides together.
constexpr int kPanelTextPadding = 6;
// One width for every spin edit and for the subscriber number edit, so that these right-aligned
// fields form one even column in their groups.
constexpr int kSpinEditWidth = 70;
// Minimum width of a non-editable list. The two channel lists drop to kChannelListMinWidth because
// they share one row with both their labels.
constexpr int kFixedListMinWidth = 100;
constexpr int kChannelListMinWidth = 70;
// Used for a page's outer margins, for the spacing between its stacked groups, and for the gap
// between the two channel pairs.
constexpr int kPageMargin = 4;
// Vertical spacing between the rows of a group's grid; the horizontal spacing is kLabelGap.
constexpr int kRowSpacing = 2;
// Margins inside each grid group; the transmit group keeps only its top one and uses
// kTransmitSideMargin at the sides.
constexpr int kGroupMargin = 6;
constexpr int kTransmitSideMargin = 3;
// Room between a label and the control it names.
constexpr int kLabelGap = 6;
// The padding and frame of a line edit, both sides together, beyond its text.
constexpr int kEditFramePadding = 12;

// Masks of the typed numbers: the subscriber number is exactly four digits; a phone number is an
// optional leading plus and digits.
const char* const kSubscriberNumberMask = R"(\d\d\d\d)";
// Used by NewPhone for the four phone fields; the subscriber mask is given to SubscriberNumberEdit
// alone.
const char* const kPhoneNumberMask = R"((\+)?\d+)";


// Sets the Qt object name from a Latin-1 literal and hands back the same pointer with its own
// type, so creating, naming and storing a widget in a member fit in one expression.
template <class Widget>
Widget* Named(Widget* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// Creates a page owned by the stack and tags it with its navigation image index as the dynamic
// property "PageImageIndex". It gives the page the vertical layout that NewGroup appends to, then
// adds the page last to the stack. The stack's order is therefore the order of the Create*Page
// calls.
QWidget* NewPage(QStackedWidget* pages, const char* name, int imageIndex)
{
    auto* page = Named(new QWidget(pages), name);
    page->setProperty("PageImageIndex", imageIndex);
    auto* column = new QVBoxLayout(page);
    // The same value serves as margin and as spacing between groups.
    column->setContentsMargins(kPageMargin, kPageMargin, kPageMargin, kPageMargin);
    column->setSpacing(kPageMargin);
    pages->addWidget(page);
    return page;
}

// Creates a titled group whose grid gives all spare width to column 0, the captions, so the fields
// in column 1 keep their own width at the right edge. The group is appended to the page's layout,
// so groups stack in creation order; the page must already have a layout, as NewPage gives it.
QGroupBox* NewGroup(QWidget* page, const char* name, const QString& title)
{
    auto* group = Named(new QGroupBox(title, page), name);
    auto* grid = new QGridLayout(group);
    grid->setContentsMargins(kGroupMargin, kGroupMargin, kGroupMargin, kGroupMargin);
    grid->setVerticalSpacing(kRowSpacing);
    grid->setHorizontalSpacing(kLabelGap);
    grid->setColumnStretch(0, 1);
    page->layout()->addWidget(group);
    return group;
}

// The cast holds only for groups made by NewGroup; TransmitChannelGB has a vertical layout and
// must not be passed here.
QGridLayout* GridOf(QGroupBox* group) { return static_cast<QGridLayout*>(group->layout()); }

// Appends a row after all rows used so far, so rows appear in call order: the caption goes in
// column 0 and the field in column 1. The label's buddy is the field, so the caption's shortcut
// focuses it. Word wrap lets a long caption break instead of widening the group. The label is
// returned so the caller can name or hide it, as the GPRS auto-test row does.
QLabel* AddRow(QGroupBox* group, const QString& caption, QWidget* field)
{
    QGridLayout* grid = GridOf(group);
    const int row = grid->rowCount();
    auto* label = new QLabel(caption, group);
    label->setWordWrap(true);
    label->setBuddy(field);
    grid->addWidget(label, row, 0);
    grid->addWidget(field, row, 1, Qt::AlignRight);  // fields line up on the right in every group
    return label;
}

// A spin edit for a setting typed as a number, with the setting's range and first value.
SpinEdit* NewSpin(QWidget* parent, const char* name, const char* setting)
{
    // NumberLimitsOf is looked up by the setting name, so the name must be one that has number
    // limits.
    const TNumberLimits& limits = NumberLimitsOf(setting);
    auto* edit = Named(new SpinEdit(parent), name);
    // The range goes in before the first value, so that value is set on an edit that already has
    // the setting's range.
    edit->setRange(limits.Minimum, limits.Maximum);
    edit->setValue(limits.Initial);
    // Same width as the subscriber number edit on the common page.
    edit->setFixedWidth(kSpinEditWidth);
    return edit;
}

// A text edit that holds as many characters as the setting's field.
// Wide enough to show count characters of the given width without scrolling.
void FitWidth(QLineEdit* edit, int count, int characterWidth)
{
    // Example: 20 characters 7 pixels wide give 20 * 7 + 12 = 152 pixels at least. Only the
    // minimum is set, so the layout may still make the edit wider.
    edit->setMinimumWidth(count * characterWidth + kEditFramePadding);
}

// The setting's longest text, from its FindParam entry, both caps the typed length and sizes the
// field. FindParam's result is dereferenced unchecked, so the name must be a known setting.
// Example: a longest text of 32 with an average character of 6 pixels gives a maximum length of 32
// and a minimum width of 32 * 6 + 12 = 204.
QLineEdit* NewText(QWidget* parent, const char* name, const char* setting)
{
    auto* edit = Named(new QLineEdit(parent), name);
    const int longest = static_cast<int>(LongestText(*FindParam(setting)));
    edit->setMaxLength(longest);
    // Names and addresses: the font's average character per character.
    FitWidth(edit, longest, edit->fontMetrics().averageCharWidth());
    return edit;
}

// The mask text is read as Latin-1 and becomes the edit's edit mask.
MaskedEdit* NewMasked(QWidget* parent, const char* name, const char* mask)
{
    auto* edit = Named(new MaskedEdit(parent), name);
    edit->setEditMask(QString::fromLatin1(mask));
    return edit;
}

// A phone number: its longest allowed value in digits.
MaskedEdit* NewPhone(QWidget* parent, const char* name, const char* setting)
{
    // Sized by the width of the digit '0' rather than the average character, since a number is
    // mostly digits. Example: a longest text of 15 with a 7-pixel '0' gives 15 * 7 + 12 = 117
    // pixels. No maximum length is set here.
    MaskedEdit* edit = NewMasked(parent, name, kPhoneNumberMask);
    FitWidth(edit, static_cast<int>(LongestText(*FindParam(setting))),
             edit->fontMetrics().horizontalAdvance(QLatin1Char('0')));
    return edit;
}

// A line edit that MakeInfoEdit turns into a display field of the Info page; ShowIdentity fills
// these.
QLineEdit* NewInfoText(QWidget* parent, const char* name)
{
    auto* edit = Named(new QLineEdit(parent), name);
    MakeInfoEdit(*edit);
    return edit;
}

// Created empty: FillFixedLists fills the work profile list, and ShowChannelLists fills the
// channel lists.
QComboBox* NewFixedList(QWidget* parent, const char* name)
{
    auto* list = Named(new QComboBox(parent), name);
    // Without editing, the current index is always one of the list's items or -1, which the
    // index-based handlers rely on.
    list->setEditable(false);  // only an item can be picked
    list->setMinimumWidth(kFixedListMinWidth);
    return list;
}
}  // namespace

// Builds the navigation bar: the image list first, because groups and items are given indices into
// it; then each group followed by its items, so that every item joins the group made just before
// it. The Read and Write items are later recorded in OperationItem by ConnectToolItems.
void TKelmetWindow::CreateNavigation()
{
    NavBar = Named(new NavigationBar(this), "NavBar");
    NavBar->setFixedWidth(kNavBarWidth);
    // Must precede every addGroup and addItem call below, which pass image indices.
    ImageList = CreateKelmetImageList();
    NavBar->setImages(ImageList);

    OptionGroup = NavBar->addGroup(QCoreApplication::translate("ostrel::TKelmetMainForm", "Настройки"), kImageSettingsGroup);
    OptionGroup->setObjectName(QStringLiteral("OptionGroup"));
    InfoOptionItem = Named(NavBar->addItem(OptionGroup, QCoreApplication::translate("ostrel::TKelmetMainForm", "Информация"), kImageInfo),
                           "InfoOptionItem");
    CommonOptionItem = Named(NavBar->addItem(OptionGroup, QCoreApplication::translate("ostrel::TKelmetMainForm", "Общие"), kImageCommon),
                             "CommonOptionItem");
    VoiceOptionItem = Named(NavBar->addItem(OptionGroup, QCoreApplication::translate("ostrel::TKelmetMainForm", "Голос"), kImageVoice),
                            "VoiceOptionItem");
    // The GPRS and CSD captions are the same in every language and are not passed through
    // translate.
    GPRSOptionItem = Named(NavBar->addItem(OptionGroup, QStringLiteral("GPRS"), kImageGprs),
                           "GPRSOptionItem");
    CSDOptionItem = Named(NavBar->addItem(OptionGroup, QStringLiteral("CSD"), kImageCsd),
                          "CSDOptionItem");

    ToolGroup = NavBar->addGroup(QCoreApplication::translate("ostrel::TKelmetMainForm", "Операции"), kImageOperationsGroup);
    ToolGroup->setObjectName(QStringLiteral("ToolGroup"));
    ReadButtonToolItem = Named(NavBar->addItem(ToolGroup, QCoreApplication::translate("ostrel::TKelmetMainForm", "Считать"), kImageRead),
                               "ReadButtonToolItem");
    WriteButtonToolItem = Named(NavBar->addItem(ToolGroup, QCoreApplication::translate("ostrel::TKelmetMainForm", "Записать"), kImageWrite),
                                "WriteButtonToolItem");
    OpenFileToolItem = Named(NavBar->addItem(ToolGroup, QCoreApplication::translate("ostrel::TKelmetMainForm", "Открыть"), kImageOpenFile),
                             "OpenFileToolItem");
    SaveFileToolItem = Named(NavBar->addItem(ToolGroup, QCoreApplication::translate("ostrel::TKelmetMainForm", "Сохранить"), kImageSaveFile),
                             "SaveFileToolItem");
    CancelToolItem = Named(NavBar->addItem(ToolGroup, QCoreApplication::translate("ostrel::TKelmetMainForm", "Отмена"), kImageCancel),
                           "CancelToolItem");
    // Hidden at the start; SetOperationRunning shows Cancel only while an operation runs.
    CancelToolItem->setVisible(false);
}

// The call order fixes the stack order Info, Common, Voice, GPRS, CSD, which the array in ShowPage
// follows index by index.
void TKelmetWindow::CreatePages()
{
    PageContol = Named(new QStackedWidget(this), "PageContol");
    CreateInfoPage();
    CreateCommonPage();
    CreateVoicePage();
    CreateGprsPage();
    CreateCsdPage();
}

// The Info page: a caption above each read-only edit in one column, with a closing stretch that
// keeps them at the top.
void TKelmetWindow::CreateInfoPage()
{
    InfoTabSheet = NewPage(PageContol, "InfoTabSheet", kImageInfo);
    // The cast holds because NewPage gave every page a QVBoxLayout.
    auto* column = static_cast<QVBoxLayout*>(InfoTabSheet->layout());
    // Captures column and the page by reference; it is called only within this function, while
    // both are alive.
    const auto addInfo = [&](const QString& caption, const char* name) {
        column->addWidget(new QLabel(caption, InfoTabSheet));
        QLineEdit* edit = NewInfoText(InfoTabSheet, name);
        column->addWidget(edit);
        return edit;
    };
    ModelInfoEdit = addInfo(QCoreApplication::translate("ostrel::TKelmetMainForm", "Модель"), "ModelInfoEdit");
    HardVersionInfoEdit = addInfo(QCoreApplication::translate("ostrel::TKelmetMainForm", "Аппаратная версия"), "HardVersionInfoEdit");
    SoftVersionInfoEdit = addInfo(QCoreApplication::translate("ostrel::TKelmetMainForm", "Программная версия"), "SoftVersionInfoEdit");
    column->addStretch(1);
}

// The common page has two parts. The first is a grid group of the general settings. The second is
// a hand-built transmit group whose vertical layout holds the row of the two channel lists and
// then a stretch. ShowAutoTestFrame later appends the auto-test frame after that stretch, so the
// frame sits at the group's bottom.
void TKelmetWindow::CreateCommonPage()
{
    CommonTabSheet = NewPage(PageContol, "CommonTabSheet", kImageCommon);

    CommonPropertyGB = NewGroup(CommonTabSheet, "CommonPropertyGB", QCoreApplication::translate("ostrel::TKelmetMainForm", "Общие"));
    WorkProfileComboBox = NewFixedList(CommonPropertyGB, "WorkProfileComboBox");
    AddRow(CommonPropertyGB, QCoreApplication::translate("ostrel::TKelmetMainForm", "Профиль работы"), WorkProfileComboBox);
    // The subscriber number is typed against its mask rather than taken from a setting's limits.
    SubscriberNumberEdit = NewMasked(CommonPropertyGB, "SubscriberNumberEdit", kSubscriberNumberMask);
    SubscriberNumberEdit->setFixedWidth(kSpinEditWidth);
    AddRow(CommonPropertyGB, QCoreApplication::translate("ostrel::TKelmetMainForm", "Абонентский номер"), SubscriberNumberEdit);
    // Each spin edit's range and first value come from the setting named in the third argument.
    ResponseTimeSEdit = NewSpin(CommonPropertyGB, "ResponseTimeSEdit", "KEYTM");
    AddRow(CommonPropertyGB, QCoreApplication::translate("ostrel::TKelmetMainForm", "Время срабатывания кнопки, с"), ResponseTimeSEdit);
    SoundProofCB = Named(new QCheckBox(QCoreApplication::translate("ostrel::TKelmetMainForm", "Звуковое подтверждение нажатия тревожной кнопки"),
                                       CommonPropertyGB),
                         "SoundProofCB");
    // The check box takes a new row spanning both columns, so its long text is not squeezed into
    // the caption column.
    GridOf(CommonPropertyGB)->addWidget(SoundProofCB, GridOf(CommonPropertyGB)->rowCount(), 0, 1, 2);
    LBeepTimeSE = NewSpin(CommonPropertyGB, "LBeepTimeSE", "LBEEP_T");
    AddRow(CommonPropertyGB,
           QCoreApplication::translate("ostrel::TKelmetMainForm", "Интервал подачи звуковых сигналов при уровне заряда от 10% до 30 %, минуты"),
           LBeepTimeSE);
    MBeepTimeSE = NewSpin(CommonPropertyGB, "MBeepTimeSE", "MBEEP_T");
    AddRow(CommonPropertyGB,
           QCoreApplication::translate("ostrel::TKelmetMainForm", "Интервал подачи звуковых сигналов при уровне заряда меньше 10%, минуты"),
           MBeepTimeSE);

    // The auto-test frame of the work profile docks under the two lists (see the input rules).
    TransmitChannelGB = Named(new QGroupBox(QCoreApplication::translate("ostrel::TKelmetMainForm", "Каналы передачи"), CommonTabSheet),
                              "TransmitChannelGB");
    // This group's layout is a QVBoxLayout, not the grid of NewGroup, so AddRow and GridOf do not
    // apply to it.
    auto* transmit = new QVBoxLayout(TransmitChannelGB);
    // Narrower sides than the other groups: the auto-test boxes need every pixel of the row.
    transmit->setContentsMargins(kTransmitSideMargin, kGroupMargin, kTransmitSideMargin, 0);
    transmit->setSpacing(0);
    // One row: label, main list, gap, label, reserve list. Both lists have stretch 1 and share the
    // spare width equally.
    auto* lists = new QHBoxLayout;
    lists->setSpacing(kLabelGap);
    transmit->addLayout(lists);
    MainChannelComboBox = NewFixedList(TransmitChannelGB, "MainChannelComboBox");
    ReserveChannelComboBox = NewFixedList(TransmitChannelGB, "ReserveChannelComboBox");
    // Set after NewFixedList, so this smaller minimum replaces kFixedListMinWidth and both lists
    // fit on one row.
    MainChannelComboBox->setMinimumWidth(kChannelListMinWidth);
    ReserveChannelComboBox->setMinimumWidth(kChannelListMinWidth);
    lists->addWidget(new QLabel(QCoreApplication::translate("ostrel::TKelmetMainForm", "Основной канал"), TransmitChannelGB));
    lists->addWidget(MainChannelComboBox, 1);
    lists->addSpacing(kPageMargin);
    lists->addWidget(new QLabel(QCoreApplication::translate("ostrel::TKelmetMainForm", "Резервный канал"), TransmitChannelGB));
    lists->addWidget(ReserveChannelComboBox, 1);
    // The stretch sits between the lists and whatever is appended later, pushing an added
    // auto-test frame to the bottom.
    transmit->addStretch(1);
    // Added last, below the general settings group.
    CommonTabSheet->layout()->addWidget(TransmitChannelGB);
}

// The voice page: a dial group with two phone numbers, the dial count and the pause, then a
// transmission group with the handshake and kiss-off waits and the repeat count. A closing stretch
// keeps both groups at the top.
void TKelmetWindow::CreateVoicePage()
{
    CIDTabSheet = NewPage(PageContol, "CIDTabSheet", kImageVoice);

    CIDDialOptionGB = NewGroup(CIDTabSheet, "CIDDialOptionGB", QCoreApplication::translate("ostrel::TKelmetMainForm", "Параметры дозвона"));
    CIDPhone1Edit = NewPhone(CIDDialOptionGB, "CIDPhone1Edit", "TNUM1");
    AddRow(CIDDialOptionGB, QCoreApplication::translate("ostrel::TKelmetMainForm", "Телефонный номер 1"), CIDPhone1Edit);
    CIDPhone2Edit = NewPhone(CIDDialOptionGB, "CIDPhone2Edit", "TNUM2");
    AddRow(CIDDialOptionGB, QCoreApplication::translate("ostrel::TKelmetMainForm", "Телефонный номер 2"), CIDPhone2Edit);
    CIDRingCountSEdit = NewSpin(CIDDialOptionGB, "CIDRingCountSEdit", "DIALN");
    AddRow(CIDDialOptionGB, QCoreApplication::translate("ostrel::TKelmetMainForm", "Количество наборов номера"), CIDRingCountSEdit);
    CIDPauseSEdit = NewSpin(CIDDialOptionGB, "CIDPauseSEdit", "DIALP");
    AddRow(CIDDialOptionGB, QCoreApplication::translate("ostrel::TKelmetMainForm", "Пауза между наборами номера, мин"), CIDPauseSEdit);

    CIDTransmitOptionGB = NewGroup(CIDTabSheet, "CIDTransmitOptionGB", QCoreApplication::translate("ostrel::TKelmetMainForm", "Параметры передачи"));
    CIDHandshakeWaitSEdit = NewSpin(CIDTransmitOptionGB, "CIDHandshakeWaitSEdit", "HANDT");
    AddRow(CIDTransmitOptionGB, QCoreApplication::translate("ostrel::TKelmetMainForm", "Интервал ожидания HandShake, с"), CIDHandshakeWaitSEdit);
    CIDKissOffWaitSEdit = NewSpin(CIDTransmitOptionGB, "CIDKissOffWaitSEdit", "KISST");
    AddRow(CIDTransmitOptionGB, QCoreApplication::translate("ostrel::TKelmetMainForm", "Интервал ожидания KissOff, с"), CIDKissOffWaitSEdit);
    CIDRepeatCountSEdit = NewSpin(CIDTransmitOptionGB, "CIDRepeatCountSEdit", "NKISS");
    AddRow(CIDTransmitOptionGB, QCoreApplication::translate("ostrel::TKelmetMainForm", "Количество повторов передачи"), CIDRepeatCountSEdit);
    static_cast<QVBoxLayout*>(CIDTabSheet->layout())->addStretch(1);
}

// The GPRS page: a network group with the access point, the credentials, two DNS entries and the
// recovery period, then a connection group with server address, port, acknowledgement wait, repeat
// count and the auto-test period.
void TKelmetWindow::CreateGprsPage()
{
    GPRSTabSheet = NewPage(PageContol, "GPRSTabSheet", kImageGprs);

    GPRSNetworkParamGB = NewGroup(GPRSTabSheet, "GPRSNetworkParamGB", QCoreApplication::translate("ostrel::TKelmetMainForm", "Параметры сети"));
    GPRSAccessPointEdit = NewText(GPRSNetworkParamGB, "GPRSAccessPointEdit", "APNN1");
    AddRow(GPRSNetworkParamGB, QCoreApplication::translate("ostrel::TKelmetMainForm", "Название точки доступа (APN)"), GPRSAccessPointEdit);
    GPRSUserNameEdit = NewText(GPRSNetworkParamGB, "GPRSUserNameEdit", "GPRSU");
    AddRow(GPRSNetworkParamGB, QCoreApplication::translate("ostrel::TKelmetMainForm", "Имя пользователя"), GPRSUserNameEdit);
    GPRSPasswordEdit = NewText(GPRSNetworkParamGB, "GPRSPasswordEdit", "GPRSP");
    AddRow(GPRSNetworkParamGB, QCoreApplication::translate("ostrel::TKelmetMainForm", "Пароль"), GPRSPasswordEdit);
    GRRS_DNS1Edit = NewText(GPRSNetworkParamGB, "GRRS_DNS1Edit", "DNSN1");
    AddRow(GPRSNetworkParamGB, QCoreApplication::translate("ostrel::TKelmetMainForm", "Основной DNS"), GRRS_DNS1Edit);
    GPRS_DNS2Edit = NewText(GPRSNetworkParamGB, "GPRS_DNS2Edit", "DNSN2");
    AddRow(GPRSNetworkParamGB, QCoreApplication::translate("ostrel::TKelmetMainForm", "Запасной DNS"), GPRS_DNS2Edit);
    GPRSRecoveryTimeSEdit = NewSpin(GPRSNetworkParamGB, "GPRSRecoveryTimeSEdit", "RCONT");
    AddRow(GPRSNetworkParamGB, QCoreApplication::translate("ostrel::TKelmetMainForm", "Период восстановления, мин"), GPRSRecoveryTimeSEdit);

    GPRSConnectParamGB = NewGroup(GPRSTabSheet, "GPRSConnectParamGB", QCoreApplication::translate("ostrel::TKelmetMainForm", "Параметры соединения"));
    GPRSAddressEdit = NewText(GPRSConnectParamGB, "GPRSAddressEdit", "ADRN1");
    AddRow(GPRSConnectParamGB, QCoreApplication::translate("ostrel::TKelmetMainForm", "Адрес сервера"), GPRSAddressEdit);
    GPRSPortSEdit = NewSpin(GPRSConnectParamGB, "GPRSPortSEdit", "PORT1");
    AddRow(GPRSConnectParamGB, QCoreApplication::translate("ostrel::TKelmetMainForm", "Порт сервера"), GPRSPortSEdit);
    GPRSNetworkTimeOutSEdit = NewSpin(GPRSConnectParamGB, "GPRSNetworkTimeOutSEdit", "ACKTM");
    AddRow(GPRSConnectParamGB, QCoreApplication::translate("ostrel::TKelmetMainForm", "Интервал ожидания квитанции, с"), GPRSNetworkTimeOutSEdit);
    AttemptsCountSEdit = NewSpin(GPRSConnectParamGB, "AttemptsCountSEdit", "GPRSN");
    AddRow(GPRSConnectParamGB, QCoreApplication::translate("ostrel::TKelmetMainForm", "Количество повторов передачи"), AttemptsCountSEdit);
    GPRSAutotestTimeSEdit = NewSpin(GPRSConnectParamGB, "GPRSAutotestTimeSEdit", "PINGT");
    // AddRow returns the caption, which is named here so that it is known as
    // GPRSAutotestTimeLabel.
    GPRSAutotestTimeLabel = Named(AddRow(GPRSConnectParamGB, QCoreApplication::translate("ostrel::TKelmetMainForm", "Интервал автотеста, с"),
                                         GPRSAutotestTimeSEdit),
                                  "GPRSAutotestTimeLabel");
    // The auto-test row is built and then hidden, field and caption alike, so the row shows
    // nothing. The edit still stands in SettingControls under PINGT.
    GPRSAutotestTimeSEdit->hide();
    GPRSAutotestTimeLabel->hide();
    static_cast<QVBoxLayout*>(GPRSTabSheet->layout())->addStretch(1);
}

// The CSD page: a dial group with two phone numbers, the dial count and the pause, then a
// transmission group with the acknowledgement wait and the repeat count.
void TKelmetWindow::CreateCsdPage()
{
    CSDTabSheet = NewPage(PageContol, "CSDTabSheet", kImageCsd);

    CSDDialOptionGB = NewGroup(CSDTabSheet, "CSDDialOptionGB", QCoreApplication::translate("ostrel::TKelmetMainForm", "Параметры дозвона"));
    CSDPhone1Edit = NewPhone(CSDDialOptionGB, "CSDPhone1Edit", "TNCSD1");
    AddRow(CSDDialOptionGB, QCoreApplication::translate("ostrel::TKelmetMainForm", "Телефонный номер 1"), CSDPhone1Edit);
    CSDPhone2Edit = NewPhone(CSDDialOptionGB, "CSDPhone2Edit", "TNCSD2");
    AddRow(CSDDialOptionGB, QCoreApplication::translate("ostrel::TKelmetMainForm", "Телефонный номер 2"), CSDPhone2Edit);
    CSDRingCountSEdit = NewSpin(CSDDialOptionGB, "CSDRingCountSEdit", "DCSDN");
    AddRow(CSDDialOptionGB, QCoreApplication::translate("ostrel::TKelmetMainForm", "Количество наборов номера"), CSDRingCountSEdit);
    CSDPauseSEdit = NewSpin(CSDDialOptionGB, "CSDPauseSEdit", "DCSDP");
    AddRow(CSDDialOptionGB, QCoreApplication::translate("ostrel::TKelmetMainForm", "Пауза между наборами номера, мин"), CSDPauseSEdit);

    CSDTransmtOptionGB = NewGroup(CSDTabSheet, "CSDTransmtOptionGB", QCoreApplication::translate("ostrel::TKelmetMainForm", "Параметры передачи"));
    CSDNetworkTimeOutSEdit = NewSpin(CSDTransmtOptionGB, "CSDNetworkTimeOutSEdit", "ACSDTM");
    AddRow(CSDTransmtOptionGB, QCoreApplication::translate("ostrel::TKelmetMainForm", "Интервал ожидания квитанции, с"), CSDNetworkTimeOutSEdit);
    CSDRepeatCountSEdit = NewSpin(CSDTransmtOptionGB, "CSDRepeatCountSEdit", "CSDN");
    AddRow(CSDTransmtOptionGB, QCoreApplication::translate("ostrel::TKelmetMainForm", "Количество повторов передачи"), CSDRepeatCountSEdit);
    static_cast<QVBoxLayout*>(CSDTabSheet->layout())->addStretch(1);
}

// Three panels: 0 sits under the navigation bar at its width, 1 shows the connection state, and 2
// shows the status text, as ShowStatus uses it. The progress bar is the bar's contained control
// and stays hidden until ShowProgress makes it visible.
void TKelmetWindow::CreateStatusBar()
{
    StatusBar = Named(new PanelStatusBar(3, this), "StatusBar");
    ProgressBar = Named(new QProgressBar(StatusBar), "ProgressBar");
    ProgressBar->setTextVisible(false);
    StatusBar->setContainedControl(ProgressBar);
    ProgressBar->hide();
    // ShowWindow sets this width again from the navigation bar's actual width.
    StatusBar->Panels(0)->setPanelWidth(kNavBarWidth);

    StatusPanel* connection = StatusBar->Panels(1);
    // As wide as the longer of its two texts in the font really used, so that neither is cut.
    const QFontMetrics metrics = connection->fontMetrics();
    // Both texts are translated in the window's context, as ShowConnection's caller may show
    // either one.
    const int widest = std::max(metrics.horizontalAdvance(QCoreApplication::translate("ostrel::TKelmetMainForm", kelmet_texts::kConnected)),
                                metrics.horizontalAdvance(QCoreApplication::translate("ostrel::TKelmetMainForm", kelmet_texts::kDisconnected)));
    // Example: texts 80 and 95 pixels wide, with a frame of 1 and a margin of 2, give 95 + 6 + 2 *
    // (1 + 2) = 107, which beats 70. Short texts fall back to kConnectionPanelWidth.
    connection->setPanelWidth(std::max(kConnectionPanelWidth, widest + kPanelTextPadding
                                                                  + 2 * (connection->frameWidth() + connection->margin())));
    connection->setAlignment(Qt::AlignCenter);
    connection->setFontColor(QColor(kConnectionTextColor));
    // Starts in the disconnected color until ShowConnection reports a state.
    connection->setColor(QColor(kDisconnectedColor));
}

// Only the work profile list gets fixed items here; the channel lists come from ShowChannelLists.
// The logic works with indices, so the item order is what SelectWorkProfile and ShowWorkProfile
// refer to.
void TKelmetWindow::FillFixedLists()
{
    // Both lists start without a selection; the settings binding picks the work profile.
    ReplaceComboItems(*WorkProfileComboBox,
                      {QCoreApplication::translate("ostrel::TKelmetMainForm", "Горячий"), QCoreApplication::translate("ostrel::TKelmetMainForm", "Теплый"), QCoreApplication::translate("ostrel::TKelmetMainForm", "Холодный")});
}

}  // namespace ostrel
