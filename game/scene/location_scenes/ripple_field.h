// The ripple field: the 256 x 256 height field of the location scenes' water
// surfaces (one static ContactFieldRecord per owning class). Two float height
// textures take turns as the current and the previous field, and a colour
// texture holds the surface map derived from them; each location slot (0 and
// 1) has its own three textures. The two work surfaces, the shaders and the
// vertex declaration are shared by every record and slot, so one pass uses
// them at a time.
#pragma once

#include <cstddef>
#include <cstdint>

#include "guest.h"
#include "velra_pch.h"

namespace velra::game::location_scenes {

using guest::be;

// ---- ContactFieldRecord (48 bytes) ----

struct ContactFieldRecord {
  be<uint32_t> slot;    // +0 location slot of the textures (0 or 1)
  uint8_t ready;        // +4 1 once the set-up has finished
  uint8_t pad5[3];      // +5 (0: the draw state tests the whole word +4)
  be<uint32_t> toggle;  // +8 which height texture is the current field
  be<float> origin_x;   // +12 window origin in the world
  be<float> origin_z;   // +16
  be<float> shift_x;    // +20 origin change at the last re-centring
  be<float> shift_z;    // +24
  be<float> word28;     // +28
  be<float> word32;     // +32
  be<float> width;      // +36 window size along x
  be<float> depth;      // +40 window size along z
  be<float> third;      // +44
};
static_assert(offsetof(ContactFieldRecord, ready) == 4);
static_assert(offsetof(ContactFieldRecord, toggle) == 8);
static_assert(offsetof(ContactFieldRecord, shift_x) == 20);
static_assert(offsetof(ContactFieldRecord, width) == 36);
static_assert(sizeof(ContactFieldRecord) == 48);

inline ContactFieldRecord& contact_field(uint8_t* base, uint32_t address) {
  return guest::at<ContactFieldRecord>(base, address);
}

// ---- Slot textures ----

constexpr uint32_t kRippleSlots = 2;
constexpr uint32_t kRippleEdge = 256;
constexpr uint32_t kTextureHeaderSize = 52;
// Headers of slot s: the surface map and height textures 0 and 1.
constexpr uint32_t kSurfaceMapHeaders = 0x834C0A28;
constexpr uint32_t kHeight0Headers = 0x834C0BB8;
constexpr uint32_t kHeight1Headers = 0x834C0B50;
// Where the headers are published: height texture k of slot s at word
// kHeightTextureWords + 4 (2s + k), the surface map at kSurfaceMapWords + 4s.
constexpr uint32_t kHeightTextureWords = 0x834C0C20;
constexpr uint32_t kSurfaceMapWords = 0x8398634C;
constexpr uint32_t kSurfaceMapFormat = 0x18280186;
constexpr uint32_t kHeightFormat = 0x2DA2ABA4;

inline uint32_t height_texture(const uint8_t* base, uint32_t slot, uint32_t k) {
  return guest::load_u32(base, kHeightTextureWords + 4 * (2 * slot + k));
}
inline uint32_t surface_map(const uint8_t* base, uint32_t slot) {
  return guest::load_u32(base, kSurfaceMapWords + 4 * slot);
}

// ---- Shared resources ----

constexpr uint32_t kRippleVertexShader1 = 0x83986328;  // water surface
constexpr uint32_t kRippleVertexShader2 = 0x8398632C;  // full-screen passes
constexpr uint32_t kRipplePixelShader0 = 0x83986330;   // water surface
constexpr uint32_t kRipplePixelShader1 = 0x83986334;   // initial height fill
constexpr uint32_t kRipplePixelShader3 = 0x8398633C;   // wave step
constexpr uint32_t kRipplePixelShader4 = 0x83986340;   // surface map from heights
constexpr uint32_t kRipplePixelShader5 = 0x83986344;   // scroll and drops
constexpr uint32_t kRippleFieldDeclaration = 0x834C0A24;
// The surface words of the two work surfaces' records.
constexpr uint32_t kHeightWorkSurface = 0x82E537D0 + 24;
constexpr uint32_t kMapWorkSurface = 0x82E537F0 + 24;

// The drop list: four float4 entries, passed to the step's shader whatever
// their count.
constexpr uint32_t kDropEntries = 0x834C0B10;

// The pixel-shader register of the simulation coefficients.
constexpr uint32_t kCoefficientRegister = 30;

// Image floats: K0 (rest), the far corner and K2 (one) of the rectangle.
constexpr uint32_t kRippleK0 = 0x823E9434;
constexpr uint32_t kRippleFar = 0x8228B9B0;
constexpr uint32_t kRippleK2 = 0x82063DE0;
// The texel step factor, also the fourth simulation coefficient.
constexpr uint32_t kRippleStep = 0x823EB940;

// ---- Pass helpers ----

// Render target 0 := the surface word's surface, no depth-stencil.
void ripple_target(PPCContext& ctx, uint8_t* base, uint32_t surface_word);
// The full-screen rectangle: three 20-byte vertices of a rectangle list.
// Nothing is written when the command buffer has no room for them.
void ripple_rectangle(PPCContext& ctx, uint8_t* base);
// Resolves render target 0 into the texture with the render context's
// clear values.
void ripple_resolve(PPCContext& ctx, uint8_t* base, uint32_t texture);
// The vertex declaration of the rectangle, and vertex booleans 16 to 18
// true when the shader cache still holds a palette count (which then goes
// back to 0).
void ripple_declaration(PPCContext& ctx, uint8_t* base);
// Pixel-shader constant c30 := the simulation coefficients.
void ripple_coefficients(uint8_t* base);
// The vertex shader (0: leave it) and the pixel shader through the cache.
void ripple_shaders(PPCContext& ctx, uint8_t* base, uint32_t vertex_word, uint32_t pixel_word);
// Texture at a sampler with its fetch-constant dirty bit.
void ripple_texture(PPCContext& ctx, uint8_t* base, uint32_t sampler, uint32_t texture);
// Address modes U and V straight into the fetch constant, under the render
// context's sampler change rule (the engine's sampler-state rule, inlined).
void ripple_address(uint8_t* base, uint32_t sampler, uint32_t u, uint32_t v);
// Address modes U and V through the engine's sampler-state routine.
void ripple_address_tracked(PPCContext& ctx, uint8_t* base, uint32_t sampler, uint32_t u,
                            uint32_t v);
// Magnification and minification filter under the sampler change rule.
void ripple_filters(PPCContext& ctx, uint8_t* base, uint32_t sampler, uint32_t value);
// Mip filter straight into the fetch constant under the sampler change rule.
void ripple_mip_filter(uint8_t* base, uint32_t sampler, uint32_t value);
// Pixel (vertex) shader constant n := the four floats at `source`.
void ripple_pixel_constant(uint8_t* base, uint32_t n, uint32_t source);
void ripple_vertex_constant(uint8_t* base, uint32_t n, uint32_t source);

}  // namespace velra::game::location_scenes
