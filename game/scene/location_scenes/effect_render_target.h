// The render-target records of the location scene effects.
//
// EffectRenderTarget describes one EDRAM render-target surface by the
// parameters it is created from, so that the engine can create it again after
// a display reset (the records are chained in the render context's record
// list and re-created in list order from tile 0).
//
// SceneRenderTarget is the 128 x 128 disturbance texture embedded at +80 of
// scene objects: a texture header of its own, the world window it covers and
// the shared passes (declaration, shaders, one shared work surface) that
// advance it every frame. Up to eight contact points per frame are gathered
// in a shared table and handed to the pass as pixel constants.
#pragma once

#include <cstddef>
#include <cstdint>

#include "guest.h"
#include "ppc/ppc_context.h"

namespace velra::game::location_scenes {

using guest::be;

// ---- EffectRenderTarget ----

struct EffectRenderTarget {
  be<uint32_t> class_table;  // +0: slot 0 create (record, colour cursor, second cursor), 2 release
  be<uint32_t> next;         // +4: next record of the render context's list, 0 = last
  be<uint32_t> width;        // +8
  be<uint32_t> height;       // +12
  be<uint32_t> format;       // +16
  be<uint32_t> multisample;  // +20: 0x7FFFFFFF = the display's default
  be<uint32_t> surface;      // +24: 0 = not created
  uint8_t advances;          // +28: non-zero: creation advances the cursor it is given
  uint8_t pad29[3];
};
static_assert(offsetof(EffectRenderTarget, surface) == 24);
static_assert(offsetof(EffectRenderTarget, advances) == 28);

constexpr uint32_t kTargetCreate = 0;   // class-table word of the create method
constexpr uint32_t kTargetRelease = 2;  // class-table word of the release method

// Appends a record to the render context's record list: the last record (or,
// while the list is empty, the list's anchor) links to it and it becomes the
// last. A record already in the list is left where it is, so that the list
// never loops back on itself.
void append_render_target(uint8_t* base, uint32_t record);

// ---- SceneRenderTarget ----

struct SceneRenderTarget {
  uint8_t header[52];     // +0: the texture's platform header
  be<uint32_t> texture;   // +52: the texture sampled and resolved into (the header at +0)
  be<uint32_t> valid;     // +56: 1 once the set-up has filled the texture
  be<float> origin_x;     // +60: world x of the window's origin
  be<float> origin_z;     // +64
  be<float> moved_x;      // +68: change of +60 at the last step
  be<float> moved_z;      // +72
  be<float> extent_x;     // +76: world extent of the window
  be<float> extent_z;     // +80
  be<float> level;        // +84: added to the scene's surface height
  be<float> parameter_a;  // +88
  be<float> parameter_b;  // +92
};
static_assert(offsetof(SceneRenderTarget, texture) == 52);
static_assert(offsetof(SceneRenderTarget, origin_x) == 60);
static_assert(offsetof(SceneRenderTarget, level) == 84);
static_assert(sizeof(SceneRenderTarget) == 96);

// Shared globals of the disturbance texture.
constexpr uint32_t kRippleWidth = 0x82B76DDC;   // texels, set to 128
constexpr uint32_t kRippleHeight = 0x82B77180;  // texels, set to 128
constexpr uint32_t kRippleSize = 128;
constexpr uint32_t kRippleFormat = 0x18280186;
constexpr uint32_t kRippleDeclaration = 0x83986304;  // 0 = shared resources not made yet
constexpr uint32_t kRippleVertexShader = 0x83986308;
constexpr uint32_t kRippleFillShader = 0x8398630C;  // pixel shaders 1 to 4
constexpr uint32_t kRipplePassShader1 = 0x83986310;
constexpr uint32_t kRipplePassShader2 = 0x83986314;
constexpr uint32_t kRippleShader4 = 0x83986318;
constexpr uint32_t kRippleWorkTarget = 0x82E537A0;  // an EffectRenderTarget
constexpr uint32_t kRippleWorkSurface = kRippleWorkTarget + 24;
constexpr uint32_t kRippleContacts = 0x834C0A90;  // 8 x {u, v, parameter 1, parameter 2}
constexpr uint32_t kRippleContactCount = 0x8398631C;
constexpr uint32_t kRippleContactCapacity = 8;

// The full-target pass of the disturbance texture, used by the fill and by
// both passes of the step: the 3-vertex rectangle list of 20-byte vertices
// {x, y, z, u, v}, then the resolve of render target 0 into `texture` with
// the render context's clear values; with no room from the device, neither.
// clear values. `sp` is the caller's open frame (at least 0xA0 bytes) and
// `colour` a 16-byte buffer in it.
void ripple_rectangle_pass(PPCContext& ctx, uint8_t* base, uint32_t sp, uint32_t colour,
                           uint32_t texture);

// One sampler state written straight into the device's fetch constant, with
// the sampler's dirty bit: types 1 / 2 address U / V, 5 / 6 magnification /
// minification filter, 7 mip filter. While the render context tracks changes
// the change is also recorded, as long as its change list has room; a change
// that finds the list full is applied without a record.
void write_ripple_sampler_state(uint8_t* base, uint32_t device, uint32_t sampler, uint32_t type,
                                uint32_t value);

}  // namespace velra::game::location_scenes
