/*
 * Builds the navigation pane from a caption label, a stacked widget with one item page per group,
 * and a column of checkable header buttons, all kept in step by position: the n-th group owns the
 * n-th page, item layout and header. A group must be added before its items, and the first group
 * added becomes active. Clicks go to onHeaderClicked and onItemClicked, which correct the buttons'
 * own toggling from the group state. The event filter on every button adds Enter and wrapping
 * arrow-key movement.
 */
#include "configurator/qt/widgets/NavigationBar.h"

#include "configurator/qt/widgets/NavBarGroup.h"
#include "configurator/qt/widgets/NavBarItem.h"

#include <QKeyEvent>
#include <QLabel>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace ostrel {

namespace {
constexpr int kImageSize = 32;
constexpr int kHeaderImageSize = 24;

// The blue colour scheme: light blue pane, darker caption, warm highlight for the selected item.
const char* const kBlueScheme = R"(
ostrel--NavigationBar { background: #d5e4f7; }
QLabel#NavBarCaption { color: #15428b; font-weight: bold; padding: 4px 6px;
  background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #e3efff, stop:1 #afd2ff);
  border-bottom: 1px solid #6593cf; }
QWidget#NavBarItems { background: #d5e4f7; }
ostrel--NavBarItem { border: 1px solid transparent; border-radius: 2px; padding: 2px 4px;
  color: #1e395b; text-align: left; }
ostrel--NavBarItem:hover { background: #fff5cc; border-color: #f2ca58; }
ostrel--NavBarItem:checked { background: #ffd98a; border-color: #c2a360; }
ostrel--NavBarItem:disabled { color: #8da3c1; }
ostrel--NavBarItem:focus { border: 1px dotted #15428b; }
QToolButton#NavBarHeader { border: none; border-top: 1px solid #6593cf; padding: 3px 6px;
  color: #15428b; font-weight: bold; text-align: left;
  background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #e3efff, stop:1 #c4ddff); }
QToolButton#NavBarHeader:hover { background: #fff5cc; }
QToolButton#NavBarHeader:focus { border: 1px dotted #15428b; }
QToolButton#NavBarHeader:checked {
  background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffe9a8, stop:1 #ffd06b); }
)";
}  // namespace

NavigationBar::NavigationBar(QWidget* parent) : QWidget(parent)
{
    // A plain QWidget subclass paints no style-sheet background without this attribute.
    setAttribute(Qt::WA_StyledBackground);
    // The selectors write the namespaced class names with "--" in place of "::", as Qt style
    // sheets require.
    setStyleSheet(QString::fromLatin1(kBlueScheme));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    caption_ = new QLabel(this);
    caption_->setObjectName(QStringLiteral("NavBarCaption"));
    column->addWidget(caption_);
    pages_ = new QStackedWidget(this);
    // Stretch factor 1 gives the item pages all the spare height, keeping the caption on top and
    // the headers at the bottom.
    column->addWidget(pages_, 1);
    headerColumn_ = new QVBoxLayout;
    headerColumn_->setSpacing(0);
    column->addLayout(headerColumn_);
}

NavBarGroup* NavigationBar::addGroup(const QString& caption, int smallImageIndex)
{
    auto* group = new NavBarGroup(caption, smallImageIndex, this);
    groups_.append(group);

    auto* page = new QWidget(pages_);
    page->setObjectName(QStringLiteral("NavBarItems"));
    page->setAttribute(Qt::WA_StyledBackground);
    auto* items = new QVBoxLayout(page);
    items->setContentsMargins(2, 4, 2, 2);
    items->setSpacing(1);
    // Items are inserted before this closing stretch, so they stay packed at the top of the page.
    items->addStretch(1);
    pages_->addWidget(page);
    itemColumns_.append(items);

    auto* header = new QToolButton(this);
    header->setObjectName(QStringLiteral("NavBarHeader"));
    header->setText(caption);
    header->setIcon(image(smallImageIndex));
    header->setIconSize(QSize(kHeaderImageSize, kHeaderImageSize));
    header->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    header->setCheckable(true);
    header->setCursor(Qt::PointingHandCursor);
    header->setFocusPolicy(Qt::StrongFocus);
    header->installEventFilter(this);
    connect(header, &QToolButton::clicked, this, [this, group] { onHeaderClicked(group); });
    headerColumn_->addWidget(header);
    headers_.append(header);

    // Only the first group becomes active here; later ones wait for a header click or
    // setActiveGroup.
    if (!activeGroup_)
        setActiveGroup(group);
    return group;
}

NavBarItem* NavigationBar::addItem(NavBarGroup* group, const QString& caption, int smallImageIndex)
{
    // The group must come from addGroup: its position selects the page that parents the item and
    // the layout that holds it.
    const int groupIndex = static_cast<int>(groups_.indexOf(group));
    auto* item = new NavBarItem(caption, smallImageIndex, pages_->widget(groupIndex));
    item->setIcon(image(smallImageIndex));
    item->setIconSize(QSize(kImageSize, kImageSize));
    QVBoxLayout* items = itemColumns_[groupIndex];
    items->insertWidget(items->count() - 1, item);  // before the closing stretch
    group->addLink(item);
    item->setFocusPolicy(Qt::StrongFocus);
    item->installEventFilter(this);
    connect(item, &QToolButton::clicked, this, [this, group, item] { onItemClicked(group, item); });
    return item;
}

void NavigationBar::setActiveGroup(NavBarGroup* group)
{
    const int index = static_cast<int>(groups_.indexOf(group));
    if (index < 0)
        return;
    activeGroup_ = group;
    pages_->setCurrentIndex(index);
    caption_->setText(group->caption());
    // Checks exactly the active header, undoing the toggle a click has just made on the header.
    for (int i = 0; i < headers_.size(); ++i)
        headers_[i]->setChecked(i == index);
}

QToolButton* NavigationBar::groupHeader(NavBarGroup* group) const
{
    // An unknown group gives index -1, for which value() returns a null pointer.
    return headers_.value(groups_.indexOf(group));
}

QList<QToolButton*> NavigationBar::keyboardOrder() const
{
    // Top to bottom as the bar shows them: the active group's items, then the headers.
    QList<QToolButton*> order;
    if (activeGroup_)
        for (NavBarItem* item : activeGroup_->links())
            order.append(item);
    for (QToolButton* header : headers_)
        order.append(header);
    return order;
}

bool NavigationBar::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    auto* button = qobject_cast<QToolButton*>(watched);
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (button && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
        button->click();
        return true;
    }
    if (button && (key == Qt::Key_Up || key == Qt::Key_Down)) {
        // The next usable button up or down, wrapping round.
        const QList<QToolButton*> order = keyboardOrder();
        const int count = static_cast<int>(order.size());
        const int step = key == Qt::Key_Down ? 1 : -1;
        // A button outside the order (-1) skips the loop, so the key is swallowed without moving
        // focus.
        int index = static_cast<int>(order.indexOf(button));
        for (int tried = 0; index >= 0 && tried < count; ++tried) {
            // Adding count before the modulo keeps the index non-negative: with 5 buttons, Up from
            // 0 goes to 4.
            index = (index + step + count) % count;
            // Hidden or disabled buttons are passed over; after count tries with none usable,
            // focus stays put.
            if (order[index]->isVisibleTo(this) && order[index]->isEnabled()) {
                order[index]->setFocus(Qt::OtherFocusReason);
                break;
            }
        }
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void NavigationBar::onItemClicked(NavBarGroup* group, NavBarItem* item)
{
    // The button toggled itself; the group's selection decides what it shows.
    item->setChecked(group->selectedLink() == item);
    if (allowSelectLinks_)
        group->setSelectedLinkIndex(static_cast<int>(group->links().indexOf(item)));
}

void NavigationBar::onHeaderClicked(NavBarGroup* group)
{
    // The clicked header has toggled itself; setActiveGroup rechecks it along with the others
    // before the group's clicked signal goes out.
    setActiveGroup(group);
    emit group->clicked();
}

}  // namespace ostrel
