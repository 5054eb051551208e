#pragma once
// The application's folders and the one way files are written.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace ns {

// A file or folder name. Classes/ names files through this and the helpers here, never through
// std::filesystem itself.
using Path = std::filesystem::path;

// The application home: $ZARN_HOME, else $XDG_DATA_HOME/zarn, else ~/.local/share/zarn.
// Created on first use, like the folders below.
std::filesystem::path homeDirectory();
std::filesystem::path documentsDirectory();  // home/Documents
std::filesystem::path libraryDirectory();    // home/Library
std::filesystem::path cachesDirectory();     // home/Library/Caches

// The bundle's resources: $ZARN_RESOURCES, else the source tree's Resources folder.
std::filesystem::path resourcesDirectory();
std::filesystem::path resourcePath(std::string_view name);

// Writes atomically: a temporary file in the same folder, flushed to disk, then renamed over the
// target. With `ownerOnly` the file is readable and writable by its owner alone (0600).
// Returns false (and leaves any old file untouched) when something fails.
bool writeFileAtomically(const std::filesystem::path& path, std::string_view bytes, bool ownerOnly = false);
std::optional<std::string> readFile(const std::filesystem::path& path);
// True when `path` names a regular file (a link to one included).
bool isRegularFile(const std::filesystem::path& path);
// Creates the folder and its parents when missing; gives the folder back.
std::filesystem::path ensureDirectory(const std::filesystem::path& folder);

// Removes what writes of `path` interrupted by a kill left behind (its ".tmp-*" siblings). A store
// calls it when it opens its file, before any write of its own.
void removeInterruptedWrites(const std::filesystem::path& path);
// True for a file such an interrupted write left ("<file>.tmp-<n>"), for stores of many files.
bool isInterruptedWrite(const std::filesystem::path& file);
// Removes what interrupted writes left in a store's folder of many files, for a store that opens
// the folder before any write of its own.
void removeInterruptedWritesIn(const std::filesystem::path& folder);

// Moves a file its store could not read out of the way, so that nothing ever overwrites it and
// the store can start afresh: it is renamed "<file>.damaged-<seconds>" (the clock's seconds, then
// "-1", "-2", ... when that name is taken). The new path, or nullopt when it could not be moved.
std::optional<std::filesystem::path> moveDamagedFileAside(const std::filesystem::path& path);

}  // namespace ns
