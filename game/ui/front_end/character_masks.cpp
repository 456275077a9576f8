// Character mask textures: each of the nine characters with a profile owns a
// 256 x 512 byte texture that the character draw samples. On request the
// mask is rebuilt by decoding the run-length images of her (up to) three worn
// items into her three item-mask textures and compositing them on the GPU,
// weighted by the item amounts of her profile.

#include "render/effect_passes/effect_passes.h"
#include "render/filter_passes/filter_passes.h"
#include "ui/front_end/character_mask_decoder.h"
#include "ui/front_end/character_shading.h"
#include "velra_pch.h"

namespace {

namespace cs = velra::game::character_shading;
namespace engine = velra::game::engine;
namespace rh = velra::game::render_helpers;
namespace fp = velra::game::filter_passes;
namespace d3d = velra::platform::d3d;
using guest::r32;

// Shaders of the composition pass and where they come from.
constexpr uint32_t kCompositionVertexMicrocode = 0x8221AB58;
constexpr uint32_t kCompositionPixelMicrocode = 0x8221B030;

// The shared render-texture pool and the display-size buffers placed in it.
constexpr uint32_t kPoolUsed = 0x834561F4, kPoolNext = 0x834561F8, kPoolLast = 0x834561FC;
constexpr uint32_t kPoolBase = 0x833B89A0;
constexpr uint32_t kPoolLayoutRequest = 0x82C32E24;
constexpr uint32_t kDisplayWidth = 0x83DC8680, kDisplayHeight = 0x83DC8684;
struct DisplayBuffer {
  uint32_t header, pointer, format;
};
constexpr DisplayBuffer kDisplayBuffers[] = {{0x833B44D0, 0x833B445C, cs::kFormatColour32},
                                             {0x833B4400, 0x833B4B8C, cs::kFormatColour32},
                                             {0x833B4504, 0x833B4434, cs::kFormatDepth}};
constexpr uint32_t kTextureHeaderSize = 52;

// The loaded item-mask image file: a word, then u32 offsets of each image's
// run-length stream from the file's start.
constexpr uint32_t kImageFile = 0x833B89AC;

// Body-variant offset of the image index by character code (1-21).
uint32_t variant_offset(uint32_t code) {
  switch (code) {
    case 7:
    case 15: return 1;
    case 10:
    case 12:
    case 21: return 2;
    case 5:
    case 13: return 3;
    case 1: return 4;
    default: return 0;
  }
}

// ---- Rebuild inputs ----

constexpr uint32_t kRebuildRequest = 0x8398411C;
constexpr uint32_t kItemMaskWords = 0x82C3E420;  // u32 per item id; 0xFFFFFFFF = no image
constexpr uint32_t kNoMask = 0xFFFFFFFFu;
constexpr uint32_t kNoItem = 0xFFFF;
constexpr uint32_t kProfilesBlock = 0x83986D98 + 4800;
constexpr uint32_t kProfileSize = 312;
constexpr uint32_t kTotalAmount = 254;
constexpr uint32_t kWornItems = 256;
constexpr uint32_t kRebuildCodes[] = {20, 7, 15, 21, 10, 12, 13, 5, 1};

// ---- Composition pass ----

constexpr uint32_t kAmountScale = 0x82003290;
constexpr uint32_t kCornerConstant = 0x8228B9B0;
constexpr uint32_t kAmountRegister = 30;
constexpr uint32_t kPrimitiveRectangleList = 8;
constexpr uint32_t kViewportWords = 16;  // RenderContext +16: x, y, width, height, min, max

void set_viewport(PPCContext& ctx, uint8_t* base, uint32_t device) {
  ctx.r3 = device;
  ctx.r4 = engine::kRenderContext + kViewportWords;
  sub_82703060(ctx, base);
}

// Sampler s of the composition pass: its item-mask texture, clamped
// addressing, and filters 1.
void set_item_sampler(PPCContext& ctx, uint8_t* base, uint32_t device, uint32_t sampler,
                      uint32_t texture) {
  rh::set_sampler_texture(ctx, base, device, sampler, texture);
  cs::set_address_uv(base, device, sampler, 1);
  for (const uint32_t type : {rh::kSamplerMagFilter, rh::kSamplerMinFilter}) {
    cs::note_sampler_change(base, sampler, type);
    ctx.r3 = device;
    ctx.r4 = sampler;
    ctx.r5 = 1;
    if (type == rh::kSamplerMagFilter) {
      sub_82702740(ctx, base);
    } else {
      sub_827025B8(ctx, base);
    }
  }
  cs::note_sampler_change(base, sampler, rh::kSamplerMipFilter);
  const uint32_t word3 = d3d::fetch_constant_word0(device, sampler) + 12;
  guest::store_u32(base, word3, (guest::load_u32(base, word3) & ~(3u << 23)) | (1u << 23));
  d3d::device_record(base, device).dirty_mask |= d3d::sampler_dirty_bit(sampler);
}

}  // namespace

// Creates the character mask resources (deformation set-up): the nine mask
// textures with their lock records, the 256 x 512 composition target, the
// composition shader pair, then clears the nine masks. Failures are not
// checked: a null object is stored as it is.
PPC_FUNC_IMPL(__imp__sub_824B7A40) {
  for (uint32_t i = 0; i < cs::kProfiles; ++i) {
    const uint32_t out = cs::kMaskTextures + 4 * i;
    cs::create_texture(ctx, base, cs::kMaskWidth, cs::kMaskHeight, 1, cs::kFormatTiledByte, out);
    cs::lock_level0(ctx, base, guest::load_u32(base, out), cs::kMaskLocks + 8 * i);
  }
  cs::create_mask_surface(ctx, base, cs::kCompositionTarget);
  fp::create_vertex_shader(ctx, base, kCompositionVertexMicrocode, cs::kCompositionVertexShader);
  fp::create_pixel_shader(ctx, base, kCompositionPixelMicrocode, cs::kCompositionPixelShader);
  sub_824B7CE8(ctx, base);
}

// Clears the nine character masks: texels 0-255 of every row, between
// protection 4 and 0x402 over pitch x 512 bytes.
PPC_FUNC_IMPL(__imp__sub_824B7CE8) {
  for (uint32_t i = 0; i < cs::kProfiles; ++i) cs::clear_mask(ctx, base, cs::kMaskLocks + 8 * i);
}

// Lays the pool textures out again when 0x82C32E24 asks for it: the pool
// starts over at its base, the three display-size buffers and the 27
// item-mask textures (profile-major, three slots each) are placed in it and
// the item masks' lock records filled; then the request is cleared. Whether
// a texture fitted the pool is not checked.
PPC_FUNC_IMPL(__imp__sub_824B7B50) {
  if (guest::load_u32(base, kPoolLayoutRequest) == 0) return;
  const uint32_t pool = guest::load_u32(base, kPoolBase);
  guest::store_u32(base, kPoolUsed, 0);
  guest::store_u32(base, kPoolNext, pool);
  guest::store_u32(base, kPoolLast, pool);
  for (const DisplayBuffer& buffer : kDisplayBuffers)
    guest::store_u32(base, buffer.pointer, buffer.header);
  guest::Frame frame(ctx, base, 0xA0);
  const uint32_t width = guest::load_u32(base, kDisplayWidth);
  const uint32_t height = guest::load_u32(base, kDisplayHeight);
  for (const DisplayBuffer& buffer : kDisplayBuffers)
    fp::place_texture(ctx, base, frame, width, height, buffer.format, 0, buffer.header);
  const uint32_t desc = frame.local(0x90);
  for (uint32_t k = 0; k < cs::kProfiles * cs::kItemSlots; ++k) {
    const uint32_t header = cs::kItemMaskHeaders + kTextureHeaderSize * k;
    guest::store_u32(base, cs::kItemMaskPointers + 4 * k, header);
    guest::store_u32(base, desc, cs::kMaskWidth);
    guest::store_u32(base, desc + 4, cs::kMaskHeight);
    guest::store_u32(base, desc + 8, cs::kFormatLinearByte);
    guest::store_u32(base, desc + 12, 0);
    ctx.r3 = desc;
    ctx.r4 = header;
    ctx.r5 = 1;
    sub_8253D470(ctx, base);
    cs::lock_level0(ctx, base, header, cs::kItemMaskLocks + 8 * k);
  }
  guest::store_u32(base, kPoolLayoutRequest, 0);
}

// Finds an item's run-length mask image: r3 = the item's mask word, r4 =
// character code. r3 = the stream's address, or 0 while no image file is
// loaded. The image index is the word's low 28 bits, plus the body-variant
// offset of the code when the word's top four bits are all zero.
PPC_FUNC_IMPL(__imp__sub_824B8700) {
  const uint32_t mask = r32(ctx.r3), code = r32(ctx.r4);
  const uint32_t file = guest::load_u32(base, kImageFile);
  if (file == 0) {
    ctx.r3 = 0;
    return;
  }
  uint32_t index = mask & 0x0FFFFFFFu;
  if ((mask >> 28) == 0 && code >= 1 && code <= 21) index += variant_offset(code);
  ctx.r3 = file + guest::load_u32(base, file + 4 + 4 * index);
}

// Decodes an item's run-length mask into its slot texture: r3 = stream, r4 =
// profile 0-8, r5 = slot 0-2. The texture's pitch x 512 bytes are writable
// only while it is written.
PPC_FUNC_IMPL(__imp__sub_824B8628) {
  const uint32_t stream = r32(ctx.r3);
  const uint32_t record = cs::kItemMaskLocks + 8 * (cs::kItemSlots * r32(ctx.r4) + r32(ctx.r5));
  cs::with_writable_texels(ctx, base, record, [&](uint32_t address, uint32_t pitch) {
    cs::decode_item_mask(base, stream, address, pitch);
  });
}

// Per-frame check of the mask rebuild request (0x8398411C): when set it is
// cleared, the pool textures are laid out again if asked, the nine masks
// cleared, and for each character her worn items' images decoded into her
// item masks and the composition pass run with her amounts {a0, a1, a2,
// rest}. An empty slot has amount 0; a slot whose item has no image still
// counts its amount; rest is the profile's total less the sum, never below 0.
PPC_FUNC_IMPL(__imp__sub_824B7D80) {
  if (guest::load_u32(base, kRebuildRequest) == 0) return;
  guest::store_u32(base, kRebuildRequest, 0);
  sub_824B7B50(ctx, base);
  sub_824B7CE8(ctx, base);
  guest::Frame frame(ctx, base, 0x70);
  const uint32_t amounts = frame.local(0x50);
  for (const uint32_t code : kRebuildCodes) {
    const uint32_t d = guest::load_u8(base, cs::kProfileOfCode + code);
    const uint32_t profile = kProfilesBlock + kProfileSize * d;
    int32_t sum = 0;
    for (uint32_t s = 0; s < cs::kItemSlots; ++s) {
      guest::store_u32(base, amounts + 4 * s, 0);
      const uint32_t entry = profile + kWornItems + 4 * s;
      const uint32_t item = guest::load_u16(base, entry);
      if (item == kNoItem) continue;
      const uint32_t mask = guest::load_u32(base, kItemMaskWords + 4 * item);
      if (mask != kNoMask) {
        ctx.r3 = mask;
        ctx.r4 = code;
        sub_824B8700(ctx, base);
        const uint32_t stream = r32(ctx.r3);
        if (stream != 0) {
          ctx.r3 = stream;
          ctx.r4 = d;
          ctx.r5 = s;
          sub_824B8628(ctx, base);
        }
      }
      const uint32_t amount = guest::load_u8(base, entry + 2);
      sum += static_cast<int32_t>(amount);
      guest::store_u32(base, amounts + 4 * s, amount);
    }
    const int32_t rest = static_cast<int32_t>(guest::load_u8(base, profile + kTotalAmount)) - sum;
    guest::store_u32(base, amounts + 12, static_cast<uint32_t>(rest < 0 ? 0 : rest));
    ctx.r3 = d;
    ctx.r4 = amounts;
    sub_824B7F08(ctx, base);
  }
}

// Composition pass of one character: r3 = profile d, r4 = amount record
// {a0, a1, a2, rest}. Draws her three item masks (samplers 0-2) through the
// composition shaders, weighted by pixel constant 30 = the amounts times the
// image's amount scale, into the composition target and resolves it into
// her mask texture. The render context's viewport and render targets are
// the same afterwards as before.
PPC_FUNC_IMPL(__imp__sub_824B7F08) {
  const uint32_t d = r32(ctx.r3), amounts = r32(ctx.r4);
  guest::Frame frame(ctx, base, 0xC0);
  const uint32_t viewport = engine::kRenderContext + kViewportWords;
  uint32_t saved[6];
  for (uint32_t i = 0; i < 6; ++i) saved[i] = guest::load_u32(base, viewport + 4 * i);
  const uint32_t device = rh::gpu_device(base);

  fp::set_render_target(ctx, base, 0, guest::load_u32(base, cs::kCompositionTarget));
  fp::set_depth_surface(ctx, base, 0);
  const float k0 = guest::load_f32(base, cs::kK0), k1 = guest::load_f32(base, cs::kK1);
  guest::store_u32(base, viewport, 0);
  guest::store_u32(base, viewport + 4, 0);
  guest::store_u32(base, viewport + 8, cs::kMaskWidth);
  guest::store_u32(base, viewport + 12, cs::kMaskHeight);
  guest::store_f32(base, viewport + 16, k0);
  guest::store_f32(base, viewport + 20, k1);
  set_viewport(ctx, base, device);

  const uint32_t colour = frame.local(0xA0);
  engine::packed_colour_to_floats(base, 0, colour);
  ctx.r3 = device;
  ctx.r4 = 0x3F;
  ctx.r5 = 0;
  ctx.r6 = colour;
  ctx.f1 = k1;
  ctx.r8 = 0;
  sub_826F86D0(ctx, base);

  fp::set_render_states(ctx, base,
                        {{96, 0}, {40, 0}, {48, 0}, {108, 0}, {60, 0}, {80, 0}, {72, 6}, {76, 0}});
  for (uint32_t s = 0; s < cs::kItemSlots; ++s) {
    const uint32_t texture = guest::load_u32(base, cs::kItemMaskPointers + 4 * (3 * d + s));
    set_item_sampler(ctx, base, device, s, texture);
  }
  d3d::write_vertex_declaration(base, device, 0);
  fp::bind_shaders(ctx, base, guest::load_u32(base, cs::kCompositionVertexShader),
                   guest::load_u32(base, cs::kCompositionPixelShader));

  const float scale = guest::load_f32(base, kAmountScale);
  float weights[4];
  for (uint32_t i = 0; i < 4; ++i)
    weights[i] =
        static_cast<float>(static_cast<int32_t>(guest::load_u32(base, amounts + 4 * i))) * scale;
  d3d::write_pixel_constant(base, device, kAmountRegister, weights[0], weights[1], weights[2],
                            weights[3]);

  const uint32_t out = rh::begin_inline_vertices(ctx, base, device, kPrimitiveRectangleList, 3, 16);
  if (out != 0) {
    const float k2 = guest::load_f32(base, kCornerConstant);
    const float corners[3][4] = {{k2, k1, k0, k0}, {k1, k1, k1, k0}, {k2, k2, k0, k1}};
    for (uint32_t v = 0; v < 3; ++v)
      for (uint32_t i = 0; i < 4; ++i) guest::store_f32(base, out + 16 * v + 4 * i, corners[v][i]);
    d3d::end_inline_vertices(base, device);
  }

  velra::game::effect_passes::resolve_with_clear_values_at(
      ctx, base, frame, frame.local(0xB0), 0, guest::load_u32(base, cs::kMaskTextures + 4 * d));

  fp::set_render_states(ctx, base, {{40, 1}, {48, 1}, {72, 6}, {76, 7}});
  for (uint32_t s = 0; s < cs::kItemSlots; ++s) cs::set_address_uv(base, device, s, 0);
  fp::rebind_render_targets(ctx, base);
  for (uint32_t i = 0; i < 6; ++i) guest::store_u32(base, viewport + 4 * i, saved[i]);
  set_viewport(ctx, base, device);
}
