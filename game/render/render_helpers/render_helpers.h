// The render helper layer's shared records and globals: the state record that
// every helper draw receives (RenderHelperState), the table that pairs a vertex
// declaration with a vertex shader for each draw mode (DrawModeTable), the
// Direct3D objects the set-up creates once, the conversion target's words, and
// the device calls and direct device-record writes the helpers share.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/engine/render_context.h"
#include "guest.h"
#include "platform/d3d/d3d.h"
#include "velra_pch.h"

namespace velra::game::render_helpers {

using guest::be;
using guest::Global;

// ---- RenderHelperState (0x83DC7748) ----

constexpr uint32_t kRenderHelperState = 0x83DC7748;
// The draw-mode word while no batch is open.
constexpr uint32_t kNoDrawMode = 7;
// Vertices of one batch block.
constexpr uint32_t kBlockCapacity = 64;

struct RenderHelperState {
  be<float> half_width;             // +0 back-buffer width x 0x820BD90C
  be<float> half_height;            // +4
  be<uint32_t> mode1_block;         // +8 open inline vertex block of draw mode 1
  uint8_t mode1_filler[96];         // +12 four 24-byte vertices padding a block
  be<uint32_t> mode2_block;         // +108 draw mode 2
  uint8_t mode2_filler[128];        // +112 four 32-byte vertices
  be<uint32_t> mode5_block;         // +240 draw mode 5
  uint8_t mode5_filler[96];         // +244 four 24-byte vertices
  be<uint32_t> vertex_count;        // +340 vertices written into the open block
  be<uint32_t> block_capacity;      // +344
  be<uint32_t> batch_open;          // +348
  be<uint32_t> force;               // +352
  be<uint32_t> block_texture;       // +356 texture of the open block (0: none)
  be<uint32_t> blend_preset;        // +360 current blend preset
  be<uint32_t> block_blend_preset;  // +364 preset of the open block (-1: set up again)
  be<uint32_t> draw_mode;           // +368 current draw mode (7: none)
};
static_assert(offsetof(RenderHelperState, mode1_block) == 8);
static_assert(offsetof(RenderHelperState, mode1_filler) == 12);
static_assert(offsetof(RenderHelperState, mode2_block) == 108);
static_assert(offsetof(RenderHelperState, mode2_filler) == 112);
static_assert(offsetof(RenderHelperState, mode5_block) == 240);
static_assert(offsetof(RenderHelperState, mode5_filler) == 244);
static_assert(offsetof(RenderHelperState, vertex_count) == 340);
static_assert(offsetof(RenderHelperState, batch_open) == 348);
static_assert(offsetof(RenderHelperState, blend_preset) == 360);
static_assert(offsetof(RenderHelperState, draw_mode) == 368);
static_assert(sizeof(RenderHelperState) == 372);

// The quad batcher of the 2D layer keeps its state in this record.
using QuadBatch = RenderHelperState;

inline RenderHelperState& helper_state(uint8_t* base, uint32_t address) {
  return guest::at<RenderHelperState>(base, address);
}

// ---- DrawModeTable (0x8397D1D8, six rows) ----

struct DrawModeRow {
  be<uint32_t> declaration;    // +0 vertex declaration
  be<uint32_t> vertex_shader;  // +4
};
static_assert(sizeof(DrawModeRow) == 8);

constexpr uint32_t kDrawModeTable = 0x8397D1D8;
constexpr uint32_t kDrawModes = 6;

inline DrawModeRow& draw_mode_row(uint8_t* base, uint32_t mode) {
  return guest::at<DrawModeRow>(base, kDrawModeTable + 8 * mode);
}

// ---- Objects made by the set-up ----

// Vertex declarations: A position and colour; B to E with one to four
// texture coordinates (vertex sizes 16, 24, 32, 40, 48 bytes).
constexpr Global<be<uint32_t>> kDeclarationA{0x8397D230};
constexpr Global<be<uint32_t>> kDeclarationB{0x8397D22C};
constexpr Global<be<uint32_t>> kDeclarationC{0x8397D228};
constexpr Global<be<uint32_t>> kDeclarationD{0x8397D224};
constexpr Global<be<uint32_t>> kDeclarationE{0x8397D220};

// Vertex shaders of draw modes 0, 1, 2 and 5, and the two words that rows 3
// and 4 copy (written by nothing).
constexpr Global<be<uint32_t>> kVertexShader1{0x8397D21C};
constexpr Global<be<uint32_t>> kVertexShader2{0x8397D218};
constexpr Global<be<uint32_t>> kVertexShader3{0x8397D214};
constexpr Global<be<uint32_t>> kVertexShader4{0x8397D208};
constexpr Global<be<uint32_t>> kRow3VertexShader{0x8397D210};
constexpr Global<be<uint32_t>> kRow4VertexShader{0x8397D20C};

// Pixel shaders, named by the draw they serve.
constexpr Global<be<uint32_t>> kPixelUntextured{0x8397D1D4};
constexpr Global<be<uint32_t>> kPixelTextured{0x8397AE3C};
constexpr Global<be<uint32_t>> kPixelPresetDefault{0x8397D1D0};  // format kFormatPreset
constexpr Global<be<uint32_t>> kPixelPreset2{0x8397D1CC};
constexpr Global<be<uint32_t>> kPixelPreset3{0x8397D1C8};  // screen copy on sampler 1
constexpr Global<be<uint32_t>> kPixelMode2{0x8397D1C4};
constexpr Global<be<uint32_t>> kPixelTwoTextures{0x8397D1C0};  // format kFormatTwoTexture
constexpr Global<be<uint32_t>> kPixelPreset10{0x8397AE38};
constexpr Global<be<uint32_t>> kPixelPreset6{0x8397AE34};  // second texture on sampler 1

// The texture of back-buffer size that screen rectangles are resolved into.
constexpr Global<be<uint32_t>> kScreenCopyTexture{0x8397D238};

// Texture formats the selection tells apart.
constexpr uint32_t kFormatPreset = 0x04900102;
constexpr uint32_t kFormatTwoTexture = 0x28000102;
// 32-bit colour format of the screen copy and the conversion texture.
constexpr uint32_t kFormatColour32 = 0x18280186;

// ---- Conversion target ----

constexpr uint32_t kConversionSurfaceRecord = 0x82E54FA0;
constexpr Global<be<uint32_t>> kConversionSavedDepth{0x8397D234};
constexpr Global<be<uint32_t>> kConversionBlock{0x8397D23C};
constexpr Global<be<uint32_t>> kConversionSource{0x8397D240};
constexpr Global<be<uint32_t>> kConversionTexture{0x8397D244};
constexpr uint32_t kConversionHeader = 0x8397D248;
constexpr uint32_t kConversionEdge = 512;
constexpr uint32_t kConversionBlockSize = 0x100000;

// ---- Object creation at set-up ----

// Declaration type codes and usages of the platform's vertex elements.
constexpr uint32_t kTypeFloat3 = 0x002A23B9;
constexpr uint32_t kTypeColour = 0x00182886;
constexpr uint32_t kTypeFloat2 = 0x002C23A5;
constexpr uint32_t kTypePointSize = 0x002C83A4;
constexpr uint8_t kUsagePosition = 0;
constexpr uint8_t kUsagePointSize = 4;
constexpr uint8_t kUsageTexcoord = 5;
constexpr uint8_t kUsageColour = 10;

// One element of a declaration list built on the stack (its padding byte is
// left as it is).
inline void write_element(uint8_t* base, uint32_t at, uint16_t stream, uint16_t offset,
                          uint32_t type, uint8_t usage, uint8_t index) {
  auto& element = guest::at<platform::d3d::VertexElement>(base, at);
  element.stream = stream;
  element.offset = offset;
  element.type = type;
  element.method = 0;
  element.usage = usage;
  element.usage_index = index;
}

// The element that ends a declaration list: stream 0xFF, type 0xFFFFFFFF.
inline void write_end_marker(uint8_t* base, uint32_t at) {
  write_element(base, at, 0xFF, 0, 0xFFFFFFFFu, 0, 0);
}

// One object through a creation routine of the platform: r3 = argument in,
// the object (or 0) out.
inline uint32_t create(PPCContext& ctx, uint8_t* base, uint32_t argument,
                       void (*routine)(PPCContext&, uint8_t*)) {
  ctx.r3 = argument;
  routine(ctx, base);
  return guest::r32(ctx.r3);
}

// ---- Display ----

// The presentation parameters (width, height, multisample type) give the
// back-buffer size and the multisample type of the surfaces the helpers make.
using engine::present_params;

// Image floats read at every use: K0 (engine::kImageOne) and K1
// (engine::kImageZero) of the helper draws, and the half-size factor.
using engine::kImageOne;
using engine::kImageZero;
constexpr uint32_t kHalfFloat = 0x820BD90C;

// Quad list: four vertices per quad.
constexpr uint32_t kPrimitiveQuadList = 13;

// ---- Direct device-record writes ----

using platform::d3d::end_inline_vertices;
using platform::d3d::write_vertex_declaration;

// The GpuDevice (the word at 0x83DC4F30, RenderContext +72).
inline uint32_t gpu_device(uint8_t* base) {
  return engine::render_context(base, engine::kRenderContext).device;
}

// Vertex-shader constant 200 = (x, y, z, w) by direct write (group 50).
inline void write_vertex_c200(uint8_t* base, uint32_t device, float x, float y, float z, float w) {
  platform::d3d::write_vertex_constant(base, device, 200, x, y, z, w);
}

// Vertex-shader constant 200 = (O, O, Z, Z): texture coordinates as given.
inline void write_default_c200(uint8_t* base, uint32_t device) {
  const float one = guest::load_f32(base, kImageOne), zero = guest::load_f32(base, kImageZero);
  write_vertex_c200(base, device, one, one, zero, zero);
}

// The sampler change rule of the render context: while tracking is on the
// change {sampler, type} is recorded, unless the list already holds 84
// records, in which case the change is dropped. True when the caller applies it.
inline bool record_sampler_change(uint8_t* base, uint32_t sampler, uint32_t type) {
  return engine::record_sampler_change(engine::render_context(base, engine::kRenderContext),
                                       sampler, type);
}

// ---- Platform calls shared by the helpers ----
// `sp` is the caller's open frame (stack argument slots 8 and up at sp + 0x50 on).

// Describes a one-level width x height texture of `format` in the header at
// `header` (default pool, base offset 0, mips right after the base, no pitch
// and no size words). Returns the data size in bytes, 0 when refused.
inline uint32_t describe_texture(PPCContext& ctx, uint8_t* base, uint32_t sp, uint32_t width,
                                 uint32_t height, uint32_t usage, uint32_t format,
                                 uint32_t header) {
  guest::set_stack_arg<uint32_t>(base, sp, 8, 0);
  guest::set_stack_arg<uint32_t>(base, sp, 9, header);
  guest::set_stack_arg<uint32_t>(base, sp, 10, 0);
  guest::set_stack_arg<uint32_t>(base, sp, 11, 0);
  ctx.r3 = width;
  ctx.r4 = height;
  ctx.r5 = 1;
  ctx.r6 = usage;
  ctx.r7 = format;
  ctx.r8 = 0;
  ctx.r9 = 0;
  ctx.r10 = guest::sign_extend(-1);
  sub_8286EDA8(ctx, base);
  return guest::r32(ctx.r3);
}

// Reads the information of the compressed image of `size` bytes at `file` into
// the three words at `info` (the first two cleared first). True when the
// decoder accepts the image.
inline bool read_image_info(PPCContext& ctx, uint8_t* base, uint32_t file, uint32_t size,
                            uint32_t info) {
  guest::store_u32(base, info + 0, 0);
  guest::store_u32(base, info + 4, 0);
  ctx.r3 = file;
  ctx.r4 = size;
  ctx.r5 = info;
  ctx.r6 = info + 4;
  ctx.r7 = info + 8;
  sub_82870278(ctx, base);
  return guest::r32(ctx.r3) == 0;
}

// Decodes that image into level 0 of the texture at `header`: locks the level
// (four output words at `lock`), decodes with the information words at `info`
// and flushes the texture's base and mip data. True when the image decoded.
inline bool decode_image_into(PPCContext& ctx, uint8_t* base, uint32_t header, uint32_t info,
                              uint32_t lock, uint32_t file, uint32_t size) {
  ctx.r3 = header;
  ctx.r4 = 0;
  ctx.r5 = 0;
  ctx.r6 = 0;
  ctx.r7 = lock;
  ctx.r8 = lock + 4;
  ctx.r9 = lock + 8;
  ctx.r10 = lock + 12;
  sub_826F60D0(ctx, base);
  ctx.r3 = guest::load_u32(base, lock);
  ctx.r4 = guest::load_u32(base, lock + 4);
  ctx.r5 = guest::load_u32(base, info);
  ctx.r6 = guest::load_u32(base, info + 4);
  ctx.r7 = guest::load_u32(base, info + 8);
  ctx.r8 = 0;
  ctx.r9 = file;
  ctx.r10 = size;
  sub_8286FEB0(ctx, base);
  const bool decoded = guest::r32(ctx.r3) == 0;
  ctx.r3 = guest::load_u32(base, header + 32) & ~0xFFFu;
  ctx.r4 = guest::load_u32(base, header + 48) & ~0xFFFu;
  sub_826F4C28(ctx, base);
  return decoded;
}

// Describes the conversion texture (0x8397D248) as a one-level width x height
// texture of the 32-bit colour format in the conversion block, and places its
// data there.
inline void describe_conversion_texture(PPCContext& ctx, uint8_t* base, uint32_t sp, uint32_t width,
                                        uint32_t height) {
  guest::set_stack_arg(base, sp, 8, uint64_t{width} * 4);  // pitch
  guest::set_stack_arg(base, sp, 9, kConversionHeader);
  guest::set_stack_arg(base, sp, 10, 0);
  guest::set_stack_arg(base, sp, 11, 0);
  ctx.r3 = width;
  ctx.r4 = height;
  ctx.r5 = 1;
  ctx.r6 = 0;
  ctx.r7 = kFormatColour32;
  ctx.r8 = 0;
  ctx.r9 = 0;
  ctx.r10 = 0;
  sub_8286EDA8(ctx, base);
  ctx.r3 = kConversionHeader;
  ctx.r4 = kConversionBlock(base);
  sub_8286EE80(ctx, base);
}

// Reserves count inline vertices of size bytes in the command buffer; the
// address to write them to, or 0 when no block was given.
inline uint32_t begin_inline_vertices(PPCContext& ctx, uint8_t* base, uint32_t device,
                                      uint32_t primitive, uint32_t count, uint32_t size) {
  ctx.r3 = device;
  ctx.r4 = primitive;
  ctx.r5 = count;
  ctx.r6 = size;
  sub_826F9E58(ctx, base);
  return guest::r32(ctx.r3);
}

// An inline block filled with a copy of count x size bytes at source and
// ended; nothing when no block was given. False when no block was given.
inline bool copy_inline_vertices(PPCContext& ctx, uint8_t* base, uint32_t primitive,
                                 uint32_t source, uint32_t count, uint32_t size) {
  const uint32_t device = gpu_device(base);
  const uint32_t out = begin_inline_vertices(ctx, base, device, primitive, count, size);
  if (out == 0) return false;
  ctx.r3 = out;
  ctx.r4 = source;
  ctx.r5 = count * size;
  sub_829EFE60(ctx, base);
  end_inline_vertices(base, device);
  return true;
}

// One render state through the render context's tracked setter.
inline void set_render_state(PPCContext& ctx, uint8_t* base, uint32_t state, uint32_t value) {
  ctx.r3 = engine::kRenderContext;
  ctx.r4 = state;
  ctx.r5 = value;
  sub_8273C920(ctx, base);
}

// Sampler state types of the filters, and one filter change of a sampler
// under the sampler change rule (dropped altogether while tracking with a
// full change list).
constexpr uint32_t kSamplerMagFilter = 5;
constexpr uint32_t kSamplerMinFilter = 6;

inline void set_sampler_filter(PPCContext& ctx, uint8_t* base, uint32_t sampler, uint32_t type,
                               uint32_t value) {
  if (!record_sampler_change(base, sampler, type)) return;
  ctx.r3 = gpu_device(base);
  ctx.r4 = sampler;
  ctx.r5 = value;
  if (type == kSamplerMagFilter) {
    sub_82702740(ctx, base);
  } else {
    sub_827025B8(ctx, base);
  }
}

// The texture of a sampler, with the sampler's fetch-constant dirty bit (not
// under the sampler change rule).
inline void set_sampler_texture(PPCContext& ctx, uint8_t* base, uint32_t device, uint32_t sampler,
                                uint32_t texture) {
  ctx.r3 = device;
  ctx.r4 = sampler;
  ctx.r5 = texture;
  ctx.r6 = platform::d3d::sampler_dirty_bit(sampler);
  sub_826F6F88(ctx, base);
}

// Sampler state types of the texture addressing: U (bits 10-12 of fetch word
// 0) and V (bits 13-15).
constexpr uint32_t kSamplerAddressU = 1;
constexpr uint32_t kSamplerAddressV = 2;

// One addressing change of a sampler written straight into its fetch
// constant, with the sampler's dirty bit (not under the sampler change rule).
inline void write_sampler_addressing(uint8_t* base, uint32_t device, uint32_t sampler,
                                     uint32_t type, uint32_t value) {
  const uint32_t shift = type == kSamplerAddressU ? 10 : 13;
  const uint32_t word = platform::d3d::fetch_constant_word0(device, sampler);
  guest::store_u32(base, word, (guest::load_u32(base, word) & ~(7u << shift)) | (value << shift));
  auto& record = platform::d3d::device_record(base, device);
  record.dirty_mask |= platform::d3d::sampler_dirty_bit(sampler);
}

// One addressing change of a sampler by direct write into its fetch constant
// under the sampler change rule: dropped while tracking with a full change
// list, else recorded and applied with the sampler's dirty bit.
inline void set_sampler_addressing(uint8_t* base, uint32_t device, uint32_t sampler, uint32_t type,
                                   uint32_t value) {
  if (!record_sampler_change(base, sampler, type)) return;
  write_sampler_addressing(base, device, sampler, type, value);
}

// Sampler state type of the mip filter: bits 23-24 of fetch word 3.
constexpr uint32_t kSamplerMipFilter = 7;

// The mip filter of a sampler written into its fetch constant under the
// sampler change rule, with the sampler's dirty bit.
inline void set_sampler_mip_filter(uint8_t* base, uint32_t device, uint32_t sampler,
                                   uint32_t value) {
  if (!record_sampler_change(base, sampler, kSamplerMipFilter)) return;
  const uint32_t word = platform::d3d::fetch_constant_word0(device, sampler) + 12;
  guest::store_u32(base, word, (guest::load_u32(base, word) & ~(3u << 23)) | ((value & 3) << 23));
  platform::d3d::device_record(base, device).dirty_mask |=
      platform::d3d::sampler_dirty_bit(sampler);
}

}  // namespace velra::game::render_helpers
