// Reach classification of the computer players: a point near a player is
// named by its direction sector around the player (eighths of a turn from the
// facing), its height band (how steeply it lies above the reach height) and
// its reach class (how far it is), and the three numbers give one of the 136
// reach actions, ids 199 to 334. The timing checks tell the reach search
// whether the ball comes to a trajectory point at the moment the reach action
// for it needs. Each classification leaves its numbers and rank in the
// player's `VolleyReachChoice` record for the search to read straight after.
#include <cmath>

#include "minigames/volleyball/volleyball_records.h"
#include "platform/crt/crt.h"
#include "velra_pch.h"

using namespace velra::game::volleyball;

namespace {

constexpr uint32_t kHeightWeight = 0x823EBD7C;      // W
constexpr uint32_t kDirectionScale = 0x823EBD88;    // A8: radians to angle units
constexpr uint32_t kElevationScale = 0x823EB94C;    // A4: radians to angle units
constexpr uint32_t kReachWindows = 0x82B1D360;      // s32 [class][band]
constexpr uint32_t kContactTimes = 0x82B1D3B0;      // s32 [sector][class][band]
constexpr uint32_t kTrajectoryPoints = 0x8394E8F4;  // `VolleyBallState` +124

float image(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }
int32_t word(const uint8_t* base, uint32_t address) {
  return static_cast<int32_t>(guest::load_u32(base, address));
}

VolleyReachChoice& choice(uint8_t* base, uint32_t p) {
  return guest::at<VolleyReachChoice>(base, kReachChoices + 16 * p);
}

// An arc tangent in radians as a whole number of angle units.
int32_t angle_units(PPCContext& ctx, uint8_t* base, float y, float x, uint32_t scale) {
  const float radians = velra::crt::math_atan2(ctx, base, y, x);
  return guest::to_s32(radians * image(base, scale));
}

// Where a point lies from the player: the offsets along and across the net,
// the height offset above the reach height, and the direction sector.
struct PointOffset {
  float dx, dz;
  float y;       // the point's height
  float ground;  // the player's height
  uint32_t sector;
};

PointOffset offset_of(PPCContext& ctx, uint8_t* base, uint32_t p, uint32_t point) {
  const CharacterState& s = character(base, p);
  const auto& at = guest::at<VolleyVec3>(base, point);
  PointOffset o{};
  o.dz = at.z.get() - s.position.z.get();
  o.dx = at.x.get() - s.position.x.get();
  o.y = at.y;
  o.ground = s.position.y;
  const int32_t a = angle_units(ctx, base, o.dz, o.dx, kDirectionScale);
  const uint32_t turn = (4096u - static_cast<uint32_t>(a)) & 0xFFFF;
  o.sector = ((s.facing.get() + turn) >> 13) & 7;
  return o;
}

// The elevation of the point above the reach height, 0 to 65535, with the
// weighted height h·W it is measured on.
uint32_t elevation(PPCContext& ctx, uint8_t* base, float weighted, float distance) {
  return static_cast<uint32_t>(angle_units(ctx, base, weighted, distance, kElevationScale)) &
         0xFFFF;
}

float weighted_height(const uint8_t* base, const PointOffset& o) {
  const float h = o.y - (image(base, kReachHeight) + o.ground);
  return image(base, kHeightWeight) * h;
}

uint32_t height_band(PPCContext& ctx, uint8_t* base, uint32_t reach, uint32_t e) {
  ctx.r3 = reach;
  ctx.r4 = e;
  sub_82676E60(ctx, base);
  return guest::r32(ctx.r3);
}

void reach_action(PPCContext& ctx, uint8_t* base, uint32_t p, uint32_t sector, uint32_t band,
                  uint32_t reach) {
  ctx.r3 = p;
  ctx.r4 = sector;
  ctx.r5 = band;
  ctx.r6 = reach;
  sub_82676D58(ctx, base);
}

// The arrival window of one reach class: the two words of its row of the
// reach-window table that bound the frames until the ball is at the point.
struct TimingWindow {
  uint32_t reach;
  uint32_t earliest;
  uint32_t latest;
};

constexpr TimingWindow kWindows[] = {
    {0, kReachWindows + 8, kReachWindows},
    {1, kReachWindows + 20 + 12, kReachWindows + 20},
    {2, kReachWindows + 40 + 16, kReachWindows + 40},
    {3, kReachWindows + 60 + 16, kReachWindows + 60},
};
static_assert(kWindows[1].earliest == 0x82B1D380 && kWindows[2].earliest == 0x82B1D398 &&
              kWindows[3].earliest == 0x82B1D3AC && kWindows[3].latest == 0x82B1D39C);

// r3 = 1 when the ball arrives at the point in time for the reach action of
// the window's class; the action id goes to r5 once the arrival is within the
// window, the spare frames to r6 only on success.
void timing_check(PPCContext& ctx, uint8_t* base, const TimingWindow& w) {
  const uint32_t p = guest::r32(ctx.r3);
  const uint32_t i = guest::r32(ctx.r4);
  const uint32_t id_out = guest::r32(ctx.r5);
  const uint32_t spare_out = guest::r32(ctx.r6);
  uint32_t point = guest::r32(ctx.r7);
  if (point == 0) point = kTrajectoryPoints + 12 * i;

  const auto t = static_cast<int32_t>(i - static_cast<uint32_t>(choice(base, p).base_frame.get()));
  const int32_t earliest = word(base, w.earliest);
  const auto last = static_cast<int32_t>(guest::load_u32(base, w.latest) + 8u);
  if (t < earliest || t > last) {
    ctx.r3 = 0;
    return;
  }

  ctx.r3 = p;
  ctx.r4 = w.reach;
  ctx.r5 = point;
  sub_826770D0(ctx, base);
  guest::store_u16(base, id_out, static_cast<uint16_t>(ctx.r3));

  const VolleyReachChoice& c = choice(base, p);
  const uint32_t entry = 20u * c.sector + 5u * c.reach + c.band;
  const uint32_t spare =
      static_cast<uint32_t>(t) - guest::load_u32(base, kContactTimes + 4 * entry);
  if (spare > 8) {
    ctx.r3 = 0;
    return;
  }
  guest::store_u32(base, spare_out, spare);
  ctx.r3 = 1;
}

}  // namespace

// The reach action id of (sector r4, band r5, class r6) for player r3, with
// the numbers and the class's rank left in the player's `VolleyReachChoice`.
PPC_FUNC_IMPL(__imp__sub_82676D58) {
  static constexpr uint32_t kClassOffset[4] = {0, 2, 5, 9};
  static constexpr int32_t kRank[4] = {1, 4, 3, 2};
  const uint32_t p = guest::r32(ctx.r3);
  const uint32_t sector = guest::r32(ctx.r4);
  const uint32_t band = guest::r32(ctx.r5);
  const uint32_t reach = guest::r32(ctx.r6);
  VolleyReachChoice& c = choice(base, p);
  c.sector = static_cast<uint8_t>(sector);
  c.band = static_cast<uint8_t>(band);
  c.reach = static_cast<uint8_t>(reach);
  if (reach <= 3) c.rank = kRank[reach];
  // Per sector 17 ids: the banded ids of classes 0 to 3, then one id per class
  // for a point below the reach height.
  const uint32_t id = band == 0 ? 212 + 17 * sector + reach
                                : 198 + 17 * sector + band + (reach <= 3 ? kClassOffset[reach] : 0);
  ctx.r3 = id & 0xFFFF;
}

// The height band 1 to 4 of elevation r4 for reach class r3: class 0 has two
// bands split at 60 degrees, class 1 three at 30 and 60, classes 2 and 3 four
// at 22.5, 45 and 67.5.
PPC_FUNC_IMPL(__imp__sub_82676E60) {
  const uint32_t reach = guest::r32(ctx.r3);
  const uint32_t e = guest::r32(ctx.r4);
  const auto signed_e = static_cast<int32_t>(e);
  uint32_t band;
  if (reach == 1) {
    band = signed_e < 5461 ? 1 : e < 10922 ? 2 : 3;
  } else if (reach == 2 || reach == 3) {
    band = signed_e < 4096 ? 1 : e < 8192 ? 2 : e < 12288 ? 3 : 4;
  } else {
    band = signed_e < 10922 ? 1 : 2;
  }
  ctx.r3 = band;
}

// The reach action of player r3 for the point at r5 with the reach class r4
// given.
PPC_FUNC_IMPL(__imp__sub_826770D0) {
  const uint32_t p = guest::r32(ctx.r3);
  const uint32_t reach = guest::r32(ctx.r4);
  const PointOffset o = offset_of(ctx, base, p, guest::r32(ctx.r5));
  uint32_t band = 0;
  if (!(o.y - o.ground < image(base, kReachHeight))) {
    const float weighted = weighted_height(base, o);
    const float d = std::sqrt(o.dx * o.dx + o.dz * o.dz);
    band = height_band(ctx, base, reach, elevation(ctx, base, weighted, d));
  }
  reach_action(ctx, base, p, o.sector, band, reach);
}

// The reach action of player r3 for the point at r4, the reach class taken
// from the distance: along the ground for a point below the reach height,
// else to the point with its height above the reach height weighted.
PPC_FUNC_IMPL(__imp__sub_82676EC8) {
  const uint32_t p = guest::r32(ctx.r3);
  const PointOffset o = offset_of(ctx, base, p, guest::r32(ctx.r4));
  const float h = image(base, kReachHeight);
  const auto reach_of = [&](float r) -> uint32_t {
    return r < h ? 0 : r < image(base, kNearReach) ? 1 : r < image(base, kMiddleReach) ? 2 : 3;
  };
  uint32_t band = 0;
  uint32_t reach;
  if (o.y - o.ground < h) {
    reach = reach_of(std::sqrt(o.dx * o.dx + o.dz * o.dz));
  } else {
    const float weighted = weighted_height(base, o);
    const uint32_t e = elevation(ctx, base, weighted, std::sqrt(o.dx * o.dx + o.dz * o.dz));
    const float r2 = weighted * weighted + o.dx * o.dx;
    reach = reach_of(std::sqrt(r2 + o.dz * o.dz));
    band = height_band(ctx, base, reach, e);
  }
  reach_action(ctx, base, p, o.sector, band, reach);
}

// The timing checks, one per reach class.
PPC_FUNC_IMPL(__imp__sub_82677238) { timing_check(ctx, base, kWindows[0]); }
PPC_FUNC_IMPL(__imp__sub_82677310) { timing_check(ctx, base, kWindows[1]); }
PPC_FUNC_IMPL(__imp__sub_826773E8) { timing_check(ctx, base, kWindows[2]); }
PPC_FUNC_IMPL(__imp__sub_826774C0) { timing_check(ctx, base, kWindows[3]); }
