// The camera-target scene: 82 props, a model instance, a 960 x 528 render
// texture that its off-screen camera pass fills, the animated flip-book prop,
// a 40-frame texture sequence shown by its screen pass and a particle
// emitter spawning on a circle. Its start-up, reset, frame update, prop draw,
// textures and spawn point over the scene engines, and its screen callback.
#include "core/engine/shader_state.h"
#include "guest.h"
#include "platform/crt/crt.h"
#include "scene/animation_evaluators/draw_objects.h"
#include "scene/location_scenes/location_scene_records.h"
#include "scene/location_scenes/prop_draw.h"
#include "scene/location_scenes/queue_commands.h"
#include "scene/location_scenes/scene_methods.h"
#include "scene/location_scenes/scene_steps.h"
#include "scene/location_scenes/scene_textures.h"
#include "scene/motion_prop_scenes/camera_target_scene.h"
#include "velra_pch.h"

namespace velra::game::location_scenes {
namespace {

using namespace steps;
using guest::load_f32;
using guest::load_u32;
using guest::store_f32;
using guest::store_u32;

constexpr uint32_t kProps = 0x82E35380;
constexpr uint32_t kPropCount = 82;
constexpr uint32_t kWorkReserve = 0x01358810;
constexpr uint32_t kWorkCommit = 0x00009510;
constexpr uint32_t kParticleCount = 128;
constexpr uint32_t kParticleBuffer = 0x3000;
constexpr uint32_t kModelInstanceRecords = 0x83C0B740;
constexpr uint32_t kTurningAngleReset = 0x82E706E4;
constexpr uint32_t kWarmUpTicks = 100;
constexpr uint32_t kFrameCounterWord = 44;
constexpr uint32_t kSequenceFrames = 40;
constexpr uint32_t kZero = 0x823E9434;
constexpr uint32_t kOne = 0x82063DE0;
constexpr uint32_t kSpawnCircle = 0x83C553D0;
constexpr uint32_t kSpawnTurn = 0x821E0854;
constexpr uint32_t kSpawnRadius = 0x821CE4BC;

// Neighbours reached by address.
constexpr uint32_t kModelInstanceSetup = 0x825DF198;
constexpr uint32_t kParticleArray = 0x825DBA78;
constexpr uint32_t kBindCallbacks = 0x82628408;
constexpr uint32_t kQueueScreen = 0x825DE140;

// The 128 effect particles and two particle buffers from the work area,
// handed to the emitter's set-up (its method 1).
void set_up_emitter(PPCContext& ctx, uint8_t* base, uint32_t object) {
  ctx.r3 = object;
  ctx.r4 = kParticleCount;
  guest::call_indirect(ctx, base, kParticleArray);
  const uint32_t particles = guest::r32(ctx.r3);
  uint32_t buffers[2];
  for (uint32_t& b : buffers) {
    b = load_u32(base, object + 16);
    ctx.r4 = kParticleBuffer;
    guest::call_virtual(ctx, base, object, kArenaCommit);
  }
  ctx.r4 = particles;
  ctx.r5 = kParticleCount;
  ctx.r6 = buffers[0];
  ctx.r7 = buffers[1];
  ctx.r8 = 0;
  ctx.r9 = 0;
  guest::call_virtual(ctx, base, kCameraTargetEmitter, 1);
}

// The model instance takes its pose data on the next frame.
void mark_model_instance(PPCContext&, uint8_t* base, uint32_t object) {
  const auto handle = static_cast<int32_t>(load_u32(base, object + 80));
  if (handle < 0) return;
  const uint32_t record = kModelInstanceRecords + 128 * static_cast<uint32_t>(handle);
  if (load_u32(base, record + 64) != 0) store_u32(base, record + 104, 1);
}

// Binds the particle callbacks, sets the emitter up again from its own
// words when it has particles, and clears its buffer state.
void restart_emitter(PPCContext& ctx, uint8_t* base, uint32_t) {
  constexpr uint32_t e = kCameraTargetEmitter;
  ctx.r3 = e;
  ctx.r4 = 1;
  ctx.r5 = kCameraTargetParticleStart;
  ctx.r6 = kCameraTargetParticleUpdate;
  ctx.r7 = kCameraTargetParticleFilter;
  guest::call_indirect(ctx, base, kBindCallbacks);
  if (load_u32(base, e + 12) != 0) {
    ctx.r4 = load_u32(base, e + 12);
    ctx.r5 = load_u32(base, e + 48);
    ctx.r6 = load_u32(base, e + 16);
    ctx.r7 = load_u32(base, e + 20);
    ctx.r8 = load_u32(base, e + 24);
    ctx.r9 = load_u32(base, e + 28);
    guest::call_virtual(ctx, base, e, 1);
  }
  store_u32(base, e + 40, 0);
  store_u32(base, e + 44, 1);
  store_u32(base, e + 36, 0);
  store_u32(base, e + 32, 0);
}

void emitter_frame(PPCContext& ctx, uint8_t* base, uint32_t object) {
  ctx.r3 = object;
  guest::call_indirect(ctx, base, kCameraTargetSpawnPoint);
  ctx.r3 = object;
  guest::call_indirect(ctx, base, kCameraTargetEmitterTick);
}

// The emitter runs ahead: each tick from a new spawn point, the frame
// counter following.
void warm_up(PPCContext& ctx, uint8_t* base, uint32_t object) {
  for (uint32_t i = 0; i < kWarmUpTicks; ++i) {
    emitter_frame(ctx, base, object);
    store_u32(base, object + kFrameCounterWord, load_u32(base, object + kFrameCounterWord) + 1);
  }
}

bool paused(const uint8_t* base) { return load_u32(base, kTimingPause) != 0; }

void step_prop(PPCContext& ctx, uint8_t* base, uint32_t) {
  if (paused(base)) return;
  ctx.r3 = kModelFlipbookProp;
  ctx.f1 = load_f32(base, kOne);
  guest::call_indirect(ctx, base, kModelFlipbookPropUpdate);
}

// The instance's pose block, then its deformation parameters.
void model_pose(PPCContext& ctx, uint8_t* base, uint32_t object) {
  for (const uint32_t target : {0x824AF538u, 0x824AF888u}) {
    ctx.r3 = load_u32(base, object + 80);
    ctx.r4 = 0;
    guest::call_indirect(ctx, base, target);
  }
}

void toggle_and_sequence(PPCContext&, uint8_t* base, uint32_t object) {
  store_u32(base, object + 84, load_u32(base, object + 84) ^ 1u);
  if (paused(base)) return;
  store_u32(base, kCameraTargetFrame, (load_u32(base, kCameraTargetFrame) + 1) % kSequenceFrames);
}

constexpr SceneStep kCameraTargetStart[] = {
    reserve(kWorkReserve),     commit(kWorkCommit), load_props_unless_null(kProps, kPropCount),
    call(kModelInstanceSetup),
    call(0x825DDEB8),  // render texture
    named(set_up_emitter),
};

constexpr SceneStep kCameraTargetReset[] = {
    identity_props(kPropCount),
    clock_reset(kTurningAngleReset, kZero),
    call_with(0x825DD588, kModelFlipbookProp),
    named(mark_model_instance),
    call(0x825DDF98),  // texture sequence
    named(restart_emitter),
    named(warm_up),
};

constexpr SceneStep kCameraTargetUpdate[] = {
    named(step_prop),  call(0x825DD7B8),  // turning prop
    named(model_pose), named(toggle_and_sequence), named(emitter_frame),
};

// Prop 0, props 8 to 58 (the flip-book frames) and prop 67 (the screen
// callback's) are drawn elsewhere.
bool drawn_elsewhere(const uint8_t*, uint32_t i) {
  return i == 0 || (i >= 8 && i <= 58) || i == 67;
}

// The draw opens with the render states (r3 = 0) in place of the object's
// own prop-draw method.
void set_render_states(PPCContext& ctx, uint8_t* base, uint32_t) {
  ctx.r3 = 0;
  guest::call_indirect(ctx, base, 0x8254B018);
}

void queue_screen(PPCContext& ctx, uint8_t* base, uint32_t object) {
  ctx.r3 = object;
  guest::call_indirect(ctx, base, kQueueScreen);
}

constexpr PropDrawRow kCameraTargetDraw{
    .prop_count = kPropCount,
    .draw_clears_r5 = true,
    .after_props = queue_screen,
    .opening = set_render_states,
    .hidden = drawn_elsewhere,
    .view_mode_transform = false,
};

constexpr ScreenTextureRow kRenderTexture{
    .effect = 0, .header = 0x834BD988, .holder = kCameraTargetTexture, .width = 960, .height = 528};
constexpr FrameTexturesRow kCameraTargetSequence{kCameraTargetFrame, kCameraTargetFrameTextures,
                                                 0x82B81260, kSequenceFrames, nullptr};
constexpr ThunkRow kCameraTargetPass{0x825DE218};

constexpr ScreenPropCallbackRow kCameraTargetScreen{
    .frame_word = kCameraTargetFrame,
    .frame_textures = kCameraTargetFrameTextures,
    .texture_word = kCameraTargetTexture,
    .unit = kOne,
    .scale = 0x82E71C90,
    .prop_word = 0,
    .prop = 67,
    .closing_class = 0x823C07FC,
    .append_failed = false,
};

// The turning prop: position +0, angles +16 (radians), prop index +32.
constexpr uint32_t kTurningProp = 0x82E706D0;

// Unpaused the prop turns by one step about Y and every angle is brought
// back within one period of zero; paused or not, its prop takes the matrix
// of its angles and position (by value, instance number 0).
void turning_prop(PPCContext& ctx, uint8_t* base) {
  const uint32_t object = guest::r32(ctx.r3);
  const uint32_t angles = kTurningProp + 16;
  if (!paused(base)) {
    store_f32(base, angles + 4, load_f32(base, angles + 4) - load_f32(base, 0x823EBE50));
    const float k1 = load_f32(base, 0x8205033C), k2 = load_f32(base, 0x82050334);
    for (uint32_t i = 0; i < 4; ++i) {
      const float a = load_f32(base, angles + 4 * i);
      store_f32(base, angles + 4 * i, a - std::nearbyint(a * k1) * k2);
    }
  }
  guest::Frame frame(ctx, base, 0xC0);
  const float p[3] = {load_f32(base, kTurningProp), load_f32(base, kTurningProp + 4),
                      load_f32(base, kTurningProp + 8)};
  const engine::Mat4 m =
      rotation_then_translation(ctx, base, frame.local(0x70), load_f32(base, angles),
                                load_f32(base, angles + 4), load_f32(base, angles + 8), p);
  const uint32_t prop = scene_prop(base, object, load_u32(base, kTurningProp + 32));
  engine::pass_matrix(ctx, base, m, 1);
  store_u32(base, frame.local(100), 0);
  guest::call_virtual(ctx, base, prop, kPropSetMatrix);
}

// A new spawn point on the circle around the spawn centre, at a random angle.
void spawn_point(PPCContext& ctx, uint8_t* base) {
  guest::call_indirect(ctx, base, 0x8273F948);  // the shared generator's uniform draw
  const float a = static_cast<float>(ctx.f1) * load_f32(base, kSpawnTurn);
  const float s = crt::math_sin(ctx, base, a);
  const float c = crt::math_cos(ctx, base, a);
  const float r = load_f32(base, kSpawnRadius);
  const float k = load_f32(base, kZero);
  const float offsets[4] = {c, k, s, k};
  for (uint32_t i = 0; i < 4; ++i) {
    store_f32(base, kCameraTargetSpawn + 4 * i,
              guest::fma(r, offsets[i], load_f32(base, kSpawnCircle + 4 * i)));
  }
}

}  // namespace

engine::Mat4 rotation_then_translation(PPCContext& ctx, uint8_t* base, uint32_t scratch, float ax,
                                       float ay, float az, const float p[3]) {
  engine::Mat4 r = built_rotation(ctx, base, kRotationX, scratch, ax);
  r = engine::multiply(r, built_rotation(ctx, base, kRotationY, scratch, ay));
  r = engine::multiply(r, built_rotation(ctx, base, kRotationZ, scratch, az));
  const engine::Mat4 t{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {p[0], p[1], p[2], 1}}};
  return engine::multiply(r, t);
}

}  // namespace velra::game::location_scenes

using namespace velra::game::location_scenes;

PPC_FUNC_IMPL(__imp__sub_825DCC30) { scene_steps(ctx, base, kCameraTargetStart); }
PPC_FUNC_IMPL(__imp__sub_825DCD78) { scene_steps(ctx, base, kCameraTargetReset); }
PPC_FUNC_IMPL(__imp__sub_825DCF38) { scene_steps(ctx, base, kCameraTargetUpdate); }
PPC_FUNC_IMPL(__imp__sub_825DD010) { prop_draw(ctx, base, kCameraTargetDraw); }
PPC_FUNC_IMPL(__imp__sub_825DDEB8) { screen_texture(ctx, base, kRenderTexture); }
PPC_FUNC_IMPL(__imp__sub_825DDF98) { frame_textures(ctx, base, kCameraTargetSequence); }
PPC_FUNC_IMPL(__imp__sub_825DD008) { thunk_method(ctx, base, kCameraTargetPass); }
PPC_FUNC_IMPL(__imp__sub_825DE780) { spawn_point(ctx, base); }
PPC_FUNC_IMPL(__imp__sub_825DD7B8) { turning_prop(ctx, base); }
PPC_FUNC_IMPL(__imp__sub_825DDD08) { screen_prop_callback(ctx, base, kCameraTargetScreen); }
