// The shutter release and the capture of a photo. The release turns the
// shutter setting into a countdown after which the sound pauses and waits for
// the exposure to finish; the capture then takes five frames: render the
// frame for the photo and record who is in it, two frames of delay, make the
// thumbnail's image file, and resolve the picture into the photo buffers with
// the cut-out of the video mode before the sound comes back.
#include "platform/kernel/kernel_exports.h"
#include "ui/photo_mode/photo_controller.h"
#include "velra_pch.h"

namespace velra::game::photo_mode {
namespace {

using guest::load_f32;
using guest::load_u32;
using guest::load_u8;
using guest::r32;
using guest::store_f32;
using guest::store_u32;

constexpr uint32_t kHigh = 0x82063DE0;
constexpr uint32_t kLow = 0x823E9434;
constexpr uint32_t kExposureScale = 0x821E277C;    // float: countdown = floor(it / shutter value)
constexpr uint32_t kCharacterStates = 0x833B8520;  // 152-byte CharacterState records
constexpr uint32_t kCharacterStateSize = 152;
constexpr uint32_t kThumbnailBuffers = 0x83296D1C;  // image-buffer object word per slot
constexpr uint32_t kCaptureSlot = 0x83296DA4;
constexpr uint32_t kThumbnailTexture = 0x83983C4C;
constexpr uint32_t kPngFileFormat = 3;
constexpr uint32_t kResolveQuality = 100;
constexpr uint32_t kVideoModeSize = 48;

// Capture cut-outs {left, top, right, bottom} in pixels of the rendered frame.
constexpr int32_t kWideRect[4] = {224, 83, 1055, 637};
constexpr int32_t kNarrowRect[4] = {85, 83, 1193, 637};

}  // namespace

void restart_overlay_animations(PPCContext& ctx, uint8_t* base, uint32_t object) {
  auto& c = controller(base, object);
  c.settings_frame = 0;
  ctx.r3 = object;
  ctx.r4 = 0;
  sub_82501E70(ctx, base);
  const float w = static_cast<float>(ctx.f1);
  c.settings_anim = w;
  c.second_anim = w;
  c.selector_anim = w;
  c.selection_anim = w;
  c.second_frame = 0;
  c.selector_frame = 0;
  c.selection_frame = 0;
}

namespace {

// The character code (signed byte +1) of a present CharacterState, else -1.
int64_t photo_tag(uint8_t* base, uint32_t index) {
  const uint32_t record = kCharacterStates + kCharacterStateSize * index;
  if (load_u8(base, record + 10) == 0) return -1;
  return static_cast<int8_t>(load_u8(base, record + 1));
}

void resolve(PPCContext& ctx, uint8_t* base, uint32_t object) {
  guest::Frame frame(ctx, base, 176);
  const uint32_t mode = frame.local(80), rect = frame.local(80 + kVideoModeSize);
  ctx.r3 = mode;
  XGetVideoMode(ctx, base);
  const bool wide = load_u32(base, mode + 12) != 0 || load_u32(base, mode + 16) != 0;
  const int32_t* cut = wide ? kWideRect : kNarrowRect;
  for (uint32_t i = 0; i < 4; ++i) store_u32(base, rect + 4 * i, static_cast<uint32_t>(cut[i]));
  const uint32_t buffer = load_u32(base, kPhotoBuffer);
  ctx.r3 = load_u32(base, kCaptureSurface);
  ctx.r4 = buffer;
  ctx.r5 = buffer + kSecondPhotoBuffer;
  ctx.r6 = buffer;
  ctx.r7 = rect;
  ctx.r8 = kResolveQuality;
  sub_824110C0(ctx, base);
  const int32_t result = static_cast<int32_t>(r32(ctx.r3));
  const uint32_t kept = result > 0 ? static_cast<uint32_t>(result) : 0;
  store_u32(base, kResolveResult, kept);
  guest::store_u32(base, kSoundPauseCountdown, 0xFFFFFFFFu);
  sub_824FFF78(ctx, base);
  auto& c = controller(base, object);
  if (kept == 0) {
    c.capture_failed = 1;
    c.storage_value = 0;
  }
  store_f32(base, kOverlayVisibility, load_f32(base, kLow));
  set_photo_state(ctx, base, object, kPhotoEntry);
}

}  // namespace
}  // namespace velra::game::photo_mode

using namespace velra::game::photo_mode;

// Shutter release (state 2): r3 = the photo mode object. On the first frame
// the shutter table value of the current camera's setting arms the sound
// pause countdown (floor(scale / value) + 3 frames; a value of 0 arms
// nothing) and the overlay animations restart. Every frame the overlay is
// fully visible; once the exposure is over the capture (state 7) begins.
PPC_FUNC_IMPL(__imp__sub_825018A0) {
  const uint32_t object = r32(ctx.r3);
  guest::Frame frame(ctx, base, 128);
  auto& c = controller(base, object);
  const float high = load_f32(base, kHigh);
  if (c.first_frame != 0) {
    c.first_frame = 0;
    const uint32_t kind = load_u32(base, kCameraKind);
    const uint32_t index = load_u32(base, kShutterSetting + 4 * kind);
    const uint32_t value = load_u32(base, kShutterTable + 4 * (33 * kind + index));
    if (value != 0) {
      ctx.f1 = static_cast<double>(load_f32(base, kExposureScale)) / static_cast<double>(value);
      sub_829EE5B0(ctx, base);
      const auto n = static_cast<int32_t>(static_cast<uint32_t>(guest::to_s32(ctx.f1)) + 3u);
      if (n > 0) {
        store_u32(base, kSoundPauseCountdown, static_cast<uint32_t>(n));
        store_u32(base, kSoundResumeCountdown, 0xFFFFFFFFu);
      } else if (n == -1) {
        store_u32(base, kSoundPauseCountdown, 0xFFFFFFFFu);
      }
    }
    controller(base, object).release_level = high;
    restart_overlay_animations(ctx, base, object);
  }
  store_f32(base, kOverlayVisibility, high);
  if (load_u32(base, kExposureState) == kExposureOver) {
    auto& c2 = controller(base, object);
    c2.capture_step = 0;
    c2.capture_surface = load_u32(base, kCaptureSurface);
    set_photo_state(ctx, base, object, kPhotoCapture);
  }
  store_u32(base, kOverlayActive, 1);
}

// Capture (state 7): r3 = the photo mode object; one step a frame by +132.
// Step 0 renders the frame and stores the photo tags of the first two
// characters, steps 1 and 2 wait, step 3 makes the thumbnail's image file and
// step 4 resolves the photo, resumes the sound and returns to state 0 (a
// failed resolve marks the capture failed and the storage value used up).
PPC_FUNC_IMPL(__imp__sub_82501A18) {
  const uint32_t object = r32(ctx.r3);
  guest::Frame frame(ctx, base, 112);
  const int32_t step = controller(base, object).capture_step;
  switch (step) {
    case 0:
      sub_82411C10(ctx, base);
      ctx.r3 = static_cast<uint64_t>(photo_tag(base, 0));
      ctx.r4 = static_cast<uint64_t>(photo_tag(base, 1));
      sub_82412AC8(ctx, base);
      break;
    case 1:
    case 2: break;
    case 3:
      ctx.r3 = kThumbnailBuffers + 4 * load_u32(base, kCaptureSlot);
      ctx.r4 = kPngFileFormat;
      ctx.r5 = load_u32(base, kThumbnailTexture);
      ctx.r6 = 0;
      sub_8278C700(ctx, base);
      break;
    case 4: resolve(ctx, base, object); return;
    default: break;
  }
  auto& c = controller(base, object);
  c.capture_step = c.capture_step.get() + 1;
}
