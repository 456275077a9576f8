// The poolside scene's light-view pass: the target pattern, with the light
// placed by the scene's own rules in its special event states and the
// scene's model objects drawn into the pass.
#include <cmath>
#include <limits>

#include "scene/location_scenes/offscreen_passes.h"
#include "velra_pch.h"

namespace velra::game::location_scenes {
namespace {

using guest::load_f32;
using guest::load_u32;
using guest::store_f32;

// Describes two guest draw passes of the poolside scene as constant rows with callbacks, which the
// two entry points at the end hand to shared pass routines. For the light view, place_light picks
// a LightPlacement by state id and timer, apply turns it into two points and three extra floats in
// the view record, and light_view_objects issues the draws. For the effect pass, effect_objects
// issues the draws and effect_object_vector fills one vector. The state words, the timer and the
// cached directions live in guest memory, so nothing is kept on the host side between calls.
constexpr uint32_t kLightView = 0x82E3A960;
constexpr uint32_t kEventMode = 0x833B4C68;
constexpr uint32_t kGameMode = 0x833B851B;
constexpr uint32_t kSubState = 0x833B4C6C;
constexpr uint32_t kStateId = 0x833B4C6E;
constexpr uint32_t kStateTimer = 0x833B4C84;
constexpr uint32_t kDirectionGuard = 0x83DCBBC0;
// Both records are translation rows of the matrices the rope code reads through
// kCharacterMatrices: 0x833B5310 + 64·2 + 48 = 0x833B53C0 for matrix 2, and 64·1 in its place
// gives 0x833B5380.
constexpr uint32_t kSourceRecord2 = 0x833B53C0;  // character 0's position record 2
constexpr uint32_t kSourceRecord1 = 0x833B5380;  // and record 1

// A direction built on first use: n3 of three image floats and the zero w.
struct LightDirection {
  // The built direction is kept at vector, and bit marks it as built in the shared kDirectionGuard
  // word, so every direction needs a bit and a vector of its own.
  uint32_t vector, bit;
  uint32_t x, y, z;
};

// P: a vector of guest data (point = 0 then the three floats).
struct LightPlacement {
  // The fields are guest addresses, not values, apart from the direction's bit. The point,
  // distance and params are loaded anew on each apply, while the direction keeps the value of its
  // first build.
  uint32_t point;  // 16-byte vector, or 0: the floats below
  uint32_t px, py, pz;
  LightDirection direction;
  uint32_t distance;
  uint32_t param40;  // data word (float)
  uint32_t param44, param48;
};

constexpr uint32_t kZero = 0x823E9434;

constexpr LightPlacement kState4{kSourceRecord2,
                                 0,
                                 0,
                                 0,
                                 {0x83DCBB70, 0x10, 0x82200B40, 0x823EC9E0, 0x821CE85C},
                                 0x821CE610,
                                 0x82E71D60,
                                 0x8228BD68,
                                 0x822895F4};
// The three state 23 rows share these components, yet each caches its result under a separate
// vector and guard bit.
constexpr uint32_t kS23x = 0x822895E4, kS23y = 0x821CE49C, kS23z = 0x823EC9E4;
// One address serves all three coordinates, so this fixed point has equal x, y and z.
constexpr LightPlacement kState23Early{
    0,          0x823E9438, 0x823E9438, 0x823E9438, {0x83DCBB90, 0x4, kS23x, kS23y, kS23z},
    0x821CE108, 0x82E71D64, 0x82289314, 0x821CE424};
constexpr LightPlacement kState23Late{
    kSourceRecord2, 0,          0,          0,         {0x83DCBB80, 0x8, kS23x, kS23y, kS23z},
    0x821CE108,     0x82E71D64, 0x82289314, 0x821CE424};
constexpr LightPlacement kState23Low{
    0,          0x823EC9E8, 0x820BD90C, 0x8228B9B0, {0x83DCBBA0, 0x2, kS23x, kS23y, kS23z},
    0x821CE108, 0x82E71D60, 0x82289314, 0x821CE424};
constexpr LightPlacement kState26{0,
                                  0x823EC9F0,
                                  0x821CE85C,
                                  0x8228BA8C,
                                  {0x83DCBBB0, 0x1, 0x823EC780, 0x823EC784, 0x82200DFC},
                                  0x822895F4,
                                  0x82E71D5C,
                                  0x821CE610,
                                  0x821CE424};
constexpr uint32_t kState23Threshold = 0x823EC9EC;
constexpr uint32_t kState4LateParam = 0x823EBB90;

// x, y, z and w times the refined reciprocal square root of x² + y² + z²;
// zero for a zero length.
void unit_vector(float v[4]) {
  // w takes no part in the length but is scaled with the other lanes below.
  const float l = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
  // Without this exit a zero vector would divide by zero and spread infinities and NaNs into the
  // view.
  if (l == 0.0f) {
    for (int i = 0; i < 4; ++i) v[i] = 0.0f;
    return;
  }
  const float e = 1.0f / std::sqrt(l);
  // One Newton step sharpens the estimate. For (3, 0, 4), l = 25 and e = 0.2, the factor is 1.5 -
  // 0.5·25·0.04 = 1, and the vector becomes (0.6, 0, 0.8).
  const float e1 = e * (1.5f - 0.5f * l * e * e);
  for (int i = 0; i < 4; ++i) v[i] = v[i] * e1;
}

// The direction's vector, built and guarded on first use.
uint32_t direction_of(uint8_t* base, const LightDirection& d) {
  const uint32_t guard = load_u32(base, kDirectionGuard);
  // Once the bit is set, later changes to the source floats have no effect on the cached vector.
  if ((guard & d.bit) == 0) {
    float v[4] = {load_f32(base, d.x), load_f32(base, d.y), load_f32(base, d.z),
                  load_f32(base, kZero)};
    unit_vector(v);
    for (uint32_t l = 0; l < 4; ++l) store_f32(base, d.vector + 4 * l, v[l]);
    // Only this direction's bit is added, because the other bits of the word record the other
    // rows' vectors.
    guest::store_u32(base, kDirectionGuard, guard | d.bit);
  }
  return d.vector;
}

// Source P, target P + d·D lane by lane.
void place(uint8_t* base, uint32_t view, const float p[3], uint32_t direction, float d) {
  for (uint32_t l = 0; l < 3; ++l) {
    // The kViewTarget slot gets P itself, and the kViewEye slot gets the point d along the
    // direction from P. The fourth word of either slot is not written.
    store_f32(base, view + kViewTarget + 4 * l, p[l]);
    store_f32(base, view + kViewEye + 4 * l,
              guest::fma(d, load_f32(base, direction + 4 * l), p[l]));
  }
}

void apply(uint8_t* base, uint32_t view, const LightPlacement& row) {
  float p[3];
  for (uint32_t l = 0; l < 3; ++l) {
    // A vector's lanes lie 4 bytes apart, whereas the fixed floats may sit anywhere and so have
    // one address each.
    p[l] = row.point != 0 ? load_f32(base, row.point + 4 * l)
                          : load_f32(base, l == 0   ? row.px
                                           : l == 1 ? row.py
                                                    : row.pz);
  }
  place(base, view, p, direction_of(base, row.direction), load_f32(base, row.distance));
  store_f32(base, view + kViewExtra, load_f32(base, row.param40));
  store_f32(base, view + kViewExtra + 4, load_f32(base, row.param44));
  store_f32(base, view + kViewExtra + 8, load_f32(base, row.param48));
}

// The state timer as the guest's saturating conversion to a signed word.
int32_t timer_ticks(float t) {
  // The limits are tested before the cast because converting a NaN or an out-of-range float to
  // int32_t is undefined in C++. In range the cast drops the fraction, so 530.9 becomes 530.
  if (std::isnan(t) || t < -2147483648.0f) return std::numeric_limits<int32_t>::min();
  if (t >= 2147483648.0f) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(t);
}

bool place_light(PPCContext&, uint8_t* base, uint32_t view) {
  const bool playing =
      guest::load_u8(base, kEventMode) == 1 || guest::load_u8(base, kGameMode) == 2;
  // False means that no placement was written to the view; the same result is returned at the end
  // for a state without a rule.
  if (!playing) return false;
  const uint16_t state = guest::load_u16(base, kStateId);
  const int32_t v = timer_ticks(load_f32(base, kStateTimer));
  const uint32_t uv = static_cast<uint32_t>(v);
  if (state == 4) {
    apply(base, view, kState4);
    // The window is inclusive and covers 100 whole ticks, 531 to 630. Within it the light hangs on
    // record 1 instead of record 2 and the first extra float changes; the other two keep what
    // apply stored.
    if (guest::load_u16(base, kSubState) == 6 && v >= 531 && v <= 630) {
      const float p[3] = {load_f32(base, kSourceRecord1), load_f32(base, kSourceRecord1 + 4),
                          load_f32(base, kSourceRecord1 + 8)};
      store_f32(base, view + kViewExtra, load_f32(base, kState4LateParam));
      // The cached vector is read directly, which relies on the apply call above having built it
      // through direction_of.
      place(base, view, p, kState4.direction.vector, load_f32(base, kState4.distance));
    }
    return true;
  }
  if (state == 23) {
    // The timer's word read unsigned: a negative timer counts as late.
    const float fv = static_cast<float>(uv);
    // The negated test also sends an unordered comparison, one with a NaN threshold, to the low
    // row.
    if (!(fv > load_f32(base, kState23Threshold))) {
      apply(base, view, kState23Low);
    } else {
      // Above the threshold, tick 310 still uses the fixed early point and tick 311 starts
      // following record 2. A timer of -1 reads as 4294967295 and so can never be early.
      apply(base, view, uv < 311 ? kState23Early : kState23Late);
    }
    return true;
  }
  if (state == 26) {
    apply(base, view, kState26);
    return true;
  }
  return false;
}

constexpr uint32_t kModelObjectDraw = 0x825A6F18;
constexpr uint32_t kPointEventTest = 0x825F3CC0;
constexpr uint32_t kLateEventTest = 0x825F4410;
constexpr uint32_t kSceneObjectDraw = 0x825F3800;
constexpr uint32_t kLightViewPass = 3;

// The model objects of running events, then the scene's own draw, in pass 3.
void light_view_objects(PPCContext& ctx, uint8_t* base, uint32_t object) {
  const std::pair<uint32_t, uint32_t> models[] = {{kPointEventTest, 0x82E3B3C0},
                                                  {kLateEventTest, 0x82E3B660}};
  // Each test leaves its answer in r3, so the model address is loaded into r3 only after the
  // answer has been checked.
  for (const auto& [test, model] : models) {
    guest::call_indirect(ctx, base, test);
    if (guest::r32(ctx.r3) == 0) continue;
    ctx.r3 = model;
    ctx.r4 = kLightViewPass;
    guest::call_indirect(ctx, base, kModelObjectDraw);
  }
  // This routine is the entry point in poolside_presentation.cpp. Pass 3 is not mode 0, so its
  // posed element is left out here.
  ctx.r3 = object;
  ctx.r4 = kLightViewPass;
  guest::call_indirect(ctx, base, kSceneObjectDraw);
}

constexpr TargetPassRow kPoolsideLightView{.pass = kTargetPassRecord,
                                           .view = kLightView,
                                           .fill_view = fill_default_view,
                                           .extra_draw = nullptr,
                                           .place_view = place_light,
                                           .object_draw = light_view_objects};

constexpr uint32_t kEffectPropList = 0x82B7F680;  // 45 prop indices
constexpr uint32_t kEffectPropCount = 45;
constexpr uint32_t kEffectIds = 0x82B7FDC4;  // three state ids
constexpr uint32_t kEffectTexture = 0x83985480;
constexpr uint32_t kPassFloat = 0x821E083C;
constexpr uint32_t kObjectVector = 0x83459AE0;
constexpr uint32_t kObjectVectorY = 0x821CE4BC;
constexpr uint32_t kEventActive = 0x834204BC;
constexpr uint32_t kEventId = 0x833B7454;
constexpr uint32_t kEffectPass = 1;

constexpr uint32_t kQuadEventTest = 0x825F3E30;
constexpr uint32_t kComposite = 0x82E3ABE8;
constexpr uint32_t kCompositeStep = 0x825AE108;
constexpr uint32_t kSwaySet = 0x83C676D0;
constexpr uint32_t kSwayDraw = 0x825EC7F0;
constexpr uint32_t kGroupDraws = 0x825F2200;
constexpr uint32_t kSceneDrawA = 0x825F1A00;
constexpr uint32_t kSceneDrawB = 0x825F0180;
constexpr uint32_t kSceneDrawC = 0x825EB1B0;

void call_pass(PPCContext& ctx, uint8_t* base, uint32_t routine, uint32_t r3) {
  ctx.r3 = r3;
  ctx.r4 = kEffectPass;
  guest::call_indirect(ctx, base, routine);
}

// Under the pass's draw flags.
void flagged(PPCContext& ctx, uint8_t* base, uint32_t routine, uint32_t r3) {
  // Callers need not set the bits themselves, but they are cleared afterwards even if they were
  // set on entry.
  guest::store_u32(base, kPassDrawFlags, load_u32(base, kPassDrawFlags) | kPassDrawFlagBits);
  ctx.r3 = r3;
  guest::call_indirect(ctx, base, routine);
  // The word is read again after the call, so changes the routine made to other bits survive.
  guest::store_u32(base, kPassDrawFlags, load_u32(base, kPassDrawFlags) & ~kPassDrawFlagBits);
}

bool test_says(PPCContext& ctx, uint8_t* base, uint32_t test) {
  guest::call_indirect(ctx, base, test);
  return guest::r32(ctx.r3) != 0;
}

// The model objects, animated groups, sway parts and scene draws of pass 1.
void effect_objects(PPCContext& ctx, uint8_t* base, uint32_t object) {
  // Unlike place_light, this accepts only event mode 1; game mode 2 does not count.
  if (guest::load_u8(base, kEventMode) == 1) {
    const uint16_t state = guest::load_u16(base, kStateId);
    for (uint32_t k = 0; k < 3; ++k) {
      if (load_u32(base, kEffectIds + 4 * k) != state) continue;
      call_pass(ctx, base, kModelObjectDraw, 0x82E3AE80);
      // Stopping at the first match keeps the model from being drawn twice if the table repeats an
      // id.
      break;
    }
  }
  if (test_says(ctx, base, kLateEventTest)) call_pass(ctx, base, kModelObjectDraw, 0x82E3B660);
  // An active event 2 is the one in which pool_hop_elements draws its elements. The composite
  // step, scene draw A and the group draws are left out while it runs.
  if (!(load_u32(base, kEventActive) != 0 && load_u32(base, kEventId) == 2)) {
    flagged(ctx, base, kCompositeStep, kComposite);
    call_pass(ctx, base, kSceneDrawA, object);
    call_pass(ctx, base, kGroupDraws, object);
  }
  call_pass(ctx, base, kSceneDrawB, object);
  // The routine is the sway_parts entry point, which takes the set in r3 and draws its base object
  // before its parts.
  flagged(ctx, base, kSwayDraw, kSwaySet);
  call_pass(ctx, base, kSceneDrawC, object);
  if (test_says(ctx, base, kQuadEventTest)) {
    // Passing the event test is not enough: the object's own virtual method in slot 1 must also
    // return nonzero before it is drawn.
    guest::call_virtual(ctx, base, 0x82E3B510, 1);
    if (guest::r32(ctx.r3) != 0) call_pass(ctx, base, kModelObjectDraw, 0x82E3B510);
  }
  call_pass(ctx, base, kSceneObjectDraw, object);
}

void effect_object_vector(uint8_t* base) {
  const float zero = load_f32(base, kZero);
  // The first lane is the float at 0x821E083C, which the effect row also names as its block_float
  // and the ripple code reads as its water level. Changing that guest float affects all three.
  const float v[4] = {load_f32(base, kPassFloat), load_f32(base, kObjectVectorY), zero, zero};
  for (uint32_t l = 0; l < 4; ++l) store_f32(base, kObjectVector + 4 * l, v[l]);
}

constexpr ThreeStagePassRow kPoolsideEffectPass{.effect = kThreeStageEffect,
                                                .block_float = kPassFloat,
                                                .prop_indices = kEffectPropList,
                                                .prop_count = kEffectPropCount,
                                                .prop_matrix = true,
                                                .after_props = nullptr,
                                                .texture_word = kEffectTexture,
                                                .preset_at_start = true,
                                                .props_after_variant = 0,
                                                .object_draws = effect_objects,
                                                .before_jobs = effect_object_vector};

}  // namespace
}  // namespace velra::game::location_scenes

using namespace velra::game::location_scenes;

PPC_FUNC_IMPL(__imp__sub_825E7968) { target_pass(ctx, base, kPoolsideLightView); }
PPC_FUNC_IMPL(__imp__sub_825E8F68) { three_stage_pass(ctx, base, kPoolsideEffectPass); }
