// The write watch driver: reads the watched words from
// velra_native60_write_watch, arms them once, moves the hits of every update
// into the per-slot histories and triggers the reports.
#include <charconv>
#include <cctype>
#include <mutex>

#include "held_counters.h"
#include "native60_common.h"
#include "seam.h"
#include "slide_pacing.h"
#include "write_watch.h"

namespace velra::native60 {

namespace {

// Decides on each update whether to arm the watch and, once armed, records what it caught.
// Native60WriteWatchStep does nothing while the setting is empty; until installation it only
// checks should_arm, and arm then parses the text, fills the shared watch list and installs the
// watch. Later updates drain the hit counters into the histories in g, which Report reads back
// through WatchHistory.
constexpr uint64_t kReportUpdates = 300;
constexpr size_t kHistoryLimit = 160;
constexpr size_t kHistoryKept = 150;
constexpr uint32_t kRaceCameraMode = 9;
constexpr uint64_t kRaceFrames = 3;

struct DriverState {
  bool installed = false;
  uint64_t updates = 0;
  std::array<std::string, native60_watch::kSlots> history;
};
DriverState g;

void reset_state() { g = DriverState{}; }
const seam::ResetRegistration g_reset{&reset_state};

bool is_hex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

// Keeps a history near 150 characters: beyond 160 it starts again at the
// first blank among its last 150 characters.
void trim(std::string& history) {
  // Cutting at a blank keeps the oldest remaining number whole. With entries of two characters,
  // the 81st brings the size to 162; the search starts at 12, finds a blank there and leaves 150
  // characters.
  if (history.size() <= kHistoryLimit) return;
  const size_t from = history.size() - kHistoryKept;
  const size_t blank = history.find(' ', from);
  history.erase(0, blank == std::string::npos ? history.size() : blank);
}

bool should_arm(uint8_t* base, const std::string& text) {
  // The text must not be empty here; Native60WriteWatchStep returns earlier in that case.
  if (text.back() == '*') return true;
  const uint64_t race = race_update_marker.load(std::memory_order_relaxed);
  // An all-ones marker never arms. A marker of 500 arms during frames 500 to 502.
  if (race != ~uint64_t{0} && EngineFrame() - race < kRaceFrames) return true;
  if (slide_latch.load() & 1) return true;
  return CurrentCameraMode(base) == kRaceCameraMode;
}

void arm(uint8_t* base, const std::string& text) {
  const WatchItems items = ParseWatchItems(text);
  for (const auto& [item, reason] : items.refused) {
    ORUN_LOG_WARN(CoreLog(), "VELRA native60 write watch: item \"{}\" skipped ({})", item, reason);
  }
  auto& list = native60_watch::watch_list;
  for (int32_t i = 0; i < items.count; ++i) {
    list.address[i].store(items.address[i]);
    list.reads[i].store(items.reads[i]);
  }
  // The count is stored after the slots it covers and before Install, which reads the list to arm
  // the threads.
  list.count.store(items.count);
  native60_watch::Install(base);
  // Set whatever Install achieved, so the text is parsed once and later edits to its addresses
  // have no effect until the state is reset.
  g.installed = true;
}

}  // namespace

WatchItems ParseWatchItems(std::string_view text) {
  WatchItems items;
  size_t start = 0;
  while (start <= text.size() && items.count < native60_watch::kSlots) {
    size_t end = text.find(',', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view item = text.substr(start, end - start);
    // For the last item this moves past the text size and ends the loop; after a trailing comma
    // one empty item follows and is skipped.
    start = end + 1;
    if (item.empty() || item == "*") continue;
    std::string_view digits = item;
    while (!digits.empty() && (digits.front() == ' ' || digits.front() == '\t')) {
      digits.remove_prefix(1);
    }
    // The prefix is removed by hand because from_chars does not accept "0x" in base 16.
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X') &&
        is_hex(digits[2])) {
      digits.remove_prefix(2);
    }
    if (digits.empty() || !is_hex(digits.front())) {
      items.refused.emplace_back(item, "no hexadecimal address");
      continue;
    }
    uint32_t address = 0;
    // Parsing stops at the first character that is not a hex digit: "0x838FB650r" yields
    // 0x838FB650, and its last letter then turns on reads. A leading hex digit was checked above,
    // so overflow is the only error left, as with "100000000".
    const auto [ptr, ec] =
        std::from_chars(digits.data(), digits.data() + digits.size(), address, 16);
    if (ec == std::errc::result_out_of_range) {
      items.refused.emplace_back(item, "above 32 bits");
      continue;
    }
    if (address % 4 != 0) {
      items.refused.emplace_back(item, "not word aligned");
      continue;
    }
    items.address[items.count] = address;
    items.reads[items.count] = item.back() == 'r' ? 1 : 0;
    ++items.count;
  }
  return items;
}

void Native60WriteWatchStep(uint8_t* base) {
  const std::string text = FLAGS_velra_native60_write_watch_copy_();
  if (text.empty()) return;
  if (!g.installed) {
    if (should_arm(base, text)) arm(base, text);
    return;
  }
  const int32_t slots = native60_watch::watch_list.count.load();
  for (int32_t i = 0; i < slots && i < native60_watch::kSlots; ++i) {
    // Reading and zeroing in one atomic step loses no hit that arrives from another thread in
    // between.
    const int32_t hits = native60_watch::hit_counters[i].exchange(0);
    g.history[i] += " " + std::to_string(hits);
    trim(g.history[i]);
  }
  if (++g.updates % kReportUpdates == 0 || drop_scene_event.exchange(0) != 0) {
    native60_watch::Report();
  }
}

std::string WatchHistory(int slot) {
  if (slot < 0 || slot >= native60_watch::kSlots) return {};
  return g.history[slot];
}

}  // namespace velra::native60
