#pragma once
// The registry of simulated buttons: a folder with one small file per running simulator, so that
// the programs find a simulated button the way they find a plugged-in one. A file is named
// "<something>.device" and holds key=value lines:
//   port=/dev/pts/5
//   friendly=Ostrel simulated button (/dev/pts/5)
//   instance=USB\Vid_ffff&Pid_0005\OSTREL
//   pid=1234
//   location=sim-1234
// Files are written under a temporary name and renamed, so a reader never sees half a file.
// Their owner removes them when it stops.

#include <cstdint>
#include <string>
#include <vector>

namespace ostrel {

// The button's USB instance path; a simulated button registers under the same one.
inline constexpr const char* kOstrelInstancePath = "USB\\Vid_ffff&Pid_0005\\OSTREL";
inline constexpr const char* kRegistryFileSuffix = ".device";

struct RegistryEntry {
    std::string port;      // the pseudo-terminal the simulator answers on
    std::string friendly;  // "Ostrel simulated button (<port>)"
    std::string instance;  // kOstrelInstancePath
    long pid = 0;          // the registering process (0 = not known)
    std::string location;  // where the simulated button is "plugged in" (kept across its restarts)
    std::string file;      // the entry's file (filled by readEntry)
    // Which registration the file is (filled by readEntry): its inode and when it was written.
    // Every registration renames a new file into place, so a button that left and came back under
    // the same name differs in one of them (a freed inode may be given to the new file).
    std::uint64_t fileId = 0;
    std::int64_t writtenNs = 0;
};

// The entry a simulator on this port registers (with this process's id); an empty location
// becomes DefaultSimulatedLocation().
RegistryEntry simulatedButtonEntry(const std::string& portName, const std::string& location = {});

// A simulator's location when none is given: "sim-<pid>", the same for all its restarts.
std::string DefaultSimulatedLocation();

// $OSTREL_DEVICE_DIR, else $XDG_RUNTIME_DIR/ostrel-devices, else /tmp/ostrel-devices-<uid>;
// created on demand with mode 0700. Whichever it is, it must be a folder of this user that nobody
// else may enter, and not a link: throws std::runtime_error saying why when it is not or cannot be
// made.
std::string registryDir();

// Makes dir as registryDir() makes its folder, with the same checks (and the same exception).
void makeRegistryDir(const std::string& dir);

// Why dir is refused as a registry folder (not a private folder of this user, a link, no folder);
// empty when it is fine or does not exist.
std::string registryDirProblem(const std::string& dir);

// Registers a button; returns the path of its file. Entries left behind by processes that have
// died meanwhile are cleared away at the same time. Throws std::runtime_error (with the path and
// the system's reason) when the file cannot be written.
std::string writeEntry(const std::string& portName, const std::string& location = {});
std::string writeEntry(const RegistryEntry& entry, const std::string& dir);

// Removes an entry's file. False when it could not (already gone counts as removed).
bool removeEntry(const std::string& file);

// Every readable entry of the folder, ordered by file name; files without a port are skipped,
// a missing folder gives an empty list. Checked on every call through the folder's descriptor:
// a folder that registryDirProblem() refuses lists nothing, and only regular files of this user
// count as entries (links, pipes and other users' files are skipped).
std::vector<RegistryEntry> readEntries(const std::string& dir);

// Whether the entry's process still runs and its port still exists. A killed simulator leaves
// its file behind, and its pseudo-terminal's number is soon reused by some other program.
bool isLive(const RegistryEntry& entry);

// Reads one entry file, with the same checks of its folder and of itself; an entry with an empty
// port when the file is unreadable, refused or not an entry.
RegistryEntry readEntry(const std::string& file);

}  // namespace ostrel
