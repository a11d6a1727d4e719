/*
 * Maps each image role to its manifest word, its message name and its slot file through one table,
 * kRoles. Lookups by role go through TextsOf. Lookups by word or file name scan the same table and
 * give nullopt when nothing matches.
 */
#include "firmware/ImageRole.h"

namespace ostrel::firmware {

namespace {
struct RoleTexts {
    ImageRole role;
    std::string_view word;
    std::string_view name;
    const char* file;
};
constexpr RoleTexts kRoles[] = {
    {ImageRole::MainProgram, "main-program", "the main program", kMainProgramFile},
    {ImageRole::BootLoaderUpdater, "boot-loader-updater", "the boot-loader updater", kBootLoaderUpdaterFile},
    {ImageRole::BootLoader, "boot-loader", "the boot loader", kBootLoaderFile},
};
const RoleTexts& TextsOf(ImageRole role) {
    for (const RoleTexts& texts : kRoles)
        if (texts.role == role) return texts;
    // A role missing from the table falls back to the main program's texts rather than failing.
    return kRoles[0];
}
}  // namespace

std::string_view RoleWord(ImageRole role) { return TextsOf(role).word; }
std::string_view RoleName(ImageRole role) { return TextsOf(role).name; }
const char* SlotFile(ImageRole role) { return TextsOf(role).file; }

std::optional<ImageRole> RoleFromWord(std::string_view word) {
    for (const RoleTexts& texts : kRoles)
        if (texts.word == word) return texts.role;
    return std::nullopt;
}

std::optional<ImageRole> SlotRole(std::string_view fileName) {
    for (const RoleTexts& texts : kRoles)
        if (fileName == texts.file) return texts.role;
    return std::nullopt;
}

}  // namespace ostrel::firmware
