#pragma once
// The images folder checked before any button is touched: an update that cannot happen must not
// first restart a button into its boot loader or leave a backup behind, and a station must not
// start only to fail every button it is given.

#include <string>

namespace ostrel::production {

// Why the folder cannot serve an update: it is missing, one of Base.bin, UBoot.bin and Boot.bin is
// missing, or one holds no version marker. Empty when all three are there with their versions.
std::string ImagesFolderProblem(const std::string& imagesDir);

// The version the folder's main program (Base.bin) carries; empty when it has none.
std::string ImagesVersion(const std::string& imagesDir);

}  // namespace ostrel::production
