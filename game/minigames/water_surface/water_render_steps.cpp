// Steps shared by the sub-passes of the water render pass.
#include "core/engine/shader_state.h"
#include "minigames/water_surface/water_render.h"
#include "platform/d3d/d3d.h"
#include "render/render_helpers/render_helpers.h"

namespace velra::game::water_render {

namespace rh = render_helpers;
namespace d3d = platform::d3d;

using water::WaterMesh;
using water::WaterRing;

namespace {

// The dirty bit of stream 0's fetch constant.
constexpr uint64_t kStreamZeroDirtyBit = 0x1000;
// Must agree with the vertex size the resource set-up allocates by: the central grid's 241 x 241
// vertices at 16 bytes each fill its 929296-byte buffer exactly.
constexpr uint32_t kVertexStride = 16;

engine::RenderContext& context(uint8_t* base) {
  return engine::render_context(base, engine::kRenderContext);
}

}  // namespace

uint32_t device(const uint8_t* base) { return guest::load_u32(base, engine::kRenderContext + 72); }
float f32(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }
uint32_t word(const uint8_t* base, uint32_t address) { return guest::load_u32(base, address); }

bool surface_gate_open(const uint8_t* base, uint32_t pass_flags) {
  // Takes the flag word already selected from the table, not its index: 6 passes the bit test, 3
  // does not.
  return (pass_flags & kPassFlagSurface) != 0 && word(base, kSurfaceTexture1) != 0 &&
         word(base, kSurfaceTexture2) != 0 && word(base, kSurfaceTexture3) != 0;
}

void publish_world(PPCContext& ctx, uint8_t* base, float x, float y, float z, float w) {
  guest::Frame frame(ctx, base, 0x70);
  engine::Mat4 world{};
  // Only the first three diagonal entries are set here; the fourth comes from w, so a caller that
  // wants a plain translation must pass w = 1.
  for (int i = 0; i < 3; ++i) world.m[i][i] = 1.0f;
  world.m[3][0] = x;
  world.m[3][1] = y;
  world.m[3][2] = z;
  world.m[3][3] = w;
  engine::pass_matrix(ctx, base, world, 2);
  ctx.r3 = engine::kTransformSlots;
  ctx.r4 = 2;
  sub_82740E08(ctx, base);
}

void publish_identity(PPCContext& ctx, uint8_t* base) {
  publish_world(ctx, base, 0.0f, 0.0f, 0.0f, 1.0f);
}

void publish_grid_world(PPCContext& ctx, uint8_t* base, uint32_t mesh) {
  const uint32_t g = word(base, mesh + offsetof(WaterMesh, vertex_buffer));
  // Each buffer has its own pair of offsets, 8 bytes apart: g = 1 reads x at +36 and z at +40.
  // draw_grid_strip reads the same g again, so the index must not change between publishing and
  // drawing, or the vertices get the other buffer's offsets.
  const uint32_t origin = mesh + offsetof(WaterMesh, surface_origin) + 8 * g;
  publish_world(ctx, base, f32(base, origin), f32(base, water::kImageZero), f32(base, origin + 4),
                f32(base, water::kImageOne));
}

void bind_shaders(PPCContext& ctx, uint8_t* base, uint32_t vertex_shader, uint32_t pixel_shader) {
  ctx.r3 = engine::kShaderStateCache;
  ctx.r4 = vertex_shader;
  ctx.r5 = pixel_shader;
  sub_8273EE30(ctx, base);
}

void set_render_states(PPCContext& ctx, uint8_t* base, const RenderStateValue* states, size_t n) {
  for (size_t i = 0; i < n; ++i) rh::set_render_state(ctx, base, states[i].state, states[i].value);
}

void set_water_declaration(uint8_t* base) {
  d3d::write_vertex_declaration(base, device(base), word(base, kDeclaration));
}

void set_tracked_address(uint8_t* base, uint32_t sampler, uint32_t type, uint32_t value) {
  if (!rh::record_sampler_change(base, sampler, type)) return;
  // Anything that is not U is treated as V, so callers must pass only those two types.
  const uint32_t shift = type == rh::kSamplerAddressU ? 10 : 13;
  // For example, value 2 gives field 4 and 0x80000001 gives 3; bits 2 to 30 of the value are lost.
  const uint32_t field = ((value << 1) | (value >> 31)) & 7;
  const uint32_t dev = device(base);
  const uint32_t at = d3d::fetch_constant_word0(dev, sampler);
  // The word is read back and only the three bits replaced, because it also holds the sampler's
  // other settings; for V the cleared mask is 0xE000.
  guest::store_u32(base, at, (word(base, at) & ~(7u << shift)) | (field << shift));
  auto& record = d3d::device_record(base, dev);
  record.dirty_mask |= d3d::sampler_dirty_bit(sampler);
}

void set_tracked_filter(PPCContext& ctx, uint8_t* base, uint32_t sampler, uint32_t type,
                        uint32_t value) {
  rh::set_sampler_filter(ctx, base, sampler, type, value);
}

void set_texture(PPCContext& ctx, uint8_t* base, uint32_t sampler, uint32_t texture) {
  rh::set_sampler_texture(ctx, base, device(base), sampler, texture);
}

void draw_strip(PPCContext& ctx, uint8_t* base, uint32_t vertex_buffer, uint32_t index_buffer,
                uint32_t start, uint32_t primitives) {
  // Read once for all three calls, but r3 is loaded again before each one, since a call may
  // overwrite it.
  const uint32_t dev = device(base);
  ctx.r3 = dev;
  ctx.r4 = 0;
  ctx.r5 = vertex_buffer;
  ctx.r6 = 0;
  ctx.r7 = kVertexStride;
  ctx.r8 = kStreamZeroDirtyBit;
  sub_82703288(ctx, base);
  ctx.r3 = dev;
  ctx.r4 = index_buffer;
  sub_827033A8(ctx, base);
  ctx.r3 = dev;
  ctx.r4 = kPrimitiveStrip;
  ctx.r5 = 0;
  ctx.r6 = start;
  ctx.r7 = primitives + 2;
  // A strip of n triangles needs n + 2 indices: the full grid's 115918 primitives take 115920
  // indices, which at 2 bytes each are the 231840 bytes of its index buffer. A count of 0 still
  // issues a draw, with 2 indices and so no triangle.
  sub_826FA358(ctx, base);
}

// Both vertex buffers share one index buffer, so only the vertex header depends on g, which must
// be 0 or 1 and is not checked.
void draw_grid_strip(PPCContext& ctx, uint8_t* base, uint32_t mesh) {
  const uint32_t g = word(base, mesh + offsetof(WaterMesh, vertex_buffer));
  const auto& m = guest::at<WaterMesh>(base, mesh);
  draw_strip(ctx, base, word(base, mesh + offsetof(WaterMesh, vertex_header_address) + 4 * g),
             m.index_header_address, m.start_index, m.primitive_count);
}

// Draws whatever range the record holds; the index word that marks a ring as not drawn is not
// tested here, so that decision belongs to the caller.
void draw_ring_strip(PPCContext& ctx, uint8_t* base, uint32_t ring) {
  const auto& r = guest::at<WaterRing>(base, ring);
  draw_strip(ctx, base, r.vertex_header_address, r.index_header_address,
             static_cast<uint32_t>(r.start_index.get()),
             static_cast<uint32_t>(r.primitive_count.get()));
}

void set_render_target(PPCContext& ctx, uint8_t* base, uint32_t surface) {
  ctx.r3 = device(base);
  ctx.r4 = 0;
  ctx.r5 = surface;
  sub_82703438(ctx, base);
}

void set_depth_surface(PPCContext& ctx, uint8_t* base, uint32_t surface) {
  ctx.r3 = device(base);
  ctx.r4 = surface;
  sub_82703768(ctx, base);
}

void clear_colour_floats(uint8_t* base, uint32_t out) {
  engine::packed_colour_to_floats(base, context(base).clear_colour, out);
}

// The last-clear record keeps the address rect, not a copy of the rectangle, so that memory must
// stay valid for as long as the record may be read. The colour address needs room for four floats.
void clear_display_rect(PPCContext& ctx, uint8_t* base, uint32_t rect, uint32_t colour,
                        uint32_t flags, std::optional<uint32_t> stencil) {
  const uint32_t width = word(base, kDisplayWidth), height = word(base, kDisplayHeight);
  guest::store_u32(base, rect, 0);
  guest::store_u32(base, rect + 4, 0);
  guest::store_u32(base, rect + 8, width);
  guest::store_u32(base, rect + 12, height);
  auto& record = context(base);
  record.clear_params[0] = 1;
  record.clear_params[1] = rect;
  record.clear_params[2] = flags;
  // An empty optional keeps the stencil already recorded, whereas a given 0 replaces it; the call
  // below reads the record afterwards, so it gets the new value.
  if (stencil) record.clear_stencil = *stencil;
  clear_colour_floats(base, colour);
  ctx.r3 = device(base);
  ctx.r4 = flags;
  ctx.r5 = rect;
  ctx.r6 = colour;
  // The depth goes in f1 but its parameter position also uses up r7, which is why the stencil
  // follows in r8.
  ctx.f1 = context(base).clear_depth;
  ctx.r8 = context(base).clear_stencil;
  sub_826F86D0(ctx, base);
}

uint32_t current_frame_texture(const uint8_t* base) {
  // The index must be 0 or 1: these select the words at +1268 and +1272, while 2 would read the
  // index word itself as a texture.
  const uint32_t index = word(base, engine::kRenderContext + 1276);
  return word(base, engine::kRenderContext + 1268 + 4 * index);
}

void restore_default_clear(uint8_t* base) {
  // The 24 bytes are the record's six words, so this also replaces the rectangle address left by
  // clear_display_rect and must run after the clears that use it.
  guest::copy_guest(base, kClearRecord, kDefaultClearRecord, 24);
}

}  // namespace velra::game::water_render
