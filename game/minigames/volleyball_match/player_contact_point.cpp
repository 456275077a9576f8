// Where a volleyball player's current motion meets the ball: an offset for
// the player's pose from one of three offset tables of the game image,
// turned by the facing the player had when the motion started and placed on
// a reference point on the ground. Turn and net motions fold the point onto
// the player's side of the net, at least a minimum distance from it.
#include <cmath>
#include <cstddef>

#include "minigames/volleyball/action_table.h"
#include "minigames/volleyball/volleyball_action_queue.h"
#include "minigames/volleyball/volleyball_records.h"
#include "platform/crt/crt.h"
#include "velra_pch.h"

using namespace velra::game::volleyball;

namespace {

// One entry of a contact offset table; a key of 0xFFFF ends the table.
struct ContactOffsetEntry {
  be<uint16_t> pose;  // +0: matched with the pose key
  uint8_t unused_2[2];
  be<float> across;  // +4
  be<float> along;   // +8
};
static_assert(sizeof(ContactOffsetEntry) == 12);

constexpr uint32_t kReceiveOffsets = 0x82AE4308;
constexpr uint32_t kLowReceiveOffsets = 0x82AE41B8;  // receive motions 418 to 459
constexpr uint32_t kActionOffsets = 0x82AE48A8;
constexpr uint16_t kEndOfTable = 0xFFFF;
constexpr uint32_t kAngleFactor = 0x823EB9AC;  // facing units to radians
constexpr uint32_t kNetMargin = 0x82063DE0;
constexpr uint32_t kNetDistance = 0x820BD90C;  // the least distance from the net
constexpr uint8_t kFreeState = 0, kReceiveState = 2;
constexpr uint16_t kFirstTurnMotion = 817, kLastTurnMotion = 837;
constexpr uint16_t kFirstLowReceive = 418, kPastLowReceive = 460;

bool folds_to_side(uint16_t m) { return m >= kFirstTurnMotion && m <= kLastTurnMotion; }

void fold(PPCContext& ctx, uint8_t* base, uint32_t p, uint32_t in, uint32_t out) {
  ctx.r3 = p;
  ctx.r4 = in;
  ctx.r5 = out;
  sub_8268C738(ctx, base);
}

uint32_t contact_point(PPCContext& ctx, uint8_t* base, uint32_t p, uint32_t out) {
  const CharacterState& cs = character(base, p);
  auto& point = guest::at<VolleyVec3>(base, out);
  if (cs.action_state == kFreeState) {
    point = cs.position;
    return 0;
  }
  const uint16_t m = cs.action;
  const uint32_t start = character_address(p) + offsetof(CharacterState, start_position);
  if (folds_to_side(m)) {
    fold(ctx, base, p, start, out);
    return 1;
  }
  uint32_t table = kActionOffsets;
  uint32_t reference = start;
  if (cs.action_state == kReceiveState) {
    if (m >= kFirstLowReceive && m < kPastLowReceive) {
      table = kLowReceiveOffsets;
    } else {
      table = kReceiveOffsets;
      reference = move_target_address(p) + offsetof(VolleyMoveTarget, contact);
    }
  }
  ctx.r3 = p;
  ctx.r4 = table;
  ctx.r5 = out;
  sub_8268C618(ctx, base);
  if (guest::r32(ctx.r3) == 0) {
    point = cs.position;
    return 0;
  }
  const auto& ref = guest::at<VolleyVec3>(base, reference);
  point.x = point.x.get() + ref.x.get();
  point.z = point.z.get() + ref.z.get();
  if (folds_to_side(following_action(base, m))) fold(ctx, base, p, out, out);
  return 1;
}

}  // namespace

// Contact point of player r3 written at r4: r3 = 1 when it was computed, 0
// when the output holds the player's position (free action, or a pose the
// table does not list).
PPC_FUNC_IMPL(__imp__sub_8268C498) {
  ctx.r3 = contact_point(ctx, base, guest::r32(ctx.r3), guest::r32(ctx.r4));
}

// Looks player r3's pose key up in the offset table at r4 and writes at r5
// the entry's offset (across mirrored for the other hand) turned by the
// motion's start facing, at the neutral height. r3 = 1 when found, else 0
// with the output untouched.
PPC_FUNC_IMPL(__imp__sub_8268C618) {
  const CharacterState& cs = character(base, guest::r32(ctx.r3));
  uint32_t entry = guest::r32(ctx.r4);
  const uint32_t out = guest::r32(ctx.r5);
  for (;; entry += sizeof(ContactOffsetEntry)) {
    const uint16_t key = guest::at<ContactOffsetEntry>(base, entry).pose;
    if (key == kEndOfTable) {
      ctx.r3 = 0;
      return;
    }
    if (key == cs.action_52) break;
  }
  const auto& offset = guest::at<ContactOffsetEntry>(base, entry);
  float a = offset.across;
  const float b = offset.along;
  if (cs.hand_side != 0) a = -a;
  const int32_t h = -0x4000 - static_cast<int32_t>(cs.start_facing.get());
  const auto theta =
      static_cast<float>(static_cast<double>(h) * guest::load_f32(base, kAngleFactor));
  const float sine = velra::crt::math_sin(ctx, base, theta);
  const float cosine = velra::crt::math_cos(ctx, base, theta);
  auto& point = guest::at<VolleyVec3>(base, out);
  point.x = guest::fma(a, cosine, -(b * sine));
  point.y = guest::load_f32(base, kNeutralFloat);
  point.z = guest::fma(b, cosine, a * sine);
  ctx.r3 = 1;
}

// Folds the point at r4 onto player r3's side of the net into r5 (the two
// may be the same): the distance from the net less the margin, at least the
// least distance.
PPC_FUNC_IMPL(__imp__sub_8268C738) {
  const uint32_t p = guest::r32(ctx.r3);
  const auto& in = guest::at<VolleyVec3>(base, guest::r32(ctx.r4));
  auto& out = guest::at<VolleyVec3>(base, guest::r32(ctx.r5));
  float z = std::fabs(in.z.get()) - guest::load_f32(base, kNetMargin);
  const float least = guest::load_f32(base, kNetDistance);
  if (z < least) z = least;
  if ((kSideWord(base).get() ^ (p & 1)) == 0) z = -z;
  out.x = in.x.get();
  out.y = in.y.get();
  out.z = z;
}
