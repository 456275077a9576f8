// The slide course's routines reach one another through their table entries:
// with the counter scan on, every call the surface point, the tangents, the
// normal, the step and the projection make of a fetch, a row or a column, the
// segment locator, a segment-kind routine, a blend or the inverse is seen by
// the callee's write-attribution wrapper (or by the transform-call log of an
// end kind, which names the calling tangent), as many times as the guest
// makes it.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "hook_rows.h"
#include "minigames/water_slide/course_fixture.h"
#include "native60_common.h"
#include "native60_test.h"
#include "slide_smoothing.h"
#include "write_attribution.h"
#include "write_attribution_wrappers.h"

namespace velra::test {
namespace {

using game::engine::Vec4;
namespace ws = game::water_slide;

constexpr uint32_t kFetch = 0x826A8518, kRow = 0x826A8580, kColumn = 0x826AA2C0,
                   kLocator = 0x826A8FF8, kEndBlend = 0x826AA650, kFourPointBlend = 0x826A9E28,
                   kThreePointBlend = 0x826A9F28, kMiddleKind = 0x826A33B8, kPoint = 0x826A9FE8,
                   kLateral = 0x826A8DE0, kAlong = 0x826A8EA8, kNormal = 0x826A8F70,
                   kStep = 0x826A8908, kProjection = 0x826A89E8, kInverse = 0x826A32C8,
                   kDeterminant = 0x8241EA40, kMatrixInverse = 0x8241E808;

// The name text of a wrapper row, by its routine.
const char* row_name(uint32_t routine) {
  for (const auto& m : game::rows::write_attribution_wrappers) {
    if (m.routine == routine) return m.row.name;
  }
  ADD_FAILURE() << std::hex << routine << " is no wrapper row";
  return "";
}

class SlideCourseCallsTest : public Native60Test {
 protected:
  void SetUp() override {
    Native60Test::SetUp();
    set_flag("velra_native60_counter_scan", "true");
    // A slide run in progress, for the transform-call log.
    sub_8258C910(ctx, base);
    sub_8258C910(ctx, base);
    native60::slide_update_marker.store(native60::EngineFrame());
    // The flat course (row, 0, column): 5 rows, 13 columns.
    slide_course::put_course_constants(base);
    slide_course::put_course_grid(base, 5, 13, [](int32_t r, int32_t k) {
      return Vec4{static_cast<float>(r), 0, static_cast<float>(k), 0};
    });
  }
  static uint64_t calls(uint32_t routine) {
    const auto counts = native60::PosWriterCounts(row_name(routine));
    return counts ? counts->calls : 0;
  }
  size_t first_kind_logs() const { return core_lines("slide xform 826A3440").size(); }
};

TEST_F(SlideCourseCallsTest, EveryCallOfACourseRoutineReachesItsWrapper) {
  struct Case {
    const char* what;
    std::function<void()> run;
    std::vector<std::pair<uint32_t, uint64_t>> seen;  // routine, calls
    // Lines of the first kind's log (it prints a repeated call path only at
    // powers of two: not counted for the projection).
    std::optional<size_t> first_kind_logs;
  };
  const Case cases[] = {
      // Four rows, each of four fetched columns, blended in line.
      {"surface point, middle rows and columns",
       [&] { ws::course_point(ctx, base, 1.5f, 4.5f); },
       {{kPoint, 1}, {kRow, 4}, {kFetch, 16}, {kEndBlend, 0}},
       0},
      // The first three rows and their end blend.
      {"surface point, first rows",
       [&] { ws::course_point(ctx, base, 0.5f, 4.5f); },
       {{kRow, 3}, {kFetch, 12}, {kEndBlend, 1}},
       0},
      // One whole row, whose first columns are read in line for the end blend.
      {"surface point on a row, first columns",
       [&] { ws::course_point(ctx, base, 2.0f, 0.5f); },
       {{kRow, 1}, {kFetch, 0}, {kEndBlend, 1}},
       0},
      // The locator, four columns and the middle kind with its four-point blend.
      {"along-course tangent, middle columns",
       [&] { ws::course_along_tangent(ctx, base, 1.5f, 4.5f); },
       {{kAlong, 1},
        {kLocator, 1},
        {kColumn, 4},
        {kFetch, 16},
        {kRow, 0},
        {kMiddleKind, 1},
        {kFourPointBlend, 1}},
       0},
      // Three rows and the first kind (its hook logs the call) with the
      // three-point blend.
      {"lateral tangent, first rows",
       [&] { ws::course_lateral_tangent(ctx, base, 0.5f, 4.5f); },
       {{kLateral, 1},
        {kLocator, 1},
        {kRow, 3},
        {kFetch, 12},
        {kMiddleKind, 0},
        {kThreePointBlend, 1}},
       1},
      // Both tangents.
      {"normal",
       [&] { ws::course_normal(ctx, base, 1.5f, 4.5f); },
       {{kNormal, 1},
        {kLateral, 1},
        {kAlong, 1},
        {kLocator, 2},
        {kRow, 4},
        {kColumn, 4},
        {kFetch, 32},
        {kMiddleKind, 2},
        {kFourPointBlend, 2}},
       0},
      // The guess's surface point, then one Newton step that lands on the
      // position: the two tangents, the inverse of the step matrix, the step
      // (its surface point and normal).
      {"projection, one step",
       [&] {
         ws::course_project(ctx, base, {0.5f, 3, 0.5f, 0}, {0.75f, 0.125f, 0.5f, 0});
       },
       {{kProjection, 1},
        {kPoint, 2},
        {kLateral, 2},
        {kAlong, 2},
        {kNormal, 1},
        {kInverse, 1},
        {kDeterminant, 1},
        {kMatrixInverse, 1},
        {kStep, 1}},
       std::nullopt},
  };
  for (const Case& c : cases) {
    std::vector<uint64_t> before;
    for (const auto& [routine, n] : c.seen) before.push_back(calls(routine));
    const size_t logs = first_kind_logs();
    ctx.lr = 0x826A4E40;
    c.run();
    // Every frame on the way gave back the link register it was entered with.
    EXPECT_EQ(ctx.lr, 0x826A4E40u) << c.what;
    for (size_t i = 0; i < c.seen.size(); ++i) {
      EXPECT_EQ(calls(c.seen[i].first) - before[i], c.seen[i].second)
          << c.what << ": sub_" << std::hex << c.seen[i].first;
    }
    if (c.first_kind_logs) {
      EXPECT_EQ(first_kind_logs() - logs, *c.first_kind_logs) << c.what;
    }
  }
  // The kind's hook names the tangent that called it.
  const auto lines = core_lines("slide xform 826A3440");
  EXPECT_FALSE(lines.empty());
  for (const std::string& line : lines) {
    EXPECT_TRUE(line.find("lr=826A8DE0") != std::string::npos ||
                line.find("lr=826A8EA8") != std::string::npos)
        << line;
  }
}

}  // namespace
}  // namespace velra::test
