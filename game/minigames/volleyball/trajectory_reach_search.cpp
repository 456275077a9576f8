// The reach search of the computer players: while the ball flies, a player
// walks the predicted trajectory from the ball's current frame on, point by
// point and midpoint by midpoint, and asks the timing check of the reach
// class each candidate's distance gives whether the ball comes there at the
// moment that reach action needs. The search keeps the best class found (the
// earliest of equal rank) and answers its action; the yes/no test stops at
// the first candidate that passes. When nothing passes, the fallback
// compares four look-ahead points with the contact point of the action that
// would reach each and takes the nearest, or one of two fallback actions
// when even that is too far.
#include <cmath>

#include "minigames/volleyball/volleyball_records.h"
#include "velra_pch.h"

using namespace velra::game::volleyball;

namespace {

constexpr uint32_t kReachLimit = 0x82C09C48;    // R: no check from this distance on
constexpr uint32_t kHeightWeight = 0x823EBD7C;  // W
constexpr uint32_t kHalf = 0x820BD90C;          // F2: midpoint factor
constexpr uint32_t kSineFactor = 0x8228B9B0;    // FR
constexpr uint32_t kFarthest = 0x823EBEBC;      // FB: the fallback's starting distance
constexpr uint32_t kFallbackFar = 0x821CE4A4;   // FF
constexpr uint32_t kFallbackNear = 0x82064468;  // FN
constexpr uint32_t kLookAhead = 0x82B1D340;     // four s32 frame counts
constexpr uint32_t kGirlFallback = 0x82ADE6E4;  // u16 action per girl
constexpr uint32_t kGirlIndex = 0x82BE4B58;     // u8 girl per character code
constexpr uint32_t kQuarterTurn = 0x4000;
constexpr uint16_t kDefaultReach = 199;
constexpr uint16_t kCloseFallback = 180;
constexpr uint32_t kLookAheadCount = 4;

float image(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }

VolleyReachChoice& choice(uint8_t* base, uint32_t p) {
  return guest::at<VolleyReachChoice>(base, kReachChoices + 16 * p);
}

uint32_t trajectory_point(uint32_t i) {
  return ball_field(offsetof(VolleyBallState, trajectory)) + 12 * i;
}

// The sector, band and class of the last classification become the chosen
// reach of the player.
void keep_reach(uint8_t* base, uint32_t p) {
  const VolleyReachChoice& c = choice(base, p);
  VolleyPlayerRecord& r = player_record(base, p);
  r.sector = c.sector;
  r.band = c.band;
  r.reach = c.reach;
}

// The timing checks by reach class.
constexpr PPCFunc* kTimingChecks[4] = {sub_82677238, sub_82677310, sub_826773E8, sub_826774C0};

// One walk along the predicted trajectory for player p. The player's
// position, the limits and the side never change during a walk, so they are
// read once; the point count is read again at every step.
class ReachWalk {
 public:
  ReachWalk(PPCContext& ctx, uint8_t* base, uint32_t p, const guest::Frame& frame)
      : ctx_(ctx), base_(base), p_(p), slots_(frame.local(80)), midpoint_(frame.local(96)) {
    const CharacterState& s = character(base, p);
    sx_ = s.position.x;
    sy_ = s.position.y;
    sz_ = s.position.z;
    h_ = image(base, kReachHeight);
    w_ = image(base, kHeightWeight);
    r_ = image(base, kReachLimit);
    d1_ = image(base, kNearReach);
    d2_ = image(base, kMiddleReach);
    net_ = image(base, kNeutralFloat);
    half_ = image(base, kHalf);
    side_ = kSideWord(base).get() ^ (p & 1);
    // The action slot starts at the default reach, the spare slot at 0.
    guest::store_u16(base, action_slot(), kDefaultReach);
    guest::store_u32(base, spare_slot(), 0);
  }

  uint32_t action_slot() const { return slots_; }
  uint32_t spare_slot() const { return slots_ + 4; }
  uint16_t action() const { return guest::load_u16(base_, action_slot()); }
  uint32_t spare() const { return guest::load_u32(base_, spare_slot()); }

  // Writes the base frame and answers the first index of the walk: the
  // ball's current frame, or 0 before the first whole frame of a flight
  // (index -1 would lie before the table).
  int32_t start() {
    const int32_t base_frame = ball(base_).whole_frames.get() - 1;
    choice(base_, p_).base_frame = base_frame;
    return base_frame < 0 ? 0 : base_frame;
  }
  bool more(int32_t i) const { return i < ball(base_).trajectory_count.get(); }

  // Tests the midpoint before point i (from i = 1 on) and then point i, in
  // that order; `found` sees each candidate whose timing check passes and
  // answers true to end the walk.
  template <typename Found>
  bool step(int32_t i, Found&& found) {
    const auto u = static_cast<uint32_t>(i);
    const auto& point = guest::at<VolleyVec3>(base_, trajectory_point(u));
    const float qx = point.x, qy = point.y, qz = point.z;
    if (i >= 1) {
      const auto& prior = guest::at<VolleyVec3>(base_, trajectory_point(u - 1));
      const float mx = half_ * (prior.x.get() + qx);
      const float my = half_ * (prior.y.get() + qy);
      const float mz = half_ * (prior.z.get() + qz);
      const int reach = reach_class(mx, my, mz);
      if (reach >= 0) {
        guest::at<VolleyVec3>(base_, midpoint_) = {mx, my, mz};
        if (check(reach, u, midpoint_) && found()) return true;
      }
    }
    const int reach = reach_class(qx, qy, qz);
    return reach >= 0 && check(reach, u, 0) && found();
  }

 private:
  // The class of the timing check a candidate gets, or -1 for none: off the
  // player's side of the net, or at the reach limit or beyond.
  int reach_class(float qx, float qy, float qz) const {
    if ((qz > net_ ? 1u : 0u) != side_) return -1;
    const float dx = qx - sx_;
    const float dz = qz - sz_;
    float d;
    if (qy - sy_ < h_) {
      const float zz = dz * dz;
      d = std::sqrt(dx * dx + zz);
    } else {
      const float weighted = w_ * (qy - (sy_ + h_));
      d = std::sqrt(weighted * weighted + (dx * dx + dz * dz));
    }
    if (d >= r_) return -1;
    return d > d2_ ? 3 : d > d1_ ? 2 : d > h_ ? 1 : 0;
  }

  bool check(int reach, uint32_t i, uint32_t point) {
    ctx_.r3 = p_;
    ctx_.r4 = i;
    ctx_.r5 = action_slot();
    ctx_.r6 = spare_slot();
    ctx_.r7 = point;
    kTimingChecks[reach](ctx_, base_);
    return guest::r32(ctx_.r3) == 1;
  }

  PPCContext& ctx_;
  uint8_t* base_;
  uint32_t p_;
  uint32_t slots_, midpoint_;
  float sx_, sy_, sz_;
  float h_, w_, r_, d1_, d2_, net_, half_;
  uint32_t side_;  // 1 when player p's side is z > the net plane
};

}  // namespace

// r3 = the reach action of player r3 for the best reachable candidate of the
// predicted flight, or the fallback's answer; 199 without writing anything
// unless the ball flies (states 1, 2, 3 and 5).
PPC_FUNC_IMPL(__imp__sub_82677B38) {
  const uint32_t p = guest::r32(ctx.r3);
  const uint8_t state = ball(base).ball_state;
  if (state != 1 && state != 2 && state != 3 && state != 5) {
    ctx.r3 = kDefaultReach;
    return;
  }
  guest::Frame frame(ctx, base, 176);
  ReachWalk walk(ctx, base, p, frame);
  int32_t best_rank = 0;
  uint16_t best_action = kDefaultReach;
  uint32_t best_spare = 0;
  int32_t i = walk.start();
  for (; walk.more(i); ++i) {
    // A better class replaces an earlier find, an equal rank never does.
    walk.step(i, [&] {
      const int32_t rank = choice(base, p).rank.get();
      if (best_rank < rank) {
        best_rank = rank;
        best_action = walk.action();
        best_spare = walk.spare();
        keep_reach(base, p);
        choice(base, p).index = i;
      }
      return false;
    });
  }
  if (best_rank == 0) {
    ctx.r3 = p;
    sub_82677598(ctx, base);
    player_record(base, p).rank = 0;
    ai_script(base, p).reach_found = 0;
    return;
  }
  player_record(base, p).rank = static_cast<uint8_t>(best_rank);
  ai_script(base, p).spare = static_cast<uint8_t>(best_spare);
  ai_script(base, p).reach_found = 1;
  ctx.r3 = best_action;
}

// r3 = 1 when some candidate of player r3's walk passes its timing check.
PPC_FUNC_IMPL(__imp__sub_826777C0) {
  const uint32_t p = guest::r32(ctx.r3);
  guest::Frame frame(ctx, base, 176);
  ReachWalk walk(ctx, base, p, frame);
  for (int32_t i = walk.start(); walk.more(i); ++i) {
    if (walk.step(i, [] { return true; })) {
      ctx.r3 = 1;
      return;
    }
  }
  ctx.r3 = 0;
}

// r3 = the reach action of player r3 whose contact point comes nearest to one
// of four look-ahead points of the trajectory; the girl's fallback action when
// none comes within FF, 180 when the nearest is beyond FN.
PPC_FUNC_IMPL(__imp__sub_82677598) {
  const uint32_t p = guest::r32(ctx.r3);
  guest::Frame frame(ctx, base, 144);
  const uint32_t scratch = frame.local(80);
  const uint32_t sine = frame.local(96), cosine = frame.local(100);
  float best = image(base, kFarthest);
  uint16_t best_action = kDefaultReach;
  for (uint32_t k = 0; k < kLookAheadCount; ++k) {
    const int32_t count = ball(base).trajectory_count.get();
    int32_t idx = choice(base, p).base_frame.get() +
                  static_cast<int32_t>(guest::load_u32(base, kLookAhead + 4 * k));
    if (idx >= count) idx = count - 1;
    // An empty table, or a base before its start, reads its first point.
    if (idx < 0) idx = 0;
    guest::at<VolleyVec3>(base, scratch) =
        guest::at<VolleyVec3>(base, trajectory_point(static_cast<uint32_t>(idx)));

    ctx.r3 = p;
    ctx.r4 = scratch;
    sub_82676EC8(ctx, base);
    const auto a = static_cast<uint16_t>(ctx.r3);

    const CharacterState& s = character(base, p);
    ctx.r3 = s.facing.get() + kQuarterTurn;
    ctx.r4 = sine;
    ctx.r5 = cosine;
    sub_8262C1B8(ctx, base);
    const float sn = guest::load_f32(base, sine) * image(base, kSineFactor);
    const float cs = guest::load_f32(base, cosine);

    const VolleyVec3& o = guest::at<VolleyActionTiming>(base, kActionTiming + 24u * a).contact;
    const float ox = o.x, oy = o.y, oz = o.z;
    const float cx = s.position.x.get() + (ox * cs - oz * sn);
    const float cy = s.position.y.get() + oy;
    const float cz = s.position.z.get() + (oz * cs + ox * sn);
    const VolleyVec3& pt = guest::at<VolleyVec3>(base, scratch);
    const float ex = pt.x.get() - cx, ey = pt.y.get() - cy, ez = pt.z.get() - cz;
    const float e = std::sqrt((ey * ey + ez * ez) + ex * ex);
    if (e < best) {
      best = e;
      best_action = a;
      choice(base, p).index = idx;
      keep_reach(base, p);
    }
  }
  if (best > image(base, kFallbackFar)) {
    const uint8_t girl = guest::load_u8(base, kGirlIndex + character(base, p).code);
    ctx.r3 = guest::load_u16(base, kGirlFallback + 2u * girl);
  } else if (best > image(base, kFallbackNear)) {
    ctx.r3 = kCloseFallback;
  } else {
    ctx.r3 = best_action;
  }
}
