// The photo mode's per-frame step: the eight-state machine of the photo mode
// object (entry, live view, shutter release, idle, the overlay's fade in, its
// shown state and fade out, the capture), the camera check with the film
// reload of the live view, and the storage poll after every step. Also the
// readiness test that the finishing task asks each frame.
#include "ui/photo_mode/photo_controller.h"
#include "velra_pch.h"

namespace velra::game::photo_mode {
namespace {

using guest::load_f32;
using guest::load_u32;
using guest::r32;
using guest::store_f32;
using guest::store_u32;

constexpr uint32_t kSaveDataPointer = 0x82E95C64;
constexpr uint32_t kStoragePollWord = 36;       // SaveDataRecord word: poll the storage while set
constexpr uint32_t kServiceWords = 0x83296D88;  // four words, all 0 when ready

constexpr uint32_t kLow = 0x823E9434;   // fade low, the zero
constexpr uint32_t kHigh = 0x82063DE0;  // fade high, the unit
constexpr uint32_t kFadeInStep = 0x821CE4BC;

uint32_t held_count(PPCContext& ctx, uint8_t* base, uint32_t item) {
  ctx.r3 = item;
  sub_82504EA8(ctx, base);
  return r32(ctx.r3);
}

// State 1: which camera the current girl has equipped, its shots (a film is
// loaded into an empty camera when she holds one), then that camera's view.
void live_view(PPCContext& ctx, uint8_t* base, uint32_t object, uint32_t allowed) {
  auto& c = controller(base, object);
  c.camera_625 = 0;
  c.camera_627 = 0;
  sub_82505020(ctx, base);
  const uint32_t camera = r32(ctx.r3) & 0xFFFF;
  if (camera == kCameraItem625 || camera == kCameraItem627) {
    (camera == kCameraItem625 ? c.camera_625 : c.camera_627) = 1;
    c.shots = static_cast<int32_t>(held_count(ctx, base, camera));
    if (c.shots.get() == 0 && static_cast<int32_t>(held_count(ctx, base, kFilmItem)) > 0) {
      ctx.r3 = kFilmItem;
      ctx.r4 = camera;
      sub_825050C0(ctx, base);
      c.shots = static_cast<int32_t>(held_count(ctx, base, camera));
    }
    store_u32(base, kCameraKind, camera == kCameraItem625 ? 0 : 1);
  } else {
    c.shots = 0;
  }
  ctx.r3 = object;
  ctx.r4 = allowed;
  if (c.camera_625.get() != 0) {
    sub_82500530(ctx, base);
  } else if (c.camera_627.get() != 0) {
    sub_825014A0(ctx, base);
  }
}

// Takes the first-frame flag: true (and cleared) on a state's first frame.
bool take_first_frame(PhotoModeController& c) {
  const bool first = c.first_frame != 0;
  if (first) c.first_frame = 0;
  return first;
}

void fade_in(PPCContext& ctx, uint8_t* base, uint32_t object) {
  auto& c = controller(base, object);
  const float start = take_first_frame(c) ? load_f32(base, kLow) : load_f32(base, kFadeInValue);
  const float value = start + load_f32(base, kFadeInStep);
  store_f32(base, kFadeInValue, value);
  store_f32(base, kOverlayVisibility, value);
  store_u32(base, kOverlayActive, 1);
  if (value > load_f32(base, kHigh)) set_photo_state(ctx, base, object, kPhotoShown);
}

void fade_out(PPCContext& ctx, uint8_t* base, uint32_t object) {
  auto& c = controller(base, object);
  const float start = take_first_frame(c) ? load_f32(base, kHigh) : load_f32(base, kFadeOutValue);
  const float low = load_f32(base, kLow);
  float value = start - load_f32(base, kHigh);
  if (value < low) value = low;
  store_f32(base, kFadeOutValue, value);
  store_f32(base, kOverlayVisibility, value);
  if (value == low) set_photo_state(ctx, base, object, kPhotoEntry);
}

}  // namespace
}  // namespace velra::game::photo_mode

using namespace velra::game::photo_mode;

// One frame of the photo mode: r3 = the photo mode object, r4 = shutter
// allowed (handed on to the live view). A state above 7 runs no action; the
// storage poll runs after every state while the save data asks for it, and a
// non-zero answer (the free bytes of the storage device) is kept at +192.
PPC_FUNC_IMPL(__imp__sub_82500178) {
  const uint32_t object = r32(ctx.r3);
  const uint32_t allowed = r32(ctx.r4);
  guest::Frame frame(ctx, base, 112);
  auto& c = controller(base, object);
  switch (c.state.get()) {
    case kPhotoEntry:
      guest::call_virtual(ctx, base, object, kMethodEntry / 4);
      live_view(ctx, base, object, allowed);
      break;
    case kPhotoLiveView: live_view(ctx, base, object, allowed); break;
    case kPhotoShutter:
      ctx.r3 = object;
      sub_825018A0(ctx, base);
      break;
    case kPhotoFadeIn: fade_in(ctx, base, object); break;
    case kPhotoShown:
      c.first_frame = 0;
      store_u32(base, kOverlayActive, 1);
      store_f32(base, kOverlayVisibility, load_f32(base, kHigh));
      break;
    case kPhotoFadeOut: fade_out(ctx, base, object); break;
    case kPhotoCapture:
      ctx.r3 = object;
      sub_82501A18(ctx, base);
      break;
    default: break;  // idle (3) and unknown states
  }
  const uint32_t save = load_u32(base, kSaveDataPointer);
  if (save != 0 && load_u32(base, save + kStoragePollWord) != 0) {
    // A poll that leaves r3 as it found it reads as "nothing available".
    ctx.r3 = 0;
    sub_824131C0(ctx, base);
    if (ctx.r3 != 0) controller(base, object).storage_value = ctx.r3;
  }
}

// Readiness of the photo storage: r3 = 1 when the four service words are all
// 0, else 0 (read in order, the first non-zero one decides).
PPC_FUNC_IMPL(__imp__sub_82501F00) {
  uint32_t ready = 1;
  for (uint32_t i = 0; i < 4; ++i) {
    if (load_u32(base, kServiceWords + 4 * i) != 0) {
      ready = 0;
      break;
    }
  }
  ctx.r3 = ready;
}
