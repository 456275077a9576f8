// Character motion at the 30-Hz pace in a 60-Hz loop:
// - root motion (flag sprint): an empty step followed by a double step has
//   the previous step carried through the empty update and taken out of the
//   double step again; an isolated double step is spread over eight calls;
// - character blends (watercraft race): the blend frame and the two blend
//   counters advance at half rate with carries;
// - pole smoothing (watercraft race): the smoothing factors applied to the
//   character's motion record become per-half-update factors;
// - the girl probe (velra_girl_probe -1) logs the first words of up to eight
//   characters once, and the slot table lists the first eight characters.
#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cmath>
#include <map>
#include <mutex>
#include <set>
#include <string>

#include "character_pacing.h"
#include "native60_common.h"
#include "orun/host_sync.h"
#include "race_markers.h"
#include "seam.h"
#include "velra_pch.h"

namespace velra::native60 {

namespace {

constexpr uint32_t kPlayerSteps = 0x83426FD0;
constexpr uint32_t kPlayerStepBytes = 116;
constexpr uint32_t kPlayers = 4;
constexpr uint32_t kMotionRecords = 0x833B5310;
constexpr uint32_t kMotionRecordBytes = 2048;
constexpr uint32_t kScreen = 0x834BCFE0;

// Character record fields.
constexpr uint32_t kBlendFraction = 372, kBlendLength = 376, kBlendFrame = 378;
constexpr uint32_t kBlendA = 400, kBlendB = 401;

struct Vec2 {
  float x = 0.0f, z = 0.0f;
};

struct RootMotionRecord {
  Vec2 previous;
  float l1 = 0.0f, l2 = 0.0f, l3 = 0.0f;
  uint32_t steady = 0;
  bool stall_pending = false;
  Vec2 carried;
  Vec2 spread;
  int32_t spread_left = 0;
};

struct CharacterBlendCarry {
  int32_t frame = 0, a = 0, b = 0;
};

std::array<RootMotionRecord, kPlayers> g_root{};
uint64_t g_fixes = 0, g_unwinds = 0, g_spreads = 0;
std::map<uint32_t, CharacterBlendCarry> g_blend_carries;
uint64_t g_blend_calls = 0;
std::array<std::atomic<uint32_t>, kCharacterSlots> g_slots{};
orun::HostMutex g_probe_mutex;
std::set<uint32_t> g_probed;
thread_local uint32_t t_pole_context = 0;
std::atomic<uint64_t> g_pole_smoothings{0};

void reset_state() {
  g_root = {};
  g_fixes = g_unwinds = g_spreads = 0;
  g_blend_carries.clear();
  g_blend_calls = 0;
  for (auto& slot : g_slots) slot.store(0);
  {
    const std::lock_guard lock(g_probe_mutex);
    g_probed.clear();
  }
  t_pole_context = 0;
  g_pole_smoothings.store(0);
}
const seam::ResetRegistration g_reset{&reset_state};

float length(Vec2 v) { return std::sqrt(v.x * v.x + v.z * v.z); }

bool steady_lengths(const RootMotionRecord& m, float mag) {
  for (const float l : {m.l1, m.l2, m.l3}) {
    if (!(l >= 0.02f && l <= 0.3f) || !(std::fabs(l - mag) <= 0.4f * mag)) return false;
  }
  return true;
}

// The applied step of one root-motion call, and the history it leaves.
Vec2 root_motion_step(uint32_t player, RootMotionRecord& m, Vec2 step) {
  const Vec2 p = m.previous;
  const float m2 = p.x * p.x + p.z * p.z;
  const float mag = std::sqrt(m2);
  const bool steady = m2 > 0.0f && steady_lengths(m, mag);
  const float proj = m2 > 0.0f ? (step.x * p.x + step.z * p.z) / m2 : 0.0f;
  Vec2 applied = step;
  uint32_t count = m.steady;
  if (m.stall_pending) {
    m.stall_pending = false;
    const Vec2 e = m.carried;
    const float e2 = e.x * e.x + e.z * e.z;
    const float dot = step.x * e.x + step.z * e.z;
    if (e2 > 0.0f && dot > 1.5f * e2 && dot < 3.0f * e2) {
      applied = {step.x - e.x, step.z - e.z};
      ++g_unwinds;
    }
    count = 1;
  } else if (step.x == 0.0f && step.z == 0.0f && m.steady >= 3 && steady) {
    m.stall_pending = true;
    m.carried = p;
    m.steady = 0;
    ++g_fixes;
    if (g_fixes < 7 || g_fixes % 200 == 0) {
      ORUN_LOG_INFO(CoreLog(),
                    "VELRA native60 root motion stall carried: player={} step=({:.4f},{:.4f}) "
                    "fixes={} unwinds={} spreads={}",
                    player, p.x, p.z, g_fixes, g_unwinds, g_spreads);
    }
    return p;
  } else if (steady && m.steady >= 2 && m.spread_left == 0 && proj > 1.6f && proj < 2.6f) {
    m.spread = {(step.x - p.x) * 0.125f, (step.z - p.z) * 0.125f};
    m.spread_left = 8;
    m.steady = 0;
    ++g_spreads;
    if (g_spreads < 7 || g_spreads % 200 == 0) {
      ORUN_LOG_INFO(CoreLog(),
                    "VELRA native60 root motion double step spread: player={} "
                    "extra=({:.4f},{:.4f}) spreads={}",
                    player, m.spread.x * 8.0f, m.spread.z * 8.0f, g_spreads);
    }
    return p;
  } else if (m.spread_left > 0) {
    applied = {step.x + m.spread.x, step.z + m.spread.z};
    --m.spread_left;
  }
  m.l1 = m.l2;
  m.l2 = m.l3;
  m.l3 = length(applied);
  m.previous = applied;
  m.steady = std::min(count + 1, 1000u);
  return applied;
}

void note_slot(uint32_t character) {
  if (g_slots[0].load() == character) return;
  for (auto& slot : g_slots) {
    uint32_t expected = 0;
    if (slot.compare_exchange_strong(expected, character) || expected == character) return;
  }
}

void probe(uint8_t* base, uint32_t character) {
  if (VELRA_FLAG(velra_girl_probe) != -1) return;
  const std::lock_guard lock(g_probe_mutex);
  if (g_probed.size() > 7 || !g_probed.insert(character).second) return;
  std::string words;
  for (uint32_t k = 0; k < 48; ++k) {
    words += fmt::format(" {:X}", guest::load_u32(base, character + 4 * k));
  }
  ORUN_LOG_INFO(CoreLog(), "VELRA girl probe character {:08X} screen={}:{}", character,
                static_cast<int8_t>(guest::load_u8(base, kScreen)), words);
}

// t / 2 rounded toward zero, the remainder kept in the carry.
int32_t halve(int32_t change, int32_t& carry) {
  const int32_t t = change + carry;
  const int32_t h = t / 2;
  carry = t - 2 * h;
  return h;
}

}  // namespace

uint32_t CharacterSlot(uint32_t index) {
  return index < kCharacterSlots ? g_slots[index].load() : 0;
}

}  // namespace velra::native60

using namespace velra::native60;

// Root motion of player r3: while the flag sprint runs, the step the body
// applies is rewritten first (see root_motion_step).
PPC_FUNC(sub_82510218) {
  const uint32_t player = guest::r32(ctx.r3);
  if (player >= kPlayers) {
    __imp__sub_82510218(ctx, base);
    return;
  }
  RootMotionRecord& m = g_root[player];
  if (!FlagSprintRunning()) {
    m = RootMotionRecord{};
    __imp__sub_82510218(ctx, base);
    return;
  }
  const uint32_t record = kPlayerSteps + kPlayerStepBytes * player;
  const Vec2 step{guest::load_f32(base, record), guest::load_f32(base, record + 8)};
  const Vec2 applied = root_motion_step(player, m, step);
  if (std::bit_cast<uint32_t>(applied.x) != std::bit_cast<uint32_t>(step.x)) {
    guest::store_f32(base, record, applied.x);
  }
  if (std::bit_cast<uint32_t>(applied.z) != std::bit_cast<uint32_t>(step.z)) {
    guest::store_f32(base, record + 8, applied.z);
  }
  __imp__sub_82510218(ctx, base);
}

// Character blend of the character record r3: slot table and girl probe
// always; in 60-Hz mode while the race runs the blend frame and counters
// move at half rate.
PPC_FUNC(sub_82513930) {
  const uint32_t c = guest::r32(ctx.r3);
  note_slot(c);
  probe(base, c);
  if (!TickScaleIsHalf() || !RaceRunning()) {
    __imp__sub_82513930(ctx, base);
    return;
  }
  const uint16_t length = guest::load_u16(base, c + kBlendLength);
  const uint16_t frame = guest::load_u16(base, c + kBlendFrame);
  const uint8_t a = guest::load_u8(base, c + kBlendA), b = guest::load_u8(base, c + kBlendB);
  __imp__sub_82513930(ctx, base);
  CharacterBlendCarry& carry = g_blend_carries[c];
  bool changed = false;
  uint16_t new_frame = guest::load_u16(base, c + kBlendFrame);
  if (guest::load_u16(base, c + kBlendLength) == length && new_frame == frame + 1) {
    new_frame = static_cast<uint16_t>(frame + halve(1, carry.frame));
    guest::store_u16(base, c + kBlendFrame, new_frame);
    if (length != 0) {
      guest::store_f32(base, c + kBlendFraction,
                       static_cast<float>(new_frame) / static_cast<float>(length));
    }
    changed = true;
  }
  const auto pace_counter = [&](uint32_t offset, uint8_t before, int32_t& counter_carry) {
    const uint8_t after = guest::load_u8(base, c + offset);
    if (after == before) return;
    const int32_t h = halve(int32_t{after} - int32_t{before}, counter_carry);
    guest::store_u8(base, c + offset, static_cast<uint8_t>(std::clamp(before + h, 0, 30)));
    changed = true;
  };
  pace_counter(kBlendA, a, carry.a);
  pace_counter(kBlendB, b, carry.b);
  if (!changed) return;
  const uint64_t calls = ++g_blend_calls;
  if (calls < 7 || calls % 3600 == 0) {
    ORUN_LOG_INFO(CoreLog(),
                  "VELRA native60 character blend paced: calls={} character={:08X} frames {}->{} "
                  "/ {} blendA {}->{} blendB {}->{}",
                  calls, c, frame, new_frame, length, a, guest::load_u8(base, c + kBlendA), b,
                  guest::load_u8(base, c + kBlendB));
  }
}

// Pole update of the character slot in r3's low byte: publishes the slot's
// motion record to the smoothing calls nested inside it on this thread, in
// 60-Hz mode while the race runs.
PPC_FUNC(sub_825153A0) {
  const uint32_t saved = t_pole_context;
  t_pole_context = TickScaleIsHalf() && RaceRunning()
                       ? kMotionRecords + kMotionRecordBytes * (guest::r32(ctx.r3) & 0xFF)
                       : 0;
  __imp__sub_825153A0(ctx, base);
  t_pole_context = saved;
}

// Smoothing routine (factor in f1): inside a published pole update, a factor
// applied to one of the record's four smoothed fields becomes the factor whose
// two applications equal one of the original: sqrt for a kept share, 1 -
// sqrt(1 - w) for a weight.
PPC_FUNC(sub_8262C8C0) {
  const uint32_t q = t_pole_context;
  const double f = ctx.f1;
  if (q != 0 && f > 0.0 && f < 1.0) {
    const uint32_t r3 = guest::r32(ctx.r3);
    const uint32_t d = r3 - q;
    const char* kind = nullptr;
    double factor = f;
    if ((d == 0x700 || d == 0x740) && guest::r32(ctx.r5) == r3) {
      kind = "retention";
      factor = guest::round_single(std::sqrt(f));
    } else if ((d == 0x300 || d == 0x180) && guest::r32(ctx.r4) == r3) {
      kind = "weight";
      factor = guest::round_single(1.0 - std::sqrt(1.0 - f));
    }
    if (kind != nullptr) {
      ctx.f1 = factor;
      if (g_pole_smoothings.fetch_add(1) < 4) {
        ORUN_LOG_INFO(CoreLog(), "VELRA native60 pole smoothing: {} {:.4f} -> {:.4f}", kind, f,
                      factor);
      }
    }
  }
  __imp__sub_8262C8C0(ctx, base);
}
