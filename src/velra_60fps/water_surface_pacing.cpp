// The water step of the watercraft race's four water workers, paced for a
// 60-Hz loop. On a step call the body simulates its patch; the hook keeps the
// full result in a host snapshot of the patch and leaves the half-way state
// (the average with the other buffer) in the current buffer. On the next
// call, once the game has switched the buffer index, it writes the full
// result into the now-current buffer and runs the body with the simulation
// sub-steps suppressed, keeping the patch's step counter: the surface moves
// one simulation step per two calls.
//
// A held snapshot belongs to the buffers and the race it was taken in: it is
// dropped when the patch's buffer pair changes or the race marker is more
// than two engine frames old (the step is then the body's own), so a new
// race never receives an old surface.
#include <array>
#include <atomic>
#include <bit>
#include <cstring>
#include <new>
#include <vector>

#include "native60_common.h"
#include "race_markers.h"
#include "seam.h"
#include "velra_pch.h"
#include "water_pacing.h"

namespace velra::native60 {

namespace {

constexpr uint32_t kCurrentEvent = 0x833B7454;  // the step works only at 1
constexpr uint32_t kWaterReady = 0x8342D1FA;
constexpr uint32_t kWaterPause = 0x833B74B1;
constexpr uint32_t kWorkerNumber = 32;            // word of the worker's block: 2 to 5
constexpr uint32_t kPatchSelection = 0x834F7EBC;  // its low byte
constexpr uint32_t kBufferIndex = 0x834F7EA8;     // bit 0
constexpr uint32_t kPatches = 0x834F7ED0;
constexpr uint32_t kPatchBytes = 160;
constexpr uint32_t kPatchBuffers = 8;  // +8 buffer 0, +12 buffer 1
constexpr uint32_t kPatchRest = 44;
constexpr uint32_t kPatchSteps = 144;
constexpr uint32_t kDamping = 0x821CD4D8;
constexpr uint32_t kGameStep = 0x833B84CC;
constexpr uint32_t kBufferBytes = kWaterBufferWords * 4;
// Patch of worker w: the selection plus kWorkerPatch[w - 2], modulo 4.
constexpr std::array<uint32_t, 4> kWorkerPatch = {2, 3, 0, 1};

struct WaterPatchSnapshot {
  bool held = false;
  int32_t last_index = -1;
  std::vector<uint32_t> words;
  // The patch's buffer addresses when the snapshot was taken.
  uint32_t buffer0 = 0, buffer1 = 0;
};
std::array<WaterPatchSnapshot, 4> g_patches;
std::atomic<uint64_t> g_steps{0}, g_skips{0}, g_resyncs{0};
thread_local bool t_water_replay = false;

void reset_state() {
  for (WaterPatchSnapshot& s : g_patches) {
    s.held = false;
    s.last_index = -1;
    s.words.clear();
    s.buffer0 = s.buffer1 = 0;
  }
  g_steps.store(0);
  g_skips.store(0);
  g_resyncs.store(0);
}
const seam::ResetRegistration g_reset{&reset_state};

// A buffer the hook may read and write whole: in the allocation windows, and
// its 512 KiB neither past the end of guest memory nor across the window at
// 0xE0000000 (which lies 4 KiB further on in host memory).
bool buffer_usable(uint32_t address) {
  const uint64_t end = uint64_t{address} + kBufferBytes;
  if (address < 0x40000000 || end > 0x100000000) return false;
  return !(address < 0xE0000000 && end > 0xE0000000);
}

uint32_t swap(uint32_t v) { return __builtin_bswap32(v); }
float load_be(const uint8_t* p) {
  uint32_t raw;
  std::memcpy(&raw, p, 4);
  return std::bit_cast<float>(swap(raw));
}
void store_be(uint8_t* p, float v) {
  const uint32_t raw = swap(std::bit_cast<uint32_t>(v));
  std::memcpy(p, &raw, 4);
}

}  // namespace

void WaterHalfStep(uint8_t* cur, const uint8_t* other, uint32_t* snapshot, float rest, float h) {
  for (uint32_t j = 0; j < kWaterBufferWords; j += 2) {
    uint8_t* c = cur + 4 * j;
    const uint8_t* o = other + 4 * j;
    const float height = load_be(c), second = load_be(c + 4);
    const float other_height = load_be(o), other_second = load_be(o + 4);
    const float v = second + (rest - other_height) * h;
    std::memcpy(&snapshot[j], c, 4);
    snapshot[j + 1] = swap(std::bit_cast<uint32_t>(v));
    store_be(c, (height + other_height) * 0.5f);
    store_be(c + 4, (v + other_second) * 0.5f);
  }
}

bool InWaterReplay() { return t_water_replay; }

void skip_during_water_replay(PPCContext& ctx, uint8_t* base, const WaterSubstepRow&,
                              PPCFunc* body) {
  if (t_water_replay) return;
  body(ctx, base);
}

namespace {

bool gates_hold(PPCContext& ctx, uint8_t* base) {
  if (guest::load_u32(base, kCurrentEvent) != 1) return false;
  if (guest::load_u8(base, kWaterReady) == 0) return false;
  if (guest::load_u8(base, kWaterPause) != 0) return false;
  return guest::load_u32(base, guest::r32(ctx.r3) + kWorkerNumber) - 2 < 4;
}

// The half-way pass after a simulating call of the body.
void half_step(uint8_t* base, WaterPatchSnapshot& s, uint32_t patch, uint32_t index, uint32_t cur,
               uint32_t other) {
  try {
    s.words.resize(kWaterBufferWords);
  } catch (const std::bad_alloc&) {
    // No snapshot: this call keeps the body's full step.
    s.words.clear();
    s.words.shrink_to_fit();
    ORUN_LOG_WARN(CoreLog(), "VELRA native60 jet water: no memory for the snapshot of patch {}",
                  patch);
    return;
  }
  const uint32_t record = kPatches + kPatchBytes * patch;
  const float rest = guest::load_f32(base, record + kPatchRest);
  const float h = guest::load_f32(base, kDamping) * (1.0f - guest::load_f32(base, kGameStep));
  WaterHalfStep(guest::host_ptr(base, cur), guest::host_ptr(base, other), s.words.data(), rest, h);
  s.held = true;
  s.buffer0 = guest::load_u32(base, record + kPatchBuffers);
  s.buffer1 = guest::load_u32(base, record + kPatchBuffers + 4);
  const uint64_t steps = g_steps.fetch_add(1) + 1;
  if (steps < 5 || steps % 3600 == 0) {
    ORUN_LOG_INFO(CoreLog(),
                  "VELRA native60 jet water paced: steps={} skips={} resyncs={} patch={} idx={} "
                  "buffers {:08X}/{:08X}",
                  steps, g_skips.load(), g_resyncs.load(), patch, index, cur, other);
  }
}

}  // namespace

}  // namespace velra::native60

using namespace velra::native60;

// Water step of one patch, r3 = the worker's block.
PPC_FUNC(sub_82659568) {
  if (!TickScaleIsHalf() || !gates_hold(ctx, base)) {
    __imp__sub_82659568(ctx, base);
    return;
  }
  const uint32_t worker = guest::load_u32(base, guest::r32(ctx.r3) + kWorkerNumber);
  const uint32_t patch = (guest::load_u8(base, kPatchSelection + 3) + kWorkerPatch[worker - 2]) & 3;
  const uint32_t index = guest::load_u32(base, kBufferIndex) & 1;
  const uint32_t record = kPatches + kPatchBytes * patch;
  const uint32_t buffer0 = guest::load_u32(base, record + kPatchBuffers);
  const uint32_t buffer1 = guest::load_u32(base, record + kPatchBuffers + 4);
  const uint32_t cur = index ? buffer1 : buffer0;
  const uint32_t other = index ? buffer0 : buffer1;
  const bool valid = buffer_usable(cur) && buffer_usable(other) && cur != other;

  WaterPatchSnapshot& s = g_patches[patch];
  if (s.held && (buffer0 != s.buffer0 || buffer1 != s.buffer1)) s.held = false;
  if (!RaceRunning()) {
    // No race update for more than two frames: a held step belongs to a race
    // that is over, and a half-way state now would only be dropped again.
    s.held = false;
    s.last_index = -1;
    __imp__sub_82659568(ctx, base);
    return;
  }

  if (!valid || s.last_index < 0) {
    s.last_index = static_cast<int32_t>(index);
    if (s.held) g_resyncs.fetch_add(1);
    __imp__sub_82659568(ctx, base);
    if (valid) half_step(base, s, patch, index, cur, other);
    return;
  }
  const bool changed = static_cast<int32_t>(index) != s.last_index;
  s.last_index = static_cast<int32_t>(index);
  if (s.held && changed && s.words.size() == kWaterBufferWords) {
    // Restore: the full step into the now-current buffer, then the body's
    // other work without a simulation step.
    guest::copy_to_guest(base, cur, s.words.data(), kBufferBytes);
    s.held = false;
    g_skips.fetch_add(1);
    const uint32_t steps = guest::load_u32(base, record + kPatchSteps);
    t_water_replay = true;
    __imp__sub_82659568(ctx, base);
    t_water_replay = false;
    guest::store_u32(base, record + kPatchSteps, steps);
    return;
  }
  if (s.held && !changed) g_resyncs.fetch_add(1);
  __imp__sub_82659568(ctx, base);
  half_step(base, s, patch, index, cur, other);
}
