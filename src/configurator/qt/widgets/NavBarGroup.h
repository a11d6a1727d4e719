#pragma once
// A group of the navigation bar: a caption, a small image index, its items in order and the one
// selected item, if any. The group is clicked when the user picks its header.

#include <QObject>
#include <QString>
#include <QList>

namespace ostrel {

class NavBarItem;

class NavBarGroup : public QObject {
    Q_OBJECT

public:
    NavBarGroup(const QString& caption, int smallImageIndex, QObject* parent = nullptr);

    QString caption() const { return caption_; }
    int smallImageIndex() const { return smallImageIndex_; }
    const QList<NavBarItem*>& links() const { return links_; }
    void addLink(NavBarItem* item) { links_.append(item); }

    // -1 when no item is selected.
    int selectedLinkIndex() const { return selectedLinkIndex_; }
    NavBarItem* selectedLink() const;
    // Raises selectedLinkChanged when the selection changes.
    void setSelectedLinkIndex(int index);

signals:
    void clicked();
    void selectedLinkChanged();

private:
    QString caption_;
    int smallImageIndex_;
    QList<NavBarItem*> links_;
    int selectedLinkIndex_ = -1;
};

}  // namespace ostrel
