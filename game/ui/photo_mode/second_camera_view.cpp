// The viewing frame of the second camera kind (item 627): while a hold button
// is down the pad steps the two camera settings, the two analog axes zoom,
// and the shutter books a shot once the permission, the storage device and
// the album allow it. Also the bookkeeping of a shot that both camera kinds
// share: the picture frame, the exposure, the used-up shot, the overlay flash
// and the album and game-state photo counters.
#include "ui/photo_mode/photo_controller.h"
#include "velra_pch.h"

namespace velra::game::photo_mode {
namespace {

using guest::load_f32;
using guest::load_u32;
using guest::r32;
using guest::store_f32;
using guest::store_u32;

constexpr uint32_t kKind = 1;

// Pad bits of the CastRecord words.
constexpr uint32_t kHeldAdjust = 0x80;                                  // held +0
constexpr uint32_t kAUp = 0x8, kADown = 0x4, kBUp = 0x1, kBDown = 0x2;  // word +16
constexpr uint32_t kPressShutter = 0x2000;                              // newly pressed +8

// Byte offsets into the game's sound-event table.
constexpr uint32_t kShutterSound = 416, kNoShotsSound = 420, kRefusedSound = 440;
constexpr uint32_t kSoundManager = 0x83986698;
constexpr uint32_t kSoundEvents = 0x839866A0;

constexpr uint32_t kDeadZone = 0x82064494;
constexpr uint32_t kZoomRate = 0x821CB190;
constexpr uint32_t kZero = 0x823E9434;
constexpr uint32_t kOne = 0x82063DE0;
constexpr uint32_t kZoomA = 0x821E2D34, kZoomB = 0x823E9438, kZoomC = 0x821E285C;
constexpr uint32_t kZoomInAxis = 4, kZoomOutAxis = 5;

constexpr uint32_t kShotFrame = 0x834A36B0;
constexpr uint32_t kFrameCount = 5;
constexpr uint32_t kPhotoCounter = 0x8398A364;  // count of photos ever taken above bit 15
constexpr uint32_t kPhotoCounterMax = 99999;

struct Pad {
  uint32_t held, pressed, buttons;
};
Pad read_pad(PPCContext& ctx, uint8_t* base, uint32_t record) {
  ctx.r3 = controller(base, record).pad_index.get();
  sub_824FFF20(ctx, base);
  const uint32_t cast = r32(ctx.r3);
  return {load_u32(base, cast), load_u32(base, cast + 8), load_u32(base, cast + 16)};
}

void play(PPCContext& ctx, uint8_t* base, uint32_t which) {
  ctx.r3 = load_u32(base, kSoundManager);
  ctx.r4 = load_u32(base, load_u32(base, kSoundEvents) + which);
  sub_82666EB0(ctx, base);
}

void call_on(PPCContext& ctx, uint8_t* base, uint32_t record, void (*fn)(PPCContext&, uint8_t*)) {
  ctx.r3 = record;
  fn(ctx, base);
}

// One step of a setting index: up wins over down; the index stays within 0
// and its highest value.
// The sums wrap in 32 bits as the guest's do.
int32_t stepped(int32_t from, uint32_t buttons, uint32_t up, uint32_t down, int32_t highest) {
  if (buttons & up) {
    const auto next = static_cast<int32_t>(static_cast<uint32_t>(from) + 1u);
    return next > highest ? highest : next;
  }
  if (buttons & down) {
    const auto next = static_cast<int32_t>(static_cast<uint32_t>(from) - 1u);
    return next < 0 ? 0 : next;
  }
  return from;
}

float axis(PPCContext& ctx, uint8_t* base, uint32_t which) {
  ctx.r3 = which;
  ctx.f1 = load_f32(base, kDeadZone);
  sub_8242C458(ctx, base);
  return static_cast<float>(ctx.f1);
}

// The zoom moves its position t on the scale Z to 1 at a constant rate; t is
// recovered from the zoom factor z each time, and z = C / (t A - B).
void zoom(PPCContext& ctx, uint8_t* base, uint32_t record) {
  const float zero = load_f32(base, kZero), one = load_f32(base, kOne);
  const float a = load_f32(base, kZoomA), b = load_f32(base, kZoomB), c = load_f32(base, kZoomC);
  const float rate = load_f32(base, kZoomRate);
  const auto position = [&](float z) { return ((z - one) * b) / (z * a); };
  const auto store = [&](float t) {
    const float z = c / (t * a - b);
    controller(base, record).zoom = z;
    store_f32(base, kZoomValue, z);
  };
  const float in = axis(ctx, base, kZoomInAxis);
  if (in > zero) {
    float t = position(controller(base, record).zoom) - in * rate;
    if (t < zero) t = zero;
    store(t);
  }
  const float out = axis(ctx, base, kZoomOutAxis);
  if (out > zero) {
    float t = position(controller(base, record).zoom) + out * rate;
    if (t > one) t = one;
    store(t);
  }
}

}  // namespace
}  // namespace velra::game::photo_mode

using namespace velra::game::photo_mode;

// Viewing frame of camera item 627: r3 = PhotoModeState, r4 = shooting
// allowed. A stored shot plays the shutter, books the shot, sets +52 and
// enters state 2, and ends the frame; a refused one plays the refusal sound,
// and the shutter of an empty camera plays the empty-camera sound. The two
// message timers count down at the end of every other frame.
PPC_FUNC_IMPL(__imp__sub_825014A0) {
  const uint32_t record = r32(ctx.r3);
  const uint32_t allowed = r32(ctx.r4);
  guest::Frame frame(ctx, base, 128);
  derive_settings_on_entry(ctx, base, record);
  const int32_t a0 = controller(base, record).first_index[kKind];
  const int32_t b0 = controller(base, record).shutter_index[kKind];

  const Pad settings = read_pad(ctx, base, record);
  auto& s = controller(base, record);
  if ((settings.held & kHeldAdjust) == 0) {
    s.settings_held = 0;
  } else {
    s.settings_held = 1;
    const auto a_max = static_cast<int32_t>(load_u32(base, kSecondKindAMax));
    const auto b_max = static_cast<int32_t>(load_u32(base, kSecondKindBMax));
    s.first_index[kKind] = stepped(a0, settings.buttons, kAUp, kADown, a_max);
    s.shutter_index[kKind] = stepped(b0, settings.buttons, kBUp, kBDown, b_max);
  }
  if (controller(base, record).first_index[kKind].get() != a0) {
    call_on(ctx, base, record, sub_82501DA8);
  }
  if (controller(base, record).shutter_index[kKind].get() != b0) {
    call_on(ctx, base, record, sub_82501E08);
  }

  sub_8258DCC0(ctx, base);
  controller(base, record).projection_scale = static_cast<int32_t>(r32(ctx.r3));
  zoom(ctx, base, record);

  const bool shutter = (read_pad(ctx, base, record).pressed & kPressShutter) != 0;
  if (shutter && controller(base, record).shots.get() != 0 && allowed != 0) {
    const bool refused = shot_refused(base, controller(base, record));
    sub_82413318(ctx, base);
    if (r32(ctx.r3) != 0 || refused) {
      play(ctx, base, kRefusedSound);
    } else {
      play(ctx, base, kShutterSound);
      call_on(ctx, base, record, sub_82501BF0);
      controller(base, record).released = 1;
      set_photo_state(ctx, base, record, kPhotoShutter);
      return;
    }
  }
  if ((read_pad(ctx, base, record).pressed & kPressShutter) != 0 &&
      controller(base, record).shots.get() == 0) {
    play(ctx, base, kNoShotsSound);
  }
  for (auto& timer : controller(base, record).refusal_timer) {
    if (timer.get() != 0) timer = timer.get() - 1;
  }
}

// Books one shot: r3 = PhotoModeState. Hands the picture frame (0 to 4) and
// the exposure to the renderer, uses up a shot of the equipped camera,
// flashes the overlay, counts the album photo and the photos ever taken; that
// count, in the upper 17 bits of 0x8398A364, stops at 99,999 and the low 15
// bits are kept.
PPC_FUNC_IMPL(__imp__sub_82501BF0) {
  const uint32_t record = r32(ctx.r3);
  guest::Frame frame(ctx, base, 96);
  const uint32_t picture_frame = static_cast<uint32_t>(controller(base, record).selector.get());
  if (picture_frame < kFrameCount) store_u32(base, kShotFrame, picture_frame);
  ctx.r3 = controller(base, record).mark_frozen.get() != 0 ? 1 : 0;
  sub_8258DBF0(ctx, base);
  if (controller(base, record).camera_625.get() != 0) {
    ctx.r3 = kCameraItem625;
    sub_82504F50(ctx, base);
  } else if (controller(base, record).camera_627.get() != 0) {
    ctx.r3 = kCameraItem627;
    sub_82504F50(ctx, base);
  }
  store_f32(base, kOverlayVisibility, load_f32(base, kOne));
  auto& s = controller(base, record);
  s.storage_used = s.storage_used.get() + 1;
  const uint32_t word = load_u32(base, kPhotoCounter);
  uint32_t count = (word >> 15) + 1;
  if (count > kPhotoCounterMax) count = kPhotoCounterMax;
  store_u32(base, kPhotoCounter, count << 15 | (word & 0x7FFF));
}
