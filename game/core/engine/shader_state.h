// The engine's shader-side state: the ShaderStateCache (bound shaders, the
// last values sent to shader booleans, the constant tables that the light and
// camera routines prepare and the shadow block of vertex constants c0..c40),
// the scene's LightSet and the TransformSlots the camera publish keeps, plus
// the small vector and matrix helpers these routines share.
//
// Matrices are 64 bytes, four rows of four big-endian floats, row vectors
// (p' = p x M); A x B applies A first and each element of a product is the
// four-lane dot product of a row of A with a column of B.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "core/engine/render_context.h"
#include "velra_pch.h"

namespace velra::game::engine {

using guest::be;
using guest::Global;

using Vec4 = std::array<float, 4>;
struct Mat4 {
  float m[4][4];
};

// ---- Guest addresses ----

constexpr uint32_t kShaderStateCache = 0x83DC5D40;
constexpr uint32_t kLightSet = 0x83DC7510;
constexpr uint32_t kTransformSlots = 0x83DC7260;
constexpr Global<be<uint32_t>> kGpuDeviceWord{0x83DC4F30};  // RenderContext + 72

// Floats of the game image shared by these routines (read at every use).
constexpr uint32_t kK0 = 0x823E9434;  // the zero component
constexpr uint32_t kK1 = 0x82063DE0;  // the unit component
constexpr uint32_t kK2 = 0x820BD90C;
constexpr uint32_t kK3 = 0x8228B9B0;
constexpr uint32_t kK4 = 0x8228BBA8;
constexpr uint32_t kK5 = 0x821CE5A0;
constexpr uint32_t kK6 = 0x821CE398;
constexpr uint32_t kK7 = 0x821CB0C0;

// ---- Records ----

struct GuestVec4 {
  be<float> v[4];
};
static_assert(sizeof(GuestVec4) == 16);

struct ShaderStateCache {
  be<uint32_t> vertex_shaders[211];  // +0
  be<uint32_t> pixel_shaders[58];    // +844
  uint8_t pad1076[12];
  uint8_t last_wvp[64];              // +1088
  uint8_t world_reduced[64];         // +1152
  uint8_t wv_t3[64];                 // +1216
  be<uint32_t> directional_count;    // +1280
  be<uint32_t> directional_list[4];  // +1284
  be<uint32_t> local_count;          // +1300
  be<uint32_t> local_list[4];        // +1304
  uint8_t pad1320[8];
  GuestVec4 ambient_a;                  // +1328
  GuestVec4 ambient_b;                  // +1344
  GuestVec4 object_directions[4];       // +1360
  GuestVec4 directional_colours[4];     // +1424
  GuestVec4 object_positions[4];        // +1488
  GuestVec4 local_colours[4];           // +1552
  GuestVec4 local_parameters[4];        // +1616
  GuestVec4 object_spot_directions[4];  // +1680
  be<float> cone_a[4];                  // +1744
  be<float> cone_b[4];                  // +1760
  GuestVec4 object_eye;                 // +1776
  GuestVec4 material_colour;            // +1792
  GuestVec4 vertex_shadow[41];          // +1808: c0..c40
  uint8_t fixed_matrix[64];             // +2464 (T3)
  be<uint32_t> vertex_bool1;            // +2528
  uint8_t pad2532[4];
  be<uint32_t> palette_count;        // +2536
  be<uint32_t> bound_vertex_shader;  // +2540
  be<uint32_t> bound_pixel_shader;   // +2544
  be<uint32_t> group_mode[4];        // +2548
  be<uint32_t> group_flag[4];        // +2564
  be<uint32_t> vertex_bool3;         // +2580
  be<uint32_t> level_13_15;          // +2584
  be<uint32_t> level_19_21;          // +2588
  be<uint32_t> pair_lock;            // +2592
  be<uint32_t> bool0;                // +2596
  uint8_t pad2600[8];
  uint8_t projector_t1[64];  // +2608
  uint8_t projector_t2[64];  // +2672
  uint8_t pad2736[4];
  be<uint32_t> pair_vertex_enable;  // +2740
  be<uint32_t> pair_pixel_enable;   // +2744
  be<uint32_t> publish_gate;        // +2748
  uint8_t palette0_inverse[64];     // +2752
  GuestVec4 last_pixel_material;    // +2816
  be<float> pixel_parameter;        // +2832
  be<float> material_scale;         // +2836
  be<uint32_t> word2840;            // +2840
  be<uint32_t> pixel_bool2;         // +2844
  be<uint32_t> vertex_bool2;        // +2848
  uint8_t pad2852[12];
};
static_assert(offsetof(ShaderStateCache, pixel_shaders) == 844);
static_assert(offsetof(ShaderStateCache, last_wvp) == 1088);
static_assert(offsetof(ShaderStateCache, directional_count) == 1280);
static_assert(offsetof(ShaderStateCache, local_list) == 1304);
static_assert(offsetof(ShaderStateCache, ambient_a) == 1328);
static_assert(offsetof(ShaderStateCache, local_parameters) == 1616);
static_assert(offsetof(ShaderStateCache, cone_a) == 1744);
static_assert(offsetof(ShaderStateCache, object_eye) == 1776);
static_assert(offsetof(ShaderStateCache, vertex_shadow) == 1808);
static_assert(offsetof(ShaderStateCache, fixed_matrix) == 2464);
static_assert(offsetof(ShaderStateCache, vertex_bool1) == 2528);
static_assert(offsetof(ShaderStateCache, palette_count) == 2536);
static_assert(offsetof(ShaderStateCache, group_mode) == 2548);
static_assert(offsetof(ShaderStateCache, group_flag) == 2564);
static_assert(offsetof(ShaderStateCache, bool0) == 2596);
static_assert(offsetof(ShaderStateCache, projector_t1) == 2608);
static_assert(offsetof(ShaderStateCache, pair_vertex_enable) == 2740);
static_assert(offsetof(ShaderStateCache, palette0_inverse) == 2752);
static_assert(offsetof(ShaderStateCache, last_pixel_material) == 2816);
static_assert(offsetof(ShaderStateCache, vertex_bool2) == 2848);
static_assert(sizeof(ShaderStateCache) == 2864);

// The shading state of a draw: two ambient colours and four lights (slot j
// enabled by directional[j], with a local-light kind local_type[j]: 0 none,
// 2 spot, other values plain). The LightSet holds the current one at +16 and
// keeps per-frame snapshots of it, so that a draw queued now is lit later as
// it was when it was queued.
struct ShadingState {
  GuestVec4 ambient_a;               // +0 (w not compared)
  GuestVec4 ambient_b;               // +16 (w not compared)
  be<uint32_t> directional[4];       // +32 slot enabled
  GuestVec4 directions[4];           // +48 (w = K0 on restore)
  GuestVec4 directional_colours[4];  // +112
  be<uint32_t> local_type[4];        // +176 slot kind
  GuestVec4 positions[4];            // +192 (kind != 0)
  GuestVec4 local_colours[4];        // +256 (kind != 0)
  GuestVec4 light_vectors[4];        // +320 (kind != 0; w = K1 on restore)
  GuestVec4 spot_directions[4];      // +384 (kind 2; w = K0 on restore)
  be<float> light_floats_a[4];       // +448 (kind 2)
  be<float> light_floats_b[4];       // +464 (kind 2)
};
static_assert(offsetof(ShadingState, directional) == 32);
static_assert(offsetof(ShadingState, directions) == 48);
static_assert(offsetof(ShadingState, directional_colours) == 112);
static_assert(offsetof(ShadingState, local_type) == 176);
static_assert(offsetof(ShadingState, positions) == 192);
static_assert(offsetof(ShadingState, local_colours) == 256);
static_assert(offsetof(ShadingState, light_vectors) == 320);
static_assert(offsetof(ShadingState, spot_directions) == 384);
static_assert(offsetof(ShadingState, light_floats_a) == 448);
static_assert(offsetof(ShadingState, light_floats_b) == 464);
static_assert(sizeof(ShadingState) == 480);

// The scene's lights (the ShadingStateTable): the current ShadingState at +16,
// laid out field for field as a ShadingState, and the snapshot array of this
// frame. +4 is what the array holds; +12 is the search's capacity, which the
// reset stores as 32 whatever the allocation gave, so the snapshot routines
// never go past +4.
struct LightSet {
  be<uint32_t> entries;              // +0: array of 480-byte ShadingState snapshots
  be<uint32_t> entries_allocated;    // +4
  be<uint32_t> entries_used;         // +8 snapshots taken this frame
  be<uint32_t> entries_requested;    // +12
  GuestVec4 ambient_a;               // +16: the current ShadingState
  GuestVec4 ambient_b;               // +32
  be<uint32_t> directional[4];       // +48
  GuestVec4 directions[4];           // +64
  GuestVec4 directional_colours[4];  // +128
  be<uint32_t> local_type[4];        // +192
  GuestVec4 positions[4];            // +208
  GuestVec4 local_colours[4];        // +272
  GuestVec4 light_vectors[4];        // +336
  GuestVec4 spot_directions[4];      // +400
  be<float> light_floats_a[4];       // +464
  be<float> light_floats_b[4];       // +480
  be<float> last_ambient_tint[4];    // +496
  be<float> last_light_tint[3];      // +512
  be<float> last_material[4];        // +524
  be<uint32_t> ambient_changed;      // +540
  be<uint32_t> lights_changed;       // +544
};
constexpr uint32_t kCurrentShadingState = 16;  // LightSet offset of the current state
static_assert(offsetof(LightSet, entries_used) == 8);
static_assert(offsetof(LightSet, entries_requested) == 12);
static_assert(offsetof(LightSet, directional) == 48);
static_assert(offsetof(LightSet, local_type) == 192);
static_assert(offsetof(LightSet, positions) == 208);
static_assert(offsetof(LightSet, spot_directions) == 400);
static_assert(offsetof(LightSet, last_ambient_tint) == 496);
static_assert(offsetof(LightSet, last_material) == 524);
static_assert(offsetof(LightSet, lights_changed) == 544);
static_assert(sizeof(LightSet) == 548);
// The current state sits in the LightSet exactly as in a snapshot.
static_assert(offsetof(LightSet, ambient_a) ==
              kCurrentShadingState + offsetof(ShadingState, ambient_a));
static_assert(offsetof(LightSet, ambient_b) ==
              kCurrentShadingState + offsetof(ShadingState, ambient_b));
static_assert(offsetof(LightSet, directional) ==
              kCurrentShadingState + offsetof(ShadingState, directional));
static_assert(offsetof(LightSet, directions) ==
              kCurrentShadingState + offsetof(ShadingState, directions));
static_assert(offsetof(LightSet, directional_colours) ==
              kCurrentShadingState + offsetof(ShadingState, directional_colours));
static_assert(offsetof(LightSet, local_type) ==
              kCurrentShadingState + offsetof(ShadingState, local_type));
static_assert(offsetof(LightSet, positions) ==
              kCurrentShadingState + offsetof(ShadingState, positions));
static_assert(offsetof(LightSet, local_colours) ==
              kCurrentShadingState + offsetof(ShadingState, local_colours));
static_assert(offsetof(LightSet, light_vectors) ==
              kCurrentShadingState + offsetof(ShadingState, light_vectors));
static_assert(offsetof(LightSet, spot_directions) ==
              kCurrentShadingState + offsetof(ShadingState, spot_directions));
static_assert(offsetof(LightSet, light_floats_a) ==
              kCurrentShadingState + offsetof(ShadingState, light_floats_a));
static_assert(offsetof(LightSet, light_floats_b) ==
              kCurrentShadingState + offsetof(ShadingState, light_floats_b));
static_assert(offsetof(LightSet, last_ambient_tint) == kCurrentShadingState + sizeof(ShadingState));

inline ShaderStateCache& shader_cache(uint8_t* base, uint32_t address) {
  return guest::at<ShaderStateCache>(base, address);
}

// ---- Vectors and matrices ----

inline Vec4 load_vec4(const uint8_t* base, uint32_t address) {
  return {guest::load_f32(base, address), guest::load_f32(base, address + 4),
          guest::load_f32(base, address + 8), guest::load_f32(base, address + 12)};
}
inline void store_vec4(uint8_t* base, uint32_t address, const Vec4& v) {
  for (uint32_t i = 0; i < 4; ++i) guest::store_f32(base, address + 4 * i, v[i]);
}
inline Vec4 get(const GuestVec4& g) { return {g.v[0], g.v[1], g.v[2], g.v[3]}; }
inline void put(GuestVec4& g, const Vec4& v) {
  for (int i = 0; i < 4; ++i) g.v[i] = v[i];
}
inline Vec4 vreg(const PPCContext& ctx, int n) {
  return {guest::v128_element(ctx.v[n], 0), guest::v128_element(ctx.v[n], 1),
          guest::v128_element(ctx.v[n], 2), guest::v128_element(ctx.v[n], 3)};
}
inline void set_vreg(PPCContext& ctx, int n, const Vec4& v) {
  for (int i = 0; i < 4; ++i) guest::v128_set_element(ctx.v[n], i, v[i]);
}

// Reciprocal as the vector unit forms it: the estimate (exact here) refined by
// two steps S = e - e*(e*x - 1), fused; the estimate where the first step is
// not a number.
inline float refined_reciprocal(float x) {
  const float e = guest::flush_denormal(1.0f / x);
  const float s =
      guest::flush_denormal(guest::fma(e, guest::flush_denormal(guest::fma(-e, x, 1.0f)), e));
  const float f =
      guest::flush_denormal(guest::fma(s, guest::flush_denormal(guest::fma(-x, s, 1.0f)), s));
  return std::isnan(s) ? e : f;
}

Mat4 load_mat4(const uint8_t* base, uint32_t address);
void store_mat4(uint8_t* base, uint32_t address, const Mat4& m);
// Four-lane dot product as the vector unit forms it.
float dot4(const Vec4& a, const Vec4& b);
// A x B: element (i, j) = row i of A . column j of B.
Mat4 multiply(const Mat4& a, const Mat4& b);
Vec4 row(const Mat4& m, int i);
// ((z * r2 + r3) + y * r1) + x * r0, lane by lane: a point through a matrix.
Vec4 transform_point(const Vec4& r0, const Vec4& r1, const Vec4& r2, const Vec4& r3, float x,
                     float y, float z);

// A matrix passed by value takes eight argument slots, one per doubleword:
// doubleword k of a matrix whose first doubleword is in slot `first` (0 = r3)
// is in register r(3 + first + k) while first + k <= 7. In the caller's
// parameter area the aggregate is 16-byte aligned: its home starts at
// r1 + 16 + 8 * first rounded up to a multiple of 16 (r1 + 16 from r3,
// r1 + 32 from r4 or r5, r1 + 48 from r6 or r7), and doubleword k lies at
// home + 8k once the registers are used up. The registers are not skipped
// for that alignment, so a matrix that starts in an odd slot leaves one pad
// doubleword before its home and every later argument slot n lies at
// r1 + 24 + 8n instead of r1 + 16 + 8n.
constexpr uint32_t matrix_home(uint32_t sp, int first) {
  return sp + 16 + 8 * static_cast<uint32_t>(first + (first & 1));
}
constexpr uint32_t matrix_dword_address(uint32_t sp, int first, int k) {
  return matrix_home(sp, first) + 8 * static_cast<uint32_t>(k);
}
// The doubleword of argument slot n behind a matrix that starts in slot
// `first` (n >= first + 8; its low word holds a word argument).
constexpr uint32_t slot_after_matrix(uint32_t sp, int first, uint32_t n) {
  return guest::stack_arg_address(sp, n) + 8 * static_cast<uint32_t>(first & 1);
}
// The word argument of slot n behind such a matrix, as the callee reads it
// from its caller's frame, and as a caller stores it into its own frame sp.
inline uint32_t word_after_matrix(const PPCContext& ctx, const uint8_t* base, int first,
                                  uint32_t n) {
  return guest::load_u32(base, slot_after_matrix(guest::r32(ctx.r1), first, n) + 4);
}
inline void set_word_after_matrix(uint8_t* base, uint32_t sp, int first, uint32_t n,
                                  uint32_t value) {
  guest::store_u64(base, slot_after_matrix(sp, first, n), value);
}

// The matrix a callee receives by value from slot `first` on.
Mat4 matrix_argument(const PPCContext& ctx, const uint8_t* base, int first);
// The guest's spill of the register part of such a matrix to its home, so
// that the whole matrix lies at matrix_home(r1, first) .. + 63.
void spill_matrix_argument(const PPCContext& ctx, uint8_t* base, int first);
// Loads registers and the caller's area of the current frame (r1) for a call
// that takes a matrix by value from slot `first`.
void pass_matrix(PPCContext& ctx, uint8_t* base, const Mat4& m, int first);
// The same for the frame whose r1 is `sp`.
void pass_matrix_in_slots(PPCContext& ctx, uint8_t* base, uint32_t sp, const Mat4& m, int first);
// The inverse of m through the scene code's matrix services: its determinant
// (sub_8241EA40), then its inverse (sub_8241E808), in a frame of its own. A
// singular matrix is inverted without a check.
Mat4 scene_inverse(PPCContext& ctx, uint8_t* base, const Mat4& m);

// ---- Device constants ----

uint32_t gpu_device(const uint8_t* base);
// Binds a vertex (pixel) shader on the device unless the ShaderStateCache
// at `cache` holds it as the one bound last; the cache then holds it.
void bind_vertex_shader(PPCContext& ctx, uint8_t* base, uint32_t cache, uint32_t shader);
void bind_pixel_shader(PPCContext& ctx, uint8_t* base, uint32_t cache, uint32_t shader);
// A constant written straight into the device's shadow with its group's
// dirty bit (bit 63 - register / 4) raised.
void write_vertex_constant(uint8_t* base, uint32_t reg, const Vec4& v);
void write_pixel_constant(uint8_t* base, uint32_t reg, const Vec4& v);
// The platform setters, with the arguments they take.
void send_vertex_constants(PPCContext& ctx, uint8_t* base, uint32_t first, uint32_t data,
                           uint32_t count, uint64_t mask);
void send_pixel_constants(PPCContext& ctx, uint8_t* base, uint32_t first, uint32_t data,
                          uint32_t count, uint64_t mask);
// Sends count 32-bit 0/1 words (built in a stack frame) to vertex or pixel
// booleans from `first`.
void send_vertex_booleans(PPCContext& ctx, uint8_t* base, uint32_t first, const uint32_t* values,
                          uint32_t count);
void send_pixel_booleans(PPCContext& ctx, uint8_t* base, uint32_t first, const uint32_t* values,
                         uint32_t count);

}  // namespace velra::game::engine

namespace velra::game::engine {
// Dirty mask of the four-register groups that registers first .. first + count - 1 touch.
inline uint64_t group_mask(uint32_t first, uint32_t count) {
  uint64_t mask = 0;
  if (count == 0) return 0;
  for (uint32_t g = first / 4; g <= (first + count - 1) / 4 && g < 64; ++g) {
    mask |= 0x8000000000000000ull >> g;
  }
  return mask;
}
// Float compare of four lanes (a not-a-number never compares equal).
inline bool same_lanes(const Vec4& a, const Vec4& b, int lanes = 4) {
  for (int i = 0; i < lanes; ++i) {
    if (!(a[i] == b[i])) return false;
  }
  return true;
}
}  // namespace velra::game::engine
