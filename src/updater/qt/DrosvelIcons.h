#pragma once
// The five icons of the verdict, drawn by us: failure, warning, information, impossible, ok
// (indexed as TDrosvelIcon).

#include <QPixmap>

namespace ostrel {

inline constexpr int kDrosvelIconSize = 48;

QPixmap DrawDrosvelIcon(int index, int size = kDrosvelIconSize);

}  // namespace ostrel
