// Services of the scene-timeline player that its slot update and mode
// dispatch call: the camera defaults reset, the guide camera bookkeeping, the
// automatic shot choice, the camera script and wobble channels, and the
// mode-39 character orbit.
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/crt/crt.h"
#include "core/engine/shader_state.h"
#include "guest.h"
#include "scene/scene_timeline/camera_math.h"
#include "scene/scene_timeline/timeline_records.h"
#include "velra_pch.h"

using velra::game::scene_timeline::CameraView;
using velra::game::scene_timeline::ModeRequest;
using velra::game::scene_timeline::SceneTimelinePlayer;
using velra::game::scene_timeline::SceneTrackSlot;

namespace {

using velra::crt::math_unary;

// The three camera-view-shaped default and limit blocks of a slot.
constexpr uint32_t kCameraDefaultsA = offsetof(SceneTrackSlot, cameraDefaultsA);
constexpr uint32_t kCameraDefaultsB = offsetof(SceneTrackSlot, cameraDefaultsB);
constexpr uint32_t kCameraDefaultsC = offsetof(SceneTrackSlot, cameraDefaultsC);

// Control words the reset switches on, and those it clears.
constexpr uint32_t kModeState = offsetof(SceneTrackSlot, mode_state);
constexpr uint32_t kWordsOn[] = {offsetof(SceneTrackSlot, scriptOffsetOn),
                                 offsetof(SceneTrackSlot, autoShot), kModeState};
constexpr uint32_t kWordsOff[] = {offsetof(SceneTrackSlot, framing_selector),
                                  offsetof(SceneTrackSlot, orbit_direction),
                                  offsetof(SceneTrackSlot, moveTriggerEnable),
                                  offsetof(SceneTrackSlot, moveTriggerBlock),
                                  kModeState + 4,
                                  kModeState + 8,
                                  kModeState + 12,
                                  kModeState + 16,
                                  kModeState + 20,
                                  kModeState + 24,
                                  kModeState + 28,
                                  kModeState + 32,
                                  kModeState + 36};

// One default block: eye, target, the four orbit words (pitch, yaw, +40,
// distance), field of view and roll, each entry the game-image float it
// takes. Bytes +56..+63 are not part of the defaults.
struct CameraDefaults {
  uint32_t block;
  uint32_t values[14];
};

constexpr uint32_t kA = 0x821CD504, kB = 0x821CE5A0, kD = 0x821CE354, kE = 0x82064494,
                   kF = 0x821CB0B8, kG = 0x823EB8DC, kH = 0x823EBE54, kI = 0x82064468,
                   kZ = 0x823E9434, kC0 = 0x823EBE48, kC1 = 0x823EBE4C, kC2 = 0x823EBE50,
                   kOne = 0x82063DE0;

constexpr CameraDefaults kDefaults[] = {
    {kCameraDefaultsA, {kA, kA, kA, kZ, kB, kD, kB, kZ, kA, kA, kA, kB, kD, kA}},
    {kCameraDefaultsB, {kE, kF, kE, kZ, kE, kF, kE, kZ, kG, kH, kZ, kE, kZ, kZ}},
    {kCameraDefaultsC, {kI, kI, kI, kZ, kI, kI, kI, kZ, kC0, kC1, kC2, kOne, kG, kC2}},
};

}  // namespace

// ---- Camera defaults reset: r3 = slot, left as received. Switches on the
// script offset (+3100), the automatic shot choice (+3644) and the control
// word +3460, clears the orbit mode +3572, the move-trigger words and the
// other control words, and fills the three default blocks +256, +320 and
// +384 from constants of the game image. Reads nothing from the slot; no
// result.
PPC_FUNC_IMPL(__imp__sub_8241ABD8) {
  const uint32_t slot = guest::r32(ctx.r3);
  for (const uint32_t offset : kWordsOn) guest::store_u32(base, slot + offset, 1);
  for (const uint32_t offset : kWordsOff) guest::store_u32(base, slot + offset, 0);
  for (const CameraDefaults& defaults : kDefaults) {
    for (uint32_t i = 0; i < 14; ++i) {
      guest::store_u32(base, slot + defaults.block + 4 * i,
                       guest::load_u32(base, defaults.values[i]));
    }
  }
}

namespace guide_camera {

using Lanes = std::array<float, 4>;
using velra::game::engine::load_vec4;
using velra::game::engine::store_vec4;
using velra::game::scene_timeline::lane_fma;
using velra::game::scene_timeline::lane_length3;
using velra::game::scene_timeline::lane_sub;

// Image constants: the rest value, the target and eye move thresholds, and
// the angle of one integer facing unit in radians.
constexpr uint32_t kRestValue = 0x823E9434;
constexpr uint32_t kUnitValue = 0x82063DE0;
constexpr uint32_t kHalfValue = 0x820BD90C;
constexpr uint32_t kFacingUnitAngle = 0x823EC0C0;

// The camera block (+0 eye, +16 target, +48 field of view, +52 roll) and the
// slot fields of the bookkeeping.
constexpr uint32_t kCameraSize = sizeof(CameraView);
constexpr uint32_t kTarget = offsetof(CameraView, target);
constexpr uint32_t kFieldOfView = offsetof(CameraView, fieldOfView);
constexpr uint32_t kRoll = offsetof(CameraView, roll);
constexpr uint32_t kPrevious = offsetof(
    SceneTrackSlot, guideCameraPrevious);  // the guide camera as the previous update left it
constexpr uint32_t kDeltaEye =
    offsetof(SceneTrackSlot, guideCameraDelta);  // previous - current, w = the rest value
constexpr uint32_t kDeltaTarget = offsetof(SceneTrackSlot, guideCameraDelta.target);
constexpr uint32_t kDeltaFieldOfView = offsetof(SceneTrackSlot, guideCameraDelta.fieldOfView);
constexpr uint32_t kDeltaRoll = offsetof(SceneTrackSlot, guideCameraDelta.roll);
constexpr uint32_t kLastMode = offsetof(SceneTrackSlot, lastMode);
constexpr uint32_t kFacingFlagPrevious = offsetof(SceneTrackSlot, facingFlagPrevious);  // u8
constexpr uint32_t kGuideMoved = offsetof(SceneTrackSlot, guideMoved);
constexpr uint32_t kMode = offsetof(SceneTrackSlot, mode);
constexpr uint32_t kMoveTriggerEnable = offsetof(SceneTrackSlot, moveTriggerEnable);
constexpr uint32_t kMoveTriggerBlock = offsetof(SceneTrackSlot, moveTriggerBlock);
constexpr uint32_t kFacingFlag = offsetof(SceneTrackSlot, facingFlag);  // u8
constexpr uint32_t kMoveTrigger = offsetof(SceneTrackSlot, moveTrigger);

// CharacterState records 0 and 1: position x and z, facing in integer units.
constexpr uint32_t kCharacterStates = 0x833B8520;
constexpr uint32_t kCharacterStateSize = 152;
constexpr uint32_t kPositionX = 12;
constexpr uint32_t kPositionZ = 20;
constexpr uint32_t kFacing = 24;

// The stack frame: the rotation builder's matrix and its copy.
constexpr uint32_t kFrameSize = 224;
constexpr uint32_t kRotationArea = 80;
constexpr uint32_t kFacingMatrix = 144;

Lanes difference(const Lanes& a, const Lanes& b) {
  return {lane_sub(a[0], b[0]), lane_sub(a[1], b[1]), lane_sub(a[2], b[2]), lane_sub(a[3], b[3])};
}

// The z of the point p in the frame of M as the row-vector product builds it,
// ((p.z row2 + row3) + p.y row1) + p.x row0, fused lane by lane.
float frame_z(const uint8_t* base, uint32_t matrix, const Lanes& p) {
  const auto m = [&](uint32_t row) { return guest::load_f32(base, matrix + 16 * row + 8); };
  return lane_fma(p[0], m(0), lane_fma(p[1], m(1), lane_fma(p[2], m(2), m(3))));
}

}  // namespace guide_camera

// ---- Guide camera bookkeeping, first stage of a slot's update: r3 = slot.
// Keeps how far the guide camera (+0) moved since the previous update (eye
// and target deltas at +2800 and +2816 with w = the rest value, field of view
// and roll deltas at +2848 and +2852), copies it to +2736 for the next
// update, keeps the mode (+2864) and the facing flag (+2868) of the previous
// update, and sets the moved flag +2872 when the target moved more than the
// unit or the eye more than a half (both strict; a NaN length is no move); a
// move also raises the move trigger +3664 while +3632 is set and +3636 is
// clear. Last it recomputes the facing flag +3656: 1 when the second
// character stands on the positive z side of the first character's facing
// frame (heights play no part).
PPC_FUNC_IMPL(__imp__sub_8241CD58) {
  using namespace guide_camera;
  const uint32_t slot = guest::r32(ctx.r3);
  const uint32_t rest_bits = guest::load_u32(base, kRestValue);
  const float rest = guest::load_f32(base, kRestValue);

  const Lanes target_delta =
      difference(load_vec4(base, slot + kPrevious + kTarget), load_vec4(base, slot + kTarget));
  const Lanes eye_delta = difference(load_vec4(base, slot + kPrevious), load_vec4(base, slot));
  guest::store_f32(base, slot + kDeltaFieldOfView,
                   guest::load_f32(base, slot + kPrevious + kFieldOfView) -
                       guest::load_f32(base, slot + kFieldOfView));
  guest::store_f32(
      base, slot + kDeltaRoll,
      guest::load_f32(base, slot + kPrevious + kRoll) - guest::load_f32(base, slot + kRoll));
  store_vec4(base, slot + kDeltaEye, eye_delta);
  store_vec4(base, slot + kDeltaTarget, target_delta);
  guest::store_u32(base, slot + kDeltaTarget + 12, rest_bits);
  guest::store_u32(base, slot + kDeltaEye + 12, rest_bits);
  guest::copy_guest(base, slot + kPrevious, slot, kCameraSize);

  guest::store_u32(base, slot + kLastMode, guest::load_u32(base, slot + kMode));
  guest::store_u8(base, slot + kFacingFlagPrevious, guest::load_u8(base, slot + kFacingFlag));

  const bool moved = guest::load_f32(base, kUnitValue) < lane_length3(target_delta) ||
                     guest::load_f32(base, kHalfValue) < lane_length3(eye_delta);
  guest::store_u32(base, slot + kGuideMoved, moved ? 1 : 0);
  if (moved && guest::load_u32(base, slot + kMoveTriggerEnable) != 0 &&
      guest::load_u32(base, slot + kMoveTriggerBlock) == 0) {
    guest::store_u32(base, slot + kMoveTrigger, 1);
  }

  const uint32_t first = kCharacterStates, second = kCharacterStates + kCharacterStateSize;
  const auto facing = static_cast<int32_t>(guest::load_u32(base, first + kFacing));
  const float angle = guest::load_f32(base, kFacingUnitAngle) * static_cast<float>(facing);
  const float none = rest - rest;
  const Lanes p{
      guest::load_f32(base, second + kPositionX) - guest::load_f32(base, first + kPositionX), none,
      guest::load_f32(base, second + kPositionZ) - guest::load_f32(base, first + kPositionZ), none};
  float z;
  {
    guest::Frame frame(ctx, base, kFrameSize);
    ctx.r3 = frame.local(kRotationArea);
    ctx.f1 = angle;
    sub_82417A58(ctx, base);
    guest::copy_guest(base, frame.local(kFacingMatrix), frame.local(kRotationArea), 64);
    z = frame_z(base, frame.local(kFacingMatrix), p);
  }
  guest::store_u8(base, slot + kFacingFlag, z > rest ? 1 : 0);
}

namespace shot_choice {

// Candidate records: s16 type (0 first watched id, 2 second watched id, 3 or
// more ends a list), s16 id, f32 distance limit, s16 selector (-1 generic),
// s16 kind, s16 parameter, u16 flags.
constexpr uint32_t kCandidateSize = 20;
constexpr uint32_t kType = 0, kId = 2, kDistance = 4, kSelector = 8, kKind = 12, kParameter = 14,
                   kFlags = 18;
constexpr int32_t kEndType = 3;
constexpr int32_t kGeneric = -1;
constexpr uint16_t kFlagScreenOff = 0x01;   // refused while the screen switch is on
constexpr uint16_t kFlagScreenOn = 0x02;    // refused while it is off
constexpr uint16_t kFlagFarLimit = 0x10;    // measured against the second limit
constexpr uint16_t kFlagScriptMode = 0x20;  // only in the script mode
constexpr int kMostCandidates = 8;

// The player's four watch records of 24 bytes: first watched id, skip word,
// first-id-changed word, second watched id, second-id-changed word.
constexpr uint32_t kWatchSize = 24;
constexpr uint32_t kFirstId = 0, kSkip = 4, kFirstChanged = 12, kSecondId = 16, kSecondChanged = 20;
constexpr uint32_t kNoId = 0xFFFFFFFF;

// Byte +1 of each CharacterState picks the character's two lists; the two
// fixed lists follow each of them.
constexpr uint32_t kCharacterCodes = 0x833B8521;
constexpr uint32_t kCharacterStateSize = 152;
constexpr uint32_t kFirstLists = 0x82E168F0;
constexpr uint32_t kSecondLists = 0x82E16970;
constexpr uint32_t kFixedListA = 0x82D8E0A4;
constexpr uint32_t kFixedListB = 0x82D8E10C;

constexpr uint32_t kPlayerAddress = 0x82E203F0;  // the word that holds the player's address
constexpr uint32_t kSelectorIndex = 0x833B745F;
constexpr uint32_t kSelectorBytes = 0x833B851C;
constexpr uint32_t kScreenSwitch = 0x83DC5398;  // RenderContext +1200
constexpr uint32_t kRestValue = 0x823E9434;
// The two distance limits of every character.
constexpr float kNearLimit = 10000.0f;
constexpr float kFarLimit = 10000.0f;

// The slot's shot request block and the choice counters.
constexpr uint32_t kShotParams = offsetof(SceneTrackSlot, shotParams);
constexpr uint32_t kShotParamsSize = sizeof(ModeRequest);
constexpr uint32_t kShotKind = offsetof(SceneTrackSlot, shotKind);
constexpr uint32_t kShotParamsSet = offsetof(SceneTrackSlot, shotParamsSet);
constexpr uint32_t kMode = offsetof(SceneTrackSlot, mode);
constexpr uint32_t kDefaultShotKind = offsetof(SceneTrackSlot, defaultShotKind);
constexpr uint32_t kChoiceCount = offsetof(SceneTrackSlot, choiceCount);
constexpr uint32_t kChoiceCounter = offsetof(SceneTrackSlot, choiceCounter);
constexpr int32_t kScriptMode = 3;
constexpr int16_t kKindPlain = 2, kKindScripted = 3;

int32_t s16_at(const uint8_t* base, uint32_t address) {
  return static_cast<int16_t>(guest::load_u16(base, address));
}

// One character's walk: its candidates so far and its exact selector matches.
struct Walk {
  uint32_t watch;  // the character's watch record
  int32_t mode;    // the slot's mode
  bool screen;     // the screen switch
  float rest;
  int32_t selector;  // the selector byte
  int matches = 0;
  int count = 0;
  std::array<uint32_t, kMostCandidates> candidates{};

  bool keyed(const uint8_t* base, uint32_t record) const {
    uint32_t key;
    switch (s16_at(base, record + kType)) {
      case 0:
        if (guest::load_u32(base, watch + kFirstChanged) == 0) return false;
        key = guest::load_u32(base, watch + kFirstId);
        break;
      case 2:
        if (guest::load_u32(base, watch + kSecondChanged) == 0) return false;
        key = guest::load_u32(base, watch + kSecondId);
        break;
      default: return false;
    }
    return key != kNoId && key == static_cast<uint32_t>(s16_at(base, record + kId));
  }

  // A generic candidate passes only before the first exact match; the first
  // exact match drops the candidates gathered so far.
  bool selected(const uint8_t* base, uint32_t record) {
    const int32_t wanted = s16_at(base, record + kSelector);
    if (wanted == kGeneric) return matches == 0;
    if (wanted != selector) return false;
    if (++matches == 1) {
      count = 0;
      candidates.fill(0);
    }
    return true;
  }

  bool within_distance(const uint8_t* base, uint32_t record, uint16_t flags) const {
    const float limit = (flags & kFlagFarLimit) != 0 ? kFarLimit : kNearLimit;
    if (!(rest <= limit)) return true;
    const float d = guest::load_f32(base, record + kDistance);
    if (rest < d) return !(limit <= d);
    return !(d < rest && -d < limit);
  }

  bool flags_allow(uint16_t flags) const {
    if (flags == 0) return true;
    if ((flags & kFlagScreenOff) != 0 && screen) return false;
    if ((flags & kFlagScreenOn) != 0 && !screen) return false;
    if ((flags & kFlagScriptMode) != 0 && mode != kScriptMode) return false;
    return true;
  }

  // Walks one list until its end record or the eighth candidate.
  void walk(const uint8_t* base, uint32_t list) {
    for (uint32_t record = list; s16_at(base, record + kType) < kEndType;
         record += kCandidateSize) {
      if (!keyed(base, record) || !selected(base, record)) continue;
      const uint16_t flags = guest::load_u16(base, record + kFlags);
      if (!within_distance(base, record, flags) || !flags_allow(flags)) continue;
      candidates[count++] = record;
      if (count == kMostCandidates) return;
    }
  }
};

// Picks candidate (counter mod count), advances the counter and posts the
// pick's shot for the slot.
void choose(uint8_t* base, uint32_t slot, const Walk& walk, uint32_t character) {
  const auto count = static_cast<uint32_t>(walk.count);
  const uint32_t counter = guest::load_u32(base, slot + kChoiceCounter);
  guest::store_u32(base, slot + kChoiceCount, count);
  guest::store_u32(base, slot + kChoiceCounter, counter + 1);
  const uint32_t pick = walk.candidates[counter % count];
  const int32_t kind = s16_at(base, pick + kKind);
  guest::store_u32(base, slot + kShotParamsSet, 1);
  guest::fill_guest(base, slot + kShotParams, 0, kShotParamsSize);
  if (kind == kKindPlain) {
    guest::store_u32(base, slot + kShotKind, kKindPlain);
  } else if (kind == kKindScripted) {
    guest::store_u32(base, slot + kShotKind, kKindScripted);
    guest::store_u32(base, slot + kShotParams + 4, 1);
    guest::store_u32(base, slot + kShotParams + 8, 3);
    guest::store_u32(base, slot + kShotParams + 16, character);
    guest::store_u32(base, slot + kShotParams + 20,
                     static_cast<uint32_t>(s16_at(base, pick + kParameter)));
  } else {
    guest::store_u32(base, slot + kShotKind, guest::load_u32(base, slot + kDefaultShotKind));
  }
}

}  // namespace shot_choice

// ---- Automatic shot choice: r3 = slot. For each of the four characters
// whose watch record's skip word is clear, walks her two candidate lists
// (picked by her character byte) each followed by a fixed list, until a list
// yields candidates: a candidate's key (first or second watched id, when that
// id changed) must equal its id, its selector must be the current selector
// byte (a generic one counts only before the first exact match, which drops
// the generic ones gathered), its distance limit must pass and its flags
// must suit the screen switch and the slot's mode. The first list with
// candidates posts the shot of candidate (counter mod count) in the slot's
// shot request block; without any candidate the slot is left as it was.
PPC_FUNC_IMPL(__imp__sub_8241B1E0) {
  using namespace shot_choice;
  const uint32_t slot = guest::r32(ctx.r3);
  const uint32_t player = guest::load_u32(base, kPlayerAddress);
  const bool screen = guest::load_u32(base, kScreenSwitch) != 0;
  const int32_t selector =
      guest::load_u8(base, kSelectorBytes + guest::load_u8(base, kSelectorIndex));
  for (uint32_t k = 0; k < 4; ++k) {
    const uint32_t watch = player + kWatchSize * k;
    if (guest::load_u32(base, watch + kSkip) != 0) continue;
    const uint32_t code = guest::load_u8(base, kCharacterCodes + kCharacterStateSize * k);
    const std::array<uint32_t, 4> lists{guest::load_u32(base, kFirstLists + 4 * code), kFixedListA,
                                        guest::load_u32(base, kSecondLists + 4 * code),
                                        kFixedListB};
    Walk walk{watch, static_cast<int32_t>(guest::load_u32(base, slot + kMode)), screen,
              guest::load_f32(base, kRestValue), selector};
    for (const uint32_t list : lists) {
      if (list == 0) break;
      walk.walk(base, list);
      if (walk.count > 0) {
        choose(base, slot, walk, k);
        return;
      }
    }
  }
}

namespace {

// Camera script offset and wobble channels of a slot.
constexpr uint32_t kSlotCameraOffset = offsetof(SceneTrackSlot, camera);  // CameraView
constexpr uint32_t kViewEye = offsetof(CameraView, eye), kViewTarget = offsetof(CameraView, target),
                   kViewYaw = offsetof(CameraView, yaw);
constexpr uint32_t kViewFieldOfView = offsetof(CameraView, fieldOfView),
                   kViewRoll = offsetof(CameraView, roll);
constexpr uint32_t kSlotScriptCursor =
    offsetof(SceneTrackSlot, scriptCursor);  // u32: current script word, 0 = none
constexpr uint32_t kSlotScriptOffsetOn = offsetof(SceneTrackSlot, scriptOffsetOn);  // s32
constexpr uint32_t kSlotScriptSideways = offsetof(SceneTrackSlot, scriptSideways);  // s32
constexpr uint32_t kSlotWobble = offsetof(SceneTrackSlot, wobble);  // six 56-byte channels
constexpr uint32_t kWobbleSize = sizeof(SceneTrackSlot::wobble[0]);
constexpr int kWobbleCount = 6;
constexpr uint32_t kPlayerHoldsWobble =
    offsetof(SceneTimelinePlayer, word_984);  // player word; non-zero skips everything

// One wobble channel.
constexpr uint32_t kWDuration = 4, kWAmplitude = 8, kWRampStart = 12, kWRampEnd = 16,
                   kWRampShape = 20, kWPhase = 24, kWRandomPrevious = 32, kWRandomCurrent = 36,
                   kWFadeLength = 40, kWFadeStart = 44, kWFrame = 48, kWActive = 52;

constexpr uint32_t kWRest = 0x823E9434, kWUnit = 0x82063DE0;
constexpr uint32_t kScriptWordDistance = 0x822414CC;
constexpr uint32_t kSidewaysScale = 0x821CE4A4;
constexpr uint32_t kEnvelopePhase = 0x8228B9A4;
constexpr uint32_t kPhaseRadians = 0x823EB9AC;  // also the roll and field-of-view factor
constexpr uint32_t kPhaseGlide = 0x823EB9BC;

// Moves a point sideways to the view, along (cos yaw, 0, -sin yaw) by d:
// x = fma(cos, d, x), z = z - sin d (fused); the cosine is taken first.
void push_sideways(PPCContext& ctx, uint8_t* base, uint32_t camera, uint32_t point, float d) {
  const float c = math_unary(ctx, base, sub_829ECF20, guest::load_f32(base, camera + kViewYaw));
  guest::store_f32(base, point, guest::fma(c, d, guest::load_f32(base, point)));
  const float s = math_unary(ctx, base, sub_829ECE48, guest::load_f32(base, camera + kViewYaw));
  guest::store_f32(base, point + 8, guest::fma(-s, d, guest::load_f32(base, point + 8)));
}

// Rounds an inexact double result to single as one rounding of the exact
// value: the double is first rounded to odd, toward the exact value, which
// lies beyond it in magnitude when `beyond` holds.
float round_inexact_to_single(double value, bool beyond) {
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  if ((bits & 1) == 0) {
    bits += beyond ? 1 : -1;
    double odd;
    std::memcpy(&odd, &bits, sizeof odd);
    return static_cast<float>(odd);
  }
  return static_cast<float>(value);
}

// A float constant times a 32-bit integer taken exactly (not first rounded to
// single), the product rounded once to single.
float scale_integer(float k, int32_t n) {
  const double product = static_cast<double>(k) * n;
  if (!std::isfinite(product)) return static_cast<float>(product);
  const double error = guest::fma(static_cast<double>(k), static_cast<double>(n), -product);
  if (error != 0) return round_inexact_to_single(product, (error > 0) == (product > 0));
  return static_cast<float>(product);
}

void add_lane(uint8_t* base, uint32_t a, float v) {
  guest::store_f32(base, a, guest::load_f32(base, a) + v);
}

}  // namespace

// ---- Camera script offset and wobble: r3 = slot. Moves the live camera by
// the current camera-script word (up, or sideways to the view), then lets
// every running wobble channel push its quantity: the amplitude times the
// sine of its phase, shaped by the start-to-end envelope, scaled by the
// random value gliding from the previous draw to the current one, faded out
// at the end (a finished fade switches the channel off without a push).
// Nothing happens while the player's word +984 is set.
PPC_FUNC_IMPL(__imp__sub_8241BC30) {
  const uint32_t slot = guest::r32(ctx.r3);
  const uint32_t player =
      guest::load_u32(base, velra::game::scene_timeline::kTimelinePlayerAddress.address);
  if (guest::load_u32(base, player + kPlayerHoldsWobble) != 0) return;
  const auto F = [&](uint32_t a) { return guest::load_f32(base, a); };
  const auto S = [&](uint32_t a) { return static_cast<int32_t>(guest::load_u32(base, a)); };
  const uint32_t camera = slot + kSlotCameraOffset;
  const float rest = F(kWRest), unit = F(kWUnit);

  float o[4] = {rest, rest, rest, rest};
  const uint32_t cursor = guest::load_u32(base, slot + kSlotScriptCursor);
  const int32_t w = cursor != 0 ? S(cursor) : 0;
  const float f = scale_integer(F(kScriptWordDistance), w);
  if (S(slot + kSlotScriptOffsetOn) != 0 && f != rest) {
    if (S(slot + kSlotScriptSideways) == 0) {
      o[1] = o[1] + f;
    } else {
      const float k = F(kSidewaysScale);
      const float c = math_unary(ctx, base, sub_829ECF20, F(camera + kViewYaw));
      o[0] = guest::fma(c * f, k, o[0]);
      const float s = math_unary(ctx, base, sub_829ECE48, F(camera + kViewYaw));
      o[2] = guest::fma(-(s * f), k, o[2]);
    }
  }
  for (uint32_t i = 0; i < 4; ++i) {
    add_lane(base, camera + kViewEye + 4 * i, o[i]);
    add_lane(base, camera + kViewTarget + 4 * i, o[i]);
  }

  for (int k = 0; k < kWobbleCount; ++k) {
    const uint32_t c = slot + kSlotWobble + kWobbleSize * static_cast<uint32_t>(k);
    if (S(c + kWActive) == 0) continue;
    const int32_t frame = S(c + kWFrame);
    float t = static_cast<float>(frame) / static_cast<float>(S(c + kWDuration));
    const int32_t shape = S(c + kWRampShape);
    if (shape == 1) {
      t = math_unary(ctx, base, sub_829ECE48, t * F(kEnvelopePhase));
    } else if (shape == 2) {
      const float s1 = math_unary(ctx, base, sub_829ECE48, t * F(kEnvelopePhase));
      t = t - (s1 - t);
    }
    const float start = F(c + kWRampStart);
    const float a = guest::fma(F(c + kWRampEnd) - start, t, start);
    const int32_t p = S(c + kWPhase);
    const float angle = scale_integer(F(kPhaseRadians), p);
    const float wave = (F(c + kWAmplitude) * math_unary(ctx, base, sub_829ECE48, angle)) * a;
    float g = scale_integer(F(kPhaseGlide), p);
    if (g > unit) {
      g = unit;
    } else if (g < rest) {
      g = rest;
    }
    const float previous = F(c + kWRandomPrevious);
    const float r = guest::fma(F(c + kWRandomCurrent) - previous, g, previous);
    float v = r * wave;
    const int32_t d = static_cast<int32_t>(static_cast<uint32_t>(frame) -
                                           static_cast<uint32_t>(S(c + kWFadeStart)));
    if (d >= 0) {
      const int32_t length = S(c + kWFadeLength);
      if (d >= length) {
        guest::store_u32(base, c + kWActive, 0);
        continue;
      }
      v = v * (unit - static_cast<float>(d) / static_cast<float>(length));
    }
    switch (k) {
      case 0: add_lane(base, camera + kViewTarget + 4, v); break;
      case 1: push_sideways(ctx, base, camera, camera + kViewTarget, v); break;
      case 2: add_lane(base, camera + kViewEye + 4, v); break;
      case 3: push_sideways(ctx, base, camera, camera + kViewEye, v); break;
      case 4:
        guest::store_f32(base, camera + kViewRoll,
                         guest::fma(v, F(kPhaseRadians), F(camera + kViewRoll)));
        break;
      default:
        guest::store_f32(base, camera + kViewFieldOfView,
                         guest::fma(v, F(kPhaseRadians), F(camera + kViewFieldOfView)));
        break;
    }
  }
}

namespace {

// Camera script state of a slot.
constexpr uint32_t kSlotShot = 3104, kSlotShotRequest = 3108, kSlotScriptLoop = 3112,
                   kSlotScriptIndex = 3116;
constexpr uint32_t kScriptTable = 0x82D7A80C;  // twelve script addresses, 0 = empty
constexpr int32_t kNoShotRequest = 31;
constexpr uint32_t kScriptEnd = 0xFFFF;
constexpr uint32_t kWPeriod = 0, kWRandomWeight = 28;
constexpr uint32_t kIntScale = 0x823EC238;  // 31-bit integer to fraction
constexpr uint32_t kRateFactorA = 0x821E30F4, kRateFactorB = 0x823EC23C;

// The script a shot value runs (values 17 to 24 are remapped before).
int32_t script_of_shot(int32_t v) {
  if (v <= 4) return v;
  if (v <= 12) return v - 4;
  if (v <= 16) return v - 8;
  if (v <= 25) return v - 16;
  if (v == 26) return 9;
  if (v <= 28) return 10;
  if (v <= 30) return 11;
  return 0;
}

bool shot_is_sideways(int32_t v) {
  return (v >= 5 && v <= 8) || (v >= 13 && v <= 16) || v == 26 || v == 28 || v == 30;
}

// A float divided by a 32-bit integer taken exactly, the quotient rounded
// once to single.
float divide_integer(float a, int32_t n) {
  const double d = static_cast<double>(n);
  const double q = static_cast<double>(a) / d;
  if (!std::isfinite(q) || q == 0) return static_cast<float>(q);
  const double r = guest::fma(-q, d, static_cast<double>(a));
  // The exact quotient is above q when the remainder has the sign of d.
  if (r != 0) return round_inexact_to_single(q, ((r > 0) == (d > 0)) == (q > 0));
  return static_cast<float>(q);
}

void clear_script(uint8_t* base, uint32_t slot) {
  guest::store_u32(base, slot + kSlotScriptCursor, 0);
  guest::store_u32(base, slot + kSlotScriptSideways, 0);
  guest::store_u32(base, slot + kSlotShot, 0);
  guest::store_u32(base, slot + kSlotScriptLoop, 0);
  guest::store_u32(base, slot + kSlotScriptIndex, 0);
}

}  // namespace

// ---- Post-steps of the slot update, in this order: r3 = slot.
// Camera script and wobble step: moves the script cursor one word, takes a
// posted shot request (17 to 24 run the scripts of 9 to 16 looping), ends or
// restarts a script at its 0xFFFF marker, then counts the frames of each
// running wobble channel, advances its phase and, at each completed turn,
// draws its next random value (one draw at most per call, shared).
PPC_FUNC_IMPL(__imp__sub_8241BFE0) {
  const uint32_t slot = guest::r32(ctx.r3);
  const auto F = [&](uint32_t a) { return guest::load_f32(base, a); };
  const auto S = [&](uint32_t a) { return static_cast<int32_t>(guest::load_u32(base, a)); };
  const auto put = [&](uint32_t a, int32_t v) {
    guest::store_u32(base, a, static_cast<uint32_t>(v));
  };

  if (const uint32_t cursor = guest::load_u32(base, slot + kSlotScriptCursor); cursor != 0) {
    guest::store_u32(base, slot + kSlotScriptCursor, cursor + 4);
  }
  const int32_t q = S(slot + kSlotShotRequest);
  if (q != kNoShotRequest && q != S(slot + kSlotShot)) {
    if (q == 0) {
      clear_script(base, slot);
      put(slot + kSlotShotRequest, kNoShotRequest);
    } else {
      const bool loop = q >= 17 && q <= 24;
      if (loop) put(slot + kSlotShotRequest, q - 8);
      put(slot + kSlotScriptLoop, loop ? 1 : 0);
      const int32_t v = S(slot + kSlotShotRequest);
      put(slot + kSlotScriptSideways, shot_is_sideways(v) ? 1 : 0);
      put(slot + kSlotShot, v);
      put(slot + kSlotShotRequest, kNoShotRequest);
      const int32_t n = script_of_shot(v);
      put(slot + kSlotScriptIndex, n);
      guest::store_u32(base, slot + kSlotScriptCursor,
                       guest::load_u32(base, kScriptTable + 4 * static_cast<uint32_t>(n)));
    }
  }
  if (guest::load_u32(base, slot + kSlotShot) >= static_cast<uint32_t>(kNoShotRequest)) {
    clear_script(base, slot);
    put(slot + kSlotShotRequest, kNoShotRequest);
  }
  if (const uint32_t cursor = guest::load_u32(base, slot + kSlotScriptCursor);
      cursor != 0 && guest::load_u32(base, cursor) == kScriptEnd) {
    if (S(slot + kSlotScriptLoop) == 0) {
      clear_script(base, slot);
    } else {
      guest::store_u32(
          base, slot + kSlotScriptCursor,
          guest::load_u32(base, kScriptTable + 4 * guest::load_u32(base, slot + kSlotScriptIndex)));
    }
  }

  const float rest = F(kWRest), unit = F(kWUnit);
  bool drawn = false;
  float u = 0;
  for (int k = 0; k < kWobbleCount; ++k) {
    const uint32_t c = slot + kSlotWobble + kWobbleSize * static_cast<uint32_t>(k);
    if (S(c + kWActive) != 0) {
      const int32_t frame = S(c + kWFrame) + 1;
      put(c + kWFrame, frame);
      if (S(c + kWDuration) < frame) put(c + kWActive, 0);
    }
    if (S(c + kWActive) == 0) continue;
    const float rate = (divide_integer(unit, S(c + kWPeriod)) * F(kRateFactorA)) * F(kRateFactorB);
    const int32_t i = guest::to_s32(rate);
    const int32_t phase =
        static_cast<int32_t>(static_cast<uint32_t>(S(c + kWPhase)) - static_cast<uint32_t>(i));
    put(c + kWPhase, phase);
    if (phase < 0x10000) continue;
    guest::store_f32(base, c + kWRandomPrevious, F(c + kWRandomCurrent));
    float w = F(c + kWRandomWeight);
    if (w > unit) {
      w = unit;
    } else if (w < rest) {
      w = rest;
    }
    guest::store_f32(base, c + kWRandomWeight, w);
    if (w != rest) {
      if (!drawn) {
        sub_8250BD40(ctx, base);
        u = static_cast<float>(static_cast<int32_t>(guest::r32(ctx.r3))) * F(kIntScale);
        drawn = true;
      }
      guest::store_f32(base, c + kWRandomCurrent, guest::fma(w, u, unit - w));
    } else {
      guest::store_f32(base, c + kWRandomCurrent, unit);
    }
    guest::store_u16(base, c + kWPhase, 0);
  }
}

// ---- Camera behaviour of mode 39, the character orbit: r3 = slot. A restart
// resets the slot's camera defaults and control words first. The target
// stands over character 0 at a fixed height above the ground, the distance
// grows with the height of the character's joint 2 above that target, pitch,
// orbit_c and roll rest at kRest, and the yaw turns by the first cast
// record's input value while it lies outside the dead zone (or rests at kRest
// while the yaw-hold word is set). The character index word is left 0.
PPC_FUNC_IMPL(__imp__sub_8241EEE8) {
  using namespace velra::game::scene_timeline;
  using guest::r32;
  constexpr uint32_t kFrameSize = 128;
  constexpr uint32_t kCharacter0X = 0x833B852C;  // f32; z at +8
  constexpr uint32_t kCharacter0Z = 0x833B8534;
  constexpr uint32_t kJointBlocks = 0x833B5310;  // 2048 bytes per character
  constexpr uint32_t kJoint2Row3 = 0xB0;         // row 3 of joint 2's matrix
  constexpr uint32_t kInput = 0x834A3524;        // f32 at +0x1C of the first cast record
  constexpr uint32_t kScene = 0x82E2DB50;
  constexpr uint32_t kGroundQuerySlot = 11;         // byte 44 of the class table
  constexpr uint32_t kGroundQueryArg = 0x82064494;  // f32, third argument
  constexpr uint32_t kTargetHeight = 0x8228BD04;    // f32, above the ground
  constexpr uint32_t kDistancePerHeight = 0x821CE4A4;
  constexpr uint32_t kYawPerInput = 0x821CE4BC;
  constexpr uint32_t kDeadZoneLow = 0x823EC0B8;   // f64
  constexpr uint32_t kDeadZoneHigh = 0x823EC0B0;  // f64
  const uint32_t slot_at = r32(ctx.r3);
  guest::Frame frame(ctx, base, kFrameSize);
  auto& slot = guest::at<SceneTrackSlot>(base, slot_at);
  if (slot.restartRequest != 0) {
    ctx.r3 = slot_at;
    sub_8241ABD8(ctx, base);
    slot.autoShot = 0;
    slot.mode_word = 0;
    slot.moveTriggerEnable = 1;
    slot.moveTriggerBlock = 1;
    slot.framing_selector = 0;
    slot.orbit_direction = 0;
    slot.mode_state[0] = 0;
    slot.mode_state[1] = 0;
    slot.mode_state[2] = 0;
    slot.mode_state[4] = 0;
    slot.scriptOffsetOn = 1;
  } else {
    slot.moveTriggerEnable = 0;
    slot.moveTriggerBlock = 0;
  }
  slot.mode_argument = 0;
  CameraView& camera = slot.guideCamera;
  const uint32_t rest = guest::load_u32(base, kZero);
  for (const uint32_t field :
       {offsetof(CameraView, roll), offsetof(CameraView, orbit_c), offsetof(CameraView, pitch)})
    guest::store_u32(base, slot_at + static_cast<uint32_t>(field), rest);
  guest::store_u32(base, slot_at + offsetof(CameraView, target),
                   guest::load_u32(base, kCharacter0X));
  guest::store_u32(base, slot_at + offsetof(CameraView, target) + 8,
                   guest::load_u32(base, kCharacter0Z));
  ctx.f1 = guest::load_f32(base, kCharacter0X);
  ctx.f2 = guest::load_f32(base, kCharacter0Z);
  ctx.f3 = guest::load_f32(base, kGroundQueryArg);
  ctx.r6 = 0;
  guest::call_virtual(ctx, base, kScene, kGroundQuerySlot);
  const float a = guest::load_f32(base, kTargetHeight) + static_cast<float>(ctx.f1);
  camera.target.y = a;
  const uint32_t j = static_cast<uint32_t>(static_cast<int32_t>(slot.mode_argument));
  const float b = guest::load_f32(base, kJointBlocks + ((j << 11) & 0xFFFFF800u) + kJoint2Row3 + 4);
  const float d = a - b;
  const float m = d >= 0.0f ? a : b;
  camera.distance =
      guest::fma(m - a, guest::load_f32(base, kDistancePerHeight), float(slot.default_distance));
  if (slot.mode_reentered == 0) {
    const float v = guest::load_f32(base, kInput);
    const double low = guest::load_f64(base, kDeadZoneLow);
    const double high = guest::load_f64(base, kDeadZoneHigh);
    if (static_cast<double>(v) < low || static_cast<double>(v) > high)
      camera.yaw = guest::fma(v, guest::load_f32(base, kYawPerInput), float(camera.yaw));
  } else {
    guest::store_u32(base, slot_at + offsetof(CameraView, yaw), rest);
  }
}
