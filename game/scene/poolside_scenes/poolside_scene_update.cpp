// The two per-frame updates of the poolside scene class: the start of the
// frame (props placed, ambient sounds kept, variants switched, drop records
// cleared, channel frames and sway parts re-drawn, evaluators and hierarchies
// stepped, the collision quad handed over while its events play) and the
// second update (queued drops fed to the surface, the shading step, sway
// phases advanced, hierarchies rebuilt, the model objects of the playing
// events stepped).
#include <array>

#include "scene/location_scenes/location_scene_records.h"
#include "scene/location_scenes/location_setup.h"
#include "scene/location_scenes/scene_steps.h"
#include "scene/location_scenes/scene_textures.h"
#include "scene/poolside_scenes/poolside_scene.h"
#include "velra_pch.h"

namespace velra::game::location_scenes::poolside {
namespace {

using guest::load_f32;
using guest::load_u32;
using guest::load_u8;
using guest::r32;
using guest::store_f32;
using guest::store_u32;

// Resets and advances the scene's moving state in guest memory. frame_start empties the drop list,
// brings the motion object to rest, draws new random channel frames and sway values, and steps the
// animation from a rest time. frame_finish hands over the drops stored since then, runs the
// shading, moves the sway phases on and steps the model objects whose events play. The two share
// the drop list, the sway entries and the four hierarchies, so frame_start has to run first. Both
// save the scene object from r3 before any guest call can overwrite it.
constexpr uint32_t kPropCount = 189;
// The count equals the 189 elements that kPoolsideLoad loads; the two must change together, or
// props are left out or addressed past the loaded ones.
constexpr std::array kPlaceProps{steps::identity_props(kPropCount)};
constexpr std::array kDrawState{steps::draw_state()};

constexpr uint32_t kViewMode = 0x82E2DDD8;
constexpr uint32_t kGameMode = 0x833B851B;
constexpr uint32_t kLocationByte = 0x833B745F;
constexpr uint32_t kLocationKinds = 0x833B851C;
constexpr uint32_t kSoundLocationKind = 20;
constexpr uint32_t kSoundManager = 0x83986698;
constexpr uint32_t kAmbientSounds = 0x82B7FDD0;
constexpr uint32_t kStartSound = 0x82667130;
constexpr uint32_t kSoundVolume = 0x82063DE0;
constexpr uint32_t kVariantSwitch = 0x825ACF40;
constexpr uint32_t kVariantSet = 48;
constexpr uint32_t kHelperObject = 0x82E2ED40;

constexpr uint32_t kFrameStepA = 0x825E74D8;
constexpr uint32_t kFrameStepB = 0x825E8CD8;
constexpr uint32_t kFrameStepC = 0x825EECD0;
constexpr uint32_t kLinkStep = 0x825F3030;
constexpr uint32_t kShadingPrepare = 0x825EB2F0;
constexpr uint32_t kKeyframePlayer = 0x82E3ABA0;
constexpr uint32_t kKeyframeStep = 0x825A4320;
constexpr uint32_t kEvaluatorTime = 0x82E3AC04;
constexpr uint32_t kEvaluatorRecord = 0x82E3AC68;
constexpr uint32_t kEvaluatorStep = 0x825AFF68;
constexpr uint32_t kInstanceTime = 0x82E3ACB8;
constexpr uint32_t kInstanceRecords = 0x83C6D010;
constexpr uint32_t kInstanceRecordSize = 80;
constexpr uint32_t kInstanceStepA = 0x825B6458;
constexpr uint32_t kInstanceStepB = 0x825B7330;
constexpr uint32_t kHierarchies = 0x83C67F60;
constexpr uint32_t kHierarchySize = 24;
constexpr uint32_t kHierarchyCount = 4;
constexpr uint32_t kHierarchyBuild = 0x825B8AD8;
constexpr uint32_t kEvaluatorSize = 140;
constexpr uint32_t kEvaluatorMethod = 2;
constexpr uint32_t kLinkSet = 0x82E3AE60;
constexpr uint32_t kParticleStart = 0x82551830;
constexpr uint32_t kQuadEvents = 0x825F3E30;
constexpr uint32_t kSecondGroundFrame = 3;  // r4-r7: vertices, count, triangles, count

constexpr uint32_t kRandomWord = 0x8273FA10;
constexpr uint32_t kRandomFloat = 0x8273F948;
constexpr uint32_t kAmplitudeScale = 0x823EB8DC, kAmplitudeBase = 0x823EBE50;
constexpr uint32_t kPeriodScale = 0x8206434C, kPeriodBase = 0x821CE47C;

constexpr uint32_t kMotionObject = 0x82E3AA70;
constexpr uint32_t kMotionReset = 1;  // v1 = the rest vector
constexpr uint32_t kMotionSettle = 15;
constexpr uint32_t kMotionLength = 0x823EC130;
constexpr uint32_t kFarElementX = 0x823EC12C;
constexpr uint32_t kElementSize = 112;
constexpr uint32_t kFarElement = 40;

constexpr uint32_t kSurfaceDrop = 0x8262AEB0;
constexpr uint32_t kSurfaceEffect = 0x83C653D0;
constexpr uint32_t kPoseDropEvents = 0x82B7FDC4;
constexpr uint32_t kTwinEvents = 0x825F35C0;
constexpr uint32_t kPointEvents = 0x825F3CC0;
constexpr uint32_t kLateEvents = 0x825F4410;
constexpr uint32_t kModelStep = 0x825A57F8;
constexpr uint32_t kLitPoint = 0x83C67C40;
constexpr uint32_t kPointLight = 0x825518F8;
constexpr uint32_t kFrameStep = 0x82E2DD44;

void call(PPCContext& ctx, uint8_t* base, uint32_t target, uint32_t r3) {
  ctx.r3 = r3;
  guest::call_indirect(ctx, base, target);
}

// Passes no arguments; any nonzero r3 is a yes.
bool call_test(PPCContext& ctx, uint8_t* base, uint32_t test) {
  guest::call_indirect(ctx, base, test);
  return r32(ctx.r3) != 0;
}

// Copies the rest value as a raw 32-bit word, so its bits arrive unchanged; count is in words, not
// bytes.
void fill_rest(uint8_t* base, uint32_t address, uint32_t count) {
  const uint32_t rest = load_u32(base, kRestValue);
  for (uint32_t k = 0; k < count; ++k) store_u32(base, address + 4 * k, rest);
}

void ambient_sounds(PPCContext& ctx, uint8_t* base) {
  if (load_u32(base, kViewMode) == 3 || load_u8(base, kGameMode) == 1) return;
  // The location byte is an index into a table of kind bytes, and only kind 20 lets the sounds
  // start.
  if (load_u8(base, kLocationKinds + load_u8(base, kLocationByte)) != kSoundLocationKind) return;
  for (uint32_t k = 0; k < 3; ++k) {
    // The registers are loaded again for each sound, because the start routine may overwrite them.
    ctx.r3 = load_u32(base, kSoundManager);
    ctx.r4 = load_u32(base, kAmbientSounds + 4 * k);
    ctx.r6 = 1;
    ctx.r7 = guest::sign_extend(-1);
    ctx.f1 = load_f32(base, kSoundVolume);
    guest::call_indirect(ctx, base, kStartSound);
  }
}

// Resets every slot up to the capacity, not just those in use. The four words and the one at +16
// are the vector and the float that feed_drops later reads.
void clear_drops(uint8_t* base) {
  for (uint32_t k = 0; k < kDropCapacity; ++k) {
    fill_rest(base, kDrops + kDropSize * k, 4);
    fill_rest(base, kDrops + kDropSize * k + 16, 1);
  }
  store_u32(base, kDropCount, 0);
}

void random_channel_frames(PPCContext& ctx, uint8_t* base) {
  for (uint32_t k = 0; k < kChannelCount; ++k) {
    const uint32_t channel = kChannels + kChannelSize * k;
    guest::call_indirect(ctx, base, kRandomWord);
    // The remainder keeps the frame below the channel's frame count at +4: a random word of 13
    // with 8 frames gives frame 5.
    store_u32(base, channel + 24, checked_remainder(ctx, r32(ctx.r3), load_u32(base, channel + 4)));
  }
}

float random_float(PPCContext& ctx, uint8_t* base) {
  guest::call_indirect(ctx, base, kRandomFloat);
  return static_cast<float>(ctx.f1);
}

// Fills one 16-byte entry per sway part: phase at +0, period at +4, amplitude at +8 and the rest
// value at +12. The phase is a share of the period: with scale 2, base 3 and u2 = 0.5 the period
// is 4, and u3 = 0.25 then starts the part at 1.
void random_sway(PPCContext& ctx, uint8_t* base) {
  for (uint32_t i = 0; i < load_u32(base, kSwayParts + 36); ++i) {
    // The draws happen in the order u1, u2, u3. Moving the calls into the formulas below could
    // change which value receives which random number.
    const float u1 = random_float(ctx, base), u2 = random_float(ctx, base);
    const float u3 = random_float(ctx, base);
    const float amplitude =
        guest::fma(u1, load_f32(base, kAmplitudeScale), load_f32(base, kAmplitudeBase));
    const float period = guest::fma(u2, load_f32(base, kPeriodScale), load_f32(base, kPeriodBase));
    const uint32_t entry = load_u32(base, kSwayParts + 52) + 16 * i;
    store_f32(base, entry + 0, u3 * period);
    store_f32(base, entry + 4, period);
    store_f32(base, entry + 8, amplitude);
    fill_rest(base, entry + 12, 1);
  }
}

// Each group runs its evaluators, when asked to, and then its build. frame_finish passes false,
// which skips the inner loop and only rebuilds. The evaluator count at +16 and the array pointer
// at +8 are read again for each evaluator.
void step_hierarchies(PPCContext& ctx, uint8_t* base, bool with_evaluators) {
  for (uint32_t g = 0; g < kHierarchyCount; ++g) {
    const uint32_t group = kHierarchies + kHierarchySize * g;
    for (uint32_t j = 0; with_evaluators && j < load_u32(base, group + 16); ++j) {
      guest::call_virtual(ctx, base, load_u32(base, group + 8) + kEvaluatorSize * j,
                          kEvaluatorMethod);
    }
    call(ctx, base, kHierarchyBuild, group);
  }
}

void collision_quad(PPCContext& ctx, uint8_t* base) {
  // The test comes before r4 to r7 are loaded, since a guest call may overwrite them.
  const bool playing = call_test(ctx, base, kQuadEvents);
  ctx.r4 = playing ? kQuadVertices : 0;
  ctx.r5 = playing ? 4 : 0;
  ctx.r6 = playing ? kQuadTriangles : 0;
  ctx.r7 = playing ? 2 : 0;
  // The service is called in either case; when no quad event plays it receives zero pointers and
  // zero counts.
  guest::call_virtual(ctx, base, kSecondGroundService, kSecondGroundFrame);
}

// Needs an active byte of exactly 1; unlike event_pair in the shading code, it takes no account of
// the game mode.
bool event_plays(uint8_t* base, uint16_t id) {
  const auto& event = guest::at<EventRecord>(base, kEventRecord);
  return event.active == 1 && event.id == id;
}

// The element motion object's reset: its two end elements come to rest and
// are released. A definition of 0 takes no length and counts no elements, an
// element array of 0 is left alone, and element 40 only exists in an array of
// 41 elements or more.
void settle_motion(PPCContext& ctx, uint8_t* base) {
  const uint32_t rest = load_u32(base, kRestValue);
  guest::v128 v{};
  // All four lanes get the same word, so lane order doesn't matter here.
  for (int k = 0; k < 4; ++k) v.u32[k] = rest;
  ctx.v[1] = v;
  guest::call_virtual(ctx, base, kMotionObject, kMotionReset);
  guest::call_virtual(ctx, base, kMotionObject, kMotionSettle);
  const uint32_t definition = load_u32(base, kMotionObject + 48);
  const uint32_t elements = load_u32(base, kMotionObject + 52);
  // This is the word that chain_setup fills with the chain's spacing at load: 0x82E3AA70 + 48 is
  // the 0x82E3AAA0 it reads the pointer from.
  if (definition != 0) store_u32(base, definition, load_u32(base, kMotionLength));
  const uint32_t count = definition != 0 ? load_u32(base, definition + 20) : 0;
  // Lies 112 * 40 = 4480 bytes past the array start. With a null array this is only a number, and
  // has_far keeps it from being used.
  const uint32_t far = elements + kElementSize * kFarElement;
  if (elements != 0 && count != 0) {
    guest::fill_guest(base, elements, 0, 16);
    guest::fill_guest(base, elements + 32, 0, 16);
  }
  // Count 41 makes element 40 the last one; count 40 leaves only the first element to settle.
  const bool has_far = elements != 0 && count > kFarElement;
  if (has_far) {
    store_u32(base, far, load_u32(base, kFarElementX));
    fill_rest(base, far + 4, 3);
    guest::fill_guest(base, far + 32, 0, 16);
  }
  // Runs after the positions are written, so the copy at +80 takes the new ones. The first element
  // is handled here even with a count of 0, when the zeroing above was skipped.
  for (const uint32_t element : {elements, far}) {
    if (elements == 0 || (element == far && !has_far)) continue;
    guest::copy_guest(base, element + 80, element, 16);
    store_u32(base, element + 96, 0);
  }
}

void feed_drops(PPCContext& ctx, uint8_t* base) {
  // The record block holds kDropCapacity drops; a larger count stops there.
  const uint32_t n = std::min(load_u32(base, kDropCount), kDropCapacity);
  for (uint32_t k = 0; k < n; ++k) {
    ctx.r3 = kSurfaceEffect;
    // The drop's vector travels in v1 and its float at +16 in f1.
    ctx.v[1] = guest::load_v128(base, kDrops + kDropSize * k);
    ctx.f1 = load_f32(base, kDrops + kDropSize * k + 16);
    guest::call_indirect(ctx, base, kSurfaceDrop);
  }
  // Zeroing the count keeps the same drops from being fed twice; any surplus above the capacity is
  // dropped with it.
  store_u32(base, kDropCount, 0);
}

// Adds the frame step to each phase and wraps it at the period. With period 4 and step 1, a phase
// of 3.5 becomes 4.5 and is stored as 0.5, while 2 becomes 3; landing exactly on 4 gives 0. One
// subtraction is enough only while the step is no longer than the period. Nothing moves during a
// pause.
void advance_sway(uint8_t* base) {
  if (load_u32(base, kTimingPause) != 0) return;
  const float step = load_f32(base, kFrameStep);
  for (uint32_t i = 0; i < load_u32(base, kSwayParts + 36); ++i) {
    const uint32_t entry = load_u32(base, kSwayParts + 52) + 16 * i;
    const float p = load_f32(base, entry) + step;
    const float d = p - load_f32(base, entry + 4);
    store_f32(base, entry, d >= 0.0f ? d : p);
  }
}

// The lit point in the world space of the model object: z, y and x rows onto
// the translation row.
void light_point(PPCContext& ctx, uint8_t* base, uint32_t object) {
  guest::v128 v{};
  for (int c = 0; c < 4; ++c) {
    // The translation row at +272 follows three 16-byte rows that start at +224. For lane 1 the
    // sum starts with the word at +276 and adds z times the word at +260. Keep the z, y, x order,
    // as float rounding depends on it.
    float sum = load_f32(base, object + 272 + 4 * c);
    for (const int r : {2, 1, 0}) {
      sum = sum + load_f32(base, kLitPoint + 4 * r) * load_f32(base, object + 224 + 16 * r + 4 * c);
    }
    guest::v128_set_element(v, c, sum);
  }
  ctx.r3 = 0;
  ctx.v[1] = v;
  guest::call_indirect(ctx, base, kPointLight);
}

}  // namespace

void frame_start(PPCContext& ctx, uint8_t* base) {
  const uint32_t object = r32(ctx.r3);
  scene_steps(ctx, base, kPlaceProps);
  ambient_sounds(ctx, base);
  ctx.r3 = object + kVariantSet;
  ctx.r4 = load_u32(base, kViewMode);
  guest::call_indirect(ctx, base, kVariantSwitch);
  call(ctx, base, kFrameStepA, object);
  if (load_u8(base, kGameMode) == 5) {
    ctx.r4 = 0;
    guest::call_virtual(ctx, base, kHelperObject, 1);
  }
  call(ctx, base, kFrameStepB, object);
  clear_drops(base);
  // The calls above may have changed r3, and scene_steps gets the object through it.
  ctx.r3 = object;
  scene_steps(ctx, base, kDrawState);
  // This entry point is settle_motion; it takes no arguments from the registers.
  sub_825E9A90(ctx, base);
  call(ctx, base, kFrameStepC, object);
  random_channel_frames(ctx, base);
  call(ctx, base, kKeyframeStep, kKeyframePlayer);
  random_sway(ctx, base);
  // Sets the time word at +28 of the animated object at 0x82E3ABE8 before the evaluator steps;
  // line for line, the instance time below does the same for the one at 0x82E3AC9C.
  fill_rest(base, kEvaluatorTime, 1);
  call(ctx, base, kEvaluatorStep, kEvaluatorRecord);
  fill_rest(base, kInstanceTime, 1);
  // These are the four 80-byte records that anim_records builds at load. Each one goes through
  // step A and then step B before the next begins.
  for (uint32_t k = 0; k < 4; ++k) {
    call(ctx, base, kInstanceStepA, kInstanceRecords + kInstanceRecordSize * k);
    call(ctx, base, kInstanceStepB, kInstanceRecords + kInstanceRecordSize * k);
  }
  step_hierarchies(ctx, base, true);
  call(ctx, base, kLinkStep, kLinkSet);
  guest::call_indirect(ctx, base, kParticleStart);
  collision_quad(ctx, base);
}

void frame_finish(PPCContext& ctx, uint8_t* base) {
  const uint32_t object = r32(ctx.r3);
  scene_steps(ctx, base, kDrawState);
  feed_drops(ctx, base);
  call(ctx, base, kShadingPrepare, object);
  call(ctx, base, kShadingStep, object);
  advance_sway(base);
  step_hierarchies(ctx, base, false);
  const auto& event = guest::at<EventRecord>(base, kEventRecord);
  bool pose_drops = false;
  // An event that isn't active ends the loop before its first pass, so pose_drops stays false. The
  // three words are the same table that decides the first prop in draw_hub.
  for (uint32_t k = 0; k < 3 && event.active == 1; ++k) {
    pose_drops |= load_u32(base, kPoseDropEvents + 4 * k) == event.id;
  }
  if (pose_drops) guest::call_indirect(ctx, base, kPoseDropStep);
  // The checks from here on are independent, so several model objects can step in one call.
  if (call_test(ctx, base, kTwinEvents)) call(ctx, base, kModelStep, model_object(1));
  if (event_plays(base, 159)) call(ctx, base, kModelStep, model_object(2));
  if (event_plays(base, 212)) call(ctx, base, kModelStep, model_object(3));
  if (call_test(ctx, base, kPointEvents)) {
    call(ctx, base, kModelStep, model_object(4));
    // Comes after the step, so the point is transformed by the matrix as the step leaves it.
    light_point(ctx, base, model_object(4));
  }
  // The point, quad and late tests are the same routines draw_hub asks before drawing its props,
  // so stepping and drawing go by the same answers.
  if (call_test(ctx, base, kQuadEvents)) guest::call_indirect(ctx, base, kQuadStep);
  if (call_test(ctx, base, kLateEvents)) guest::call_indirect(ctx, base, kLateStep);
}

}  // namespace velra::game::location_scenes::poolside

using namespace velra::game::location_scenes::poolside;

// First update of the poolside class (r3 = the scene object).
PPC_FUNC_IMPL(__imp__sub_825E64F0) { frame_start(ctx, base); }

// Second update of the poolside class (r3 = the scene object).
PPC_FUNC_IMPL(__imp__sub_825E6A30) { frame_finish(ctx, base); }

// The element motion object's reset and the release of its end elements.
PPC_FUNC_IMPL(__imp__sub_825E9A90) { settle_motion(ctx, base); }
