#pragma once
// One item (link) of the navigation bar: a caption, the index of its small image in the bar's
// image list, and a click. Visible and enabled are the button's own.

#include <QToolButton>

namespace ostrel {

class NavBarItem : public QToolButton {
    Q_OBJECT

public:
    NavBarItem(const QString& caption, int smallImageIndex, QWidget* parent = nullptr);

    QString caption() const { return text(); }
    int smallImageIndex() const { return smallImageIndex_; }

private:
    int smallImageIndex_;
};

}  // namespace ostrel
