// The water task: a script fiber on the main thread that sets the water up
// once, creates its vertex declaration (first start of the game only) and its
// render resources, and then, once a frame, moves the water on: crowding
// weights, wave update, surface placement and the buffer-index flip, the
// extra sub-steps a frame asked for, the drawn-grid placement; then it
// releases the water workers and the physics worker and yields.
//
// The extra sub-steps run on the fiber while no worker runs: last frame's
// render root has waited for every worker, and this frame's workers wait for
// the water event that the task sets only after them.
#include "core/game_flow/game_flow.h"
#include "core/main_loop/main_loop.h"
#include "minigames/water_surface/water_records.h"
#include "minigames/water_surface/water_steps.h"
#include "render/render_helpers/render_helpers.h"

using namespace velra::game::water;

namespace {

constexpr uint32_t kPhysicsEvent = velra::game::kWorkerSync + 64;
constexpr uint32_t kWaterEvent = velra::game::kWorkerSync + 68;
constexpr uint32_t kDeclarationWord = kWaterMesh + offsetof(WaterMesh, declaration);

// The water's vertex declaration: one three-float position in stream 0.
void create_declaration(PPCContext& ctx, uint8_t* base) {
  namespace rh = velra::game::render_helpers;
  guest::Frame frame(ctx, base, 0x80);
  const uint32_t elements = frame.local(0x50);
  rh::write_element(base, elements, 0, 0, rh::kTypeFloat3, rh::kUsagePosition, 0);
  rh::write_end_marker(base, elements + 12);
  ctx.r3 = velra::game::kRenderContext;
  ctx.r4 = elements;
  ctx.r5 = kDeclarationWord;
  sub_82410D68(ctx, base);
}

// Wave update and placement of the four surfaces, each in order.
void move_sources_and_surfaces(PPCContext& ctx, uint8_t* base) {
  sub_826554A0(ctx, base);
  for (uint32_t k = 0; k < kSurfaceCount; ++k) {
    ctx.r3 = surface_address(k);
    sub_82656DA8(ctx, base);
  }
}

// One water pass of a frame (everything between two yields).
void water_pass(PPCContext& ctx, uint8_t* base) {
  WaterHeader& h = water_header(base);
  if (kWaterPause(base) == 0) {
    const int32_t requested = h.requested_steps;
    h.steps = requested >= 0 ? requested : 1;
    h.requested_steps = -1;
    sub_82659700(ctx, base);
    move_sources_and_surfaces(ctx, base);
    h.buffer_index = (h.buffer_index + 1) % 2;
  }

  // Extra sub-steps: s - 1 of them for s steps; the pause byte is read once
  // before each, so a pause stops the kernels of the sub-steps that follow
  // while the sources and surfaces still move.
  uint8_t paused = kWaterPause(base);
  if (paused == 0 && h.steps > 1) {
    for (int32_t n = 1;; ++n) {
      for (uint32_t k = 0; k < kSurfaceCount; ++k) {
        if (paused == 0) step_surface(ctx, base, surface_address(k));
        ctx.r3 = static_cast<uint32_t>(water_surface(base, k).index.get());
        sub_826557B8(ctx, base);
      }
      h.substep_parity = 1 - (h.substep_parity & 1);
      move_sources_and_surfaces(ctx, base);
      if (h.steps <= n + 1) break;
      paused = kWaterPause(base);
    }
  }

  ctx.r3 = kWaterMesh;
  sub_8265AA10(ctx, base);
  ctx.r3 = guest::load_u32(base, kWaterEvent);
  sub_82782C60(ctx, base);
  ctx.r3 = guest::load_u32(base, kPhysicsEvent);
  sub_82782C60(ctx, base);
}

}  // namespace

// Water task: fiber entry, never returns.
PPC_FUNC_IMPL(__imp__sub_82655288) {
  sub_82658F08(ctx, base);
  if (kDeclarationRequest(base) != 0) {
    create_declaration(ctx, base);
    kDeclarationRequest(base) = 0;
  }
  sub_8265A0B8(ctx, base);
  for (;;) {
    water_pass(ctx, base);
    velra::game::flow::wait_one_frame(ctx, base, false);
  }
}
