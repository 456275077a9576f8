// Small routines around a scene track slot: posting a shot request into a
// slot's camera script, the slot constructor run on the eight slots at
// start-up, and the clearing of the steering latches.
#include <array>

#include "scene/scene_timeline/camera_math.h"

using namespace velra::game::scene_timeline;

namespace {

// Slot fields written here.
constexpr uint32_t kSlotsWord = 928;      // player: address of slot 0
constexpr uint32_t kSlotStride = 4144;    // one slot
constexpr uint32_t kSlotCount = 8;        //
constexpr uint32_t kShotRequest = 3108;   // s32, read by the camera script
constexpr uint32_t kActiveWord = 3620;    // s32, non-zero while the slot runs
constexpr uint32_t kShotValues = 31;      // 31 itself means "no request"
constexpr uint32_t kViewVolume = 752;     // view-volume block
constexpr uint32_t kShakeVectors = 2944;  // the two shake amplitude vectors, 32 bytes
constexpr uint32_t kShakeDecays = 2976;   // two f32
constexpr uint32_t kShakePeriods = 2984;  // two s32
constexpr uint32_t kShakeState = 3024;    // shake state vectors and frame counters
constexpr uint32_t kShakeStateSize = 40;  // +3024 .. +3063

// The slot's thirteen camera blocks; each gets zero eye, target and orbit
// words (+0..+47) and the rest value in its field of view (+48) and roll
// (+52). Bytes +56..+63 keep what they hold.
constexpr std::array<uint32_t, 13> kCameraViews = {0,    64,   128,  192,  256,  320, 384,
                                                   1984, 2048, 2736, 2800, 4000, 4064};
constexpr uint32_t kViewZeroBytes = 48;
constexpr uint32_t kViewFieldOfView = 48;
constexpr uint32_t kViewRoll = 52;

}  // namespace

// ---- Shot request: r3 = player, r4 = slot index, r5 = shot value. Stores
// r5 mod 31 (unsigned) into the slot's shot request and returns r3 = 1; an
// index above 7 or an inactive slot returns 0 and writes nothing.
PPC_FUNC_IMPL(__imp__sub_8241A338) {
  const uint32_t index = guest::r32(ctx.r4);
  const uint32_t value = guest::r32(ctx.r5);
  if (index >= kSlotCount) {
    ctx.r3 = 0;
    return;
  }
  const uint32_t slot =
      guest::load_u32(base, guest::r32(ctx.r3) + kSlotsWord) + kSlotStride * index;
  if (guest::load_u32(base, slot + kActiveWord) == 0) {
    ctx.r3 = 0;
    return;
  }
  guest::store_u32(base, slot + kShotRequest, value % kShotValues);
  ctx.r3 = 1;
}

// ---- Slot constructor: r3 = slot. Resets the thirteen camera blocks, the
// shake amplitudes (zero), decays (K1) and periods (zero), the shake state,
// and starts the view-volume block. Every other byte stays as it was.
PPC_FUNC_IMPL(__imp__sub_8241A3A0) {
  const uint32_t slot = guest::r32(ctx.r3);
  const uint32_t rest = guest::load_u32(base, kZero);
  for (const uint32_t view : kCameraViews) {
    guest::fill_guest(base, slot + view, 0, kViewZeroBytes);
    guest::store_u32(base, slot + view + kViewFieldOfView, rest);
    guest::store_u32(base, slot + view + kViewRoll, rest);
  }
  guest::fill_guest(base, slot + kShakeVectors, 0, kShakeDecays - kShakeVectors);
  const uint32_t unit = guest::load_u32(base, kUnit);
  guest::store_u32(base, slot + kShakeDecays, unit);
  guest::store_u32(base, slot + kShakeDecays + 4, unit);
  guest::store_u32(base, slot + kShakePeriods, 0);
  guest::store_u32(base, slot + kShakePeriods + 4, 0);
  guest::fill_guest(base, slot + kShakeState, 0, kShakeStateSize);
  ctx.r3 = slot + kViewVolume;
  sub_82417D68(ctx, base);
}

// ---- Steering latches: r3 = the slot's steering block (slot +3776). Clears
// the latch word (+16) of each of the nine 24-byte channels and the block's
// latch word +352. Nothing else changes.
PPC_FUNC_IMPL(__imp__sub_8241D4A8) {
  constexpr uint32_t kChannelCount = 9;
  constexpr uint32_t kChannelSize = 24;
  constexpr uint32_t kChannelLatch = 16;
  constexpr uint32_t kBlockLatch = 352;
  const uint32_t block = guest::r32(ctx.r3);
  for (uint32_t k = 0; k < kChannelCount; ++k) {
    guest::store_u32(base, block + kChannelLatch + kChannelSize * k, 0);
  }
  guest::store_u32(base, block + kBlockLatch, 0);
}
