// The layer draw list: the model code adds the mesh parts of the layered
// asset set with one of three adders (one, four or three matrices), each
// entry keyed by the depth of the part's reference point; the sort
// comparators of the render passes; and the one-time set-up of the list, the
// lag vectors and the layer shaders.
#include "core/engine/shader_state.h"
#include "render/effect_passes/effect_passes.h"
#include "render/effect_passes/layers.h"

using namespace velra::game::effect_passes;
using namespace velra::game::effect_passes::layers;
namespace engine = velra::game::engine;

namespace {

// Model slot table of the asset streaming manager: 20-byte records whose
// 16-bit asset id lies at +4; the characters' model slot bytes.
constexpr uint32_t kSlotAssetIds = 0x839473E4;
constexpr uint32_t kCharacterSlots = 0x833B4DA1;

// Microcode of the layer shaders, in the order of their words.
constexpr uint32_t kShaderMicrocode[kShaderCount] = {0x821EFFA0, 0x821F1A50, 0x821F36A8, 0x821F53D0,
                                                     0x821F7578, 0x821F9720, 0x821FC218, 0x821FB8C8,
                                                     0x821FBDA8, 0x821FC2D0};

// Adds one entry of `matrices` matrices (matrix 0 at r9, the rest at the
// caller's stack offsets) with the slot-select word at caller r1 + select.
void add_entry(PPCContext& ctx, uint8_t* base, uint32_t type, const uint32_t* extra,
               uint32_t extra_count, uint32_t select_offset) {
  const uint32_t n = guest::load_u32(base, kEntryCount);
  if (n >= kCapacity) return;  // full: the part is not drawn in layers this frame
  const uint32_t caller_sp = guest::r32(ctx.r1);
  const uint32_t group = guest::r32(ctx.r3), record = guest::r32(ctx.r4);
  const uint32_t slot = guest::r32(ctx.r5), point = guest::r32(ctx.r6);
  const uint32_t part = guest::r32(ctx.r7), word_a = guest::r32(ctx.r8);
  const uint32_t matrix0 = guest::r32(ctx.r9), word_b = guest::r32(ctx.r10);
  const uint32_t select = guest::load_u32(base, caller_sp + select_offset);
  const uint32_t e = entry_address(n);
  auto& entry = guest::at<LayerDrawEntry>(base, e);
  entry.type = type;
  entry.part = part;
  entry.word_a = word_a;
  guest::copy_guest(base, e + 48, matrix0, 64);
  entry.word_b = word_b;
  entry.group = group;
  entry.record_index = record;
  entry.point = point;
  {
    guest::Frame frame(ctx, base, 0x70);
    ctx.r3 = part;
    engine::pass_matrix(ctx, base, engine::load_mat4(base, e + 48), 1);
    sub_8253B8D0(ctx, base);
    entry.sort_key = static_cast<float>(ctx.f1);
  }
  for (uint32_t m = 0; m < extra_count; ++m)
    guest::copy_guest(base, e + 112 + 64 * m, caller_sp + extra[m], 64);
  ctx.r3 = group;
  ctx.r4 = slot;
  ctx.r5 = select;
  sub_8253D000(ctx, base);
  guest::store_u32(base, kEntryCount, n + 1);
  entry.asset_id = guest::r32(ctx.r3);
}

}  // namespace

// Adds a one-matrix layer entry: r3 = group, r4 = record index, r5 = slot
// value, r6 = point, r7 = mesh-part object, r8 = command word A, r9 = matrix
// 0, r10 = command word B; slot-select word at caller r1 + 84. A full list
// (160 entries) drops the part silently.
PPC_FUNC_IMPL(__imp__sub_8253D120) { add_entry(ctx, base, 0, nullptr, 0, 84); }

// The same with four matrices: matrices 1 to 3 at caller r1 + 80, 144, 208,
// slot-select word at +276.
PPC_FUNC_IMPL(__imp__sub_8253D1F8) {
  static constexpr uint32_t kExtra[3] = {80, 144, 208};
  add_entry(ctx, base, 1, kExtra, 3, 276);
}

// The same with three matrices: matrices 1 and 2 at caller r1 + 80, 144,
// slot-select word at +212.
PPC_FUNC_IMPL(__imp__sub_8253D348) {
  static constexpr uint32_t kExtra[2] = {80, 144};
  add_entry(ctx, base, 2, kExtra, 2, 212);
}

// Sort key of a mesh part: r3 = the part, the part's matrix by value (r4 ..
// r10 and caller r1 + 88). Its reference point (+96) through the matrix and
// the camera block's matrix at 0x839BC210; f1 = the w of the result.
PPC_FUNC_IMPL(__imp__sub_8253B8D0) {
  const engine::Mat4 m = engine::matrix_argument(ctx, base, 1);
  const uint32_t part = guest::r32(ctx.r3);
  const engine::Vec4 p = engine::load_vec4(base, part + 96);
  const engine::Vec4 q = engine::transform_point(
      engine::row(m, 0), engine::row(m, 1), engine::row(m, 2), engine::row(m, 3), p[0], p[1], p[2]);
  const engine::Mat4 c = engine::load_mat4(base, kCameraSecondMatrix);
  const engine::Vec4 s = engine::transform_point(
      engine::row(c, 0), engine::row(c, 1), engine::row(c, 2), engine::row(c, 3), q[0], q[1], q[2]);
  ctx.f1 = s[3];
}

// Asset id of a model slot: r3 = character, r4 = slot, r5 = select (non-zero:
// the character's own model slot). r3 = the slot's 16-bit asset id.
PPC_FUNC_IMPL(__imp__sub_8253D000) {
  const uint32_t slot = guest::r32(ctx.r5) != 0
                            ? guest::load_u8(base, kCharacterSlots + 6 * (ctx.r3 & 0xFF))
                            : static_cast<uint32_t>(ctx.r4 & 0xFF);
  ctx.r3 = guest::load_u16(base, kSlotAssetIds + 20 * slot);
}

// qsort comparator of the layer list: the sort key (+28) descending; -1 for
// equal keys and keys that do not compare.
PPC_FUNC_IMPL(__imp__sub_8253B8B0) {
  const float a = guest::load_f32(base, guest::r32(ctx.r3) + 28);
  const float b = guest::load_f32(base, guest::r32(ctx.r4) + 28);
  ctx.r3 = a < b ? 1 : guest::sign_extend(-1);
}

// qsort comparator of the focus samples: the float at +4 ascending; +1 for
// equal keys and keys that do not compare.
PPC_FUNC_IMPL(__imp__sub_82538628) {
  const float a = guest::load_f32(base, guest::r32(ctx.r3) + 4);
  const float b = guest::load_f32(base, guest::r32(ctx.r4) + 4);
  ctx.r3 = a < b ? guest::sign_extend(-1) : 1;
}

// One-time set-up of layered drawing (graphics initialisation): clears the
// list storage (not its count), makes the ten layer shaders (a failed one
// leaves 0), clears the lag vectors and enables the layer pass.
PPC_FUNC_IMPL(__imp__sub_8253BA50) {
  ctx.r3 = kEntries;
  ctx.r4 = 0;
  ctx.r5 = kCapacity * kEntrySize;
  sub_829F0480(ctx, base);
  for (uint32_t i = 0; i < kShaderCount; ++i) {
    ctx.r3 = kShaderMicrocode[i];
    if (i < kVertexShaderCount) {
      sub_826FAF48(ctx, base);
    } else {
      sub_826FAB90(ctx, base);
    }
    guest::store_u32(base, kShaderSet + 4 * i, guest::r32(ctx.r3));
  }
  ctx.r3 = kLagVectors;
  ctx.r4 = 0;
  ctx.r5 = 16 * kLagVectorCount;
  sub_829F0480(ctx, base);
  guest::store_u32(base, kLayerEnable, 1);
}
