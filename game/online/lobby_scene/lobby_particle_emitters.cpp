// The life of the lobby's particles: the spawn step with its replaceable
// predicate and spawn callback, the default spawn (a random spray around a
// point), the update step that ages the live particles and moves those whose
// age reached their lifetime back to the free list, the blended draw and the
// deleting destructors of the two emitter classes. A particle is always on
// exactly one of the group's two lists.
#include "online/lobby_scene/lobby_particles.h"
#include "velra_pch.h"

namespace velra::game::online {
namespace {

using guest::r32;

constexpr uint32_t kSprayRange = 0x82064494;  // R
constexpr uint32_t kHalfRange = 0x821CE4BC;   // h
constexpr uint32_t kSpeed = 0x821CE354;       // v
constexpr uint32_t kRise = 0x823EC2D8;        // g
constexpr uint32_t kLifeSpread = 0x821E277C;  // A
constexpr uint32_t kLifeLeast = 0x821CE7D4;   // B
constexpr uint32_t kEmitSlot = 7;             // starts a particle from a description
constexpr uint32_t kFrameBytes = 0x120;
constexpr uint32_t kDescription = 0x80;  // 120 bytes, 16-byte aligned

constexpr uint32_t kEmitterClass = 0x823BECEC;
constexpr uint32_t kSingleEmitterClass = 0x823BED0C;

float draw_below(PPCContext& ctx, uint8_t* base, uint32_t bound) {
  ctx.r3 = bound;
  sub_8273F890(ctx, base);
  return static_cast<float>(ctx.f1);
}

void put_vec(uint8_t* base, uint32_t at, float x, float y, float z, float w) {
  guest::store_f32(base, at, x);
  guest::store_f32(base, at + 4, y);
  guest::store_f32(base, at + 8, z);
  guest::store_f32(base, at + 12, w);
}

// Takes P off the live list and clears what a free particle does not keep.
void retire(uint8_t* base, LobbyParticleGroup& g, uint32_t address, float zero, float one) {
  auto& p = guest::at<LobbyParticle>(base, address);
  const uint32_t next = p.next, previous = p.previous;
  if (previous != 0) {
    guest::at<LobbyParticle>(base, previous).next = next;
  } else {
    g.first = next;
  }
  if (next != 0) guest::at<LobbyParticle>(base, next).previous = previous;
  for (int i = 0; i < 4; ++i) {
    p.position[i] = 0.0f;
    p.velocity[i] = 0.0f;
    p.angles[i] = 0.0f;
    p.colour[i] = 0.0f;
  }
  p.roll = zero;
  p.scale_x = one;
  p.scale_y = one;
  p.window_end = zero;
  p.lifetime = one;
  p.window_start = zero;
  p.word104 = 1;
  p.next = 0;
  p.previous = 0;
  p.texture_group = 0;
  // An empty free list takes P as its head; otherwise P goes second.
  const uint32_t head = g.free;
  if (head == 0) {
    g.free = address;
    return;
  }
  auto& h = guest::at<LobbyParticle>(base, head);
  const uint32_t second = h.next;
  p.previous = head;
  p.next = second;
  if (second != 0) guest::at<LobbyParticle>(base, second).previous = address;
  h.next = address;
}

void destroy(PPCContext& ctx, uint8_t* base, uint32_t table) {
  const uint32_t emitter = r32(ctx.r3);
  const uint32_t flags = r32(ctx.r4);
  guest::store_u32(base, emitter, table);
  if ((flags & 1) != 0) {
    ctx.r3 = emitter;
    sub_829EE200(ctx, base);
  }
  ctx.r3 = emitter;
}

}  // namespace
}  // namespace velra::game::online

using namespace velra::game::online;

// Spawn step: r3 = emitter, r4 = a (the spawn point of the default
// callback), r5 = b, r6 = c. The predicate (+76) is asked with r3 = a, r4 =
// c; when it answers 0 that is the result, otherwise the spawn callback
// (+68) runs with r3 = emitter, r4 = a, r5 = b and its r3 is the result.
PPC_FUNC_IMPL(__imp__sub_82573058) {
  const uint32_t emitter = r32(ctx.r3);
  const uint64_t a = ctx.r4, b = ctx.r5, c = ctx.r6;
  const auto& g = lobby_particle_group(base, emitter);
  const uint32_t spawn = g.start_routine;
  ctx.r3 = a;
  ctx.r4 = c;
  guest::call_indirect(ctx, base, g.start_test);
  if (r32(ctx.r3) == 0) return;
  ctx.r3 = emitter;
  ctx.r4 = a;
  ctx.r5 = b;
  guest::call_indirect(ctx, base, spawn);
}

// Default spawn callback: r3 = emitter, r4 = the base position (a vector).
// Draws d1, d2, d3 in [0, R), d4 in [0, 1), d5 in [0, 1) and starts one
// particle (method slot 7) at base + (d3 - h, d2, d1 - h, 0) moving along
// that offset times v, rising by g, of size 1 + d4 and lifetime d5 A + B.
// r3 = what the emit method answers.
PPC_FUNC_IMPL(__imp__sub_82576058) {
  const uint32_t emitter = r32(ctx.r3), position = r32(ctx.r4);
  guest::Frame frame(ctx, base, kFrameBytes);
  const float d1 = draw_below(ctx, base, kSprayRange);
  const float d2 = draw_below(ctx, base, kSprayRange);
  const float d3 = draw_below(ctx, base, kSprayRange);
  const float d4 = draw_below(ctx, base, kLobbyParticleOne);
  sub_8273F948(ctx, base);
  const float d5 = static_cast<float>(ctx.f1);

  const float zero = guest::load_f32(base, kLobbyParticleZero);
  const float one = guest::load_f32(base, kLobbyParticleOne);
  const float h = guest::load_f32(base, kHalfRange);
  const float v = guest::load_f32(base, kSpeed);
  const float offset[4] = {d3 - h, d2, d1 - h, zero};
  const uint32_t d = frame.local(kDescription);
  put_vec(base, d, guest::load_f32(base, position) + offset[0],
          guest::load_f32(base, position + 4) + offset[1],
          guest::load_f32(base, position + 8) + offset[2],
          guest::load_f32(base, position + 12) + offset[3]);
  put_vec(base, d + 16, 0.0f, 0.0f, 0.0f, 0.0f);
  put_vec(base, d + 32, offset[0] * v, offset[1] * v, offset[2] * v, offset[3] * v);
  put_vec(base, d + 48, zero, guest::load_f32(base, kRise), zero, zero);
  put_vec(base, d + 64, one, one, one, one);
  const float size = one + d4;
  guest::store_f32(base, d + 80, zero);
  guest::store_f32(base, d + 84, size);
  guest::store_f32(base, d + 88, size);
  guest::store_f32(base, d + 92, zero);
  guest::store_f32(
      base, d + 96,
      static_cast<float>(guest::fma(static_cast<double>(d5),
                                    static_cast<double>(guest::load_f32(base, kLifeSpread)),
                                    static_cast<double>(guest::load_f32(base, kLifeLeast)))));
  guest::store_f32(base, d + 100, zero);
  guest::store_u32(base, d + 104, 1);
  guest::store_u32(base, d + 108, 0);
  guest::store_u32(base, d + 112, 0);
  guest::store_u32(base, d + 116, 0);
  ctx.r4 = d;
  guest::call_virtual(ctx, base, emitter, kEmitSlot);
}

// Update step: r3 = emitter, r4 = the value every particle update gets, r5
// = the value kept at +64. Each live particle, in list order (its next read
// first), runs the update callback (+72, r3 = particle, r4 = r4) and is
// retired when its lifetime is not above its age (a NaN never retires):
// unlinked, reset and put second on the free list (first when it is empty).
PPC_FUNC_IMPL(__imp__sub_825731B0) {
  const uint32_t emitter = r32(ctx.r3);
  const uint64_t value = ctx.r4;
  auto& g = lobby_particle_group(base, emitter);
  g.group_matrix = r32(ctx.r5);
  const float zero = guest::load_f32(base, kLobbyParticleZero);
  const float one = guest::load_f32(base, kLobbyParticleOne);
  for (uint32_t p = g.first; p != 0;) {
    const uint32_t address = p;
    p = guest::at<LobbyParticle>(base, address).next;
    ctx.r3 = address;
    ctx.r4 = value;
    guest::call_indirect(ctx, base, g.update_routine);
    const auto& particle = guest::at<LobbyParticle>(base, address);
    if (static_cast<double>(static_cast<float>(particle.lifetime)) <=
        static_cast<double>(static_cast<float>(particle.window_end))) {
      retire(base, g, address, zero, one);
    }
  }
}

// Draw pass of a lobby particle emitter without depth writes: r3 = emitter,
// r4 = the particle texture bundle reference. No result.
PPC_FUNC_IMPL(__imp__sub_82573330) { draw_lobby_particle_group(ctx, base, 0); }

// Deleting destructors of the two emitter classes: r3 = emitter, r4 = flags.
// The class's table goes back into +0; bit 0 frees the emitter. r3 = the
// emitter.
PPC_FUNC_IMPL(__imp__sub_825730B0) { destroy(ctx, base, kEmitterClass); }
PPC_FUNC_IMPL(__imp__sub_82576308) { destroy(ctx, base, kSingleEmitterClass); }
