// Small routines around a scene track slot: posting a shot request into a
// slot's camera script, the slot constructor run on the eight slots at
// start-up, and the clearing of the steering latches.
#include <array>
#include <cstddef>

#include "scene/scene_timeline/camera_math.h"
#include "scene/scene_timeline/timeline_records.h"

using namespace velra::game::scene_timeline;

namespace {

// Slot fields written here.
constexpr uint32_t kShotRequest = offsetof(SceneTrackSlot, shotRequest);  // read by the script
constexpr uint32_t kActiveWord = offsetof(SceneTrackSlot, active);
constexpr uint32_t kShotValues = 31;  // 31 itself means "no request"
constexpr uint32_t kViewVolume = offsetof(SceneTrackSlot, camera_record);
// The shake block: two amplitude vectors, two decays (f32), two periods
// (s32), then the shake state vectors and frame counters (+3024 .. +3063).
constexpr uint32_t kShakeVectors = offsetof(SceneTrackSlot, vector_2944);
constexpr uint32_t kShakeDecays = offsetof(SceneTrackSlot, float_2976);
constexpr uint32_t kShakePeriods = offsetof(SceneTrackSlot, word_2984);
constexpr uint32_t kShakeState = offsetof(SceneTrackSlot, vector_3024);
constexpr uint32_t kShakeStateSize = offsetof(SceneTrackSlot, reserved_3064) - kShakeState;

// The slot's thirteen camera blocks; each gets zero eye, target and orbit
// words (+0..+47) and the rest value in its field of view (+48) and roll
// (+52). Bytes +56..+63 keep what they hold.
constexpr uint32_t kViewSize = sizeof(CameraView);
constexpr std::array<uint32_t, 13> kCameraViews = {
    offsetof(SceneTrackSlot, guideCamera),
    offsetof(SceneTrackSlot, secondCamera),
    offsetof(SceneTrackSlot, third),
    offsetof(SceneTrackSlot, camera),
    offsetof(SceneTrackSlot, cameraDefaultsA),
    offsetof(SceneTrackSlot, cameraDefaultsB),
    offsetof(SceneTrackSlot, cameraDefaultsC),
    offsetof(SceneTrackSlot, constructorViews1984),
    offsetof(SceneTrackSlot, constructorViews1984) + kViewSize,
    offsetof(SceneTrackSlot, guideCameraPrevious),
    offsetof(SceneTrackSlot, guideCameraDelta),
    offsetof(SceneTrackSlot, constructorViews4000),
    offsetof(SceneTrackSlot, constructorViews4000) + kViewSize};
constexpr uint32_t kViewZeroBytes = offsetof(CameraView, fieldOfView);
constexpr uint32_t kViewFieldOfView = offsetof(CameraView, fieldOfView);
constexpr uint32_t kViewRoll = offsetof(CameraView, roll);

}  // namespace

// ---- Shot request: r3 = player, r4 = slot index, r5 = shot value. Stores
// r5 mod 31 (unsigned) into the slot's shot request and returns r3 = 1; an
// index above 7 or an inactive slot returns 0 and writes nothing.
PPC_FUNC_IMPL(__imp__sub_8241A338) {
  const uint32_t index = guest::r32(ctx.r4);
  const uint32_t value = guest::r32(ctx.r5);
  if (index >= static_cast<uint32_t>(kSlotCount)) {
    ctx.r3 = 0;
    return;
  }
  const uint32_t slot = slot_address(base, guest::r32(ctx.r3), index);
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
  constexpr uint32_t kChannelCount = kInputChannelCount;
  constexpr uint32_t kChannelSize = sizeof(SteerChannel);
  constexpr uint32_t kChannelLatch = offsetof(SteerChannel, word16);
  constexpr uint32_t kBlockLatch =
      offsetof(SceneTrackSlot, steerLatch14) - offsetof(SceneTrackSlot, steer);
  const uint32_t block = guest::r32(ctx.r3);
  for (uint32_t k = 0; k < kChannelCount; ++k) {
    guest::store_u32(base, block + kChannelLatch + kChannelSize * k, 0);
  }
  guest::store_u32(base, block + kBlockLatch, 0);
}
