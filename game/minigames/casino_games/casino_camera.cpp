// Two camera routines of the scene-timeline player that lie among the casino
// code: the track request the slot update files while scene event 0 runs,
// and the handler of track camera kind 14, the water slide's camera, which
// follows the slide's phase words and either files requests with the camera
// player or writes the slot's camera description itself.
#include <cmath>
#include <cstddef>

#include "platform/crt/crt.h"
#include "scene/scene_timeline/timeline_records.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::scene_timeline;
using guest::load_f32;
using guest::load_u32;
using guest::r32;
using guest::store_f32;
using guest::store_u32;

constexpr uint32_t kRequestOffset = offsetof(SceneTrackSlot, shotParams);

// A 48-byte request block: zero except +4 = 1, +8 = m and +20 = id.
void build_block(uint8_t* base, uint32_t block, int32_t m, int32_t id) {
  guest::fill_guest(base, block, 0, sizeof(ModeRequest));
  auto& request = guest::at<ModeRequest>(base, block);
  request.restart_kind = 1;
  request.flags = static_cast<uint32_t>(m);
  request.script_number = id;
}

// ---- Event-0 request ----

constexpr uint32_t kFlowMode = 0x833B745D;       // byte M
constexpr uint32_t kEventEnable = 0x8342D6CF;    // byte F
constexpr uint32_t kCharacterCode = 0x833B8516;  // byte c
constexpr uint32_t kPlayerCharacter = 0x2D424;   // word of the timeline player

constexpr int32_t kCameraKindNone = 2;

// The parameter id that a mode-1 request carries for character code c.
int32_t character_parameter(uint8_t c) {
  switch (c) {
    case 1: return 784;
    case 2: return 786;
    case 3: return 787;
    case 5: return 783;
    case 6: return 785;
    case 7: return 790;
    default: return 0;
  }
}

// Files request s in the slot with a zero parameter block.
void file_plain(uint8_t* base, uint32_t address, int32_t s) {
  auto& slot = guest::at<SceneTrackSlot>(base, address);
  slot.shotParamsSet = 1;
  slot.shotKind = s;
  guest::fill_guest(base, address + kRequestOffset, 0, sizeof(ModeRequest));
}

// ---- Water slide camera ----

constexpr uint32_t kSlidePhase = 0x8395794C;
constexpr uint32_t kSlideSubPhase = 0x83957950;
constexpr uint32_t kSlideOneShot = 0x8395795C;
constexpr uint32_t kCourseCamera = 0x83957D44;  // byte
constexpr uint32_t kSlideDirection = 0x83957D90;
constexpr uint32_t kPreviousPhase = 0x832BDF00;
constexpr uint32_t kPreviousSubPhase = 0x832BD62C;
constexpr uint32_t kBlendCountdown = 0x83983EC4;
constexpr uint32_t kMotionSave = 0x839F1D60;
constexpr uint32_t kRider = 0x833B8520;  // `CharacterState` 0: position at +12, code at +1

constexpr uint32_t kZ = 0x823E9434, kOne = 0x82063DE0, kA = 0x821CE4A4, kB = 0x821CE5A0,
                   kC1 = 0x821CE354, kC2 = 0x821CD504, kHeight = 0x820BD90C, kQ1 = 0x823EC204,
                   kQ2 = 0x823EC3A0, kQ3 = 0x823EC5BC, kSpeedFactor = 0x82E20790;
constexpr uint32_t kFixedEye = 0x823EC5B0, kFixedTarget = 0x823EC5A4;
constexpr uint32_t kSlidePitch = 0x82E71AF0, kSlideHeading = 0x823EBE54,
                   kSlideDistance = 0x821CE008, kOpenPitch = 0x821E0820;
constexpr uint32_t kParameterIds = 0x82D72EE8, kCharacterNumbers = 0x82BE4B58;

constexpr int32_t kSlideKind = 14;
constexpr int32_t kHelperSlot = 3;

// Offsets in the slot.
constexpr uint32_t kEye = 64, kTarget = 80, kAngles = 96, kView = 112, kView2 = 116;
constexpr uint32_t kFollowA = 256, kFollowB = 272, kFollowC = 288, kFollowD = 304, kFollowE = 308;
constexpr uint32_t kMotion = 384;

class SlideCamera {
 public:
  SlideCamera(PPCContext& ctx, uint8_t* base, uint32_t slot, guest::Frame& frame)
      : ctx_(ctx), base_(base), slot_(slot), frame_(frame) {
    player_ = kTimelinePlayerAddress(base);
  }

  void run();

 private:
  float f(uint32_t a) const { return load_f32(base_, a); }
  void vec(uint32_t offset, float x, float y, float z, float w) {
    const float v[4] = {x, y, z, w};
    for (uint32_t i = 0; i < 4; ++i) store_f32(base_, slot_ + offset + 4 * i, v[i]);
  }
  SceneTrackSlot& slot() { return guest::at<SceneTrackSlot>(base_, slot_); }
  int32_t current_index() const {
    return static_cast<int32_t>(
        load_u32(base_, player_ + offsetof(SceneTimelinePlayer, currentSlot)));
  }
  void set_current_index(int32_t i) {
    store_u32(base_, player_ + offsetof(SceneTimelinePlayer, currentSlot),
              static_cast<uint32_t>(i));
  }
  uint32_t slot_of(int32_t i) const {
    return slot_address(base_, player_, static_cast<uint32_t>(i));
  }
  bool active(uint32_t address) const {
    return guest::at<SceneTrackSlot>(base_, address).active != 0;
  }
  // The current camera slot when there is one (index 0 to 7) and it runs; else 0.
  uint32_t active_current() const {
    const int32_t i = current_index();
    if (i < 0 || i >= kSlotCount) return 0;
    const uint32_t address = slot_of(i);
    return active(address) ? address : 0;
  }

  void orbit(uint32_t mode) {
    ctx_.r3 = slot_ + kEye;
    ctx_.r4 = mode;
    ctx_.r5 = slot_ + kTarget;
    ctx_.r6 = slot_ + kAngles;
    sub_8241D278(ctx_, base_);
  }
  float px() const { return f(kRider + 12); }
  float py() const { return f(kRider + 16); }
  float pz() const { return f(kRider + 20); }
  void target_at_rider() { vec(kTarget, px(), py(), pz(), 0.0f); }
  void target_above_rider() { vec(kTarget, px(), py() + f(kHeight), pz(), 0.0f); }
  void view(uint32_t q) {
    store_f32(base_, slot_ + kView, f(q));
    store_f32(base_, slot_ + kView2, f(kZ));
  }
  void follow_end() {
    store_f32(base_, slot_ + kFollowE, f(kC2));
    store_f32(base_, slot_ + kFollowD, f(kC1));
  }
  void follow_standard() {
    const float a = f(kA), z = f(kZ), one = f(kOne);
    vec(kFollowA, a, a, a, z);
    vec(kFollowB, a, a, a, z);
    vec(kFollowC, one, one, one, one);
  }

  void start();
  void file_here(int32_t m, int32_t id);
  void ask_helper(int32_t id);
  void clean_up_current();
  void speed_rescale();
  void fixed_view();
  void follow_view();
  void slide_view(bool changed);
  void copy_view();
  void helper_view(bool blend);
  void course_view();

  PPCContext& ctx_;
  uint8_t* base_;
  uint32_t slot_;
  guest::Frame& frame_;
  uint32_t player_;
};

// First call after the slot was started: the slot's defaults, the follow
// parameters of the slide, and the motion block saved as the reference of
// every later speed rescale.
void SlideCamera::start() {
  ctx_.r3 = slot_;
  sub_8241ABD8(ctx_, base_);
  auto& s = slot();
  s.autoShot = 0;
  s.mode_word = 0;
  s.moveTriggerEnable = 1;
  s.framing_selector = 1;
  s.orbit_direction = 1;
  for (int i : {0, 1, 2, 4}) s.mode_state[i] = 0;  // +3460, +3464, +3468, +3476
  s.scriptOffsetOn = 1;
  s.moveTriggerBlock = 1;
  guest::copy_guest(base_, kMotionSave, slot_ + kMotion, 64);
  follow_standard();
  follow_end();
  store_u32(base_, kPreviousPhase, 0);
  store_u32(base_, kPreviousSubPhase, 0);
  s.defaultShotKind = kSlideKind;
}

// Files request (m, id) in this slot, through a block on the stack.
void SlideCamera::file_here(int32_t m, int32_t id) {
  const uint32_t block = frame_.local(80);
  build_block(base_, block, m, id);
  guest::copy_guest(base_, slot_ + kRequestOffset, block, sizeof(ModeRequest));
  auto& s = slot();
  s.shotKind = 3;
  s.shotParamsSet = 1;
  s.defaultShotKind = kSlideKind;
}

// Asks the camera player's slot 3 to play id, starting the slot first when it
// does not run (and making it the current one when none is).
void SlideCamera::ask_helper(int32_t id) {
  const uint32_t helper = slot_of(kHelperSlot);
  if (!active(helper)) {
    ctx_.r3 = helper;
    ctx_.r4 = kHelperSlot;
    sub_8241A770(ctx_, base_);
    if (current_index() == -1) set_current_index(kHelperSlot);
  }
  const uint32_t block = frame_.local(80);
  build_block(base_, block, 3, id);
  ctx_.r3 = player_;
  ctx_.r4 = kHelperSlot;
  ctx_.r5 = 3;
  ctx_.r6 = block;
  sub_82418D10(ctx_, base_);
}

void SlideCamera::clean_up_current() {
  const uint32_t current = active_current();
  if (current == 0) return;
  auto& s = guest::at<SceneTrackSlot>(base_, current);
  if (s.constraintMode != -1) s.constraintMode = -1;
}

// The motion block follows the slide's speed: the saved reference rows scaled
// by k |V| (rows 0 to 2 whole, the first two elements of row 3).
void SlideCamera::speed_rescale() {
  const float x = f(kSlideDirection), y = f(kSlideDirection + 4), z = f(kSlideDirection + 8);
  const float speed = f(kSpeedFactor) * std::sqrt(x * x + y * y + z * z);
  for (uint32_t i = 0; i < 14; ++i)
    store_f32(base_, slot_ + kMotion + 4 * i, speed * f(kMotionSave + 4 * i));
}

void SlideCamera::fixed_view() {
  const float z = f(kZ);
  vec(kEye, f(kFixedEye), f(kFixedEye + 4), f(kFixedEye + 8), z);
  vec(kTarget, f(kFixedTarget), f(kFixedTarget + 4), f(kFixedTarget + 8), z);
  view(kQ2);
  orbit(1);
  slot().moveTriggerBlock = 1;
}

// Looks at the rider from where the shown camera stands.
void SlideCamera::follow_view() {
  target_at_rider();
  const uint32_t current = active_current();
  if (current != 0) {
    guest::copy_guest(base_, slot_ + kEye, current + offsetof(SceneTrackSlot, camera), 16);
  } else {
    const float z = f(kZ);
    vec(kEye, z, z, z, z);
  }
  view(kQ1);
  orbit(1);
  orbit(0);
  const float z = f(kZ), b = f(kB), c1 = f(kC1), c2 = f(kC2);
  vec(kFollowA, c2, c2, c2, z);
  vec(kFollowB, b, c1, b, z);
  vec(kFollowC, c2, c2, c2, b);
  follow_end();
}

void SlideCamera::slide_view(bool changed) {
  if (changed) {
    const uint32_t current = active_current();
    if (current != 0) {
      auto& s = guest::at<SceneTrackSlot>(base_, current);
      s.next_event = 0;
      s.event_list = 0;
      s.events_consumed = 0;
    }
    slot().moveTriggerBlock = 1;
  }
  target_at_rider();
  vec(kAngles, f(kSlidePitch), f(kSlideHeading), f(kZ), f(kSlideDistance));
  view(kQ1);
  orbit(0);
  speed_rescale();
  follow_standard();
  follow_end();
}

// This slot's description takes the first 64 bytes of slot 3 by way of
// slot 0, keeping its own base block.
void SlideCamera::copy_view() {
  const uint32_t saved = frame_.local(128);
  guest::copy_guest(base_, saved, slot_, 64);
  const uint32_t helper = slot_of(kHelperSlot), first = slot_of(0);
  if (active(helper) && active(first)) guest::copy_guest(base_, first, helper, 64);
  guest::copy_guest(base_, slot_ + kEye, slot_, 64);
  guest::copy_guest(base_, slot_, saved, 64);
  target_above_rider();
  orbit(1);
  store_u32(base_, kBlendCountdown, 8);
}

// The description of slot 3, copied onto the current slot and from there
// taken, keeping this slot's own base block.
void SlideCamera::helper_view(bool blend) {
  const uint32_t saved = frame_.local(128);
  guest::copy_guest(base_, saved, slot_, 64);
  ctx_.r3 = player_;
  ctx_.r4 = kHelperSlot;
  ctx_.r5 = guest::sign_extend(current_index());
  ctx_.r6 = 1;
  sub_82418F70(ctx_, base_);
  guest::copy_guest(base_, slot_ + kEye, slot_, 64);
  guest::copy_guest(base_, slot_, saved, 64);
  target_above_rider();
  orbit(1);
  if (blend) store_u32(base_, kBlendCountdown, 8);
}

void SlideCamera::course_view() {
  const float z = f(kZ), a = f(kA), b = f(kB), c1 = f(kC1), one = f(kOne);
  if (guest::load_u8(base_, kCourseCamera) == 0) {
    // Behind the slide's direction of travel. A zero direction has no
    // direction to normalise (it would divide by zero): its heading is
    // taken from the zero vector as it stands.
    float x = f(kSlideDirection), y = f(kSlideDirection + 4), vz = f(kSlideDirection + 8);
    const float length = std::sqrt(x * x + y * y + vz * vz);
    if (length != 0.0f) {
      x = x / length;
      vz = vz / length;
    }
    const float heading = velra::crt::math_atan2(ctx_, base_, -x, -vz);
    target_at_rider();
    vec(kAngles, f(kOpenPitch), z + heading, z, b);
    view(kQ1);
    orbit(0);
    vec(kFollowA, a, a, a, z);
    vec(kFollowB, b, c1, b, z);
    vec(kFollowC, a, a, a, one);
    follow_end();
    return;
  }

  ctx_.r3 = slot_ + kEye;
  ctx_.r4 = slot_ + kTarget;
  sub_826A9B60(ctx_, base_);
  if (r32(ctx_.r3) != 0) {
    store_f32(base_, slot_ + kView2, z);
    store_f32(base_, slot_ + kView, f(kQ3));
    orbit(1);
  } else {
    target_above_rider();
    vec(kAngles, f(kSlidePitch), z, z, f(kSlideDistance));
    view(kQ1);
  }
  orbit(0);
  speed_rescale();
  const int32_t countdown = static_cast<int32_t>(load_u32(base_, kBlendCountdown));
  if (countdown > 0) {
    store_u32(base_, kBlendCountdown, static_cast<uint32_t>(countdown - 1));
    vec(kFollowA, b, b, b, z);
    vec(kFollowB, b, b, b, z);
    vec(kFollowC, a, a, a, a);
  } else {
    follow_standard();
  }
  follow_end();
}

void SlideCamera::run() {
  int32_t previous_phase = 0, previous_sub = 0;
  if (slot().restartRequest != 0) {
    start();
  } else {
    slot().moveTriggerBlock = 0;
    previous_phase = static_cast<int32_t>(load_u32(base_, kPreviousPhase));
    previous_sub = static_cast<int32_t>(load_u32(base_, kPreviousSubPhase));
  }
  const int32_t phase = static_cast<int32_t>(load_u32(base_, kSlidePhase));
  const int32_t sub = static_cast<int32_t>(load_u32(base_, kSlideSubPhase));
  const bool changed = phase != previous_phase;
  store_u32(base_, kPreviousPhase, static_cast<uint32_t>(phase));
  const bool first_frame = sub != previous_sub;

  if (phase == 4 || phase == 7) {
    if (sub == 0) {
      if (previous_sub != 0) file_here(3, 813);
    } else if (sub == 4) {
      fixed_view();
    } else if (sub != 3) {
      follow_view();
    }
  } else if (phase == 1) {
    if ((sub == 0 || sub == 1) && load_u32(base_, kSlideOneShot) != 0) {
      store_u32(base_, kSlideOneShot, 0);
      if (sub == 0) {
        const uint8_t code = guest::load_u8(base_, kRider + 1);
        const uint8_t number = guest::load_u8(base_, kCharacterNumbers + code);
        file_here(3, static_cast<int32_t>(load_u32(base_, kParameterIds + 4 * number)));
      } else {
        file_here(2, 823);
      }
      clean_up_current();
    }
  } else if (phase == 2) {
    slide_view(changed);
  } else if (sub == 1 || sub == 2) {
    if (first_frame) {
      ask_helper(817);
    } else {
      copy_view();
    }
  } else if (sub == 5 || sub == 4) {
    if (first_frame) {
      ask_helper(sub == 5 ? 811 : 821);
    } else {
      helper_view(sub == 5);
    }
  } else {
    course_view();
  }
  store_u32(base_, kPreviousSubPhase, static_cast<uint32_t>(sub));
}

}  // namespace

// ---- Track request of scene event 0: r3 = slot. By the game flow's mode
// byte: modes 6 and 7 request selector 8, mode 5 selector 7 (keeping the
// slot's camera kind), mode 2 the kept kind, each only while the enable byte
// is set; mode 1 files selector 3 with the parameter id of the current
// character when the player shows another one, then selector 4 over any other
// pending request, and keeps kind 4. A slot of camera kind 2 gets nothing.
PPC_FUNC_IMPL(__imp__sub_82431050) {
  const uint32_t address = r32(ctx.r3);
  auto& slot = guest::at<SceneTrackSlot>(base, address);
  const uint8_t mode = guest::load_u8(base, kFlowMode);
  const bool enabled = guest::load_u8(base, kEventEnable) != 0;
  const int32_t kind = slot.mode;
  if (kind == kCameraKindNone) return;
  switch (mode) {
    case 6:
    case 7:
      if (enabled) file_plain(base, address, 8);
      return;
    case 5:
      if (!enabled) return;
      slot.defaultShotKind = kind;
      file_plain(base, address, 7);
      return;
    case 2:
      if (enabled && kind != slot.defaultShotKind) file_plain(base, address, slot.defaultShotKind);
      return;
    case 1: break;
    default: return;
  }
  const uint8_t c = guest::load_u8(base, kCharacterCode);
  const uint32_t player = kTimelinePlayerAddress(base);
  if (load_u32(base, player + kPlayerCharacter) != c) {
    const uint32_t block = r32(ctx.r1) - 48;
    build_block(base, block, 2, character_parameter(c));
    slot.shotParamsSet = 1;
    slot.shotKind = 3;
    guest::copy_guest(base, address + kRequestOffset, block, sizeof(ModeRequest));
  }
  if (slot.shotParamsSet != 0 && slot.shotKind != 3) file_plain(base, address, 4);
  if (enabled) slot.defaultShotKind = 4;
}

// ---- Track camera kind 14, the water slide: r3 = slot. Sets the slot up on
// its first call, then follows the slide's phase and sub-phase: requests for
// this slot or for the camera player's slot 3 where a scripted camera takes
// over, else a fixed, follow, slide or course view written into the slot's
// description, with the motion block scaled by the slide's speed. The phase
// and sub-phase are kept for the next call.
PPC_FUNC_IMPL(__imp__sub_82431348) {
  guest::Frame frame(ctx, base, 352);
  SlideCamera camera(ctx, base, r32(ctx.r3), frame);
  camera.run();
}
