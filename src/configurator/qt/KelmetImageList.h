#pragma once
// The configurator's twelve 32 x 32 navigation pictures, drawn here so the program ships no image
// files. The index of each picture is what the navigation items and the pages refer to.

#include <QIcon>
#include <QList>

namespace ostrel {

enum KelmetImage {
    kImageOpenFile = 0,
    kImageRead = 1,
    kImageSaveFile = 2,
    kImageInfo = 3,
    kImageGprs = 4,
    kImageWrite = 5,
    kImageVoice = 6,
    kImageCancel = 7,
    kImageCommon = 8,
    kImageSettingsGroup = 9,
    kImageOperationsGroup = 10,
    kImageCsd = 11,
    kImageCount = 12
};

QList<QIcon> CreateKelmetImageList();

}  // namespace ostrel
