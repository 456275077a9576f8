// Character shading set-up: the 43-slot shader table that the character
// draw and other drawing code share, the selector that binds a vertex and
// pixel shader pair for a draw mode, the shading constants written straight
// into the device shadow, and the second set of 256 x 512 textures made with
// the deformation set-up (two of them filled from images of the game image).
#include "ui/front_end/character_shading.h"

#include <iterator>

#include "velra_pch.h"

namespace {

namespace cs = velra::game::character_shading;
namespace engine = velra::game::engine;
using cs::slot;
using guest::r32;

// Microcode of each table slot, in slot order (vertex shaders, then pixel
// shaders).
constexpr uint32_t kVertexMicrocode[] = {
    0x8221B218, 0x8221D240, 0x8221F410, 0x822216E0, 0x82223A48, 0x822261E0, 0x82228978,
    0x8222B110, 0x8222D160, 0x8222F358, 0x82231638, 0x822339B8, 0x82236168, 0x82238918,
    0x8223B0C8, 0x8223C210, 0x8223D3A0, 0x8223E510, 0x8223F718, 0x8223F940, 0x8223FC68,
    0x82240048, 0x822404D8, 0x82240CD8, 0x822414D0, 0x82241CC8, 0x82241EF0, 0x82242218,
    0x822425F8, 0x82242A88, 0x82243280, 0x82243A78, 0x82244280, 0x822443E8, 0x82244630};
constexpr uint32_t kPixelMicrocode[] = {0x82244878, 0x82246770, 0x82246E20, 0x82247570,
                                        0x82247C30, 0x822457E0, 0x82248438, 0x82248570};
static_assert(cs::kShaderTable + 4 * std::size(kVertexMicrocode) == cs::kFirstPixelSlot);
static_assert(cs::kFirstPixelSlot + 4 * std::size(kPixelMicrocode) == cs::kShaderTableEnd);

// Vertex and pixel shader slot of draw modes 0-16.
constexpr uint8_t kModeVertexSlot[17] = {0x58, 0x5C, 0x60, 0x68, 0x6C, 0x70, 0x74, 0x78, 0x7C,
                                         0x84, 0x88, 0x8C, 0x90, 0x98, 0x94, 0x64, 0x80};
constexpr uint8_t kModePixelSlot[17] = {0xE4, 0xE4, 0xE4, 0xE4, 0xE4, 0xE4, 0xF8, 0xF8, 0xF8,
                                        0xF8, 0xF8, 0xF8, 0xF8, 0xF8, 0xE8, 0xF0, 0xEC};
constexpr uint32_t kModeByLayout = 17;

// Draw mode 17: the vertex-layout type picks the mode reported and its pair.
struct LayoutChoice {
  uint32_t layout, mode;
  uint8_t vertex, pixel;
};
constexpr LayoutChoice kLayoutChoices[] = {{2, 14, 0x90, 0xE8},
                                           {12, 16, 0x94, 0xEC},
                                           {32, 15, 0x98, 0xF0},
                                           {52, 0, 0x58, 0xE4},
                                           {59, 6, 0x74, 0xF8}};

// Constants of the shading helpers.
constexpr uint32_t kRectangleRegister = 100;
constexpr uint32_t kFactorRegister = 101;
constexpr uint32_t kRangeRegister = 102;
constexpr uint32_t kRangeVectorRegister = 104;
constexpr uint32_t kDefaultFactor = 0x82064494;
constexpr uint32_t kRangeScale = 0x820BD90C;
constexpr uint32_t kRangeVectorValue = 0x821CE4B8;
constexpr uint32_t kRangeVector = 0x83DC9560;
constexpr uint32_t kRangeVectorFilled = 0x83DC9570;  // bit 0

// The second texture set.
constexpr uint32_t kTiledTextures = 0x833B4314;  // u32[4]
constexpr uint32_t kTiledLocks = 0x833B42F4;     // TextureLockRecord[4]
constexpr uint32_t kTextureA = 0x833B42E8, kLockA = 0x833B4324, kImageA = 0x82248710;
constexpr uint32_t kTextureB = 0x833B42E4, kLockB = 0x833B42EC, kImageB = 0x82268710;
constexpr uint32_t kSetSurface = 0x833B432C;
constexpr uint32_t kSetVertexShader = 0x83984050, kSetVertexMicrocode = 0x82288710;
constexpr uint32_t kSetPixelShader = 0x83984054, kSetPixelMicrocode = 0x822887C8;

void bind_pair(PPCContext& ctx, uint8_t* base, uint32_t vertex_slot, uint32_t pixel_slot) {
  ctx.r3 = engine::kShaderStateCache;
  ctx.r4 = guest::load_u32(base, vertex_slot);
  sub_8273EE98(ctx, base);
  ctx.r3 = engine::kShaderStateCache;
  ctx.r4 = guest::load_u32(base, pixel_slot);
  sub_8273EEF0(ctx, base);
}

void create_shader(PPCContext& ctx, uint8_t* base, PPCFunc* create, uint32_t microcode,
                   uint32_t out) {
  ctx.r3 = engine::kRenderContext;
  ctx.r4 = microcode;
  ctx.r5 = out;
  create(ctx, base);
}

// Copies a 256 x 512 image (row-major, one byte a texel) into the texture
// of a lock record.
void fill_from_image(PPCContext& ctx, uint8_t* base, uint32_t record, uint32_t image) {
  cs::with_writable_texels(ctx, base, record, [&](uint32_t address, uint32_t pitch) {
    for (uint32_t y = 0; y < cs::kMaskHeight; ++y)
      guest::copy_guest(base, address + pitch * y, image + cs::kMaskWidth * y, cs::kMaskWidth);
  });
}

}  // namespace

// Mask texture set-up shared with the deformation set-up: creates the second
// texture set (four tiled 256 x 512 byte textures with their lock records,
// the linear textures of images A and B, a 256 x 512 colour surface and a
// shader pair), clears the four tiled textures and fills A and B.
PPC_FUNC_IMPL(__imp__sub_824B5BC0) {
  for (uint32_t k = 0; k < 4; ++k) {
    const uint32_t out = kTiledTextures + 4 * k;
    cs::create_texture(ctx, base, cs::kMaskWidth, cs::kMaskHeight, 1, cs::kFormatTiledByte, out);
    cs::lock_level0(ctx, base, guest::load_u32(base, out), kTiledLocks + 8 * k);
  }
  cs::create_texture(ctx, base, cs::kMaskWidth, cs::kMaskHeight, 1, cs::kFormatLinearByte,
                     kTextureA);
  cs::lock_level0(ctx, base, guest::load_u32(base, kTextureA), kLockA);
  cs::create_texture(ctx, base, cs::kMaskWidth, cs::kMaskHeight, 1, cs::kFormatLinearByte,
                     kTextureB);
  cs::lock_level0(ctx, base, guest::load_u32(base, kTextureB), kLockB);
  cs::create_mask_surface(ctx, base, kSetSurface);
  create_shader(ctx, base, sub_824B5B00, kSetVertexMicrocode, kSetVertexShader);
  create_shader(ctx, base, sub_824B5B60, kSetPixelMicrocode, kSetPixelShader);
  for (uint32_t k = 0; k < 4; ++k) cs::clear_mask(ctx, base, kTiledLocks + 8 * k);
  sub_824B5E40(ctx, base);
}

// Fills the linear textures of the second set from images A and B of the
// game image (256 x 512 bytes each): source byte 256 y + x to texel (x, y).
PPC_FUNC_IMPL(__imp__sub_824B5E40) {
  fill_from_image(ctx, base, kLockA, kImageA);
  fill_from_image(ctx, base, kLockB, kImageB);
}

// Creates the shader table once: nothing while its first slot holds a
// shader. A failed creation leaves 0 in its slot; a failed first slot makes
// the next call create the whole table again.
PPC_FUNC_IMPL(__imp__sub_824B6D90) {
  if (guest::load_u32(base, cs::kShaderTable) != 0) return;
  for (uint32_t i = 0; i < std::size(kVertexMicrocode); ++i)
    create_shader(ctx, base, sub_824B5B00, kVertexMicrocode[i], cs::kShaderTable + 4 * i);
  for (uint32_t i = 0; i < std::size(kPixelMicrocode); ++i)
    create_shader(ctx, base, sub_824B5B60, kPixelMicrocode[i], cs::kFirstPixelSlot + 4 * i);
}

// Binds the shader pair of a draw mode: r3 = mode, r4 = record whose word
// +48 is its vertex-layout type (read for mode 17 only), r5 = word that
// receives the mode used. Modes 0-16 have a pair each; mode 17 picks one by
// the layout type. r3 = 1 when shaders were bound; 0 (and 0xFFFFFFFF in the
// result word) for a layout type mode 17 has no pair for. A mode above 17
// binds nothing and returns 0 with the result word untouched.
PPC_FUNC_IMPL(__imp__sub_824B7550) {
  const uint32_t mode = r32(ctx.r3), record = r32(ctx.r4), result = r32(ctx.r5);
  if (mode < kModeByLayout) {
    guest::store_u32(base, result, mode);
    bind_pair(ctx, base, slot(kModeVertexSlot[mode]), slot(kModePixelSlot[mode]));
    ctx.r3 = 1;
    return;
  }
  if (mode == kModeByLayout) {
    const uint32_t layout = guest::load_u32(base, record + 48);
    for (const LayoutChoice& choice : kLayoutChoices) {
      if (choice.layout != layout) continue;
      guest::store_u32(base, result, choice.mode);
      bind_pair(ctx, base, slot(choice.vertex), slot(choice.pixel));
      ctx.r3 = 1;
      return;
    }
    guest::store_u32(base, result, 0xFFFFFFFFu);
  }
  ctx.r3 = 0;
}

// Sets the character-shading mode flag: r3 = value, stored at 0x83984104
// and sent from there as boolean 64 of the vertex and the pixel shader.
PPC_FUNC_IMPL(__imp__sub_824B7258) {
  guest::store_u32(base, cs::kShadingModeFlag, r32(ctx.r3));
  const uint32_t device = engine::gpu_device(base);
  for (PPCFunc* set : {sub_826FA9F0, sub_826FAA48}) {
    ctx.r3 = device;
    ctx.r4 = 64;
    ctx.r5 = cs::kShadingModeFlag;
    ctx.r6 = 1;
    set(ctx, base);
  }
}

// Screen-rectangle mapping: v1 = {x0, y0, x1, y1}; vertex constant 100 =
// {x0, y0, K1 / (x1 - x0), K1 / (y1 - y0)}. An empty rectangle gives the
// single-precision quotient by zero.
PPC_FUNC_IMPL(__imp__sub_824B72C0) {
  const engine::Vec4 r = engine::vreg(ctx, 1);
  const float k1 = guest::load_f32(base, cs::kK1);
  const float w = r[2] - r[0], h = r[3] - r[1];
  engine::write_vertex_constant(base, kRectangleRegister, {r[0], r[1], k1 / w, k1 / h});
}

// Vertex constant 101 = {f1, K0, K0, K0}.
PPC_FUNC_IMPL(__imp__sub_824B74C0) {
  const float k0 = guest::load_f32(base, cs::kK0);
  engine::write_vertex_constant(base, kFactorRegister, {static_cast<float>(ctx.f1), k0, k0, k0});
}

// Resets the character-shading state: the shader table made if needed, the
// mode flag 0, vertex constant 100 from the unit rectangle, no extra
// texture, and vertex constant 101 from the image's default factor.
PPC_FUNC_IMPL(__imp__sub_824B7098) {
  sub_824B6D90(ctx, base);
  ctx.r3 = 0;
  sub_824B7258(ctx, base);
  const float k0 = guest::load_f32(base, cs::kK0), k1 = guest::load_f32(base, cs::kK1);
  engine::set_vreg(ctx, 1, {k0, k0, k1, k1});
  sub_824B72C0(ctx, base);
  guest::store_u32(base, cs::kExtraTexture, 0);
  ctx.f1 = guest::load_f32(base, kDefaultFactor);
  sub_824B74C0(ctx, base);
}

// Range constants: f1 = a, f2 = b. Vertex constant 102 = {a, b, K3 (b - a),
// K0}; vertex constant 104 = the vector V = {K4, K4, K0, K0}, formed on the
// first call only (bit 0 of 0x83DC9570) and reused afterwards.
PPC_FUNC_IMPL(__imp__sub_824B7378) {
  const float a = static_cast<float>(ctx.f1), b = static_cast<float>(ctx.f2);
  const float k0 = guest::load_f32(base, cs::kK0);
  const float span = b - a;
  engine::write_vertex_constant(base, kRangeRegister,
                                {a, b, guest::load_f32(base, kRangeScale) * span, k0});
  const uint32_t flags = guest::load_u32(base, kRangeVectorFilled);
  if ((flags & 1) == 0) {
    guest::store_u32(base, kRangeVectorFilled, flags | 1);
    const float k4 = guest::load_f32(base, kRangeVectorValue);
    engine::store_vec4(base, kRangeVector, {k4, k4, k0, k0});
  }
  engine::write_vertex_constant(base, kRangeVectorRegister, engine::load_vec4(base, kRangeVector));
}
