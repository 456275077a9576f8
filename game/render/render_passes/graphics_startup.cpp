// Start-up of the frame's render passes at graphics initialisation: the
// shadow-map target, the two off-screen targets, the sorted object draws'
// shader set, the shaders of the four-pass group, the quarter-resolution
// pool texture and the small off-screen target. Nothing here is released;
// a failed creation leaves 0 in its word, as the passes expect.
#include "core/engine/render_context.h"
#include "render/filter_passes/filter_passes.h"

namespace {

namespace fp = velra::game::filter_passes;
namespace rh = velra::game::render_helpers;
using velra::game::engine::kRenderContext;

constexpr uint32_t kColourFormat = 0x18280186;
constexpr uint32_t kDepthFormat = 0x2D200196;
constexpr uint32_t kShadowFilterFormat = 0x04900102;

// The global targets.
constexpr uint32_t kShadowMapTarget = 0x82E28200;
constexpr uint32_t kConstantTarget = 0x82E27FB0;  // 256 x 256 at the context's EDRAM base
constexpr uint32_t kMirrorTarget = 0x82E28180;
constexpr uint32_t kMirrorWidth = 800, kMirrorHeight = 464;

// OffscreenTarget fields.
constexpr uint32_t kTargetWidth = 16, kTargetHeight = 20;
constexpr uint32_t kTargetDepth = 24, kTargetColour = 28, kTargetDeclaration = 224;

// ShadowMapTarget fields.
constexpr uint32_t kShadowDepth = 16, kShadowColour = 20, kShadowWorkA = 24, kShadowWorkB = 28;
constexpr uint32_t kShadowDeclaration = 120;
constexpr uint32_t kShadowFilterTextures = 192;  // three words
constexpr uint32_t kShadowDepthTexture = 208, kShadowColourTexture = 212;
constexpr uint32_t kShadowEdge = 1024, kShadowHalf = 512;

// The render context's EDRAM base and hierarchical-depth base for the
// 256 x 256 target.
constexpr uint32_t kContextEdramBase = kRenderContext + 44;
constexpr uint32_t kContextHiZBase = kRenderContext + 48;

struct ShaderSlot {
  uint32_t microcode;
  uint32_t word;
};
constexpr ShaderSlot kGroupVertexShaders[] = {
    {0x821FF4C0, 0x8398494C}, {0x821FF5D0, 0x83984950}, {0x821FF688, 0x83984954}};
constexpr ShaderSlot kGroupPixelShaders[] = {{0x821FF740, 0x83984958}, {0x821FF8C0, 0x8398495C}};

constexpr uint32_t kQuarterTexture = 0x834319DC;
constexpr uint32_t kSmallTargetWidth = 320;
constexpr uint32_t kSmallTargetHeight = 180;
constexpr uint32_t kSmallTargetRequest = 0x8343191C;
constexpr uint32_t kClearedBlock = 0x83C206F0;
constexpr uint32_t kClearedBytes = 5120;
constexpr uint32_t kStartupVector = 0x83459A00;

// A surface through the platform's creation with the parameter record at
// params {base, hierarchical-depth base, exponent bias 0}; the surface or 0.
uint32_t create_surface(PPCContext& ctx, uint8_t* base, uint32_t params, uint32_t width,
                        uint32_t height, uint32_t format, uint32_t edram, uint32_t hiz) {
  guest::store_u32(base, params, edram);
  guest::store_u32(base, params + 4, hiz);
  guest::store_u32(base, params + 8, 0);
  ctx.r3 = width;
  ctx.r4 = height;
  ctx.r5 = format;
  ctx.r6 = 0;
  ctx.r7 = params;
  sub_826F6CA0(ctx, base);
  return guest::r32(ctx.r3);
}

// The declaration {three-float position, two-float texture coordinate},
// its element list built at `elements`.
uint32_t create_position_texcoord_declaration(PPCContext& ctx, uint8_t* base, uint32_t elements) {
  rh::write_element(base, elements, 0, 0, rh::kTypeFloat3, rh::kUsagePosition, 0);
  rh::write_element(base, elements + 12, 0, 12, rh::kTypeFloat2, rh::kUsageTexcoord, 0);
  rh::write_end_marker(base, elements + 24);
  return rh::create(ctx, base, elements, sub_826FB278);
}

// The shadow filter's four shader blobs: the blob magic of a vertex
// (0x102A1101) or pixel (0x102A1100) shader, the byte sizes of the constant
// table and of the microcode, then those parts. The runtime's shaders keep
// only the blob's address and never run its microcode, so the parts are
// left zero here.
struct ShaderBlob {
  bool vertex;
  uint32_t table_bytes, microcode_bytes;
  uint32_t word;
};
constexpr ShaderBlob kShadowBlobs[] = {{true, 216, 168, 0x83459B00},
                                       {false, 260, 316, 0x83459AFC},
                                       {true, 144, 96, 0x83459AF8},
                                       {false, 220, 504, 0x83459AF4}};
constexpr uint32_t kBlobRoom = 12 + 220 + 504;

void create_blob_shader(PPCContext& ctx, uint8_t* base, uint32_t at, const ShaderBlob& blob) {
  guest::fill_guest(base, at, 0, kBlobRoom);
  guest::store_u32(base, at, blob.vertex ? 0x102A1101 : 0x102A1100);
  guest::store_u32(base, at + 4, blob.table_bytes);
  guest::store_u32(base, at + 8, blob.microcode_bytes);
  guest::store_u32(base, blob.word,
                   rh::create(ctx, base, at, blob.vertex ? sub_826FAF48 : sub_826FAB90));
}

}  // namespace

// Fills the ShadowMapTarget (r3): colour surfaces of 1024 x 1024 and the two
// filter work sizes at EDRAM base 0, the 1024 x 1024 depth surface behind
// the first (tile 832), its depth, colour and three filter textures, the
// filter's four shaders and its declaration; and points the render context's
// words +484, +488 and +492 into the shadow parameters at 0x82B8CCDC.
PPC_FUNC_IMPL(__imp__sub_8254DDF0) {
  const uint32_t target = guest::r32(ctx.r3);
  guest::Frame frame(ctx, base, 0x90 + kBlobRoom);
  const uint32_t params = frame.local(0x60), elements = frame.local(0x70);
  const uint32_t blob = frame.local(0x90);
  auto put = [&](uint32_t field, uint32_t value) { guest::store_u32(base, target + field, value); };
  put(kShadowColour,
      create_surface(ctx, base, params, kShadowEdge, kShadowEdge, kColourFormat, 0, 0));
  put(kShadowWorkA,
      create_surface(ctx, base, params, kShadowHalf, kShadowEdge, kColourFormat, 0, 0));
  put(kShadowWorkB,
      create_surface(ctx, base, params, kShadowHalf, kShadowHalf, kColourFormat, 0, 0));
  const uint32_t behind = fp::edram_tiles(kShadowEdge, kShadowEdge);
  put(kShadowDepth,
      create_surface(ctx, base, params, kShadowEdge, kShadowEdge, kDepthFormat, behind, behind));
  struct TextureRow {
    uint32_t width, height, format, field;
  } const textures[] = {{kShadowEdge, kShadowEdge, kDepthFormat, kShadowDepthTexture},
                        {kShadowEdge, kShadowEdge, kColourFormat, kShadowColourTexture},
                        {kShadowEdge, kShadowEdge, kShadowFilterFormat, kShadowFilterTextures},
                        {kShadowHalf, kShadowEdge, kShadowFilterFormat, kShadowFilterTextures + 4},
                        {kShadowHalf, kShadowHalf, kShadowFilterFormat, kShadowFilterTextures + 8}};
  for (const TextureRow& t : textures) {
    fp::create_texture(ctx, base, t.width, t.height, 1, t.format, target + t.field);
  }
  for (const ShaderBlob& b : kShadowBlobs) create_blob_shader(ctx, base, blob, b);
  put(kShadowDeclaration, create_position_texcoord_declaration(ctx, base, elements));
  guest::store_u32(base, kRenderContext + 484, 0x82B8CD00);
  guest::store_u32(base, kRenderContext + 488, 0x82B8CD00);
  guest::store_u32(base, kRenderContext + 492, 0x82B8CD58);
}

// Makes the OffscreenTarget r3 a 256 x 256 target at the render context's
// EDRAM base (word +44), its depth surface right behind the colour surface
// with the context's hierarchical-depth base (+48), and its declaration.
PPC_FUNC_IMPL(__imp__sub_82549308) {
  const uint32_t target = guest::r32(ctx.r3);
  guest::Frame frame(ctx, base, 0xA0);
  const uint32_t params = frame.local(0x60), elements = frame.local(0x70);
  guest::store_u32(base, target + kTargetWidth, 256);
  guest::store_u32(base, target + kTargetHeight, 256);
  const uint32_t edram = guest::load_u32(base, kContextEdramBase);
  guest::store_u32(base, target + kTargetColour,
                   create_surface(ctx, base, params, 256, 256, kColourFormat, edram, 0));
  const uint32_t width = guest::load_u32(base, target + kTargetWidth);
  const uint32_t height = guest::load_u32(base, target + kTargetHeight);
  guest::store_u32(base, target + kTargetDepth,
                   create_surface(ctx, base, params, width, height, kDepthFormat,
                                  edram + fp::edram_tiles(width, height),
                                  guest::load_u32(base, kContextHiZBase)));
  guest::store_u32(base, target + kTargetDeclaration,
                   create_position_texcoord_declaration(ctx, base, elements));
}

// Sizes the OffscreenTarget r3 to r4 x r5: a colour surface at EDRAM base 0
// and a depth surface right behind it (base and hierarchical-depth base the
// colour surface's tile count).
PPC_FUNC_IMPL(__imp__sub_8254C070) {
  const uint32_t target = guest::r32(ctx.r3);
  const uint32_t width = guest::r32(ctx.r4), height = guest::r32(ctx.r5);
  guest::Frame frame(ctx, base, 0x70);
  const uint32_t params = frame.local(0x60);
  guest::store_u32(base, target + kTargetWidth, width);
  guest::store_u32(base, target + kTargetHeight, height);
  guest::store_u32(base, target + kTargetColour,
                   create_surface(ctx, base, params, width, height, kColourFormat, 0, 0));
  const uint32_t behind = fp::edram_tiles(width, height);
  guest::store_u32(base, target + kTargetDepth,
                   create_surface(ctx, base, params, width, height, kDepthFormat, behind, behind));
}

// No arguments, no result. Runs once, before the first frame.
PPC_FUNC_IMPL(__imp__sub_8254B110) {
  ctx.r3 = kShadowMapTarget;
  sub_8254DDF0(ctx, base);
  ctx.r3 = kConstantTarget;
  sub_82549308(ctx, base);
  ctx.r3 = kMirrorTarget, ctx.r4 = kMirrorWidth, ctx.r5 = kMirrorHeight;
  sub_8254C070(ctx, base);
  sub_8253BA50(ctx, base);
  guest::fill_guest(base, kClearedBlock, 0, kClearedBytes);
  for (const ShaderSlot& s : kGroupVertexShaders) {
    guest::store_u32(base, s.word, rh::create(ctx, base, s.microcode, sub_826FAF48));
  }
  for (const ShaderSlot& s : kGroupPixelShaders) {
    guest::store_u32(base, s.word, rh::create(ctx, base, s.microcode, sub_826FAB90));
  }
  guest::store_u32(base, kSmallTargetRequest, 0);
  guest::store_u32(base, 0x834567DC, 0);
  guest::store_u32(base, 0x834567D8, 1);
  guest::store_u32(base, kStartupVector, guest::load_u32(base, 0x82063DE0));
  guest::store_u32(base, kStartupVector + 4, guest::load_u32(base, 0x82063DE0));
  guest::store_u32(base, kStartupVector + 8, guest::load_u32(base, 0x82064468));
  guest::store_u32(base, kStartupVector + 12, guest::load_u32(base, 0x82B81F88));
  fp::create_texture(ctx, base, fp::display_width(base) >> 2, fp::display_height(base) >> 2, 1,
                     kColourFormat, kQuarterTexture);
  ctx.r3 = kSmallTargetWidth, ctx.r4 = kSmallTargetHeight;
  sub_82532E50(ctx, base);
}
