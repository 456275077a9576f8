// The water's GPU objects: the shaders, the vertex declaration, the mask
// texture and the two surfaces, made once, and the buffers of the drawn
// central grid and the outer rings, carved anew from the GPU scratch area at
// every water set-up (the cursor restarts at the area's start, so a rebuild
// reuses the same memory).
//
// A buffer whose request does not fit is left without memory: it is neither
// placed nor locked nor filled, and its mesh is marked not drawn (the grid
// draws no primitives, a ring's index word is -1).
#include <algorithm>

#include "minigames/water_surface/water_render.h"
#include "minigames/water_surface/water_resources.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::water;
using guest::load_f32;
using guest::load_u32;
using guest::r32;
namespace render = velra::game::water_render;
using render::kDeclaration;
using render::kDepthFormat;
using render::kDisplayHeight;
using render::kDisplayWidth;
using render::kMaskSurface;
using render::kStencilSurface;
using velra::game::engine::kRenderContext;

// The water rendering byte.
constexpr uint32_t kWaterRendering = 0x83983F33;

// The shaders, made in this order from the game image's microcode; the first
// word also tells whether the objects exist.
enum class ShaderKind { Vertex, Pixel };
struct ShaderRow {
  uint32_t word;
  uint32_t microcode;
  ShaderKind kind;
};
constexpr ShaderRow kShaders[] = {
    {render::kSurfaceVertexShader, 0x821CB908, ShaderKind::Vertex},
    {render::kOtherVertexShader, 0x821CB7D0, ShaderKind::Vertex},
    {render::kMaskVertexShader, 0x821CC850, ShaderKind::Vertex},
    {render::kTintVertexShader, 0x821CCA78, ShaderKind::Vertex},
    {render::kSurfacePixelShader, 0x821CCBB0, ShaderKind::Pixel},
    {render::kOtherPixelShader, 0x821CCB10, ShaderKind::Pixel},
    {render::kMaskPixelShader, 0x821CD260, ShaderKind::Pixel},
    {render::kTintPixelShader, 0x821CD3E0, ShaderKind::Pixel},
};
constexpr uint32_t kDeclarationElements = 0x82B484E8;
constexpr uint32_t kMaskTextureWord = kWaterMesh + offsetof(WaterMesh, mask_texture);
constexpr uint32_t kMaskFormat = 0x04900102;
constexpr uint32_t kColourFormat = 0x18280186;
constexpr uint32_t kRenderTargetUsage = 1;

// The central grid: 241 x 241 vertices of 16 bytes, one strip of 16-bit
// indices over all its rows.
constexpr uint32_t kGridSide = 241;
constexpr uint32_t kGridPrimitives = 115918;
constexpr uint32_t kGridVertexBytes = kGridSide * kGridSide * 16;
constexpr uint32_t kGridIndexBytes = 231840;
constexpr uint32_t kGridWord168 = 0x833B8DC0;
constexpr uint32_t kGridCellWidth = 0x820BD90C;
constexpr uint32_t kGridRowSpacing = 0x823EB948;

// The rings: ring 0's size input, and what ring 1's outer size is short of
// ring 0's.
constexpr uint32_t kRingZeroSize = 0x823EC79C;
constexpr uint32_t kRingOneShrink = 0x821CE354;
constexpr uint32_t kRingZeroBand = 16;
constexpr uint32_t kRingOneBand = 20;

constexpr uint32_t kWriteCombined = 0x404;
constexpr uint32_t kIndexFormat16 = 1;

WaterMesh& mesh(uint8_t* base) { return guest::at<WaterMesh>(base, kWaterMesh); }

void create_shaders(PPCContext& ctx, uint8_t* base) {
  for (const ShaderRow& row : kShaders) {
    ctx.r3 = kRenderContext;
    ctx.r4 = row.microcode;
    ctx.r5 = row.word;
    if (row.kind == ShaderKind::Vertex) {
      sub_824B5B00(ctx, base);
    } else {
      sub_824B5B60(ctx, base);
    }
  }
}

// A render surface with the parameter block {on-chip base, the same, 0}.
void create_surface(PPCContext& ctx, uint8_t* base, uint32_t params, uint32_t sp, uint32_t width,
                    uint32_t height, uint32_t format, uint32_t on_chip_base, uint32_t word) {
  guest::store_u32(base, params, on_chip_base);
  guest::store_u32(base, params + 4, on_chip_base);
  guest::store_u32(base, params + 8, 0);
  guest::set_stack_arg(base, sp, 8, params);
  ctx.r3 = kRenderContext;
  ctx.r4 = width;
  ctx.r5 = height;
  ctx.r6 = format;
  ctx.r7 = 0;
  ctx.r10 = word;
  sub_824DC2C8(ctx, base);
}

// The objects made once: shaders, declaration, the half-size mask texture
// and colour surface and the full-size depth-stencil surface, which lies in
// on-chip memory after room for a full-size colour surface (in 80 x 16-pixel
// blocks). Result codes are not looked at: a failed object leaves its word 0.
void create_objects(PPCContext& ctx, uint8_t* base) {
  create_shaders(ctx, base);
  ctx.r3 = kRenderContext;
  ctx.r4 = kDeclarationElements;
  ctx.r5 = kDeclaration;
  sub_82410D68(ctx, base);

  const uint32_t width = load_u32(base, kDisplayWidth), height = load_u32(base, kDisplayHeight);
  ctx.r3 = kRenderContext;
  ctx.r4 = width >> 1;
  ctx.r5 = height >> 1;
  ctx.r6 = 1;
  ctx.r7 = kRenderTargetUsage;
  ctx.r8 = kMaskFormat;
  ctx.r9 = 0;
  ctx.r10 = kMaskTextureWord;
  sub_824B5A90(ctx, base);

  guest::Frame frame(ctx, base, 0x70);
  const uint32_t params = frame.local(0x60);
  create_surface(ctx, base, params, frame.sp(), width >> 1, height >> 1, kColourFormat, 0,
                 kMaskSurface);
  const uint32_t blocks = ((width + 79) / 80) * ((height + 15) / 16);
  create_surface(ctx, base, params, frame.sp(), width, height, kDepthFormat, blocks,
                 kStencilSurface);
}

}  // namespace

namespace velra::game::water {

void set_up_vertex_header(PPCContext& ctx, uint8_t* base, uint32_t header, uint32_t bytes) {
  ctx.r3 = bytes;
  ctx.r4 = 0;
  ctx.r5 = 0;
  ctx.r6 = 0;
  ctx.r7 = header;
  sub_8286EA80(ctx, base);
}

void set_up_index_header(PPCContext& ctx, uint8_t* base, uint32_t header, uint32_t bytes) {
  ctx.r3 = bytes;
  ctx.r4 = 0;
  ctx.r5 = kIndexFormat16;
  ctx.r6 = 0;
  ctx.r7 = 0;
  ctx.r8 = header;
  sub_8286EB18(ctx, base);
}

uint32_t take_scratch(uint8_t* base, uint32_t bytes) {
  auto& record = mesh(base);
  const uint64_t rounded = (uint64_t{bytes} + 15) & ~uint64_t{15};
  auto& taken = water_state(base).scratch_taken;
  taken = taken.get() + static_cast<uint32_t>(rounded);
  const uint32_t start = load_u32(base, kScratchStartWord);
  const uint64_t limit = std::min(uint64_t{start} + kScratchAreaBytes, uint64_t{1} << 32);
  const uint32_t cursor = record.scratch_cursor;
  if (start == 0 || cursor == 0 || cursor + rounded > limit) return 0;
  record.scratch_cursor = static_cast<uint32_t>(cursor + rounded);
  return cursor;
}

void place_buffer(PPCContext& ctx, uint8_t* base, uint32_t header, uint32_t address,
                  uint32_t bytes) {
  ctx.r3 = address;
  ctx.r4 = bytes;
  ctx.r5 = kWriteCombined;
  sub_82782550(ctx, base);
  ctx.r3 = header;
  ctx.r4 = address;
  sub_8286EE80(ctx, base);
}

uint32_t lock_buffer(PPCContext& ctx, uint8_t* base, uint32_t header, uint32_t bytes) {
  const uint32_t address = load_u32(base, header + 24) & ~3u;
  guest::Frame frame(ctx, base, 0x70);
  guest::set_stack_arg(base, frame.sp(), 8, uint32_t{0x03000000});
  ctx.r3 = header;
  ctx.r4 = 10;
  ctx.r5 = 0;
  ctx.r6 = address;
  ctx.r7 = 0;
  ctx.r8 = address;
  ctx.r9 = bytes;
  ctx.r10 = 0;
  sub_826F4998(ctx, base);
  return r32(ctx.r3);
}

void unlock_buffer(PPCContext& ctx, uint8_t* base, uint32_t header) {
  ctx.r3 = header;
  ctx.r4 = load_u32(base, header + 24) & ~3u;
  ctx.r5 = 0;
  sub_826F4C28(ctx, base);
}

}  // namespace velra::game::water

// Water render resources, run by the water task as it starts: the objects
// once (while the surface pass's vertex shader does not exist), then the mesh
// buffers; the texture frame restarts at 0 and water rendering is enabled.
PPC_FUNC_IMPL(__imp__sub_8265A0B8) {
  if (load_u32(base, kShaders[0].word) == 0) create_objects(ctx, base);
  sub_8265A298(ctx, base);
  kTextureFrame(base) = 0;
  guest::store_u8(base, kWaterRendering, 1);
}

// Mesh buffers: the scratch area from its start, the central grid, then
// ring 0 (band 16) and ring 1 (band 20), whose size input is ring 0's outer
// size less a constant.
PPC_FUNC_IMPL(__imp__sub_8265A298) {
  auto& record = mesh(base);
  record.scratch_cursor = load_u32(base, kScratchStartWord);
  water_state(base).scratch_taken = 0;
  record.settings_copy = load_u32(base, kSettingsWord);
  ctx.r3 = kWaterMesh;
  ctx.r4 = 0;
  ctx.r5 = kGridWord168;
  sub_8265A660(ctx, base);

  ctx.r3 = ring_address(0);
  ctx.r4 = 0;
  ctx.r7 = kRingZeroBand;
  ctx.f1 = load_f32(base, kRingZeroSize);
  sub_8265C518(ctx, base);
  const float outer = static_cast<float>(ctx.f1);
  ctx.r3 = ring_address(1);
  ctx.r4 = 1;
  ctx.r7 = kRingOneBand;
  ctx.f1 = outer - load_f32(base, kRingOneShrink);
  sub_8265C518(ctx, base);
}

// Central grid buffers of the mesh record r3: the draw's fields, two vertex
// buffers and the index buffer from the scratch area, the strip over the
// 241 x 241 grid and both vertex buffers filled by the upload.
PPC_FUNC_IMPL(__imp__sub_8265A660) {
  const uint32_t address = r32(ctx.r3);
  auto& record = guest::at<WaterMesh>(base, address);
  record.cell_width = load_f32(base, kGridCellWidth);
  record.start_index = 0;
  record.row_spacing = load_f32(base, kGridRowSpacing);
  record.primitive_count = kGridPrimitives;
  record.vertex_buffer = 0;
  record.vertex_bytes = kGridVertexBytes;
  record.word_168 = kGridWord168;

  bool drawn = true;
  uint32_t vertex_data[2] = {};
  for (uint32_t g = 0; g < 2; ++g) {
    const uint32_t header =
        address + offsetof(WaterMesh, vertex_header) + sizeof(WaterBufferHeader) * g;
    record.vertex_header_address[g] = header;
    set_up_vertex_header(ctx, base, header, record.vertex_bytes);
    const uint32_t memory = take_scratch(base, record.vertex_bytes);
    if (memory == 0) {
      drawn = false;
      continue;
    }
    place_buffer(ctx, base, header, memory, record.vertex_bytes);
    vertex_data[g] = header;
  }
  record.index_bytes = kGridIndexBytes;
  const uint32_t index_header = address + offsetof(WaterMesh, index_header);
  const uint32_t index_memory = take_scratch(base, record.index_bytes);
  record.index_header_address = index_header;
  set_up_index_header(ctx, base, index_header, record.index_bytes);
  if (index_memory != 0) {
    place_buffer(ctx, base, index_header, index_memory, record.index_bytes);
  } else {
    drawn = false;
  }

  // Lock what has memory, write the strip and fill both vertex buffers.
  uint32_t vertex_write[2] = {};
  for (uint32_t g = 0; g < 2; ++g) {
    if (vertex_data[g] != 0)
      vertex_write[g] = lock_buffer(ctx, base, vertex_data[g], record.vertex_bytes);
  }
  guest::Frame frame(ctx, base, 0x70);
  if (index_memory != 0) {
    const uint32_t position = frame.local(0x50);
    guest::store_u32(base, position, lock_buffer(ctx, base, index_header, record.index_bytes));
    ctx.r3 = 0;
    ctx.r4 = kGridSide;
    ctx.r5 = (kGridSide - 1) * kGridSide;
    ctx.r6 = position;
    ctx.r7 = kGridSide;
    ctx.r8 = kGridSide;
    sub_8265CD88(ctx, base);
  }
  for (uint32_t g = 0; g < 2; ++g) {
    if (vertex_data[g] == 0) continue;
    ctx.r3 = address;
    ctx.r4 = vertex_write[g];
    ctx.r5 = 0;
    sub_8265AC48(ctx, base);
  }
  for (uint32_t g = 0; g < 2; ++g) {
    if (vertex_data[g] != 0) unlock_buffer(ctx, base, vertex_data[g]);
  }
  if (index_memory != 0) unlock_buffer(ctx, base, index_header);
  if (!drawn) record.primitive_count = 0;
}
