// The buoy pass test of one racer: every buoy of the racer's previous,
// current and next segments that has not judged the racer in this lap is
// marked passed (on its side) or missed. A buoy ahead judges once the racer
// is past its plane; a buoy of the segment behind judges at once, by the side
// alone. The marks are per racer and lap, so the first three laps each judge
// every buoy once.
#include "minigames/watercraft_physics/craft_math.h"
#include "minigames/watercraft_race/progress_support.h"
#include "minigames/watercraft_race/race_records.h"
#include "velra_pch.h"

using namespace velra::game::watercraft;
using namespace velra::game::watercraft::progress_support;
namespace engine = velra::game::engine;

namespace {

constexpr uint32_t kAheadThreshold = 0x82B490D0;
constexpr uint32_t kLeftSide = 0x8228B9B0;  // the side value of a buoy passed on side -1
constexpr int32_t kMarkedLaps = 3;
constexpr uint8_t kPassed = 1;
constexpr uint8_t kMissed = 2;

}  // namespace

// r3 = `RacerProgress`, r4 = out1 (side of the last buoy judged), r5 = out2
// (that buoy), r6 = out3 (buoys passed, added to). Returns the last mark
// given, 0 when none.
PPC_FUNC_IMPL(__imp__sub_82646308) {
  const RacerProgress& r = guest::at<RacerProgress>(base, guest::r32(ctx.r3));
  const uint32_t out1 = guest::r32(ctx.r4), out2 = guest::r32(ctx.r5), out3 = guest::r32(ctx.r6);
  guest::store_u32(base, out1, 0);
  guest::store_u32(base, out2, 0);
  uint32_t result = 0;
  const uint32_t i = racer_of(base, r);
  const Vec4 p = vec(rig(base, i).position);
  // Back over the start gate, nothing is judged until the highest lap is
  // regained.
  if (r.highest_lap != r.laps) {
    ctx.r3 = 0;
    return;
  }
  const float zero = image_float(base, kZero);
  const float ahead = image_float(base, kAheadThreshold);
  const float left = image_float(base, kLeftSide);

  for (int k = 0; k < 3; ++k) {
    const int32_t segment = r.segment[k];
    // In segment 0 the segment behind belongs to the previous lap.
    const int32_t lap = (k == 0 && r.segment[1] == 0) ? r.highest_lap - 1 : r.highest_lap.get();
    if (lap < 0 || lap >= kMarkedLaps) continue;
    // A segment the tracker did not find (-1) has no list.
    if (segment < 0 || static_cast<uint32_t>(segment) >= kBuoyListCount) continue;
    uint32_t at = guest::load_u32(base, kBuoyLists + 4 * static_cast<uint32_t>(segment));
    for (uint32_t walked = 0; at != 0 && walked < kBuoyLimit; ++walked) {
      CourseBuoy& buoy = guest::at<CourseBuoy>(base, at);
      const uint32_t next = buoy.next;
      uint8_t& mark = buoy.marks[3 * i + static_cast<uint32_t>(lap)];
      if (mark != 0) {
        at = next;
        continue;
      }
      const Vec4 q = vec(buoy.position);
      const Vec4 n = vec(buoy.plane);
      const float s = buoy.side;
      const Vec4 lateral = {s * n[2], zero, -(s * n[0]), zero};
      float lat, threshold;
      if (k == 0) {
        lat = craft_math::dot3(craft_math::sub(p, q), lateral);
        threshold = zero;
      } else {
        const Vec4 plane = {n[0], n[1], n[2], -craft_math::dot3(n, q)};
        if (engine::dot4(plane, p) <= zero) {  // not past the buoy yet
          at = next;
          continue;
        }
        const Vec4 side_plane = {lateral[0], lateral[1], lateral[2], -craft_math::dot3(lateral, q)};
        lat = engine::dot4(side_plane, p);
        threshold = ahead;
      }
      if (lat > threshold) {
        mark = kPassed;
        guest::store_u32(base, out3, guest::load_u32(base, out3) + 1);
      } else {
        mark = kMissed;
      }
      result = mark;
      guest::store_u32(base, out1, s == left ? 0xFFFFFFFFu : 1u);
      guest::store_u32(base, out2, at);
      at = next;
    }
  }
  ctx.r3 = result;
}
