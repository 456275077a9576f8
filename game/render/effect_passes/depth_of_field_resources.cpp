// One-time creation of the depth-of-field group: its shaders, vertex
// declaration, the nine textures placed in the render-texture pool, the 234
// one-texel focus-sample textures and the five render-target surfaces.
// Nothing of it is ever released.
#include "render/effect_passes/depth_of_field.h"
#include "render/filter_passes/texture_pool.h"

namespace {

using namespace velra::game::effect_passes;
using velra::game::engine::kRenderContext;
namespace fp = velra::game::filter_passes;

constexpr uint32_t kVertexMicrocode = 0x821FD200;
constexpr uint32_t kPixelMicrocode[5] = {0x821FD2F0, 0x821FD630, 0x821FDA70, 0x821FDB60,
                                         0x821FDD80};
constexpr uint32_t kDeclarationElements = 0x821ED3DC;

constexpr uint32_t kColourFormat = 0x18280186;
constexpr uint32_t kMaskFormat = 0x04900102;
constexpr uint32_t kDepthFormat = 0x2D200196;

// Texture headers by resource word, in the order they are placed.
enum class Size { Quarter, QuarterWidth, Full };
struct PlacedTexture {
  uint32_t header;
  Size size;
  uint32_t format;
};
constexpr PlacedTexture kFirstGroup[] = {
    {0x83441974, Size::QuarterWidth, kColourFormat}, {0x83441460, Size::Quarter, kColourFormat},
    {0x8344184C, Size::Quarter, kColourFormat},      {0x83441884, Size::Quarter, kMaskFormat},
    {0x834377D8, Size::QuarterWidth, kMaskFormat},   {0x834418C0, Size::Full, kMaskFormat},
};
constexpr PlacedTexture kSecondGroup[] = {
    {0x834418F4, Size::Full, kColourFormat},
    {0x834377A4, Size::Full, kColourFormat},
    {0x8344192C, Size::Full, kDepthFormat},
};
// Header addresses stored into the resource words +4 .. +36.
constexpr uint32_t kHeaderWords[9] = {0x8344192C, 0x83441974, 0x83441460, 0x8344184C, 0x834418C0,
                                      0x834377D8, 0x83441884, 0x834418F4, 0x834377A4};

struct SurfaceSpec {
  uint32_t word;
  Size size;
  uint32_t format;
};
constexpr SurfaceSpec kSurfaces[] = {
    {kQuarterWidthColourTarget, Size::QuarterWidth, kColourFormat},
    {kQuarterColourTarget, Size::Quarter, kColourFormat},
    {kQuarterWidthMaskTarget, Size::QuarterWidth, kColourFormat},
    {kQuarterMaskTarget, Size::Quarter, kColourFormat},
    {kFocusSampleTarget, Size::Full, kFocusSampleFormat},  // 1 x 1, below
};

void dimensions(const uint8_t* base, Size size, uint32_t* width, uint32_t* height) {
  const uint32_t w = guest::load_u32(base, kDisplayWidth),
                 h = guest::load_u32(base, kDisplayHeight);
  *width = size == Size::Full ? w : w >> 2;
  *height = size == Size::Quarter ? h >> 2 : h;
}

void place_textures(PPCContext& ctx, uint8_t* base, uint32_t desc, const PlacedTexture* textures,
                    size_t count) {
  fp::rewind_texture_pool(base);
  for (size_t i = 0; i < count; ++i) {
    auto& block = guest::at<fp::RenderTextureDesc>(base, desc);
    uint32_t width, height;
    dimensions(base, textures[i].size, &width, &height);
    block.width = width;
    block.height = height;
    block.format = textures[i].format;
    block.keep = 0;
    ctx.r3 = desc;
    ctx.r4 = textures[i].header;
    ctx.r5 = 0;
    sub_8253D470(ctx, base);
  }
}

// A shader made from microcode into its word, unless the word holds one.
void create_shader(PPCContext& ctx, uint8_t* base, uint32_t microcode, uint32_t word, bool pixel) {
  if (guest::load_u32(base, word) != 0) return;
  ctx.r3 = kRenderContext;
  ctx.r4 = microcode;
  ctx.r5 = word;
  if (pixel) {
    sub_824B5B60(ctx, base);
  } else {
    sub_824B5B00(ctx, base);
  }
}

}  // namespace

// Depth-of-field resources, made on first use: the vertex shader (its word is
// the test whether the set exists) and five pixel shaders, the vertex
// declaration, the nine textures in the render-texture pool (two groups, each
// from the pool's base: the full-size colour textures share the memory of the
// first six) and two banks of 117 one-texel focus-sample textures; the bank
// selector starts at 0. When the vertex shader could not be made the creation
// runs again on the next call; objects that already exist are not made a
// second time, so a retry does not leak shaders and textures every frame.
PPC_FUNC_IMPL(__imp__sub_82535D00) {
  auto& resources = dof_resources(base);
  if (resources.vertex_shader != 0) return;
  guest::Frame frame(ctx, base, 128);
  create_shader(ctx, base, kVertexMicrocode, kDepthOfFieldResources + 40, false);
  for (uint32_t i = 0; i < 5; ++i)
    create_shader(ctx, base, kPixelMicrocode[i], kDepthOfFieldResources + 44 + 4 * i, true);
  if (guest::load_u32(base, kDofDeclaration) == 0) {
    ctx.r3 = kRenderContext;
    ctx.r4 = kDeclarationElements;
    ctx.r5 = kDofDeclaration;
    sub_82410D68(ctx, base);
  }
  for (uint32_t i = 0; i < 9; ++i)
    guest::store_u32(base, kDepthOfFieldResources + 4 + 4 * i, kHeaderWords[i]);
  const uint32_t desc = frame.local(0x50);
  place_textures(ctx, base, desc, kFirstGroup, std::size(kFirstGroup));
  place_textures(ctx, base, desc, kSecondGroup, std::size(kSecondGroup));
  for (uint32_t slot = 0; slot < 2 * kFocusSamples; ++slot) {
    const uint32_t word = kFocusSampleTextures + 4 * slot;
    if (guest::load_u32(base, word) != 0) continue;
    ctx.r3 = 1;
    ctx.r4 = 1;
    ctx.r5 = 1;
    ctx.r6 = 1;
    ctx.r7 = 1;
    ctx.r8 = kFocusSampleFormat;
    ctx.r9 = 0;
    ctx.r10 = 3;
    sub_826F6B80(ctx, base);
    guest::store_u32(base, word, guest::r32(ctx.r3));
  }
  guest::store_u32(base, kFocusSampleBank, 0);
}

// The group's five render-target surfaces, made once (the flag is set before
// anything is made, so a failed surface is not tried again): quarter-width
// and quarter colour and mask targets and the one-texel focus-sample target,
// all at EDRAM base 0 with colour exponent bias 0 and no multisampling.
PPC_FUNC_IMPL(__imp__sub_82536010) {
  auto& resources = dof_resources(base);
  if (resources.surfaces_created != 0) return;
  resources.surfaces_created = 1;
  guest::Frame frame(ctx, base, 128);
  const uint32_t params = frame.local(0x60);
  guest::store_u32(base, params + 0, 0);  // EDRAM base in tiles
  guest::store_u32(base, params + 8, 0);  // colour exponent bias
  for (const SurfaceSpec& surface : kSurfaces) {
    uint32_t width = 1, height = 1;
    if (surface.word != kFocusSampleTarget) dimensions(base, surface.size, &width, &height);
    guest::set_stack_arg(base, frame.sp(), 8, params);
    ctx.r3 = 0;
    ctx.r4 = width;
    ctx.r5 = height;
    ctx.r6 = surface.format;
    ctx.r7 = 0;
    ctx.r8 = 0;
    ctx.r9 = 0;
    ctx.r10 = surface.word;
    sub_824DC2C8(ctx, base);
  }
}
