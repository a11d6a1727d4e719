#pragma once
// The three firmware images of a release and the slot each one goes into. The updater knows an
// image only by its file name: Base.bin is sent as the main program, UBoot.bin as the boot-loader
// updater, Boot.bin as the boot loader. A release manifest says which role each image has, so an
// image in the wrong slot is found before it is sent.

#include <optional>
#include <string>
#include <string_view>

namespace ostrel::firmware {

inline constexpr const char* kMainProgramFile = "Base.bin";
inline constexpr const char* kBootLoaderUpdaterFile = "UBoot.bin";
inline constexpr const char* kBootLoaderFile = "Boot.bin";

enum class ImageRole { MainProgram, BootLoaderUpdater, BootLoader };
inline constexpr ImageRole kImageRoles[] = {ImageRole::MainProgram, ImageRole::BootLoaderUpdater, ImageRole::BootLoader};

// The word a manifest holds: "main-program", "boot-loader-updater", "boot-loader".
std::string_view RoleWord(ImageRole role);
std::optional<ImageRole> RoleFromWord(std::string_view word);
// For messages: "the main program", "the boot-loader updater", "the boot loader".
std::string_view RoleName(ImageRole role);

// The file name of a role's slot, and the role of a slot's file name (exact, case and all).
const char* SlotFile(ImageRole role);
std::optional<ImageRole> SlotRole(std::string_view fileName);

}  // namespace ostrel::firmware
