// The quads of a lobby particle group: four vertices of a quad list per live
// particle, the group's rectangle turned by the orientation mode and placed at
// the particle (see write_lobby_quads). Mode 4 faces every quad towards the
// camera about the particle's own up axis; the other modes scale and roll the
// rectangle per particle and turn it by a group matrix, which mode 1 takes
// from the camera's pitch and modes 2 and 3 from the camera's yaw (textured
// route) or from the group's own matrix at +64 (untextured route).
#include "core/engine/matrix_lanes.h"
#include "online/lobby_scene/lobby_particles.h"
#include "platform/d3d/d3d.h"
#include "render/render_helpers/render_helpers.h"
#include "velra_pch.h"

using namespace velra::game::online;
namespace rh = velra::game::render_helpers;
namespace engine = velra::game::engine;

namespace {

constexpr uint32_t kCameraPitchMode = 1;

bool turned_mode(uint32_t mode) { return mode == 2 || mode == 3; }

// A 16-byte aligned 64-byte matrix inside a frame of kFrameBytes.
constexpr uint32_t kFrameBytes = 0x100;
uint32_t scratch_matrix(const guest::Frame& frame) { return (frame.local(0x60) + 15) & ~15u; }

// The matrix that a rotation builder (r3 = matrix, f1 = angle) makes.
engine::Mat4 rotation(PPCContext& ctx, uint8_t* base, PPCFunc* builder, uint32_t scratch,
                      float angle) {
  ctx.r3 = scratch;
  ctx.f1 = angle;
  builder(ctx, base);
  return engine::lanes::load_mat4(base, scratch);
}

float camera_pitch_angle(const uint8_t* base, const LobbyParticleCamera& camera) {
  return camera.angles[0] * guest::load_f32(base, kLobbyCameraAngleScale);
}

}  // namespace

// Textured quads of a group with texture groups, one quad list per texture
// group with its texture: r3 = group, r4 = the particle texture bundle
// reference. It publishes no transform and sets no shader constant. No
// result.
PPC_FUNC_IMPL(__imp__sub_82574E68) {
  const uint32_t group = guest::r32(ctx.r3), bundle_ref = guest::r32(ctx.r4);
  guest::Frame frame(ctx, base, kFrameBytes);
  const uint32_t scratch = scratch_matrix(frame);
  const LobbyParticleCamera camera = lobby_particle_camera(base);
  LobbyQuadOrientation orientation{lobby_particle_group(base, group).orientation, lobby_identity(),
                                   camera.view};
  if (orientation.mode == kCameraPitchMode) {
    orientation.group =
        rotation(ctx, base, sub_82417988, scratch, camera_pitch_angle(base, camera));
  } else if (turned_mode(orientation.mode)) {
    orientation.group = rotation(ctx, base, sub_82417A58, scratch, camera.angles[1]);
  }
  draw_lobby_texture_groups(ctx, base, group, bundle_ref, kPrimitiveQuadList, kLobbyQuadVertices,
                            [&](uint32_t out, uint32_t particles, uint32_t texture_group) {
                              write_lobby_quads(ctx, base, group, out, particles, texture_group,
                                                orientation, scratch);
                            });
}

// Quads of a group without texture groups, all in one quad list with the
// texture bound at the time (a group's slot-0 draw): r3 = group, r4 = its
// live particles n, as the draw pass counted them. The list holds exactly
// 4 n vertices whatever the list holds. No result.
PPC_FUNC_IMPL(__imp__sub_82573DB0) {
  const uint32_t group = guest::r32(ctx.r3), live = guest::r32(ctx.r4);
  if (live == 0) return;
  guest::Frame frame(ctx, base, kFrameBytes);
  const uint32_t scratch = scratch_matrix(frame);
  const LobbyParticleCamera camera = lobby_particle_camera(base);
  const auto& g = lobby_particle_group(base, group);
  LobbyQuadOrientation orientation{g.orientation, lobby_identity(), camera.view};
  if (orientation.mode == kCameraPitchMode) {
    orientation.group =
        rotation(ctx, base, sub_82417988, scratch, camera_pitch_angle(base, camera));
  } else if (turned_mode(orientation.mode)) {
    orientation.group = engine::lanes::load_mat4(base, g.group_matrix);
  }
  prepare_untextured_lobby_draw(ctx, base);
  const uint32_t device = rh::gpu_device(base);
  const uint32_t vertices = kLobbyQuadVertices * live;
  const uint32_t out = rh::begin_inline_vertices(ctx, base, device, kPrimitiveQuadList, vertices,
                                                 kLobbyParticleVertexBytes);
  if (out == 0) return;
  write_lobby_quads(ctx, base, group, out, vertices / kLobbyQuadVertices, std::nullopt, orientation,
                    scratch);
  rh::end_inline_vertices(base, device);
}
