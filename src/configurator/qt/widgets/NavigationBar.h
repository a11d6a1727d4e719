#pragma once
// A navigation pane: the groups' headers as buttons at the bottom, the items of the active group
// above them, and the active group's caption on top. Picking a header makes its group active and
// clicks the group; picking an item selects it in its group when the bar allows selected links,
// and clicks it. From the keyboard: Tab reaches the items and headers, the arrow keys move between
// them, Enter (or Space) picks one; the focused one is outlined.

#include <QIcon>
#include <QList>
#include <QWidget>

class QLabel;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace ostrel {

class NavBarGroup;
class NavBarItem;

class NavigationBar : public QWidget {
    Q_OBJECT

public:
    explicit NavigationBar(QWidget* parent = nullptr);

    // The small images, indexed by the groups' and items' image indices.
    void setImages(const QList<QIcon>& images) { images_ = images; }
    QIcon image(int index) const { return images_.value(index); }

    NavBarGroup* addGroup(const QString& caption, int smallImageIndex);
    NavBarItem* addItem(NavBarGroup* group, const QString& caption, int smallImageIndex);

    const QList<NavBarGroup*>& groups() const { return groups_; }
    NavBarGroup* activeGroup() const { return activeGroup_; }
    void setActiveGroup(NavBarGroup* group);
    // The header button of a group, as the user picks it.
    QToolButton* groupHeader(NavBarGroup* group) const;

    // Whether a picked item stays selected in its group (off: items act as plain buttons).
    bool allowSelectLinks() const { return allowSelectLinks_; }
    void setAllowSelectLinks(bool allow) { allowSelectLinks_ = allow; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QList<QToolButton*> keyboardOrder() const;
    void onItemClicked(NavBarGroup* group, NavBarItem* item);
    void onHeaderClicked(NavBarGroup* group);

    QList<QIcon> images_;
    QList<NavBarGroup*> groups_;
    QList<QToolButton*> headers_;
    QList<QVBoxLayout*> itemColumns_;
    NavBarGroup* activeGroup_ = nullptr;
    bool allowSelectLinks_ = true;
    QLabel* caption_;
    QStackedWidget* pages_;
    QVBoxLayout* headerColumn_;
};

}  // namespace ostrel
