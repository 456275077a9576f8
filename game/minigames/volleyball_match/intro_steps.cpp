// The intro step sequencer of a match. The intro is a zero-ended list of step
// type bytes in the game image; each step shows the two players of one side
// (bit 2 of the type flips the side relative to the serving side), whose
// intro motions and lines the phase 1 player routine plays. A step ends when
// both its players' motions have ended, or after 75 frames (150 for type 7);
// the next step starts in the same frame.
#include "minigames/volleyball/volleyball_records.h"
#include "velra_pch.h"

using namespace velra::game::volleyball;
using guest::r32;

namespace {

constexpr uint8_t kLongStep = 7;
constexpr int32_t kStepLimit = 75;
constexpr int32_t kLongStepLimit = 150;

constexpr Global<uint8_t> kStepTypeCopy{0x8346B392};  // read by the phase 1 player routine
constexpr Global<uint8_t> kIntroStepsStarted{0x8349E0F7};

// The side whose players take part in step `type`.
uint32_t step_side(uint8_t* base, uint8_t type) {
  return (kServingTeam(base) ^ ((type & 4u) >> 2)) & 0xFFu;
}

void count_frame(uint8_t* base) { kStepFrames(base) = kStepFrames(base) + 1; }

}  // namespace

// ---- Step start: both players of the step's side are marked as running,
// the frame count restarts and the players go to their start positions.
PPC_FUNC_IMPL(__imp__sub_82689D28) {
  const uint8_t type = kIntroStepType(base);
  const uint32_t side = step_side(base, type);
  kStepTypeCopy(base) = type;
  guest::store_u8(base, kIntroSideFlags + side, 1);
  guest::store_u8(base, kIntroSideFlags + 2 + side, 1);
  kStepFrames(base) = 0;
  sub_826913C0(ctx, base);
}

// ---- Step end test: r3 = 1 when both players of the running step have
// finished their motions or the step has run out of frames, else 0.
PPC_FUNC_IMPL(__imp__sub_82689D88) {
  const uint8_t type = kIntroStepType(base);
  const uint32_t side = step_side(base, type);
  for (uint32_t k = 0; k < 2; ++k) {
    const uint32_t player = side + 2 * k;
    if (character(base, player).wait_done != 0) {
      guest::store_u8(base, kIntroSideFlags + player, 0);
    }
  }
  if (guest::load_u8(base, kIntroSideFlags + side) == 0 &&
      guest::load_u8(base, kIntroSideFlags + 2 + side) == 0) {
    ctx.r3 = 1;
    return;
  }
  const int32_t frames = static_cast<int32_t>(kStepFrames(base).get());
  ctx.r3 = frames >= (type == kLongStep ? kLongStepLimit : kStepLimit) ? 1 : 0;
}

// ---- Intro step update: r3 = 1 in the frame the list ends, else 0. The
// first call starts the entry at the step pointer; later calls wait for the
// running step to end, then move to the next entry and start it.
PPC_FUNC_IMPL(__imp__sub_82689E58) {
  uint8_t type = kIntroStepType(base);
  kStepTypeCopy(base) = 0;
  if (type != 0) {
    sub_82689D88(ctx, base);
    if (r32(ctx.r3) == 0) {
      count_frame(base);
      ctx.r3 = 0;
      return;
    }
    kIntroStep(base) = kIntroStep(base) + 1;
    type = guest::load_u8(base, kIntroStep(base));
    kIntroStepType(base) = type;
    if (type == 0) {
      count_frame(base);
      ctx.r3 = 1;
      return;
    }
  } else {
    type = guest::load_u8(base, kIntroStep(base));
    kIntroStepType(base) = type;
  }
  sub_82689D28(ctx, base);
  count_frame(base);
  kIntroStepsStarted(base) = static_cast<uint8_t>(kIntroStepsStarted(base) + 1);
  ctx.r3 = 0;
}
