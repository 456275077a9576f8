// Location scene class D: its loader, start, frame update, draw-word and
// composite set-up, animation clock, phase step and motion step over the
// scene step engines.
#include "core/engine/shader_state.h"
#include "guest.h"
#include "scene/location_scenes/location_scene_records.h"
#include "scene/location_scenes/scene_steps.h"
#include "velra_pch.h"

namespace velra::game::location_scenes {
namespace {

using namespace steps;

constexpr uint32_t kClassDProps = 0x82E329A0;
constexpr uint32_t kClassDParts[] = {0x82E33D78, 0x82E33DD8, 0x82E33E38};
constexpr uint32_t kClassDComposites[] = {0x82E33E98, 0x82E33ECC, 0x82E33F00};
constexpr uint32_t kClassDAnimated = 0x82E33F34;
constexpr uint32_t kClassDModel = 0x82E34070;
constexpr uint32_t kClassDModelMatrix = 0x83C4FC80;
constexpr uint32_t kModelSetup = 0x825A5530;
constexpr uint32_t kGroundService = 0x82E2DB50;
constexpr uint32_t kGroundVertices = 0x834BD828;
constexpr uint32_t kGroundTriangles = 0x834BD868;
constexpr uint32_t kFrameAnims = 0x82B822F0;  // ten 32-byte texture frame animations
constexpr uint32_t kParams = 0x82B82430;      // six 48-byte animated parameter records
constexpr uint32_t kParamCount = 6;
constexpr uint32_t kParamStart = 0x825D80B8;
constexpr uint32_t kEventTest = 0x825D8730;
constexpr uint32_t kGroundPiece = 0x825D8798;
constexpr uint32_t kZero = 0x823E9434;
constexpr uint32_t kOne = 0x82063DE0;

// The animated model takes prop 1 as its source and the base matrix by value
// from r6: doubleword k in argument slot 3 + k (r6 to r10, then the caller's
// argument area), as the model set-up reads it, then the words 0, 0 and 1.
void set_up_model(PPCContext& ctx, uint8_t* base, uint32_t object) {
  guest::Frame frame(ctx, base, 0xA0);
  engine::pass_matrix_in_slots(ctx, base, frame.sp(), engine::load_mat4(base, kClassDModelMatrix),
                               3);
  engine::set_word_after_matrix(base, frame.sp(), 3, 11, 0);
  engine::set_word_after_matrix(base, frame.sp(), 3, 12, 0);
  engine::set_word_after_matrix(base, frame.sp(), 3, 13, 1);
  ctx.r3 = kClassDModel;
  ctx.r4 = guest::load_u32(base, object + 4) + 40;
  ctx.r5 = 1;
  guest::call_indirect(ctx, base, kModelSetup);
}

// Hands the moving ground piece to the ground service (its method 3).
void register_ground_piece(PPCContext& ctx, uint8_t* base, uint32_t) {
  ctx.r4 = kGroundVertices;
  ctx.r5 = 4;
  ctx.r6 = kGroundTriangles;
  ctx.r7 = 2;
  guest::call_virtual(ctx, base, kGroundService, 3);
}

// Each parameter record gets a random start, then a time of twice its
// texture frame animation's current frame.
void start_params(PPCContext& ctx, uint8_t* base, uint32_t) {
  for (uint32_t i = 0; i < kParamCount; ++i) {
    const uint32_t record = kParams + 48 * i;
    ctx.r3 = record;
    guest::call_indirect(ctx, base, kParamStart);
    const uint32_t frame = guest::load_u32(base, kFrameAnims + 32 * i + 28);
    guest::store_f32(base, record + 44, static_cast<float>(static_cast<double>(2 * frame)));
  }
}

void move_ground_piece(PPCContext& ctx, uint8_t* base, uint32_t object) {
  ctx.r3 = object;
  guest::call_indirect(ctx, base, kEventTest);
  if (guest::r32(ctx.r3) == 0) return;
  ctx.r3 = object;
  guest::call_indirect(ctx, base, kGroundPiece);
}

// Unpaused, each parameter record's fraction (+12) steps by its rate (+20)
// and wraps at one, its time (+44) by one; a record whose time reaches its
// duration (+36) starts again at random.
void step_params(PPCContext& ctx, uint8_t* base, uint32_t) {
  if (guest::load_u32(base, kTimingPause) != 0) return;
  for (uint32_t i = 0; i < kParamCount; ++i) {
    const uint32_t r = kParams + 48 * i;
    const float one = guest::load_f32(base, kOne);
    float p = guest::load_f32(base, r + 12) + guest::load_f32(base, r + 20);
    const float time = guest::load_f32(base, r + 44) + one;
    guest::store_f32(base, r + 44, time);
    if (p - one >= 0.0f) p = p - one;
    guest::store_f32(base, r + 12, p);
    if (!(time < guest::load_f32(base, r + 36))) {
      ctx.r3 = r;
      guest::call_indirect(ctx, base, kParamStart);
    }
  }
}

constexpr SceneStep kClassDLoad[] = {
    reserve(0x0201E810), commit(0x27B0), load_props(kClassDProps, 127), named(set_up_model),
    call(0x825D71B8),  // draw words, part tables and composites
    call(0x825D7858),  // effect texture
};

constexpr SceneStep kClassDLinks[] = {
    named_records(0x82B81C1C, 3, LinkValue::SharedRecords),
    named_records(0x82B81E44, 10, LinkValue::PropTable),
    placement_records(0x83C4FD18, 27, LinkValue::SharedRecords),
    placement_records(0x83C515C8, 21, LinkValue::PropTable),
    placement_records(0x83C4E388, 18, LinkValue::PropTable),
    placement_records(0x83C4F798, 10, LinkValue::PropTable),
    part_table(kClassDParts[0]),
    part_table(kClassDParts[1]),
    part_table(kClassDParts[2]),
    composite(kClassDComposites[0], kClassDParts[0]),
    composite(kClassDComposites[1], kClassDParts[1]),
    composite(kClassDComposites[2], kClassDParts[2]),
    animated_object(kClassDAnimated, 0x82B81ED8, 0x82B81D5C),
};

constexpr SceneStep kClassDStart[] = {
    identity_props(127),
    draw_state(),
    named(register_ground_piece),
    composite_start(kClassDComposites[0]),
    composite_start(kClassDComposites[1]),
    composite_start(kClassDComposites[2]),
    clock_reset(kClassDAnimated + 28, kZero),
    call(0x825D7938),  // frame textures of the screen animation
    call(0x825D7E80),  // random start frames
    named(start_params),
};

constexpr SceneStep kClassDFrame[] = {
    draw_state(),       named(move_ground_piece), counter40(),
    call(0x825D7F90),  // texture frame animation
    named(step_params),
};

constexpr ClockEntry kClassDClockEntries[] = {
    {kClassDComposites[0] + 28, kClassDComposites[0] + 48},
    {kClassDComposites[1] + 28, kClassDComposites[1] + 48},
    {kClassDComposites[2] + 28, kClassDComposites[2] + 48},
    {kClassDAnimated + 28},
};
constexpr SceneClock kClassDClock{kClassDClockEntries};

constexpr PhaseCall kClassDPhases[] = {
    {4, 0x825B0050, kClassDComposites[0]},
    {4, 0x825B0050, kClassDComposites[1]},
    {4, 0x825B0050, kClassDComposites[2]},
};

constexpr VariantStep kClassDMotion{0x823EBF34, 0x823EBF30, 0x825AD290, 48};

}  // namespace
}  // namespace velra::game::location_scenes

using namespace velra::game::location_scenes;

PPC_FUNC_IMPL(__imp__sub_825D6910) { scene_steps(ctx, base, kClassDLoad); }
PPC_FUNC_IMPL(__imp__sub_825D71B8) { scene_steps(ctx, base, kClassDLinks); }
PPC_FUNC_IMPL(__imp__sub_825D6A28) { scene_steps(ctx, base, kClassDStart); }
PPC_FUNC_IMPL(__imp__sub_825D6BC0) { scene_steps(ctx, base, kClassDFrame); }
PPC_FUNC_IMPL(__imp__sub_825D6CD8) { scene_clock(ctx, base, kClassDClock); }
PPC_FUNC_IMPL(__imp__sub_825D6F80) { phase_switch(ctx, base, kClassDPhases); }
PPC_FUNC_IMPL(__imp__sub_825D6FD0) { variant_step(ctx, base, kClassDMotion); }
