// Render command 0x91 of the deformed model's command list: one part drawn
// with an extra transform, the matrix of its kind combined with the draw's
// matrix; kinds with three operands also carry that matrix turned part of the
// way towards the part's own element matrix.
#include <cmath>

#include "core/engine/shader_state.h"
#include "scene/mesh_deformation/deformation_render.h"
#include "velra_pch.h"

namespace {

namespace dfm = velra::game::deformation;
namespace engine = velra::game::engine;
using guest::load_u32;
using guest::r32;

// The matrix commands of a part: MatrixCommand (80 bytes, W at +16) and
// TwoMatrixCommand (144 bytes, W at +16 and S at +80); bytes 8 to 15 are
// left as they are.
constexpr uint32_t kMatrixCommandSize = 80, kMatrixCommandTable = 0x822A7954;
constexpr uint32_t kTwoMatrixCommandSize = 144, kTwoMatrixCommandTable = 0x822A7978;
constexpr uint32_t kCommandFirstMatrix = 16, kCommandSecondMatrix = 80;

// The share of the turn towards the element matrix (a float of the image).
constexpr uint32_t kTurnShare = 0x820BD90C;

// Allocates a matrix command of `size` bytes with W at +16 (and S at +80 when
// given); 0 when the scratch memory cannot supply it.
uint32_t matrix_command(PPCContext& ctx, uint8_t* base, uint32_t size, uint32_t table, uint32_t w,
                        uint32_t s) {
  ctx.r3 = size;
  sub_8275A6E0(ctx, base);
  const uint32_t entry = r32(ctx.r3);
  if (entry == 0) return 0;
  guest::store_u32(base, entry, table);
  guest::store_u32(base, entry + 4, 0);
  guest::copy_guest(base, entry + kCommandFirstMatrix, w, dfm::kMatrixSize);
  if (s != 0) guest::copy_guest(base, entry + kCommandSecondMatrix, s, dfm::kMatrixSize);
  return entry;
}

}  // namespace

// Matrix part draw: r3 = kind a, r4 = part number b. W = L x P, where L has
// the rotation rows of kind a's table entry and the translation row of table
// entry a itself, and P is the matrix at the address in 0x833A16D0. The part
// is queued with its part entry, the fade entry when the model fades and a
// matrix command with W (and with S for kinds of three operands). A part
// number the model does not have queues nothing.
PPC_FUNC_IMPL(__imp__sub_8248CA68) {
  const uint32_t kind = r32(ctx.r3), part = r32(ctx.r4);
  guest::Frame frame(ctx, base, 0x1A0);
  const uint32_t list = frame.local(0x50), w = frame.local(0x60), s = frame.local(0xA0);
  ctx.r3 = kind;
  sub_8248C218(ctx, base);
  const uint32_t operands = r32(ctx.r3);
  const uint32_t object = load_u32(base, load_u32(base, dfm::kDrawObjectCell));
  const uint32_t data = load_u32(base, object);
  const uint32_t second = dfm::section_part(base, data, dfm::kSecondSectionOffset, part);
  const uint32_t first = dfm::section_part(base, data, dfm::kFirstSectionOffset, part);
  if (first == 0 || second == 0) return;

  ctx.r3 = kind;
  sub_8248C0C8(ctx, base);
  engine::Mat4 l = engine::load_mat4(base, r32(ctx.r3));
  const engine::Mat4 own =
      engine::load_mat4(base, load_u32(base, dfm::kMatrixTableWord) + dfm::kMatrixSize * kind);
  for (int k = 0; k < 4; ++k) l.m[3][k] = own.m[3][k];
  const engine::Mat4 p = engine::load_mat4(base, load_u32(base, dfm::kDrawMatrixWord));
  engine::store_mat4(base, w, engine::multiply(l, p));

  ctx.r3 = object;
  ctx.r4 = part;
  ctx.r5 = 0;
  sub_82757F20(ctx, base);
  const uint32_t element = r32(ctx.r3);
  dfm::start_part_list(ctx, base, list, first, element);

  uint32_t entry;
  if (operands == 3) {
    ctx.r3 = s;
    ctx.r4 = w;
    ctx.r5 = element;
    sub_8248C278(ctx, base);
    entry = matrix_command(ctx, base, kTwoMatrixCommandSize, kTwoMatrixCommandTable, w, s);
  } else {
    entry = matrix_command(ctx, base, kMatrixCommandSize, kMatrixCommandTable, w, 0);
  }
  if (entry != 0) dfm::insert_after_head(base, list, entry);
  ctx.r3 = list;
  ctx.r4 = second;
  ctx.r5 = 1;
  ctx.r6 = 0;
  sub_8275AF58(ctx, base);
}

// Second matrix of a part: r3 = result S, r4 = W, r5 = the element whose
// first 64 bytes are its matrix E. The rotation that carries W to E, as an
// axis and an angle, is scaled by the image's share and applied to W: S = R x
// W keeps W's translation. A rotation-free (or half-turn) difference gives a
// zero axis.
PPC_FUNC_IMPL(__imp__sub_8248C278) {
  const uint32_t out = r32(ctx.r3), w_address = r32(ctx.r4), e_address = r32(ctx.r5);
  guest::Frame frame(ctx, base, 0x100);
  const uint32_t r_address = frame.local(0x60);
  const float share = guest::load_f32(base, kTurnShare);
  const float unit = guest::load_f32(base, dfm::kUnitWeight);
  const engine::Mat4 w = engine::load_mat4(base, w_address);
  const engine::Mat4 v = engine::scene_inverse(ctx, base, w);
  const engine::Mat4 e = engine::load_mat4(base, e_address);
  engine::Mat4 q{};
  for (int i = 0; i < 3; ++i)
    for (int k = 0; k < 4; ++k) {
      float sum = e.m[i][0] * v.m[0][k];
      for (int j = 1; j < 4; ++j) sum += e.m[i][j] * v.m[j][k];
      q.m[i][k] = sum;
    }
  const float trace = (q.m[0][0] + q.m[1][1]) + q.m[2][2];
  const float axis[3] = {q.m[1][2] - q.m[2][1], q.m[2][0] - q.m[0][2], q.m[0][1] - q.m[1][0]};
  const float squares = (axis[0] * axis[0] + axis[1] * axis[1]) + axis[2] * axis[2];
  const float length = squares == 0.0f ? 0.0f : std::sqrt(squares);
  ctx.f1 = static_cast<double>(share * length);
  ctx.f2 = static_cast<double>(share * (trace - unit));
  sub_829ECD18(ctx, base);
  const float angle = static_cast<float>(ctx.f1);
  guest::v128 n{};
  for (int k = 0; k < 3; ++k)
    guest::v128_set_element(n, k, squares == 0.0f ? 0.0f : axis[k] / length);
  ctx.v[1] = n;
  ctx.r3 = r_address;
  ctx.f1 = static_cast<double>(share * angle);
  sub_82460D20(ctx, base);
  const engine::Mat4 r = engine::load_mat4(base, r_address);
  engine::store_mat4(base, out, engine::multiply(r, w));
}
