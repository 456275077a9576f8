// The lobby particle writers over one group of 1,000 live particles: the
// untextured quads (each particle scaled, rolled and placed, four vertices)
// and the untextured streaks (each particle a camera-facing band, eight
// vertices), each one call of the translated routine on guest memory into the
// command buffer, against a plain host loop that builds the same vertices
// from the same particles held as host-order arrays into a host array.
//
// Before timing, ours checks its vertices against the host's: positions and
// texture coordinates within kTolerance (the host's sine and cosine are the
// library's, ours the scene code's series; its square roots are estimates)
// and the colour words exactly.
//
// The pairs are lobby_quads/{ours,host} and lobby_streaks/{ours,host}.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <vector>

#include "guest_world.h"
#include "online/lobby_scene/lobby_particles.h"
#include "core/engine/render_context.h"
#include "platform/d3d/d3d.h"

namespace velra::bench {
namespace {

namespace lobby = velra::game::online;

// One seeded set of particles feeds both sides: make_particles builds host structs, and put_world
// copies them into guest memory together with the constants, device, camera and group. Ours runs
// the host writer once for the expected vertices, compares them with the routine's first output,
// and only then times the routine; Host times the loop alone. put_world has to come before
// run_ours, because the routine takes just a group address and a count in registers and finds the
// rest in guest memory. Both outputs share a 24-byte vertex: position, colour word, texture
// coordinates.
constexpr uint32_t kCount = 1000;
// put_world stores these values for the routine and the host writers use the same names, so
// changing one here moves both sides together.
constexpr float kZero = 0.0f, kOne = 1.0f, kColourScale = 255.0f, kBlueScale = 255.0f;
constexpr float kBandV = 0.5f;
constexpr float kLeft = -0.5f, kBottom = -0.25f, kRight = 0.5f, kTop = 0.75f;
constexpr float kEye[3] = {3, 4, 12}, kTarget[3] = {0, 1, 0};
constexpr float kTolerance = 1e-3f;

constexpr uint32_t kGroup = kBufferA;
// 1,000 records of 128 bytes take 0x1F400 bytes, so they end at offset 0x1F500, well below the
// camera slots at 0x40000. Check this again when raising kCount.
constexpr uint32_t kParticles = kBufferA + 0x100;  // 128 bytes apart
constexpr uint32_t kSlots = kBufferA + 0x40000;
constexpr uint32_t kDevice = kBufferA + 0x80000;
constexpr uint32_t kCommands = kBufferB;
// The larger output, 1,000 streaks of eight 24-byte vertices, takes 192,000 bytes and leaves ample
// room here.
constexpr uint32_t kCommandBytes = 0x100000;

// origin is the tail of a streak and position its head; the quads use position alone, together
// with roll and the two scales. Values are in host byte order.
struct HostParticle {
  float position[3], origin[3], colour[4];
  float roll, scale_x, scale_y;
};
// The field order matches the guest vertex that same_as_host reads: x, y, z at 0, 4, 8, colour at
// 12, u and v at 16 and 20.
struct HostVertex {
  float x, y, z;
  uint32_t colour;
  float u, v;
};

// The fixed seed gives the same particles on each call, so the separately registered ours and host
// benchmarks work on equal input.
std::vector<HostParticle> make_particles() {
  std::vector<HostParticle> out;
  uint32_t seed = 47;
  const auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    // Dropping the low 8 bits leaves 24, which a float holds exactly, so the largest quotient is
    // 16777215 / 16777216 and stays below 1.
    return static_cast<float>(seed >> 8) / 16777216.0f;  // [0, 1)
  };
  for (uint32_t i = 0; i < kCount; ++i) {
    HostParticle p{};
    for (float& c : p.position) c = 20 * next() - 10;
    // The head lies up to 1 away from the tail on each axis. host_streaks divides by the distance
    // between them, so the two points must not coincide.
    for (int k = 0; k < 3; ++k) p.origin[k] = p.position[k] - (2 * next() - 1);
    for (float& c : p.colour) c = next();
    p.roll = 6 * next() - 3;
    // The 0.2 added here keeps both scales above zero, so no quad collapses.
    p.scale_x = 0.2f + next();
    p.scale_y = 0.2f + next();
    out.push_back(p);
  }
  return out;
}

void put_vec(uint8_t* b, uint32_t at, float x, float y, float z, float w) {
  guest::store_f32(b, at, x), guest::store_f32(b, at + 4, y);
  guest::store_f32(b, at + 8, z), guest::store_f32(b, at + 12, w);
}

// The image constants, a device with a command buffer, the camera slot and
// the group with its particles, every one live.
void put_world(GuestWorld& w, const std::vector<HostParticle>& particles) {
  uint8_t* b = w.base;
  put_sine_cosine_constants(b);
  guest::store_f32(b, lobby::kLobbyParticleZero, kZero);
  guest::store_f32(b, lobby::kLobbyParticleOne, kOne);
  guest::store_f32(b, lobby::kLobbyParticleColourScale, kColourScale);
  guest::store_f32(b, lobby::kLobbyParticleBlueScale, kBlueScale);
  guest::store_f32(b, lobby::kLobbyStreakBandV, kBandV);
  guest::store_u32(b, game::engine::kRenderContext + 72, kDevice);
  auto& device = platform::d3d::device_record(b, kDevice);
  // The write cursor starts at the reset address, which makes the buffer empty; the limit is the
  // address just past its last byte.
  device.command_reset = kCommands;
  device.command_write = kCommands;
  device.command_limit = kCommands + kCommandBytes;
  guest::store_u32(b, lobby::kLobbyCameraSlots, kSlots);
  // Slot number 0 makes the table's base the address of the chosen slot, so the camera fields
  // below are stored at kSlots with no further offset.
  guest::store_u32(b, lobby::kLobbyCameraSlotNumber, 0);
  guest::store_u32(b, kSlots + lobby::kLobbyCameraSlotActive, 1);
  put_vec(b, kSlots + lobby::kLobbyCameraEye, kEye[0], kEye[1], kEye[2], 1);
  put_vec(b, kSlots + lobby::kLobbyCameraTarget, kTarget[0], kTarget[1], kTarget[2], 1);

  auto& group = lobby::lobby_particle_group(b, kGroup);
  // The group holds only the address of the first particle; the others are reached through the
  // link at offset 108 of each record.
  group.first = kParticles;
  group.left = kLeft, group.bottom = kBottom, group.right = kRight, group.top = kTop;
  group.orientation = 0;
  for (uint32_t i = 0; i < kCount; ++i) {
    const HostParticle& p = particles[i];
    const uint32_t at = kParticles + 128 * i;
    put_vec(b, at, p.position[0], p.position[1], p.position[2], 1);
    put_vec(b, at + 16, p.origin[0], p.origin[1], p.origin[2], 1);
    put_vec(b, at + 64, p.colour[0], p.colour[1], p.colour[2], p.colour[3]);
    guest::store_f32(b, at + 80, p.roll);
    guest::store_f32(b, at + 84, p.scale_x);
    guest::store_f32(b, at + 88, p.scale_y);
    guest::store_f32(b, at + 92, 1.0f);    // window end
    guest::store_f32(b, at + 100, -1.0f);  // window start
    // Particle 0 links to kParticles + 128, and particle 999, the last, holds 0 to end the list.
    // The number of linked records must agree with the count run_ours passes in r4.
    guest::store_u32(b, at + 108, i + 1 < kCount ? at + 128 : 0);
  }
}

// One call of the routine with the command buffer empty; the address its
// vertices went to.
uint32_t run_ours(GuestWorld& w, PPCFunc* routine) {
  auto& device = platform::d3d::device_record(w.base, kDevice);
  // Rewinding before each call makes the timed iterations overwrite the same vertices. Without it
  // the output would pile up, and the address returned below would still point at the first call's
  // vertices.
  device.command_write = kCommands;
  w.ctx.r3 = kGroup;
  w.ctx.r4 = kCount;
  routine(w.ctx, w.base);
  // Rounds the start up to a multiple of four, then steps over eight bytes. The result is worked
  // out from kCommands and not read back, so it holds only for a call that began with the rewound
  // cursor.
  return ((kCommands + 3) & ~3u) + 8;  // behind the draw packet
}

// ---- The host reference ----

uint32_t host_colour(const HostParticle& p) {
  const auto channel = [](float v, float s) {
    // The cast through a signed integer drops the fraction and does not round: 0.5 * 255 = 127.5
    // becomes 127. The colour check is exact, so rounding here would make it fail.
    return static_cast<uint32_t>(static_cast<int32_t>(v * s));
  };
  const uint32_t r = channel(p.colour[0], kColourScale), g = channel(p.colour[1], kColourScale);
  const uint32_t b = channel(p.colour[2], kBlueScale), a = channel(p.colour[3], kColourScale);
  return b - (((a * 256 + r) * 256 + g) * 256);
}

void host_quads(const std::vector<HostParticle>& particles, std::vector<HostVertex>& out) {
  out.clear();
  // The corners run top left, bottom left, bottom right, top right, and cu and cv follow the same
  // order with v = 0 at the top. The comparison goes vertex by vertex, so this order matters.
  const float cx[4] = {kLeft, kLeft, kRight, kRight}, cy[4] = {kTop, kBottom, kBottom, kTop};
  const float cu[4] = {kZero, kZero, kOne, kOne}, cv[4] = {kZero, kOne, kOne, kZero};
  for (const HostParticle& p : particles) {
    const float s = std::sin(p.roll), c = std::cos(p.roll);
    const uint32_t colour = host_colour(p);
    for (int k = 0; k < 4; ++k) {
      const float x = cx[k] * p.scale_x, y = cy[k] * p.scale_y;
      // Scaling comes first, then the roll about z, then the move; z is just the particle's own.
      // With unit scales and a quarter turn, the corner (-0.5, 0.75) lands at (-0.75, -0.5) from
      // the position.
      out.push_back({x * c - y * s + p.position[0], x * s + y * c + p.position[1], p.position[2],
                     colour, cu[k], cv[k]});
    }
  }
}

void host_streaks(const std::vector<HostParticle>& particles, std::vector<HostVertex>& out) {
  out.clear();
  // Points from the target to the eye, here (3, 3, 12) with length about 12.73. It is computed
  // once, so the particles share one view direction whatever their position.
  float view[3] = {kEye[0] - kTarget[0], kEye[1] - kTarget[1], kEye[2] - kTarget[2]};
  const float vl = std::sqrt(view[0] * view[0] + view[1] * view[1] + view[2] * view[2]);
  for (float& c : view) c /= vl;
  for (const HostParticle& p : particles) {
    float y[3] = {p.position[0] - p.origin[0], p.position[1] - p.origin[1],
                  p.position[2] - p.origin[2]};
    const float length = std::sqrt(y[0] * y[0] + y[1] * y[1] + y[2] * y[2]);
    for (float& c : y) c /= length;
    // The cross product of the streak's direction and the view direction gives the band's width
    // axis. It is not normalised, so a streak pointing towards the camera gets narrower.
    const float x[3] = {y[1] * view[2] - y[2] * view[1], y[2] * view[0] - y[0] * view[2],
                        y[0] * view[1] - y[1] * view[0]};
    const uint32_t colour = host_colour(p);
    // Each row is the distance across, the distance along from the origin, u and v. For a streak
    // of length 1 the three pairs lie at 1.75, 1 and -0.25, so the band reaches past both ends.
    const float points[6][4] = {
        {kRight, length + kTop, kOne, kZero}, {kLeft, length + kTop, kZero, kZero},
        {kRight, length, kOne, kBandV},       {kLeft, length, kZero, kBandV},
        {kRight, kBottom, kOne, kOne},        {kLeft, kBottom, kZero, kOne}};
    HostVertex band[6];
    for (int k = 0; k < 6; ++k) {
      const float a = points[k][0], b = points[k][1];
      band[k] = {p.origin[0] + a * x[0] + b * y[0],
                 p.origin[1] + a * x[1] + b * y[1],
                 p.origin[2] + a * x[2] + b * y[2],
                 colour,
                 points[k][2],
                 points[k][3]};
    }
    // Repeating the first and last points brings six to eight vertices. Drawn as a triangle strip,
    // the repeats give zero-area triangles that separate one band from the next.
    out.push_back(band[0]);
    for (const HostVertex& v : band) out.push_back(v);
    out.push_back(band[5]);
  }
}

bool same_as_host(const GuestWorld& w, uint32_t at, const std::vector<HostVertex>& want) {
  const uint8_t* b = w.base;
  for (const HostVertex& h : want) {
    const float got[5] = {guest::load_f32(b, at), guest::load_f32(b, at + 4),
                          guest::load_f32(b, at + 8), guest::load_f32(b, at + 16),
                          guest::load_f32(b, at + 20)};
    const float expected[5] = {h.x, h.y, h.z, h.u, h.v};
    // The test is written as a negated "within tolerance" so that a NaN, for which the comparison
    // is false, counts as a difference.
    for (int c = 0; c < 5; ++c)
      if (!(std::fabs(got[c] - expected[c]) <= kTolerance)) return false;
    if (guest::load_u32(b, at + 12) != h.colour) return false;
    at += 24;
  }
  return true;
}

using HostWriter = void (*)(const std::vector<HostParticle>&, std::vector<HostVertex>&);

void Ours(benchmark::State& state, PPCFunc* routine, HostWriter host) {
  GuestWorld world;
  const std::vector<HostParticle> particles = make_particles();
  put_world(world, particles);
  std::vector<HostVertex> want;
  host(particles, want);
  // The comparison uses the output of one untimed call. On a mismatch the benchmark reports an
  // error and returns before the timing loop, so no time is given for wrong vertices.
  if (!same_as_host(world, run_ours(world, routine), want)) {
    state.SkipWithError("the vertices differ from the host loop");
    return;
  }
  for (auto _ : state) {
    run_ours(world, routine);
    benchmark::ClobberMemory();
  }
  state.counters["vertices"] = static_cast<double>(want.size());
}

void Host(benchmark::State& state, HostWriter host) {
  const std::vector<HostParticle> particles = make_particles();
  std::vector<HostVertex> out;
  // Eight vertices a particle covers the larger writer. Since clear() keeps the capacity, the
  // timed loop does not allocate.
  out.reserve(8 * kCount);
  for (auto _ : state) {
    host(particles, out);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.counters["vertices"] = static_cast<double>(out.size());
}

// The writer passed here is both the reference for the check and the loop that the matching host
// benchmark times, so each pair must name the same one.
void Quads_Ours(benchmark::State& state) { Ours(state, sub_82573DB0, host_quads); }
void Quads_Host(benchmark::State& state) { Host(state, host_quads); }
void Streaks_Ours(benchmark::State& state) { Ours(state, sub_82574858, host_streaks); }
void Streaks_Host(benchmark::State& state) { Host(state, host_streaks); }

}  // namespace

BENCHMARK(Quads_Ours)->Name("lobby_quads/ours");
BENCHMARK(Quads_Host)->Name("lobby_quads/host");
BENCHMARK(Streaks_Ours)->Name("lobby_streaks/ours");
BENCHMARK(Streaks_Host)->Name("lobby_streaks/host");

}  // namespace velra::bench
