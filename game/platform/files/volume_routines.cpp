// Volume services: the utility (cache) drive, the file cache and free space.
//
// The utility drive is the device "cache:" on the runtime's cache root; it
// exists from its mount on. Formatting empties the cache root (only what lies
// inside it). Everything is written through to the host as it happens, so the
// flush has nothing left to do, and the file-cache size only is recorded.
#include <fmt/format.h>

#include <atomic>
#include <system_error>

#include "files.h"
#include "orun/filesystem.h"

namespace {

using namespace velra::platform::files;
using namespace velra::platform::kernel;
namespace vfs = orun::vfs;

constexpr std::string_view kCacheDevice = "cache";
std::atomic<uint32_t> g_file_cache_size{0};

}  // namespace

namespace velra::platform::files {
uint32_t FileCacheSize() { return g_file_cache_size.load(); }
}  // namespace velra::platform::files

// Mount the utility drive: r3 = 1 to format it first, r4 = bytes per
// cluster, r5 = file-cache size. r3 = 0 on success, else a failure status.
PPC_FUNC_IMPL(__imp__sub_82783CC8) {
  const bool format = r32(ctx.r3) != 0;
  const std::filesystem::path root = vfs::FileSystem::Global().roots().cache;
  if (root.empty()) {
    log_error("utility drive: no cache root is configured");
    ctx.r3 = orun::kStatusUnsuccessful;
    return;
  }
  std::error_code ec;
  std::filesystem::create_directories(root, ec);
  if (!std::filesystem::is_directory(root, ec)) {
    log_error(fmt::format("utility drive: cache root {} cannot be made",
                          orun::filesystem::PathToUtf8(root)));
    ctx.r3 = orun::kStatusUnsuccessful;
    return;
  }
  if (format) {
    for (const auto& entry : std::filesystem::directory_iterator(root, ec)) {
      std::filesystem::remove_all(entry.path(), ec);
      if (ec) {
        log_error(fmt::format("utility drive: format could not remove {}",
                              orun::filesystem::PathToUtf8(entry.path())));
        ctx.r3 = orun::kStatusUnsuccessful;
        return;
      }
    }
  }
  vfs::FileSystem::Global().Mount(kCacheDevice, root, false);
  g_file_cache_size = r32(ctx.r5);
  ctx.r3 = orun::kStatusSuccess;
}

// Flush the utility drive: r3 = 0 (transfers are written through already), or
// a failure status when the drive is not mounted.
PPC_FUNC_IMPL(__imp__sub_82783D00) {
  ctx.r3 = vfs::FileSystem::Global().FindMount(kCacheDevice) ? orun::kStatusSuccess
                                                             : orun::kStatusUnsuccessful;
}

// Set the file-cache size to r3 bytes: 1.
PPC_FUNC_IMPL(__imp__sub_82783F00) {
  g_file_cache_size = r32(ctx.r3);
  ctx.r3 = 1;
}

// Volume free space: r3 = volume path ("cache:\"), r4/r5/r6 = doublewords for
// the free bytes the caller may use, the total and the total free bytes (each
// may be 0). Non-zero on success, 0 with the last error set.
PPC_FUNC_IMPL(__imp__sub_82784670) {
  vfs::Resolved path;
  if (!ResolveGuestPath(base, r32(ctx.r3), &path)) {
    ctx.r3 = 0;
    return;
  }
  uint64_t free_to_caller = 0, total = 0, total_free = 0;
  const vfs::Error error =
      vfs::FileSystem::Global().Space(path, &free_to_caller, &total, &total_free);
  if (error != vfs::Error::kNone) {
    set_last_error(ErrorFromVfs(error));
    ctx.r3 = 0;
    return;
  }
  if (const uint32_t out = r32(ctx.r4)) guest::store_u64(base, out, free_to_caller);
  if (const uint32_t out = r32(ctx.r5)) guest::store_u64(base, out, total);
  if (const uint32_t out = r32(ctx.r6)) guest::store_u64(base, out, total_free);
  ctx.r3 = 1;
}
