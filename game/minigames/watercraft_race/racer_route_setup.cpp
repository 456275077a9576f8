// The racers' routes at race start: every route and control record is reset,
// then each racer taking part loads the route variant its first set-up choice
// names from the course's route data, is placed at its route's start (a route
// of fewer than four points has none) and gets its drive limits.
#include <algorithm>

#include "minigames/watercraft_race/course_records.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::watercraft;

constexpr uint32_t kCourseNumbers = 0x82B5EA70;  // route course number of each course index
constexpr int16_t kFewestStartPoints = 4;

}  // namespace

PPC_FUNC_IMPL(__imp__sub_82638C00) {
  guest::Frame frame(ctx, base, 0x70);
  sub_8262DC10(ctx, base);
  for (uint32_t i = 0; i < kRacerCount; ++i) {
    if (guest::load_u32(base, kRacerPresent + 4 * i) == 0) continue;
    const int32_t choice = racer(base, i).choice_row;
    const uint32_t variant = choice == 2 ? 2 : choice == 1 ? 1 : 0;
    // The per-course table is read at the course index kept within the
    // courses, as every per-course table of the race is.
    const int32_t course = std::clamp<int32_t>(kCourseIndex(base), 0, kLastCourse);
    ctx.r3 = i;
    ctx.r4 = guest::load_u32(base, kCourseNumbers + 4 * static_cast<uint32_t>(course));
    ctx.r5 = variant;
    sub_8262E4D8(ctx, base);
    route_control(base).actor_index[i] = static_cast<int32_t>(i);
    if (route(base, i).last_index >= kFewestStartPoints) {
      ctx.r3 = i;
      ctx.r4 = i;
      ctx.r5 = 1;
      sub_8262D8A0(ctx, base);
    }
    ctx.r3 = i;
    sub_8262DD90(ctx, base);
  }
}
