// Set-up of the photo mode's state record (PhotoModeState at 0x82E25DD8),
// once during the C runtime's initialisation, and its start method, run by
// the state machine in state 0 each time the camera is raised.
#include "ui/photo_mode/photo_controller.h"
#include "velra_pch.h"

namespace velra::game::photo_mode {
namespace {

using guest::load_u32;
using guest::store_u32;

// PhotoSettingLimits: the highest indexes of both settings and the default
// indexes of setting B, per camera kind.
constexpr uint32_t kSettingLimits[6] = {27, 8, 11, 6, 32, 11};
constexpr uint32_t kSettingBDefault = kSettingLimitTable + 8;  // + 4 x kind
constexpr uint32_t kCastActive = 0x83426238;                   // four words
constexpr uint32_t kInitialZoom = 0x821CE4A4;
constexpr uint32_t kStartLevel = 0x82194838;
constexpr int32_t kMiddleAimPoint = 58;

}  // namespace
}  // namespace velra::game::photo_mode

using namespace velra::game::photo_mode;

// Builds PhotoModeState: r3 = the record. Writes the setting limits, puts
// both B settings at their defaults, clears the storage words, derives the
// current kind's settings, aims at the middle of the 117 aim positions, gives
// the camera to the first active cast slot (0 when none is), lowers the
// camera and enters state 0 through the set-state method. The method table
// word +0 and the A indexes +36/+40 keep their image values.
PPC_FUNC_IMPL(__imp__sub_82500038) {
  const uint32_t record = guest::r32(ctx.r3);
  guest::Frame frame(ctx, base, 96);
  for (uint32_t i = 0; i < 6; ++i) store_u32(base, kSettingLimitTable + 4 * i, kSettingLimits[i]);
  auto& s = controller(base, record);
  s.shutter_index[0] = 11;
  s.shutter_index[1] = static_cast<int32_t>(load_u32(base, kSettingBDefault + 4));
  s.storage_value = 0;
  s.storage_word = 0;
  s.storage_used = 0;
  s.storage_limit = 0;
  s.refusal_timer[0] = 0;
  s.refusal_timer[1] = 0;
  s.capture_failed = 0;
  ctx.r3 = record;
  sub_82501DA8(ctx, base);
  ctx.r3 = record;
  sub_82501E08(ctx, base);
  auto& t = controller(base, record);
  t.released = 0;
  t.mark_frozen = 0;
  t.single_mark = 0;
  t.settings_held = 0;
  t.focus_point = kMiddleAimPoint;
  t.focus_column = 17;
  t.focus_row = 3;
  t.focus_locked = 1;
  t.blink_half_period = 10;
  t.selector = 0;
  t.selector_held = 0;
  t.camera_625 = 0;
  t.camera_627 = 0;
  uint32_t slot = 0;
  for (uint32_t i = 0; i < 4; ++i) {
    if (load_u32(base, kCastActive + 4 * i) != 0) {
      slot = i;
      break;
    }
  }
  t.pad_index = slot;
  ctx.r3 = record;
  sub_82501CC0(ctx, base);
  auto& u = controller(base, record);
  u.projection_scale = 0;
  u.zoom = guest::load_f32(base, kInitialZoom);
  store_u32(base, kCameraOn, 0);
  set_photo_state(ctx, base, record, kPhotoEntry);
}

// Start method (slot 2): r3 = PhotoModeState. Takes the entered flag, moves
// to state 1 (viewing), clears the shot word, restarts the four slide
// elements from step 0 and clears both message timers.
PPC_FUNC_IMPL(__imp__sub_82500490) {
  const uint32_t record = guest::r32(ctx.r3);
  guest::Frame frame(ctx, base, 96);
  if (controller(base, record).first_frame != 0) controller(base, record).first_frame = 0;
  set_photo_state(ctx, base, record, kPhotoLiveView);
  auto& s = controller(base, record);
  s.released = 0;
  s.release_level = guest::load_f32(base, kStartLevel);
  restart_overlay_animations(ctx, base, record);
  auto& t = controller(base, record);
  t.refusal_timer[0] = 0;
  t.refusal_timer[1] = 0;
}
