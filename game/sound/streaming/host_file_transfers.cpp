// Transfers of the host-file device and the service passes that carry them.
// A read or write of whole 2048-byte sectors is accepted at once (the answer
// is the number of sectors taken on) and completes later: the request block
// in the handle goes to the handle's worker as a job, and a service pass
// notices the finished job, copies its outcome into the handle and reports a
// failure with the file's path. The read-completion pass serves reads, the
// main pass every other pending operation and the one rename slot.
//
// A handle's request to end its platform file (pending kind 6, which the file
// copy jobs make before they close a destination) is served by the main pass
// too: a job of its own closes the platform file, so the handle reports no
// open file and its owner can close it and rename the copy.
#include <string>

#include "platform/crt/crt.h"
#include "sound/streaming/host_file_device.h"
#include "sound/streaming/library_records.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::streaming;
using guest::r32;

// One transfer takes at most this many sectors, so its byte count stays a
// positive 32-bit value.
constexpr int32_t kMaxTransferSectors = 0xFFFFF;
constexpr uint32_t kCloseRoutine = 0x82781478;  // the platform's handle close, run as a job

constexpr uint32_t kFormatOpenRead = 0x82047B00;
constexpr uint32_t kFormatWrite = 0x82047B28;
constexpr uint32_t kFormatOpenWrite = 0x82047B54;
constexpr uint32_t kFormatResize = 0x82047B7C;
constexpr uint32_t kFormatRename = 0x82047BA4;
constexpr uint32_t kFormatRead = 0x82047AD4;

HostFileHandle& handle_at(uint8_t* base, uint32_t handle) {
  return guest::at<HostFileHandle>(base, handle);
}

uint64_t signed_result(int32_t value) { return guest::sign_extend(value); }

// Reports the null text for a null handle and the free text for one not in
// use; true when the handle may be used.
bool usable(PPCContext& ctx, uint8_t* base, uint32_t handle, uint32_t null_text,
            uint32_t free_text) {
  if (handle == 0) {
    report_text(ctx, base, null_text);
    return false;
  }
  if (handle_at(base, handle).in_use == 0) {
    report_text(ctx, base, free_text);
    return false;
  }
  return true;
}

// Builds the text of format with the texts first and second in the device's
// message buffer, cut to what the buffer holds, and reports it.
void report_formatted(PPCContext& ctx, uint8_t* base, uint32_t format, uint32_t first,
                      uint32_t second = 0) {
  ctx.r5 = first;
  ctx.r6 = second;
  report_formatted_into(ctx, base, format, kHostMessage, kHostMessageSize);
}

// Posts job with r3 = argument to worker: the ticket, or -1 when refused.
int32_t post_job(PPCContext& ctx, uint8_t* base, uint32_t worker, uint32_t job, uint32_t argument) {
  ctx.r3 = worker;
  ctx.r4 = job;
  ctx.r5 = argument;
  sub_829B5A18(ctx, base);
  return static_cast<int32_t>(r32(ctx.r3));
}

bool job_finished(PPCContext& ctx, uint8_t* base, uint32_t worker, int32_t ticket) {
  ctx.r3 = worker;
  ctx.r4 = static_cast<uint32_t>(ticket);
  sub_829B5BD0(ctx, base);
  return r32(ctx.r3) == 1;
}

// Sets the transfer request of a handle up for count sectors at its position.
void prepare_transfer(HostFileHandle& h, uint32_t buffer, int32_t count) {
  const int64_t position = int64_t{h.position} * kHostSector;
  h.transfer.file = h.file.get();
  h.transfer.abort = 0;
  h.transfer.status = 0;
  h.transfer.buffer = buffer;
  h.transfer.position = position;
  h.transfer.count = count * static_cast<int32_t>(kHostSector);
  h.transfer.offset = static_cast<uint32_t>(static_cast<uint64_t>(position));
  h.transfer.offset_high = static_cast<uint32_t>(static_cast<uint64_t>(position) >> 32);
}

// The outcome of a finished transfer job: done with the whole request's byte
// count, or failed (reported with the path) with nothing moved.
void finish_transfer(PPCContext& ctx, uint8_t* base, uint32_t handle, uint32_t format) {
  if (handle_at(base, handle).transfer.status != 0) {
    report_formatted(ctx, base, format, handle + offsetof(HostFileHandle, path));
    handle_at(base, handle).moved = 0;
    handle_at(base, handle).status = HostStatus::kFailed;
    return;
  }
  HostFileHandle& h = handle_at(base, handle);
  h.status = HostStatus::kDone;
  h.moved = int64_t{static_cast<int32_t>(static_cast<uint32_t>(h.transfer_sectors) * kHostSector)};
}

void finish_open(PPCContext& ctx, uint8_t* base, uint32_t handle, uint32_t format) {
  if (handle_at(base, handle).open.status != 0) {
    report_formatted(ctx, base, format, handle + offsetof(HostFileHandle, path));
    handle_at(base, handle).status = HostStatus::kFailed;
    return;
  }
  HostFileHandle& h = handle_at(base, handle);
  h.file = h.open.file.get();
  h.size = h.open.size.get();
  h.sectors = h.open.sectors.get();
}

void finish_resize(PPCContext& ctx, uint8_t* base, uint32_t handle, uint32_t format) {
  if (handle_at(base, handle).resize.status != 0) {
    report_formatted(ctx, base, format, handle + offsetof(HostFileHandle, path));
    handle_at(base, handle).status = HostStatus::kFailed;
    return;
  }
  HostFileHandle& h = handle_at(base, handle);
  h.size = h.resize.size.get();
  h.sectors = h.resize.sectors.get();
  if (h.position > h.sectors) h.position = h.sectors.get();
}

void finish_end_file(PPCContext&, uint8_t* base, uint32_t handle, uint32_t) {
  HostFileHandle& h = handle_at(base, handle);
  h.file = 0;
  h.recorded_status = 0;
}

// Whether another handle in use shares the platform file of handle.
bool file_shared(uint8_t* base, uint32_t handle, uint32_t file) {
  for (uint32_t i = 0; i < kHostHandleCount; ++i) {
    const HostFileHandle& other = handle_at(base, host_handle_address(i));
    if (host_handle_address(i) != handle && other.in_use != 0 && other.file == file) return true;
  }
  return false;
}

// One kind of pending operation and how a pass serves it.
struct ServiceRow {
  int32_t kind;     // the handle's +8
  uint32_t job;     // the job routine, 0: the job was posted when the operation began
  uint32_t block;   // offset of the job's request block in the handle
  uint32_t format;  // the failure text's format
  void (*finish)(PPCContext&, uint8_t*, uint32_t handle, uint32_t format);
};

const ServiceRow kOpenReadRow{HostPending::kOpenRead, 0x829A89A0, kOpenBlock, kFormatOpenRead,
                              finish_open};
const ServiceRow kWriteRow{HostPending::kWrite, 0x829A8C30, kTransferBlock, kFormatWrite,
                           finish_transfer};
const ServiceRow kOpenWriteRow{HostPending::kOpenWrite, 0x829A8A70, kOpenBlock, kFormatOpenWrite,
                               finish_open};
const ServiceRow kResizeRow{HostPending::kResize, 0x829A8D50, kResizeBlock, kFormatResize,
                            finish_resize};
const ServiceRow kEndFileRow{HostPending::kRecorded, kCloseRoutine, 0, 0, finish_end_file};
const ServiceRow kReadRow{HostPending::kRead, 0, kTransferBlock, kFormatRead, finish_transfer};

// Serves every handle in use whose pending operation is the row's: posts its
// job when none is recorded (a refusal is tried again by the next pass), or
// finishes the operation once the job has run. A handle whose job was just
// posted is not asked for completion in the same pass.
void serve(PPCContext& ctx, uint8_t* base, const ServiceRow& row) {
  for (uint32_t i = 0; i < kHostHandleCount; ++i) {
    const uint32_t handle = host_handle_address(i);
    if (handle_at(base, handle).in_use != 1 || handle_at(base, handle).pending != row.kind)
      continue;
    const uint32_t worker = handle_at(base, handle).worker;
    const int32_t ticket = handle_at(base, handle).ticket;
    if (ticket <= 0 && row.job != 0) {
      if (row.kind == HostPending::kRecorded &&
          file_shared(base, handle, handle_at(base, handle).recorded_file)) {
        // Another handle reads through the same platform file: this one only
        // lets go of it.
        row.finish(ctx, base, handle, row.format);
        handle_at(base, handle).pending = HostPending::kNone;
        handle_at(base, handle).ticket = 0;
        continue;
      }
      const uint32_t argument = row.kind == HostPending::kRecorded
                                    ? handle_at(base, handle).recorded_file.get()
                                    : handle + row.block;
      handle_at(base, handle).ticket = post_job(ctx, base, worker, row.job, argument);
      continue;
    }
    if (ticket <= 0 || !job_finished(ctx, base, worker, ticket)) continue;
    row.finish(ctx, base, handle, row.format);
    handle_at(base, handle).pending = HostPending::kNone;
    handle_at(base, handle).ticket = 0;
  }
}

// The pending rename: posted to worker B when it has no ticket, finished
// (reported on failure, marked done either way) once its job has run.
void serve_rename(PPCContext& ctx, uint8_t* base) {
  const uint32_t request = guest::load_u32(base, kPendingRename);
  if (request == 0) return;
  const auto ticket = static_cast<int32_t>(guest::load_u32(base, kRenameTicket));
  const uint32_t worker = guest::load_u32(base, kHostWorkerB);
  if (ticket <= 0) {
    const int32_t posted = post_job(ctx, base, worker, 0x829A8DF8, request);
    guest::store_u32(base, kRenameTicket, static_cast<uint32_t>(posted));
    return;
  }
  if (!job_finished(ctx, base, worker, ticket)) return;
  auto& rename = guest::at<HostRenameRequest>(base, request);
  if (rename.status != 0) {
    report_formatted(ctx, base, kFormatRename, rename.current, rename.target);
  }
  guest::at<HostRenameRequest>(base, request).done = 1;
  guest::store_u32(base, kRenameTicket, 0);
  guest::store_u32(base, kPendingRename, 0);
}

bool worker_busy(PPCContext& ctx, uint8_t* base, uint32_t word) {
  ctx.r3 = guest::load_u32(base, word);
  sub_829B5980(ctx, base);
  return r32(ctx.r3) == 1;
}

// The checks a transfer start makes and the texts of its refusals.
struct TransferChecks {
  uint32_t null_text;      // null handle or buffer
  uint32_t free_text;      // handle not in use
  uint32_t negative_text;  // negative sector count
  int32_t mode;            // the handle's mode the transfer needs
  uint32_t mode_text;      // a handle of the other mode
};
const TransferChecks kReadChecks{0x82047EF8, 0x82047F80, 0x82047F5C, 0, 0x82047F20};
const TransferChecks kWriteChecks{0x82047FA8, 0x82048030, 0x8204800C, 1, 0x82047FD0};

// Whether a transfer of count sectors between handle and buffer may start:
// misuse is reported; a handle without a file or with an operation pending
// is refused quietly.
bool transfer_allowed(PPCContext& ctx, uint8_t* base, uint32_t handle, uint32_t buffer,
                      int32_t count, const TransferChecks& checks) {
  if (!usable(ctx, base, buffer == 0 ? 0 : handle, checks.null_text, checks.free_text)) {
    return false;
  }
  if (count < 0) {
    report_text(ctx, base, checks.negative_text);
    return false;
  }
  const HostFileHandle& h = handle_at(base, handle);
  if (h.file == 0) return false;
  if (h.mode != checks.mode) {
    report_text(ctx, base, checks.mode_text);
    return false;
  }
  return h.pending == HostPending::kNone;
}

// Runs inner with the caller's r3 to r5 under the device lock and keeps the
// r3 it leaves.
void locked(PPCContext& ctx, uint8_t* base, PPCFunc* inner) {
  const uint64_t r3 = ctx.r3, r4 = ctx.r4, r5 = ctx.r5;
  uint64_t result = 0;
  {
    HostDeviceLock held(ctx, base);
    ctx.r3 = r3, ctx.r4 = r4, ctx.r5 = r5;
    inner(ctx, base);
    result = ctx.r3;
  }
  ctx.r3 = result;
}

}  // namespace

// Starts a read: r3 = handle, r4 = sectors wanted, r5 = buffer; r3 = the
// sectors accepted. Runs under the device lock.
PPC_FUNC_IMPL(__imp__sub_829AA358) { locked(ctx, base, sub_829A9670); }

// The read start, under the device lock: at most the sectors left before the
// end of the file are taken (none: the read is done at once with nothing
// moved, which is how the end shows); the transfer request is posted to the
// handle's worker and the handle shows a read under way. A busy worker takes
// nothing and the caller tries again.
PPC_FUNC_IMPL(__imp__sub_829A9670) {
  const uint32_t handle = r32(ctx.r3), buffer = r32(ctx.r5);
  const auto wanted = static_cast<int32_t>(r32(ctx.r4));
  if (!transfer_allowed(ctx, base, handle, buffer, wanted, kReadChecks)) {
    ctx.r3 = 0;
    return;
  }
  HostFileHandle& h = handle_at(base, handle);
  ctx.r3 = 0;
  int32_t count = h.sectors - h.position;
  if (wanted < count) count = wanted;
  if (count > kMaxTransferSectors) count = kMaxTransferSectors;
  if (count <= 0) {
    h.transfer_sectors = 0;
    h.moved = 0;
    h.status = HostStatus::kDone;
    return;
  }
  prepare_transfer(h, buffer, count);
  const int32_t ticket = post_job(ctx, base, h.worker, 0x829A8AF8, handle + kTransferBlock);
  HostFileHandle& after = handle_at(base, handle);
  after.ticket = ticket;
  if (ticket < 0) {
    ctx.r3 = 0;
    return;
  }
  after.transfer_sectors = count;
  after.moved = 0;
  after.status = HostStatus::kRunning;
  after.pending = HostPending::kRead;
  after.position = after.position + count;
  ctx.r3 = static_cast<uint32_t>(count);
}

// Starts a write: r3 = handle, r4 = sectors, r5 = buffer; r3 = the sectors
// accepted. Runs under the device lock.
PPC_FUNC_IMPL(__imp__sub_829AA3D0) { locked(ctx, base, sub_829A97C8); }

// The write start, under the device lock: the request is prepared and the
// next main pass posts it. A write past the end grows the handle's size at
// once, before the data is written.
PPC_FUNC_IMPL(__imp__sub_829A97C8) {
  const uint32_t handle = r32(ctx.r3), buffer = r32(ctx.r5);
  int32_t count = static_cast<int32_t>(r32(ctx.r4));
  if (!transfer_allowed(ctx, base, handle, buffer, count, kWriteChecks)) {
    ctx.r3 = 0;
    return;
  }
  HostFileHandle& h = handle_at(base, handle);
  ctx.r3 = 0;
  h.moved = 0;
  // Neither the byte count nor the new position may pass 31 bits.
  if (count > kMaxTransferSectors) count = kMaxTransferSectors;
  if (count > INT32_MAX - h.position) count = INT32_MAX - h.position;
  if (count <= 0) {
    h.transfer_sectors = 0;
    h.status = HostStatus::kDone;
    return;
  }
  prepare_transfer(h, buffer, count);
  h.transfer_sectors = count;
  h.pending = HostPending::kWrite;
  h.status = HostStatus::kRunning;
  h.position = h.position + count;
  if (h.position > h.sectors) {
    h.sectors = h.position.get();
    h.size = int64_t{h.position} * kHostSector;
  }
  ctx.r3 = static_cast<uint32_t>(count);
}

// Set size: r3 = a writing handle, r4 = the new size in bytes (64-bit); the
// next main pass runs the resize. r3 = 0 accepted or nothing to do, -1
// refused.
PPC_FUNC_IMPL(__imp__sub_829AA448) {
  const uint32_t handle = r32(ctx.r3);
  const auto size = static_cast<int64_t>(ctx.r4);
  int32_t result = -1;
  {
    HostDeviceLock held(ctx, base);
    const bool valid = usable(ctx, base, handle, 0x820480E0, 0x820480B8);
    if (valid && size < 0) {
      report_text(ctx, base, 0x82048094);
    } else if (valid && handle_at(base, handle).file != 0) {
      result = 0;
      HostFileHandle& h = handle_at(base, handle);
      if (h.mode != 1) {
        report_text(ctx, base, 0x82048058);
      } else if (h.pending == HostPending::kNone && h.size != size) {
        h.resize.file = h.file.get();
        h.resize.size = size;
        h.resize.status = 0;
        h.pending = HostPending::kResize;
      }
    }
  }
  ctx.r3 = signed_result(result);
}

// Asks for the platform file of handle r3 to be ended (r4 is kept with the
// request): the main pass closes it with a job of its own, after which the
// handle reports no open file. r3 = 0, or -1 for a handle that is null, not
// in use or without a file.
PPC_FUNC_IMPL(__imp__sub_829AA548) {
  const uint32_t handle = r32(ctx.r3), argument = r32(ctx.r4);
  int32_t result = -1;
  {
    HostDeviceLock held(ctx, base);
    if (usable(ctx, base, handle, 0x82048130, 0x82048108) && handle_at(base, handle).file != 0) {
      HostFileHandle& h = handle_at(base, handle);
      if (h.pending == HostPending::kNone) {
        h.recorded_file = h.file.get();
        h.recorded_argument = argument;
        h.recorded_status = 0;
        h.pending = HostPending::kRecorded;
      }
      result = 0;
    }
  }
  ctx.r3 = signed_result(result);
}

// Rename: r3 = a HostRenameRequest with the current and the new path. Only
// one rename is pending at a time; its done flag (+8) turns to 1 once the
// job has run, and +12 holds its status. r3 = 0 accepted, -1 refused.
PPC_FUNC_IMPL(__imp__sub_829AA608) {
  const uint32_t request = r32(ctx.r3);
  int32_t result = -1;
  {
    HostDeviceLock held(ctx, base);
    if (request == 0) {
      report_text(ctx, base, 0x82048158);
    } else if (guest::load_u32(base, kPendingRename) == 0) {
      guest::store_u32(base, kPendingRename, request);
      auto& rename = guest::at<HostRenameRequest>(base, request);
      rename.done = 0;
      rename.status = 0;
      result = 0;
    }
  }
  ctx.r3 = signed_result(result);
}

// The device's main service pass (control 500), under the device lock.
PPC_FUNC_IMPL(__imp__sub_829AACD0) {
  HostDeviceLock held(ctx, base);
  sub_829A9AC0(ctx, base);
}

// The main pass, with the device lock held: nothing while both workers are
// busy; otherwise opens for reading, writes, opens for writing, resizes and
// ends of platform files are served in pool order, then the rename slot.
PPC_FUNC_IMPL(__imp__sub_829A9AC0) {
  if (worker_busy(ctx, base, kHostWorkerA) && worker_busy(ctx, base, kHostWorkerB)) return;
  for (const ServiceRow* row :
       {&kOpenReadRow, &kWriteRow, &kOpenWriteRow, &kResizeRow, &kEndFileRow}) {
    serve(ctx, base, *row);
  }
  serve_rename(ctx, base);
}

// The read-completion pass (the interface's service slot), under the device
// lock: every read whose job has run is done with its byte count, or failed.
PPC_FUNC_IMPL(__imp__sub_829AABC8) {
  HostDeviceLock held(ctx, base);
  serve(ctx, base, kReadRow);
}
