// The hardware write watch: the debug-register arithmetic, the exception
// handler's bookkeeping, the arming of every thread and the writer report.
#include "write_watch.h"

#include <fmt/format.h>

#include <mutex>
#include <system_error>
#include <thread>

#include "native60_common.h"
#include "orun/host_sync.h"
#include "ppc/ppc_memory.h"
#include "seam.h"

#if defined(_WIN32)
#include <windows.h>
// windows.h first: the tool-help declarations build on its types.
#include <tlhelp32.h>
#endif

namespace velra::native60 {

namespace native60_watch {

// Turns processor data breakpoints into per-slot counts of the call chains that reached a watched
// word. Install reads the already filled watch_list, registers Handler and has arm_threads load
// the slot addresses and the control value from ArmedDr7 into the other threads. A trap then
// enters through Handler and reaches OnTrap, which counts it in g_writers under g_mutex and in the
// atomic hit_counters. Report swaps the map out and prints it, while the driver drains
// hit_counters on its own schedule, so the two are emptied independently.
WatchList watch_list;
std::array<std::atomic<int32_t>, kSlots> hit_counters{};

namespace {

// Guards the writer map and nothing else.
orun::HostMutex g_mutex;
WriterMap g_writers;

constexpr uint32_t kSingleStep = 0x80000004;
constexpr uint64_t kAddressHits = 0xF;  // DR6 bits 0 to 3

void reset_state() {
  watch_list.count.store(0);
  for (int i = 0; i < kSlots; ++i) {
    watch_list.address[i].store(0);
    watch_list.reads[i].store(0);
    hit_counters[i].store(0);
  }
  // The watch list and hit counters are atomics and need no lock; the map can be changed by a
  // trapping thread at the same time.
  std::lock_guard lock(g_mutex);
  g_writers.clear();
}
const seam::ResetRegistration g_reset{&reset_state};

host_symbols::Lookup symbol_lookup() {
#if defined(_WIN32)
  return [](uint64_t address) { return host_symbols::Find(address); };
#else
  return nullptr;
#endif
}

}  // namespace

// Example: two slots, the first for writes and the second also for reads, starting from 0. Slot 0
// gives 0x1, 0xC0000 and 0x10000, slot 1 gives 0x4, 0xC00000 and 0x300000, together 0xFD0005.
// Clearing the fields first keeps bits of an earlier arming from mixing with the new ones.
uint64_t ArmedDr7(uint64_t dr7, int32_t slots, const std::array<uint8_t, kSlots>& reads) {
  dr7 &= ~(uint64_t{0xFF} | uint64_t{0xFFFF0000});
  for (int32_t i = 0; i < slots && i < kSlots; ++i) {
    dr7 |= uint64_t{1} << (2 * i);
    dr7 |= uint64_t{3} << (18 + 4 * i);
    dr7 |= uint64_t{reads[i] ? 3u : 1u} << (16 + 4 * i);
  }
  return dr7;
}

bool OnTrap(const WatchTrap& trap, const std::function<Chain()>& capture) {
  if (trap.code != kSingleStep || (trap.dr6 & kAddressHits) == 0) return false;
  // Captured before the lock is taken, so the stack walk does not hold up other trapping threads
  // or a report.
  const Chain chain = capture();
  std::lock_guard lock(g_mutex);
  for (int slot = 0; slot < kSlots; ++slot) {
    // One instruction can hit several slots: with DR6 bits 0 and 2 set, the same chain is counted
    // once under slot 0 and once under slot 2.
    if ((trap.dr6 >> slot & 1) == 0) continue;
    ++g_writers[WriterKey{slot, chain}];
    hit_counters[slot].fetch_add(1);
  }
  return true;
}

std::string WriterText(const WriterMap& writers, int32_t slot, const host_symbols::Lookup& lookup) {
  std::string text;
  // The map orders its keys by slot first and chain second, so the entries of a slot come out
  // together, sorted by address and not by count.
  for (const auto& [key, count] : writers) {
    if (key.slot != slot) continue;
    std::array<std::string, 6> names;
    for (size_t k = 0; k < names.size(); ++k) {
      names[k] = key.chain[k] == 0 ? "-" : host_symbols::Describe(key.chain[k], lookup);
    }
    text += fmt::format(" [{} <- {} <- {} <- {} <- {} <- {} x{}]", names[0], names[1], names[2],
                        names[3], names[4], names[5], count);
  }
  return text.empty() ? " none" : text;
}

WriterMap WritersForTest() {
  std::lock_guard lock(g_mutex);
  return g_writers;
}

#if defined(_WIN32)

namespace {

// The chain from a copy of the trapping thread's context: at most five frames
// up, without allocation.
Chain capture_chain(const CONTEXT& context) {
  // Unwinding rewrites the registers in the context it is given. Working on a copy leaves the
  // trapping thread's own context as it must be when the thread continues.
  CONTEXT copy = context;
  Chain chain{};
  chain[0] = copy.Rip;
  for (size_t k = 1; k < chain.size(); ++k) {
    const uint64_t next = host_symbols::UnwindOne(&copy);
    // The remaining entries stay 0 from the initialisation, which WriterText prints as "-".
    if (next == 0) break;
    chain[k] = next;
  }
  return chain;
}

// Arms the watch list on every thread of the process but the calling one;
// returns the number of threads armed.
uint32_t arm_threads(uint8_t* base) {
  const int32_t slots = watch_list.count.load();
  std::array<uint64_t, kSlots> hosts{};
  std::array<uint8_t, kSlots> reads{};
  for (int i = 0; i < slots && i < kSlots; ++i) {
    hosts[i] = reinterpret_cast<uint64_t>(guest::host_ptr(base, watch_list.address[i].load()));
    reads[i] = watch_list.reads[i].load();
  }
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return 0;
  const DWORD process = GetCurrentProcessId();
  const DWORD self = GetCurrentThreadId();
  uint32_t armed = 0;
  THREADENTRY32 entry{};
  // Thread32First fails unless the structure size is set beforehand.
  entry.dwSize = sizeof(entry);
  for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
    // The snapshot lists the threads of the whole system, hence the process check. The calling
    // thread is left out because suspending itself would stop this loop for good.
    if (entry.th32OwnerProcessID != process || entry.th32ThreadID == self) continue;
    HANDLE thread = OpenThread(THREAD_SUSPEND_RESUME | THREAD_GET_CONTEXT | THREAD_SET_CONTEXT,
                               FALSE, entry.th32ThreadID);
    if (!thread) continue;
    if (SuspendThread(thread) == static_cast<DWORD>(-1)) {
      CloseHandle(thread);
      continue;
    }
    CONTEXT context{};
    // Restricting the context to the debug registers means that writing it back leaves the
    // thread's general registers and instruction pointer alone.
    context.ContextFlags = CONTEXT_DEBUG_REGISTERS;
    if (GetThreadContext(thread, &context)) {
      DWORD64* registers[kSlots] = {&context.Dr0, &context.Dr1, &context.Dr2, &context.Dr3};
      for (int i = 0; i < slots && i < kSlots; ++i) *registers[i] = hosts[i];
      context.Dr7 = ArmedDr7(context.Dr7, slots, reads);
      if (SetThreadContext(thread, &context)) ++armed;
    }
    // Reached whether or not the context calls succeeded, so a thread suspended above is resumed
    // in every case.
    ResumeThread(thread);
    CloseHandle(thread);
  }
  CloseHandle(snapshot);
  return armed;
}

}  // namespace

long __stdcall Handler(::_EXCEPTION_POINTERS* info) {
  CONTEXT* context = info->ContextRecord;
  const WatchTrap trap{static_cast<uint32_t>(info->ExceptionRecord->ExceptionCode), context->Dr6};
  const bool hit = OnTrap(trap, [&] {
    // The processor does not clear these status bits itself, so a stale bit would be counted again
    // at the next trap. The value was already copied into the trap, and OnTrap calls this only for
    // a hit, leaving DR6 untouched for exceptions that go to other handlers.
    context->Dr6 = 0;
    return capture_chain(*context);
  });
  return hit ? EXCEPTION_CONTINUE_EXECUTION : EXCEPTION_CONTINUE_SEARCH;
}

void Install(uint8_t* base) {
  static std::once_flag once;
  std::call_once(once, [] {
    if (!AddVectoredExceptionHandler(1, Handler)) {
      ORUN_LOG_WARN(CoreLog(),
                    "VELRA native60 write watch: the exception handler could not be "
                    "registered; accesses will not be caught");
    }
  });
  // Registration happens once, but every call arms again from the current watch list. A separate
  // thread does it because arm_threads skips its own thread; the caller, blocked in join, can be
  // suspended and armed like the rest. Failure to start the thread arrives as system_error and is
  // only logged.
  try {
    std::thread arming([base] {
      const uint32_t armed = arm_threads(base);
      ORUN_LOG_INFO(CoreLog(), "VELRA native60 write watch armed on {} threads ({} addresses)",
                    armed, watch_list.count.load());
    });
    arming.join();
  } catch (const std::system_error& error) {
    ORUN_LOG_WARN(CoreLog(),
                  "VELRA native60 write watch: the arming thread failed ({}); nothing "
                  "armed",
                  error.what());
  }
}

#else

void Install(uint8_t*) {
  static std::once_flag once;
  std::call_once(once, [] {
    ORUN_LOG_INFO(CoreLog(),
                  "VELRA native60 write watch not available: debug registers are "
                  "armed on Windows only");
  });
}

#endif

void Report() {
  static bool symbols = false;
  if (!symbols) {
    symbols = true;
    host_symbols::Initialize("out\\native60-build;out\\game");
  }
  WriterMap taken;
  {
    std::lock_guard lock(g_mutex);
    // Swapping empties the shared map in one short step, so symbol lookup and formatting run
    // without the lock and traps arriving meanwhile count towards the next report.
    taken.swap(g_writers);
  }
  const host_symbols::Lookup lookup = symbol_lookup();
  const int32_t slots = watch_list.count.load();
  for (int32_t i = 0; i < slots && i < kSlots; ++i) {
    const uint32_t address = watch_list.address[i].load();
    const std::string writers = WriterText(taken, i, lookup);
    const std::string history = WatchHistory(i);
    ORUN_LOG_INFO(CoreLog(), "VELRA native60 write watch {:08X}{} writers (300 updates):{}",
                  address, watch_list.reads[i].load() ? " (reads+writes)" : "", writers);
    ORUN_LOG_INFO(CoreLog(), "VELRA native60 write watch {:08X} writes per update (last 40):{}",
                  address, history);
  }
}

}  // namespace native60_watch

}  // namespace velra::native60
