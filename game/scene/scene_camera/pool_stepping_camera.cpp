// Camera of the pool-stepping minigame (slot mode 10). Every update the
// minigame supplies the target point and the angle vector; they go into the
// slot's second camera block, whose eye is then placed by the orbit
// evaluation. A restart also places the guide camera there and resets the
// minigame's camera floats. While the minigame is in a stepping phase with the
// zoom enabled, the field of view follows a counter that grows every update.
#include "scene/scene_timeline/timeline_records.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::scene_timeline;

// The pool-stepping minigame's state record and the fields read here.
constexpr uint32_t kPoolState = 0x83952DE0;
constexpr uint32_t kStatePhase = 0x0000;
constexpr uint32_t kStateZoomA = 0x480C;  // 2 enables the zoom
constexpr uint32_t kStateZoomB = 0x4894;  // 2 enables the zoom
constexpr uint32_t kStateMoveBlock = 0x48EC;
constexpr uint32_t kStateCameraFloats[] = {0x4ABC, 0x4AC0, 0x4AC4, 0x4AC8};
constexpr uint32_t kStateZoomCounter = 0x4AC0;
constexpr int32_t kZoomEnabled = 2;
constexpr int32_t kSteppingPhaseFirst = 3;
constexpr int32_t kSteppingPhaseLast = 4;

// Constants of the game image.
constexpr uint32_t kNormalFieldOfView = 0x823EB8FC;
constexpr uint32_t kZoomOffset = 0x8228BD00;
constexpr uint32_t kZoomStep = 0x823EB8F0;  // f64
constexpr uint32_t kZoomScale = 0x823EB8F8;

constexpr uint32_t kFrameSize = 192;
constexpr uint32_t kBufferOffset = 80;

float f32(const uint8_t* base, uint32_t a) { return guest::load_f32(base, a); }

// The zoomed field of view, advancing the counter; the normal one when the
// zoom is off or the minigame is not stepping.
float field_of_view(uint8_t* base) {
  const int32_t zoom_a = static_cast<int32_t>(guest::load_u32(base, kPoolState + kStateZoomA));
  const int32_t zoom_b = static_cast<int32_t>(guest::load_u32(base, kPoolState + kStateZoomB));
  const int32_t phase = static_cast<int32_t>(guest::load_u32(base, kPoolState + kStatePhase));
  if ((zoom_a == kZoomEnabled || zoom_b == kZoomEnabled) &&
      (phase == kSteppingPhaseFirst || phase == kSteppingPhaseLast)) {
    const uint32_t counter = kPoolState + kStateZoomCounter;
    const float c = f32(base, counter);
    const float v = f32(base, kZoomScale) * (f32(base, kZoomOffset) + c);
    guest::store_f32(base, counter,
                     static_cast<float>(static_cast<double>(c) + guest::load_f64(base, kZoomStep)));
    return v;
  }
  return f32(base, kNormalFieldOfView);
}

}  // namespace

// r3 = the slot; no result.
PPC_FUNC_IMPL(__imp__sub_8242E268) {
  const uint32_t slot = guest::r32(ctx.r3);
  SceneTrackSlot& s = guest::at<SceneTrackSlot>(base, slot);
  guest::Frame frame(ctx, base, kFrameSize);
  const uint32_t buffer = frame.local(kBufferOffset);

  ctx.r3 = buffer;
  ctx.r4 = kPoolState;
  sub_82699008(ctx, base);
  const Vec4Be target = guest::at<Vec4Be>(base, guest::r32(ctx.r3));
  ctx.r3 = buffer;
  ctx.r4 = kPoolState;
  sub_826992D0(ctx, base);
  const Vec4Be angles = guest::at<Vec4Be>(base, buffer);

  const float k0 = f32(base, kK0);
  if (s.restartRequest != 0) {
    for (const uint32_t field : kStateCameraFloats) guest::store_f32(base, kPoolState + field, k0);
    ctx.r3 = slot;
    sub_8241ABD8(ctx, base);
    s.orbit_direction = 0;
    s.autoShot = 0;
    s.mode_word = 0;
    s.moveTriggerBlock = 0;
    s.framing_selector = 0;
    s.moveTriggerEnable = 1;
    guest::at<Vec4Be>(base, slot + offsetof(SceneTrackSlot, guideCamera) + 16) = target;
    guest::at<Vec4Be>(base, slot + offsetof(SceneTrackSlot, guideCamera) + 32) = angles;
    s.guideCamera.fieldOfView = f32(base, kNormalFieldOfView);
    s.guideCamera.roll = k0;
    ctx.r3 = slot;
    ctx.r4 = 0;
    sub_8241D278(ctx, base);
  }

  const uint32_t second = slot + offsetof(SceneTrackSlot, secondCamera);
  guest::at<Vec4Be>(base, second + 16) = target;
  guest::at<Vec4Be>(base, second + 32) = angles;
  s.secondCamera.fieldOfView = field_of_view(base);
  s.secondCamera.roll = f32(base, kK0);
  ctx.r3 = second;
  ctx.r4 = 0;
  sub_8241D278(ctx, base);

  s.moveTriggerBlock = 0;
  if (guest::load_u32(base, kPoolState + kStateMoveBlock) != 0) s.moveTriggerBlock = 1;
}
