// The overlay frame blur: while the 2D layer asks for it, a copy of the
// frame blurred and shrunk to a quarter of the display width and height, for
// the 2D layer to draw behind its windows.
#include "render/filter_passes/filter_passes.h"
#include "render/filter_passes/texture_pool.h"

using namespace velra::game::filter_passes;
namespace ep = velra::game::effect_passes;

namespace {

// Surfaces of the two passes (W/4 x H and W/4 x H/4).
constexpr uint32_t kFirstSurface = 0x834562F0;
constexpr uint32_t kSecondSurface = 0x83456390;
// Texture words (full size, the first pass's result, the final result) and
// the headers they point at.
constexpr uint32_t kFullTexture = 0x83984A54;
constexpr uint32_t kFirstTexture = 0x83984A58;
constexpr uint32_t kResultTexture = 0x83984A5C;
constexpr uint32_t kFullHeader = 0x8345635C;
constexpr uint32_t kFirstHeader = 0x834562F4;
constexpr uint32_t kResultHeader = 0x83456328;

constexpr uint32_t kOverlayDeviation = 0x823E9438;

}  // namespace

// Makes the overlay blur's targets once (gate: the word 0x83984A58), sized
// from the display at that moment: the two surfaces one after the other in
// EDRAM behind a full display-size surface, then three pool textures (W x H,
// W/4 x H, W/4 x H/4).
PPC_FUNC_IMPL(__imp__sub_8253EC50) {
  if (guest::load_u32(base, kFirstTexture) != 0) return;
  guest::Frame frame(ctx, base, kPassLocals);
  const uint32_t w = display_width(base), h = display_height(base);
  const uint32_t first_base = edram_tiles(w, h);
  create_surface(ctx, base, frame, w >> 2, h, kFormatColour32, kFirstSurface, first_base);
  create_surface(ctx, base, frame, w >> 2, h >> 2, kFormatColour32, kSecondSurface,
                 first_base + edram_tiles(w >> 2, h));
  guest::store_u32(base, kFullTexture, kFullHeader);
  guest::store_u32(base, kFirstTexture, kFirstHeader);
  guest::store_u32(base, kResultTexture, kResultHeader);
  rewind_texture_pool(base);
  place_texture(ctx, base, frame, w, h, kFormatColour32, 0, kFullHeader);
  place_texture(ctx, base, frame, w >> 2, h, kFormatColour32, 0, kFirstHeader);
  place_texture(ctx, base, frame, w >> 2, h >> 2, kFormatColour32, 0, kResultHeader);
}

// Overlay frame blur: r3 = capture flag (non-zero: first resolve the bound
// target into the current frame texture). While the request word
// 0x82BDCC40 is set, blurs the frame texture horizontally into the W/4 x H
// texture and that vertically into the W/4 x H/4 result (word 0x83984A5C),
// with six taps of the first shader set. The request word is left as it is.
PPC_FUNC_IMPL(__imp__sub_8253EE10) {
  const uint32_t capture = guest::r32(ctx.r3);
  auto& settings = blur_settings(base);
  if (settings.overlay == 0) return;
  guest::Frame frame(ctx, base, kPassLocals);
  sub_8253EC50(ctx, base);
  if (capture != 0) resolve_with_clear_values(ctx, base, frame, 0, ep::frame_texture(base));
  guest::store_u32(base, kBlurFilterSettings + 4, guest::load_u32(base, kOverlayDeviation));
  guest::store_u32(base, kBlurFilterSettings + 8, guest::load_u32(base, ep::kK1));
  settings.mode = 1;
  ctx.r3 = ep::frame_texture(base);
  ctx.r4 = guest::load_u32(base, kFirstTexture);
  ctx.r5 = guest::load_u32(base, kFirstSurface);
  ctx.r6 = 0;
  ctx.r7 = 0;
  sub_8253EFE8(ctx, base);
  ctx.r3 = guest::load_u32(base, kFirstTexture);
  ctx.r4 = guest::load_u32(base, kResultTexture);
  ctx.r5 = guest::load_u32(base, kSecondSurface);
  ctx.r6 = 0;
  ctx.r7 = 0;
  sub_8253F238(ctx, base);
}
