// The multi-mode scene's mode-2 draw, its marker callback, the render-queue
// commands of both, and its second render texture.
#include "scene/water_slide_scenes/multi_mode_scene_draw.h"

#include <cmath>

#include "scene/location_scenes/queue_commands.h"
#include "scene/location_scenes/scene_textures.h"
#include "scene/poolside_scenes/poolside_transforms.h"
#include "velra_pch.h"

namespace velra::game::location_scenes {

using guest::load_f32;
using guest::load_u32;
using guest::store_u32;

namespace {
constexpr uint32_t kSubObjectSize = 40;
constexpr uint32_t kSubObjectSetMatrix = 8;
constexpr uint32_t kSubObjectModel = 1;
constexpr uint32_t kSubObjectMesh = 20;
constexpr uint32_t kDrawSubObject = 0x825B4458;
}  // namespace

uint32_t multi_mode_sub_object(const uint8_t* base, uint32_t scene, uint32_t n) {
  return load_u32(base, scene + 4) + kSubObjectSize * n;
}

void set_sub_object_matrix(PPCContext& ctx, uint8_t* base, uint32_t sub_object,
                           const engine::Mat4& m) {
  guest::Frame frame(ctx, base, 0x70);
  ctx.r3 = sub_object;
  engine::pass_matrix(ctx, base, m, 1);
  guest::set_stack_arg(base, frame.sp(), 10, uint64_t{0});
  guest::call_virtual(ctx, base, sub_object, kSubObjectSetMatrix);
}

void mark_sub_object_drawn(uint8_t* base, uint32_t sub_object) {
  guest::store_u16(base, sub_object + 8, 2);
  store_u32(base, sub_object + 12, 0);
}

void draw_sub_object(PPCContext& ctx, uint8_t* base, uint32_t sub_object, float f) {
  ctx.r3 = sub_object;
  ctx.r5 = 0;
  ctx.f1 = f;
  guest::call_indirect(ctx, base, kDrawSubObject);
}

bool model_directory_entry(const uint8_t* base, uint32_t header, uint32_t table, uint32_t index,
                           uint32_t& entry) {
  const uint32_t directory = header + load_u32(base, header + table);
  if (index >= load_u32(base, directory + 32)) return false;
  entry = load_u32(base, load_u32(base, directory + 44) + 4 * index);
  return true;
}

uint32_t sub_object_model_header(PPCContext& ctx, uint8_t* base, uint32_t sub_object) {
  ctx.r3 = sub_object;
  guest::call_virtual(ctx, base, sub_object, kSubObjectModel);
  return load_u32(base, load_u32(base, guest::r32(ctx.r3)));
}

uint32_t sub_object_mesh_entry(PPCContext& ctx, uint8_t* base, uint32_t sub_object,
                               uint32_t table) {
  const uint32_t header = sub_object_model_header(ctx, base, sub_object);
  uint32_t entry = 0;
  model_directory_entry(base, header, table, load_u32(base, sub_object + kSubObjectMesh), entry);
  return entry;
}

}  // namespace velra::game::location_scenes

namespace ls = velra::game::location_scenes;

namespace {

using guest::load_f32;
using guest::load_u32;
using guest::store_u32;
using velra::game::engine::Mat4;

constexpr uint32_t kUnit = 0x82063DE0;  // K: the plain draw parameter
constexpr uint32_t kZero = 0x823E9434;

// ---- Render-queue commands (list 5) ----

constexpr ls::QueueEntryRow kItemListEntry{
    .list = 5, .word = 0, .callback = 0x825FBF90, .then_draw_step = 0};
constexpr ls::QueueEntryRow kMarkerEntry{
    .list = 5, .word = 1, .callback = 0x825FD6F8, .then_draw_step = 0};

// ---- Second render texture: 512 x 512 ----

constexpr ls::ScreenTextureRow kSecondViewTexture{
    .effect = 0, .header = 0x834BE2D0, .holder = 0x839857EC, .width = 512, .height = 512};

// ---- Marker callback ----

constexpr uint32_t kMarkerFlag = 0x833539CC;
constexpr uint32_t kMarkerPosition = 0x833539A0;
constexpr uint32_t kMarkerHeight = 0x82E71C90;
constexpr uint32_t kMarkerAngle = 0x823EBE00;
constexpr uint32_t kPulsePhase = 0x83DC8C68;
constexpr uint32_t kPulseStep = 0x8228AD98;
constexpr uint32_t kPulseFrequency = 0x821E0854;
constexpr uint32_t kPulseScale = 0x820BD90C;
constexpr uint32_t kMarker = 160;
constexpr uint32_t kMarkerPulse = 161;

// r4 = the scene. While the marker flag is up: both marker sub-objects at the
// marker position, the second with a pulsing draw parameter whose phase
// advances per call and restarts once it passes K.
void draw_marker(PPCContext& ctx, uint8_t* base) {
  const uint32_t scene = guest::r32(ctx.r4);
  if (guest::load_u8(base, kMarkerFlag) == 0) return;
  guest::Frame frame(ctx, base, 0x70 + 64);
  const Mat4 r =
      ls::rotation(ctx, base, ls::kRotateY, frame.sp() + 0x70, load_f32(base, kMarkerAngle));
  const float y = load_f32(base, kMarkerPosition + 4) + load_f32(base, kMarkerHeight);
  const Mat4 m = velra::game::engine::multiply(
      r, ls::translation(load_f32(base, kMarkerPosition), y, load_f32(base, kMarkerPosition + 8)));
  const float k = load_f32(base, kUnit);

  const uint32_t marker = ls::multi_mode_sub_object(base, scene, kMarker);
  ls::set_sub_object_matrix(ctx, base, marker, m);
  ls::mark_sub_object_drawn(base, marker);
  ls::draw_sub_object(ctx, base, marker, k);

  const float phase = load_f32(base, kPulsePhase) + load_f32(base, kPulseStep);
  guest::store_f32(base, kPulsePhase, phase > k ? load_f32(base, kZero) : phase);
  const float q = load_f32(base, kPulsePhase);
  const auto wave =
      static_cast<float>(std::cos(static_cast<double>(q * load_f32(base, kPulseFrequency))));
  const float pulse = (wave + k) * load_f32(base, kPulseScale);

  const uint32_t second = ls::multi_mode_sub_object(base, scene, kMarkerPulse);
  ls::set_sub_object_matrix(ctx, base, second, m);
  ls::mark_sub_object_drawn(base, second);
  ls::draw_sub_object(ctx, base, second, pulse);
}

// ---- Mode-2 draw ----

constexpr uint32_t kFixedSubObject = 163;
constexpr uint32_t kPosedSubObject = 164;
constexpr uint32_t kPose = 0x83983F88;
constexpr uint32_t kPoseActive = 0x83983FA4;
constexpr uint32_t kAngleUnit = 0x823EB8F8;
constexpr uint32_t kSceneOffset = 0x83C73730;
constexpr uint32_t kPoseHeight = 0x821DAA0C;
constexpr uint32_t kHistoryCount = 0x83431884;
constexpr uint32_t kPoseWord = 0x83431814;
constexpr uint32_t kPoseEntry = 0x83431918;
constexpr uint32_t kPoseFlag = 0x8343191C;
constexpr uint32_t kPoseMatrix = 0x83C148A0;
constexpr uint32_t kMeshTable = 36;
constexpr uint32_t kAfterDraws[] = {0x825FC3B8, 0x825FD430, 0x825FD560, 0x825FDA98, 0x825FDB70};

// The tracked pose's sub-object at its pose: drawn with its own matrix
// command, its position pushed to the position history, its matrix and mesh
// entry published for the render passes.
void draw_posed(PPCContext& ctx, uint8_t* base, uint32_t scene) {
  guest::Frame frame(ctx, base, 0x70 + 64 + 16);
  const uint32_t matrix = frame.sp() + 0x70;
  const uint32_t list = matrix + 64;
  const float unit = load_f32(base, kAngleUnit), w = load_f32(base, kZero);
  guest::v128 angles{};
  for (int k = 0; k < 3; ++k) {
    const auto a = static_cast<int32_t>(load_u32(base, kPose + 0x10 + 4 * k));
    guest::v128_set_element(angles, k, static_cast<float>(a) * unit);
  }
  guest::v128_set_element(angles, 3, w);
  ctx.r3 = matrix;
  ctx.v[1] = angles;
  guest::call_indirect(ctx, base, 0x82440050);
  const Mat4 e = velra::game::engine::load_mat4(base, matrix);

  float p[4];
  for (int k = 0; k < 4; ++k) {
    p[k] = (k < 3 ? load_f32(base, kPose + 4 * k) : w) + load_f32(base, kSceneOffset + 4 * k);
  }
  p[1] = p[1] + load_f32(base, kPoseHeight);
  const Mat4 m = velra::game::engine::multiply(e, ls::translation(p[0], p[1], p[2]));
  velra::game::engine::store_mat4(base, matrix, m);

  const uint32_t posed = ls::multi_mode_sub_object(base, scene, kPosedSubObject);
  guest::store_u16(base, posed + 8, 0);
  store_u32(base, posed + 12, 0);
  store_u32(base, list, 0);
  store_u32(base, list + 4, 0);
  ctx.r3 = posed;
  ctx.r4 = list;
  ctx.r5 = matrix;
  guest::call_indirect(ctx, base, 0x825B4B50);
  ctx.r3 = posed;
  ctx.r4 = list;
  guest::call_indirect(ctx, base, 0x825B3F78);

  store_u32(base, kPoseFlag, 1);
  guest::v128 position{};
  for (int k = 0; k < 4; ++k) guest::v128_set_element(position, k, p[k]);
  ctx.v[1] = position;
  guest::call_indirect(ctx, base, 0x82530630);

  store_u32(base, kPoseEntry, ls::sub_object_mesh_entry(ctx, base, posed, kMeshTable));
  velra::game::engine::store_mat4(base, kPoseMatrix, m);
  store_u32(base, kPoseWord, 0);
}

// r3 = the scene: the fixed sub-object, the tracked pose's sub-object while
// the pose is active (else the position history emptied), then the frame's
// queue commands and the pick board.
void draw_mode_2(PPCContext& ctx, uint8_t* base) {
  const uint32_t scene = guest::r32(ctx.r3);
  ls::draw_sub_object(ctx, base, ls::multi_mode_sub_object(base, scene, kFixedSubObject),
                      load_f32(base, kUnit));
  if (guest::load_u8(base, kPoseActive) == 0) {
    store_u32(base, kHistoryCount, 0);
  } else {
    draw_posed(ctx, base, scene);
  }
  for (uint32_t routine : kAfterDraws) {
    ctx.r3 = scene;
    guest::call_indirect(ctx, base, routine);
  }
}

}  // namespace

// ---- Queue the item-list draw: r3 = the scene.
PPC_FUNC_IMPL(__imp__sub_825FC3B8) { ls::queue_entry(ctx, base, kItemListEntry); }
// ---- Queue the marker draw: r3 = the scene.
PPC_FUNC_IMPL(__imp__sub_825FDA98) { ls::queue_entry(ctx, base, kMarkerEntry); }
// ---- Marker draw from the render queue: r4 = the scene.
PPC_FUNC_IMPL(__imp__sub_825FD6F8) { draw_marker(ctx, base); }
// ---- Draw of scene mode 2: r3 = the scene.
PPC_FUNC_IMPL(__imp__sub_825FBBD0) { draw_mode_2(ctx, base); }
// ---- The 512 x 512 second view texture: r3 = the scene.
PPC_FUNC_IMPL(__imp__sub_826008F8) { ls::screen_texture(ctx, base, kSecondViewTexture); }
