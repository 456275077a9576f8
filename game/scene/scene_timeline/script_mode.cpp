// The script mode of a track slot: on the first update in the mode the
// script state and all four tracks restart; every update then runs the
// slot's ticks, each executing the pending script commands, evaluating the
// slot's tracks and counting the script's wait down, and hands the slot back
// to its saved mode once the script has waited past its end or ran away.
#include "scene/scene_timeline/camera_track.h"
#include "scene/scene_timeline/motion_track.h"
#include "scene/scene_timeline/timeline_records.h"
#include "scene/scene_timeline/track_waits.h"

namespace {

using namespace velra::game::scene_timeline;
using guest::r32;

// Script state of the slot.
constexpr uint32_t kSlotFloat1920 = 1920;       // f32, K0 at restart
constexpr uint32_t kSlotScriptFloat = 1924;     // f32, K0 at restart
constexpr uint32_t kSlotScriptGate = 1940;      // f32 the script's remaining wait
constexpr uint32_t kSlotScriptTimer = 1944;     // f32 divider of the wait count-down
constexpr uint32_t kSlotSelectorA = 1955;       // u8 taken from +3656 at restart
constexpr uint32_t kSlotSelectorB = 1956;       // u8 keeps selector A's previous value
constexpr uint32_t kSlotConditionFlags = 1959;  // u8 255 at restart
constexpr uint32_t kSlotByte1960 = 1960;        // u8 10 at restart
constexpr uint32_t kSlotByte1961 = 1961;        // u8 0 at restart
constexpr uint32_t kSlotWord3652 = 3652;        // s32 1 at restart
constexpr uint32_t kSlotResetSource = 3656;     // u8

// Saved mode 32 restarts with the source pose's field of view from the image
// and a zero roll.
constexpr int32_t kSavedModeWithView = 32;
constexpr uint32_t kDefaultFieldOfView = 0x823EB8FC;

// Script handlers by opcode 0..26, and the command budget of one tick.
constexpr uint32_t kScriptCommandTable = 0x82D79EB8;
constexpr int kTickCommandLimit = 512;

// Words a restart clears in both camera tracks.
constexpr uint32_t kCameraTrackRestartWords[] = {112, 116, 144, 168};

float f32(const uint8_t* base, uint32_t a) { return guest::load_f32(base, a); }

void restart(PPCContext& ctx, uint8_t* base, uint32_t slot) {
  SceneTrackSlot& s = guest::at<SceneTrackSlot>(base, slot);
  guest::store_u8(base, slot + kSlotSelectorB, guest::load_u8(base, slot + kSlotSelectorA));
  ctx.r3 = slot;
  sub_8241ABD8(ctx, base);
  s.framing_selector = 1;
  s.orbit_direction = 1;
  guest::store_u32(base, slot + kSlotWord3652, 1);
  s.autoShot = 1;
  s.mode_word = 1;
  s.mode_state[2] = 1;  // +3468
  s.moveTriggerEnable = 0;
  s.mode_state[0] = 0;  // +3460
  s.mode_state[1] = 0;  // +3464
  s.mode_state[4] = 0;  // +3476
  const float k2 = f32(base, kK2);
  guest::store_f32(base, slot + kSlotScriptGate, k2);
  guest::store_f32(base, slot + kSlotScriptTimer, f32(base, kK1));
  guest::store_u8(base, slot + kSlotSelectorA, guest::load_u8(base, slot + kSlotResetSource));
  for (const uint32_t track : {slot + kSlotCameraTrack0, slot + kSlotCameraTrack1}) {
    for (const uint32_t word : kCameraTrackRestartWords) guest::store_u32(base, track + word, 0);
    camera_track(base, track).gate = k2;
  }
  for (const uint32_t track : {slot + kSlotMotionTrack0, slot + kSlotMotionTrack1}) {
    MotionTrack& tr = motion_track(base, track);
    tr.mode = 0;
    tr.word112 = 0;
    tr.command = 0;
    tr.gate = k2;
  }
  guest::store_f32(base, slot + kSlotFloat1920, f32(base, kK0));
  guest::store_f32(base, slot + kSlotScriptFloat, f32(base, kK0));
  guest::store_u8(base, slot + kSlotByte1961, 0);
  guest::store_u8(base, slot + kSlotConditionFlags, 255);
  if (s.defaultShotKind == kSavedModeWithView) {
    s.guideCamera.roll = f32(base, kK0);
    s.guideCamera.fieldOfView = f32(base, kDefaultFieldOfView);
  }
  guest::store_u8(base, slot + kSlotByte1960, 10);
}

// The command step of one tick: runs script commands until none is pending,
// a wait holds them or the budget is spent. Returns how many ran.
int run_commands(PPCContext& ctx, uint8_t* base, uint32_t slot) {
  const SceneTrackSlot& s = guest::at<SceneTrackSlot>(base, slot);
  int ran = 0;
  for (; ran < kTickCommandLimit; ++ran) {
    ctx.r3 = slot + kSlotCameraTrack0;
    sub_8241F070(ctx, base);
    if (r32(ctx.r3) == 0) break;
    if (f32(base, slot + kSlotScriptGate) > f32(base, kK0)) break;
    const uint32_t handler = guest::load_u32(
        base, kScriptCommandTable + 4 * command_opcode(base, s.objectCommandPointer));
    ctx.r3 = slot;
    guest::call_indirect(ctx, base, handler);
  }
  return ran;
}

// Posts a request for this slot's saved mode, with a cleared parameter block,
// to the player's slot of this slot's index while that slot is active. An
// index of 8 or more (-1 after a player reset among them) posts nothing.
void request_saved_mode(uint8_t* base, uint32_t slot) {
  const SceneTrackSlot& s = guest::at<SceneTrackSlot>(base, slot);
  const uint32_t index = static_cast<uint32_t>(static_cast<int32_t>(s.slotIndex));
  if (index >= static_cast<uint32_t>(kSlotCount)) return;
  const uint32_t target = slot_address(base, kTimelinePlayerAddress(base), index);
  SceneTrackSlot& t = guest::at<SceneTrackSlot>(base, target);
  if (t.active == 0) return;
  t.shotKind = static_cast<int32_t>(s.defaultShotKind);
  t.shotParamsSet = 1;
  guest::fill_guest(base, target + offsetof(SceneTrackSlot, shotParams), 0, sizeof(ModeRequest));
}

}  // namespace

// ---- Script mode update: r3 = SceneTrackSlot in mode 3. Restarts the script
// state and the four tracks on the first update in the mode, prepares the
// slot, then runs +3672 ticks: up to 512 script commands while none waits
// (handlers of the table at 0x82D79EB8 by opcode, r3 = slot), the slot's
// evaluation unless the wait is below K0, and one step of the wait's
// count-down. A script whose wait has fallen below K0 requests the saved
// mode (+3600) and, while +3464 is set, copies the evaluated eye to the
// source; a tick that spent all 512 commands ends the ticks and requests the
// saved mode as well.
PPC_FUNC_IMPL(__imp__sub_82424558) {
  const uint32_t slot = r32(ctx.r3);
  SceneTrackSlot& s = guest::at<SceneTrackSlot>(base, slot);
  if (s.restartRequest != 0) restart(ctx, base, slot);
  ctx.r3 = slot;
  sub_82421118(ctx, base);
  const int32_t ticks = s.word_3672;
  bool runaway = false;
  for (int32_t tick = 0; tick < ticks && !runaway; ++tick) {
    runaway = run_commands(ctx, base, slot) == kTickCommandLimit;
    const float k0 = f32(base, kK0), k1 = f32(base, kK1);
    if (!(f32(base, slot + kSlotScriptGate) < k0)) {
      ctx.r3 = slot;
      sub_82421680(ctx, base);
      const float timer = f32(base, slot + kSlotScriptTimer) - k1;
      guest::store_f32(base, slot + kSlotScriptTimer, timer);
      if (!(timer > k0)) {
        const float gate = f32(base, slot + kSlotScriptGate) - f32(base, track_globals::kStep);
        guest::store_f32(base, slot + kSlotScriptGate, gate);
        guest::store_f32(base, slot + kSlotScriptTimer, k1);
      }
    }
  }
  if (f32(base, slot + kSlotScriptGate) < f32(base, kK0)) {
    request_saved_mode(base, slot);
    if (s.mode_state[1] != 0) guest::copy_guest(base, slot, slot + 192, 12);
  }
  if (runaway) request_saved_mode(base, slot);
}
