// The lobby's particle groups and what their draws share: the group and
// particle records, the inline vertex, the live test, the texture lookup in
// the particle texture bundle, the camera's view vector, the colour word and
// the writers of the camera-facing streaks and of the oriented quads.
//
// A group owns a doubly linked list of live particles and a list of free
// ones. The draw pass picks the
// states for the group and hands the drawing to one of two routes: groups
// without texture groups draw through the group's own slot-0 method (the
// untextured quads) and the untextured streaks, groups with texture groups
// through the textured quads and streaks, one draw per texture group. Every
// draw writes its vertices straight into the command buffer between the
// platform's begin and end of inline vertices, and always exactly as many
// vertices as it reserved.
//
// Big-endian guest memory; main guest thread only. The float constants of the
// game image are read at every call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

#include "core/engine/shader_state.h"
#include "guest.h"

namespace velra::game::online {

using guest::be;

// ---- LobbyParticleGroup ----

struct LobbyParticleGroup {
  be<uint32_t> table;            // +0 method table; slot 0 draws the untextured quads
  be<uint32_t> first;            // +4 first live particle, 0 = none
  be<uint32_t> free;             // +8 head of the free particles, 0 = none
  uint8_t pad12[8];              // +12
  be<uint32_t> texture;          // +20 texture number in the bundle (no texture groups)
  be<uint32_t> blend;            // +24 blended variant: 0 = inverse source alpha, else one
  be<uint32_t> variant;          // +28 0 = blended, else alpha-tested; vertex boolean 1
  be<uint32_t> orientation;      // +32 orientation mode of the quads
  be<float> left;                // +36 x of the left edge (quads and streaks)
  be<float> bottom;              // +40 quads: y of the bottom edge; streaks: start distance
  be<float> right;               // +44 x of the right edge (quads and streaks)
  be<float> top;                 // +48 quads: y of the top edge; streaks: cap length
  be<uint32_t> texture_numbers;  // +52 u32 texture number per texture group; 0 = none
  be<uint32_t> texture_groups;   // +56 entries of +52
  be<uint32_t> streaks;          // +60 non-zero: streaks are drawn too
  be<uint32_t> group_matrix;     // +64 64-byte orientation of untextured quad modes 2 and 3;
                                 //     the update step also keeps its r5 here
  be<uint32_t> start_routine;    // +68
  be<uint32_t> update_routine;   // +72
  be<uint32_t> start_test;       // +76
};
static_assert(offsetof(LobbyParticleGroup, free) == 8);
static_assert(offsetof(LobbyParticleGroup, texture) == 20);
static_assert(offsetof(LobbyParticleGroup, orientation) == 32);
static_assert(offsetof(LobbyParticleGroup, left) == 36);
static_assert(offsetof(LobbyParticleGroup, top) == 48);
static_assert(offsetof(LobbyParticleGroup, texture_numbers) == 52);
static_assert(offsetof(LobbyParticleGroup, streaks) == 60);
static_assert(offsetof(LobbyParticleGroup, group_matrix) == 64);
static_assert(offsetof(LobbyParticleGroup, start_test) == 76);
static_assert(sizeof(LobbyParticleGroup) == 80);

inline LobbyParticleGroup& lobby_particle_group(uint8_t* base, uint32_t address) {
  return guest::at<LobbyParticleGroup>(base, address);
}

// ---- LobbyParticle ----

struct LobbyParticle {
  be<float> position[4];       // +0 P0 (16-byte aligned)
  be<float> origin[4];         // +16 P1, where a streak starts
  be<float> velocity[4];       // +32 the update routine's own vector
  be<float> angles[4];         // +48 Euler angles of quad mode 4
  be<float> colour[4];         // +64 red, green, blue, alpha before scaling to bytes
  be<float> roll;              // +80 radians
  be<float> scale_x;           // +84
  be<float> scale_y;           // +88
  be<float> window_end;        // +92 live while not below the zero constant
  be<float> lifetime;          // +96 retired once window_end (the age) reaches it
  be<float> window_start;      // +100 live while not above the zero constant
  be<uint32_t> word104;        // +104
  be<uint32_t> next;           // +108 0 ends the list
  be<uint32_t> previous;       // +112 0 for the first
  be<uint32_t> texture_group;  // +116 index into the group's +52
};
static_assert(offsetof(LobbyParticle, origin) == 16);
static_assert(offsetof(LobbyParticle, angles) == 48);
static_assert(offsetof(LobbyParticle, colour) == 64);
static_assert(offsetof(LobbyParticle, roll) == 80);
static_assert(offsetof(LobbyParticle, window_end) == 92);
static_assert(offsetof(LobbyParticle, lifetime) == 96);
static_assert(offsetof(LobbyParticle, window_start) == 100);
static_assert(offsetof(LobbyParticle, previous) == 112);
static_assert(offsetof(LobbyParticle, next) == 108);
static_assert(offsetof(LobbyParticle, texture_group) == 116);
static_assert(sizeof(LobbyParticle) == 120);

inline const LobbyParticle& lobby_particle(const uint8_t* base, uint32_t address) {
  return *reinterpret_cast<const LobbyParticle*>(guest::host_ptr(base, address));
}

// ---- LobbyParticleVertex ----

struct LobbyParticleVertex {
  be<float> x, y, z;    // +0
  be<uint32_t> colour;  // +12
  be<float> u, v;       // +16
};
static_assert(sizeof(LobbyParticleVertex) == 24);

constexpr uint32_t kLobbyParticleVertexBytes = sizeof(LobbyParticleVertex);
constexpr uint32_t kLobbyStreakVertices = 8;
constexpr uint32_t kLobbyQuadVertices = 4;
constexpr uint32_t kPrimitiveTriangleStrip = 6;
constexpr uint32_t kPrimitiveQuadList = 13;

// ---- Globals and image constants ----

constexpr uint32_t kLobbyParticleZero = 0x823E9434;         // T: the zero, also the live threshold
constexpr uint32_t kLobbyParticleOne = 0x82063DE0;          // K1: the one
constexpr uint32_t kLobbyParticleColourScale = 0x823EBF2C;  // K2: red, green and alpha
constexpr uint32_t kLobbyParticleBlueScale = 0x82289470;    // K3: blue
constexpr uint32_t kLobbyStreakBandV = 0x820BD90C;          // K4: v where the cap meets the band
constexpr uint32_t kLobbyCameraAngleScale = 0x8228B9B0;     // K5: on the camera pitch of mode 1
constexpr uint32_t kLobbyParticleDeclaration = 0x83984F3C;  // the shared vertex declaration

// The scene timeline player's track slot the draws take the camera from: the
// slot number word, the slot array word and the slot's fields.
constexpr uint32_t kLobbyCameraSlotNumber = 0x839BC4BC;
constexpr uint32_t kLobbyCameraSlots = 0x839BC490;
constexpr uint32_t kLobbyCameraSlotCount = 8;
constexpr uint32_t kLobbyCameraSlotBytes = 4144;
constexpr uint32_t kLobbyCameraSlotActive = 3620;
constexpr uint32_t kLobbyCameraEye = 192;     // E
constexpr uint32_t kLobbyCameraTarget = 208;  // C
constexpr uint32_t kLobbyCameraAngles = 224;  // A: pitch, yaw, ...

// The transform slot the draws of the untextured route publish the identity into.
constexpr uint32_t kLobbyWorldTransform = 2;
// The shader state cache word that asks the untextured draws to set vertex
// booleans 16 to 18 (cleared once they are set).
constexpr uint32_t kLobbyBooleanModeWord = 0x83DC6728;

// ---- Shared steps ----

// The image constants of one draw.
struct LobbyParticleConstants {
  float zero, one, colour_scale, blue_scale;
};
LobbyParticleConstants lobby_particle_constants(const uint8_t* base);

// Live: the window start is not above T and its end not below it, so a NaN
// in either counts as live.
inline bool lobby_particle_live(const LobbyParticle& p, float t) {
  return !(static_cast<float>(p.window_start) > t) && !(static_cast<float>(p.window_end) < t);
}

// The live particles of a group's list, of one texture group or of all.
uint32_t count_lobby_particles(const uint8_t* base, uint32_t group,
                               std::optional<uint32_t> texture_group);

// The colour word of a particle's vertices: B - (((A*256 + R)*256 + G)*256)
// of the truncated scaled channels, in 32-bit wrap-around arithmetic.
uint32_t lobby_particle_colour(const LobbyParticle& p, const LobbyParticleConstants& k);

// The camera of the draws: the eye E, target C and angles A of the current
// track slot, all (T, T, T, T) when the slot is not usable; V is E - C made
// unit length (the zero vector when E = C).
struct LobbyParticleCamera {
  engine::Vec4 view, angles;
};
LobbyParticleCamera lobby_particle_camera(const uint8_t* base);

// The texture object of texture number n of the particle texture bundle that
// `bundle_ref` leads to (a word pointing to a word holding the bundle), or
// nothing when a link of the chain is 0 or the number lies outside the
// bundle's resources.
std::optional<uint32_t> lobby_particle_texture(const uint8_t* base, uint32_t bundle_ref,
                                               uint32_t number);
// That texture bound to sampler 0; nothing is bound when there is none.
void bind_lobby_particle_texture(PPCContext& ctx, uint8_t* base, uint32_t bundle_ref,
                                 uint32_t number);

// Publishes the identity as the world transform and, when the shader state
// cache asks for it, sets vertex booleans 16 to 18 and clears its word (the
// untextured route).
void prepare_untextured_lobby_draw(PPCContext& ctx, uint8_t* base);

// Writes the streaks (eight vertices each) of the live particles of a group,
// of one texture group or of all, in list order, into exactly `particles`
// streaks' room at `out`: particles beyond that room are not drawn, and room
// that no particle fills is written as copies of the last vertex (zeros when
// there is none), so the strip closes in degenerate triangles.
void write_lobby_streaks(uint8_t* base, uint32_t group, uint32_t out, uint32_t particles,
                         std::optional<uint32_t> texture_group, const engine::Vec4& view);

// How the quads are turned: the group matrix M of the modes other than 4 and
// the view vector V of mode 4.
struct LobbyQuadOrientation {
  uint32_t mode;
  engine::Mat4 group;
  engine::Vec4 view;
};
constexpr uint32_t kLobbyQuadFacingMode = 4;

// Writes the quads (four vertices each) of the live particles as the streak
// writer writes its streaks, into exactly `particles` quads' room.
// `scratch` is a 16-byte aligned 64-byte matrix in the caller's frame that the
// rotation builders fill.
void write_lobby_quads(PPCContext& ctx, uint8_t* base, uint32_t group, uint32_t out,
                       uint32_t particles, std::optional<uint32_t> texture_group,
                       const LobbyQuadOrientation& orientation, uint32_t scratch);

// The identity matrix.
engine::Mat4 lobby_identity();

// The textured route's loop over a group's texture groups (their count is
// read again after each one): a texture group with live particles gets its
// texture bound to sampler 0 and one inline draw of `per_particle` vertices
// a particle, which `write` fills (out, particles, texture group). A draw
// that cannot be begun ends the loop.
void draw_lobby_texture_groups(PPCContext& ctx, uint8_t* base, uint32_t group, uint32_t bundle_ref,
                               uint32_t primitive, uint32_t per_particle,
                               const std::function<void(uint32_t, uint32_t, uint32_t)>& write);

// The draw pass of a group: r3 = group, r4 = the bundle reference. It writes
// depth when `depth_write` is 1.
void draw_lobby_particle_group(PPCContext& ctx, uint8_t* base, uint32_t depth_write);

}  // namespace velra::game::online
