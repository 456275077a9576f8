// The data archives of the load pipeline and the recovery of its reads: the
// archives' start-up, the poll of the single file reader, its stop, and the
// reload of an archive from its own file. A read that fails or stalls on a
// cache copy moves its archive back to its own file and starts again; a
// failed read from an archive's own file ends the title with the
// damaged-disc screen. A reload that finds no file handle free leaves the
// archive on its copy and the read stopped, and is tried again by the
// following polls (see HandleWait).
#include <fmt/format.h>

#include "orun/logging.h"
#include "sound/archive_movie_client/archive_cache.h"
#include "sound/sound_manager/archive_reads.h"
#include "core/main_loop/main_loop.h"
#include "sound/sound_manager/sound_records.h"
#include "sound/stream_layer/stream_calls.h"
#include "sound/streaming/file_handles.h"
#include "velra_pch.h"

using namespace velra::game::sound_manager;
namespace cache = velra::game::archive_cache;
namespace st = velra::game::streaming;
using guest::r32;

namespace {

// Starts archive `archive`'s directory load through the library's load start
// `start`, from the file at `path` into record `record`: the start tick. The
// start's answer is left in r3.
uint32_t start_directory(PPCContext& ctx, uint8_t* base, PPCFunc* start, uint32_t archive,
                         uint32_t path, uint32_t record) {
  sub_82782080(ctx, base);
  const uint32_t started = r32(ctx.r3);
  ctx.r3 = archive;
  ctx.r4 = path;
  ctx.r5 = 0;
  ctx.r6 = record;
  start(ctx, base);
  return started;
}

// The reload that the reader's read waits for, stopped (subject: the archive).
HandleWait g_reload_wait;

}  // namespace

namespace velra::game::sound_manager {

bool HandleWait::last_attempt(uint64_t subject) {
  if (!active_ || subject_ != subject) {
    active_ = true;
    subject_ = subject;
    attempts_ = 0;
  }
  if (synchronous_load_pumping() || ++attempts_ < kHandleWaitSteps) return false;
  end();
  return true;
}

void HandleWait::give_up(PPCContext& ctx, uint8_t* base, const std::string& what,
                         st::EntryOpenFailure failure) {
  const char* shortage = failure == st::EntryOpenFailure::kNoFreeHandle
                             ? "every file handle of the streaming library was in use"
                             : "no reader was free for a file handle of the streaming library";
  ORUN_LOG_ERROR(orun::GetCategoryLogger("sound"), "{}: {} for {} pump steps in a row", what,
                 shortage, kHandleWaitSteps);
  show_damaged_disc(ctx, base);
}

bool read_waits_for_handle() { return g_reload_wait.waiting(); }

Reload reload_directory(PPCContext& ctx, uint8_t* base, PPCFunc* start, uint32_t archive,
                        uint32_t path, uint32_t record, HandleWait& wait, const char* from) {
  st::EntryOpenFailure shortage = st::EntryOpenFailure::kNone;
  uint32_t started = 0;
  int32_t answer = 0;
  {
    // Held from the question to the start: no other thread takes the handle
    // in between.
    const velra::game::stream_layer::LibraryLock lock(ctx, base);
    shortage = st::handle_shortage(base);
    if (!st::is_handle_shortage(shortage)) {
      started = start_directory(ctx, base, start, archive, path, record);
      answer = static_cast<int32_t>(r32(ctx.r3));
    }
  }
  if (st::is_handle_shortage(shortage)) {
    wait.count(ctx, base, archive, shortage, [&] {
      return fmt::format("the directory of archive {} cannot be loaded {} (\"{}\")", archive, from,
                         guest::read_cstring(base, path, st::ArchiveDirectory::kPathSize));
    });
    return Reload::kWaiting;
  }
  wait.end();
  // A start that failed (its file did not open) leaves a load that never
  // ends: there is nothing to poll for.
  if (answer < 0) return Reload::kFailed;
  return wait_directory(ctx, base, archive, started, kReloadMountMs) ? Reload::kLoaded
                                                                     : Reload::kFailed;
}

bool wait_directory(PPCContext& ctx, uint8_t* base, uint32_t archive, uint32_t started,
                    uint32_t limit_ms, uint32_t* polls) {
  for (uint32_t n = 1;; ++n) {
    if (polls != nullptr) *polls = n;
    ctx.r3 = archive;
    sub_829A7900(ctx, base);
    const int32_t state = static_cast<int32_t>(r32(ctx.r3));
    if (state == st::LoaderState::kLoaded) return true;
    // A failed load stays failed: there is nothing to wait a minute for.
    if (state == st::LoaderState::kFailed || state == st::LoaderState::kError) return false;
    sub_82782080(ctx, base);
    if (r32(ctx.r3) - started >= limit_ms) return false;
    // The load goes on on the library's own threads: give the core up for a
    // millisecond between polls rather than spinning on a disc that may never
    // answer.
    ctx.r3 = 1;
    ctx.r4 = 0;
    sub_82783290(ctx, base);
  }
}

void show_damaged_disc(PPCContext& ctx, uint8_t* base) {
  uint32_t user = 0;
  for (uint32_t u = 0; u < 4; ++u) {
    ctx.r3 = u;
    sub_82781C00(ctx, base);
    if (r32(ctx.r3) != 0) {
      user = u;
      break;
    }
  }
  ctx.r3 = user;
  sub_82780F88(ctx, base);
}

}  // namespace velra::game::sound_manager

namespace {

cache::CacheArchiveEntry& data_archive(uint8_t* base, uint32_t i) {
  return guest::at<cache::CacheArchiveEntry>(base, cache::kDataArchiveTable + 28 * i);
}

bool archive_cached(PPCContext& ctx, uint8_t* base, uint32_t archive) {
  ctx.r3 = cache::kServiceBlock;
  ctx.r4 = archive;
  sub_826AFC28(ctx, base);
  return r32(ctx.r3) != 0;
}

// Deletes every script task but the running one.
void delete_other_tasks(PPCContext& ctx, uint8_t* base) {
  const int32_t current = velra::game::kCurrentTask(base).get();
  for (uint32_t id = 0; id < velra::game::kTaskCount; ++id) {
    if (static_cast<int32_t>(id) == current) continue;
    ctx.r3 = id;
    sub_8258CE60(ctx, base);
  }
}

}  // namespace

// Start-up of the eleven data archives: each file's size and creation time
// taken, then each directory loaded from its own file. A load still running
// 10,000 ms after its start shows the damaged-disc screen.
PPC_FUNC_IMPL(__imp__sub_8266A988) {
  guest::Frame frame(ctx, base, 0x90);
  const uint32_t info = frame.local(0x50);
  for (uint32_t i = 0; i < cache::kArchiveCount; ++i) {
    cache::CacheArchiveEntry& entry = data_archive(base, i);
    const uint32_t handle = cache::open_file(ctx, base, entry.disc_path.get(), cache::kReadAccess,
                                             0, cache::kOpenExisting, 0);
    if (handle == cache::kInvalidHandle) continue;
    cache::read_information(ctx, base, handle, info);
    const auto& record = guest::at<cache::FileInformation>(base, info);
    entry.size = record.size_low.get();
    entry.created = record.created.get();
    cache::close_file(ctx, base, handle);
  }
  for (uint32_t i = 0; i < cache::kArchiveCount; ++i) {
    const cache::CacheArchiveEntry& entry = data_archive(base, i);
    const uint32_t started = start_directory(ctx, base, sub_829A7AF0, entry.archive.get(),
                                             entry.disc_path.get(), entry.directory.get());
    if (!wait_directory(ctx, base, entry.archive.get(), started, kStartupMountMs)) {
      show_damaged_disc(ctx, base);
      return;
    }
  }
}

// One poll of reader r3: 0 when the read has ended (or nothing is read), 1
// while it is busy or has been restarted. A read whose archive's reload found
// no file handle free stays stopped, and each poll tries the reload again;
// the read is restarted once it has run.
PPC_FUNC_IMPL(__imp__sub_8266A658) {
  ResourceReadSlot& slot = read_slot(base);
  const uint32_t handle = slot.file_handle.get();
  if (r32(ctx.r3) != 0 || handle == 0) {
    ctx.r3 = 0;
    return;
  }
  slot.poll_count = static_cast<uint16_t>(slot.poll_count.get() + 1);
  ctx.r3 = handle;
  sub_829A6C88(ctx, base);
  const uint32_t status = r32(ctx.r3) & 0xFF;
  const uint32_t archive = guest::load_u8(base, kResourceFileTable + 4 * slot.resource_id.get());
  const bool reload_waits = g_reload_wait.waiting_for(archive);
  bool recover = status == kReadFailed || reload_waits;
  if (archive_cached(ctx, base, archive)) {
    sub_82782080(ctx, base);
    const uint32_t started = guest::load_u32(base, kReadStartTick);
    if (r32(ctx.r3) - started >= kReloadMountMs) recover = true;
  }
  if (recover) {
    if (reload_waits || archive_cached(ctx, base, archive)) {
      ctx.r3 = handle;
      sub_829A6B50(ctx, base);
      if (archive_cached(ctx, base, archive)) {
        ctx.r3 = archive;
        sub_8266AAB0(ctx, base);
        if (g_reload_wait.waiting_for(archive)) {
          ctx.r3 = 1;
          return;
        }
      } else {
        g_reload_wait.end();  // no longer read from its copy: nothing to reload
      }
      ctx.r3 = handle;
      sub_829A7548(ctx, base);
      ctx.r4 = ctx.r3;
      ctx.r3 = handle;
      ctx.r5 = slot.buffer.get();
      sub_829A6AF0(ctx, base);
      int32_t restarts = static_cast<int32_t>(slot.retry_count.get());
      restarts = restarts < 0 ? 0 : (restarts >= 0x7FFFFFFE ? 0x7FFFFFFE : restarts + 1);
      slot.retry_count = static_cast<uint32_t>(restarts);
      ctx.r3 = 1;
      return;
    }
    delete_other_tasks(ctx, base);
    show_damaged_disc(ctx, base);
  }
  if (status == kReadFinished) {
    ctx.r3 = handle;
    sub_829A74A8(ctx, base);
    slot.file_handle = 0;
    ctx.r3 = 0;
    return;
  }
  ctx.r3 = 1;
}

// Stops and closes the read of reader r3 and makes the reader idle.
PPC_FUNC_IMPL(__imp__sub_8266A830) {
  ResourceReadSlot& slot = read_slot(base);
  const uint32_t handle = slot.file_handle.get();
  if (r32(ctx.r3) != 0 || handle == 0) return;
  // A reload the read waited for is not needed by the reads to come: its
  // archive stays on its copy until one of them fails or stalls.
  g_reload_wait.end();
  ctx.r3 = handle;
  sub_829A6B50(ctx, base);
  ctx.r3 = handle;
  sub_829A74A8(ctx, base);
  slot.resource_id = kNoResource;
  slot.buffer = kNoBuffer;
  slot.byte_size = 0;
  slot.parameter = 0;
  slot.retry_count = 0;
  slot.file_handle = 0;
}

// Reloads archive r3's directory from its own file and takes it out of the
// cache; r3 = 1. A reload that does not start, or still runs 60,000 ms after
// its start, shows the damaged-disc screen. One that finds no file handle
// free starts nothing and leaves the archive in the cache: the reader's poll
// tries it again (read_waits_for_handle). A number no archive carries:
// nothing.
PPC_FUNC_IMPL(__imp__sub_8266AAB0) {
  const uint32_t archive = r32(ctx.r3);
  for (uint32_t i = 0; i < cache::kArchiveCount; ++i) {
    cache::CacheArchiveEntry& entry = data_archive(base, i);
    if (entry.archive.get() != archive) continue;
    const Reload reload =
        reload_directory(ctx, base, sub_829A7AF0, archive, entry.disc_path.get(),
                         entry.directory.get(), g_reload_wait, "again from its own file");
    if (reload == Reload::kWaiting) break;
    entry.cache_path = 0;
    if (reload == Reload::kFailed) {
      show_damaged_disc(ctx, base);
      return;
    }
    break;
  }
  ctx.r3 = 1;
}
