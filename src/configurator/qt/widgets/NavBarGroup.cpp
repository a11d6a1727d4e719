/*
 * Keeps a navigation group's links in order with one selected index, mirrors the selection in each
 * link's checked state, and signals only real changes.
 */
#include "configurator/qt/widgets/NavBarGroup.h"

#include "configurator/qt/widgets/NavBarItem.h"

namespace ostrel {

NavBarGroup::NavBarGroup(const QString& caption, int smallImageIndex, QObject* parent)
    : QObject(parent), caption_(caption), smallImageIndex_(smallImageIndex)
{
}

NavBarItem* NavBarGroup::selectedLink() const
{
    return selectedLinkIndex_ >= 0 && selectedLinkIndex_ < links_.size() ? links_[selectedLinkIndex_]
                                                                        : nullptr;
}

void NavBarGroup::setSelectedLinkIndex(int index)
{
    // Any index out of range clears the selection: with three links, 5 becomes -1.
    if (index < -1 || index >= links_.size())
        index = -1;
    if (index == selectedLinkIndex_)
        return;
    selectedLinkIndex_ = index;
    for (int i = 0; i < links_.size(); ++i)
        links_[i]->setChecked(i == selectedLinkIndex_);
    emit selectedLinkChanged();
}

}  // namespace ostrel
