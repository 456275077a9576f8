// Folders of the host system the runtime and the app start from, and UTF-8
// text for paths (flags and log lines carry paths as UTF-8).
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace orun::filesystem {

// Folder of the running executable. Falls back to the current folder (with a
// logged error) when the system cannot tell.
std::filesystem::path GetExecutableFolder();

// The user's folder for application data: on Windows the Documents folder, on
// Linux $XDG_DATA_HOME (when absolute) or else $HOME/.local/share. Empty (with
// a logged error) when neither can be found.
std::filesystem::path GetUserFolder();

std::filesystem::path PathFromUtf8(std::string_view text);
std::string PathToUtf8(const std::filesystem::path& path);

// Reads a whole regular file into content. False when path names anything else
// (a folder, a FIFO, a device) or the file cannot be opened or read.
bool ReadWholeFile(const std::filesystem::path& path, std::string& content);

// Whether path names anything, the name itself rather than what a link leads
// to: a link to nothing exists. A path that names nothing clears error; error
// holds what else kept the system from telling.
bool NameExists(const std::filesystem::path& path, std::error_code& error);

// Writes out what the stream holds and asks the system to put the file's data
// on the device before it answers (a power cut afterwards keeps it). False
// when either step failed.
bool SyncStream(std::FILE* stream);

// Puts a folder's entries on the device: files created, renamed or removed in
// it stay so after a power cut. POSIX systems need this beside the file's own
// sync; on Windows the file system keeps its folders itself and this answers
// true.
bool SyncFolder(const std::filesystem::path& folder);

}  // namespace orun::filesystem
