// The position grid of a player: nine points {x, z} in a 3 x 3 layout over
// the player's zone of the court (point 0 the middle, 1 and 2 the sides of the
// middle row, 3 to 5 and 6 to 8 the middle and sides of the two depth rows).
// A direction picks one of them. The grid starts from a table of the game
// image, is fitted into a zone given by the player's girl and role, has the
// points nearest to each opponent moved onto that opponent, and is turned to
// the end of the court the team plays on. It is built fresh on every call.
#include <cmath>

#include "minigames/volleyball/court_rules.h"
#include "velra_pch.h"

using namespace velra::game::volleyball;

namespace {

struct GridPoint {
  be<float> x, z;
};
static_assert(sizeof(GridPoint) == 8);
constexpr uint32_t kGridPoints = 9;

// The zone a grid is fitted into, built on the stack.
struct VolleyZoneRecord {
  be<float> centre;  // +0: x centre
  be<float> limit;   // +4: |x| may not exceed it
  be<float> z_min;   // +8
  be<float> z_max;   // +12
};
static_assert(sizeof(VolleyZoneRecord) == 16);

// A girl's rows for one role: the widths and depths of the two depth rows.
struct GirlRows {
  be<float> width1, width2, depth1, depth2;
};
static_assert(sizeof(GirlRows) == 16);

constexpr uint32_t kServeGrid = 0x82B11DC0;  // a player in action state 1
constexpr uint32_t kRoleOneGrid = 0x82B11E50;
constexpr uint32_t kRoleTwoGrid = 0x82B11E98;
constexpr uint32_t kOtherRoleGrid = 0x82B11E08;
constexpr uint32_t kRoleZones = 0x82AE3478;  // 16 bytes per role
constexpr uint32_t kGirlZones = 0x82AE32C8;  // 16 bytes per girl and role: row widths and depths
constexpr uint32_t kGirlOfCode = 0x82BE4B58;

constexpr uint32_t kHalf = 0x820BD90C;         // K: midpoint factor and right-hand threshold
constexpr uint32_t kLeftLimit = 0x821CE398;    // L
constexpr uint32_t kFarDistance = 0x823E9438;  // M: distance a nearest-point search starts from

// Court limits of a point moved onto an opponent when no zone is given.
constexpr uint32_t kXLow = 0x823EBA70, kXLowValue = 0x823EBA88;
constexpr uint32_t kXHigh = 0x82200B94, kXHighValue = 0x823EBA80;
constexpr uint32_t kZLow = 0x821CB16C, kZLowValue = 0x823EBA58;
constexpr uint32_t kZHigh = 0x82289314, kZHighValue = 0x823EB918;

constexpr uint8_t kServeState = 1;
constexpr uint32_t kGridFrame = 0xA0, kGridOffset = 0x50;
constexpr uint32_t kZoneFrame = 0x70, kZoneOffset = 0x50;

GridPoint& grid_point(uint8_t* base, uint32_t grid, int32_t i) {
  return guest::at<GridPoint>(base, grid + sizeof(GridPoint) * static_cast<uint32_t>(i));
}

uint32_t role_grid(uint32_t role) {
  if (role == 1) return kRoleOneGrid;
  if (role == 2) return kRoleTwoGrid;
  return kOtherRoleGrid;
}

// One row's x range around the zone centre a; a row wider than the limit b is
// shifted inward by the excess and its low end cut at -b.
void fit_row(float a, float b, float width, float half, float& lo, float& hi) {
  const float reach = width * half;
  lo = a - reach;
  hi = a + reach;
  if (hi > b) {
    lo = lo - (hi - b);
    hi = b;
    lo = larger(lo, -b);
  }
}

// Fits the grid into the zone of player p and leaves the zone record, with
// its depths raised to the girl's rows, at `zone`.
void fit_grid(uint8_t* base, uint32_t grid, uint32_t p, uint32_t zone_address) {
  const uint32_t t = p & 1;
  const uint32_t role = guest::at<VolleyPlayerRecord>(base, kPlayerRecords + 92 * p).role;
  guest::copy_guest(base, grid, role_grid(role), sizeof(GridPoint) * kGridPoints);

  const float half = image_f32(base, kHalf);
  const float x = character(base, p).position.x.get();
  const float partner_x = character(base, p ^ 2).position.x.get();
  uint32_t right;
  if (half < x) {
    right = 1;
  } else if (image_f32(base, kLeftLimit) > x) {
    right = 0;
  } else {
    right = partner_x < x ? 1 : 0;
  }

  guest::copy_guest(base, zone_address, kRoleZones + 16 * role, sizeof(VolleyZoneRecord));
  VolleyZoneRecord& zone = guest::at<VolleyZoneRecord>(base, zone_address);
  const uint32_t girl = guest::load_u8(base, kGirlOfCode + character(base, p).code);
  const auto& rows = guest::at<GirlRows>(base, kGirlZones + 16 * (3 * girl + role));
  const float width1 = rows.width1, width2 = rows.width2;
  const float depth1 = rows.depth1, depth2 = rows.depth2;
  zone.z_min = larger(zone.z_min, depth1);
  zone.z_max = larger(zone.z_max, depth2);

  const float a = zone.centre, b = zone.limit;
  float lo1, hi1, lo2, hi2;
  fit_row(a, b, width1, half, lo1, hi1);
  fit_row(a, b, width2, half, lo2, hi2);
  if (side_flag(base, t) != right) {
    lo1 = -lo1;
    hi1 = -hi1;
    lo2 = -lo2;
    hi2 = -hi2;
  }
  const float x3 = half * (lo1 + hi1);
  const float x6 = half * (lo2 + hi2);
  const float xs[kGridPoints] = {
      half * (x3 + x6), half * (lo1 + lo2), half * (hi1 + hi2), x3, lo1, hi1, x6, lo2, hi2};
  const float middle = half * (depth1 + depth2);
  for (uint32_t i = 0; i < kGridPoints; ++i) {
    GridPoint& point = grid_point(base, grid, static_cast<int32_t>(i));
    point.x = xs[i];
    point.z = i < 3 ? middle : i < 6 ? depth1 : depth2;
  }
}

// The nearest and second nearest grid points to (x, z); -1 where no point
// lies nearer than the starting distance.
struct Nearest {
  int32_t best = -1, second = -1;
  float best_distance = 0.0f, second_distance = 0.0f;
};

Nearest nearest_points(uint8_t* base, uint32_t grid, float x, float z) {
  Nearest n;
  n.best_distance = n.second_distance = image_f32(base, kFarDistance);
  for (int32_t i = 0; i < static_cast<int32_t>(kGridPoints); ++i) {
    const GridPoint& point = grid_point(base, grid, i);
    const float dx = point.x.get() - x;
    const float dz = point.z.get() - z;
    const float d = std::sqrt(dx * dx + dz * dz);
    if (!(d < n.second_distance)) continue;
    if (d < n.best_distance) {
      n.second = n.best;
      n.second_distance = n.best_distance;
      n.best = i;
      n.best_distance = d;
    } else {
      n.second = i;
      n.second_distance = d;
    }
  }
  return n;
}

}  // namespace

// Writes to r3 the grid point of player r4 that the direction bits r5 pick
// (bit 1 the first depth row, else bit 2 the second, else the middle row;
// bit 4 and bit 8 its two sides), with the neutral height.
PPC_FUNC_IMPL(__imp__sub_82683CF8) {
  const uint32_t out = guest::r32(ctx.r3);
  const uint32_t p = static_cast<uint8_t>(ctx.r4);
  const uint32_t bits = guest::r32(ctx.r5);
  guest::Frame frame(ctx, base, kGridFrame);
  const uint32_t grid = frame.local(kGridOffset);
  ctx.r3 = grid;
  ctx.r4 = p;
  ctx.r5 = 3;
  sub_82683EC8(ctx, base);

  int32_t g = (bits & 1) ? 3 : (bits & 2) ? 6 : 0;
  if (bits & 4) {
    g += 1;
  } else if (bits & 8) {
    g += 2;
  }
  const GridPoint& point = grid_point(base, grid, g);
  VolleyVec3& result = guest::at<VolleyVec3>(base, out);
  result.x = point.x;
  guest::store_u32(base, out + 4, guest::load_u32(base, kNeutralFloat));
  result.z = point.z;
}

// Moves the grid point at r3 onto opponent r4 (in the team frame of the
// opponent's end), kept inside the zone record at r5, or inside the fixed
// court limits when r5 is 0.
PPC_FUNC_IMPL(__imp__sub_82683DB0) {
  const uint32_t point_address = guest::r32(ctx.r3);
  const uint32_t o = static_cast<uint8_t>(ctx.r4);
  const uint32_t zone_address = guest::r32(ctx.r5);
  float x = character(base, o).position.x;
  float z = character(base, o).position.z;
  if (side_flag(base, o) == 0) {
    x = -x;
    z = -z;
  }
  if (zone_address != 0) {
    const VolleyZoneRecord& zone = guest::at<VolleyZoneRecord>(base, zone_address);
    x = smaller(larger(x, -zone.limit.get()), zone.limit.get());
    z = smaller(larger(z, zone.z_min.get()), zone.z_max.get());
  } else {
    x = clamp_to(base, x, kXLow, kXLowValue, kXHigh, kXHighValue);
    z = clamp_to(base, z, kZLow, kZLowValue, kZHigh, kZHighValue);
  }
  GridPoint& point = guest::at<GridPoint>(base, point_address);
  point.x = x;
  point.z = z;
}

// Builds the position grid of player r4 into the 72 bytes at r3.
PPC_FUNC_IMPL(__imp__sub_82683EC8) {
  const uint32_t grid = guest::r32(ctx.r3);
  const uint32_t p = static_cast<uint8_t>(ctx.r4);
  const uint32_t t = p & 1;
  guest::Frame frame(ctx, base, kZoneFrame);
  uint32_t zone = 0;
  if (character(base, p).action_state == kServeState) {
    guest::copy_guest(base, grid, kServeGrid, sizeof(GridPoint) * kGridPoints);
  } else {
    zone = frame.local(kZoneOffset);
    fit_grid(base, grid, p, zone);
  }

  // The opponents are compared in the team frame: mirrored when the team
  // plays on the near end.
  const uint32_t mirror = ((guest::load_u32(base, kSideWord.address) & 0xFF) ^ t) ^ 1;
  const uint32_t opponents[2] = {1 - t, 3 - t};
  Nearest nearest[2];
  for (uint32_t k = 0; k < 2; ++k) {
    float x = character(base, opponents[k]).position.x;
    float z = character(base, opponents[k]).position.z;
    if (mirror == 0) {
      x = -x;
      z = -z;
    }
    nearest[k] = nearest_points(base, grid, x, z);
  }
  int32_t chosen[2] = {nearest[0].best, nearest[1].best};
  if (chosen[0] == chosen[1]) {
    if (nearest[0].best_distance < nearest[1].best_distance) {
      chosen[1] = nearest[1].second;
    } else {
      chosen[0] = nearest[0].second;
    }
  }
  // An opponent with no point nearer than the starting distance leaves the
  // grid as it is.
  for (uint32_t k = 0; k < 2; ++k) {
    if (chosen[k] < 0) continue;
    ctx.r3 = grid + sizeof(GridPoint) * static_cast<uint32_t>(chosen[k]);
    ctx.r4 = opponents[k];
    ctx.r5 = zone;
    sub_82683DB0(ctx, base);
  }
  if (mirror == 0) {
    for (uint32_t i = 0; i < kGridPoints; ++i) {
      GridPoint& point = grid_point(base, grid, static_cast<int32_t>(i));
      point.x = -point.x.get();
      point.z = -point.z.get();
    }
  }
}
