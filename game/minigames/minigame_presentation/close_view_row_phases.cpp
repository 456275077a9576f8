// The close-view row's exchange phases: the snapshot's cards gather on arcs
// onto card 0's place, the player's current hand stands there as a pile and
// deals out on arcs to the five places (ending in a sparkle burst when the
// hand beats the best one seen so far), or the row rests while a sparkle
// trail runs along it. Each phase frame may raise table sound requests.
#include <cmath>

#include "core/engine/shader_state.h"
#include "minigames/casino_games/particle_pools.h"
#include "minigames/casino_games/sparkle_particles.h"
#include "minigames/minigame_presentation/close_view_row.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::minigame_presentation;
using guest::load_f32;
using guest::load_u32;
using guest::store_u32;
using velra::game::engine::set_vreg;
using velra::game::engine::vreg;
using E = velra::game::casino_games::SparkleEffect;
using velra::game::casino_games::kSparkleEffect;
using velra::game::casino_games::ParticlePool;

// The greatest hand index whose deal-out burst has run.
constexpr uint32_t kBestHandIndex = 0x82D6319C;
constexpr uint32_t kPoolAUsed = kSparkleEffect + E::kPoolA + ParticlePool::kUsedCount;
constexpr uint32_t kPoolBUsed = kSparkleEffect + E::kPoolB + ParticlePool::kUsedCount;
static_assert(kPoolAUsed == 0x83A584AC && kPoolBUsed == 0x83A704BC);

// TableSoundRequest slots: request count, then the parameter index.
constexpr uint32_t kGatherSound = 0x83983FC8, kDealSound = 0x83983FD0, kBestSound = 0x83983FD8;
constexpr uint32_t kSoundParameter = 4;

constexpr uint32_t kTimeStep = 0x823EB99C;
constexpr uint32_t kBurstStep = 0x821CE8EC;
constexpr uint32_t kBurstLow = 0x823EB800, kBurstHigh = 0x823EB870;  // doubles
constexpr uint32_t kBurstStart[2] = {0x82289384, 0x82289370};
constexpr uint32_t kBurstEnd[2] = {0x82289374, 0x82289360};
constexpr uint32_t kStartAdded = 0x823EBD3C, kStartSubtracted = 0x821CE610;
constexpr uint32_t kEndAdded = 0x823EC658;
constexpr uint32_t kAngleFactor = 0x823EB8F8;
constexpr uint32_t kBurstRadiusFactor = 0x821CE348;
constexpr uint32_t kBurstDepth = 0x823EC65C;
constexpr uint32_t kBurstParameters = 0x82289600;
constexpr uint32_t kBurstPoints = 6;
// Burst points come in the deal-out frames whose raised counter is below this.
constexpr int32_t kBurstFrames = 7;
// Phases 0 and 2 draw their end position from the counter past this.
constexpr int32_t kArcFrames = 5;
constexpr int32_t kPileFrames = 4;
constexpr int32_t kTrailFrames = 20;
constexpr uint32_t kTrailSparkles = 10;  // bound of the opening burst's random size
constexpr uint32_t kTrailLength = 20;

void request_sound(uint8_t* base, uint32_t slot) {
  store_u32(base, slot, load_u32(base, slot) + 1);
  store_u32(base, slot + kSoundParameter, 2);
}

Vec4 arc(PPCContext& ctx, uint8_t* base, const Vec4& from, const Vec4& to,
         const CloseRowLayout& layout, float t) {
  set_vreg(ctx, 1, from);
  set_vreg(ctx, 2, to);
  set_vreg(ctx, 3, layout.arc_centre);
  ctx.f1 = layout.arc_radius;
  ctx.f2 = t;
  sub_8246F1F0(ctx, base);
  return vreg(ctx, 1);
}

Vec4 device_point(PPCContext& ctx, uint8_t* base, const Vec4& point) {
  set_vreg(ctx, 1, point);
  sub_82445760(ctx, base);
  return vreg(ctx, 1);
}

float libm(PPCContext& ctx, uint8_t* base, void (*fn)(PPCContext&, uint8_t*), float x) {
  ctx.f1 = x;
  fn(ctx, base);
  return static_cast<float>(ctx.f1);
}

int32_t counter(const uint8_t* base) {
  return static_cast<int32_t>(load_u32(base, kCloseRow + kRowCounter));
}
void set_counter(uint8_t* base, int32_t c) {
  store_u32(base, kCloseRow + kRowCounter, static_cast<uint32_t>(c));
}
void set_done(uint8_t* base) { guest::store_u8(base, kCloseRow + kRowDone, 1); }
bool live(const uint8_t* base, uint32_t piece) {
  return load_u32(base, piece + kCardReplace) == 0 && load_u32(base, piece + kCardHandle) == 0;
}

// Phase 0: the snapshot's cards move from their places to card 0's.
void gather(PPCContext& ctx, uint8_t* base, const CloseRowLayout& layout) {
  const int32_t c = counter(base);
  if (c == 0) {
    const float k0 = load_f32(base, kZeroFloat);
    for (uint32_t j = 0; j < kMaxHandCards; ++j)
      for (uint32_t lane = 0; lane < 3; ++lane)
        guest::store_f32(base, kCloseSprings + kCloseSpringSize * j + 4 * lane, k0);
    request_sound(base, kGatherSound);
  }
  float t = static_cast<float>(c) * load_f32(base, kTimeStep);
  set_counter(base, c + 1);
  if (c > kArcFrames) {
    store_u32(base, kCloseRow + kRowPhase, kRowPile);
    set_counter(base, 0);
    t = load_f32(base, kUnitFloat);
  }
  CardPlacer placer(ctx, base);
  const Vec4 home = layout.position(base, 0);
  const float home_spin = layout.spin(base, 0);
  for (uint32_t j = 0; j < close_row_images(base); ++j) {
    const uint32_t piece = kCloseRow + kRowSnapshot + kCardEntrySize * j;
    if (!live(base, piece)) continue;
    const Vec4 own = layout.position(base, j);
    Vec4 q = arc(ctx, base, own, home, layout, t);
    q[2] = q[2] + own[2];
    const float spin = layout.spin(base, j);
    place_close_card(placer, q, kPhaseTilt, spin + t * (home_spin - spin), layout.scale,
                     Facing::Camera, piece);
  }
}

// Phase 1: the player's live pieces without a handle, piled on card 0's place.
void pile(PPCContext& ctx, uint8_t* base, uint32_t player, const CloseRowLayout& layout) {
  set_counter(base, counter(base) + 1);
  CardPlacer placer(ctx, base);
  for (uint32_t j = 0; j < close_row_pieces(base, player); ++j) {
    const uint32_t piece = player + kCardEntrySize * j;
    if (!live(base, piece)) continue;
    place_close_card(placer, layout.position(base, 0), kPhaseTilt, layout.spin(base, 0),
                     layout.scale, Facing::Camera, piece);
  }
  if (counter(base) >= kPileFrames) {
    set_counter(base, 0);
    store_u32(base, kCloseRow + kRowPhase, kRowDealOut);
  }
}

// Six sparkle burst points of the deal-out frame whose raised counter is n,
// spread along an arc about the arc centre.
void burst(PPCContext& ctx, uint8_t* base, const CloseRowLayout& layout, int32_t n) {
  const uint32_t set = load_u32(base, kLayoutFlag) & 1;
  const float k1 = load_f32(base, kUnitFloat);
  const float step = load_f32(base, kBurstStep);
  const float factor = load_f32(base, kAngleFactor);
  const float a = (load_f32(base, kBurstStart[set]) + load_f32(base, kStartAdded) -
                   load_f32(base, kStartSubtracted)) *
                  factor;
  const float b = (load_f32(base, kBurstEnd[set]) + load_f32(base, kEndAdded)) * factor;
  const float r = layout.arc_radius * load_f32(base, kBurstRadiusFactor);
  const float depth = load_f32(base, kBurstDepth);
  const Vec4& centre = layout.arc_centre;
  for (uint32_t k = 0; k < kBurstPoints; ++k) {
    const int32_t m = 5 * n - 5 + static_cast<int32_t>(k);
    float u = static_cast<float>(m) * step;
    if (u < 0.0f) u = static_cast<float>(guest::load_f64(base, kBurstLow));
    if (u - k1 >= 0.0f) u = static_cast<float>(guest::load_f64(base, kBurstHigh));
    const float angle = a + u * (b - a);
    const float cos_a = libm(ctx, base, sub_829ECF20, angle);
    const float sin_a = libm(ctx, base, sub_829ECE48, angle);
    const Vec4 point = {centre[0] + cos_a * r, centre[1] + sin_a * r, depth, 0.0f};
    const float dx = point[0] - centre[0], dy = point[1] - centre[1], dz = point[2] - centre[2];
    const float length = std::sqrt(dx * dx + dy * dy + dz * dz);
    const Vec4 dir = length > 0.0f ? Vec4{dx / length, dy / length, dz / length, 0.0f}
                                   : Vec4{0.0f, 0.0f, 0.0f, 0.0f};
    const Vec4 at = device_point(ctx, base, point);
    set_vreg(ctx, 1, at);
    set_vreg(ctx, 2, dir);
    ctx.r3 = kBurstParameters;
    sub_8246F410(ctx, base);
  }
}

// Phase 2: the player's pieces move from card 0's place to their own; a new
// best hand ends in a sparkle burst and the phase is done only once its
// sparkles are gone.
void deal_out(PPCContext& ctx, uint8_t* base, uint32_t player, const CloseRowLayout& layout) {
  const int32_t c = counter(base);
  const uint32_t hand = load_u32(base, player + 128);
  if (c == 0) {
    request_sound(base, kDealSound);
    if (hand > load_u32(base, kBestHandIndex)) request_sound(base, kBestSound);
  }
  float t = static_cast<float>(c) * load_f32(base, kTimeStep);
  set_counter(base, c + 1);
  if (c > kArcFrames) {
    t = load_f32(base, kUnitFloat);
    if (load_u32(base, player + 164) == 0 || hand <= load_u32(base, kBestHandIndex)) {
      set_done(base);
    } else if (load_u32(base, kPoolAUsed) == 0 && load_u32(base, kPoolBUsed) == 0) {
      set_done(base);
      store_u32(base, kBestHandIndex, hand);
    }
  }
  CardPlacer placer(ctx, base);
  const Vec4 home = layout.position(base, 0);
  const float home_spin = layout.spin(base, 0);
  for (uint32_t j = 0; j < close_row_pieces(base, player); ++j) {
    const Vec4 own = layout.position(base, j);
    Vec4 q = arc(ctx, base, home, own, layout, t);
    q[2] = q[2] + own[2];
    place_close_card(placer, q, kPhaseTilt, home_spin + t * (layout.spin(base, j) - home_spin),
                     layout.scale, Facing::Camera, player + kCardEntrySize * j);
    if (j == kMaxHandCards - 1 && load_u32(base, player + 128) > load_u32(base, kBestHandIndex) &&
        counter(base) < kBurstFrames)
      burst(ctx, base, layout, counter(base));
  }
}

// Phase 3: the row at rest; the trail starts on the phase's first frame.
void trail(PPCContext& ctx, uint8_t* base, uint32_t player, const CloseRowLayout& layout) {
  const int32_t c = counter(base);
  if (c == 0) {
    uint32_t sparkles;
    {
      guest::Frame frame(ctx, base, 0x60);
      const uint32_t bound = frame.local(0x50);
      store_u32(base, bound, kTrailSparkles);
      ctx.r3 = bound;
      sub_8273FAB8(ctx, base);
      sparkles = guest::r32(ctx.r3);
    }
    const Vec4 end = device_point(ctx, base, layout.position(base, 4));
    const Vec4 start = device_point(ctx, base, layout.position(base, 0));
    ctx.r3 = kSparkleEffect;
    ctx.r4 = sparkles;
    ctx.r5 = kTrailLength;
    set_vreg(ctx, 1, start);
    set_vreg(ctx, 2, end);
    sub_82443C60(ctx, base);
  }
  set_counter(base, c + 1);
  if (c >= kTrailFrames) set_done(base);
  ctx.r3 = player;
  ctx.r4 = layout.positions;
  ctx.r5 = layout.spins;
  ctx.r6 = 1;
  ctx.r7 = 2;
  set_vreg(ctx, 1, layout.scale);
  sub_8246E738(ctx, base);
}

}  // namespace

namespace velra::game::minigame_presentation {

void close_row_phase(PPCContext& ctx, uint8_t* base, uint32_t player) {
  const CloseRowLayout layout = CloseRowLayout::read(base);
  switch (load_u32(base, kCloseRow + kRowPhase)) {
    case kRowGather: gather(ctx, base, layout); break;
    case kRowPile: pile(ctx, base, player, layout); break;
    case kRowDealOut: deal_out(ctx, base, player, layout); break;
    case kRowTrail: trail(ctx, base, player, layout); break;
    default:
      // An unknown phase has nothing to show; finish so the rules can clear
      // the handle instead of waiting for it forever.
      set_done(base);
      break;
  }
}

}  // namespace velra::game::minigame_presentation
