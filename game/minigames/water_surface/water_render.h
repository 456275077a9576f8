// The water render pass: the water render resources its sub-passes read
// (made once by the resource set-up; the GPU mesh record of the central grid
// and the two outer ring records are the water's records) and the steps they
// share: the world publication, the tracked sampler states written into the
// device's fetch constants, the strip draw of one record and the clears that
// go through the render context's last-clear record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "core/engine/render_context.h"
#include "guest.h"
#include "minigames/water_surface/water_records.h"
#include "velra_pch.h"

namespace velra::game::water_render {

// ---- Water render resources (made by the resource set-up) ----

constexpr uint32_t kSampler4Texture = 0x839849A4;
constexpr uint32_t kPassFlagIndex = 0x83986610;
constexpr uint32_t kOtherVertexShader = 0x83986614;  // made with the others; no pass binds it
constexpr uint32_t kSurfaceVertexShader = 0x83986618;
constexpr uint32_t kMaskVertexShader = 0x8398661C;  // also of the stencil geometry
constexpr uint32_t kTintVertexShader = 0x83986620;
constexpr uint32_t kOtherPixelShader = 0x83986624;  // made with the others; no pass binds it
constexpr uint32_t kSurfacePixelShader = 0x83986628;
constexpr uint32_t kMaskPixelShader = 0x8398662C;
constexpr uint32_t kTintPixelShader = 0x83986630;
constexpr uint32_t kDeclaration = 0x83986634;
constexpr uint32_t kMaskSurface = 0x83986638;
constexpr uint32_t kStencilSurface = 0x8398663C;
constexpr uint32_t kSurfaceDepth = 0x83986648;  // 0 until the surface pass makes it
constexpr uint32_t kSurfaceTexture1 = 0x8398664C;
constexpr uint32_t kSurfaceTexture2 = 0x83986650;
constexpr uint32_t kSurfaceTexture3 = 0x83986654;
constexpr uint32_t kShadingParameter = 0x83986658;  // f32
constexpr uint32_t kDepthFormat = 0x2D200196;       // format of the depth-stencil surfaces

// Pass-flag table of the game image, indexed by the word kPassFlagIndex; bit
// value 4 of the selected word enables the surface pass.
constexpr uint32_t kPassFlagTable = 0x82B48DA4;
constexpr uint32_t kPassFlagSurface = 4;

// Height offset of the ring draws in the stencil pass (the mask pass draws
// them with the image zero).
constexpr uint32_t kStencilRingOffset = 0x8228A5C0;

// ---- Engine globals ----

constexpr uint32_t kDisplayWidth = 0x83DC8680;
constexpr uint32_t kDisplayHeight = 0x83DC8684;
// The six default words of the render context's last-clear record.
constexpr uint32_t kDefaultClearRecord = 0x82E53958;
constexpr uint32_t kClearRecord = engine::kRenderContext + 1236;

// Render states of the platform runtime: triangle strips, quads.
constexpr uint32_t kPrimitiveStrip = 6;
constexpr uint32_t kPrimitiveQuad = 13;

// ---- Shared steps ----

uint32_t device(const uint8_t* base);
float f32(const uint8_t* base, uint32_t address);
uint32_t word(const uint8_t* base, uint32_t address);

// The surface pass draws only when the pass-flag word has bit value 4 and
// all three surface textures are there.
bool surface_gate_open(const uint8_t* base, uint32_t pass_flags);

// Publishes as world (slot 2 of the transform slots) the identity whose
// fourth row is (x, y, z, w); publish_identity uses (0, 0, 0, 1).
void publish_world(PPCContext& ctx, uint8_t* base, float x, float y, float z, float w);
void publish_identity(PPCContext& ctx, uint8_t* base);

// The world of the central grid: its buffer in use g picks the offsets
// (+28 + 8g, +32 + 8g); y is the image zero, w the image one.
void publish_grid_world(PPCContext& ctx, uint8_t* base, uint32_t mesh);

// Binds a vertex and a pixel shader through the shader state cache.
void bind_shaders(PPCContext& ctx, uint8_t* base, uint32_t vertex_shader, uint32_t pixel_shader);

// Render states identifier = value, in order, through the tracked setter.
struct RenderStateValue {
  uint32_t state, value;
};
void set_render_states(PPCContext& ctx, uint8_t* base, const RenderStateValue* states, size_t n);
template <size_t N>
inline void set_render_states(PPCContext& ctx, uint8_t* base, const RenderStateValue (&states)[N]) {
  set_render_states(ctx, base, states, N);
}

// The water geometry's vertex declaration, written into the device in place.
void set_water_declaration(uint8_t* base);

// Address U (type 1) or V (type 2) of a sampler under the render context's
// change rule, written into the sampler's fetch constant: the 3-bit field
// (bits 10-12 for U, 13-15 for V) takes the value rotated left by one (its
// bit 31 in the field's lowest bit), and the sampler's fetch constant is
// marked changed. With tracking on and a full change list nothing changes.
void set_tracked_address(uint8_t* base, uint32_t sampler, uint32_t type, uint32_t value);
// Magnification (5) or minification (6) filter under the same rule, through
// the runtime's filter setters.
void set_tracked_filter(PPCContext& ctx, uint8_t* base, uint32_t sampler, uint32_t type,
                        uint32_t value);
// A sampler's texture (with its fetch constant's dirty bit).
void set_texture(PPCContext& ctx, uint8_t* base, uint32_t sampler, uint32_t texture);

// One indexed triangle strip: stream 0 = the vertex buffer (offset 0, stride
// 16), the index buffer, primitives + 2 indices from start.
void draw_strip(PPCContext& ctx, uint8_t* base, uint32_t vertex_buffer, uint32_t index_buffer,
                uint32_t start, uint32_t primitives);
// The central grid's strip from its buffer in use.
void draw_grid_strip(PPCContext& ctx, uint8_t* base, uint32_t mesh);
// A ring's strip.
void draw_ring_strip(PPCContext& ctx, uint8_t* base, uint32_t ring);

// Render target 0 and the depth-stencil surface.
void set_render_target(PPCContext& ctx, uint8_t* base, uint32_t surface);
void set_depth_surface(PPCContext& ctx, uint8_t* base, uint32_t surface);

// The render context's packed clear colour as a float4 at out: each byte
// unpacked, times the image vector 0x823E7CE0, plus the vector 0x823E7CD0.
void clear_colour_floats(uint8_t* base, uint32_t out);

// Records a one-rectangle clear of the display, (0, 0, width, height), in
// the render context's last-clear record (the rectangle written at rect;
// the record's stencil replaced only when one is given) and clears that
// rectangle with the float-colour clear: the given flags, the context's
// colour converted at colour, its depth and the record's stencil.
void clear_display_rect(PPCContext& ctx, uint8_t* base, uint32_t rect, uint32_t colour,
                        uint32_t flags, std::optional<uint32_t> stencil);

// The current frame texture of the render context (+1268 + 4 x (+1276)).
uint32_t current_frame_texture(const uint8_t* base);

// Copies the default last-clear record of the image into the render context.
void restore_default_clear(uint8_t* base);

}  // namespace velra::game::water_render
