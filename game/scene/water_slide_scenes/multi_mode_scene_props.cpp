// MultiModeScene's prop animation: two free-standing props (the first
// spinning about Y every frame outside scene mode 2) and, outside scene mode
// 4, nine five-part prop groups whose attached parts follow their base part.
// Each matrix goes by value to the matrix setter of the element that draws it.
#include "core/engine/shader_state.h"
#include "scene/location_scenes/location_scene_records.h"
#include "scene/poolside_scenes/poolside_transforms.h"
#include "velra_pch.h"

namespace engine = velra::game::engine;
namespace ls = velra::game::location_scenes;

namespace {

using guest::load_f32;
using guest::load_u32;
using guest::r32;

constexpr uint32_t kSceneMode = 0x82E22544;
// This is the first free prop's own Y angle (0x83C73800 + 0x14), so the pose loop picks up a new
// spin without any copying.
constexpr uint32_t kSpinAngle = 0x83C73814;
constexpr uint32_t kSpinStep = 0x823EBE50;
constexpr uint32_t kFreeProps[] = {0x83C73800, 0x83C73830};
constexpr uint32_t kGroups = 0x82B7C190;
constexpr uint32_t kGroupCount = 9;
constexpr uint32_t kPoseSize = 48;
// Five 48-byte poses, 240 bytes: the base part at +0, the attached parts at +48, +96, +144 and
// +192.
constexpr uint32_t kGroupSize = 5 * kPoseSize;
constexpr uint32_t kElementSize = 40;

// The frame's scratch: three 64-byte rotations, then the setter's argument
// area.
constexpr uint32_t kFrameSize = 0x170;
constexpr uint32_t kScratch = 0x70;

engine::Mat4 position_of(const uint8_t* base, uint32_t pose) {
  return ls::translation(load_f32(base, pose), load_f32(base, pose + 4), load_f32(base, pose + 8));
}

// The builder at the given guest address writes its matrix to guest memory at `at`; the result is
// read back by value, so the scratch can be reused afterwards.
engine::Mat4 rotation(PPCContext& ctx, uint8_t* base, uint32_t at, uint32_t builder, float angle) {
  ctx.r3 = at;
  ctx.f1 = angle;
  guest::call_indirect(ctx, base, builder);
  return engine::load_mat4(base, at);
}

// The pose's word at +0x20 selects the 40-byte element to set. sp must be that of the caller's
// open frame, since the tenth argument is stored there.
void set_matrix(PPCContext& ctx, uint8_t* base, uint32_t object, uint32_t pose,
                const engine::Mat4& m, uint32_t sp) {
  engine::pass_matrix(ctx, base, m, 1);
  guest::set_stack_arg(base, sp, 10, uint32_t{0});
  const uint32_t element = load_u32(base, object + 4) + kElementSize * load_u32(base, pose + 0x20);
  guest::call_virtual(ctx, base, element, ls::kPropSetMatrix);
}

}  // namespace

PPC_FUNC_IMPL(__imp__sub_825FA960) {
  const uint32_t object = r32(ctx.r3);
  guest::Frame frame(ctx, base, kFrameSize);
  const uint32_t scratch = frame.local(kScratch);
  // The step comes before the pose loop, so this frame's matrix already shows the new angle.
  if (load_u32(base, kSceneMode) != 2)
    guest::store_f32(base, kSpinAngle, load_f32(base, kSpinAngle) + load_f32(base, kSpinStep));
  for (const uint32_t pose : kFreeProps) {
    const engine::Mat4 rx = rotation(ctx, base, scratch, 0x82417988, load_f32(base, pose + 0x10));
    const engine::Mat4 ry =
        rotation(ctx, base, scratch + 64, 0x82417A58, load_f32(base, pose + 0x14));
    const engine::Mat4 rz =
        rotation(ctx, base, scratch + 128, 0x82417B28, load_f32(base, pose + 0x18));
    // Turns about X, then Y, then Z; the position comes last so that the rotations do not swing it
    // around the origin.
    const engine::Mat4 m =
        engine::multiply(engine::multiply(engine::multiply(rx, ry), rz), position_of(base, pose));
    set_matrix(ctx, base, object, pose, m, frame.sp());
  }
  // In mode 4 the groups keep their matrices; pose_line_up poses these same records with turned
  // parts.
  if (load_u32(base, kSceneMode) == 4) return;
  for (uint32_t g = 0; g < kGroupCount; ++g) {
    const uint32_t group = kGroups + kGroupSize * g;
    ctx.r3 = scratch;
    ctx.v[1] = guest::load_v128(base, group + 0x10);
    guest::call_indirect(ctx, base, 0x82440050);
    const engine::Mat4 mb =
        engine::multiply(engine::load_mat4(base, scratch), position_of(base, group));
    set_matrix(ctx, base, object, group, mb, frame.sp());
    // Attached parts use only their position, as an offset in the base part's frame; their own
    // angles are not read.
    for (uint32_t k = 1; k < 5; ++k) {
      const uint32_t pose = group + kPoseSize * k;
      set_matrix(ctx, base, object, pose, engine::multiply(position_of(base, pose), mb),
                 frame.sp());
    }
  }
}
