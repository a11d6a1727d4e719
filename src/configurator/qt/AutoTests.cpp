/*
 * Builds the base auto-test frame: a grid of four equal-width columns whose top row holds the two
 * on/off boxes and whose second row takes the period edits that profile frames add through
 * AddPeriodEdit. Each box's toggled signal runs the matching virtual rule, so a profile frame's
 * override runs whenever that box changes. SetReserveAutoTestEnabled changes the reserve box's own
 * enabled flag and reruns the reserve rule. The base has no period edits, so its getters report 0
 * and its setters do nothing; the profile frames override all four.
 */
#include "configurator/qt/AutoTests.h"

#include "configurator/qt/widgets/SpinEdit.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace ostrel {

namespace {
constexpr int kFrameMargin = 4;
constexpr int kLabelSpacing = 1;
constexpr int kPeriodColumns = 4;
constexpr int kBoxRow = 0;
constexpr int kPeriodRow = 1;
}  // namespace

TAutoTestsFrame::TAutoTestsFrame(QWidget* parent) : QFrame(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, kFrameMargin, 0, kFrameMargin);
    grid->setHorizontalSpacing(0);
    grid->setVerticalSpacing(kFrameMargin);
    // Equal stretch makes each column a quarter of the width, so a span of two columns is exactly
    // one half, and an edit centred in it sits in the middle of that half.
    for (int column = 0; column < kPeriodColumns; ++column)
        grid->setColumnStretch(column, 1);
    MainAutoTestCB = new QCheckBox(tr("Автотесты, основной канал"), this);
    MainAutoTestCB->setObjectName(QStringLiteral("MainAutoTestCB"));
    // Each box as wide as its text: the two halves of the row are too narrow for the longer one.
    auto* boxes = new QHBoxLayout;
    boxes->setSpacing(0);
    grid->addLayout(boxes, kBoxRow, 0, 1, kPeriodColumns);
    boxes->addWidget(MainAutoTestCB);
    boxes->addStretch(1);
    ReserveAutoTestCB = new QCheckBox(tr("Автотесты, резервный канал"), this);
    ReserveAutoTestCB->setObjectName(QStringLiteral("ReserveAutoTestCB"));
    boxes->addWidget(ReserveAutoTestCB);

    // A box changed by code runs its rule at once, before the code goes on; setting a box to the
    // state it has runs nothing.
    connect(MainAutoTestCB, &QCheckBox::toggled, this, [this] { OnMainAutoTestCBPropertiesChange(); });
    connect(ReserveAutoTestCB, &QCheckBox::toggled, this,
            [this] { OnReserveAutoTestCBPropertiesChange(); });
}

void TAutoTestsFrame::SetReserveAutoTestEnabled(bool Enabled)
{
    // The early return keeps an unchanged state from rerunning the rule. IsSelfEnabled reads only
    // the box's own flag, so a disabled parent does not make the box look already off.
    if (IsSelfEnabled(ReserveAutoTestCB) == Enabled)
        return;
    ReserveAutoTestCB->setEnabled(Enabled);
    OnReserveAutoTestCBPropertiesChange();
}

std::uint32_t TAutoTestsFrame::GetMainAutoTestTime() { return 0; }
std::uint32_t TAutoTestsFrame::GetReserveAutoTestTime() { return 0; }
void TAutoTestsFrame::SetMainAutoTestTime(std::uint32_t) {}
void TAutoTestsFrame::SetReserveAutoTestTime(std::uint32_t) {}

void TAutoTestsFrame::OnMainAutoTestCBPropertiesChange()
{
    // Unchecking the reserve box emits toggled, so the reserve rule runs before this method
    // returns.
    if (!MainAutoTestCB->isChecked())
        ReserveAutoTestCB->setChecked(false);
}

SpinEdit* TAutoTestsFrame::AddPeriodEdit(const char* labelName, const QString& caption,
                                         const char* editName, int column, int columnSpan, int width,
                                         const TPeriodEditLimits& limits)
{
    auto* cell = new QWidget(this);
    auto* stack = new QVBoxLayout(cell);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(kLabelSpacing);
    auto* label = new QLabel(caption, cell);
    label->setObjectName(QString::fromLatin1(labelName));
    auto* edit = new SpinEdit(cell);
    edit->setObjectName(QString::fromLatin1(editName));
    edit->setRange(limits.Minimum, limits.Maximum);
    // The range is set before the value, so the initial value is applied within these limits
    // rather than the edit's earlier ones.
    edit->setValue(limits.Initial);
    edit->setFixedWidth(width);
    label->setBuddy(edit);
    stack->addWidget(label);
    stack->addWidget(edit);
    // The cast relies on the constructor's grid still being the frame's layout. The cell is
    // centred in its columns, so the fixed-width edit does not stretch.
    static_cast<QGridLayout*>(layout())->addWidget(cell, kPeriodRow, column, 1, columnSpan,
                                                   Qt::AlignHCenter);
    return edit;
}

// WA_ForceDisabled is set only by an explicit setEnabled(false) on the widget itself, whereas
// isEnabled() also turns false under a disabled parent.
bool IsSelfEnabled(const QWidget* widget) { return !widget->testAttribute(Qt::WA_ForceDisabled); }

}  // namespace ostrel
