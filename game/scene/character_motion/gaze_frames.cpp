// Reference frames of gaze points: a frame selector names the world, the
// camera, or the root, torso or head bone of the own or of a given character,
// and a world point can be brought into the local space of such a frame.
#include "core/engine/shader_state.h"
#include "scene/character_motion/character_body.h"
#include "velra_pch.h"

using namespace velra::game::character_motion;

namespace {

namespace engine = velra::game::engine;

constexpr uint32_t kCameraMatrix = 0x833B84D0;
constexpr uint32_t kWorldFrame = 0x83C11860;  // the identity, written by the gaze reset

constexpr uint32_t character_bone(uint32_t character, uint32_t bone) {
  return bone_matrix(bone_matrix_set(character), bone);
}

// Category (bits 24-27 of the selector): 1 to 4 the root (bone 15), bone 0,
// head (bone 1) and bone 2 of the character; 5 the camera; 6 to 9 the root and
// 10 to 13 the head of characters 0 to 3; the rest the world frame.
uint32_t frame_matrix(uint32_t character, uint32_t selector) {
  const uint32_t category = (selector >> 24) & 0xF;
  switch (category) {
    case 1: return character_bone(character, 15);
    case 2: return character_bone(character, 0);
    case 3: return character_bone(character, 1);
    case 4: return character_bone(character, 2);
    case 5: return kCameraMatrix;
    case 6:
    case 7:
    case 8:
    case 9: return character_bone(category - 6, 15);
    case 10:
    case 11:
    case 12:
    case 13: return character_bone(category - 10, 1);
    default: return kWorldFrame;
  }
}

}  // namespace

// Matrix of the gaze frame r4 (a frame selector) for character r3: r3 = its
// guest address. Character-relative categories take r3 as given (0-3).
PPC_FUNC_IMPL(__imp__sub_825183A8) {
  ctx.r3 = frame_matrix(guest::r32(ctx.r3), guest::r32(ctx.r4));
}

// Local point of a gaze frame: r3 = character, r4 = frame selector, v1 =
// world point (x, y, z). v1 = the point, taken with w = 1, through the
// inverse of the frame's matrix, all four lanes.
PPC_FUNC_IMPL(__imp__sub_82518548) {
  const engine::Vec4 point = engine::vreg(ctx, 1);
  const uint32_t matrix = frame_matrix(guest::r32(ctx.r3), guest::r32(ctx.r4));
  const engine::Mat4 n = engine::scene_inverse(ctx, base, engine::load_mat4(base, matrix));
  const engine::Vec4 local =
      engine::transform_point(engine::row(n, 0), engine::row(n, 1), engine::row(n, 2),
                              engine::row(n, 3), point[0], point[1], point[2]);
  engine::set_vreg(ctx, 1, local);
}
