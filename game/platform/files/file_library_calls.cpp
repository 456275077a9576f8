// File routines called by role (see file_library_calls.h), over the guest
// file system of files.h.
#include "file_library_calls.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "files.h"

namespace velra::platform::files {

namespace {

using namespace kernel;
namespace vfs = orun::vfs;

constexpr uint32_t kMoveReplaceExisting = 1;
constexpr uint32_t kAttributeReadOnly = 0x01;
constexpr uint32_t kAttributeDirectory = 0x10;
constexpr uint32_t kAttributeNormal = 0x80;

constexpr uint32_t kFindRecordName = 44;
constexpr uint32_t kFindNameField = 260;

// One entry of a folder as a search reports it.
struct FoundEntry {
  std::string name;
  uint32_t attributes = kAttributeNormal;
  uint64_t size = 0;
  uint64_t write_time = 0;
};

// A folder search: the matching entries, taken at the first call.
class FolderSearch final : public PlatformObject {
 public:
  std::vector<FoundEntry> entries;
  size_t next = 0;
};

// A name against a pattern of * and ?, without regard to ASCII case.
bool matches(const std::string& name, const std::string& pattern) {
  size_t n = 0, p = 0, star = std::string::npos, resume = 0;
  while (n < name.size()) {
    if (p < pattern.size() &&
        (pattern[p] == '?' || std::tolower(static_cast<unsigned char>(pattern[p])) ==
                                  std::tolower(static_cast<unsigned char>(name[n])))) {
      ++n, ++p;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = n;
    } else if (star != std::string::npos) {
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

void fill_record(uint8_t* base, uint32_t record, const FoundEntry& entry) {
  guest::fill_guest(base, record, 0, kFindRecordName + kFindNameField + 16);
  guest::store_u32(base, record, entry.attributes);
  for (uint32_t offset : {4u, 12u, 20u}) guest::store_u64(base, record + offset, entry.write_time);
  guest::store_u32(base, record + 28, static_cast<uint32_t>(entry.size >> 32));
  guest::store_u32(base, record + 32, static_cast<uint32_t>(entry.size));
  const size_t length = std::min<size_t>(entry.name.size(), kFindNameField - 1);
  guest::copy_to_guest(base, record + kFindRecordName, entry.name.data(), length);
}

std::shared_ptr<OpenFile> lookup(uint32_t handle) {
  auto file = LookupAs<OpenFile>(handle);
  if (!file) set_last_error(kErrorInvalidHandle);
  return file;
}

}  // namespace

void SetFilePointerEx(PPCContext& ctx, uint8_t* base) {
  const auto file = lookup(r32(ctx.r3));
  if (!file) {
    ctx.r3 = 0;
    return;
  }
  const auto distance = static_cast<int64_t>(ctx.r4);
  const uint32_t out = r32(ctx.r5), method = r32(ctx.r6);
  std::lock_guard lock(file->mutex);
  if (!MoveFilePointer(*file, distance, method)) {
    ctx.r3 = 0;
    return;
  }
  if (out != 0) guest::store_u64(base, out, file->position);
  ctx.r3 = 1;
}

void GetFileSizeEx(PPCContext& ctx, uint8_t* base) {
  const auto file = lookup(r32(ctx.r3));
  const uint32_t out = r32(ctx.r4);
  if (!file || out == 0) {
    if (file) set_last_error(kErrorInvalidParameter);
    ctx.r3 = 0;
    return;
  }
  uint64_t size = 0;
  const vfs::Error error = file->file->Size(&size);
  if (error != vfs::Error::kNone) {
    set_last_error(ErrorFromVfs(error));
    ctx.r3 = 0;
    return;
  }
  guest::store_u64(base, out, size);
  ctx.r3 = 1;
}

void MoveFileEx(PPCContext& ctx, uint8_t* base) {
  vfs::Resolved from, to;
  if (!ResolveGuestPath(base, r32(ctx.r3), &from) || !ResolveGuestPath(base, r32(ctx.r4), &to)) {
    ctx.r3 = 0;
    return;
  }
  const bool replace = (r32(ctx.r5) & kMoveReplaceExisting) != 0;
  std::error_code ec;
  if (from.read_only || to.read_only || from.is_root || to.is_root) {
    set_last_error(kErrorAccessDenied);
    ctx.r3 = 0;
    return;
  }
  if (!std::filesystem::exists(from.host, ec)) {
    set_last_error(kErrorFileNotFound);
    ctx.r3 = 0;
    return;
  }
  if (std::filesystem::exists(to.host, ec) && !replace) {
    set_last_error(kErrorAlreadyExists);
    ctx.r3 = 0;
    return;
  }
  std::filesystem::rename(from.host, to.host, ec);
  if (ec) {
    set_last_error(kErrorAccessDenied);
    ctx.r3 = 0;
    return;
  }
  ctx.r3 = 1;
}

void GetFileAttributes(PPCContext& ctx, uint8_t* base) {
  vfs::Resolved path;
  if (!ResolveGuestPath(base, r32(ctx.r3), &path)) {
    ctx.r3 = 0xFFFFFFFFu;
    return;
  }
  std::error_code ec;
  const auto status = std::filesystem::status(path.host, ec);
  if (ec || !std::filesystem::exists(status)) {
    set_last_error(kErrorFileNotFound);
    ctx.r3 = 0xFFFFFFFFu;
    return;
  }
  uint32_t attributes = 0;
  if (std::filesystem::is_directory(status)) attributes |= kAttributeDirectory;
  if (path.read_only) attributes |= kAttributeReadOnly;
  ctx.r3 = attributes == 0 ? kAttributeNormal : attributes;
}

void FindFirstFile(PPCContext& ctx, uint8_t* base) {
  const uint32_t pattern_address = r32(ctx.r3), record = r32(ctx.r4);
  const std::string pattern = guest::read_cstring(base, pattern_address, 1024);
  const size_t cut = pattern.find_last_of("\\/");
  if (pattern_address == 0 || record == 0 || cut == std::string::npos) {
    set_last_error(kErrorInvalidParameter);
    ctx.r3 = 0xFFFFFFFFu;
    return;
  }
  const std::string folder_text = pattern.substr(0, cut);
  if (folder_text.empty()) {
    set_last_error(kErrorPathNotFound);
    ctx.r3 = 0xFFFFFFFFu;
    return;
  }
  const std::string name_pattern = pattern.substr(cut + 1);
  vfs::Resolved folder;
  const std::string folder_guest = folder_text.back() == ':' ? folder_text + "\\" : folder_text;
  if (vfs::FileSystem::Global().Resolve(folder_guest, &folder) != vfs::Error::kNone) {
    set_last_error(kErrorPathNotFound);
    ctx.r3 = 0xFFFFFFFFu;
    return;
  }
  auto search = std::make_shared<FolderSearch>();
  std::error_code ec;
  for (const auto& item : std::filesystem::directory_iterator(folder.host, ec)) {
    FoundEntry entry;
    entry.name = item.path().filename().string();
    if (!matches(entry.name, name_pattern)) continue;
    std::error_code item_ec;
    if (item.is_directory(item_ec)) {
      entry.attributes = kAttributeDirectory;
    } else {
      entry.size = item.file_size(item_ec);
      if (folder.read_only) entry.attributes = kAttributeReadOnly;
    }
    const auto time = item.last_write_time(item_ec);
    if (!item_ec) entry.write_time = vfs::ToGuestFileTime(time);
    search->entries.push_back(std::move(entry));
  }
  std::sort(search->entries.begin(), search->entries.end(),
            [](const FoundEntry& a, const FoundEntry& b) { return a.name < b.name; });
  if (ec || search->entries.empty()) {
    set_last_error(ec ? kErrorPathNotFound : kErrorFileNotFound);
    ctx.r3 = 0xFFFFFFFFu;
    return;
  }
  fill_record(base, record, search->entries[0]);
  search->next = 1;
  const uint32_t handle = AddHandle(search);
  if (handle == 0) {
    set_last_error(kErrorNotEnoughMemory);
    ctx.r3 = 0xFFFFFFFFu;
    return;
  }
  ctx.r3 = handle;
}

void FindNextFile(PPCContext& ctx, uint8_t* base) {
  const auto search = LookupAs<FolderSearch>(r32(ctx.r3));
  const uint32_t record = r32(ctx.r4);
  if (!search || record == 0) {
    set_last_error(search ? kErrorInvalidParameter : kErrorInvalidHandle);
    ctx.r3 = 0;
    return;
  }
  if (search->next >= search->entries.size()) {
    set_last_error(kErrorNoMoreFiles);
    ctx.r3 = 0;
    return;
  }
  fill_record(base, record, search->entries[search->next++]);
  ctx.r3 = 1;
}

void CommitStorage(PPCContext& ctx, uint8_t*) { ctx.r3 = 0; }

}  // namespace velra::platform::files
