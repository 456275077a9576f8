// The load-request queue and the loaded-resource table: every resource read
// from the archives while the game runs is queued here by {id, buffer} and
// priority, read one at a time by the queue service, and entered into the
// table, where callers test, query and forget it. Owns the queue at
// 0x838FB668, the table at 0x838FBE6C, the read slot at 0x838FCA6C and the
// read's start tick at 0x839427B0. Only the main thread touches them.
//
// A resource whose archive entry cannot be opened is, for a queued read, the
// damaged-disc case: nobody queues such a read again and every wait on it
// would last for ever, so the title ends through the damaged-disc screen
// after naming the file on the "sound" log. The synchronous loads keep their
// failure answers. A read that finds none of the library's file handles or
// readers free is another case: the streams that hold them close in later
// frames, so the read stays queued and is started again in each following
// pump step, and only a shortage that outlasts kHandleWaitSteps main-loop
// pump steps ends the title, with the shortage named on the log.
#include <fmt/format.h>

#include <string>

#include "orun/logging.h"
#include "sound/sound_manager/archive_reads.h"
#include "sound/sound_manager/sound_records.h"
#include "sound/streaming/archive_directories.h"
#include "sound/streaming/file_handles.h"
#include "velra_pch.h"

using namespace velra::game::sound_manager;
using guest::r32;
using guest::sign_extend;
using velra::game::streaming::EntryOpenFailure;

namespace {

// An archive entry that cannot be opened is tried this often, then the read
// is given up: a queued read ends the title with the damaged-disc screen,
// the synchronous load's own read completes with nothing loaded (and the
// load queues it again, within its bound below).
constexpr uint32_t kOpenAttempts = 64;

// A synchronous load gives up after this many pump steps in a row in which
// no read ran and its resource did not arrive (the pipeline is not moving),
// or once its own request has ended this often without its data (an entry
// that does not open, a table with no free record).
constexpr uint32_t kIdlePumpSteps = 256;
constexpr uint32_t kFailedReads = 16;

// The synchronous loads' priority: below the 2D layer's asynchronous loads.
constexpr int8_t kSyncPriority = -30;

void free_request(LoadRequest& r) {
  r.priority = kFreePriority;
  r.state = kRequestFree;
  r.resource_id = kNoResource;
  r.buffer = kNoBuffer;
  r.parameter = 0;
}

void free_loaded(LoadedResource& r) {
  r.resource_id = kNoResource;
  r.buffer = kNoBuffer;
  r.byte_size = 0;
}

struct OpenedResource {
  uint32_t handle;  // 0: none
  EntryOpenFailure failure;
};

// Opens the archive entry of a resource id through the streaming library:
// the handle, or 0 with why. An entry that does not open is tried again up
// to kOpenAttempts times; a shortage of handles or readers is answered at
// once, as no other handle closes before the next pump step.
OpenedResource open_resource(PPCContext& ctx, uint8_t* base, uint32_t id) {
  namespace st = velra::game::streaming;
  const uint32_t entry = kResourceFileTable + 4 * id;
  for (uint32_t attempt = 0; attempt < kOpenAttempts; ++attempt) {
    ctx.r3 = guest::load_u8(base, entry);
    ctx.r4 = guest::load_u16(base, entry + 2);
    sub_829A79E8(ctx, base);
    if (r32(ctx.r3) != 0) return {r32(ctx.r3), EntryOpenFailure::kNone};
    const EntryOpenFailure failure = st::last_entry_open_failure();
    if (st::is_handle_shortage(failure)) return {0, failure};
  }
  return {0, EntryOpenFailure::kNotOpened};
}

// The request the synchronous load waits for while it pumps the queue: its
// read failing to open is answered by the load's own failure result, not by
// the damaged-disc screen. Host state of the main thread, which alone runs
// the queue; the load puts back what was there when it ends.
struct SyncRequest {
  bool active = false;
  uint16_t id = kNoResource;
  uint32_t buffer = kNoBuffer;
};
SyncRequest g_sync_request;

class SyncRequestScope {
 public:
  SyncRequestScope(uint16_t id, uint32_t buffer) : saved_(g_sync_request) {
    g_sync_request = {true, id, buffer};
  }
  ~SyncRequestScope() { g_sync_request = saved_; }
  SyncRequestScope(const SyncRequestScope&) = delete;
  SyncRequestScope& operator=(const SyncRequestScope&) = delete;

 private:
  SyncRequest saved_;
};

bool is_sync_request(uint16_t id, uint32_t buffer) {
  return g_sync_request.active && g_sync_request.id == id && g_sync_request.buffer == buffer;
}

// The queued read that waits for a file handle or reader; its subject is
// {id, buffer}, the buffer in the low word. It ends when any read's start
// finds a handle, or when the read is cancelled.
HandleWait g_handle_wait;

uint64_t read_subject(uint16_t id, uint32_t buffer) { return uint64_t{id} << 32 | buffer; }

// One more start of read {id, buffer} that found no handle or reader free.
void wait_for_handle(PPCContext& ctx, uint8_t* base, uint16_t id, uint32_t buffer,
                     EntryOpenFailure failure) {
  g_handle_wait.count(ctx, base, read_subject(id, buffer), failure,
                      [id] { return fmt::format("resource {} cannot be read", id); });
}

// Names, on the "sound" log, the archive entry of resource `id` that could
// not be opened: the archive and entry of its file-table record and the file
// the archive's directory record reads from, with the entries it holds.
void report_unopenable(uint8_t* base, uint16_t id) {
  namespace st = velra::game::streaming;
  using Directory = st::ArchiveDirectory;
  const uint32_t entry = kResourceFileTable + 4 * id;
  const uint32_t archive = guest::load_u8(base, entry);
  const uint32_t index = guest::load_u16(base, entry + 2);
  const uint32_t directory = guest::load_u32(base, st::kArchiveTable + 4 * archive);
  std::string file = "no directory loaded";
  if (directory != 0) {
    file =
        fmt::format("file \"{}\", {} entries",
                    guest::read_cstring(base, directory + Directory::kPath, Directory::kPathSize),
                    guest::load_u32(base, directory + Directory::kCount));
  }
  ORUN_LOG_ERROR(
      orun::GetCategoryLogger("sound"),
      "resource {} cannot be opened: entry {} of archive {} ({}), given up after {} attempts", id,
      index, archive, file, kOpenAttempts);
}

bool is_loaded(PPCContext& ctx, uint8_t* base, uint32_t id, uint32_t buffer) {
  ctx.r3 = id;
  ctx.r4 = buffer;
  sub_8266A0B0(ctx, base);
  return r32(ctx.r3) == 1;
}

bool is_requested(uint8_t* base, uint16_t id, uint32_t buffer) {
  for (const LoadRequest& r : load_queue(base).requests) {
    if (r.state == kRequestFree) return false;
    if (r.resource_id == id && r.buffer == buffer) return true;
  }
  return false;
}

void queue_sync_load(PPCContext& ctx, uint8_t* base, uint16_t id, uint32_t buffer,
                     uint32_t parameter) {
  ctx.r3 = id;
  ctx.r4 = buffer;
  ctx.r5 = sign_extend(kSyncPriority);
  ctx.r6 = parameter;
  sub_82669FF8(ctx, base);
}

uint32_t sector_count(PPCContext& ctx, uint8_t* base, uint32_t handle) {
  ctx.r3 = handle;
  sub_829A7548(ctx, base);
  return r32(ctx.r3);
}

}  // namespace

bool velra::game::sound_manager::synchronous_load_pumping() { return g_sync_request.active; }

// Queues a load: r3 = resource id (low 16 bits), r4 = buffer, r5 = priority
// (signed byte), r6 = parameter. r3 = 0 when queued, already queued or for
// id 0xFFFF; -1 when the queue is full (its last record is not free). An
// older copy in the buffer stops counting as loaded.
PPC_FUNC_IMPL(__imp__sub_82669FF8) {
  const uint16_t id = static_cast<uint16_t>(ctx.r3);
  const uint32_t buffer = r32(ctx.r4);
  const auto priority = static_cast<int8_t>(ctx.r5);
  const uint32_t parameter = r32(ctx.r6);
  ResourceLoadQueue& q = load_queue(base);
  if (id == kNoResource) {
    ctx.r3 = 0;
    return;
  }
  for (const LoadRequest& r : q.requests) {
    if (r.state == kRequestFree) break;
    if (r.resource_id == id && r.buffer == buffer) {
      ctx.r3 = 0;
      return;
    }
  }
  if (q.requests[kLoadRequestCount - 1].state != kRequestFree) {
    ctx.r3 = sign_extend(-1);
    return;
  }
  ctx.r3 = buffer;
  sub_8266A3B8(ctx, base);
  LoadRequest& last = q.requests[kLoadRequestCount - 1];
  last.priority = priority;
  last.state = kRequestQueued;
  last.resource_id = id;
  last.buffer = buffer;
  last.parameter = parameter;
  sub_8266A2D0(ctx, base);
  ctx.r3 = 0;
}

// Sorts the queue by priority, highest first; equal priorities keep their
// order (insertion sort over all 128 records).
PPC_FUNC_IMPL(__imp__sub_8266A2D0) {
  LoadRequest* r = load_queue(base).requests;
  for (uint32_t i = 1; i < kLoadRequestCount; ++i) {
    const LoadRequest moving = r[i];
    uint32_t j = i;
    for (; j > 0 && r[j - 1].priority < moving.priority; --j) r[j] = r[j - 1];
    r[j] = moving;
  }
}

// Cancels every request for buffer r3; a read running for one is stopped.
PPC_FUNC_IMPL(__imp__sub_8266A128) {
  const uint32_t buffer = r32(ctx.r3);
  if (g_handle_wait.waiting() && static_cast<uint32_t>(g_handle_wait.subject()) == buffer) {
    g_handle_wait.end();
  }
  bool freed = false;
  for (LoadRequest& r : load_queue(base).requests) {
    if (r.buffer != buffer) continue;
    if (r.state != kRequestFree && r.state != kRequestQueued) {
      ctx.r3 = r.state;
      sub_8266A830(ctx, base);
    }
    free_request(r);
    freed = true;
  }
  if (freed) sub_8266A2D0(ctx, base);
}

// Starts the archive read of one request (from the queue service): r3 = id,
// r4 = buffer, r5 = the request's byte-size word (0 none), r6 = parameter.
// r3 = the read slot (0). An entry that does not open is named on the log
// and shows the damaged-disc screen, which ends the title; only the
// synchronous load's own read goes on without it: the slot keeps no handle
// and the size 0, so the request completes unloaded. When no file handle or
// reader is free, other reads start nothing: r3 = the queued state, so the
// request is started again in the next pump step (see wait_for_handle).
PPC_FUNC_IMPL(__imp__sub_8266A590) {
  const uint16_t id = static_cast<uint16_t>(ctx.r3);
  const uint32_t buffer = r32(ctx.r4), size_word = r32(ctx.r5), parameter = r32(ctx.r6);
  const OpenedResource opened = open_resource(ctx, base, id);
  const bool sync = is_sync_request(id, buffer);
  if (velra::game::streaming::is_handle_shortage(opened.failure)) {
    if (!sync) {
      wait_for_handle(ctx, base, id, buffer, opened.failure);
      ctx.r3 = kRequestQueued;
      return;
    }
  } else {
    g_handle_wait.end();
  }
  ResourceReadSlot& slot = read_slot(base);
  slot.resource_id = id;
  slot.poll_count = 0;
  slot.parameter = parameter;
  slot.retry_count = 0;
  slot.byte8 = 0;
  slot.word0 = 0;
  slot.buffer = buffer;
  const uint32_t handle = opened.handle;
  slot.file_handle = handle;
  if (handle == 0 && !sync) {
    report_unopenable(base, id);
    show_damaged_disc(ctx, base);
  }
  uint32_t sectors = 0;
  if (handle != 0) {
    sectors = sector_count(ctx, base, handle);
    ctx.r3 = handle;
    ctx.r4 = sectors;
    ctx.r5 = buffer;
    sub_829A6AF0(ctx, base);
    sub_82782080(ctx, base);
    guest::store_u32(base, kReadStartTick, r32(ctx.r3));
  }
  const uint32_t size = sectors * kSectorSize;
  slot.byte_size = size;
  if (size_word != 0) guest::store_u32(base, size_word, size);
  ctx.r3 = 0;
}

// Enters a finished read into the table: r3 = id, r4 = buffer, r5 = size.
// Every record overlapping [buffer, buffer + size) is freed first; with no
// free record left the resource is not entered. Buffer 0xFFFFFFFF: nothing.
PPC_FUNC_IMPL(__imp__sub_8266A410) {
  const uint16_t id = static_cast<uint16_t>(ctx.r3);
  const uint32_t buffer = r32(ctx.r4), size = r32(ctx.r5);
  if (buffer == kNoBuffer) return;
  const uint32_t end = buffer + size;
  for (uint32_t i = 0; i < kLoadedResourceCount; ++i) {
    LoadedResource& r = loaded_resource(base, i);
    const uint32_t at = r.buffer;
    if (at != kNoBuffer && at < end && buffer < at + r.byte_size.get()) free_loaded(r);
  }
  for (uint32_t i = 0; i < kLoadedResourceCount; ++i) {
    LoadedResource& r = loaded_resource(base, i);
    if (r.buffer != kNoBuffer) continue;
    r.resource_id = id;
    r.buffer = buffer;
    r.byte_size = size;
    break;
  }
  sub_8266A4E0(ctx, base);
}

// Size of the resource in buffer r3: the size of the first record with that
// buffer and an id, else 0 (also for buffer 0xFFFFFFFF).
PPC_FUNC_IMPL(__imp__sub_8266A1B8) {
  const uint32_t buffer = r32(ctx.r3);
  uint32_t size = 0;
  if (buffer != kNoBuffer) {
    for (uint32_t i = 0; i < kLoadedResourceCount; ++i) {
      const LoadedResource& r = loaded_resource(base, i);
      if (r.buffer == buffer && r.resource_id != kNoResource) {
        size = r.byte_size;
        break;
      }
    }
  }
  ctx.r3 = size;
}

// Id loaded into buffer r3: the id of the first record with that buffer and
// a non-zero size, else -1 (also for buffer 0xFFFFFFFF).
PPC_FUNC_IMPL(__imp__sub_8266A208) {
  const uint32_t buffer = r32(ctx.r3);
  ctx.r3 = sign_extend(-1);
  if (buffer == kNoBuffer) return;
  for (uint32_t i = 0; i < kLoadedResourceCount; ++i) {
    const LoadedResource& r = loaded_resource(base, i);
    if (r.buffer == buffer && r.byte_size != 0) {
      ctx.r3 = r.resource_id.get();
      return;
    }
  }
}

// Id of buffer r3: the id loaded into it; else the id of the first request
// for it, whatever its state; else 0xFFFFFFFF.
PPC_FUNC_IMPL(__imp__sub_8266A258) {
  const uint32_t buffer = r32(ctx.r3);
  sub_8266A208(ctx, base);
  if ((r32(ctx.r3) & 0xFFFF) != kNoResource) return;
  ctx.r3 = 0xFFFFFFFFu;
  for (const LoadRequest& r : load_queue(base).requests) {
    if (r.buffer != buffer) continue;
    ctx.r3 = r.resource_id.get();
    return;
  }
}

// Forgets buffer r3: its first table record becomes free and the table is
// sorted again. Buffer 0xFFFFFFFF: nothing.
PPC_FUNC_IMPL(__imp__sub_8266A3B8) {
  const uint32_t buffer = r32(ctx.r3);
  if (buffer == kNoBuffer) return;
  for (uint32_t i = 0; i < kLoadedResourceCount; ++i) {
    LoadedResource& r = loaded_resource(base, i);
    if (r.buffer != buffer) continue;
    free_loaded(r);
    sub_8266A4E0(ctx, base);
    return;
  }
}

// Loads resource r3 into new physical memory and waits for it: r4 = word for
// the byte size (0 none). r3 = the buffer; 0 when the entry does not open,
// the memory cannot be had or the load gave up (the memory is given back;
// the size word then holds 0).
PPC_FUNC_IMPL(__imp__sub_8266A8F0) {
  const uint16_t id = static_cast<uint16_t>(ctx.r3);
  const uint32_t size_word = r32(ctx.r4);
  uint32_t buffer = 0, size = 0;
  if (const uint32_t handle = open_resource(ctx, base, id).handle; handle != 0) {
    size = sector_count(ctx, base, handle) * kSectorSize;
    ctx.r3 = handle;
    sub_829A74A8(ctx, base);
    ctx.r3 = size;
    ctx.r4 = 0xFFFFFFFF;
    ctx.r5 = 4096;
    ctx.r6 = 4;
    sub_827824C8(ctx, base);
    buffer = r32(ctx.r3);
  }
  if (buffer != 0) {
    ctx.r3 = id;
    ctx.r4 = buffer;
    ctx.r5 = 0;
    sub_82669F88(ctx, base);
    if (static_cast<int32_t>(r32(ctx.r3)) < 0) {
      // No read may land in the memory once it is given back.
      ctx.r3 = buffer;
      sub_8266A128(ctx, base);
      ctx.r3 = buffer;
      sub_82782560(ctx, base);
      buffer = 0;
    }
  }
  if (buffer == 0) size = 0;
  if (size_word != 0) guest::store_u32(base, size_word, size);
  ctx.r3 = buffer;
}

// 1 when resource r3 (low 16 bits) has finished loading into buffer r4: the
// first table record of that id and buffer has a non-zero size. 0 otherwise,
// and always for id 0xFFFF or buffer 0xFFFFFFFF.
PPC_FUNC_IMPL(__imp__sub_8266A0B0) {
  const uint16_t id = static_cast<uint16_t>(ctx.r3);
  const uint32_t buffer = r32(ctx.r4);
  ctx.r3 = 0;
  if (id == kNoResource || buffer == kNoBuffer) return;
  for (uint32_t i = 0; i < kLoadedResourceCount; ++i) {
    const LoadedResource& r = loaded_resource(base, i);
    if (r.resource_id != id || r.buffer != buffer) continue;
    ctx.r3 = r.byte_size != 0 ? 1 : 0;
    return;
  }
}

// Loads resource r3 (low 16 bits) into buffer r4 and waits for it, pumping
// the queue: r5 = parameter. r3 = 0 once the resource is in (and for id
// 0xFFFF, which asks for nothing); -1 when the wait gave up without it. A
// request refused by a full queue, or one that ended without its data, is
// queued again after each pump step. The wait gives up when the pipeline was
// never started (no reads allowed), after a run of pump steps in which no
// read ran, or when the request's own reads keep ending without the data
// (an entry that does not open among them: the -1 is the caller's answer to
// it, not the damaged-disc screen). The other queued reads its pump starts
// are queued reads like any other.
PPC_FUNC_IMPL(__imp__sub_82669F88) {
  const uint16_t id = static_cast<uint16_t>(ctx.r3);
  const uint32_t buffer = r32(ctx.r4), parameter = r32(ctx.r5);
  if (id == kNoResource) {
    ctx.r3 = 0;
    return;
  }
  bool in = false;
  if (load_queue(base).read_limit != 0) {
    const SyncRequestScope waiting(id, buffer);
    queue_sync_load(ctx, base, id, buffer, parameter);
    uint32_t idle = 0, failed = 0;
    while (idle < kIdlePumpSteps) {
      const bool was_queued = is_requested(base, id, buffer);
      sub_82669CF8(ctx, base);
      if (is_loaded(ctx, base, id, buffer)) {
        in = true;
        break;
      }
      // A read stopped while its archive's reload waits for a free handle
      // does not run: only the frames to come can free one.
      const bool reading = read_slot(base).file_handle.get() != 0 && !read_waits_for_handle();
      idle = reading ? 0 : idle + 1;
      if (is_requested(base, id, buffer)) continue;
      if (was_queued && ++failed == kFailedReads) break;
      queue_sync_load(ctx, base, id, buffer, parameter);
    }
  }
  ctx.r3 = in ? 0 : sign_extend(-1);
}
