// Drawing a parted model: every part with the matrices of the buffer the last
// update filled (one matrix per part, then two per pass-2 part), opaque at
// full opacity and queued with an opacity command otherwise; then the
// buffer index flips for the next update.
#include "core/engine/shader_state.h"
#include "core/main_loop/main_loop.h"
#include "scene/animation_evaluators/draw_objects.h"

using namespace velra::game;
using engine::Mat4;

namespace {

// PartedModel and PartedModelHeader
constexpr uint32_t kPass1List = 4;
constexpr uint32_t kPass2List = 8;
constexpr uint32_t kPass1Buffers = 16;
constexpr uint32_t kPass2Buffers = 24;
constexpr uint32_t kBufferIndex = 32;
constexpr uint32_t kUpdated = 64;
constexpr uint32_t kHeaderPartCount = 16;

// Scene draw object of a part.
constexpr uint32_t kPartMatrixMethod = 32 / 4;
constexpr uint32_t kPartDrawMode = 8;
constexpr uint32_t kPartWord12 = 12;
constexpr uint16_t kOpaqueMode = 2;
constexpr uint16_t kBlendedMode = 1;
constexpr uint32_t kWordAfterMatrixArg = 10;  // argument slot after the matrix

constexpr uint32_t kOne = 0x82063DE0;
constexpr uint32_t kWorldMatrixCommand = 0x823BFDB4;
constexpr uint32_t kMatrixPairCommand = 0x823BFDD8;
constexpr uint32_t kOpacityCommand = 0x822A78E8;
constexpr uint32_t kCommandSize = 12;  // descriptor, next, value

// ShaderStateCache
constexpr uint32_t kPass2ShaderMode = 2536;
constexpr uint32_t kInverseMatrix = 2752;
constexpr uint32_t kPairBooleans = 16;
constexpr uint32_t kPairMatrixRegister = 50;
constexpr uint64_t kPairMatrixDirty = 0xC000000000000000ull >> 12;

constexpr uint32_t kFrameSize = 0x200;
constexpr uint32_t kChain = 0x100;
constexpr uint32_t kMatrixA = 0x110;
constexpr uint32_t kMatrixB = 0x150;

struct Pass {
  uint32_t model;
  uint32_t buffer;
  uint32_t visibility;
  double opacity;
  uint32_t parts;
};

Pass read_pass(const PPCContext& ctx, const uint8_t* base) {
  const uint32_t model = r32(ctx.r3);
  return {model, r32(ctx.r6), r32(ctx.r7), ctx.f1,
          guest::load_u32(base, guest::load_u32(base, model) + kHeaderPartCount)};
}

bool full_opacity(const uint8_t* base, double opacity) {
  return opacity == static_cast<double>(guest::load_f32(base, kOne));
}

// The part object's method +32 with `matrix` by value and 0.
void place_part(PPCContext& ctx, uint8_t* base, uint32_t part, const Mat4& matrix) {
  engine::pass_matrix(ctx, base, matrix, 1);
  guest::set_stack_arg(base, r32(ctx.r1), kWordAfterMatrixArg, uint32_t{0});
  guest::call_virtual(ctx, base, part, kPartMatrixMethod);
}

void set_mode(uint8_t* base, uint32_t part, uint16_t mode) {
  guest::store_u16(base, part + kPartDrawMode, mode);
  guest::store_u32(base, part + kPartWord12, 0);
}

void draw_opaque(PPCContext& ctx, uint8_t* base, uint32_t part) {
  ctx.r3 = part;
  ctx.r5 = 0;
  ctx.f1 = guest::load_f32(base, kOne);
  sub_825B4458(ctx, base);
}

// Appends {descriptor, value} when the scratch allocator has room for it.
void add_command(PPCContext& ctx, uint8_t* base, uint32_t chain, uint32_t descriptor,
                 uint32_t value) {
  ctx.r3 = kCommandSize;
  sub_8275A6E0(ctx, base);
  const uint32_t command = r32(ctx.r3);
  if (command == 0) return;
  guest::store_u32(base, command, descriptor);
  guest::store_u32(base, command + 4, 0);
  guest::store_u32(base, command + 8, value);
  animation_evaluators::append_command(base, chain, command);
}

// The blended draw: the part's own command, its matrices and the opacity,
// queued as one model draw.
void draw_blended(PPCContext& ctx, uint8_t* base, uint32_t part, uint32_t chain,
                  uint32_t matrix_descriptor, uint32_t matrices, double opacity) {
  guest::store_u32(base, chain, 0);
  guest::store_u32(base, chain + 4, 0);
  ctx.r3 = part;
  ctx.r4 = chain;
  sub_825B49E8(ctx, base);
  add_command(ctx, base, chain, matrix_descriptor, matrices);
  add_command(ctx, base, chain, kOpacityCommand,
              std::bit_cast<uint32_t>(static_cast<float>(opacity)));
  ctx.r3 = part;
  ctx.r4 = chain;
  sub_825B3F78(ctx, base);
}

void set_pair_booleans(PPCContext& ctx, uint8_t* base, uint32_t first, uint32_t mode) {
  const uint32_t values[3] = {first, 1, 1};
  engine::send_vertex_booleans(ctx, base, kPairBooleans, values, 3);
  guest::store_u32(base, engine::kShaderStateCache + kPass2ShaderMode, mode);
}

}  // namespace

// r3 = model, r6 = per-part visibility words or 0, f1 = opacity. Draws both
// passes from the current buffer once the model has been posed, and flips
// the buffer index either way.
PPC_FUNC_IMPL(__imp__sub_825C4070) {
  const uint32_t model = r32(ctx.r3), visibility = r32(ctx.r6);
  const double opacity = ctx.f1;
  const uint32_t index = guest::load_u32(base, model + kBufferIndex);
  if (guest::load_u32(base, model + kUpdated) != 0) {
    ctx.r3 = model;
    ctx.r6 = guest::load_u32(base, model + kPass1Buffers + 4 * index);
    ctx.r7 = visibility;
    ctx.f1 = opacity;
    sub_825C6DE0(ctx, base);
    ctx.r3 = model;
    ctx.r6 = guest::load_u32(base, model + kPass2Buffers + 4 * index);
    ctx.r7 = 0;
    ctx.f1 = opacity;
    sub_825C7140(ctx, base);
  }
  guest::store_u32(base, model + kBufferIndex, guest::load_u32(base, model + kBufferIndex) ^ 1);
}

// Pass 1: r3 = model, r6 = matrix buffer (64 bytes per part), r7 =
// visibility words or 0, f1 = opacity. A part whose visibility word is 0 is
// skipped.
PPC_FUNC_IMPL(__imp__sub_825C6DE0) {
  const Pass pass = read_pass(ctx, base);
  guest::Frame frame(ctx, base, kFrameSize);
  const uint32_t list = guest::load_u32(base, pass.model + kPass1List);
  for (uint32_t i = 0; i < pass.parts; ++i) {
    if (pass.visibility != 0 && guest::load_u32(base, pass.visibility + 4 * i) == 0) continue;
    const uint32_t part = guest::load_u32(base, list + 4 * i);
    const uint32_t matrix = pass.buffer + 64 * i;
    place_part(ctx, base, part, engine::load_mat4(base, matrix));
    if (full_opacity(base, pass.opacity)) {
      set_mode(base, part, kOpaqueMode);
      draw_opaque(ctx, base, part);
    } else {
      set_mode(base, part, kBlendedMode);
      draw_blended(ctx, base, part, frame.local(kChain), kWorldMatrixCommand, matrix, pass.opacity);
    }
  }
}

// Pass 2: r3 = model, r6 = matrix pair buffer (128 bytes per part), f1 =
// opacity. Parts without a pass-2 object are skipped. The opaque draw runs
// with shader matrix 0 = A (and its inverse kept in the cache) and shader
// matrix 1 = B, under pass-2 booleans that are set back afterwards.
PPC_FUNC_IMPL(__imp__sub_825C7140) {
  const Pass pass = read_pass(ctx, base);
  guest::Frame frame(ctx, base, kFrameSize);
  const uint32_t list = guest::load_u32(base, pass.model + kPass2List);
  const uint32_t cache = engine::kShaderStateCache;
  for (uint32_t i = 0; i < pass.parts; ++i) {
    const uint32_t part = guest::load_u32(base, list + 4 * i);
    if (part == 0) continue;
    const uint32_t pair = pass.buffer + 128 * i;
    const uint32_t a = frame.local(kMatrixA), b = frame.local(kMatrixB);
    guest::copy_guest(base, a, pair, 128);
    const Mat4 first = engine::load_mat4(base, a);
    place_part(ctx, base, part, first);
    if (!full_opacity(base, pass.opacity)) {
      set_mode(base, part, kBlendedMode);
      draw_blended(ctx, base, part, frame.local(kChain), kMatrixPairCommand, pair, pass.opacity);
      continue;
    }
    set_mode(base, part, kOpaqueMode);
    if (guest::load_u32(base, cache + kPass2ShaderMode) != 1) set_pair_booleans(ctx, base, 0, 1);
    engine::send_vertex_constants(ctx, base, kPairMatrixRegister, a, 4, kPairMatrixDirty);
    engine::store_mat4(base, cache + kInverseMatrix, engine::scene_inverse(ctx, base, first));
    ctx.r3 = cache;
    engine::pass_matrix(ctx, base, engine::load_mat4(base, b), 1);
    guest::set_stack_arg(base, r32(ctx.r1), kWordAfterMatrixArg, uint32_t{1});
    sub_8273EAC8(ctx, base);
    draw_opaque(ctx, base, part);
    if (guest::load_u32(base, cache + kPass2ShaderMode) != 0) set_pair_booleans(ctx, base, 1, 0);
  }
}
