// The hardware write watch: finds which code writes (and, on request, reads)
// up to four watched guest words. The processor's debug registers are armed on
// every thread of the process so that each access to a watched word traps; the
// exception handler notes the chain of host return addresses that led to the
// access, and the report lists the distinct chains per word with their counts.
// Every guest function is one host function, so the chain names the translated
// guest functions that wrote the word.
//
// The driver runs once per update from the per-update dispatcher: it reads the
// watched words from velra_native60_write_watch, arms them when the text asks
// for it at once ("*" at its end) or when the watercraft race, the water slide
// or the race camera (mode 9) shows up, keeps a short history of hits per
// update and reports every 300 updates and at the start and end of the slide's
// drop scene.
//
// Debug registers and vectored exception handlers are Windows services;
// elsewhere Install only says that the watch is not available, and no access
// ever traps.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "host_symbols.h"

#if defined(_WIN32)
// The system's exception pointers (windows.h), named here at global scope.
struct _EXCEPTION_POINTERS;
#endif

namespace velra::native60 {

namespace native60_watch {

constexpr int kSlots = 4;

// The watch list: filled once before Install, never changed afterwards.
struct WatchList {
  std::atomic<int32_t> count{0};
  std::array<std::atomic<uint32_t>, kSlots> address{};
  std::array<std::atomic<uint8_t>, kSlots> reads{};  // 1: reads trap as well
};
extern WatchList watch_list;

// Traps per slot since the driver last took them.
extern std::array<std::atomic<int32_t>, kSlots> hit_counters;

// The host code addresses that led to one access: the instruction after the
// access, then the return addresses of the next five frames (0 past the end of
// the walk).
using Chain = std::array<uint64_t, 6>;

struct WriterKey {
  int32_t slot = 0;
  Chain chain{};
  friend auto operator<=>(const WriterKey&, const WriterKey&) = default;
};
using WriterMap = std::map<WriterKey, uint64_t>;

// The debug control register with the watch list armed: the enable bits 0 to 7
// and the condition and length fields (bits 16 to 31) cleared, the other bits
// kept; then for each slot i below `slots` its local-enable bit 2i, a length of
// four bytes (3 at bits 18+4i) and the condition 1 (writes) or 3 (reads and
// writes when reads[i] is set) at bits 16+4i.
uint64_t ArmedDr7(uint64_t dr7, int32_t slots, const std::array<uint8_t, kSlots>& reads);

// What the handler reads of an exception.
struct WatchTrap {
  uint32_t code = 0;  // the exception code
  uint64_t dr6 = 0;   // the debug status register of the trapping thread
};

// The handler's work on one exception. A single-step exception (0x80000004)
// whose DR6 shows a hit of at least one address register (bits 0 to 3) is one
// of ours: the chain is taken (once) and counted under every slot whose bit is
// set, and true says the thread may go on after the access. Anything else is
// left to the next handler (false) and nothing is counted.
bool OnTrap(const WatchTrap& trap, const std::function<Chain()>& capture);

// The writer text of one slot: " [e0 <- e1 <- ... <- e5 xCOUNT]" for every
// entry of that slot in key order, each address named by `lookup` ("-" for an
// address 0); " none" when the slot has no entry.
std::string WriterText(const WriterMap& writers, int32_t slot, const host_symbols::Lookup& lookup);

// Registers the handler first among the vectored exception handlers (once per
// process) and arms, from a thread of its own, the watch list on every thread
// of the process; the caller waits in the join and is armed too. Guest
// address a is watched at its host address (base + a, one page further at or
// above 0xE0000000). Logs the number of armed threads.
void Install(uint8_t* base);

// Takes the writers collected since the last report and logs, per slot, its
// writers and its history of hits per update.
void Report();

// The writers collected since the last report (a copy, for tests).
WriterMap WritersForTest();

#if defined(_WIN32)
// The vectored exception handler over OnTrap (clears DR6 of a hit).
long __stdcall Handler(::_EXCEPTION_POINTERS* info);
#endif

}  // namespace native60_watch

// The watch items of velra_native60_write_watch, split at commas: empty items
// and "*" skipped; each item a hexadecimal word address (blanks and "0x" in
// front allowed) up to its first other character, watching reads as well when
// the item ends in "r"; at most four. Items that do not convert, exceed 32 bits
// or are not word aligned (the processor would watch the aligned word) are
// refused with their reason.
struct WatchItems {
  int32_t count = 0;
  std::array<uint32_t, native60_watch::kSlots> address{};
  std::array<uint8_t, native60_watch::kSlots> reads{};
  std::vector<std::pair<std::string, const char*>> refused;  // item, reason
};
WatchItems ParseWatchItems(std::string_view text);

// The write watch driver, once per update (see above).
void Native60WriteWatchStep(uint8_t* base);

// The history text of one slot: a blank and the hits of each recent update.
std::string WatchHistory(int slot);

}  // namespace velra::native60
