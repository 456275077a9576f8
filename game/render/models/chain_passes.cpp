// The pass engine of the dynamic chains. A chain's points are laid out in the
// scratch bank of the worker that runs it: anchors A, offsets B and rest links
// C of 30 vectors each, the position of point i being A[i] + B[i]. Every pass
// first moves the offsets (a pull toward gravity, or a carried velocity), then
// keeps the links' lengths and the ground, applies the neighbour constraints,
// the planar limit with the yaw follow and the axis floor, the end-point
// colliders and the collider pass, and records itself in the points' pass
// states; the next pass starts from the recorded positions.
#include <cmath>

#include "render/models/chain_step.h"
#include "velra_pch.h"

namespace velra::game::model_slots {
namespace {

using engine::Mat4;
using guest::r32;

constexpr uint32_t kClearance = 0x82B7CCB4;      // the ground contact's clearance
constexpr uint32_t kClearanceDrop = 0x8228A57C;  // lowered by this after each pass

// ModelSlot words the chains read.
constexpr uint32_t kSlotFrameFactor = 0xD828, kSlotGravity = 0xD848;
// The references take 16 bytes for each of 32 matrix indices, 512 bytes from 0xD5E0, so they end
// exactly where the inertia vector starts at 0xD7E0. Index 32 would read that vector as a
// reference position.
constexpr uint32_t kSlotForce = 0xD5D0, kSlotReferences = 0xD5E0, kSlotInertia = 0xD7E0;
constexpr uint32_t kSlotMatrixBlock = 0xC090, kMatrixBlockBytes = 6096;
constexpr uint32_t kBlockRegisterBytes = 32;
constexpr uint32_t kReferenceCount = 32;  // reference positions of matrix indices 0 to 31

constexpr uint32_t kMeshRecordBytes = 40;
// A binding word holds a record index in bits 24 to 30 and a byte offset below it: 0x02000040
// means record 2, offset 64.
constexpr uint32_t kBindingRecordShift = 24, kBindingRecordMask = 0x7F;
constexpr uint32_t kBindingOffsetMask = 0xFFFFFF;

constexpr uint32_t kFrameBytes = 0x600;
// The 32 work records of 40 bytes fill 0x80 to 0x580 exactly; a larger budget or record would
// overwrite the up vector and the position.
constexpr uint32_t kLocalRecords = 0x80, kLocalUp = 0x580, kLocalPosition = 0x590;
constexpr uint32_t kLocalDeterminant = 0x5A0;

// The top four flag bits hold the ring pass count less one, so the result is 1 to 16: flags
// 0x10000000 give 2 ring passes.
uint32_t ring_passes(uint32_t flags) { return (flags >> 28) + 1; }
// Wraps an angle, 0x10000 to the full turn, into -32767 to 32768: 0xC000 becomes -16384, while
// 0x8000 stays 32768.
int32_t turn_units(int32_t t) {
  const int32_t low = t & 0xFFFF;
  return low > 0x8000 ? low - 0x10000 : low;
}

// One chain's run through its passes.
struct ChainRun {
  PPCContext& ctx;
  uint8_t* base;
  const ChainStepKind& kind;
  const ChainFrame& c;
  // The live guest record, not a copy: run_pass changes its count and topology in mid-run, and
  // they must be restored before the run ends.
  DynamicChain& chain;
  Mat4 m1, m2;
  uint32_t bank;
  float k0, k1;
  uint32_t frame_sp;
  // Set-up values.
  uint32_t m;
  int32_t yaw = 0;
  // Each point's coordinate along the limit's axis, in the chain matrix's frame. It starts at the
  // rest pose and planar_limit advances it pass by pass.
  float axis[kChainPointRoom] = {};
  uint32_t ground_mode = 0;
  float ground = 0;
  // Velocity step.
  Vec4 gravity{}, force{}, inertia{};
  float response = 0, limit = 0;

  uint32_t anchor(uint32_t i) const { return bank + kChainAnchors + 16 * i; }
  uint32_t offset(uint32_t i) const { return bank + kChainOffsets + 16 * i; }
  uint32_t link_vector(uint32_t i) const { return bank + kChainLinkVectors + 16 * i; }
  uint32_t link(uint32_t i) const { return chain.links + sizeof(ChainLink) * i; }
  // A state is 64 bytes: position at 0, offset at 16, carried velocity at 32 and the last anchor
  // movement at 48. States 0 to m are used, so each point needs m + 1 of them.
  uint32_t state(uint32_t i, uint32_t j) const {
    return guest::load_u32(base, link(i) + offsetof(ChainLink, pass_states)) + 64 * j;
  }
  float length(uint32_t i) const { return guest::load_f32(base, link(i) + 24); }
  uint32_t up() const { return frame_sp + kLocalUp; }
  // Vector accesses: the low four address bits are not used.
  Vec4 load(uint32_t a) const { return load_vec4(base, a & ~15u); }
  void store(uint32_t a, const Vec4& v) const { store_vec4(base, a & ~15u, v); }
  const ChainLimit* limit_record() const {
    return chain.limit == 0 ? nullptr : &guest::at<ChainLimit>(base, chain.limit);
  }
};

// The component of a vector that a limit's axis mode selects (x, y, z).
uint32_t axis_lane(uint32_t mode) { return mode < 2 ? mode : 2; }

// The offset at length L (a zero offset stays zero), lanes that are not a
// number taken from the point hanging straight down.
Vec4 at_length(const ChainRun& r, const Vec4& v, float length) {
  return repair_nan(scale(normalize3(v), length), {r.k0, -length, r.k0, r.k0});
}

// ---- Set-up ----

// The direction entry of the slot's character for one selector.
Vec4 direction_entry(ChainRun& r, uint8_t selector) {
  r.ctx.r3 = guest::load_u8(r.base, r.c.slot + kSlotCharacter);
  r.ctx.r4 = selector;
  sub_82483D28(r.ctx, r.base);
  return r.load(r32(r.ctx.r3));
}

// Finds the heading of the chain from the difference of two direction entries, seen in the chain
// matrix's frame. Without a limit record both flags stay 0 and planar_limit does nothing either.
void set_up_yaw(ChainRun& r) {
  r.chain.yaw_follow = 0;
  r.chain.second_limit = 0;
  const ChainLimit* p = r.limit_record();
  if (p == nullptr) return;
  const float ramp_low = p->ramp_low, floor = p->axis_floor;
  // planar_limit advances the axis coordinate by at least the floor in each pass, so m * floor is
  // the least travel of a run. With m = 4, a floor of 0.5 and a ramp start of 1.5, 2 > 1.5 turns
  // the follow on.
  if (std::fabs(flush(static_cast<float>(r.m) * floor)) > ramp_low) {
    r.chain.yaw_follow = 1;
    if (float{p->second_limit} != r.k0) r.chain.second_limit = 1;
  }
  const uint8_t first = p->yaw_first, second = p->yaw_second;
  const uint32_t mode = p->axis;
  const Vec4 e1 = direction_entry(r, first), e2 = direction_entry(r, second);
  Vec4 d = sub(e1, e2);
  d[3] = r.k0;
  d = map_direction(r.m2, d);
  r.ctx.f1 = d[0];
  r.ctx.f2 = d[2];
  sub_829ECD18(r.ctx, r.base);
  const float units = flush(static_cast<float>(r.ctx.f1) * image_float(r.base, kRadiansToTurns));
  r.yaw = turn_units(guest::to_s32(units));
  // A negative floor means that the chain runs the other way along the axis, so the heading is
  // turned by half a turn: 10000 becomes -22768.
  if (floor < r.k0) r.yaw = turn_units(r.yaw - 0x8000);
  const uint32_t n = r.chain.point_count;
  for (uint32_t i = 0; i < n; ++i)
    r.axis[i] = guest::load_f32(r.base, r.chain.rest_points + 16 * i + 4 * axis_lane(mode));
}

// Fills the anchors with the rest points placed by m1, and the link vectors with the links turned
// by m1 without its translation. A bound chain takes its points from the mesh through work records
// instead, except where a binding marks the point as resting.
void set_up_rest_pose(ChainRun& r) {
  const uint32_t n = r.chain.point_count;
  const bool bound = (r.chain.flags & kChainBoundPoints) != 0;
  const uint32_t records = r.frame_sp + kLocalRecords;
  uint32_t count = 0;
  // The local array holds 32 work records: a mesh that needs more (or a
  // model without the mesh) binds nothing, and its points keep the rest pose.
  const int64_t needed =
      bound ? mesh_record_count(r.base, r.c.model, r.chain.mesh_part & 0x7FF) : 0;
  const bool resolved = bound && needed >= 0 && needed <= kMeshRecordBudget;
  if (resolved) {
    r.ctx.r3 = records;
    r.ctx.r4 = r.c.model;
    r.ctx.r5 = r.chain.mesh_part & 0x7FF;
    r.ctx.r6 = guest::load_u32(r.base, r.c.slot + kSlotPassIndex);
    r.ctx.r7 = 1;
    sub_824B5608(r.ctx, r.base);
    count = r32(r.ctx.r3);
  }
  for (uint32_t i = 0; i < n; ++i) {
    uint32_t point = (r.chain.rest_points + 16 * i) & ~15u;
    if (resolved) {
      const uint32_t w = guest::load_u32(r.base, r.chain.bindings + 4 * i);
      if (w != kChainRestBinding) {
        const uint32_t record =
            records + kMeshRecordBytes * ((w >> kBindingRecordShift) & kBindingRecordMask);
        point = guest::load_u32(r.base, record + 4) + (w & kBindingOffsetMask);
      }
    }
    // Loaded as three single floats because a bound point's address is not rounded down to 16
    // bytes, as a vector load would do.
    const Vec4 p{guest::load_f32(r.base, point), guest::load_f32(r.base, point + 4),
                 guest::load_f32(r.base, point + 8), r.k0};
    r.store(r.anchor(i), map_point(r.m1, p));
    r.store(r.link_vector(i), map_direction(r.m1, r.load(r.link(i))));
  }
  // The records go to sub_824B5A40 only now, since the loop above still reads point addresses from
  // them.
  if (resolved) {
    r.ctx.r3 = records;
    r.ctx.r4 = count;
    sub_824B5A40(r.ctx, r.base);
  }
}

void query_force(ChainRun& r, uint32_t owner, uint32_t position) {
  const uint32_t force = r.c.slot + kSlotForce;
  r.ctx.r3 = force;
  // Stepping by 3 modulo 8 gives neighbouring chains different values: positions 0 to 7 give 0, 3,
  // 6, 1, 4, 7, 2, 5, then the cycle repeats.
  r.ctx.r4 = (3 * position) & 7;
  r.ctx.r5 = r.frame_sp + kLocalPosition;
  r.ctx.r6 = owner;
  guest::call_indirect(r.ctx, r.base, 0x825C9D08);
  const float w =
      flush(guest::load_f32(r.base, r.c.slot + kSlotFrameFactor) * float{r.chain.force_factor});
  for (uint32_t l = 0; l < 3; ++l) {
    r.force[l] = flush(guest::load_f32(r.base, force + 4 * l) * w);
    // The scaled force replaces the raw one in the slot, so a later reader of these words sees
    // this chain's frame factor and force factor already applied.
    guest::store_f32(r.base, force + 4 * l, r.force[l]);
  }
  r.force[3] = r.k0;
}

// Samples the ground once per run, at the x and z of the chain matrix's position. All points and
// passes then share this height and up vector.
void query_ground(ChainRun& r) {
  r.ctx.r3 = 0;
  sub_82475B58(r.ctx, r.base);
  r.ground_mode = r32(r.ctx.r3);
  r.ctx.r5 = r.up();
  r.ctx.f1 = r.m1.m[3][0];
  r.ctx.f2 = r.m1.m[3][2];
  sub_82489988(r.ctx, r.base);
  r.ground = static_cast<float>(r.ctx.f1);
}

// The velocity step's frame values: gravity as a vector, the move limit, the
// response and the inertia of the chain's matrix against its reference.
void set_up_velocity(ChainRun& r) {
  const float s = guest::load_f32(r.base, r.c.slot + kSlotFrameFactor);
  const float sag = guest::load_f32(r.base, r.c.slot + kSlotGravity);
  const float c2 = image_float(r.base, kLayerCorrection);
  const Vec4 x{r.k0, r.chain.gravity_scale, r.k0, r.k0};
  // Only the y lane is non-zero. velocity_step subtracts this vector, so a positive product pulls
  // down.
  r.gravity = scale(scale(scale(x, sag), c2), s);
  r.limit = flush(s * float{r.chain.step_limit});
  r.response = r.chain.response;
  // The reference positions cover matrix indices 0 to 31; another index has
  // no reference, hence no inertia.
  r.inertia = splat(0.0f);
  const uint32_t ix = r.chain.matrix_index;
  if (ix < kReferenceCount)
    r.inertia = mul(r.load(r.c.slot + kSlotInertia),
                    sub(engine::row(r.m1, 3), r.load(r.c.slot + kSlotReferences + 16 * ix)));
}

// ---- First steps ----

void ground_contact(ChainRun& r, uint32_t i, float clearance) {
  // The routine returns the corrected offset in vector register 1, so it has to be stored back
  // before anything else uses that register.
  r.ctx.r3 = r.ground_mode;
  r.ctx.r4 = r.anchor(i);
  r.ctx.r5 = r.offset(i);
  r.ctx.r7 = r.up();
  r.ctx.f1 = r.ground;
  r.ctx.f2 = r.length(i);
  r.ctx.f3 = clearance;
  sub_82475BF0(r.ctx, r.base);
  r.store(r.offset(i), engine::vreg(r.ctx, 1));
}

// The follow target: the rest link in the first pass, the previous pass's
// offset afterwards.
Vec4 follow_target(const ChainRun& r, uint32_t i, uint32_t j, const Vec4& link) {
  return j == 0 ? link : r.load(r.state(i, j - 1) + 16);
}

// The step without memory: the offset is rebuilt from the rest link and a constant pull in every
// pass. It still writes the velocity and movement fields of the state, the same ones velocity_step
// reads.
void pull_step(ChainRun& r, uint32_t i, uint32_t j, float clearance) {
  const uint32_t s = r.state(i, j);
  float pull = -r.c.g;
  // This is the value at which the repeated step v = k * v - g settles, -g / (1 - k): g = 1 and k
  // = 0.5 give -2. At k = 1 the division would fail and above it the sign would flip, so there the
  // plain -g is kept.
  if (r.c.k >= r.k0 && r.c.k < r.k1) pull = flush(pull / flush(r.k1 - r.c.k));
  guest::store_f32(r.base, s + 32, r.k0);
  guest::store_f32(r.base, s + 36, pull);
  guest::store_f32(r.base, s + 40, r.k0);
  const Vec4 link = r.load(r.link_vector(i));
  Vec4 b = add(link, r.load(s + 32));
  // Blends toward the follow target by f: 0 keeps the pulled link, 1 lands on the target.
  b = add(b, scale(sub(follow_target(r, i, j, link), b), r.c.f));
  r.store(s + 48, splat(0.0f));
  r.store(r.offset(i), scale(normalize3(b), r.length(i)));
  // The link fades by q in each pass, so later passes feel the rest shape less: q = 0.9 leaves
  // 0.729 after three passes.
  Vec4 kept = scale(link, r.c.q);
  const Vec4 hanging{r.k0, -r.c.q, r.k0, kept[3]};
  r.store(r.link_vector(i), repair_nan(kept, hanging));
  ground_contact(r, i, clearance);
}

// Steps a point with the velocity kept from the last frame. The state still holds last frame's
// values here, because run_pass records the new position and offset only at the end of the pass.
void velocity_step(ChainRun& r, uint32_t i, uint32_t j, float clearance) {
  const uint32_t s = r.state(i, j);
  // Old anchor minus new anchor: the point lags behind a moving anchor. An anchor that moved by +2
  // in x gives -2 before inertia and force are added.
  const Vec4 e = add(add(sub(r.load(s), r.load(r.anchor(i))), r.inertia), r.force);
  const Vec4 velocity = add(r.load(s + 32), e);
  // Last frame's movement is taken out again, which makes the point swing back. With k = 0.5 and
  // no gravity, a movement of -2 from rest carries -1; if the anchor then stops, (-1 + 0 + 2) *
  // 0.5 carries +0.5.
  const Vec4 carried = sub(scale(sub(velocity, r.load(s + 48)), r.c.k), r.gravity);
  r.store(s + 32, carried);
  r.store(s + 48, e);
  Vec4 link = r.load(r.link_vector(i));
  Vec4 u = add(add(scale(e, r.response), carried), link);
  // The fade comes after the link went into u but before the follow target is taken, so in pass 0
  // the point follows the faded link.
  link = scale(link, r.c.q);
  r.store(r.link_vector(i), link);
  const Vec4 previous = r.load(s + 16);
  if (r.c.f != r.k0) u = add(u, scale(sub(follow_target(r, i, j, link), previous), r.c.f));
  const float len = length3(u);
  // Caps the change of the offset, not the offset itself: a change of length 6 under a limit of 3
  // is halved.
  if (len > r.limit) u = scale(u, flush(r.limit / len));
  r.store(r.offset(i), at_length(r, add(previous, u), r.length(i)));
  ground_contact(r, i, clearance);
}

// ---- The common steps of a pass ----

void constrain(ChainRun& r, uint32_t i, uint32_t other, float distance) {
  r.ctx.r3 = r.anchor(i);
  r.ctx.r4 = r.anchor(other);
  r.ctx.r5 = r.offset(i);
  r.ctx.r6 = r.offset(other);
  r.ctx.f1 = distance;
  sub_82471F40(r.ctx, r.base);
}

// A ring ties each point to the one before it, point 0 to the last. A strand works from both ends
// toward the anchor index: with n = 5 and anchor 2 the pairs are (0,1), (1,2), (4,3), (3,2). An
// anchor index past the end leaves only the first loop, which stops at the last pair.
void neighbour_constraints(ChainRun& r, uint32_t n, uint32_t j) {
  const float d = guest::load_f32(r.base, r.chain.pass_distances + 4 * j);
  if (r.chain.topology == 0) {
    for (uint32_t i = 0; i < n; ++i) constrain(r, i, i == 0 ? n - 1 : i - 1, d);
    return;
  }
  const uint32_t a = r.chain.anchor_index;
  for (uint32_t i = 0; i < a && i + 1 < n; ++i) constrain(r, i, i + 1, d);
  for (uint32_t i = n; i-- > a + 1;) constrain(r, i, i - 1, d);
}

// Turns the x and z of a point's anchor about the centre, and its offset by the same angle with no
// centre, since the offset is a direction.
void rotate_point(ChainRun& r, uint32_t i, float centre, int32_t units) {
  r.ctx.r3 = r.anchor(i);
  r.ctx.r4 = r.anchor(i) + 8;
  r.ctx.f2 = centre;
  r.ctx.r7 = guest::sign_extend(units);
  sub_82475F60(r.ctx, r.base);
  r.ctx.r3 = r.offset(i);
  r.ctx.r4 = r.offset(i) + 8;
  r.ctx.r5 = guest::sign_extend(units);
  sub_82475EA0(r.ctx, r.base);
}

// Works in the chain matrix's frame: m2 takes each point in and m1 brings all of them back at the
// end. A following point is turned by its share of the yaw, limited, then turned back by the same
// angle, so the turn only decides how the limits are applied.
void planar_limit(ChainRun& r, uint32_t n) {
  const ChainLimit* p = r.limit_record();
  if (p == nullptr) return;
  const float low = p->ramp_low, high = p->ramp_high, floor = p->axis_floor;
  const uint32_t lane = axis_lane(p->axis);
  for (uint32_t i = 0; i < n; ++i) {
    r.store(r.anchor(i), map_point(r.m2, r.load(r.anchor(i))));
    r.store(r.offset(i), map_direction(r.m2, r.load(r.offset(i))));
    const float v = std::fabs(r.axis[i]);
    const bool follow = r.chain.yaw_follow != 0 && v > low;
    float centre = 0;
    int32_t turn = 0;
    if (follow) {
      centre = v > high ? high : v;
      if (floor < r.k0) centre = -centre;
      turn = r.yaw;
      // The share ramps from 0 to 1 between low and high: with 10 and 20, a point at 15 gets half
      // the yaw. Here low < v < high, so the divisor cannot be zero.
      if (!(v >= high)) {
        const float share = flush(flush(v - low) / flush(high - low));
        turn = guest::to_s32(flush(static_cast<float>(r.yaw) * share));
      }
      rotate_point(r, i, centre, turn);
    }
    const uint32_t b_at = r.offset(i) + 4 * lane;
    const float b = guest::load_f32(r.base, b_at);
    // Raises a step that falls short to the floor. From 4 with a floor of 1 and an offset of 0.25,
    // s = 4.25 and t = 5: the coordinate becomes 5 and the offset 5 - 4.25 + 0.25 = 1. A negative
    // floor mirrors the test.
    const float s = flush(r.axis[i] + b), t = flush(r.axis[i] + floor);
    r.axis[i] = s;
    if ((floor >= r.k0 && s < t) || (floor < r.k0 && t < s)) {
      r.axis[i] = t;
      guest::store_f32(r.base, b_at, flush(flush(t - s) + b));
    }
    r.ctx.r3 = r.chain.limit;
    r.ctx.r4 = guest::sign_extend(static_cast<int32_t>(guest::load_u32(r.base, r.link(i) + 16)));
    r.ctx.r5 = r.anchor(i);
    r.ctx.r6 = r.offset(i);
    sub_82482528(r.ctx, r.base);
    if (follow) rotate_point(r, i, centre, -turn);
  }
  for (uint32_t i = 0; i < n; ++i) {
    r.store(r.anchor(i), map_point(r.m1, r.load(r.anchor(i))));
    r.store(r.offset(i), map_direction(r.m1, r.load(r.offset(i))));
  }
}

// The end-point colliders for point i, with the slot's matrix block by value.
void end_point(ChainRun& r, uint32_t i, float length) {
  const uint32_t block = r.c.slot + kSlotMatrixBlock;
  guest::Frame frame(r.ctx, r.base, kMatrixBlockBytes + 0x60);
  // Eight argument slots travel in registers, so the block's first 32 bytes go in r7 to r10 and
  // the other 6064 start at slot 8 on the stack.
  guest::copy_guest(r.base, guest::stack_arg_address(frame.sp(), 8), block + kBlockRegisterBytes,
                    kMatrixBlockBytes - kBlockRegisterBytes);
  uint64_t* registers[] = {&r.ctx.r7, &r.ctx.r8, &r.ctx.r9, &r.ctx.r10};
  for (uint32_t k = 0; k < 4; ++k) *registers[k] = guest::load_u64(r.base, block + 8 * k);
  r.ctx.r3 = r.chain.colliders;
  r.ctx.r5 = r.anchor(i);
  r.ctx.r6 = r.offset(i);
  r.ctx.f1 = length;
  sub_82478C28(r.ctx, r.base);
}

// Runs one pass over all points. The caller keeps n0 between passes, as it holds the full count
// while the record shows the shortened ring.
void run_pass(ChainRun& r, uint32_t j, uint32_t& n0, float clearance) {
  const uint32_t flags = r.chain.flags;
  // With 9 points and 2 ring passes, passes 0 and 1 run as a ring of 8, and from pass 2 on the
  // chain is a strand of 9 again.
  if (flags & kChainRingThenStrand) {
    if (j == 0) {
      n0 = r.chain.point_count;
      r.chain.topology = 0;
      r.chain.point_count = static_cast<uint8_t>(n0 - 1);
    } else if (j == ring_passes(flags)) {
      r.chain.point_count = static_cast<uint8_t>(n0);
      r.chain.topology = 1;
    }
  }
  const uint32_t n = r.chain.point_count;
  for (uint32_t i = 0; i < n; ++i) {
    if (r.kind.first == ChainFirstStep::kPull) {
      pull_step(r, i, j, clearance);
    } else {
      velocity_step(r, i, j, clearance);
    }
  }
  neighbour_constraints(r, n, j);
  planar_limit(r, n);
  if (r.chain.topology == 1 && (flags & kChainEndPoints) && n >= 1) {
    const float last = r.length(n - 1);
    end_point(r, 0, last);
    end_point(r, n - 1, last);
  }
  // The collider pass changes only the offsets and may leave them at another length, which is why
  // the loop below sets the lengths once more.
  r.ctx.r3 = r.c.chain;
  r.ctx.r4 = r.anchor(0);
  r.ctx.r5 = r.offset(0);
  r.ctx.r6 = r.link_vector(0);
  sub_8247F4B0(r.ctx, r.base);
  // The state must record the anchor before the offset is added: next frame's velocity_step
  // compares it with the anchor at the same stage of the same pass.
  for (uint32_t i = 0; i < n; ++i) {
    const Vec4 b = at_length(r, r.load(r.offset(i)), r.length(i));
    const Vec4 a = r.load(r.anchor(i));
    r.store(r.offset(i), b);
    r.store(r.state(i, j), a);
    r.store(r.state(i, j) + 16, b);
    r.store(r.anchor(i), add(a, b));
  }
  // The point left out of the ring takes over point 0's position and offset, so the strand starts
  // closed. Its velocity and movement fields, bytes 32 to 63, are not copied.
  if ((flags & kChainRingThenStrand) && r.chain.topology == 0) {
    guest::copy_guest(r.base, r.state(n, j) & ~15u, r.state(0, j) & ~15u, 32);
    r.store(r.anchor(n), r.load(r.anchor(0)));
    r.store(r.offset(n), r.load(r.offset(0)));
  }
}

}  // namespace

const ChainStepKind kPerChainStep{ChainFirstStep::kPull, false, false};
const ChainStepKind kBatchedStep{ChainFirstStep::kVelocity, true, true};

// Sums x, y, then z, while direction_through_rows starts from z. Each sum is rounded on its own,
// so swapping the two can change the last bits.
Vec4 map_direction(const Mat4& m, const Vec4& v) {
  Vec4 out;
  for (int l = 0; l < 4; ++l) {
    const float x = flush(v[0] * m.m[0][l]), y = flush(v[1] * m.m[1][l]);
    out[l] = flush(flush(x + y) + flush(v[2] * m.m[2][l]));
  }
  return out;
}

Vec4 map_point(const Mat4& m, const Vec4& v) { return add(map_direction(m, v), engine::row(m, 3)); }

// To be checked before simulate_chain, whose scratch arrays and axis values have room for 30
// points: 30 pass without the ring flag, 29 with it.
bool chain_fits(const uint8_t* base, uint32_t chain) {
  const auto& c = guest::at<DynamicChain>(const_cast<uint8_t*>(base), chain);
  if ((c.flags & kChainRingThenStrand) == 0) return c.point_count <= kChainPointRoom;
  // The ring passes lower the count by one: an empty ring would wrap to 255.
  return c.point_count >= 1 && c.point_count <= kChainPointRoom - 1;
}

ChainFrame chain_frame(const uint8_t* base, uint32_t chain) {
  auto& c = guest::at<DynamicChain>(const_cast<uint8_t*>(base), chain);
  const uint32_t slot = c.owner;
  // This word is shared by all chains, so taking another chain's frame before this one is
  // simulated would leave that chain's mode in it.
  guest::store_u32(const_cast<uint8_t*>(base), kConstraintMode,
                   (c.flags & kChainTwoSided) != 0 ? 1 : 0);
  // The frame factor scales all the step values below. With a keep factor of 0.9 and s = 2, q = 1
  // - 0.1 * 2 = 0.8.
  const float s = guest::load_f32(base, slot + kSlotFrameFactor);
  const float k1 = image_float(base, kLayerOne);
  ChainFrame f{};
  f.chain = chain;
  f.slot = slot;
  f.model = sub_record_model_data(base, slot, c.model_index);
  f.m1 = bone_matrix_address(base, slot, c.matrix_index);
  f.m2 = inverse_bone_matrix_address(base, slot, c.matrix_index);
  const float sag = flush(guest::load_f32(base, slot + kSlotGravity) * float{c.gravity_scale});
  f.g = flush(flush(image_float(base, kLayerCorrection) * sag) * s);
  f.k = flush(s * float{c.gravity_divisor});
  f.f = flush(s * float{c.follow_factor});
  // q = 1 - (1 - keep) * s, one fused multiply-subtract.
  f.q = flush(-guest::fma(flush(k1 - float{c.keep_factor}), s, -k1));
  return f;
}

void simulate_chain(PPCContext& ctx, uint8_t* base, const ChainStepKind& kind, const ChainFrame& c,
                    uint32_t w, uint32_t owner, uint32_t position) {
  DynamicChain& chain = guest::at<DynamicChain>(base, c.chain);
  guest::Frame frame(ctx, base, kFrameBytes);
  ChainRun r{ctx,
             base,
             kind,
             c,
             chain,
             engine::load_mat4(base, c.m1),
             engine::load_mat4(base, c.m2),
             vector_scratch(w),
             image_float(base, kLayerZero),
             image_float(base, kLayerOne),
             frame.sp(),
             chain.pass_count};
  // query_force passes this address on, so the position has to be stored before it is called.
  store_vec4(base, frame.local(kLocalPosition), engine::row(r.m1, 3));
  if (r.m != 0) {
    set_up_yaw(r);
    set_up_rest_pose(r);
  }
  if (kind.scene_force) query_force(r, owner, position);
  query_ground(r);
  if (kind.first == ChainFirstStep::kVelocity) set_up_velocity(r);

  float clearance = image_float(base, kClearance);
  const float drop = image_float(base, kClearanceDrop);
  uint32_t n0 = 0;
  for (uint32_t j = 0; j < r.m; ++j) {
    run_pass(r, j, n0, clearance);
    // Pass j sees the clearance less j drops; nothing stops it at zero.
    if (kind.lower_clearance) clearance = flush(clearance - drop);
  }
  if (r.m == 0) return;  // no pass ran: the states stay as they are
  // A ring pass count that reaches past the last pass never restored the
  // strand: restore it here, so that the count does not drop every frame.
  if ((chain.flags & kChainRingThenStrand) && ring_passes(chain.flags) >= r.m) {
    // With m = 2 and 2 ring passes the loop ends at j = 1, so run_pass does not reach its switch
    // at j = 2; n0 still holds the count saved in pass 0.
    chain.point_count = static_cast<uint8_t>(n0);
    chain.topology = 1;
  }
  const uint32_t n = chain.point_count;
  // State m receives only the final position. The count is read after the restore above, so the
  // strand's last point is included.
  for (uint32_t i = 0; i < n; ++i) r.store(r.state(i, r.m), r.load(r.anchor(i)));
}

void build_chain_geometry(PPCContext& ctx, uint8_t* base, uint32_t chain, uint32_t w) {
  const auto& c = guest::at<DynamicChain>(base, chain);
  ctx.r3 = chain;
  ctx.r4 = w;
  // The second builder needs both the flag and an offset list; with either missing the first one
  // runs.
  if ((c.flags & kChainSecondBuilder) == 0 || c.offset_list == 0) {
    sub_8247BD80(ctx, base);
  } else {
    sub_8247BFB0(ctx, base);
  }
}

void draw_chain(PPCContext& ctx, uint8_t* base, uint32_t chain, uint32_t model, uint32_t m1) {
  const auto& c = guest::at<DynamicChain>(base, chain);
  guest::Frame frame(ctx, base, 128);
  engine::pass_matrix(ctx, base, engine::load_mat4(base, m1), 2);
  // The matrix fills argument slots 2 to 9, which puts the pass word in slot 10.
  guest::set_stack_arg(base, frame.sp(), 10, guest::load_u32(base, c.owner + 0xD824));
  ctx.r3 = model;
  ctx.r4 = c.mesh_part;
  sub_82470AA8(ctx, base);
}

}  // namespace velra::game::model_slots
