// Methods reached only through class tables: a motion step, a forwarding
// method, the draw methods of one- and two-matrix transform nodes, and the
// result callbacks that store a found part entry into a search's word.
#include "core/engine/shader_state.h"
#include "core/main_loop/main_loop.h"
#include "render/frame_services/draw_chain.h"
#include "scene/scene_stages/result_slots.h"

using namespace velra::game;

namespace {

constexpr uint32_t kMotionRecord = 48;  // record embedded in the object
constexpr uint32_t kMotionStepRate = 0x823E9438;
constexpr uint32_t kForwardedMethod = 28 / 4;  // word of the object's own table

// TransformNode: +4 the child (a draw-chain node, 0 = none), +8 the matrix
// record (one matrix, or two at +0 and +64).
constexpr uint32_t kNodeMatrices = 8;
constexpr uint32_t kChildDraw = 16 / 4;
constexpr uint32_t kNodeCameraSlot = 2;
constexpr uint32_t kShaderMatrixIndexArg = 10;  // argument slot after the matrix

constexpr uint32_t kFrameSize = 0x70;

void upload_shader_matrix(PPCContext& ctx, uint8_t* base, uint32_t matrix, uint32_t index) {
  ctx.r3 = engine::kShaderStateCache;
  engine::pass_matrix(ctx, base, engine::load_mat4(base, matrix), 1);
  guest::set_stack_arg(base, r32(ctx.r1), kShaderMatrixIndexArg, index);
  sub_8273EAC8(ctx, base);
}

// Stores r3 through the pointer word of result slot `slot`.
void store_result(PPCContext& ctx, uint8_t* base, uint32_t slot) {
  const uint32_t target = guest::load_u32(base, scene::result_slot_word(slot));
  guest::store_u32(base, target, r32(ctx.r3));
}

}  // namespace

// Motion step: the procedural step of the record at +48 with both limits -1.
PPC_FUNC_IMPL(__imp__sub_825C3A90) {
  ctx.r3 = r32(ctx.r3) + kMotionRecord;
  ctx.r4 = guest::sign_extend(-1);
  ctx.r5 = guest::sign_extend(-1);
  ctx.f1 = guest::load_f32(base, kMotionStepRate);
  sub_825AD290(ctx, base);
}

// Continues in method +28 of the object's own table, all arguments unchanged.
PPC_FUNC_IMPL(__imp__sub_825C3AA8) {
  guest::call_table_slot(ctx, base, guest::load_u32(base, r32(ctx.r3)), kForwardedMethod);
}

// One-matrix node: publishes its matrix as camera transform slot 2, then
// draws the child with r4.
PPC_FUNC_IMPL(__imp__sub_825C3AB8) {
  const uint32_t node = r32(ctx.r3), argument = r32(ctx.r4);
  guest::Frame frame(ctx, base, kFrameSize);
  const uint32_t matrices = guest::load_u32(base, node + kNodeMatrices);
  ctx.r3 = engine::kTransformSlots;
  ctx.r4 = kNodeCameraSlot;
  engine::pass_matrix(ctx, base, engine::load_mat4(base, matrices), 2);
  sub_82740E08(ctx, base);
  ctx.r4 = argument;
  frame_services::pass_on(ctx, base, node, kChildDraw);
}

// Two-matrix node: uploads its matrices as shader matrices 0 and 1, then
// draws the child with r4.
PPC_FUNC_IMPL(__imp__sub_825C3B40) {
  const uint32_t node = r32(ctx.r3), argument = r32(ctx.r4);
  guest::Frame frame(ctx, base, kFrameSize);
  const uint32_t matrices = guest::load_u32(base, node + kNodeMatrices);
  upload_shader_matrix(ctx, base, matrices, 0);
  upload_shader_matrix(ctx, base, matrices + 64, 1);
  ctx.r4 = argument;
  frame_services::pass_on(ctx, base, node, kChildDraw);
}

// Result callbacks of slots 0 to 4.
PPC_FUNC_IMPL(__imp__sub_825C3C08) { store_result(ctx, base, 0); }
PPC_FUNC_IMPL(__imp__sub_825C3C18) { store_result(ctx, base, 1); }
PPC_FUNC_IMPL(__imp__sub_825C3C30) { store_result(ctx, base, 2); }
PPC_FUNC_IMPL(__imp__sub_825C3C48) { store_result(ctx, base, 3); }
PPC_FUNC_IMPL(__imp__sub_825C3C60) { store_result(ctx, base, 4); }
