#include "configurator/qt/AutoTestFrameWidget.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "configurator/AutoTests.h"
#include "configurator/qt/widgets/SpinEdit.h"

namespace ostrel {

namespace {
constexpr int kFrameMargin = 4;
constexpr int kLabelSpacing = 1;
constexpr int kPeriodColumns = 4;
constexpr int kBoxRow = 0;
constexpr int kPeriodRow = 1;
constexpr int kPeriodEditWidth = 54;
constexpr int kColdDaysEditWidth = 129;

// Where a profile's period edits stand: the hot profile's four fill the row (main period on the
// left half, reserve on the right); the warm profile's two and the cold profile's one are centred.
struct Placement {
    int firstColumn;
    int columnSpan;
    int width;
};
Placement PlacementOf(TWorkProfile profile)
{
    switch (profile) {
    case wpHot: return {0, 1, kPeriodEditWidth};
    case wpWarm: return {1, 1, kPeriodEditWidth};
    case wpCold: return {1, 2, kColdDaysEditWidth};
    }
    return {0, 1, kPeriodEditWidth};
}
}  // namespace

AutoTestFrameWidget::AutoTestFrameWidget(TAutoTestsFrame& frame, QWidget* parent) : QFrame(parent), frame_(&frame)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, kFrameMargin, 0, kFrameMargin);
    grid->setHorizontalSpacing(0);
    grid->setVerticalSpacing(kFrameMargin);
    for (int column = 0; column < kPeriodColumns; ++column)
        grid->setColumnStretch(column, 1);
    MainAutoTestCB = new QCheckBox(QCoreApplication::translate("ostrel::TAutoTestsFrame", "Автотесты, основной канал"), this);
    MainAutoTestCB->setObjectName(QStringLiteral("MainAutoTestCB"));
    // Each box as wide as its text: the two halves of the row are too narrow for the longer one.
    auto* boxes = new QHBoxLayout;
    boxes->setSpacing(0);
    grid->addLayout(boxes, kBoxRow, 0, 1, kPeriodColumns);
    boxes->addWidget(MainAutoTestCB);
    boxes->addStretch(1);
    ReserveAutoTestCB = new QCheckBox(QCoreApplication::translate("ostrel::TAutoTestsFrame", "Автотесты, резервный канал"), this);
    ReserveAutoTestCB->setObjectName(QStringLiteral("ReserveAutoTestCB"));
    boxes->addWidget(ReserveAutoTestCB);

    const Placement placement = PlacementOf(frame.Profile);
    int column = placement.firstColumn;
    for (const TAutoTestsFrame::TPeriodEdit& period : frame.PeriodEdits()) {
        AddPeriodEdit(column, placement.columnSpan, period.LabelName,
                      QCoreApplication::translate(period.Context, period.Caption), period.Name);
        edits_.back().edit->setFixedWidth(placement.width);
        column += placement.columnSpan;
    }
    if (frame.Profile == wpCold)
        edits_.front().edit->setAlignment(Qt::AlignCenter);

    // A box the user changes runs its rule at once; the frame then shows what the rule made of it.
    connect(MainAutoTestCB, &QCheckBox::toggled, this, [this](bool checked) {
        if (showing_ || !frame_)
            return;
        frame_->SetMainAutoTestChecked(checked);
        ShowFrame();
    });
    connect(ReserveAutoTestCB, &QCheckBox::toggled, this, [this](bool checked) {
        if (showing_ || !frame_)
            return;
        frame_->SetReserveAutoTestChecked(checked);
        ShowFrame();
    });
    // The frame's get operations read what is still being typed too.
    frame.CommitPendingEdits = [this] { CommitPendingEdits(); };
    ShowFrame();
}

AutoTestFrameWidget::~AutoTestFrameWidget() { Detach(); }

void AutoTestFrameWidget::AddPeriodEdit(int column, int columnSpan, const char* labelName, const QString& caption,
                                        const char* name)
{
    auto* cell = new QWidget(this);
    auto* stack = new QVBoxLayout(cell);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(kLabelSpacing);
    auto* label = new QLabel(caption, cell);
    label->setObjectName(QString::fromLatin1(labelName));
    auto* edit = new SpinEdit(cell);
    edit->setObjectName(QString::fromLatin1(name));
    label->setBuddy(edit);
    stack->addWidget(label);
    stack->addWidget(edit);
    static_cast<QGridLayout*>(layout())->addWidget(cell, kPeriodRow, column, 1, columnSpan, Qt::AlignHCenter);
    edits_.push_back({name, edit});

    // The edit corrects the range, then the frame's validation handler runs (it may change the
    // other edits and its limits); the committed value goes into the frame.
    edit->setValidateHandler([this, name](SpinEdit& sender, QString& display, QString&, bool& error) {
        if (!frame_)
            return;
        std::string text = display.toStdString();
        frame_->ValidatePeriodEdit(name, text, error);
        display = QString::fromStdString(text);
        committing_ = &sender;
        ShowFrame();
        committing_ = nullptr;
    });
    connect(edit, &SpinEdit::valueChanged, this, [this, name](int value) {
        if (showing_ || !frame_)
            return;
        if (TSpinEditState* state = frame_->FindPeriodEdit(name))
            state->Value = value;
    });
}

SpinEdit* AutoTestFrameWidget::PeriodEdit(std::string_view name) const
{
    for (const Edit& e : edits_)
        if (name == e.name)
            return e.edit;
    return nullptr;
}

void AutoTestFrameWidget::CommitPendingEdits()
{
    for (const Edit& e : edits_)
        e.edit->commitPendingEdit();
}

void AutoTestFrameWidget::ShowFrame()
{
    if (!frame_)
        return;
    const bool wasShowing = showing_;
    showing_ = true;
    MainAutoTestCB->setChecked(frame_->MainAutoTestCB.Checked);
    MainAutoTestCB->setEnabled(frame_->MainAutoTestCB.Enabled);
    ReserveAutoTestCB->setChecked(frame_->ReserveAutoTestCB.Checked);
    ReserveAutoTestCB->setEnabled(frame_->ReserveAutoTestCB.Enabled);
    for (const Edit& e : edits_) {
        const TSpinEditState* state = frame_->FindPeriodEdit(e.name);
        e.edit->setRange(state->Minimum, state->Maximum);
        e.edit->setEnabled(state->Enabled);
        // An edit the frame did not change keeps what the user is typing into it.
        if (e.edit != committing_ && e.edit->value() != state->Value)
            e.edit->setValue(state->Value);
    }
    showing_ = wasShowing;
}

void AutoTestFrameWidget::Detach()
{
    if (!frame_)
        return;
    // An edit with the focus commits what is typed when it goes; the frame must not hear of it.
    frame_->CommitPendingEdits = nullptr;
    frame_ = nullptr;
}

}  // namespace ostrel
