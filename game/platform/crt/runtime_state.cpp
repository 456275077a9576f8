// The guest C runtime's own state: its data page, the heap behind new, delete
// and malloc, the exit list's storage, and the end of the title.
//
// The heap is one region of the guest's virtual window, reserved from the
// kernel once per process and committed as it grows. Its bookkeeping lives in
// guest memory: every block starts with a 16-byte header {size | used bit,
// size of the block before it, and for a free block the next and previous free
// blocks}; the payload follows the header and is 16-byte aligned. Free
// neighbours are merged when a block is given back. One host lock guards the
// heap; the exit list has a lock of its own (taken before the heap's).
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include <spdlog/spdlog.h>

#include "crt.h"
#include "orun/host_sync.h"
#include "orun/kernel/kernel_state.h"
#include "orun/logging.h"
#include "orun/memory.h"

#if defined(__x86_64__) || defined(_M_X64)
#include <xmmintrin.h>
#endif

namespace velra::crt {

namespace {

constexpr uint32_t kMark = 0x43525430;         // "CRT0"
constexpr uint32_t kHeapReserve = 0x10000000;  // 256 MiB of the virtual window
constexpr uint32_t kGrowStep = 0x00100000;     // commit 1 MiB at a time at least
constexpr uint32_t kHeader = 16;
constexpr uint32_t kMinBlock = 32;
constexpr uint32_t kUsedMagic = 0x55534544;  // word +8 of a used block
constexpr uint32_t kExitListFirstSlots = 32;

orun::HostRecursiveMutex g_heap_lock;
orun::HostMutex g_exit_lock;
uint32_t g_region = 0;  // the reserved region, once per process
uint32_t g_generation = 0;

struct BlockHeader {
  be<uint32_t> size_used;
  be<uint32_t> prev_size;
  be<uint32_t> next_free;
  be<uint32_t> prev_free;
};
static_assert(sizeof(BlockHeader) == kHeader);

spdlog::logger* crt_log() { return orun::GetCategoryLogger("crt"); }

BlockHeader& header(uint8_t* base, uint32_t block) { return guest::at<BlockHeader>(base, block); }
uint32_t size_of(const BlockHeader& h) { return h.size_used.get() & ~15u; }
bool used(const BlockHeader& h) { return (h.size_used.get() & 1u) != 0; }

bool commit(uint32_t address, uint32_t size) {
  orun::KernelState& kernel = orun::CurrentKernelState();
  const auto result = kernel.AllocateVirtual(address, size, orun::kMemCommit, orun::kPageReadWrite);
  return result.address != 0 && kernel.memory().Commit(address, size);
}

uint32_t reserve_region() {
  orun::KernelState& kernel = orun::CurrentKernelState();
  const auto result =
      kernel.AllocateVirtual(0, kHeapReserve, orun::kMemReserve, orun::kPageReadWrite);
  if (result.address == 0) {
    crt_log()->critical("guest C runtime heap: the kernel refused {} bytes (status {:08X})",
                        kHeapReserve, result.status);
  }
  return result.address;
}

void unlink_free(uint8_t* base, DataPage& page, uint32_t block) {
  BlockHeader& h = header(base, block);
  const uint32_t next = h.next_free, prev = h.prev_free;
  if (prev)
    header(base, prev).next_free = next;
  else
    page.free_list = next;
  if (next) header(base, next).prev_free = prev;
}

void link_free(uint8_t* base, DataPage& page, uint32_t block, uint32_t size) {
  BlockHeader& h = header(base, block);
  h.size_used = size;
  h.prev_free = 0;
  h.next_free = page.free_list.get();
  if (page.free_list) header(base, page.free_list).prev_free = block;
  page.free_list = block;
}

// Sets the back size of the block after `block` (or the last-block word).
void update_follower(uint8_t* base, DataPage& page, uint32_t block, uint32_t size) {
  const uint32_t next = block + size;
  if (next < page.heap_end)
    header(base, next).prev_size = size;
  else
    page.heap_last = block;
}

// Grows the committed part by at least `need` bytes; the new space becomes a
// free block, merged with a free last block.
bool grow(uint8_t* base, DataPage& page, uint32_t need) {
  const uint32_t end = page.heap_end;
  const uint64_t step = std::max<uint64_t>((uint64_t(need) + 0xFFFF) & ~0xFFFFull, kGrowStep);
  const uint64_t room = uint64_t(page.heap_limit.get()) - end;
  const uint32_t add = static_cast<uint32_t>(std::min<uint64_t>(step, room));
  if (add < need || !commit(end, add)) return false;
  page.heap_end = end + add;
  uint32_t block = end, size = add;
  const uint32_t last = page.heap_last;
  header(base, block).prev_size = last ? size_of(header(base, last)) : 0;
  if (last && !used(header(base, last))) {
    unlink_free(base, page, last);
    block = last;
    size += size_of(header(base, last));
  }
  link_free(base, page, block, size);
  update_follower(base, page, block, size);
  return true;
}

DataPage& set_up(uint8_t* base) {
  if (g_region == 0) g_region = reserve_region();
  if (g_region == 0) end_title(3, "the guest C runtime has no heap");
  if (guest::at<DataPage>(base, g_region).mark == kMark) return guest::at<DataPage>(base, g_region);
  if (!commit(g_region, kGrowStep)) {
    // A guest memory that started over with a kernel state that forgot the
    // region (the test harness resets both): the heap takes a new region.
    g_region = reserve_region();
    if (g_region == 0 || !commit(g_region, kGrowStep)) {
      end_title(3, "the guest C runtime heap cannot be committed");
    }
  }
  auto& page = guest::at<DataPage>(base, g_region);
  guest::fill_guest(base, g_region, 0, orun::kPageSize);
  page.mark = kMark;
  page.generation = ++g_generation;
  page.heap_begin = g_region + orun::kPageSize;
  page.heap_end = g_region + orun::kPageSize;
  page.heap_limit = g_region + kHeapReserve;
  page.heap_last = 0;
  page.free_list = 0;
  grow(base, page, kGrowStep - orun::kPageSize);
  return page;
}

// The live block behind a payload address, 0 when it is not one.
uint32_t live_block(uint8_t* base, DataPage& page, uint32_t payload) {
  if ((payload & 15u) != 0 || payload < page.heap_begin + kHeader || payload >= page.heap_end) {
    return 0;
  }
  const uint32_t block = payload - kHeader;
  const BlockHeader& h = header(base, block);
  const uint32_t size = size_of(h);
  if (!used(h) || h.next_free != kUsedMagic || size < kMinBlock ||
      uint64_t(block) + size > page.heap_end) {
    return 0;
  }
  return block;
}

EndTitleHandler& end_title_handler() {
  static EndTitleHandler handler;
  return handler;
}

}  // namespace

DataPage& data_page(uint8_t* base) {
  std::lock_guard lock(g_heap_lock);
  return set_up(base);
}

uint32_t heap_allocate(uint8_t* base, uint32_t size) {
  if (size > kHeapReserve) return 0;
  const uint32_t need = std::max<uint32_t>(kMinBlock, (size + kHeader + 15u) & ~15u);
  std::lock_guard lock(g_heap_lock);
  DataPage& page = set_up(base);
  for (int attempt = 0; attempt < 2; ++attempt) {
    for (uint32_t block = page.free_list; block; block = header(base, block).next_free) {
      const uint32_t have = size_of(header(base, block));
      if (have < need) continue;
      unlink_free(base, page, block);
      uint32_t taken = have;
      if (have - need >= kMinBlock) {
        taken = need;
        const uint32_t rest = block + need;
        header(base, rest).prev_size = need;
        link_free(base, page, rest, have - need);
        update_follower(base, page, rest, have - need);
      }
      BlockHeader& h = header(base, block);
      h.size_used = taken | 1u;
      h.next_free = kUsedMagic;
      h.prev_free = 0;
      if (taken == have) update_follower(base, page, block, taken);
      return block + kHeader;
    }
    if (!grow(base, page, need)) break;
  }
  return 0;
}

void heap_free(uint8_t* base, uint32_t payload) {
  if (payload == 0) return;
  std::lock_guard lock(g_heap_lock);
  DataPage& page = set_up(base);
  uint32_t block = live_block(base, page, payload);
  if (block == 0) {
    log_error(
        fmt::format("guest heap: release of {:08X}, which is not a live block; ignored", payload));
    return;
  }
  uint32_t size = size_of(header(base, block));
  // The released header stops naming a live block, also where the block
  // merges into a free one before it (its header then lies inside that free
  // block's payload), so that a second release is refused.
  header(base, block).next_free = 0;
  const uint32_t next = block + size;
  if (next < page.heap_end && !used(header(base, next))) {
    unlink_free(base, page, next);
    size += size_of(header(base, next));
  }
  const uint32_t prev_size = header(base, block).prev_size;
  if (prev_size != 0 && !used(header(base, block - prev_size))) {
    block -= prev_size;
    unlink_free(base, page, block);
    size += prev_size;
  }
  link_free(base, page, block, size);
  update_follower(base, page, block, size);
}

uint32_t heap_block_size(uint8_t* base, uint32_t payload) {
  std::lock_guard lock(g_heap_lock);
  DataPage& page = set_up(base);
  const uint32_t block = live_block(base, page, payload);
  return block ? size_of(header(base, block)) - kHeader : 0;
}

bool ensure_exit_list(uint8_t* base) {
  std::lock_guard lock(g_exit_lock);
  DataPage& page = data_page(base);
  if (page.exit_begin) return true;
  const uint32_t storage = heap_allocate(base, 4 * kExitListFirstSlots);
  if (!storage) return false;
  page.exit_begin = storage;
  page.exit_end = storage;
  page.exit_capacity = storage + 4 * kExitListFirstSlots;
  return true;
}

bool append_exit_routine(uint8_t* base, uint32_t routine) {
  if (!ensure_exit_list(base)) return false;
  std::lock_guard lock(g_exit_lock);
  DataPage& page = data_page(base);
  if (page.exit_end == page.exit_capacity) {
    // Doubles the storage; the old block is given back only after the copy.
    const uint32_t old_begin = page.exit_begin;
    const uint32_t used_bytes = page.exit_end - old_begin;
    const uint32_t slots = page.exit_capacity - old_begin;
    const uint32_t storage = slots <= 0x7FFFFFFF ? heap_allocate(base, 2 * slots) : 0;
    if (!storage) return false;
    guest::copy_guest(base, storage, old_begin, used_bytes);
    page.exit_begin = storage;
    page.exit_end = storage + used_bytes;
    page.exit_capacity = storage + 2 * slots;
    heap_free(base, old_begin);
  }
  guest::store_u32(base, page.exit_end, routine);
  page.exit_end = page.exit_end + 4;
  return true;
}

EndTitleHandler set_end_title_handler(EndTitleHandler handler) {
  std::swap(end_title_handler(), handler);
  return handler;
}

void end_title(int code, std::string_view why) {
  crt_log()->critical("guest C runtime ends the title (code {}): {}", code, why);
  orun::FlushRepeatedReports();
  orun::FlushLogging();
  if (EndTitleHandler& handler = end_title_handler()) handler(code);
  // The quick end writes out no stream buffer: what the process printed goes
  // out now, or output sent to a file or a pipe would be lost with it.
  std::fflush(nullptr);
  std::_Exit(code);
}

void log_error(std::string_view text, std::source_location where) {
  orun::LogRepeatLimited(crt_log(), spdlog::level::err, where, text);
}
void log_info(std::string_view text, std::source_location where) {
  orun::LogRepeatLimited(crt_log(), spdlog::level::info, where, text);
}

void enter_scalar_mode(PPCContext& ctx) {
  constexpr uint32_t kVectorMode =
      PPCFPSCRRegister::kFlushToZero | PPCFPSCRRegister::kDenormalsAreZero;
  if ((ctx.fpscr.csr & kVectorMode) == 0) return;
  ctx.fpscr.csr &= ~kVectorMode;
#if defined(__x86_64__) || defined(_M_X64)
  _mm_setcsr(_mm_getcsr() & ~kVectorMode);
#endif
}

}  // namespace velra::crt
