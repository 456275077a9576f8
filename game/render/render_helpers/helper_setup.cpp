// One-time set-up of the render helper layer, run by the graphics
// initialisation once the display size is known: the five vertex declarations,
// the vertex and pixel shaders of the helper draws, the DrawModeTable, the
// 512 x 512 conversion target, the screen copy texture and the first state of
// the RenderHelperState (no batch open). Nothing is checked: a creation that
// fails leaves 0 where its object would be.
//
// Also the conversion target's start-up and the routine that gives the render
// targets back after a conversion.
#include "render/render_helpers/render_helpers.h"

using namespace velra::game::render_helpers;
using guest::r32;
using velra::game::engine::kRenderContext;

namespace {

// Microcode blobs in the image's read-only data.
constexpr uint32_t kVertexBlobs[4] = {0x82064540, 0x82064688, 0x82064828, 0x820649F8};
constexpr uint32_t kPixelBlobs[9] = {0x82064C48, 0x82064CE8, 0x82064DD8, 0x82064ED8, 0x82064FC8,
                                     0x82065180, 0x82065470, 0x82065610, 0x82065838};

}  // namespace

// ---- Render helper set-up. r3 = RenderHelperState (0x83DC7748); no result.
PPC_FUNC_IMPL(__imp__sub_827463D0) {
  const uint32_t state = r32(ctx.r3);
  guest::Frame frame(ctx, base, 0x100);

  // Half screen size, each product of the unsigned size and the image float
  // rounded to single.
  const double half = guest::load_f32(base, kHalfFloat);
  const uint32_t width = present_params(base).width, height = present_params(base).height;
  guest::store_f32(base, state + 0, static_cast<float>(static_cast<double>(width) * half));
  guest::store_f32(base, state + 4, static_cast<float>(static_cast<double>(height) * half));

  // Declarations A to E: each list extends the one before it by one texture
  // coordinate, the first at +16 and each further one 8 bytes on.
  const uint32_t list = frame.local(0x60);
  write_element(base, list, 0, 0, kTypeFloat3, kUsagePosition, 0);
  write_element(base, list + 12, 0, 12, kTypeColour, kUsageColour, 0);
  const Global<be<uint32_t>> declarations[5] = {kDeclarationA, kDeclarationB, kDeclarationC,
                                                kDeclarationD, kDeclarationE};
  for (uint32_t d = 0; d < 5; ++d) {
    const uint32_t elements = 2 + d;
    if (d > 0) {
      write_element(base, list + 12 * (elements - 1), 0, static_cast<uint16_t>(16 + 8 * (d - 1)),
                    kTypeFloat2, kUsageTexcoord, static_cast<uint8_t>(d - 1));
    }
    write_end_marker(base, list + 12 * elements);
    declarations[d](base) = create(ctx, base, list, sub_826FB278);
  }

  const Global<be<uint32_t>> vertex_shaders[4] = {kVertexShader1, kVertexShader2, kVertexShader3,
                                                  kVertexShader4};
  for (uint32_t i = 0; i < 4; ++i) {
    vertex_shaders[i](base) = create(ctx, base, kVertexBlobs[i], sub_826FAF48);
  }

  const uint32_t rows[kDrawModes][2] = {
      {kDeclarationA(base), kVertexShader1(base)},
      {kDeclarationB(base), kVertexShader2(base)},
      {kDeclarationC(base), kVertexShader3(base)},
      {kDeclarationD(base), kRow3VertexShader(base)},
      {kDeclarationE(base), kRow4VertexShader(base)},
      {kDeclarationB(base), kVertexShader4(base)},
  };
  for (uint32_t m = 0; m < kDrawModes; ++m) {
    draw_mode_row(base, m).declaration = rows[m][0];
    draw_mode_row(base, m).vertex_shader = rows[m][1];
  }

  const Global<be<uint32_t>> pixel_shaders[9] = {
      kPixelUntextured, kPixelTextured,    kPixelPresetDefault, kPixelPreset2, kPixelPreset3,
      kPixelMode2,      kPixelTwoTextures, kPixelPreset10,      kPixelPreset6};
  for (uint32_t i = 0; i < 9; ++i) {
    pixel_shaders[i](base) = create(ctx, base, kPixelBlobs[i], sub_826FAB90);
  }

  sub_82748108(ctx, base);

  // Screen copy texture of the back buffer's size; the ninth argument word
  // (first stack argument) is 0.
  guest::store_u64(base, frame.local(0x50), 0);
  ctx.r3 = kRenderContext;
  ctx.r4 = width;
  ctx.r5 = height;
  ctx.r6 = 1;
  ctx.r7 = 0;
  ctx.r8 = kFormatColour32;
  ctx.r9 = 0;
  ctx.r10 = kScreenCopyTexture.address;
  sub_824B5A90(ctx, base);

  // No batch open; empty filler quads.
  auto& record = helper_state(base, state);
  record.draw_mode = kNoDrawMode;
  const uint32_t fillers[3][2] = {{12, 96}, {112, 128}, {244, 96}};
  for (const auto& filler : fillers) {
    ctx.r3 = state + filler[0];
    ctx.r4 = 0;
    ctx.r5 = filler[1];
    sub_829F0480(ctx, base);
  }
  record.batch_open = 0;
  record.force = 0;
  record.block_capacity = kBlockCapacity;
}

// ---- Conversion target start-up: links its SurfaceRecord into the render
// context's list, makes its 512 x 512 surface, allocates the 1 MiB block
// behind the conversion texture and writes the texture's header. No result.
PPC_FUNC_IMPL(__imp__sub_82748108) {
  guest::Frame frame(ctx, base, 0x80);
  auto& context = velra::game::engine::render_context(base, kRenderContext);
  guest::store_u32(base, context.surface_last + 4, kConversionSurfaceRecord);
  context.surface_last = kConversionSurfaceRecord;

  ctx.r3 = kConversionSurfaceRecord;
  sub_826264E0(ctx, base);
  ctx.r3 = kConversionSurfaceRecord;
  ctx.r4 = kConversionEdge;
  ctx.r5 = kConversionEdge;
  ctx.r6 = kFormatColour32;
  ctx.r7 = present_params(base).multisample;
  sub_82626478(ctx, base);

  ctx.r3 = kConversionBlockSize;
  ctx.r4 = 0xFFFFFFFFu;
  ctx.r5 = 0;
  ctx.r6 = 0x404;
  sub_827824C8(ctx, base);
  kConversionBlock(base) = r32(ctx.r3);

  describe_conversion_texture(ctx, base, frame.sp(), kConversionEdge, kConversionEdge);
  kConversionTexture(base) = kConversionHeader;
}

// ---- Give the render targets back after a conversion: the render context's
// current target set, then the depth-stencil surface saved when the conversion
// target was bound, whose reference is released. No result.
PPC_FUNC_IMPL(__imp__sub_82748358) {
  ctx.r3 = kRenderContext;
  sub_8273C720(ctx, base);
  const uint32_t saved = kConversionSavedDepth(base);
  ctx.r3 = gpu_device(base);
  ctx.r4 = saved;
  sub_82703768(ctx, base);
  if (saved != 0) {
    ctx.r3 = saved;
    sub_826F4DB0(ctx, base);
  }
}
