// The multi-mode scene's trail and path copies: each frame the participants'
// models are strewn as instances of the four seat instance sets along the
// table game's point trails and paths, one instance per selected point.
#include "core/engine/matrix_lanes.h"
#include "core/engine/shader_state.h"
#include "guest.h"
#include "velra_pch.h"

namespace velra::game::location_scenes {
namespace {

using engine::Mat4;
using guest::load_f32;
using guest::load_u32;
using guest::load_u8;

constexpr uint32_t kSeatSets = 0x82E40878;  // 4 instance sets of 24 bytes
// Word table indexed by participant; each word picks one of the four sets, so participants can
// share a set.
constexpr uint32_t kSeatOfParticipant = 0x834BE19C;
constexpr uint32_t kTrails = 0x832D4820;
constexpr uint32_t kTrailSize = 2028;
// Each record holds 100 points of 20 bytes, then its count at +2004, a state byte at +2008 and a
// timer at +2024.
constexpr int kTrailCount = 160;
constexpr uint32_t kTrailPointMax = 100;
constexpr uint32_t kPaths = 0x83A765C0;
constexpr uint32_t kPathSize = 1680;
constexpr uint32_t kPathCountWord = 0x83A8D540;
// 56 records of 1680 bytes end exactly at kPathCountWord, so a larger bound would read the count
// as path data.
constexpr int32_t kPathMax = 56;
// Inclusive: 0 to 8 pass, 9 and above are skipped.
constexpr uint32_t kParticipantMax = 8;

constexpr uint32_t kFrameSize = 0x140;
// The 64-byte rotation ends where kPosition begins, so moving one offset means checking its
// neighbours.
constexpr uint32_t kRotation = 0x60;
constexpr uint32_t kPosition = 0xA0;
constexpr uint32_t kWorld = 0xC0;

uint32_t seat_set(uint8_t* base, uint32_t participant) {
  return kSeatSets + 24u * load_u32(base, kSeatOfParticipant + 4u * participant);
}

void for_each_seat_set(PPCContext& ctx, uint8_t* base, uint32_t routine) {
  for (uint32_t s = 0; s < 4; ++s) {
    ctx.r3 = kSeatSets + 24u * s;
    guest::call_indirect(ctx, base, routine);
  }
}

// Adds one instance to the participant's seat set with the world matrix
// diag(Cxz, Cy, Cxz, 1) . Ry(heading) . translate(x, y, z).
void add_instance(PPCContext& ctx, uint8_t* base, const guest::Frame& frame, uint32_t participant,
                  float heading, float x, float y, float z) {
  const float cy = load_f32(base, 0x82063DE0), cxz = load_f32(base, 0x820BD90C);
  ctx.r3 = frame.local(kRotation);
  ctx.f1 = heading;
  guest::call_indirect(ctx, base, 0x82417A58);
  const Mat4 scale{{{cxz, 0, 0, 0}, {0, cy, 0, 0}, {0, 0, cxz, 0}, {0, 0, 0, 1}}};
  const Mat4 move{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {x, y, z, 1}}};
  namespace lanes = engine::lanes;
  // Vectors are rows, so the leftmost factor applies first: the model is scaled, turned, then
  // moved, leaving x, y, z unscaled.
  const Mat4 world =
      lanes::multiply(lanes::multiply(scale, lanes::load_mat4(base, frame.local(kRotation))), move);
  lanes::store_mat4(base, frame.local(kWorld), world);
  ctx.r3 = seat_set(base, participant);
  ctx.r4 = frame.local(kWorld);
  ctx.f1 = cy;
  guest::call_indirect(ctx, base, 0x825DF300);
}

void trail_instances(PPCContext& ctx, uint8_t* base, const guest::Frame& frame) {
  const float unit_angle = load_f32(base, 0x823EB8F8);
  for (int k = 0; k < kTrailCount; ++k) {
    const uint32_t trail = kTrails + kTrailSize * static_cast<uint32_t>(k);
    if (load_u8(base, trail + 2008) == 2) {
      // In state 2 the timer falls by one per call and rests at -2. Starting from 1, the trail is
      // drawn at 0 and -1, then skipped. A second call in one frame would age it twice.
      auto timer = static_cast<int16_t>(guest::load_u16(base, trail + 2024));
      if (timer > -2) guest::store_u16(base, trail + 2024, static_cast<uint16_t>(--timer));
      if (timer < -1) continue;
    }
    // The producer keeps to the record's 100 points; a larger count is cut
    // there rather than read past the record.
    const uint32_t n = std::min<uint32_t>(guest::load_u16(base, trail + 2004), kTrailPointMax);
    for (uint32_t i = 0; i < n; ++i) {
      // Keeps every third point and the last two: n = 10 gives 0, 3, 6, 8 and 9. Writing i + 2 < n
      // avoids the unsigned wrap of n - 2 when n is below 2.
      if (i % 3 != 0 && i + 2 < n) continue;
      const uint32_t point = trail + 20u * i;
      const uint32_t participant = load_u8(base, point + 16);
      if (participant > kParticipantMax) continue;
      const float heading =
          static_cast<float>(static_cast<int32_t>(load_u32(base, point + 12))) * unit_angle;
      add_instance(ctx, base, frame, participant, heading, load_f32(base, point),
                   load_f32(base, point + 4), load_f32(base, point + 8));
    }
  }
}

// With the byte at +1641 set, headings up to and including split come from the packed floats at
// +436, later ones from the 80-byte records counted from split. For split = 3, j = 3 reads +448
// and j = 4 reads record 1 at +116.
float path_heading(uint8_t* base, uint32_t path, uint32_t j) {
  if (load_u8(base, path + 1641) == 0) return load_f32(base, path + 36 + 80u * j);
  const uint32_t split = load_u32(base, path + 432);
  if (j <= split) return load_f32(base, path + 436 + 4u * j);
  return load_f32(base, path + 36 + 80u * (j - split));
}

void path_instances(PPCContext& ctx, uint8_t* base, const guest::Frame& frame) {
  // The signed minimum lets a zero or negative count run no paths.
  const int32_t count = std::min(static_cast<int32_t>(load_u32(base, kPathCountWord)), kPathMax);
  for (int32_t i = 0; i < count; ++i) {
    const uint32_t path = kPaths + kPathSize * static_cast<uint32_t>(i);
    const auto n = static_cast<int32_t>(load_u32(base, path + 1652));
    const uint32_t participant = load_u32(base, path + 1648);
    if (n < 1 || participant > kParticipantMax) continue;
    int32_t j = 0;
    do {
      // Steps by three until the last points, then by one: n = 10 places 2, 5, 6, 7, 8 and 9. The
      // jump needs j < n - 5, so j stays below n.
      if (j < n - 5) j += 2;
      const float heading = path_heading(base, path, static_cast<uint32_t>(j));
      ctx.r3 = frame.local(kPosition);
      ctx.r4 = path;
      ctx.r5 = static_cast<uint32_t>(j);
      guest::call_indirect(ctx, base, 0x82446508);
      // The call leaves the point's position here; it is read out before add_instance runs.
      const uint32_t v = frame.local(kPosition);
      add_instance(ctx, base, frame, participant, heading, load_f32(base, v), load_f32(base, v + 4),
                   load_f32(base, v + 8));
      ++j;
    } while (j < n);
  }
}

}  // namespace
}  // namespace velra::game::location_scenes

using namespace velra::game::location_scenes;

// Trails and paths fill the same sets, so the first routine visits all four before any instance is
// added and the last one after both passes.
PPC_FUNC_IMPL(__imp__sub_825FC490) {
  const guest::Frame frame(ctx, base, kFrameSize);
  for_each_seat_set(ctx, base, 0x825DF280);
  trail_instances(ctx, base, frame);
  path_instances(ctx, base, frame);
  for_each_seat_set(ctx, base, 0x825ACE88);
}
