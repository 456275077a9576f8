// The directory search over the guest file system: a search lists the
// matching entries of one folder when it starts (sorted by name without
// regard to case, so every host gives the same order) and hands them out one
// by one under a handle of the library's own.
#include "platform/files/directory_search.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "orun/filesystem.h"
#include "orun/host_sync.h"
#include "platform/files/files.h"

namespace {

using namespace velra::platform::files;
using namespace velra::platform::kernel;
namespace vfs = orun::vfs;

constexpr uint32_t kInvalidHandle = 0xFFFFFFFFu;
constexpr uint32_t kBlockSize = 320;
constexpr uint32_t kNameOffset = 44;
constexpr uint32_t kNameSize = 260;
constexpr uint32_t kAttributeReadOnly = 0x01;
constexpr uint32_t kAttributeDirectory = 0x10;
constexpr uint32_t kAttributeNormal = 0x80;

struct FoundEntry {
  std::string name;
  uint32_t attributes = 0;
  uint64_t size = 0;
  uint64_t write_time = 0;
};

class DirectorySearch final : public PlatformObject {
 public:
  std::vector<FoundEntry> entries;
  size_t next = 0;  // guarded by mutex
  orun::HostMutex mutex;
};

char fold(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// A name against a mask of '*' (any run) and '?' (any one character),
// without regard to case; "*.*" matches every name, as on the console.
bool matches(std::string_view mask, std::string_view name) {
  if (mask == "*.*") mask = "*";
  size_t m = 0, n = 0, star = std::string_view::npos, resume = 0;
  while (n < name.size()) {
    if (m < mask.size() && (mask[m] == '?' || fold(mask[m]) == fold(name[n]))) {
      ++m, ++n;
    } else if (m < mask.size() && mask[m] == '*') {
      star = m++;
      resume = n;
    } else if (star != std::string_view::npos) {
      m = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == '*') ++m;
  return m == mask.size();
}

bool name_before(const FoundEntry& a, const FoundEntry& b) {
  return std::lexicographical_compare(a.name.begin(), a.name.end(), b.name.begin(), b.name.end(),
                                      [](char x, char y) { return fold(x) < fold(y); });
}

void fill_block(uint8_t* base, uint32_t block, const FoundEntry& entry) {
  guest::fill_guest(base, block, 0, kBlockSize);
  guest::store_u32(base, block + 0, entry.attributes);
  for (uint32_t time : {4u, 12u, 20u}) guest::store_u64(base, block + time, entry.write_time);
  guest::store_u32(base, block + 28, static_cast<uint32_t>(entry.size >> 32));
  guest::store_u32(base, block + 32, static_cast<uint32_t>(entry.size));
  guest::copy_to_guest(base, block + kNameOffset, entry.name.data(), entry.name.size());
}

// The entries of a host folder whose names match the mask; names too long for
// the block's name field are left out. Entries of a read-only device, like
// host entries without write permission, carry the read-only bit, as the
// attribute query reports them.
std::vector<FoundEntry> list_folder(const std::filesystem::path& folder, std::string_view mask,
                                    bool read_only_device) {
  std::vector<FoundEntry> found;
  std::error_code ec;
  for (const auto& item : std::filesystem::directory_iterator(folder, ec)) {
    FoundEntry entry;
    entry.name = orun::filesystem::PathToUtf8(item.path().filename());
    if (entry.name.size() >= kNameSize || !matches(mask, entry.name)) continue;
    std::error_code item_ec;
    const bool folder_entry = item.is_directory(item_ec);
    entry.attributes = folder_entry ? kAttributeDirectory : 0;
    const auto perms = item.status(item_ec).permissions();
    if (read_only_device ||
        (perms & std::filesystem::perms::owner_write) == std::filesystem::perms::none) {
      entry.attributes |= kAttributeReadOnly;
    }
    if (entry.attributes == 0) entry.attributes = kAttributeNormal;
    if (!folder_entry) entry.size = item.file_size(item_ec);
    const auto time = item.last_write_time(item_ec);
    if (!item_ec) entry.write_time = vfs::ToGuestFileTime(time);
    found.push_back(std::move(entry));
  }
  std::sort(found.begin(), found.end(), name_before);
  return found;
}

}  // namespace

namespace velra::platform::files {

void find_first_file(PPCContext& ctx, uint8_t* base) {
  const uint32_t pattern_address = guest::r32(ctx.r3);
  const uint32_t block = guest::r32(ctx.r4);
  if (pattern_address == 0 || block == 0) {
    set_last_error(kErrorInvalidParameter);
    ctx.r3 = kInvalidHandle;
    return;
  }
  const std::string pattern = guest::read_cstring(base, pattern_address, 1024);
  const size_t split = pattern.find_last_of("\\/");
  const std::string folder = split == std::string::npos ? std::string() : pattern.substr(0, split);
  const std::string mask = split == std::string::npos ? pattern : pattern.substr(split + 1);
  vfs::Resolved resolved;
  const vfs::Error error = vfs::FileSystem::Global().Resolve(folder, &resolved);
  std::error_code ec;
  if (mask.empty() || error != vfs::Error::kNone ||
      !std::filesystem::is_directory(resolved.host, ec)) {
    set_last_error(error != vfs::Error::kNone ? ErrorFromVfs(error) : kErrorPathNotFound);
    ctx.r3 = kInvalidHandle;
    return;
  }
  auto search = std::make_shared<DirectorySearch>();
  search->entries = list_folder(resolved.host, mask, resolved.read_only);
  if (search->entries.empty()) {
    set_last_error(kErrorFileNotFound);
    ctx.r3 = kInvalidHandle;
    return;
  }
  fill_block(base, block, search->entries.front());
  search->next = 1;
  const uint32_t handle = AddHandle(search);
  if (handle == 0) {
    set_last_error(kErrorNotEnoughMemory);
    ctx.r3 = kInvalidHandle;
    return;
  }
  ctx.r3 = handle;
}

void find_next_file(PPCContext& ctx, uint8_t* base) {
  const auto search = LookupAs<DirectorySearch>(guest::r32(ctx.r3));
  const uint32_t block = guest::r32(ctx.r4);
  if (!search || block == 0) {
    set_last_error(search ? kErrorInvalidParameter : kErrorInvalidHandle);
    ctx.r3 = 0;
    return;
  }
  std::lock_guard lock(search->mutex);
  if (search->next >= search->entries.size()) {
    set_last_error(kErrorNoMoreFiles);
    ctx.r3 = 0;
    return;
  }
  fill_block(base, block, search->entries[search->next++]);
  ctx.r3 = 1;
}

}  // namespace velra::platform::files
