// Transform draws of the poolside scene: the event-3 character props placed at
// each character's current attach pose (or the event prop's fixed placement),
// the eight elements placed by the scene's animation records, and the draw of
// its composite evaluator record, now or through a render-queue callback.
#include "core/engine/matrix_lanes.h"
#include "core/engine/shader_state.h"
#include "scene/location_scenes/queue_commands.h"
#include "scene/poolside_scenes/poolside_transforms.h"
#include "velra_pch.h"

namespace velra::game::location_scenes {
namespace {

namespace engine = velra::game::engine;
using engine::Mat4;
using guest::load_f32;
using guest::load_u32;
using guest::load_u8;
using guest::r32;

constexpr uint32_t kEventActive = 0x834204BC;
constexpr uint32_t kEventId = 0x833B7454;
constexpr uint32_t kCharacterStates = 0x833B8520;
constexpr uint32_t kCharacterSize = 152;
constexpr uint32_t kPoseArrays = 0x83957CBC;   // + 64 per character
constexpr uint32_t kPoseNumbers = 0x834271F0;  // + 288 per character, 1-based
constexpr uint32_t kPlacement = 0x839578D0;
constexpr uint32_t kPropState = 0x83957910;
constexpr uint32_t kPropEnable = 0x83957912;
constexpr uint32_t kElementIndices = 0x82B7FCA0;
constexpr uint32_t kAnimRecords = 0x83C6D010;
constexpr uint32_t kAnimRecordSize = 80;
constexpr uint32_t kAnimRecordCount = 8;
constexpr uint32_t kDrawFlags = 0x8398509C;
constexpr uint32_t kSecondPassBits = 0x0A;
constexpr uint32_t kComposite = 0x82E3AC68;

constexpr uint32_t kPoseScale = 0x82064494;
constexpr uint32_t kDegreeFactor = 0x823EB8DC;
constexpr uint32_t kHeadingScale = 0x823EC458;
constexpr uint32_t kHeadingOffset = 0x8228B9A4;
constexpr uint32_t kDrawParameter = 0x82063DE0;

constexpr uint32_t kElementSize = 40;
constexpr uint32_t kSetMatrixSlot = 8;
constexpr uint32_t kFlagBit = 0x1;

constexpr uint32_t kSetPartWords = 0x825B4D90;
constexpr uint32_t kDrawElement = 0x825B4458;
constexpr uint32_t kQueueMatrixDraw = 0x825B4B50;
constexpr uint32_t kQueueModelDraw = 0x825B3F78;
constexpr uint32_t kDrawCompositeNow = 0x825B0B30;

void read3(const uint8_t* base, uint32_t at, float out[3]) {
  for (int k = 0; k < 3; ++k) out[k] = load_f32(base, at + 4 * k);
}

// The pose matrix of character i at pose record p.
Mat4 pose_matrix(PPCContext& ctx, uint8_t* base, uint32_t scratch, uint32_t i, uint32_t p) {
  const float d = load_f32(base, kDegreeFactor);
  const float s = load_f32(base, kPoseScale);
  const float g = load_f32(base, kDrawParameter);
  float angles[3], position[3];
  for (int k = 0; k < 3; ++k) {
    angles[k] = load_f32(base, p + 16 + 4 * k) * d;
    position[k] = load_f32(base, p + 4 * k) * s * g;
  }
  const uint32_t c = kCharacterStates + kCharacterSize * i;
  const auto heading = static_cast<float>(static_cast<int32_t>(load_u32(base, c + 112)));
  const float turn = heading * load_f32(base, kHeadingScale);
  const float h = guest::fma(turn, d, load_f32(base, kHeadingOffset));
  Mat4 m = placed(ctx, base, scratch, angles, position);
  m = engine::multiply(m, rotation(ctx, base, kRotateY, scratch, h));
  return engine::multiply(
      m, translation(load_f32(base, c + 100), load_f32(base, c + 104), load_f32(base, c + 108)));
}

void set_part_words(PPCContext& ctx, uint8_t* base, uint32_t element, uint32_t value) {
  ctx.r3 = element;
  ctx.r4 = value;
  guest::call_indirect(ctx, base, kSetPartWords);
}

void draw_character_prop(PPCContext& ctx, uint8_t* base, uint32_t element, const Mat4& m) {
  guest::store_u32(base, element + 28, load_u32(base, element + 28) | kFlagBit);
  set_part_words(ctx, base, element, 1);
  guest::store_u16(base, element + 8, 2);
  guest::store_u32(base, element + 12, 0);
  engine::pass_matrix(ctx, base, m, 1);
  guest::call_virtual(ctx, base, element, kSetMatrixSlot);
  ctx.r3 = element;
  ctx.f1 = load_f32(base, kDrawParameter);
  guest::call_indirect(ctx, base, kDrawElement);
  guest::store_u32(base, element + 28, load_u32(base, element + 28) & ~kFlagBit);
  set_part_words(ctx, base, element, 0);
}

bool event_three_running(const uint8_t* base) {
  return load_u32(base, kEventActive) != 0 && load_u32(base, kEventId) == 3;
}

void set_second_pass_bits(uint8_t* base, bool on) {
  const uint32_t flags = load_u32(base, kDrawFlags);
  guest::store_u32(base, kDrawFlags, on ? flags | kSecondPassBits : flags & ~kSecondPassBits);
}

constexpr QueueEntryRow kCompositeEntry{5, 0xFFFFFFFF, 0x825F0130, 0};
constexpr CompositeCallbackRow kCompositeCallback{true, {kComposite}, 1, true};

}  // namespace

uint32_t current_attach_pose(const uint8_t* base, uint32_t i) {
  const uint32_t array = load_u32(base, kPoseArrays + 64 * i);
  if (array == 0) return 0;
  return array + 32 * (load_u32(base, kPoseNumbers + 288 * i) - 1);
}

engine::Mat4 rotation(PPCContext& ctx, uint8_t* base, uint32_t builder, uint32_t out, float a) {
  ctx.r3 = out;
  ctx.f1 = a;
  guest::call_indirect(ctx, base, builder);
  return engine::lanes::load_mat4(base, out);
}

engine::Mat4 translation(float x, float y, float z) {
  engine::Mat4 t{};
  for (int i = 0; i < 4; ++i) t.m[i][i] = 1.0f;
  t.m[3][0] = x;
  t.m[3][1] = y;
  t.m[3][2] = z;
  return t;
}

// Rx(a) Ry(b) Rz(c) T(x, y, z), the rotations from the scene's axis builders.
engine::Mat4 placed(PPCContext& ctx, uint8_t* base, uint32_t scratch, const float angles[3],
                    const float position[3]) {
  Mat4 m = rotation(ctx, base, kRotateX, scratch, angles[0]);
  m = engine::multiply(m, rotation(ctx, base, kRotateY, scratch, angles[1]));
  m = engine::multiply(m, rotation(ctx, base, kRotateZ, scratch, angles[2]));
  return engine::multiply(m, translation(position[0], position[1], position[2]));
}

}  // namespace velra::game::location_scenes

using namespace velra::game::location_scenes;

// Event-3 character props: each character's element at its current pose; a
// character without one at the event prop's fixed placement when the prop
// state allows it and the character takes part, else not at all.
PPC_FUNC_IMPL(__imp__sub_825F06A8) {
  if (!event_three_running(base)) return;
  const uint32_t object = r32(ctx.r3);
  guest::Frame frame(ctx, base, 224);
  const uint32_t scratch = frame.local(128);
  for (uint32_t i = 0; i < 2; ++i) {
    const uint32_t pose = current_attach_pose(base, i);
    Mat4 m;
    if (pose != 0) {
      m = pose_matrix(ctx, base, scratch, i, pose);
    } else {
      if (load_u8(base, kPropState) != 7 || load_u8(base, kPropEnable) == 0) continue;
      // Without a pose record and outside the placement there is nothing to
      // place the prop at: that character is skipped.
      if (load_u8(base, kCharacterStates + kCharacterSize * i + 10) == 0) continue;
      float angles[3], position[3];
      read3(base, kPlacement + 16, angles);
      read3(base, kPlacement, position);
      m = placed(ctx, base, scratch, angles, position);
    }
    const uint32_t element =
        load_u32(base, object + 4) + kElementSize * load_u32(base, kElementIndices + 4 * i);
    draw_character_prop(ctx, base, element, m);
  }
}

// The eight elements placed by the scene's animation records, each queued as
// a matrix draw and a model draw; the second pass marks the draws.
PPC_FUNC_IMPL(__imp__sub_825F1A00) {
  const uint32_t object = r32(ctx.r3);
  const bool second = r32(ctx.r4) == 1;
  guest::Frame frame(ctx, base, 224);
  const uint32_t scratch = frame.local(128);
  const uint32_t matrix = frame.local(64);
  const uint32_t block = frame.local(192);
  if (second) set_second_pass_bits(base, true);
  for (uint32_t k = 0; k < kAnimRecordCount; ++k) {
    const uint32_t record = kAnimRecords + kAnimRecordSize * k;
    float angles[3], position[3];
    read3(base, record + 16, angles);
    read3(base, record, position);
    engine::store_mat4(base, matrix, placed(ctx, base, scratch, angles, position));
    const uint32_t element =
        load_u32(base, object + 4) + kElementSize * load_u32(base, record + 32);
    guest::store_u32(base, block, 0);
    guest::store_u32(base, block + 4, 0);
    ctx.r3 = element;
    ctx.r4 = block;
    ctx.r5 = matrix;
    guest::call_indirect(ctx, base, kQueueMatrixDraw);
    ctx.r3 = element;
    ctx.r4 = block;
    guest::call_indirect(ctx, base, kQueueModelDraw);
  }
  if (second) set_second_pass_bits(base, false);
}

// The composite record: drawn at once in the second pass, else queued.
PPC_FUNC_IMPL(__imp__sub_825F0180) {
  if (r32(ctx.r4) != 1) {
    queue_entry(ctx, base, kCompositeEntry);
    return;
  }
  set_second_pass_bits(base, true);
  ctx.r3 = kComposite;
  guest::call_indirect(ctx, base, kDrawCompositeNow);
  set_second_pass_bits(base, false);
}

PPC_FUNC_IMPL(__imp__sub_825F0130) { composite_callback(ctx, base, kCompositeCallback); }
