// The install job: download and SHA-256 check of the release zip, unpacking
// with the system's tar, checks of every unpacked entry, replacement of the
// installation's files with a backup, roll-back, and the success report.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/file_ops.h"
#include "core/release_check.h"
#include "core/update_progress.h"
#include "core/zip_directory.h"

namespace launcher {

class Sha256 {
 public:
  virtual ~Sha256() = default;
  // False when the platform cannot provide the hash.
  virtual bool Begin() = 0;
  virtual void Update(const void* data, size_t size) = 0;
  virtual bool Finish(std::array<uint8_t, 32>& digest) = 0;
};

// SHA-256 of a file in 1 MiB pieces as 64 lower-case hex digits; empty when it
// cannot be computed. progress(hashed, size) after each piece.
std::string HashFileSha256(Sha256& hasher, const fs::path& file,
                           const std::function<void(uint64_t, uint64_t)>& progress);

// The expected hash of fileName in a SHA256SUMS text, lower-cased; the last
// matching line counts; a hash that is not exactly 64 hex digits gives empty.
std::string FindExpectedHash(const std::string& sums, const std::string& fileName);

// Thins the download reports to whole percent steps (whole MiB when the total
// is unknown). Returns the step text and fraction when a report is due.
class DownloadProgressThinner {
 public:
  std::optional<std::pair<std::wstring, float>> Next(uint64_t received, uint64_t total);

 private:
  uint64_t lastKey_ = 101;
};

class HashProgressThinner {
 public:
  std::optional<float> Next(uint64_t hashed, uint64_t total);

 private:
  uint64_t lastKey_ = 101;
};

class Extractor {
 public:
  virtual ~Extractor() = default;
  // The entries of the archive's directory with their declared sizes;
  // nullopt, with fault set to why, when it cannot be read or the archive is
  // not the one its directory describes.
  virtual std::optional<std::vector<ArchiveEntry>> List(const fs::path& zip, ZipFault& fault) = 0;
  // Exit code of the unpacker (1 when it could not be started or timed out).
  virtual int Extract(const fs::path& zip, const fs::path& targetDir) = 0;
};

// False for names that could leave the target folder or land somewhere else
// than their text says on Windows: "..", absolute paths, drive letters, ":"
// streams, the characters Windows refuses in names (<>"|?*), short-name forms,
// device names (NUL, CON.txt, COM1, CONIN$ ...), and elements that end in a
// dot or a blank (Windows drops those, so "config." is "config").
bool IsSafeArchiveEntry(const std::string& name);

// The elements of an entry name without "." and empty elements, letter case
// folded when asked, joined by "/": two entries with one folded key are one
// file on Windows.
std::string EntryKey(const std::string& name, bool foldCase);

// True when two entries name the same file on Windows: the same elements
// apart from letter case, "\\" for "/" and "." elements.
bool HasDuplicateEntries(const std::vector<ArchiveEntry>& entries);

// Folders of the installation, and its guard file launcher.lock, that an
// update never writes.
bool IsProtectedTopLevel(const std::wstring& firstElement);

struct InstallEnvironment {
  HttpGetFn httpGet;
  Sha256* hasher = nullptr;
  Extractor* extractor = nullptr;
  FileOps* files = nullptr;
  std::function<bool()> isGameRunning;
  fs::path baseDir;
  fs::path stagingDir;
  fs::path launcherExe;
};

void InstallUpdate(UpdateChannel& channel, InstallEnvironment& env);

}  // namespace launcher
