// The keyframe step scope and its per-thread alternation table.
#include "keyframe_step.h"

#include <array>
#include <atomic>
#include <optional>

#include "native60_common.h"
#include "seam.h"
#include "velra_pch.h"

namespace velra::native60 {

namespace {

// Words of a keyframe animation player.
constexpr uint32_t kRecord = 0;  // address of the current record; its word +0 is the key
constexpr uint32_t kChannels = 4;
constexpr uint32_t kCount = 12;
constexpr uint32_t kStep = 16;  // 1: advance one key per evaluation
constexpr uint32_t kActive = 24;

// One entry per player seen on this thread; never freed, so a thread that
// has seen 32 players alternates no 33rd.
struct Alternation {
  uint32_t player = 0;
  uint32_t record = 0;
  uint8_t toggle = 0;
};
constexpr size_t kAlternationEntries = 32;
thread_local std::array<Alternation, kAlternationEntries> t_alternation{};

std::atomic<uint64_t> g_calls{0};
std::atomic<uint64_t> g_held{0};

void reset_state() {
  g_calls.store(0);
  g_held.store(0);
  t_alternation = {};
}
const seam::ResetRegistration g_reset{&reset_state};

// Whether the player's evaluation runs (1) or holds (0); nothing when the
// table has no entry for it.
std::optional<uint8_t> alternate(uint32_t player, uint32_t record) {
  for (Alternation& e : t_alternation) {
    if (e.player != player) continue;
    uint8_t run = 1;
    if (e.record == record) {
      run = e.toggle;
    } else {
      e.record = record;
    }
    e.toggle = static_cast<uint8_t>(1 - run);
    return run;
  }
  for (Alternation& e : t_alternation) {
    if (e.player != 0) continue;
    e = Alternation{player, record, 0};
    return 1;
  }
  return std::nullopt;
}

}  // namespace

Native60KeyframeStepScope::Native60KeyframeStepScope(uint8_t* base, uint32_t player)
    : base_(base), player_(player) {
  if (player == 0 || !VELRA_FLAG(velra_native60_keyframe_half)) return;
  const auto word = [&](uint32_t offset) { return guest::load_u32(base, player + offset); };
  if (word(kActive) == 0 || word(kChannels) == 0 || word(kStep) != 1 || word(kCount) < 2) return;
  const uint32_t record = word(kRecord);
  if (record == 0 || guest::load_u32(base, record + 4) == 0) return;
  const uint32_t key = guest::load_u32(base, record);
  if (key == 0) return;
  const std::optional<uint8_t> run = alternate(player, key);
  if (!run) return;
  if (*run == 0) {
    guest::store_u32(base, player + kStep, 0);
    held_ = true;
  }
  const uint64_t calls = g_calls.fetch_add(1) + 1;
  const uint64_t held = held_ ? g_held.fetch_add(1) + 1 : g_held.load();
  if (calls > 8 && calls % 120 != 0) return;
  ORUN_LOG_INFO(CoreLog(),
                "VELRA native60 keyframe step: calls={} held={} manager={:08X} record={:08X} "
                "effective_step={}; original evaluator still runs",
                calls, held, player, key, *run);
}

void Native60KeyframeStepScope::Restore() {
  if (!held_) return;
  held_ = false;
  const uint32_t step = guest::load_u32(base_, player_ + kStep);
  if (step == 0) {
    guest::store_u32(base_, player_ + kStep, 1);
    return;
  }
  ORUN_LOG_WARN(CoreLog(),
                "VELRA native60 keyframe step: manager {:08X} changed inside original update "
                "to {}; leaving it unchanged",
                player_, step);
}

uint64_t KeyframeStepCalls() { return g_calls.load(); }
uint64_t KeyframeStepHolds() { return g_held.load(); }

}  // namespace velra::native60
