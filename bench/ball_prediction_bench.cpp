// The volleyball's predicted trajectory and the computer player's reach
// search along it, through their translated entry points, against host
// references of the same formulas on host-order floats:
//
//   ball_prediction_600/{ours,host}  the after-launch update over a damped
//                                    flight that stays up for more than 600
//                                    frames: the later clearance crossing,
//                                    then 600 model positions (one
//                                    exponential each).
//   reach_search_600/{ours,host}     the reach search over those 600 points
//                                    and their midpoints, every candidate
//                                    near enough for a timing check (two
//                                    arc tangents for a point above the
//                                    reach height), the find kept by rank.
//
// Both references give the same bits as the translated routines; the pairs
// skip with an error when they do not.
#include <benchmark/benchmark.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "guest_world.h"
#include "minigames/volleyball/volleyball_records.h"

namespace velra::bench {
namespace {

using namespace velra::game::volleyball;

// Flight model and prediction constants.
constexpr float kZero = 0.0f, kOne = 1.0f;
// These are the factors of the quadratic formula in later_crossing: a = -0.5 * gravity, 4ac and
// 2a.
constexpr float kQuadratic = -0.5f, kDiscriminant = 4.0f, kDenominator = 2.0f;
constexpr float kGravityScale = 0.5f;  // also the midpoint factor
// kNever is the crossing time reported when the flight does not reach the clearance height at all.
constexpr float kNever = -1.0f, kClearance = 0.5f;
// Reach constants.
constexpr float kReach = 1.5f, kNear = 3.0f, kMiddle = 6.0f, kLimit = 1000.0f, kWeight = 0.75f;
// About 65536 / (2 * pi), which turns radians into angle units with 65536 to the turn; a quarter
// turn is 16384.
constexpr float kDirection = 10430.378f, kElevation = 10430.378f;
// The window admits all 600 frames, so the contact time decides: only frames 590 to 598 lie within
// the 8 frames allowed after it.
constexpr int32_t kEarliest = -1000, kLatest = 1000, kContactTime = 590;

// The flight: from (0, 1, -40) along +x and +z, damped, down after 700 frames.
constexpr std::array<float, 3> kOrigin{0.0f, 1.0f, -40.0f};
// With this gravity the height returns to 0.5 at about 701.4 frames, well past the 600-point cap.
constexpr std::array<float, 3> kVelocity{0.5f, 0.35f, 0.05f};
constexpr float kGravity = 0.001f, kDamping = 0.004f, kClock = 1.0f;
constexpr std::array<float, 3> kPlayer{50.0f, 0.0f, -30.0f};
constexpr uint32_t kPlayerFacing = 0x3000;

void put_f32(uint8_t* base, uint32_t at, float v) { guest::store_f32(base, at, v); }

void put_world(GuestWorld& world) {
  uint8_t* base = world.base;
  // The translated routines read their constants from guest memory, so each one the host reference
  // uses is stored at its guest address here.
  const std::pair<uint32_t, float> constants[] = {
      {kNeutralFloat, kZero},      {kUnitFloat, kOne},         {0x821CE398, kQuadratic},
      {0x821CE5A0, kDiscriminant}, {0x821CE4A4, kDenominator}, {kGravityFactor, kGravityScale},
      {0x8228B9B0, kNever},        {0x82064494, kClearance},   {kReachHeight, kReach},
      {kNearReach, kNear},         {kMiddleReach, kMiddle},    {0x82C09C48, kLimit},
      {0x823EBD7C, kWeight},       {0x823EBD88, kDirection},   {0x823EB94C, kElevation},
  };
  for (const auto& [a, v] : constants) put_f32(base, a, v);
  for (uint32_t c = 0; c < 4; ++c) {
    // Four rows of five words, one row per reach class: the latest frame comes first, then the
    // earliest ones. The rows end where the contact times begin.
    for (uint32_t b = 0; b < 5; ++b)
      guest::store_u32(base, 0x82B1D360 + 20 * c + 4 * b,
                       static_cast<uint32_t>(b == 0 ? kLatest : kEarliest));
  }
  // 8 sectors of 20 entries each, indexed as 20 * sector + 5 * class + band.
  for (uint32_t e = 0; e < 160; ++e)
    guest::store_u32(base, 0x82B1D3B0 + 4 * e, static_cast<uint32_t>(kContactTime));
  VolleyBallState& b = ball(base);
  b.origin = {kOrigin[0], kOrigin[1], kOrigin[2]};
  b.flight_velocity = {kVelocity[0], kVelocity[1], kVelocity[2]};
  b.gravity = kGravity;
  b.damping = kDamping;
  b.ball_t = kClock;
  b.whole_frames = 1;
  b.ball_state = 1;
  kMatchPhase(base) = 3;
  CharacterState& s = character(base, 0);
  s.position = {kPlayer[0], kPlayer[1], kPlayer[2]};
  s.facing = kPlayerFacing;
}

void predict(GuestWorld& world) {
  // Raised again before every call, so each timed pass enters the update with the same flag.
  kLaunchFlag(world.base) = 1;
  sub_82684E58(world.ctx, world.base);
}

uint32_t search(GuestWorld& world) {
  // r3 carries the argument in and the action out, so it has to be reset for each call.
  world.ctx.r3 = 0;
  sub_82677B38(world.ctx, world.base);
  return guest::r32(world.ctx.r3);
}

// ---- Host reference ----

using Vec3 = std::array<float, 3>;

// Rounds once instead of twice. Replacing it with a separate multiply and add could change the
// last bit and fail the comparison.
float fused(float a, float b, float c) { return guest::fma(a, b, c); }

// Casting a float outside the int32_t range is undefined in C++, so the limits are handled first;
// NaN gives the minimum.
int32_t saturate(float v) {
  if (std::isnan(v)) return std::numeric_limits<int32_t>::min();
  if (v >= 2147483648.0f) return std::numeric_limits<int32_t>::max();
  if (v <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
}

float arc_tangent(float y, float x) {
  // Computed in double and rounded to float once at the end, as the bit comparison depends on the
  // rounding.
  return static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x)));
}

// The flight and the model constants as the reference holds them: plain
// host floats, read at run time like the guest's.
struct HostFlight {
  Vec3 origin = kOrigin, velocity = kVelocity;
  float gravity = kGravity, damping = kDamping, clock = kClock;
  float zero = kZero, one = kOne, quadratic = kQuadratic, discriminant = kDiscriminant;
  float denominator = kDenominator, gravity_scale = kGravityScale, never = kNever;
  float clearance = kClearance;
};

struct HostPrediction {
  HostFlight f;
  // Distance factor under damping k: (1 - exp(-k * tau)) / k. For tau = 599 and k = 0.004 it is
  // about 227.2 instead of 599. Zero damping would divide by zero, so it returns tau itself.
  float displacement(float tau) const {
    if (f.damping == f.zero) return tau;
    const float e = static_cast<float>(std::exp(static_cast<double>(-(f.damping * tau))));
    if (!std::isfinite(e)) return tau;
    return (e - f.one) / -f.damping;
  }
  // Solves origin y + velocity y * t - gravity / 2 * t * t = h for t and returns the larger root.
  // For h = 0.5 the roots are about 701.4 and -1.4.
  float later_crossing(float h) const {
    const float a = f.quadratic * f.gravity;
    const float c = f.origin[1] - h, b = f.velocity[1];
    const float disc = fused(b, b, -((a * c) * f.discriminant));
    // A negative discriminant means the height is never met; leaving here also keeps the square
    // root from producing NaN.
    if (f.zero > disc) return f.never;
    const float s = std::sqrt(disc), den = f.denominator * a;
    const float lo = (-b - s) / den, hi = (s - b) / den;
    // With positive gravity den is negative, which makes lo the larger root, so the two must be
    // compared rather than picked by name.
    return hi < lo ? lo : hi;
  }
  void build(std::vector<Vec3>& points) const {
    // Only the low 16 bits count, read as signed: 700.4 becomes 700 and is then capped at 600,
    // while 40000 would wrap to -25536 and end as 0. A missing crossing gives -2 and also ends as
    // 0.
    int32_t count = static_cast<int16_t>(saturate(later_crossing(f.clearance) - f.clock) & 0xFFFF);
    if (count < 0) count = 0;
    if (count > 600) count = 600;
    points.resize(static_cast<size_t>(count));
    float dt = f.zero;
    for (Vec3& p : points) {
      // With the clock at 1 the first tau is 0, so the first point is the origin itself.
      const float tau = (f.clock + dt) - f.one;
      const float d = displacement(tau);
      const float u = fused(f.velocity[1], tau, f.origin[1]);
      p[0] = fused(d, f.velocity[0], f.origin[0]);
      // Equals u minus half of gravity * tau squared, arranged so that the rounding matches.
      // Damping applies to x and z only; at tau = 599 the height is about 31.25.
      p[1] = -fused(tau * (f.gravity * tau), f.gravity_scale, -u);
      p[2] = fused(d, f.velocity[2], f.origin[2]);
      dt = dt + f.one;
    }
  }
};

struct HostFind {
  uint32_t action;
  // An index of -1 means that nothing was found.
  int32_t index, rank;
  uint32_t spare;
};

// The player, the reach limits and the timing tables as host values.
struct HostReachData {
  Vec3 player = kPlayer;
  uint32_t facing = kPlayerFacing;
  float reach = kReach, near = kNear, middle = kMiddle, limit = kLimit, weight = kWeight;
  float direction = kDirection, elevation = kElevation, half = kGravityScale, net = kZero;
  std::array<int32_t, 4> earliest{kEarliest, kEarliest, kEarliest, kEarliest};
  std::array<int32_t, 4> latest{kLatest, kLatest, kLatest, kLatest};
  std::array<int32_t, 160> contact_times;
  HostReachData() { contact_times.fill(kContactTime); }
};

struct HostReach {
  // A reference, so the vector must outlive the search object.
  const std::vector<Vec3>& points;
  HostReachData r;
  int32_t base_frame = 0;

  // The timing check of class c at trajectory index i for point q.
  bool check(uint32_t c, int32_t i, const Vec3& q, uint32_t& action, uint32_t& spare,
             int32_t& rank) const {
    // Class 1 ranks highest and class 0 lowest; the order is not that of distance.
    static constexpr int32_t kRanks[4] = {1, 4, 3, 2};
    // Classes 0 to 3 have 2, 3, 4 and 4 elevation bands, and these offsets pack them into 13
    // consecutive actions per sector.
    static constexpr uint32_t kOffsets[4] = {0, 2, 5, 9};
    const int32_t t = i - base_frame;
    if (t < r.earliest[c] || t > r.latest[c] + 8) return false;
    const float dz = q[2] - r.player[2], dx = q[0] - r.player[0];
    const int32_t a = saturate(arc_tangent(dz, dx) * r.direction);
    // Eight sectors of 8192 units, measured against the player's facing, with wraparound. For a =
    // 1000 the sum is 3096 + 12288 = 15384, which is sector 1.
    const uint32_t sector = ((r.facing + ((4096u - static_cast<uint32_t>(a)) & 0xFFFF)) >> 13) & 7;
    uint32_t band = 0;
    // Band 0 is kept for points below the reach height. Above it, the elevation of the weighted
    // excess height over the horizontal distance selects a band from 1 up.
    if (!(q[1] - r.player[1] < r.reach)) {
      const float weighted = r.weight * (q[1] - (r.reach + r.player[1]));
      const float d = std::sqrt(dx * dx + dz * dz);
      const auto e =
          static_cast<uint32_t>(saturate(arc_tangent(weighted, d) * r.elevation)) & 0xFFFF;
      const auto se = static_cast<int32_t>(e);
      if (c == 1) {
        // The limits are one twelfth and one sixth of a turn, or 30 and 60 degrees; the farther
        // classes below use steps of 22.5 degrees.
        band = se < 5461 ? 1 : e < 10922 ? 2 : 3;
      } else if (c >= 2) {
        band = se < 4096 ? 1 : e < 8192 ? 2 : e < 12288 ? 3 : 4;
      } else {
        band = se < 10922 ? 1 : 2;
      }
    }
    // Each sector owns 17 actions: 13 for the raised bands, then 4 for band 0, one per class.
    // Class 3 in sector 1 gives 225 for band 1 and 232 for band 0.
    action = band == 0 ? 212 + 17 * sector + c : 198 + 17 * sector + band + kOffsets[c];
    rank = kRanks[c];
    // The unsigned difference folds two tests into one: frame 589 against 590 wraps to a huge
    // value and is refused along with anything over 8. The action and rank are already written by
    // then, so callers must ignore them on false.
    const uint32_t left = static_cast<uint32_t>(t) -
                          static_cast<uint32_t>(r.contact_times[20 * sector + 5 * c + band]);
    if (left > 8) return false;
    spare = left;
    return true;
  }

  int reach_class(const Vec3& q) const {
    // Points beyond the net plane, z above 0, are out of the player's reach.
    if ((q[2] > r.net ? 1 : 0) != 0) return -1;
    const float dx = q[0] - r.player[0], dz = q[2] - r.player[2];
    float d;
    if (q[1] - r.player[1] < r.reach) {
      d = std::sqrt(dx * dx + dz * dz);
    } else {
      // Height above the reach counts at three quarters in the distance, and height below it not
      // at all.
      const float w = r.weight * (q[1] - (r.player[1] + r.reach));
      d = std::sqrt(w * w + (dx * dx + dz * dz));
    }
    if (d >= r.limit) return -1;
    // Tested from the farthest limit down: a distance of 4 is class 2, and exactly 3 is still
    // class 1.
    return d > r.middle ? 3 : d > r.near ? 2 : d > r.reach ? 1 : 0;
  }

  // For the flight above, the first candidate accepted is the midpoint before point 590. It is
  // class 3, sector 1, band 1, which gives action 225, rank 2 and spare 0.
  HostFind search() const {
    HostFind best{199, -1, 0, 0};
    uint32_t action = 199, spare = 0;
    int32_t rank = 0;
    const auto consider = [&](int32_t i, const Vec3& q) {
      const int c = reach_class(q);
      if (c < 0 || !check(static_cast<uint32_t>(c), i, q, action, spare, rank)) return;
      // The strict comparison keeps the earlier candidate when ranks are equal.
      if (best.rank < rank) best = {action, i, rank, spare};
    };
    for (int32_t i = base_frame; i < static_cast<int32_t>(points.size()); ++i) {
      if (i >= 1) {
        const Vec3& a = points[static_cast<size_t>(i - 1)];
        const Vec3& b = points[static_cast<size_t>(i)];
        // The midpoint comes before the point it leads to and shares its index, so it wins a tie
        // between the two.
        consider(i, {r.half * (a[0] + b[0]), r.half * (a[1] + b[1]), r.half * (a[2] + b[2])});
      }
      consider(i, points[static_cast<size_t>(i)]);
    }
    return best;
  }
};

bool same_points(GuestWorld& world, const std::vector<Vec3>& points) {
  const VolleyBallState& b = ball(world.base);
  // The count must agree first, because the loop below is bounded by the host's size.
  if (b.trajectory_count.get() != static_cast<int16_t>(points.size())) return false;
  for (size_t i = 0; i < points.size(); ++i) {
    const VolleyVec3& g = b.trajectory[i];
    // Comparing bit patterns tells 0.0 from -0.0, which a float comparison would not.
    if (std::bit_cast<uint32_t>(g.x.get()) != std::bit_cast<uint32_t>(points[i][0]) ||
        std::bit_cast<uint32_t>(g.y.get()) != std::bit_cast<uint32_t>(points[i][1]) ||
        std::bit_cast<uint32_t>(g.z.get()) != std::bit_cast<uint32_t>(points[i][2]))
      return false;
  }
  return true;
}

bool same_find(GuestWorld& world, uint32_t action, const HostFind& find) {
  uint8_t* base = world.base;
  const auto& choice = guest::at<VolleyReachChoice>(base, kReachChoices);
  const auto& record = guest::at<VolleyPlayerRecord>(base, kPlayerRecords);
  const auto& script = guest::at<VolleyAiScript>(base, kAiScripts);
  // An empty find fails here on purpose, since agreeing on nothing found would time a search
  // without a result.
  return find.index >= 0 && action == find.action && choice.index.get() == find.index &&
         record.rank == find.rank && script.spare == find.spare && script.reach_found == 1;
}

void BallPrediction_Ours(benchmark::State& state) {
  GuestWorld world;
  put_world(world);
  predict(world);
  std::vector<Vec3> reference;
  HostPrediction{}.build(reference);
  // The full length is required as well, because the item count below assumes 600 points in every
  // pass.
  if (reference.size() != kTrajectoryLength || !same_points(world, reference)) {
    state.SkipWithError("the predicted trajectory differs from the host reference");
    return;
  }
  for (auto _ : state) {
    predict(world);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kTrajectoryLength);
}

void BallPrediction_Host(benchmark::State& state) {
  HostPrediction prediction;
  std::vector<Vec3> points;
  for (auto _ : state) {
    // Makes the inputs opaque to the optimiser, so that the flight cannot be folded into
    // constants.
    benchmark::DoNotOptimize(prediction);
    prediction.build(points);
    benchmark::DoNotOptimize(points.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kTrajectoryLength);
}

void ReachSearch_Ours(benchmark::State& state) {
  GuestWorld world;
  put_world(world);
  // The search walks the trajectory in guest memory, so the prediction has to fill it first.
  predict(world);
  std::vector<Vec3> points;
  HostPrediction{}.build(points);
  const HostFind find = HostReach{points}.search();
  // search runs as an argument, so the guest records are already written when same_find reads
  // them.
  if (!same_points(world, points) || !same_find(world, search(world), find)) {
    state.SkipWithError("the reach search differs from the host reference");
    return;
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(search(world));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kTrajectoryLength);
}

void ReachSearch_Host(benchmark::State& state) {
  std::vector<Vec3> points;
  HostPrediction{}.build(points);
  HostReach reach{points};
  for (auto _ : state) {
    benchmark::DoNotOptimize(points.data());
    // Keeps the limits and tables as run-time values in each pass.
    benchmark::DoNotOptimize(reach.r);
    const HostFind find = reach.search();
    benchmark::DoNotOptimize(find);
    benchmark::ClobberMemory();
  }
  // Counts trajectory points, not candidates: a pass considers 600 points and 599 midpoints.
  state.SetItemsProcessed(state.iterations() * kTrajectoryLength);
}

}  // namespace
}  // namespace velra::bench

BENCHMARK(velra::bench::BallPrediction_Ours)
    ->Name("ball_prediction_600/ours")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(velra::bench::BallPrediction_Host)
    ->Name("ball_prediction_600/host")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(velra::bench::ReachSearch_Ours)
    ->Name("reach_search_600/ours")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(velra::bench::ReachSearch_Host)
    ->Name("reach_search_600/host")
    ->Unit(benchmark::kMicrosecond);
