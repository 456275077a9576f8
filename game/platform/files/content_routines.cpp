// Content services: device selection, device state and data, package
// create/open/close/delete, thumbnails, creator and enumeration.
//
// The callers take only 997 as an accepted asynchronous request and poll the
// block for its end, so a routine given an overlapped block answers 997 and
// fills the block as finished (result +0, length +4, extended error +24,
// event +12 set); without a block it answers the result itself. A request
// that changes the packages on the disk (create, delete, thumbnail write)
// waits for the device, so with a block it runs on the durable devices'
// background thread, in order behind the writes already queued, and its block
// stays pending (997) until it ends: no frame waits for the disk. The others
// complete their block at once. Results are
// error numbers (0 success); the extended error is 0 or the failure code
// 0x8007xxxx of the same number. There is no user interface: the device
// selector picks the one hard drive at once.
#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <system_error>

#include "content.h"
#include "orun/filesystem.h"
#include "orun/host_sync.h"
#include "platform/crt/crt.h"
#include "platform/misc/console.h"

namespace velra::platform::files {

std::filesystem::path ContentInfoPath(const std::string& file_name, std::string_view extension);

namespace {

namespace vfs = orun::vfs;

std::filesystem::path content_root() {
  const std::filesystem::path user = orun::vfs::FileSystem::Global().roots().user_data;
  return user.empty() ? user : user / "content";
}

enum class InfoState { kRead, kDamaged };

// The largest info file the format has: the type word and a display name of
// the descriptor's 128 units.
constexpr size_t kMaxInfoBytes = 4 + 2 * 128;

// Reads a package's info file: the content type word, then the display name in
// 16-bit units (the first 127 count). Missing, not a regular file, shorter
// than the type word, longer than the format allows or with an odd trailing
// byte: damaged, with the reason. No more than one byte past the largest size
// is read, so a grown file costs nothing.
InfoState read_info(const std::string& file_name, ContentItem* item, std::string* why) {
  const std::filesystem::path path = ContentInfoPath(file_name, ".info");
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    *why = "is missing or not a file";
    return InfoState::kDamaged;
  }
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> bytes(kMaxInfoBytes + 1);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  bytes.resize(static_cast<size_t>(std::max<std::streamsize>(in.gcount(), 0)));
  if (bytes.size() > kMaxInfoBytes) {
    *why = fmt::format("holds more than {} bytes", kMaxInfoBytes);
    return InfoState::kDamaged;
  }
  if (bytes.size() < 4 || bytes.size() % 2 != 0) {
    *why = fmt::format("holds {} bytes", bytes.size());
    return InfoState::kDamaged;
  }
  item->content_type = (uint32_t(bytes[0]) << 24) | (bytes[1] << 16) | (bytes[2] << 8) | bytes[3];
  item->file_name = file_name;
  item->display_name.clear();
  for (size_t i = 4; i + 1 < bytes.size() && item->display_name.size() < 127; i += 2) {
    item->display_name.push_back(static_cast<char16_t>((bytes[i] << 8) | bytes[i + 1]));
  }
  return InfoState::kRead;
}

// The player's packages are kept on the disk as they change: a package's
// folder, info file and thumbnail are on the device when the request that
// made them answers.
constexpr bool kDurable = true;

bool write_info(const ContentItem& item) {
  if (orun::vfs::MakeFolders(content_root() / "info", kDurable) != orun::vfs::Error::kNone) {
    return false;
  }
  const uint32_t t = item.content_type;
  std::vector<char> bytes = {char(t >> 24), char(t >> 16), char(t >> 8), char(t)};
  for (char16_t c : item.display_name) {
    bytes.push_back(char(c >> 8));
    bytes.push_back(char(c & 0xFF));
  }
  return orun::vfs::WriteWholeFile(ContentInfoPath(item.file_name, ".info"), bytes.data(),
                                   bytes.size(), kDurable) == orun::vfs::Error::kNone;
}

}  // namespace

std::filesystem::path ContentInfoPath(const std::string& file_name, std::string_view extension) {
  const std::filesystem::path root = content_root();
  return root.empty()
             ? root
             : root / "info" / orun::filesystem::PathFromUtf8(file_name + std::string(extension));
}

std::filesystem::path ContentFolder(const std::string& file_name) {
  const std::filesystem::path root = content_root();
  return root.empty() ? root : root / "data" / orun::filesystem::PathFromUtf8(file_name);
}

// The packages of a content type. A package folder whose info file is
// damaged, or names another content type (a damaged type word, or an info
// file that leads to another package's), is listed as the type asked for
// when the folder holds files, with no display name: the title's own check of
// the data then decides, rather than the package being taken for missing
// (and a new one created over it). This console holds only the title's own
// packages, all of the one type it asks for. What is not a folder where a
// folder belongs is skipped; each of these is logged. A folder that cannot be
// read lists nothing at all rather than no packages, which would make the
// saves look absent (and a save re-create the package over them): the
// package folder's entries or whether it is there, an entry whose type cannot
// be told, and a package folder with a damaged info file whose entries cannot
// be read.
std::optional<std::vector<ContentItem>> ListContent(uint32_t content_type) {
  std::vector<ContentItem> items;
  const std::filesystem::path root = content_root();
  if (root.empty()) return items;
  std::error_code ec;
  const std::filesystem::path data = root / "data";
  const auto failed = [&](const std::string& why) -> std::optional<std::vector<ContentItem>> {
    kernel::log_error(fmt::format("content: {} could not be read ({}); no package is listed",
                                  orun::filesystem::PathToUtf8(data), why));
    return std::nullopt;
  };
  const std::filesystem::file_status status = std::filesystem::status(data, ec);
  if (ec && ec != std::errc::no_such_file_or_directory) return failed(ec.message());
  if (!std::filesystem::exists(status)) return items;
  if (!std::filesystem::is_directory(status)) {
    kernel::log_error(fmt::format("content: {} is not a folder; no package can be listed",
                                  orun::filesystem::PathToUtf8(data)));
    return items;
  }
  if (const vfs::Error fault = vfs::AskFaultHook(vfs::Operation::kRead, data);
      fault != vfs::Error::kNone) {
    return failed(std::string(vfs::ErrorName(fault)));
  }
  std::filesystem::directory_iterator entry(data, ec);
  for (; !ec && entry != std::filesystem::directory_iterator(); entry.increment(ec)) {
    const std::string name = orun::filesystem::PathToUtf8(entry->path().filename());
    std::error_code type_ec;
    bool folder = false;
    if (const vfs::Error fault = vfs::AskFaultHook(vfs::Operation::kStatus, entry->path());
        fault != vfs::Error::kNone) {
      type_ec = std::make_error_code(std::errc::io_error);
    } else {
      folder = entry->is_directory(type_ec);
    }
    // A link to nothing is no folder; any other failure to tell is no answer.
    if (type_ec && type_ec != std::errc::no_such_file_or_directory) {
      return failed(fmt::format("the type of {} could not be read: {}", name, type_ec.message()));
    }
    if (!folder) {
      kernel::log_warning(fmt::format("content: package {} is not a folder; skipped", name));
      continue;
    }
    ContentItem item;
    std::string why;
    bool damaged = read_info(name, &item, &why) == InfoState::kDamaged;
    if (!damaged && item.content_type != content_type) {
      why = fmt::format("names content type {:#x}", item.content_type);
      damaged = true;
    }
    if (damaged) {
      // Listed when it holds files; an empty folder is no package. A folder
      // whose entries cannot be read is neither.
      std::error_code ec2;
      if (const vfs::Error fault = vfs::AskFaultHook(vfs::Operation::kRead, entry->path());
          fault != vfs::Error::kNone) {
        ec2 = std::make_error_code(std::errc::io_error);
      }
      const std::filesystem::directory_iterator inside =
          ec2 ? std::filesystem::directory_iterator()
              : std::filesystem::directory_iterator(entry->path(), ec2);
      if (ec2) {
        return failed(fmt::format("package {}, whose info {}, could not be read: {}", name, why,
                                  ec2.message()));
      }
      if (inside == std::filesystem::directory_iterator()) continue;
      kernel::log_warning(
          fmt::format("content: info of package {} {}; listed by its folder as "
                      "content type {:#x}",
                      name, why, content_type));
      item = ContentItem{};
      item.content_type = content_type;
      item.file_name = name;
    }
    items.push_back(std::move(item));
  }
  if (ec) return failed(ec.message());
  std::sort(items.begin(), items.end(),
            [](const ContentItem& a, const ContentItem& b) { return a.file_name < b.file_name; });
  return items;
}

uint32_t ContentEnumerator::Fill(uint8_t* base, uint32_t buffer, uint32_t max_items) {
  uint32_t written = 0;
  for (; written < max_items && next < items.size(); ++written, ++next) {
    const ContentItem& item = items[next];
    auto& record = guest::at<ContentData>(base, buffer + written * sizeof(ContentData));
    std::memset(&record, 0, sizeof(record));
    record.device_id = console::kHardDriveDeviceId;
    record.content_type = item.content_type;
    for (size_t i = 0; i < item.display_name.size() && i < 127; ++i) {
      record.display_name[i] = item.display_name[i];
    }
    std::memcpy(record.file_name, item.file_name.data(),
                std::min<size_t>(item.file_name.size(), 41));
  }
  return written;
}

}  // namespace velra::platform::files

namespace {

using namespace velra::platform::files;
using namespace velra::platform::kernel;
namespace console = velra::platform::console;
namespace vfs = orun::vfs;

constexpr uint32_t kErrorNotFound = 1168;
constexpr uint32_t kDispositionMask = 0xF;
constexpr uint32_t kMaxRootName = 12;
constexpr uint32_t kMaxFileName = 41;
constexpr uint64_t kBlockSize = 0x4000;  // the package's allocation unit
constexpr uint32_t kListAttempts = 3;

// Root names of the packages mounted now, or being created or opened, by
// lower-case name.
struct OpenRoot {
  std::string file_name;
  bool pending = false;  // the create or open still runs; nothing is mounted yet
  uint64_t ticket = 0;   // tells that request's entry from a later one
};
orun::HostMutex g_open_mutex;
std::map<std::string, OpenRoot> g_open;  // root -> package
uint64_t g_tickets = 0;

// Completes a request: through the block (answer 997) or directly.
void answer(PPCContext& ctx, uint8_t* base, uint32_t block, uint32_t error, uint32_t length = 0) {
  if (block == 0) {
    ctx.r3 = error;
    return;
  }
  auto& overlapped = guest::at<ServiceOverlapped>(base, block);
  if (overlapped.completion_routine != 0) {
    log_warning("content request: completion routines are not called; the block completes");
  }
  overlapped.length = length;
  overlapped.extended_error = error == 0 ? 0 : 0x80070000u | (error & 0xFFFF);
  // The result last: a poll that sees it ended sees the rest of the block.
  std::atomic_thread_fence(std::memory_order_release);
  overlapped.result = error;
  if (const uint32_t event = overlapped.event) Kernel().SetEvent(event);
  ctx.r3 = kErrorIoPending;
}

// Runs a request's work, which answers its error number: without a block
// here, with one on the background thread, the block pending until the work
// has filled it.
void run_request(PPCContext& ctx, uint8_t* base, uint32_t block, std::function<uint32_t()> work) {
  if (block == 0) {
    ctx.r3 = work();
    return;
  }
  auto& overlapped = guest::at<ServiceOverlapped>(base, block);
  overlapped.result = kErrorIoPending;
  overlapped.length = 0;
  overlapped.extended_error = 0;
  vfs::RunInBackground([base, block, work = std::move(work)] {
    PPCContext unused{};
    answer(unused, base, block, work());
  });
  ctx.r3 = kErrorIoPending;
}

bool valid_user(uint32_t user) { return user < 4 || user == 254 || user == 0xFF; }

std::string file_name_of(const uint8_t* base, uint32_t content) {
  const auto& data = guest::at<ContentData>(const_cast<uint8_t*>(base), content);
  return std::string(data.file_name, strnlen(data.file_name, sizeof(data.file_name)));
}

// Checks a descriptor: the hard drive and a file name that stays a plain name.
uint32_t check_content(const uint8_t* base, uint32_t content, std::string* file_name) {
  if (content == 0) return kErrorInvalidParameter;
  if (ContentFolder("x").empty()) return kErrorDeviceNotConnected;
  const auto& data = guest::at<ContentData>(const_cast<uint8_t*>(base), content);
  if (data.device_id != console::kHardDriveDeviceId) return kErrorDeviceNotConnected;
  *file_name = file_name_of(base, content);
  if (file_name->size() > kMaxFileName || !vfs::IsValidComponent(*file_name)) {
    log_warning(fmt::format("content file name \"{}\" refused", *file_name));
    return kErrorInvalidName;
  }
  return kErrorSuccess;
}

std::string lower(std::string text) {
  for (char& c : text) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  return text;
}

// A package stays open only while its root is mounted: a reset of the file
// system (a new title run) unmounts everything, and a root name whose mount
// is gone is free again. Call with g_open_mutex held.
void drop_unmounted_roots() {
  for (auto it = g_open.begin(); it != g_open.end();) {
    it = it->second.pending || vfs::FileSystem::Global().FindMount(it->first) ? std::next(it)
                                                                              : g_open.erase(it);
  }
}

bool is_open(const std::string& file_name) {
  std::lock_guard lock(g_open_mutex);
  drop_unmounted_roots();
  return std::any_of(g_open.begin(), g_open.end(),
                     [&](const auto& entry) { return entry.second.file_name == file_name; });
}

}  // namespace

// Device selector: r3 = user, r4 = content type, r5 = flags, r6 = bytes wanted
// (64-bit), r7 = device-id word, r8 = block. Picks the hard drive.
PPC_FUNC_IMPL(__imp__sub_82780F58) {
  const uint32_t device_word = r32(ctx.r7), block = r32(ctx.r8);
  if (!valid_user(r32(ctx.r3)) || device_word == 0 || block == 0) {
    ctx.r3 = kErrorInvalidParameter;
    return;
  }
  if (ContentFolder("x").empty()) {
    answer(ctx, base, block, kErrorDeviceNotConnected);
    return;
  }
  guest::store_u32(base, device_word, console::kHardDriveDeviceId);
  answer(ctx, base, block, kErrorSuccess);
}

// Content delete: r3 = user, r4 = descriptor, r5 = block or 0. A package
// that is open is not deleted (32).
PPC_FUNC_IMPL(__imp__sub_82781138) {
  std::string name;
  uint32_t checked = check_content(base, r32(ctx.r4), &name);
  if (checked == kErrorSuccess && is_open(name)) checked = kErrorSharingViolation;
  run_request(ctx, base, r32(ctx.r5), [checked, name] {
    uint32_t error = checked;
    std::error_code ec;
    if (error == kErrorSuccess && !std::filesystem::is_directory(ContentFolder(name), ec)) {
      error = kErrorFileNotFound;
    }
    // The info file and thumbnail go only with the folder: a package whose
    // folder stays keeps its name and picture.
    if (error == kErrorSuccess &&
        vfs::RemoveAll(ContentFolder(name), kDurable) != vfs::Error::kNone) {
      error = kErrorAccessDenied;
    }
    if (error == kErrorSuccess) {
      vfs::RemoveAll(ContentInfoPath(name, ".info"), kDurable);
      vfs::RemoveAll(ContentInfoPath(name, ".png"), kDurable);
    }
    return error;
  });
}

// Content close: r3 = root name, r4 = block or 0. Unmounts the package.
PPC_FUNC_IMPL(__imp__sub_82781140) {
  const std::string root = lower(guest::read_cstring(base, r32(ctx.r3), 64));
  uint32_t error = kErrorSuccess;
  {
    std::lock_guard lock(g_open_mutex);
    drop_unmounted_roots();
    // A package still being created or opened is closed as well: its
    // request then mounts nothing.
    if (g_open.erase(root) == 0) error = kErrorNotFound;
  }
  if (error == kErrorSuccess) vfs::FileSystem::Global().Unmount(root);
  answer(ctx, base, r32(ctx.r4), error);
}

// Thumbnail write: r3 = user, r4 = descriptor, r5 = image, r6 = size, r7 =
// block or 0.
PPC_FUNC_IMPL(__imp__sub_82781148) {
  std::string name;
  uint32_t checked = check_content(base, r32(ctx.r4), &name);
  const uint32_t image = r32(ctx.r5), size = r32(ctx.r6);
  if (checked == kErrorSuccess && (image == 0 || size == 0)) checked = kErrorInvalidParameter;
  // The image is taken from the caller's buffer now.
  std::vector<char> data;
  if (checked == kErrorSuccess) {
    data.resize(size);
    guest::copy_from_guest(base, image, data.data(), size);
  }
  run_request(ctx, base, r32(ctx.r7), [checked, name, data = std::move(data)] {
    uint32_t error = checked;
    std::error_code ec;
    if (error == kErrorSuccess && !std::filesystem::is_directory(ContentFolder(name), ec)) {
      error = kErrorFileNotFound;
    }
    if (error == kErrorSuccess && vfs::WriteWholeFile(ContentInfoPath(name, ".png"), data.data(),
                                                      data.size(), kDurable) != vfs::Error::kNone) {
      error = kErrorWriteFault;
    }
    return error;
  });
}

// Thumbnail read: r3 = user, r4 = descriptor, r5 = buffer, r6 = size word
// (the buffer's size in, the image's size out), r7 = block or 0. A buffer too
// small gives 122 with the size needed in the word.
PPC_FUNC_IMPL(__imp__sub_82781150) {
  std::string name;
  uint32_t error = check_content(base, r32(ctx.r4), &name);
  const uint32_t buffer = r32(ctx.r5), size_word = r32(ctx.r6);
  if (error == kErrorSuccess && size_word == 0) error = kErrorInvalidParameter;
  std::string image;
  if (error == kErrorSuccess &&
      !orun::filesystem::ReadWholeFile(ContentInfoPath(name, ".png"), image)) {
    error = kErrorFileNotFound;
  }
  uint32_t length = 0;
  if (error == kErrorSuccess) {
    const uint32_t capacity = guest::load_u32(base, size_word);
    length = static_cast<uint32_t>(image.size());
    guest::store_u32(base, size_word, length);
    if (capacity < length || buffer == 0) {
      error = kErrorInsufficientBuffer;
    } else {
      guest::copy_to_guest(base, buffer, image.data(), length);
    }
  }
  answer(ctx, base, r32(ctx.r7), error, error == kErrorSuccess ? length : 0);
}

// Creator query: r3 = user, r4 = descriptor, r5 = word set to 1 when the user
// made the package, r6 = doubleword for the creator's id, r7 = block or 0.
// Every package here was made by the local profile.
PPC_FUNC_IMPL(__imp__sub_82781158) {
  std::string name;
  uint32_t error = check_content(base, r32(ctx.r4), &name);
  std::error_code ec;
  if (error == kErrorSuccess && !std::filesystem::is_directory(ContentFolder(name), ec)) {
    error = kErrorFileNotFound;
  }
  if (error == kErrorSuccess && !valid_user(r32(ctx.r3))) error = kErrorInvalidParameter;
  if (error == kErrorSuccess) {
    if (const uint32_t word = r32(ctx.r5)) guest::store_u32(base, word, r32(ctx.r3) < 4 ? 1 : 0);
    if (const uint32_t id = r32(ctx.r6)) guest::store_u64(base, id, console::kLocalProfileXuid);
  }
  answer(ctx, base, r32(ctx.r7), error);
}

// Content enumerator: r3 = user, r4 = device id, r5 = content type, r6 =
// flags, r7 = items per step, r8 = word for the buffer size a step needs, r9 =
// word for the handle. 0, or the error number (30 when the packages could not
// be listed).
PPC_FUNC_IMPL(__imp__sub_82781160) {
  const uint32_t device = r32(ctx.r4), items = r32(ctx.r7);
  const uint32_t size_word = r32(ctx.r8), handle_word = r32(ctx.r9);
  if (handle_word == 0 || items == 0 || !valid_user(r32(ctx.r3))) {
    ctx.r3 = kErrorInvalidParameter;
    return;
  }
  if ((device != 0 && device != console::kHardDriveDeviceId) || ContentFolder("x").empty()) {
    ctx.r3 = kErrorDeviceNotConnected;
    return;
  }
  // A listing that fails is asked for again a few times; one that still
  // fails makes no enumerator, so that the caller never takes it for a device
  // without packages.
  std::optional<std::vector<ContentItem>> listed;
  for (uint32_t attempt = 1; attempt <= kListAttempts && !listed; ++attempt) {
    listed = ListContent(r32(ctx.r5));
    if (!listed && attempt < kListAttempts) {
      log_warning(
          fmt::format("content listing: asking again ({} of {})", attempt + 1, kListAttempts));
    }
  }
  if (!listed) {
    ctx.r3 = kErrorReadFault;
    return;
  }
  auto enumerator = std::make_shared<ContentEnumerator>();
  enumerator->items = std::move(*listed);
  enumerator->items_per_step = items;
  const uint32_t handle = AddHandle(enumerator);
  if (handle == 0) {
    ctx.r3 = kErrorNotEnoughMemory;
    return;
  }
  if (size_word != 0) guest::store_u32(base, size_word, items * uint32_t(sizeof(ContentData)));
  guest::store_u32(base, handle_word, handle);
  ctx.r3 = kErrorSuccess;
}

// Device state: r3 = device id, r4 = block or 0. 0 for a usable device.
PPC_FUNC_IMPL(__imp__sub_82781168) {
  const bool usable = r32(ctx.r3) == console::kHardDriveDeviceId && !ContentFolder("x").empty();
  answer(ctx, base, r32(ctx.r4), usable ? kErrorSuccess : kErrorDeviceNotConnected);
}

// Device data: r3 = device id, r4 = 80-byte record {+0 id, +4 type, +8 total
// bytes, +16 free bytes, +24 name (27 UTF-16 units)}. 0, or the error number.
PPC_FUNC_IMPL(__imp__sub_82781170) {
  const uint32_t record = r32(ctx.r4);
  const std::filesystem::path folder = ContentFolder("x").parent_path();
  if (r32(ctx.r3) != console::kHardDriveDeviceId || folder.empty()) {
    ctx.r3 = kErrorDeviceNotConnected;
    return;
  }
  if (record == 0) {
    ctx.r3 = kErrorInvalidParameter;
    return;
  }
  // The space is that of the folder the packages go to, or of the nearest
  // folder above it that is there: a query makes no folder. The first package
  // made creates them, each on the disk with its entry in its parent.
  std::filesystem::path there = folder;
  std::error_code ec;
  while (!std::filesystem::is_directory(there, ec) && there.has_relative_path() &&
         there.parent_path() != there) {
    there = there.parent_path();
  }
  if (there.empty()) there = ".";
  const std::filesystem::space_info space = std::filesystem::space(there, ec);
  if (ec) {
    ctx.r3 = kErrorDeviceNotConnected;
    return;
  }
  guest::fill_guest(base, record, 0, 80);
  guest::store_u32(base, record + 0, console::kHardDriveDeviceId);
  guest::store_u32(base, record + 4, console::kHardDriveDeviceType);
  guest::store_u64(base, record + 8, space.capacity);
  guest::store_u64(base, record + 16, space.available);
  const std::u16string name = u"Hard Drive";
  for (size_t i = 0; i < name.size(); ++i)
    guest::store_u16(base, record + 24 + 2 * uint32_t(i), name[i]);
  ctx.r3 = kErrorSuccess;
}

// Storage size of r3 bytes in r4 folders: the bytes rounded up to the
// package's 16 KiB blocks, plus one block per folder (64-bit result).
PPC_FUNC_IMPL(__imp__sub_82781178) {
  const uint64_t bytes = ctx.r3;
  const uint64_t folders = r32(ctx.r4);
  ctx.r3 = ((bytes + kBlockSize - 1) / kBlockSize + folders) * kBlockSize;
}

namespace {

// The disk's part of a create or open whose checks gave `error`: removes the
// old folder of a create-always or truncate, makes the folder and its info
// file, and mounts the package under its root name, unless that name was
// closed meanwhile. The request's root entry (ticket) goes on failure.
uint32_t create_or_open(uint8_t* base, uint32_t error, const std::string& root,
                        uint32_t disposition, const ContentItem& item, uint64_t ticket,
                        uint32_t disposition_word, uint32_t licence_word) {
  const std::string& name = item.file_name;
  const std::filesystem::path folder =
      error == kErrorSuccess ? ContentFolder(name) : std::filesystem::path();
  std::error_code ec;
  const bool exists = error == kErrorSuccess && std::filesystem::is_directory(folder, ec);
  if (error == kErrorSuccess) {
    if (disposition == 1 && exists) error = kErrorFileExists;
    if ((disposition == 3 || disposition == 5) && !exists) error = kErrorFileNotFound;
  }
  if (error == kErrorSuccess && (disposition == 2 || disposition == 5) && exists &&
      vfs::RemoveAll(folder, kDurable) != vfs::Error::kNone) {
    error = kErrorAccessDenied;
  }
  if (error == kErrorSuccess && !std::filesystem::is_directory(folder, ec)) {
    const bool made = vfs::MakeFolders(folder, kDurable) == vfs::Error::kNone;
    if (!made || !write_info(item)) error = kErrorAccessDenied;
  }
  if (ticket == 0) return error;
  std::lock_guard lock(g_open_mutex);
  const auto entry = g_open.find(root);
  const bool ours = entry != g_open.end() && entry->second.ticket == ticket;
  if (error != kErrorSuccess) {
    if (ours) g_open.erase(entry);
    return error;
  }
  if (ours) {
    entry->second.pending = false;
    vfs::FileSystem::Global().Mount(root, folder, false, kDurable);
  }
  if (disposition_word != 0) guest::store_u32(base, disposition_word, exists ? 2 : 1);
  if (licence_word != 0) guest::store_u32(base, licence_word, 0xFFFFFFFFu);
  return error;
}

}  // namespace

// Content create/open: r3 = user, r4 = root name, r5 = descriptor, r6 = flags
// (low four bits: 1 create new, 2 create always, 3 open existing, 4 open
// always, 5 truncate existing), r7 = disposition word (1 created, 2 opened) or
// 0, r8 = licence word or 0, r9 = block or 0. Mounts the package as the
// writable device named by the root name.
PPC_FUNC_IMPL(__imp__sub_827811F8) {
  const uint32_t block = r32(ctx.r9);
  const std::string root_text = guest::read_cstring(base, r32(ctx.r4), 64);
  const std::string root = lower(root_text);
  const uint32_t disposition = r32(ctx.r6) & kDispositionMask;
  std::string name;
  uint32_t error = check_content(base, r32(ctx.r5), &name);
  vfs::GuestPath probe;
  if (error == kErrorSuccess && (root.empty() || root.size() > kMaxRootName ||
                                 vfs::ParseGuestPath(root + ":", &probe) != vfs::Error::kNone ||
                                 root == "game" || root == "d" || root == "cache")) {
    error = kErrorInvalidName;
  }
  if (error == kErrorSuccess && (disposition < 1 || disposition > 5 || !valid_user(r32(ctx.r3)))) {
    error = kErrorInvalidParameter;
  }
  uint64_t ticket = 0;
  {
    std::lock_guard lock(g_open_mutex);
    drop_unmounted_roots();
    if (error == kErrorSuccess && g_open.count(root)) error = kErrorAlreadyExists;
    // The root name is taken from now on, while the request runs.
    if (error == kErrorSuccess) {
      ticket = ++g_tickets;
      g_open[root] = OpenRoot{name, true, ticket};
    }
  }
  ContentItem item;
  if (error == kErrorSuccess) {
    const auto& data = guest::at<ContentData>(base, r32(ctx.r5));
    item = ContentItem{data.content_type, {}, name};
    for (size_t i = 0; i < 127 && data.display_name[i] != 0; ++i) {
      item.display_name.push_back(static_cast<char16_t>(data.display_name[i].get()));
    }
  }
  const uint32_t disposition_word = r32(ctx.r7), licence_word = r32(ctx.r8);
  run_request(ctx, base, block, [=] {
    return create_or_open(base, error, root, disposition, item, ticket, disposition_word,
                          licence_word);
  });
}