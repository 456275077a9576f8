// Set-up of the race's presentation records: the view record of the local
// racer (who is followed, its progress and race-slot states, the course start
// point and heading), the template of the race's text element with the lives
// of its popup ring, and the place table naming the racer in each finishing
// place.
#include "core/engine/shader_state.h"
#include "minigames/watercraft_race/race_records.h"
#include "velra_pch.h"

namespace engine = velra::game::engine;
using namespace velra::game::watercraft;
using guest::load_f32;
using guest::load_u32;
using guest::store_f32;
using guest::store_u32;

namespace {

constexpr uint32_t kZero = 0x823E9434;
constexpr uint32_t kOne = 0x82063DE0;

// View record: 112 bytes.
constexpr uint32_t kViewSize = 112;
constexpr uint32_t kViewProgress = 36, kViewProgressAgain = 40;
constexpr uint32_t kViewSlot = 44, kViewSlotAgain = 48;
constexpr uint32_t kViewZero = 52, kViewZeroAgain = 56;
constexpr uint32_t kViewStart = 80, kViewHeading = 96, kViewScale = 100;
constexpr uint32_t kViewOptions = 0x834A3250;  // bit 0 picks the scale
constexpr uint32_t kOtherScale = 0x821CD814;

// The race text element template (a 40-byte Draw2DElement) and the lives of
// the ten popup ring entries after it.
constexpr uint32_t kTextTemplate = 0x834D8ADC;
constexpr uint32_t kTextScale = 0x8228BBA8;
constexpr uint32_t kPopupLives = 0x834D8B28;
constexpr uint32_t kPopupSize = 20;
constexpr uint32_t kPopups = 10;

// `RacePlaceTable`: four 20-byte entries, one per finishing place.
constexpr uint32_t kPlaceTable = 0x834D8C50;
constexpr uint32_t kPlaceEntry = 20;
constexpr uint32_t kPlaceStepA = 0x821E2778, kPlaceStepB = 0x82E71304;

}  // namespace

// View record: r3 = the 112-byte record, filled for the local racer K. A K
// outside 0..3 names no racer records: its state words stay 0.
PPC_FUNC_IMPL(__imp__sub_8263F060) {
  const uint32_t view = guest::r32(ctx.r3);
  guest::fill_guest(base, view, 0, kViewSize);
  const int32_t k = kLocalRacer(base);
  store_u32(base, view, static_cast<uint32_t>(k));
  const bool known = k >= 0 && k < static_cast<int32_t>(kRacerCount);
  const uint32_t racer = static_cast<uint32_t>(k);
  if (known) {
    const uint32_t phase = static_cast<uint32_t>(progress(base, racer).phase.get());
    store_u32(base, view + kViewProgressAgain, phase);
    store_u32(base, view + kViewProgress, phase);
  }
  store_f32(base, view + kViewZero, load_f32(base, kZero));
  store_f32(base, view + kViewZeroAgain, load_f32(base, kZero));
  if (known) {
    const uint32_t state = race_slot(base, racer).mode;
    store_u32(base, view + kViewSlotAgain, state);
    store_u32(base, view + kViewSlot, state);
  }
  {
    guest::Frame frame(ctx, base, 0x70);
    const uint32_t pose = frame.local(0x50);
    ctx.r3 = pose;
    sub_8263A588(ctx, base);
    store_f32(base, view + kViewHeading, load_f32(base, pose + 4));
    engine::store_vec4(base, view + kViewStart, engine::vreg(ctx, 1));
  }
  const bool first = (load_u32(base, kViewOptions) & 1) != 0;
  store_f32(base, view + kViewScale, load_f32(base, first ? kOne : kOtherScale));
}

// Resets the race's text element template and the lives of the popup ring.
PPC_FUNC_IMPL(__imp__sub_8263FDE0) {
  guest::fill_guest(base, kTextTemplate, 0, 40);
  const uint32_t t = kTextTemplate;
  const float zero = load_f32(base, kZero), scale = load_f32(base, kTextScale);
  guest::store_u16(base, t + 0, 36);
  guest::store_u16(base, t + 2, 265);
  store_u32(base, t + 4, 0);
  store_f32(base, t + 8, zero);
  store_f32(base, t + 12, zero);
  store_u32(base, t + 16, 0xFFFFFFFF);
  guest::store_u8(base, t + 20, 80);
  guest::store_u8(base, t + 21, 0);
  guest::store_u8(base, t + 22, 33);
  guest::store_u8(base, t + 23, 176);
  store_f32(base, t + 24, zero);
  store_f32(base, t + 28, scale);
  store_f32(base, t + 32, scale);
  store_u32(base, t + 36, 0);
  for (uint32_t j = 0; j < kPopups; ++j) store_u32(base, kPopupLives + kPopupSize * j, 0);
}

// Place table: entry p names the active racer in finishing place p (-1 and
// 0 when none has it; of two racers with one place the higher index stays)
// with its row offset p x step. A place outside 0..3 has no entry: that racer
// is left out. r3 = 1.
PPC_FUNC_IMPL(__imp__sub_8263F658) {
  const float step = load_f32(base, kPlaceStepA) + load_f32(base, kPlaceStepB);
  for (uint32_t p = 0; p < kRacerCount; ++p) {
    const uint32_t entry = kPlaceTable + kPlaceEntry * p;
    guest::fill_guest(base, entry, 0, kPlaceEntry);
    store_f32(base, entry + 8, load_f32(base, kZero));
    store_u32(base, entry + 12, 0);
    store_u32(base, entry, 0xFFFFFFFF);
    store_f32(base, entry + 4, static_cast<float>(p) * step);
  }
  for (uint32_t k = 0; k < kRacerCount; ++k) {
    if (load_u32(base, kRacerPresent + 4 * k) == 0) continue;
    const int32_t place = display(base, k).rank;
    if (place < 0 || place >= static_cast<int32_t>(kRacerCount)) continue;
    const uint32_t entry = kPlaceTable + kPlaceEntry * static_cast<uint32_t>(place);
    store_u32(base, entry, k);
    store_u32(base, entry + 12, 1);
  }
  ctx.r3 = 1;
}
