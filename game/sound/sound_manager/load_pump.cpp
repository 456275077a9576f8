// The load pipeline's start-up and pump and the loaded-table sort. The pump runs
// once per main-loop pass and inside every synchronous load: it records the
// reads that ended, keeps the pending-load count of the service block while
// the queue is busy, switches the archives over to their cache copies once
// the copy worker has ended well, and starts the next queued read.
#include "sound/archive_movie_client/archive_cache.h"
#include "sound/sound_manager/archive_reads.h"
#include "sound/sound_manager/sound_records.h"
#include "velra_pch.h"

using namespace velra::game::sound_manager;
namespace cache = velra::game::archive_cache;
using guest::r32;

namespace {

constexpr uint32_t kCacheSwitchHandle = 0x83CAF864;

void free_request(LoadRequest& r) {
  r.priority = kFreePriority;
  r.state = kRequestFree;
  r.resource_id = kNoResource;
  r.buffer = kNoBuffer;
  r.parameter = 0;
}

uint32_t block_word(uint8_t* base, uint32_t offset) {
  return guest::load_u32(base, cache::kServiceBlock + offset);
}
void set_block_word(uint8_t* base, uint32_t offset, uint32_t value) {
  guest::store_u32(base, cache::kServiceBlock + offset, value);
}

// Records every read that has ended and frees its request.
void complete_reads(PPCContext& ctx, uint8_t* base) {
  ResourceLoadQueue& q = load_queue(base);
  for (uint32_t i = 0; i < kLoadRequestCount; ++i) {
    LoadRequest& r = q.requests[i];
    if (r.state >= kRequestQueued) continue;
    ctx.r3 = r.state;
    sub_8266A658(ctx, base);
    if (r32(ctx.r3) != 0) continue;
    ctx.r3 = r.resource_id.get();
    ctx.r4 = r.buffer.get();
    ctx.r5 = r.byte_size.get();
    sub_8266A410(ctx, base);
    free_request(r);
    sub_8266A2D0(ctx, base);
  }
}

// One pending load for the whole time the queue is busy; never below 0.
void track_busy(uint8_t* base) {
  ResourceLoadQueue& q = load_queue(base);
  const uint8_t busy = q.requests[0].state != kRequestFree ? 1 : 0;
  q.busy_now = busy;
  if (busy == q.busy_before) return;
  auto pending = static_cast<int32_t>(block_word(base, cache::kPendingLoads));
  if (busy != 0) {
    set_block_word(base, cache::kPendingLoads, static_cast<uint32_t>(pending + 1));
    if (block_word(base, cache::kLoadingFlag) == 0) set_block_word(base, cache::kLoadingFlag, 1);
  } else {
    pending -= 1;
    if (pending < 0) pending = 0;
    set_block_word(base, cache::kPendingLoads, static_cast<uint32_t>(pending));
    if (pending <= 0) set_block_word(base, cache::kLoadingFlag, 0);
  }
  q.busy_before = busy;
}

// The switch-over that waits for a file handle, and the cache table entry it
// goes on from. The copy worker's end, which its state query reports once,
// has been seen already. Host state of the main thread.
HandleWait g_switch_wait;
uint32_t g_switch_next = 0;

// Once the copy worker has ended with exit code 0, the archives worth caching
// reload their directories from their copies and the cache counts as ready.
// A reload that finds no file handle free is tried again, with the entries
// after it, in the next pump step: false until then.
bool switch_to_cache(PPCContext& ctx, uint8_t* base) {
  uint32_t first = 0;
  if (g_switch_wait.waiting()) {
    first = g_switch_next;
  } else {
    ctx.r3 = cache::kServiceBlock;
    sub_826B0488(ctx, base);
    if (r32(ctx.r3) != 0) return true;
  }
  for (uint32_t i = first; i < cache::kArchiveCount; ++i) {
    const auto& entry =
        guest::at<cache::CacheArchiveEntry>(base, cache::kCacheArchiveTable + 28 * i);
    if (entry.cache_path.get() == 0) continue;
    const Reload reload =
        reload_directory(ctx, base, sub_829A7A70, entry.archive.get(), entry.cache_path.get(),
                         entry.directory.get(), g_switch_wait, "from its cache copy");
    if (reload == Reload::kWaiting) {
      g_switch_next = i;
      return false;
    }
    if (reload == Reload::kFailed) {
      show_damaged_disc(ctx, base);
      return true;
    }
  }
  ctx.r3 = cache::kCacheRootPath;
  ctx.r4 = ctx.r5 = ctx.r6 = 0;
  sub_829A7BE0(ctx, base);
  guest::store_u32(base, kCacheSwitchHandle, r32(ctx.r3));
  set_block_word(base, cache::kCacheReady, 1);
  return true;
}

// Starts queued reads, highest priority first, while the reader is free. A
// read into a buffer makes the buffer's old content stop counting as loaded.
void start_reads(PPCContext& ctx, uint8_t* base) {
  ResourceLoadQueue& q = load_queue(base);
  uint32_t running = read_slot(base).file_handle.get() != 0 ? 1 : 0;
  for (uint32_t i = 0; i < kLoadRequestCount && running < q.read_limit; ++i) {
    LoadRequest& r = q.requests[i];
    if (r.state != kRequestQueued) break;
    const uint32_t buffer = r.buffer.get();
    ctx.r3 = r.resource_id.get();
    ctx.r4 = buffer;
    ctx.r5 = kLoadQueue + 4 + 16 * i + 8;
    ctx.r6 = r.parameter.get();
    sub_8266A590(ctx, base);
    r.state = static_cast<uint8_t>(ctx.r3);
    if (buffer != kNoBuffer) {
      for (uint32_t t = 0; t < kLoadedResourceCount; ++t) {
        LoadedResource& old = loaded_resource(base, t);
        if (old.buffer.get() != buffer) continue;
        old.resource_id = kNoResource;
        old.buffer = kNoBuffer;
        old.byte_size = 0;
        sub_8266A4E0(ctx, base);
        break;
      }
    }
    sub_8266A2D0(ctx, base);
    ++running;
  }
}

}  // namespace

// Start-up of the load pipeline: an empty queue and table, an idle reader
// with one read at a time, the archives opened, and the cache copies
// prepared when the utility drive is mounted.
PPC_FUNC_IMPL(__imp__sub_82669C10) {
  ResourceLoadQueue& q = load_queue(base);
  q.busy_now = 0;
  q.busy_before = 0;
  q.read_limit = 1;
  for (LoadRequest& r : q.requests) free_request(r);
  for (uint32_t i = 0; i < kLoadedResourceCount; ++i) {
    LoadedResource& r = loaded_resource(base, i);
    r.resource_id = kNoResource;
    r.buffer = kNoBuffer;
    r.byte_size = 0;
  }
  ResourceReadSlot& slot = read_slot(base);
  slot.resource_id = kNoResource;
  slot.buffer = kNoBuffer;
  slot.byte_size = 0;
  slot.parameter = 0;
  slot.retry_count = 0;
  slot.file_handle = 0;
  sub_8266A988(ctx, base);
  if (block_word(base, cache::kUtilityDrive) != 0) {
    ctx.r3 = cache::kServiceBlock;
    sub_826AFCC0(ctx, base);
  }
}

// One pump step: finished reads recorded, the busy state tracked, the cache
// switch-over, then the next reads started. No read starts while the
// switch-over waits for a file handle: it would take the handle, and the
// directories it looks its entry up in are half switched over.
PPC_FUNC_IMPL(__imp__sub_82669CF8) {
  complete_reads(ctx, base);
  track_busy(base);
  if (switch_to_cache(ctx, base)) start_reads(ctx, base);
}

// Stable insertion sort of the 256 loaded-table records by buffer, unsigned
// and ascending; free records (0xFFFFFFFF) end up last.
PPC_FUNC_IMPL(__imp__sub_8266A4E0) {
  for (uint32_t i = 1; i < kLoadedResourceCount; ++i) {
    const LoadedResource moving = loaded_resource(base, i);
    uint32_t j = i;
    for (; j > 0 && loaded_resource(base, j - 1).buffer.get() > moving.buffer.get(); --j)
      loaded_resource(base, j) = loaded_resource(base, j - 1);
    loaded_resource(base, j) = moving;
  }
}
