// The off-screen targets of the scene's render-to-texture passes and the
// steps their stages share: save the context's viewport and redirect drawing
// into a target's surfaces, clear it, resolve it, give the frame back its
// target set and viewport, and bring back the scene camera afterwards.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/engine/render_context.h"
#include "guest.h"
#include "velra_pch.h"

namespace velra::game::render_passes {

using guest::be;

// A target object of the reflection, scene-camera and model-preview passes.
struct OffscreenTarget {
  be<uint32_t> vtable;             // +0
  uint8_t pad4[12];                // +4
  be<uint32_t> width;              // +16
  be<uint32_t> height;             // +20
  be<uint32_t> depth_surface;      // +24
  be<uint32_t> colour_surface;     // +28
  be<uint32_t> saved_viewport[6];  // +32
  uint8_t pad56[8];                // +56
  be<float> view_projection[16];   // +64 the target camera's view x projection
};
static_assert(offsetof(OffscreenTarget, width) == 16);
static_assert(offsetof(OffscreenTarget, depth_surface) == 24);
static_assert(offsetof(OffscreenTarget, saved_viewport) == 32);
static_assert(offsetof(OffscreenTarget, view_projection) == 64);
static_assert(sizeof(OffscreenTarget) == 128);

constexpr uint32_t kOffscreenTargetClass = 0x823BD494;
constexpr uint32_t kCompactTargetClass = 0x823BD4BC;
constexpr uint32_t kPreviewTarget = 0x82E27FB0;  // 256 x 256
constexpr uint32_t kMirrorTarget = 0x82E28180;   // 800 x 464

// The 1024 x 1024 target of the characters' shadows, with the surfaces and
// textures of its two filter passes.
struct ShadowMapTarget {
  be<uint32_t> vtable;             // +0
  uint8_t pad4[12];                // +4
  be<uint32_t> depth_surface;      // +16
  be<uint32_t> colour_surface;     // +20
  be<uint32_t> first_work;         // +24 512 x 1024
  be<uint32_t> second_work;        // +28 512 x 512
  be<uint32_t> saved_viewport[6];  // +32
  be<uint32_t> resources_a[8];     // +56
  be<uint32_t> resources_b[8];     // +88
  be<uint32_t> declaration;        // +120
  uint8_t pad124[68];              // +124
  be<uint32_t> texture;            // +192
  be<uint32_t> first_filtered;     // +196 512 x 1024
  be<uint32_t> second_filtered;    // +200 512 x 512
  uint8_t pad204[4];               // +204
  be<uint32_t> depth_texture;      // +208
  be<uint32_t> colour_texture;     // +212
};
static_assert(offsetof(ShadowMapTarget, depth_surface) == 16);
static_assert(offsetof(ShadowMapTarget, saved_viewport) == 32);
static_assert(offsetof(ShadowMapTarget, resources_a) == 56);
static_assert(offsetof(ShadowMapTarget, resources_b) == 88);
static_assert(offsetof(ShadowMapTarget, declaration) == 120);
static_assert(offsetof(ShadowMapTarget, texture) == 192);
static_assert(offsetof(ShadowMapTarget, depth_texture) == 208);
static_assert(sizeof(ShadowMapTarget) == 216);

constexpr uint32_t kShadowMapTarget = 0x82E28200;
// Base class table of the shadow-map target's family.
constexpr uint32_t kShadowMapTargetClass = 0x823BD4D8;
constexpr uint32_t kShadowMapEdge = 1024;

// Where a stage keeps the viewport it gives back, and what it draws into.
struct TargetView {
  uint32_t saved_viewport;  // guest address of six words
  uint32_t colour_surface;
  uint32_t depth_surface;
  uint32_t width;
  uint32_t height;
};

TargetView offscreen_view(uint8_t* base, uint32_t target);
TargetView compact_view(uint8_t* base, uint32_t target);
TargetView shadow_view(uint8_t* base, uint32_t target);

// Saves the context's viewport, binds the target's colour surface as render
// target 0 and its depth surface, and sets the viewport {0, 0, width,
// height, zero, one} on the context and the device.
void begin_target(PPCContext& ctx, uint8_t* base, const TargetView& view);
// Rebinds the context's target set and sets the saved viewport again.
void end_target(PPCContext& ctx, uint8_t* base, const TargetView& view);
// begin_target, a clear of colour, depth and stencil (flags 31) to the
// packed colour, depth one and stencil 0, then end_target.
void clear_target(PPCContext& ctx, uint8_t* base, const TargetView& view, uint32_t packed);
// Redirects into the target with blending off and depth test and writes on.
void begin_opaque_target(PPCContext& ctx, uint8_t* base, const TargetView& view);

// Resolve of the bound target into texture with the context's clear values
// (flags 0: colour target 0, 4: depth-stencil).
void resolve_with_context_clear(PPCContext& ctx, uint8_t* base, uint32_t flags, uint32_t texture);
// Resolve of colour target 0 into texture that then clears colour and
// depth-stencil (flags 0x300), with no colour vector, depth one, stencil 0.
void resolve_and_clear(PPCContext& ctx, uint8_t* base, uint32_t texture);

// The scene-timeline player's track slot r into the player.
void evaluate_camera_slot(PPCContext& ctx, uint8_t* base, uint32_t slot);
// The player's current slot, then its view and projection as transform
// slots 0 and 1.
void publish_scene_camera(PPCContext& ctx, uint8_t* base);
// A 64-byte matrix at an address, passed by value into transform slot `slot`.
void publish_transform(PPCContext& ctx, uint8_t* base, uint32_t slot, uint32_t matrix);
// Vertex-shader boolean 65, which the off-screen passes' shaders read.
void set_offscreen_boolean(PPCContext& ctx, uint8_t* base, uint32_t value);
// Every command queued for the off-screen view is dropped: the render queue
// rewound and the scratch allocator reset.
void rewind_frame_queue(PPCContext& ctx, uint8_t* base);

// Releases the resource a word holds, if any, and clears the word.
void release_resource(PPCContext& ctx, uint8_t* base, be<uint32_t>& word);

// The transform constants of one model draw into a target: c21-c24 the
// object matrix times the target's view-projection (the view-projection
// alone without an object matrix) with c25-c28 the cache's matrix +1216,
// only while the cache's word +2748 is set; c29-c32 the view-projection.
void upload_target_constants(PPCContext& ctx, uint8_t* base, uint32_t target,
                             uint32_t object_matrix);

// The track slot a stage evaluates: its argument below 8, else the
// player's current slot.
constexpr uint32_t kScenePlayer = 0x839BC0F0;
constexpr uint32_t kCurrentSlot = 0x839BC4B8;
inline uint32_t chosen_slot(const uint8_t* base, uint32_t slot) {
  return slot < 8 ? slot : guest::load_u32(base, kCurrentSlot);
}

// The roll of the player's current track slot (its float +244) while that
// slot exists and is active; the image's zero float otherwise.
float current_track_roll(const uint8_t* base);

// The projection of a view-projection matrix (at `matrix`) into texture
// space for the draws that sample an off-screen picture: with S the bias
// {(h, 0, 0, 0), (0, K, 0, 0), (0, 0, 0, 0), (L, L, 0, 1)} of the image
// floats 0x820BD90C, 0x821CE398 and 0x823EBF9C, the ShaderStateCache takes
// T x S at +2608 and T at +2672.
void publish_texture_projection(uint8_t* base, uint32_t matrix);

}  // namespace velra::game::render_passes
