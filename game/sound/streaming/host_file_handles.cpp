// Host-file handle operations of the host-file device: opening for reading
// and for writing, closing, seeking and finishing a transfer, all under the
// device lock. Reading handles of one path (in any letter case) share one
// platform file, which the last of them closes. A path whose full form would
// not fit the handle's 260-byte field is refused, never cut. The locked
// queries are rows of host_file_queries.csv.
#include "sound/streaming/host_file_handles.h"

#include <cctype>
#include <string>

#include "orun/logging.h"
#include "platform/crt/crt.h"
#include "sound/stream_layer/library_services.h"
#include "sound/streaming/file_devices.h"
#include "sound/streaming/library_records.h"
#include "velra_pch.h"

namespace velra::game::streaming {

namespace {

using guest::r32;

constexpr uint32_t kTextOpenNoPath = 0x820483E8;
constexpr uint32_t kTextOpenMode = 0x820483BC;
constexpr uint32_t kTextPoolFull = 0x82047D68;
constexpr uint32_t kTextNoEvent = 0x82047DBC;
constexpr uint32_t kFormatOpenFailed = 0x82047D94;
constexpr uint32_t kTextWriteReadOnly = 0x82047DE0;
constexpr uint32_t kTextCloseNull = 0x82047E30;
constexpr uint32_t kTextCloseIdle = 0x82047E08;
constexpr uint32_t kTextFinishNull = 0x820481A8;
constexpr uint32_t kTextFinishIdle = 0x82048180;
constexpr uint32_t kTextSeekNull = 0x82047E80;
constexpr uint32_t kTextSeekIdle = 0x82047E58;

constexpr int32_t kModeRead = 0;
constexpr int32_t kModeWrite = 1;

// The first free record in pool order, cleared, with the full path of the
// caller's path in its field; 0 after a text when all are in use, and after
// a log line when the full path would not fit (which the resolve routine
// signals with an empty text). The record stays free either way.
uint32_t take_handle_for(PPCContext& ctx, uint8_t* base, uint32_t path) {
  uint32_t handle = 0;
  for (uint32_t i = 0; i < kHostHandleCount && handle == 0; ++i) {
    if (host_handle(base, host_handle_address(i)).in_use == 0) handle = host_handle_address(i);
  }
  if (handle == 0) {
    report_text(ctx, base, kTextPoolFull);
    return 0;
  }
  guest::fill_guest(base, handle, 0, sizeof(HostFileHandle));
  ctx.r3 = path;
  ctx.r4 = handle + offsetof(HostFileHandle, path);
  sub_829B5448(ctx, base);
  if (host_handle(base, handle).path[0] != 0) return handle;
  ORUN_LOG_WARN_LIMITED(file_device_log(),
                        "VELRA host file \"{}\" refused: its full path does not fit {} bytes",
                        guest::read_cstring(base, path, 64), kHostPathSize);
  return 0;
}

// Whether the file is on a read-only device: the caller's path or its full
// form begins with one of the two read-only prefixes (the full form names
// such a device by its drive letter).
bool on_read_only_prefix(PPCContext& ctx, uint8_t* base, uint32_t handle, uint32_t path) {
  for (const uint32_t text :
       {handle + static_cast<uint32_t>(offsetof(HostFileHandle, path)), path}) {
    ctx.r3 = text;
    sub_829B5540(ctx, base);
    if (r32(ctx.r3) == 0) return true;
  }
  return false;
}

// Makes the record's overlapped event (manual reset, not signalled); false
// after the text when the platform has none to give.
bool make_event(PPCContext& ctx, uint8_t* base, uint32_t handle) {
  ctx.r3 = 0, ctx.r4 = 1, ctx.r5 = 0, ctx.r6 = 0;
  sub_82782ED8(ctx, base);
  const uint32_t event = r32(ctx.r3);
  host_handle(base, handle).transfer.event = event;
  if (event != 0) return true;
  report_text(ctx, base, kTextNoEvent);
  return false;
}

void close_platform_handle(PPCContext& ctx, uint8_t* base, uint32_t handle) {
  ctx.r3 = handle;
  sub_82781478(ctx, base);
}

bool same_path_nocase(const char* a, const char* b) {
  for (uint32_t i = 0; i < kHostPathSize; ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
    if (a[i] == 0) return true;
  }
  return true;
}

// The reading handle of the same path with an open platform file, or 0.
uint32_t find_share(uint8_t* base, uint32_t handle) {
  const HostFileHandle& fresh = host_handle(base, handle);
  for (uint32_t i = 0; i < kHostHandleCount; ++i) {
    const uint32_t other = host_handle_address(i);
    const HostFileHandle& h = host_handle(base, other);
    if (h.in_use != 0 && h.file != 0 && h.mode == kModeRead &&
        same_path_nocase(h.path, fresh.path)) {
      return other;
    }
  }
  return 0;
}

// Whether the path lies inside a registered directory handle set, where
// files are opened at once on the calling thread.
bool in_directory_set(PPCContext& ctx, uint8_t* base, uint32_t path) {
  guest::Frame frame(ctx, base, 0x60);
  const uint32_t result = frame.local(0x50);
  guest::store_u32(base, result, 0);
  ctx.r3 = path;
  ctx.r4 = result;
  sub_829B4F70(ctx, base);
  return guest::load_u32(base, result) != 0;
}

// Waits until the job with the record's ticket has run on its worker. A
// refused post (ticket 0 or negative) has nothing to wait for.
void wait_for_job(PPCContext& ctx, uint8_t* base, uint32_t handle) {
  const HostFileHandle& h = host_handle(base, handle);
  if (h.ticket > 0) {
    ctx.r3 = h.worker;
    ctx.r4 = static_cast<uint32_t>(h.ticket.get());
    sub_829B5DB0(ctx, base);
  }
  HostFileHandle& done = host_handle(base, handle);
  done.pending = HostPending::kNone;
  done.ticket = 0;
}

// 0 after the first text for a null handle, the second for a free one.
bool usable(PPCContext& ctx, uint8_t* base, uint32_t handle, uint32_t null_text,
            uint32_t idle_text) {
  if (handle == 0) {
    report_text(ctx, base, null_text);
    return false;
  }
  if (host_handle(base, handle).in_use == 0) {
    report_text(ctx, base, idle_text);
    return false;
  }
  return true;
}

}  // namespace

void enter_host_device(PPCContext& ctx, uint8_t* base) {
  stream_layer::enter_module_lock(ctx, base, kHostDeviceLock, kTextHostLockFailed);
}

void leave_host_device(PPCContext& ctx, uint8_t* base) {
  stream_layer::leave_module_lock(ctx, base, kHostDeviceLock, kTextHostUnlockFailed);
}

void report_host_path(PPCContext& ctx, uint8_t* base, uint32_t format, uint32_t path) {
  ctx.r5 = path;
  report_formatted_into(ctx, base, format, kHostMessage, kHostMessageSize);
}

void host_query(PPCContext& ctx, uint8_t* base, const HostQueryRow& row) {
  const uint32_t handle = r32(ctx.r3);
  enter_host_device(ctx, base);
  uint32_t answer = 0;
  if (usable(ctx, base, handle, row.null_text, row.idle_text)) {
    answer = guest::load_u32(base, handle + row.field);
    if (row.answer == HostAnswer::open) answer = answer != 0 ? 1 : 0;
  }
  leave_host_device(ctx, base);
  ctx.r3 = guest::sign_extend(static_cast<int32_t>(answer));
}

}  // namespace velra::game::streaming

using namespace velra::game::streaming;
using guest::r32;

// Open for reading (inside the open): r3 = path. Takes the first free
// record, forms the full path, picks worker A for the read-only prefixes
// (else B) and makes the overlapped event. An open reading handle of the
// same path in any letter case lends its platform file and size; without
// one, a path inside a directory handle set is opened at once on this
// thread, any other waits for its worker (+8 = 1). The handle, or 0 after a
// text with no record in use.
PPC_FUNC_IMPL(__imp__sub_829A9240) {
  const uint32_t path = r32(ctx.r3);
  const uint32_t handle = take_handle_for(ctx, base, path);
  if (handle == 0) {
    ctx.r3 = 0;
    return;
  }
  const uint32_t worker = guest::load_u32(
      base, on_read_only_prefix(ctx, base, handle, path) ? kHostWorkerA : kHostWorkerB);
  host_handle(base, handle).worker = worker;
  if (!make_event(ctx, base, handle)) {
    ctx.r3 = 0;
    return;
  }
  const uint32_t full = handle + offsetof(HostFileHandle, path);
  HostFileHandle& h = host_handle(base, handle);
  h.open.path = full;
  h.open.status = 0;
  h.file = 0;
  h.size = 0;
  h.sectors = 0;
  if (const uint32_t share = find_share(base, handle)) {
    const HostFileHandle& s = host_handle(base, share);
    h.file = s.file.get();
    h.size = s.size.get();
    h.sectors = s.sectors.get();
  } else if (in_directory_set(ctx, base, full)) {
    ctx.r3 = handle + offsetof(HostFileHandle, open);
    sub_829A89A0(ctx, base);
    HostFileHandle& opened = host_handle(base, handle);
    if (opened.open.status != 0) {
      report_host_path(ctx, base, kFormatOpenFailed, full);
      close_platform_handle(ctx, base, host_handle(base, handle).transfer.event);
      host_handle(base, handle).transfer.event = 0;
      ctx.r3 = 0;
      return;
    }
    opened.file = opened.open.file.get();
    opened.size = opened.open.size.get();
    opened.sectors = opened.open.sectors.get();
  }
  HostFileHandle& ready = host_handle(base, handle);
  ready.status = HostStatus::kIdle;
  ready.mode = kModeRead;
  ready.in_use = 1;
  if (ready.file == 0) ready.pending = HostPending::kOpenRead;
  ctx.r3 = handle;
}

// Open for writing (inside the open): r3 = path. The first free record with
// its full path, served by worker B, waiting for the worker's open (+8 = 2);
// writing handles never share a platform file. A path on a read-only device
// prefix is refused. The handle, or 0 after a text with no record in use.
PPC_FUNC_IMPL(__imp__sub_829A9450) {
  const uint32_t path = r32(ctx.r3);
  const uint32_t handle = take_handle_for(ctx, base, path);
  if (handle == 0) {
    ctx.r3 = 0;
    return;
  }
  if (on_read_only_prefix(ctx, base, handle, path)) {
    report_text(ctx, base, kTextWriteReadOnly);
    ctx.r3 = 0;
    return;
  }
  host_handle(base, handle).worker = guest::load_u32(base, kHostWorkerB);
  if (!make_event(ctx, base, handle)) {
    ctx.r3 = 0;
    return;
  }
  HostFileHandle& h = host_handle(base, handle);
  h.open.path = handle + offsetof(HostFileHandle, path);
  h.open.status = 0;
  h.status = HostStatus::kIdle;
  h.mode = kModeWrite;
  h.in_use = 1;
  h.pending = HostPending::kOpenWrite;
  ctx.r3 = handle;
}

// Open: r3 = path, r5 = mode (0 reading, 1 writing), under the device lock;
// r4 is not read. The handle, or 0 after a text for no path or another mode.
PPC_FUNC_IMPL(__imp__sub_829AAE00) {
  const uint32_t path = r32(ctx.r3);
  const auto mode = static_cast<int32_t>(r32(ctx.r5));
  enter_host_device(ctx, base);
  uint32_t handle = 0;
  if (path == 0) {
    report_text(ctx, base, kTextOpenNoPath);
  } else if (mode == kModeRead || mode == kModeWrite) {
    ctx.r3 = path;
    if (mode == kModeRead) {
      sub_829A9240(ctx, base);
    } else {
      sub_829A9450(ctx, base);
    }
    handle = r32(ctx.r3);
  } else {
    report_text(ctx, base, kTextOpenMode);
  }
  leave_host_device(ctx, base);
  ctx.r3 = handle;
}

// Close of the handle r3 (the device lock held by the caller): sets the
// abort flag so a running transfer stops before its next chunk, waits for a
// posted job, closes the event, closes the platform file unless another
// handle in use shares it, and clears the record.
PPC_FUNC_IMPL(__imp__sub_829A9568) {
  const uint32_t handle = r32(ctx.r3);
  if (!usable(ctx, base, handle, kTextCloseNull, kTextCloseIdle)) return;
  host_handle(base, handle).transfer.abort = 1;
  if (host_handle(base, handle).ticket > 0) wait_for_job(ctx, base, handle);
  if (const uint32_t event = host_handle(base, handle).transfer.event) {
    close_platform_handle(ctx, base, event);
    host_handle(base, handle).transfer.event = 0;
  }
  const uint32_t file = host_handle(base, handle).file;
  bool shared = false;
  for (uint32_t i = 0; i < kHostHandleCount && !shared; ++i) {
    const uint32_t other = host_handle_address(i);
    shared = other != handle && host_handle(base, other).in_use != 0 &&
             host_handle(base, other).file == file;
  }
  if (!shared && file != 0) {
    close_platform_handle(ctx, base, file);
    host_handle(base, handle).file = 0;
  }
  guest::fill_guest(base, handle, 0, sizeof(HostFileHandle));
}

// Close: r3 = handle, under the device lock.
PPC_FUNC_IMPL(__imp__sub_829AA148) {
  const uint32_t handle = r32(ctx.r3);
  enter_host_device(ctx, base);
  ctx.r3 = handle;
  sub_829A9568(ctx, base);
  leave_host_device(ctx, base);
}

// Seek: r3 = handle, r4 = sectors, r5 = origin (0 start, 1 position, 2 end,
// any other: 0), under the device lock. The new position, kept between 0 and
// the size in sectors; 0 after a text for a null or free handle. It moves
// only where the next transfer starts.
PPC_FUNC_IMPL(__imp__sub_829AA1C0) {
  const uint32_t handle = r32(ctx.r3);
  const uint32_t offset = r32(ctx.r4);
  const auto origin = static_cast<int32_t>(r32(ctx.r5));
  enter_host_device(ctx, base);
  int32_t position = 0;
  if (usable(ctx, base, handle, kTextSeekNull, kTextSeekIdle)) {
    HostFileHandle& h = host_handle(base, handle);
    const int32_t sectors = h.sectors;
    uint32_t from = 0;  // origin 0: the start
    if (origin == 1) from = static_cast<uint32_t>(h.position.get());
    if (origin == 2) from = static_cast<uint32_t>(sectors);
    position = origin >= 0 && origin <= 2 ? static_cast<int32_t>(from + offset) : 0;
    if (position >= sectors) position = sectors;
    if (position <= 0) position = 0;
    h.position = position;
  }
  leave_host_device(ctx, base);
  ctx.r3 = guest::sign_extend(position);
}

// Finish the transfer: r3 = handle, under the device lock. A transfer in
// progress is waited for (not stopped); every valid handle is idle after.
PPC_FUNC_IMPL(__imp__sub_829AA6A0) {
  const uint32_t handle = r32(ctx.r3);
  enter_host_device(ctx, base);
  if (usable(ctx, base, handle, kTextFinishNull, kTextFinishIdle)) {
    if (host_handle(base, handle).status == HostStatus::kRunning) wait_for_job(ctx, base, handle);
    host_handle(base, handle).status = HostStatus::kIdle;
  }
  leave_host_device(ctx, base);
}
