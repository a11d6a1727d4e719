#include "configurator/qt/widgets/NavBarItem.h"

namespace ostrel {

NavBarItem::NavBarItem(const QString& caption, int smallImageIndex, QWidget* parent)
    : QToolButton(parent), smallImageIndex_(smallImageIndex)
{
    setText(caption);
    setCheckable(true);  // the checked look is the selected link; the bar sets it
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
}

}  // namespace ostrel
