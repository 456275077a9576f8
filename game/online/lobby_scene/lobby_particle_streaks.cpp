// The streaks of a lobby particle group: every live particle becomes a
// camera-facing band from its origin P1 through P0 to a cap beyond P0, eight
// vertices of one triangle strip (see write_lobby_streaks).
#include "online/lobby_scene/lobby_particles.h"
#include "platform/d3d/d3d.h"
#include "render/render_helpers/render_helpers.h"
#include "velra_pch.h"

using namespace velra::game::online;
namespace rh = velra::game::render_helpers;

// Streaks of a group without texture groups, all in one strip with the
// texture the draw pass bound: r3 = group, r4 = its live particles n, as the
// pass counted them. The strip holds exactly 8 n vertices whatever the list
// holds. No result.
PPC_FUNC_IMPL(__imp__sub_82574858) {
  const uint32_t group = guest::r32(ctx.r3), live = guest::r32(ctx.r4);
  if (live == 0) return;
  const velra::game::engine::Vec4 view = lobby_particle_camera(base).view;
  prepare_untextured_lobby_draw(ctx, base);
  const uint32_t device = rh::gpu_device(base);
  const uint32_t vertices = kLobbyStreakVertices * live;
  const uint32_t out = rh::begin_inline_vertices(ctx, base, device, kPrimitiveTriangleStrip,
                                                 vertices, kLobbyParticleVertexBytes);
  if (out == 0) return;
  write_lobby_streaks(base, group, out, vertices / kLobbyStreakVertices, std::nullopt, view);
  rh::end_inline_vertices(base, device);
}

// Streaks of a group with texture groups, one strip per texture group with
// its texture: r3 = group, r4 = the particle texture bundle reference. It
// publishes no transform and sets no shader constant. No result.
PPC_FUNC_IMPL(__imp__sub_82575A48) {
  const uint32_t group = guest::r32(ctx.r3), bundle_ref = guest::r32(ctx.r4);
  const velra::game::engine::Vec4 view = lobby_particle_camera(base).view;
  draw_lobby_texture_groups(ctx, base, group, bundle_ref, kPrimitiveTriangleStrip,
                            kLobbyStreakVertices,
                            [&](uint32_t out, uint32_t particles, uint32_t texture_group) {
                              write_lobby_streaks(base, group, out, particles, texture_group, view);
                            });
}
