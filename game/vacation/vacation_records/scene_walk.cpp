// The walk of the character in cast slot 0 between the spots of the vacation
// scene: each new action (chosen by the idle-motion selector, which raises
// the block's start flag) turns her to the action's spot, plays the action's
// motion and moves her there in ten equal steps, one per frame. The first
// action after the scene was prepared puts her straight onto its spot.
//
// Owned here: the walk fields of the block 0x83DA3B88 (+4 to +16); the
// selector owns +0 to +2. Main thread, inside the vacation task's wait.
#include "render/model_instances/blend_slots.h"
#include "velra_pch.h"

namespace {

namespace mi = velra::game::model_instances;

struct WalkBlock {
  uint8_t action;  // +0 index into the action table
  uint8_t start;   // +1 1 on the frame a new action starts
  guest::be<uint16_t> wait;
  guest::be<float> x_step;  // +4 per frame
  guest::be<float> z_step;  // +8
  guest::be<uint32_t> placed;
  guest::be<uint32_t> steps_left;
};
static_assert(sizeof(WalkBlock) == 20);

constexpr uint32_t kActions = 0x821945C0;  // 6 bytes: u16 action id, u8 spot
constexpr uint32_t kSpots = 0x82194580;    // 12 bytes: f32 x, f32 z, u32 facing
constexpr uint32_t kStepFactor = 0x82064494;
constexpr uint32_t kUnit = 0x82063DE0;

// Cast slot 0's record and the fields the walk writes.
constexpr uint32_t kSlot0 = 0x833B8520;
constexpr uint32_t kCode = 1, kPresent = 10, kPlaced = 11, kX = 12, kZ = 20;
constexpr uint32_t kFacing = 24, kSpeed = 48, kAction = 52, kActionStarted = 56;
constexpr uint32_t kByte58 = 58, kByte60 = 60, kActionClass = 62, kWord64 = 64;
constexpr uint8_t kSecondFormCode = 20;  // her actions live 0xE000 further on
constexpr uint16_t kSecondFormOffset = 0xE000;

constexpr uint32_t kMoveSteps = 10;
constexpr int32_t kStandMotion = 0, kWalkMotion = 0x200B, kBlendFrames = 10;
constexpr int32_t kWalkBlinkWait = 30;

// Actions played where she stands: the idle motion carries on under them.
constexpr uint16_t kInPlace[] = {0x222A, 0x222B, 0x222D, 0x222E, 0x222F, 0x2234, 0x2235,
                                 0x2237, 0x2239, 0x223A, 0x223F, 0x2242, 0x2243, 0x2244,
                                 0x2245, 0x2247, 0x224A, 0x224B, 0x224C};
constexpr uint16_t kClassSeven[] = {0x2226, 0x2231, 0x223B, 0x2244, 0x224F};

template <size_t N>
bool listed(const uint16_t (&list)[N], uint16_t id) {
  for (uint16_t v : list)
    if (v == id) return true;
  return false;
}

float f32(const uint8_t* base, uint32_t field) { return guest::load_f32(base, kSlot0 + field); }

// One step of the move: the position advances by the per-frame steps.
void advance(uint8_t* base, const WalkBlock& walk) {
  guest::store_f32(base, kSlot0 + kX, f32(base, kX) + walk.x_step.get());
  guest::store_f32(base, kSlot0 + kZ, f32(base, kZ) + walk.z_step.get());
}

void request_motion(PPCContext& ctx, uint8_t* base, uint32_t record, int32_t motion, bool forced) {
  ctx.r3 = record;
  ctx.r4 = guest::sign_extend(motion);
  ctx.r5 = guest::sign_extend(kBlendFrames);
  ctx.r6 = forced ? 1 : 0;
  sub_824B2A18(ctx, base);
}

void start_action(PPCContext& ctx, uint8_t* base, uint32_t block) {
  const uint32_t entry = kActions + 6 * guest::at<WalkBlock>(base, block).action;
  const uint16_t action = guest::load_u16(base, entry);
  const uint32_t spot = kSpots + 12 * guest::load_u8(base, entry + 2);

  guest::store_u8(base, kSlot0 + kPresent, 1);
  guest::store_u32(base, kSlot0 + kSpeed, guest::load_u32(base, kUnit));
  guest::store_u8(base, kSlot0 + kActionStarted, 1);
  guest::store_u8(base, kSlot0 + kByte60, 0);
  guest::store_u8(base, kSlot0 + kByte58, 0);
  guest::store_u16(base, kSlot0 + kAction, action);
  guest::store_u8(base, kSlot0 + kActionClass, listed(kClassSeven, action) ? 7 : 0);
  guest::store_u16(base, kSlot0 + kWord64, 0);

  const float spot_x = guest::load_f32(base, spot), spot_z = guest::load_f32(base, spot + 4);
  auto& walk = guest::at<WalkBlock>(base, block);
  if (walk.placed == 0) {
    walk.placed = 1;
    guest::store_u8(base, kSlot0 + kPlaced, 1);
    guest::store_f32(base, kSlot0 + kX, spot_x);
    guest::store_f32(base, kSlot0 + kZ, spot_z);
  }
  guest::store_u32(base, kSlot0 + kFacing, guest::load_u32(base, spot + 8));
  const float factor = guest::load_f32(base, kStepFactor);
  walk.x_step = (spot_x - f32(base, kX)) * factor;
  walk.z_step = (spot_z - f32(base, kZ)) * factor;

  // A motion slot byte past the four motion records names none: the walk
  // then asks for no motion rather than write past the records.
  if (const uint32_t slot = mi::blend_slot(base, 0); slot != mi::kNoBlendSlot) {
    const uint32_t record = mi::layer_set(slot);
    auto& motion = guest::at<mi::ShapeLayerSet>(base, record);
    if (listed(kInPlace, action)) {
      request_motion(ctx, base, record, kStandMotion, false);
      motion.blink_mode = 1;
    } else {
      request_motion(ctx, base, record, kWalkMotion, true);
      if (motion.blink_countdown < kWalkBlinkWait) motion.blink_countdown = kWalkBlinkWait;
      motion.blink_mode = 0;
    }
  }
  if (guest::load_u8(base, kSlot0 + kCode) == kSecondFormCode)
    guest::store_u16(base, kSlot0 + kAction, static_cast<uint16_t>(action + kSecondFormOffset));

  advance(base, walk);
  walk.steps_left = kMoveSteps - 1;
}

}  // namespace

// One frame of the walk: r3 = the walk block. On a start frame the new
// action begins and its first step is taken; on any other frame a move in
// progress takes its next step.
PPC_FUNC_IMPL(__imp__sub_826CD3F0) {
  const uint32_t block = guest::r32(ctx.r3);
  auto& walk = guest::at<WalkBlock>(base, block);
  if (walk.start != 0) {
    start_action(ctx, base, block);
    return;
  }
  if (walk.steps_left == 0) return;
  advance(base, walk);
  walk.steps_left = walk.steps_left - 1;
}
