// The console's Direct3D runtime as the game reaches it: the device record
// (GpuDevice) whose fields the game reads and writes directly, the records of
// the objects the runtime makes (shaders, vertex declarations, texture
// headers), and a log of every device call.
//
// No GPU executes the console's command buffers here (the GPU plugin that
// would is outside), so the routines keep the state callers read back in the
// guest records and append each call to the call log; nothing is drawn,
// cleared or resolved. The log is what tests and diagnostics inspect.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <source_location>
#include <string>
#include <string_view>
#include <vector>

#include "orun/host_sync.h"
#include "velra_pch.h"

namespace velra::platform::d3d {

using guest::be;

// ---- Call log ----

// One call: the routine's guest address and name and its arguments in the
// order the routine's comment gives (floats as their double bit patterns).
struct CallRecord {
  uint32_t address = 0;
  std::string name;
  std::vector<uint64_t> args;
};

// The last kCapacity calls, oldest first. A running game makes a few dozen
// calls a frame, so the log keeps the last half minute or so and then drops
// its oldest record for every new one: its memory stays the same however long
// the game runs. A test clears it and sees every call it makes.
class CallLogStore {
 public:
  static constexpr size_t kCapacity = size_t{1} << 16;

  void append(CallRecord record);
  std::vector<CallRecord> records() const;
  // The records of one routine, by name.
  std::vector<CallRecord> records(std::string_view name) const;
  size_t size() const;
  void clear();

 private:
  mutable orun::HostMutex mutex_;
  // Filled in order up to kCapacity; from then on a ring whose oldest record
  // lies at next_.
  std::vector<CallRecord> records_;
  size_t next_ = 0;
};

// The process's call log of the Direct3D routines.
CallLogStore& CallLog();

// Helpers of the routines: a float's bits and a log entry. (Arguments from
// slot 8 on are guest::stack_arg.)
inline uint64_t float_bits(double value) { return std::bit_cast<uint64_t>(value); }
void record_call(uint32_t address, std::string_view name, std::vector<uint64_t> args);
// An error on the "d3d" category, logged once per text and call site and then
// counted (a guest loop can repeat it on every frame).
void log_error(std::string_view text, std::source_location where = std::source_location::current());

// ---- Device record ----

// The shader float registers shared between vertex and pixel shaders, and the
// vertex shaders' part of the default split (asked for with two zero counts).
constexpr uint32_t kShaderRegisters = 128;
constexpr uint32_t kDefaultVertexRegisters = 64;

struct GpuDevice {
  be<uint64_t> dirty_a;         // +0
  be<uint64_t> constant_dirty;  // +8
  be<uint64_t> dirty_mask;      // +16
  uint8_t pad24[16];
  be<uint32_t> command_write;  // +40: address of the last command word written
  uint8_t pad44[4];
  be<uint32_t> command_limit;  // +48: a write pointer above it needs a kick
  uint8_t pad52[4];
  be<uint32_t> state_setters[242];     // +56: setter routine per render state (56 + state)
  uint8_t fetch_constants[32 * 24];    // +1024: texture fetch constants, 24 bytes per sampler
  uint8_t vertex_constants[256 * 16];  // +1792
  uint8_t pixel_constants[256 * 16];   // +5888
  uint8_t pad9984[256];
  be<uint32_t> state_word;  // +10240
  uint8_t pad10244[536];
  be<uint32_t> fence;          // +10780: fence of the commands being written
  be<uint32_t> resource_mask;  // +10784
  uint8_t pad10788[8];
  be<uint32_t> submitted_fence;  // +10796: copy of the last submitted fence
  uint8_t pad10800[8];
  uint8_t state_byte;  // +10808
  uint8_t pad10809[727];
  be<uint32_t> vertex_declaration;  // +11536
  uint8_t pad11540[628];
  be<uint32_t> render_targets[4];  // +12168
  be<uint32_t> depth_stencil;      // +12184
  be<uint32_t> streams[16];        // +12188
  uint8_t pad12252[4];
  uint8_t stream_bytes[16];   // +12256
  be<uint32_t> textures[20];  // +12272
  uint8_t pad12352[724];
  be<uint32_t> inline_end;  // +13076
  uint8_t pad13080[68];
  be<uint32_t> reference_cursor;  // +13148
  be<uint32_t> reference_end;     // +13152
  uint8_t pad13156[28];
  // The runtime's own state, read by nothing outside the runtime.
  be<uint32_t> command_reset;     // +13184: write pointer of an empty command buffer
  be<uint32_t> completed_fence;   // +13188: last fence the commands have passed
  be<uint32_t> kick_count;        // +13192
  be<uint32_t> vertex_registers;  // +13196
  be<uint32_t> pixel_registers;   // +13200
  be<uint32_t> split_flags;       // +13204
  be<uint32_t> viewport_x;        // +13208
  be<uint32_t> viewport_y;
  be<uint32_t> viewport_width;
  be<uint32_t> viewport_height;
  be<float> viewport_min_z;
  be<float> viewport_max_z;
  be<uint32_t> notify_callback;      // +13232: routine told of suspend (2) and resume (1)
  be<uint32_t> suspended;            // +13236
  be<uint32_t> gamma_set;            // +13240: 1 once a ramp was applied
  be<uint32_t> gamma_flags;          // +13244
  be<uint16_t> gamma_ramp[3 * 256];  // +13248: red, green, blue
  uint8_t mip_limits[32];            // +14784: highest mip level a sampler may fetch
  be<uint32_t> vertical_blanks;      // +14816: blanks delivered to the device
  uint8_t pad14820[28];
};
static_assert(offsetof(GpuDevice, command_write) == 40);
static_assert(offsetof(GpuDevice, command_limit) == 48);
static_assert(offsetof(GpuDevice, state_setters) == 56);
static_assert(offsetof(GpuDevice, fetch_constants) == 1024);
static_assert(offsetof(GpuDevice, vertex_constants) == 1792);
static_assert(offsetof(GpuDevice, pixel_constants) == 5888);
static_assert(offsetof(GpuDevice, state_word) == 10240);
static_assert(offsetof(GpuDevice, fence) == 10780);
static_assert(offsetof(GpuDevice, resource_mask) == 10784);
static_assert(offsetof(GpuDevice, submitted_fence) == 10796);
static_assert(offsetof(GpuDevice, state_byte) == 10808);
static_assert(offsetof(GpuDevice, vertex_declaration) == 11536);
static_assert(offsetof(GpuDevice, render_targets) == 12168);
static_assert(offsetof(GpuDevice, depth_stencil) == 12184);
static_assert(offsetof(GpuDevice, streams) == 12188);
static_assert(offsetof(GpuDevice, stream_bytes) == 12256);
static_assert(offsetof(GpuDevice, textures) == 12272);
static_assert(offsetof(GpuDevice, inline_end) == 13076);
static_assert(offsetof(GpuDevice, reference_cursor) == 13148);
static_assert(offsetof(GpuDevice, reference_end) == 13152);
static_assert(offsetof(GpuDevice, command_reset) == 13184);
static_assert(offsetof(GpuDevice, viewport_x) == 13208);
static_assert(offsetof(GpuDevice, notify_callback) == 13232);
static_assert(offsetof(GpuDevice, gamma_ramp) == 13248);
static_assert(offsetof(GpuDevice, mip_limits) == 14784);
static_assert(offsetof(GpuDevice, vertical_blanks) == 14816);
static_assert(sizeof(GpuDevice) == 0x3A00);

// The device word, past the record above, where the graphics set-up registers
// the routine told of every vertical blank (r3 = the address of the blank
// count); 0 when none is registered.
constexpr uint32_t kVerticalBlankCallbackOffset = 15120;

// The display's next vertical blank, delivered to the device at `device` (0:
// none): waits for it on the runtime's display clock where the runtime paces
// the display (else it comes at once), counts it in the device's
// vertical_blanks and calls the registered vertical-blank routine with r3 =
// the address of that count. The registers the routine changes are left as
// it leaves them.
void deliver_vertical_blank(PPCContext& ctx, uint8_t* base, uint32_t device);

// The device a routine is called on (r3), or null with "<routine> called
// without a device" logged when r3 is 0.
GpuDevice* device_of(PPCContext& ctx, uint8_t* base, std::string_view routine);

// ---- Resource records ----

// Resource types in the low four bits of a resource's first word.
constexpr uint32_t kResourceVertexBuffer = 1;
constexpr uint32_t kResourceIndexBuffer = 2;
constexpr uint32_t kResourceTexture = 3;
constexpr uint32_t kResourceVertexDeclaration = 5;
constexpr uint32_t kResourceVertexShader = 6;
constexpr uint32_t kResourcePixelShader = 7;
constexpr uint32_t kResourceTypeMask = 0xF;

// The header every resource starts with; the reference count is what the
// release routine counts down.
struct ResourceHeader {
  be<uint32_t> common;  // type in bits 0-3
  be<uint32_t> reference_count;
  be<uint32_t> fence;
  be<uint32_t> read_fence;
  be<uint32_t> identifier;
  be<uint32_t> base_flush;
};
static_assert(sizeof(ResourceHeader) == 24);

// Closes one CPU lock of the resource header `resource`: inside the global
// critical region its open-lock count (bits 8 to 11 of +0) is lowered
// atomically; when that closed the last lock and a cache range is pending
// (+20, first and end 128-byte line in the high and low halves, 0xFFFF0000
// for none), the range is cleared and written back through sub_82706998 at
// the data's cached address (+24 as it is when +0 has bit 0x00200000 set).
// Clobbers r3 and r4.
void close_resource_lock(PPCContext& ctx, uint8_t* base, uint32_t resource);

// A shader object: the header and the guest address of its microcode.
struct ShaderObject {
  ResourceHeader header;
  be<uint32_t> microcode;
  be<uint32_t> reserved;
};
static_assert(sizeof(ShaderObject) == 32);

// One element of a vertex declaration list; stream 0xFF ends the list.
struct VertexElement {
  be<uint16_t> stream;
  be<uint16_t> offset;
  be<uint32_t> type;
  uint8_t method;
  uint8_t usage;
  uint8_t usage_index;
  uint8_t pad;
};
static_assert(sizeof(VertexElement) == 12);
constexpr uint32_t kMaxVertexElements = 64;

// A vertex declaration: the header, the element count and the elements
// (without the end marker) right behind.
struct VertexDeclarationObject {
  ResourceHeader header;
  be<uint32_t> element_count;
  be<uint32_t> reserved;
};
static_assert(sizeof(VertexDeclarationObject) == 32);

// The 52-byte texture header: the resource header, the mip flush word and
// the six words of the texture's fetch constant.
//   word 0 (+28): bits 0-1 constant kind (2: texture), bits 2-9 component signs, bits 22-30 pitch
//   in 32-texel units,
//                 bit 31 tiled
//   word 1 (+32): bits 0-5 texel format, 6-7 byte order, 12-31 base address
//                 in 4 KiB units
//   word 2 (+36): bits 0-12 width - 1, 13-25 height - 1
//   word 3 (+40): bits 1-12 the four component selects
//   word 4 (+44): 0
//   word 5 (+48): bits 6-9 highest mip level, 12-31 mip address in 4 KiB units
struct TextureHeader {
  ResourceHeader header;
  be<uint32_t> mip_flush;
  be<uint32_t> fetch[6];
};
static_assert(sizeof(TextureHeader) == 52);
static_assert(offsetof(TextureHeader, fetch) == 28);

// Texel format of a format word (bits 0-5) and its block layout: bits per
// block and block edge in texels (1 for plain formats, 4 for compressed).
struct TexelFormat {
  uint32_t bits_per_block;
  uint32_t block_edge;
};
// False for a format the runtime does not know.
bool DescribeTexelFormat(uint32_t format_word, TexelFormat* out);

// ---- Sampler state in a fetch constant ----

// A sampler's 24-byte fetch constant holds the bound texture's words and the
// sampler's own states; set texture replaces only the texture's part.
//   word 0: bits 10-12 address U, 13-15 address V, 16-18 address W (sampler)
//   word 3: bits 19-20 magnification filter, 21-22 minification filter,
//           23-24 mip filter, 25 / 26 anisotropic magnification / minification
//   word 4: sampler (level-of-detail states)
//   word 5: bits 0-5 sampler
constexpr uint32_t kSamplerStateMask[6] = {0x0007FC00u, 0, 0, 0xFFFFE001u, 0xFFFFFFFFu, 0x3Fu};
constexpr uint32_t kMagFilterShift = 19;
constexpr uint32_t kMinFilterShift = 21;
constexpr uint32_t kSamplerCount = 32;
constexpr uint32_t kTextureSlots = 20;
// The fetch-constant dirty bit of sampler s in the dirty mask (+16).
inline uint64_t sampler_dirty_bit(uint32_t sampler) { return uint64_t{1} << (43 - sampler); }

// ---- Direct writes into the device record ----
// Game code writes some device state straight into the GpuDevice and marks it
// dirty itself, without a runtime call.

inline GpuDevice& device_record(uint8_t* base, uint32_t device) {
  return guest::at<GpuDevice>(base, device);
}

// The dirty bit of the four-constant group holding shader constant `index`
// (vertex constants in dirty_a, pixel constants in constant_dirty).
inline uint64_t constant_group_dirty_bit(uint32_t index) { return uint64_t{1} << (63 - index / 4); }
// The vertex-declaration bit of the dirty mask (+16).
constexpr uint64_t kVertexDeclarationDirtyBit = uint64_t{1} << 51;

inline void store_float4(uint8_t* base, uint32_t address, float x, float y, float z, float w) {
  guest::store_f32(base, address, x);
  guest::store_f32(base, address + 4, y);
  guest::store_f32(base, address + 8, z);
  guest::store_f32(base, address + 12, w);
}

// Vertex-shader constant `index` = (x, y, z, w) and its group's dirty bit.
inline void write_vertex_constant(uint8_t* base, uint32_t device, uint32_t index, float x, float y,
                                  float z, float w) {
  store_float4(base, device + offsetof(GpuDevice, vertex_constants) + 16 * index, x, y, z, w);
  auto& record = device_record(base, device);
  record.dirty_a |= constant_group_dirty_bit(index);
}

// Pixel-shader constant `index` = (x, y, z, w) and its group's dirty bit.
inline void write_pixel_constant(uint8_t* base, uint32_t device, uint32_t index, float x, float y,
                                 float z, float w) {
  store_float4(base, device + offsetof(GpuDevice, pixel_constants) + 16 * index, x, y, z, w);
  auto& record = device_record(base, device);
  record.constant_dirty |= constant_group_dirty_bit(index);
}

// The vertex declaration and its dirty-mask bit.
inline void write_vertex_declaration(uint8_t* base, uint32_t device, uint32_t declaration) {
  auto& record = device_record(base, device);
  record.vertex_declaration = declaration;
  record.dirty_mask |= kVertexDeclarationDirtyBit;
}

// Ends an inline vertex block: the command write position takes the word the
// begin call left in inline_end.
inline void end_inline_vertices(uint8_t* base, uint32_t device) {
  auto& record = device_record(base, device);
  record.command_write = record.inline_end.get();
}

// Word 0 of sampler s's fetch constant.
inline uint32_t fetch_constant_word0(uint32_t device, uint32_t sampler) {
  return device + offsetof(GpuDevice, fetch_constants) + 24 * sampler;
}

// The resolve of the bound render target (the routine at 0x826F90B0): flags 0,
// the rectangle (0: all), the destination texture, the destination point (0:
// the origin), level and slice 0, the clear colour (four floats, 0: no
// colour clear), the clear depth in f1 (the ninth argument slot) and, in the
// tenth and eleventh slots of the caller's frame at sp, the clear stencil and
// the (absent) resolve parameters.
inline void resolve_render_target(PPCContext& ctx, uint8_t* base, uint32_t sp, uint32_t device,
                                  uint32_t rectangle, uint32_t texture, uint32_t point,
                                  uint32_t colour, double depth, uint32_t stencil) {
  guest::set_stack_arg(base, sp, 9, stencil);
  guest::set_stack_arg(base, sp, 10, 0);
  ctx.r3 = device;
  ctx.r4 = 0;
  ctx.r5 = rectangle;
  ctx.r6 = texture;
  ctx.r7 = point;
  ctx.r8 = 0;
  ctx.r9 = 0;
  ctx.r10 = colour;
  ctx.f1 = depth;
  sub_826F90B0(ctx, base);
}

// ---- Texture levels and their surfaces ----

// The 32-byte level description of a texture or surface.
struct TextureLevelDesc {
  be<uint32_t> format;  // the full format word
  be<uint32_t> type;    // resource type (3 texture level, 4 render-target surface)
  be<uint32_t> usage;
  be<uint32_t> pool;
  be<uint32_t> multisample;
  be<uint32_t> multisample_quality;
  be<uint32_t> width;   // +24
  be<uint32_t> height;  // +28
};
static_assert(sizeof(TextureLevelDesc) == 32);
static_assert(offsetof(TextureLevelDesc, width) == 24);

// The surface of one texture level (type 4 like a render-target surface; its
// word +24 names the texture instead of a width). It holds a reference on the
// texture.
struct TextureLevelSurface {
  ResourceHeader header;
  be<uint32_t> texture;   // +24
  be<uint32_t> location;  // +28: bits 22-27 level, 28-31 face
  be<uint32_t> width;     // +32
  be<uint32_t> height;
  be<uint32_t> format;
  be<uint32_t> pitch;  // +44 bytes per row of blocks
  be<uint32_t> data;   // +48 guest address of the level's texels
  uint8_t pad52[12];
};
static_assert(sizeof(TextureLevelSurface) == 64);
static_assert(offsetof(TextureLevelSurface, location) == 28);

// The texture a texture level's surface belongs to, or 0 for another surface:
// a level surface names its texture at +24, where a render target keeps its
// width (at most 8192).
inline uint32_t level_surface_texture(const uint8_t* base, uint32_t surface) {
  const uint32_t word24 = guest::load_u32(base, surface + 24);
  const bool texture = word24 >= 0x40000000u &&
                       (guest::load_u32(base, word24) & kResourceTypeMask) == kResourceTexture;
  return texture ? word24 : 0;
}

// Where a texture level's texels lie: levels are stored as the texture
// header set-up lays them out (rows padded to 32 texels, height to 32 rows,
// each level to whole pages; level 0 at the base address, the others from
// the mip address on). False for a null header or a level it does not have.
struct TextureLevelLayout {
  uint32_t address = 0;
  uint32_t pitch = 0;  // bytes per row of blocks
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t bytes = 0;   // the level's share of memory
  uint32_t format = 0;  // the full format word
  bool tiled = false;
  TexelFormat texel{};
};
bool DescribeTextureLevel(const uint8_t* base, uint32_t texture, uint32_t level,
                          TextureLevelLayout* out);
// The full format word a texture header was set up with.
uint32_t TextureFormatWord(const TextureHeader& header);

// The graphics library's description of a level for a copy out of its tiled
// layout (filled by the level description query of the graphics library).
struct TextureCopyDesc {
  be<uint32_t> width;      // +0
  be<uint32_t> row_width;  // +4 texels per row of the copy (the width)
  be<uint32_t> height;     // +8
  be<uint32_t> depth;      // +12 (1)
  be<uint32_t> bits_per_texel;
  be<uint32_t> pitch;        // +20 row pitch of a linear copy in bytes
  be<uint32_t> linear_size;  // +24 bytes of a linear copy
  be<uint32_t> tiled_pitch;  // +28 row pitch of the tiled data in bytes
  be<uint32_t> copy_width;   // +32
  be<uint32_t> copy_height;  // +36
  be<uint32_t> format;       // +40 the full format word
  be<uint32_t> texel_bytes;  // +44 bytes per texel (per block for compressed formats)
};
static_assert(sizeof(TextureCopyDesc) == 48);
static_assert(offsetof(TextureCopyDesc, pitch) == 20);
static_assert(offsetof(TextureCopyDesc, copy_width) == 32);
static_assert(offsetof(TextureCopyDesc, texel_bytes) == 44);

// Tiled layout of texel data: 32 x 32-texel tiles (blocks for compressed
// formats), one after the other across rows whose width is padded to 32,
// texels row by row inside a tile. The byte offset of texel (x, y) in a
// tiled surface `width` texels wide.
constexpr uint32_t kTileEdge = 32;
inline uint32_t tiled_offset(uint32_t x, uint32_t y, uint32_t width, uint32_t texel_bytes) {
  const uint32_t tiles_per_row = (width + kTileEdge - 1) / kTileEdge;
  const uint32_t tile = (y / kTileEdge) * tiles_per_row + x / kTileEdge;
  const uint32_t inside = (y % kTileEdge) * kTileEdge + x % kTileEdge;
  return (tile * kTileEdge * kTileEdge + inside) * texel_bytes;
}

// ---- Image codec of the graphics library ----

// Photos are stored as baseline sequential JPEG files (8-bit samples, three
// components with 2 x 2 chroma subsampling, the standard Huffman tables and
// quantisation tables scaled by the quality 1-100). The pixels are 32-bit
// texels whose bytes 1, 2, 3 are red, green, blue.
std::vector<uint8_t> EncodeImage(const uint8_t* pixels, uint32_t pitch, uint32_t width,
                                 uint32_t height, uint32_t quality);
// Reads the size of such a file (baseline files in general: one or three
// components, sampling factors 1 or 2, no restart intervals); false for
// anything else.
bool ReadImageHeader(const uint8_t* data, size_t size, uint32_t* width, uint32_t* height);
// Decodes such a file into texels {0xFF, R, G, B}, rows of width x 4 bytes.
bool DecodeImage(const uint8_t* data, size_t size, uint32_t* width, uint32_t* height,
                 std::vector<uint8_t>* texels);

}  // namespace velra::platform::d3d
