// Photo capture: the 64 x 64 thumbnail of the photo mode's capture texture,
// the choice of the photo slot, and the full photo, turned from the capture
// texture through an in-memory BMP and a texture made from it into the
// compressed image bytes of the slot.
//
// Slot globals: the slot-full words 0x83296D88 + 4i, the slot of the current
// capture 0x83296DA4, and while a capture runs the encoder's output buffer
// 0x83296DA8. The thumbnail objects are made once: texture header 0x83296CE8
// (its pointer at 0x83983C4C marks them as made), render surface 0x83296D84,
// vertex declaration 0x83983C50.

#include "core/engine/render_context.h"
#include "core/engine/shader_state.h"
#include "core/system_services/photo_files.h"
#include "platform/d3d/d3d.h"
#include "platform/kernel/kernel_exports.h"
#include "render/render_helpers/render_helpers.h"

namespace {

using guest::r32;
using velra::game::engine::kImageOne;
using velra::game::engine::kImageZero;
using velra::game::engine::kRenderContext;
using velra::game::engine::kShaderStateCache;
using velra::game::engine::RenderContext;
using velra::game::engine::ShaderStateCache;
namespace d3d = velra::platform::d3d;
namespace helpers = velra::game::render_helpers;
namespace photo = velra::game::photo;
using photo::kCaptureSlot;
using photo::kEncoderBuffer;
using photo::kSlotFull;

constexpr uint32_t kSlotScanLimit = 16;
constexpr uint32_t kCaptureTextureWord = 0x83984F48;  // the photo mode's capture

constexpr uint32_t kThumbnailHeader = 0x83296CE8;
constexpr uint32_t kThumbnailTextureWord = 0x83983C4C;
constexpr uint32_t kThumbnailSurfaceWord = 0x83296D84;
constexpr uint32_t kDeclarationWord = 0x83983C50;
constexpr uint32_t kElementArray = 0x82E1CDF8;
constexpr uint32_t kThumbnailDataOffset = 0x3A0000;
constexpr uint32_t kThumbnailEdge = 64;
constexpr uint32_t kThumbnailFormat = 0x18280186;

constexpr uint32_t kBmpTextureWord = 0x83983C40;
constexpr uint32_t kBmpSurfaceWord = 0x83983C44;
constexpr uint32_t kEncoderQuality = 100;
constexpr uint32_t kBmpHeaderBytes = 54;

// The numbers stored with a photo: indices into two image tables.
constexpr uint32_t kNumberIndexWord = 0x834A36B8;
constexpr uint32_t kFirstNumberTable = 0x82B850E8;
constexpr uint32_t kSecondNumberTable = 0x82B851C8;
constexpr uint32_t kFirstNumberSelect = 0x834A3910;   // + 4k
constexpr uint32_t kSecondNumberSelect = 0x834A38FC;  // + 4k

// Image floats of the quad's corners and texture coordinates.
constexpr uint32_t kQuadLeft = 0x8228B9B0;     // A
constexpr uint32_t kQuadBottom = 0x823EC850;   // B
constexpr uint32_t kQuadTop = 0x8228B9C8;      // C
constexpr uint32_t kQuadTopV = 0x823EC84C;     // D
constexpr uint32_t kQuadBottomV = 0x823EC848;  // E
constexpr uint32_t kWideLeftU = 0x823EC85C, kNarrowLeftU = 0x823EC860;
constexpr uint32_t kWideRightU = 0x823EC854, kNarrowRightU = 0x823EC858;

// Shader-cache fields the thumbnail sets: the two ambient vectors, the two
// matrices it uploads and the word that gates their upload.
static_assert(offsetof(ShaderStateCache, ambient_a) == 1328);
static_assert(offsetof(ShaderStateCache, ambient_b) == 1344);
static_assert(offsetof(ShaderStateCache, last_wvp) == 1088);
static_assert(offsetof(ShaderStateCache, wv_t3) == 1216);
static_assert(offsetof(ShaderStateCache, publish_gate) == 2748);
constexpr uint32_t kCacheAmbientA = kShaderStateCache + offsetof(ShaderStateCache, ambient_a);
constexpr uint32_t kCacheAmbientB = kShaderStateCache + offsetof(ShaderStateCache, ambient_b);
constexpr uint32_t kCacheWorldMatrix = kShaderStateCache + offsetof(ShaderStateCache, last_wvp);
constexpr uint32_t kCacheSecondMatrix = kShaderStateCache + offsetof(ShaderStateCache, wv_t3);
constexpr uint32_t kViewportWords = 16;  // RenderContext +16 .. +39

void apply_viewport(PPCContext& ctx, uint8_t* base, uint32_t device) {
  ctx.r3 = device;
  ctx.r4 = kRenderContext + kViewportWords;
  sub_82703060(ctx, base);
}

// Sampler state type of the mip filter (bits 23-24 of fetch word 3), and one
// change of it for sampler 0 by direct write under the sampler change rule.
constexpr uint32_t kSamplerMipFilter = 7;
constexpr uint32_t kMipFilterShift = 23;

void set_mip_filter(uint8_t* base, uint32_t device, uint32_t value) {
  if (!helpers::record_sampler_change(base, 0, kSamplerMipFilter)) return;
  const uint32_t word = d3d::fetch_constant_word0(device, 0) + 4 * 3;
  guest::store_u32(
      base, word,
      (guest::load_u32(base, word) & ~(3u << kMipFilterShift)) | (value << kMipFilterShift));
  d3d::device_record(base, device).dirty_mask |= d3d::sampler_dirty_bit(0);
}

// The quad of the thumbnail: four vertices {x, y, z, colour, u, v}.
void write_quad(uint8_t* base, uint32_t vertices, bool wide) {
  const float k0 = guest::load_f32(base, kImageZero), k1 = guest::load_f32(base, kImageOne);
  const float a = guest::load_f32(base, kQuadLeft), b = guest::load_f32(base, kQuadBottom);
  const float c = guest::load_f32(base, kQuadTop), d = guest::load_f32(base, kQuadTopV);
  const float e = guest::load_f32(base, kQuadBottomV);
  const float u0 = guest::load_f32(base, wide ? kWideLeftU : kNarrowLeftU);
  const float u1 = guest::load_f32(base, wide ? kWideRightU : kNarrowRightU);
  const float corners[4][4] = {{a, c, u0, d}, {a, b, u0, e}, {k1, b, u1, e}, {k1, c, u1, d}};
  for (uint32_t n = 0; n < 4; ++n) {
    const uint32_t vertex = vertices + 24 * n;
    guest::store_f32(base, vertex, corners[n][0]);
    guest::store_f32(base, vertex + 4, corners[n][1]);
    guest::store_f32(base, vertex + 8, k0);
    guest::store_u32(base, vertex + 12, 0xFFFFFFFFu);
    guest::store_f32(base, vertex + 16, corners[n][2]);
    guest::store_f32(base, vertex + 20, corners[n][3]);
  }
}

void release(PPCContext& ctx, uint8_t* base, uint32_t word) {
  ctx.r3 = guest::load_u32(base, word);
  if (r32(ctx.r3) != 0) sub_826F4DB0(ctx, base);
  guest::store_u32(base, word, 0);
}

void put_le16(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
void put_le32(uint8_t* p, uint32_t v) {
  put_le16(p, v);
  put_le16(p + 2, v >> 16);
}

}  // namespace

// Thumbnail objects, made once (while 0x83983C4C is 0): the 64 x 64 texture
// header with its data 0x3A0000 bytes into the physical block, its render
// surface placed in EDRAM behind a back buffer of the display size, and the
// vertex declaration of the quad.
PPC_FUNC_IMPL(__imp__sub_82411AD8) {
  if (guest::load_u32(base, kThumbnailTextureWord) != 0) return;
  guest::Frame frame(ctx, base, 0xA0);
  const uint32_t sp = frame.sp();
  guest::store_u32(base, kThumbnailTextureWord, kThumbnailHeader);
  velra::game::render_helpers::describe_texture(ctx, base, sp, kThumbnailEdge, kThumbnailEdge, 4,
                                                kThumbnailFormat, kThumbnailHeader);
  ctx.r3 = kThumbnailHeader;
  ctx.r4 = guest::load_u32(base, photo::kPhysicalBlockWord) + kThumbnailDataOffset;
  sub_8286EE80(ctx, base);

  const auto& display = velra::game::engine::present_params(base);
  const uint32_t width = display.width, height = display.height;
  const uint32_t tiles = (width + 79) / 80 * ((height + 15) & ~15u) * 320 / 5120;
  const uint32_t params = frame.local(0x80);
  guest::store_u32(base, params, tiles);
  guest::store_u32(base, params + 4, 0);
  guest::store_u32(base, params + 8, 0);
  guest::set_stack_arg(base, sp, 8, params);
  ctx.r3 = kRenderContext;
  ctx.r4 = kThumbnailEdge;
  ctx.r5 = kThumbnailEdge;
  ctx.r6 = kThumbnailFormat;
  ctx.r7 = 0;
  ctx.r8 = 0;
  ctx.r9 = 0;
  ctx.r10 = kThumbnailSurfaceWord;
  sub_824DC2C8(ctx, base);

  ctx.r3 = kRenderContext;
  ctx.r4 = kElementArray;
  ctx.r5 = kDeclarationWord;
  sub_82410D68(ctx, base);
}

// Thumbnail: picks the slot of the capture (the number of full slots before
// the first empty one) and renders the capture texture as a quad into the
// thumbnail surface, resolved into the thumbnail texture. The render context's
// viewport is restored afterwards.
PPC_FUNC_IMPL(__imp__sub_82411C10) {
  uint32_t slot = 0;
  while (slot < kSlotScanLimit && guest::load_u32(base, kSlotFull + 4 * slot) != 0) ++slot;
  guest::store_u32(base, kCaptureSlot, slot);
  sub_82411AD8(ctx, base);

  guest::Frame frame(ctx, base, 0x100);
  const uint32_t sp = frame.sp();
  const uint32_t saved_viewport = frame.local(0x70);  // 24 bytes
  const uint32_t colour = frame.local(0x90);          // float4 of the clear
  const uint32_t video_mode = frame.local(0xA0);      // 48 bytes
  const uint32_t resolve_colour = frame.local(0xD0);  // float4 of the resolve
  auto& context = guest::at<RenderContext>(base, kRenderContext);
  const uint32_t device = context.device;
  const float k0 = guest::load_f32(base, kImageZero), k1 = guest::load_f32(base, kImageOne);

  for (uint32_t i = 0; i < 24; i += 4) {
    guest::store_u32(base, saved_viewport + i,
                     guest::load_u32(base, kRenderContext + kViewportWords + i));
  }
  ctx.r3 = device;
  ctx.r4 = 0;
  ctx.r5 = guest::load_u32(base, kThumbnailSurfaceWord);
  sub_82703438(ctx, base);
  ctx.r3 = device;
  ctx.r4 = 0;
  sub_82703768(ctx, base);

  const uint32_t viewport = kRenderContext + kViewportWords;
  guest::store_u32(base, viewport, 0);
  guest::store_u32(base, viewport + 4, 0);
  guest::store_u32(base, viewport + 8, kThumbnailEdge);
  guest::store_u32(base, viewport + 12, kThumbnailEdge);
  guest::store_f32(base, viewport + 16, k0);
  guest::store_f32(base, viewport + 20, k1);
  apply_viewport(ctx, base, device);

  // Packed colour 0 as four floats.
  velra::game::engine::packed_colour_to_floats(base, 0, colour,
                                               velra::game::engine::UnpackVectors::kFlushed);
  ctx.r3 = device;
  ctx.r4 = 0x3F;
  ctx.r5 = 0;
  ctx.r6 = colour;
  ctx.f1 = k1;
  ctx.r8 = 0;
  sub_826F86D0(ctx, base);

  ctx.r3 = 0;
  sub_82554C58(ctx, base);

  d3d::write_vertex_declaration(base, device, guest::load_u32(base, kDeclarationWord));

  d3d::store_float4(base, kCacheAmbientA, k0, k0, k0, k1);
  d3d::store_float4(base, kCacheAmbientB, k0, k0, k0, k1);
  ctx.r3 = kShaderStateCache;
  sub_8273E018(ctx, base);

  if (guest::at<ShaderStateCache>(base, kShaderStateCache).publish_gate != 0) {
    for (uint32_t row = 0; row < 4; ++row) {
      for (uint32_t col = 0; col < 4; ++col) {
        guest::store_f32(base, kCacheWorldMatrix + 16 * row + 4 * col, row == col ? k1 : k0);
      }
    }
    const uint32_t uploads[2][3] = {{21, kCacheWorldMatrix, 57}, {25, kCacheSecondMatrix, 56}};
    for (const auto& upload : uploads) {
      ctx.r3 = device;
      ctx.r4 = upload[0];
      ctx.r5 = upload[1];
      ctx.r6 = 4;
      ctx.r7 = uint64_t{3} << upload[2];
      sub_826FA7D0(ctx, base);
    }
  }

  const uint32_t states[9][2] = {{56, 0}, {96, 0}, {40, 0}, {48, 0}, {108, 0},
                                 {60, 1}, {80, 0}, {72, 6}, {76, 7}};
  for (const auto& state : states) helpers::set_render_state(ctx, base, state[0], state[1]);

  helpers::set_sampler_texture(ctx, base, device, 0, guest::load_u32(base, kCaptureTextureWord));
  helpers::set_sampler_addressing(base, device, 0, helpers::kSamplerAddressU, 2);
  helpers::set_sampler_addressing(base, device, 0, helpers::kSamplerAddressV, 2);
  helpers::set_sampler_filter(ctx, base, 0, helpers::kSamplerMagFilter, 1);
  helpers::set_sampler_filter(ctx, base, 0, helpers::kSamplerMinFilter, 1);
  set_mip_filter(base, device, 2);

  ctx.r3 = video_mode;
  XGetVideoMode(ctx, base);
  const bool wide =
      guest::load_u32(base, video_mode + 16) != 0 || guest::load_u32(base, video_mode + 12) != 0;

  if (const uint32_t vertices =
          helpers::begin_inline_vertices(ctx, base, device, helpers::kPrimitiveQuadList, 4, 24);
      vertices != 0) {
    write_quad(base, vertices, wide);
    d3d::end_inline_vertices(base, device);
  }

  ctx.r3 = resolve_colour;
  ctx.r4 = kRenderContext + offsetof(RenderContext, clear_params);
  sub_8273BAC8(ctx, base);
  d3d::resolve_render_target(ctx, base, sp, device, 0, guest::load_u32(base, kThumbnailTextureWord),
                             0, resolve_colour, context.clear_depth, context.clear_stencil);

  ctx.r3 = kRenderContext;
  sub_8273C720(ctx, base);
  for (uint32_t i = 0; i < 24; i += 4) {
    guest::store_u32(base, kRenderContext + kViewportWords + i,
                     guest::load_u32(base, saved_viewport + i));
  }
  apply_viewport(ctx, base, device);
}

// Full photo of slot [0x83296DA4]: r3 = capture texture, r4 = BMP buffer, r5
// = linear pixel buffer, r6 = the capture's tiled pixels, r7 = crop rectangle
// {left, top, right, bottom}. The capture goes through a BMP in memory into a
// texture, whose locked level the encoder compresses; the bytes go into the
// slot's 1 MiB buffer with the photo's numbers and zoom. r3 = the slot's byte
// count (a multiple of 512), or -1 with the slot left empty when the texture
// cannot be made or the encoding fails, when the slot index is not one of the
// four slots, or when the encoded photo does not fit the slot's buffer.
PPC_FUNC_IMPL(__imp__sub_824110C0) {
  const uint32_t capture = r32(ctx.r3), bmp = r32(ctx.r4), linear = r32(ctx.r5);
  const uint32_t tiled = r32(ctx.r6), crop = r32(ctx.r7);
  const uint32_t slot = guest::load_u32(base, kCaptureSlot);
  guest::Frame frame(ctx, base, 0x140);
  const uint32_t sp = frame.sp();
  const uint32_t level_desc = frame.local(0x90);    // 48 bytes
  const uint32_t surface_desc = frame.local(0xC0);  // 32 bytes
  const uint32_t lock = frame.local(0xE0);          // four words
  if (slot >= photo::kSlotCount) {
    ctx.r3 = 0xFFFFFFFFu;
    return;
  }

  if (const uint32_t buffer = guest::load_u32(base, kEncoderBuffer); buffer != 0) {
    ctx.r3 = buffer;
    sub_8286FEA8(ctx, base);
    guest::store_u32(base, kEncoderBuffer, 0);
  }
  ctx.r3 = capture;
  ctx.r4 = 0;
  ctx.r5 = level_desc;
  sub_8286F5C8(ctx, base);
  ctx.r3 = bmp;
  ctx.r4 = linear;
  ctx.r5 = tiled;
  ctx.r6 = level_desc;
  sub_82410E48(ctx, base);
  const uint32_t bmp_size = r32(ctx.r3);

  const uint64_t stacked[7] = {1, 0xFFFFFFFFu, 0xFFFFFFFFu, 0, 0, 0, kBmpTextureWord};
  for (uint32_t k = 0; k < 7; ++k) guest::set_stack_arg(base, sp, 8 + k, stacked[k]);
  ctx.r3 = kRenderContext;
  ctx.r4 = bmp;
  ctx.r5 = bmp_size;
  ctx.r6 = 0xFFFFFFFEu;
  ctx.r7 = 0xFFFFFFFEu;
  ctx.r8 = 1;
  ctx.r9 = 0;
  ctx.r10 = 0xFFFFFFFFu;
  sub_82410BE0(ctx, base);
  const uint32_t texture = guest::load_u32(base, kBmpTextureWord);
  if (r32(ctx.r3) != 0 || texture == 0) {
    release(ctx, base, kBmpTextureWord);
    ctx.r3 = 0xFFFFFFFFu;
    return;
  }

  ctx.r3 = texture;
  ctx.r4 = 0;
  sub_826F6850(ctx, base);
  const uint32_t surface = r32(ctx.r3);
  guest::store_u32(base, kBmpSurfaceWord, surface);
  uint32_t encoded = 1;
  if (surface != 0) {
    ctx.r3 = surface;
    ctx.r4 = surface_desc;
    sub_826F6E08(ctx, base);
    const auto& level_surface = guest::at<d3d::TextureLevelSurface>(base, surface);
    const uint32_t location = level_surface.location;
    ctx.r3 = level_surface.texture.get();
    ctx.r4 = (location >> 22) & 0x3F;
    ctx.r5 = (location >> 28) & 0xF;
    ctx.r6 = 16;
    ctx.r7 = lock;
    ctx.r8 = lock + 4;
    ctx.r9 = lock + 8;
    ctx.r10 = lock + 12;
    sub_826F60D0(ctx, base);

    guest::set_stack_arg(base, sp, 8, kEncoderQuality);
    ctx.r3 = kEncoderBuffer;
    ctx.r4 = photo::kSlotImageBytes + 4 * slot;
    ctx.r5 = guest::load_u32(base, lock);
    ctx.r6 = guest::load_u32(base, lock + 4);
    const auto& described = guest::at<d3d::TextureLevelDesc>(base, surface_desc);
    ctx.r7 = described.width.get();
    ctx.r8 = described.height.get();
    ctx.r9 = described.format.get();
    ctx.r10 = crop;
    sub_8286FAE0(ctx, base);
    encoded = r32(ctx.r3);

    ctx.r3 = texture;
    const auto& header = guest::at<d3d::TextureHeader>(base, texture);
    ctx.r4 = header.fetch[1] & ~0xFFFu;
    ctx.r5 = header.fetch[5] & ~0xFFFu;
    sub_826F4C28(ctx, base);
  }
  release(ctx, base, kBmpSurfaceWord);
  release(ctx, base, kBmpTextureWord);

  const uint32_t count_word = photo::kSlotImageBytes + 4 * slot;
  const uint32_t count = guest::load_u32(base, count_word);
  const uint32_t buffer = guest::load_u32(base, kEncoderBuffer);
  if (encoded == 0 && count > photo::kSlotImageStride) encoded = 1;
  // A failed photo gives its buffer back at once and leaves the slot's byte
  // count at 0, so the count never names bytes that were not copied (a photo
  // too large for the slot would otherwise leave a count past its buffer).
  if (encoded != 0) {
    if (buffer != 0) {
      ctx.r3 = buffer;
      sub_8286FEA8(ctx, base);
      guest::store_u32(base, kEncoderBuffer, 0);
      guest::store_u32(base, count_word, 0);
    }
    ctx.r3 = 0xFFFFFFFFu;
    return;
  }

  guest::store_u32(base, kSlotFull + 4 * slot, 1);
  ctx.r3 = photo::kSlotImages + photo::kSlotImageStride * slot;
  ctx.r4 = buffer;
  ctx.r5 = count;
  sub_829EFE60(ctx, base);
  ctx.r3 = buffer;
  sub_8286FEA8(ctx, base);
  guest::store_u32(base, kEncoderBuffer, 0);

  const uint32_t k = guest::load_u32(base, kNumberIndexWord);
  const uint32_t first = guest::load_u32(base, kFirstNumberSelect + 4 * k) + 28 * k;
  const uint32_t second = 33 * k + guest::load_u32(base, kSecondNumberSelect + 4 * k);
  guest::store_u32(base, photo::kSlotFirstNumber + 4 * slot,
                   guest::load_u32(base, kFirstNumberTable + 4 * first));
  guest::store_u32(base, photo::kSlotSecondNumber + 4 * slot,
                   guest::load_u32(base, kSecondNumberTable + 4 * second));
  sub_8258DCC0(ctx, base);
  guest::store_u32(base, photo::kSlotZoom + 4 * slot, r32(ctx.r3));

  const uint32_t rounded = photo::round_to_sector(count);
  guest::store_u32(base, count_word, rounded);
  ctx.r3 = rounded;
}

// BMP writer: r3 = destination, r4 = linear pixel buffer, r5 = tiled pixels,
// r6 = the level's TextureCopyDesc. Untiles the level into the linear buffer,
// then writes a 24-bit BMP: the 54-byte header and the rows bottom first, 3w
// bytes each without padding, each pixel the source's bytes 3, 2, 1. r3 = the
// file size 3 x (w x h + 18).
PPC_FUNC_IMPL(__imp__sub_82410E48) {
  const uint32_t dest = r32(ctx.r3), linear = r32(ctx.r4), tiled = r32(ctx.r5), desc = r32(ctx.r6);
  const auto& copy = guest::at<d3d::TextureCopyDesc>(base, desc);
  const uint32_t width = copy.width, height = copy.height;
  const uint32_t pitch = copy.pitch;
  const uint32_t copy_width = copy.copy_width, copy_height = copy.copy_height;
  guest::Frame frame(ctx, base, 0xD0);
  const uint32_t rect = frame.local(0x60);
  const uint32_t header = frame.local(0x70);
  guest::store_u32(base, rect, 0);
  guest::store_u32(base, rect + 4, 0);
  guest::store_u32(base, rect + 8, copy_width);
  guest::store_u32(base, rect + 12, copy_height);
  ctx.r3 = linear;
  ctx.r4 = pitch;
  ctx.r5 = 0;
  ctx.r6 = tiled;
  ctx.r7 = copy_width;
  ctx.r8 = copy_height;
  ctx.r9 = rect;
  ctx.r10 = copy.texel_bytes.get();
  sub_8286E838(ctx, base);

  const uint32_t image_bytes = 3 * width * height;
  uint8_t bytes[kBmpHeaderBytes] = {'B', 'M'};
  put_le32(bytes + 2, image_bytes + kBmpHeaderBytes);
  put_le32(bytes + 10, kBmpHeaderBytes);
  put_le32(bytes + 14, 40);
  put_le32(bytes + 18, width);
  put_le32(bytes + 22, height);
  put_le16(bytes + 26, 1);
  put_le16(bytes + 28, 24);
  put_le32(bytes + 34, image_bytes);
  guest::copy_to_guest(base, header, bytes, kBmpHeaderBytes);
  ctx.r3 = dest;
  ctx.r4 = header;
  ctx.r5 = kBmpHeaderBytes;
  sub_829EFE60(ctx, base);

  for (uint32_t row = height; row-- > 0;) {
    const uint32_t from = linear + pitch * row;
    const uint32_t to = dest + kBmpHeaderBytes + 3 * width * (height - 1 - row);
    for (uint32_t x = 0; x < width; ++x) {
      for (uint32_t byte = 0; byte < 3; ++byte) {
        guest::store_u8(base, to + 3 * x + byte, guest::load_u8(base, from + 4 * x + 3 - byte));
      }
    }
  }
  ctx.r3 = 3 * (width * height + 18);
}
