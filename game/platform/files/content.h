// Content packages (save data) of the offline console.
//
// The console has one storage device, the hard drive (device id 1), on the
// runtime's user data root. A package is the folder content/data/<file name>
// below that root; its content type and display name are kept in
// content/info/<file name>.info and its thumbnail in content/info/<file
// name>.png, outside the package, so the title never sees them among its own
// files. Creating or opening a package mounts it as a writable device under
// the root name the title gives ("save:"); closing unmounts it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files.h"

namespace velra::platform::files {

// The platform's 308-byte content descriptor.
struct ContentData {
  guest::be<uint32_t> device_id;
  guest::be<uint32_t> content_type;
  guest::be<uint16_t> display_name[128];
  char file_name[42];
  uint8_t padding[2];
};
static_assert(sizeof(ContentData) == 308);
static_assert(offsetof(ContentData, display_name) == 8);
static_assert(offsetof(ContentData, file_name) == 264);

// The 28-byte overlapped block of the system services.
struct ServiceOverlapped {
  guest::be<uint32_t> result;  // 997 while pending, then the result error number
  guest::be<uint32_t> length;  // items or bytes of the result
  guest::be<uint32_t> context;
  guest::be<uint32_t> event;  // set on completion (0: none)
  guest::be<uint32_t> completion_routine;
  guest::be<uint32_t> completion_context;
  guest::be<uint32_t> extended_error;  // 0, or the result as a failure code
};
static_assert(sizeof(ServiceOverlapped) == 28);

struct ContentItem {
  uint32_t content_type = 0;
  std::u16string display_name;
  std::string file_name;
};

// An enumeration over the packages of one content type, taken when the
// enumerator was made. The enumeration step fills records from it.
class ContentEnumerator final : public kernel::PlatformObject {
 public:
  std::vector<ContentItem> items;
  size_t next = 0;
  uint32_t items_per_step = 0;
  // Writes up to max_items records (308 bytes each) at buffer and moves on;
  // returns the number written (0 at the end).
  uint32_t Fill(uint8_t* base, uint32_t buffer, uint32_t max_items);
};

// Folder of a package, empty when there is no user data root; and the path of
// one of its side files (".info", ".png").
std::filesystem::path ContentInfoPath(const std::string& file_name, std::string_view extension);
std::filesystem::path ContentFolder(const std::string& file_name);
// The packages of one content type on the hard drive, sorted by file name;
// nothing (logged) when the package folder could not be read. A missing
// package folder holds no packages.
std::optional<std::vector<ContentItem>> ListContent(uint32_t content_type);

// A package's file kept aside (see kept_files.cpp): kKept with the copy's
// path (and the kept copy that gave way to it, if one did), kAbsent when the
// package holds no such file, kLoads when the file read whole for its copy
// and is to be loaded again rather than kept, kFailed with the reason when it
// could not be read or its copy not written.
struct KeptFile {
  enum Result { kKept, kAbsent, kLoads, kFailed } result = kFailed;
  std::filesystem::path path;
  std::vector<std::filesystem::path> gave_way;
  // With kKept: empty, or why an oldest copy could not give way.
  std::string why;
};
// The kept copies of one file of one package: at most this many; past the
// bound the oldest give way to the new one, so keeping never fails for want
// of a name.
constexpr int kKeptCopies = 10;
// Copies file `file` (its path below the package, plain names between
// slashes or backslashes) of package `package` whole to the folder of kept
// files as <package>-<file>, then <package>-<file>-2, -3 and on (each copy
// of other bytes numbered after the highest kept), on the device before it
// answers. With `loads_from` set, a file that reads whole and holds at least
// that many bytes is not copied (kLoads). The disk's time: callers run it on
// the durable devices' background thread.
KeptFile KeepPackageFile(const std::string& package, const std::string& file,
                         uintmax_t loads_from = 0);

}  // namespace velra::platform::files
