/*
 * Checks window placement and picture scaling as plain arithmetic, without opening a window.
 * Client sizes leave out the frame, but centring in the work area counts it.
 */
#include "core/window_geometry.h"

#include <gtest/gtest.h>

namespace launcher {
namespace {

constexpr int kFrameW = 16, kFrameH = 39;

TEST(MainWindow, OpensAt1600x900WhenItFitsElseKeeps16x9) {
  Placement p = MainWindowPlacement({0, 0, 1920, 1040}, kFrameW, kFrameH);
  EXPECT_EQ(p.clientWidth, 1600);
  EXPECT_EQ(p.clientHeight, 900);
  EXPECT_EQ(p.x, (1920 - 1616) / 2);
  EXPECT_EQ(p.y, (1040 - 939) / 2);
  p = MainWindowPlacement({0, 0, 1366, 728}, kFrameW, kFrameH);
  EXPECT_EQ(p.clientHeight, 728 - kFrameH);
  EXPECT_EQ(p.clientWidth, 1225);  // 1600 x 689 / 900, rounded
  EXPECT_GE(p.x, 0);
  EXPECT_EQ(p.y, 0);
  // A work area that starts away from zero shifts the centred position by its origin.
  p = MainWindowPlacement({100, 50, 1920, 1040}, kFrameW, kFrameH);
  EXPECT_EQ(p.x, 100 + (1920 - 1616) / 2);
}

// The expected widths stop at 90% of the work area: 1280 gives 1152, and 643 x 1152 / 1351 gives
// 548. A 951 wide picture fits and keeps its size.
TEST(ExampleWindow, WorkedExamples) {
  struct Case {
    WorkArea work;
    int pw, ph, cw, ch;
  } cases[] = {
      {{0, 0, 1920, 1040}, 1351, 643, 1351, 643},
      {{0, 0, 1280, 680}, 1351, 643, 1152, 548},
      {{0, 0, 1280, 680}, 951, 466, 951, 466},
      {{0, 0, 1024, 728}, 1351, 643, 921, 438},
  };
  for (const auto& c : cases) {
    Placement p = ExampleWindowPlacement(c.work, c.pw, c.ph, kFrameW, kFrameH);
    EXPECT_EQ(p.clientWidth, c.cw) << c.work.width;
    EXPECT_EQ(p.clientHeight, c.ch) << c.work.width;
  }
  // Wider than the work area with its frame: placed at the left edge.
  Placement p = ExampleWindowPlacement({10, 20, 1000, 2000}, 990, 100, 200, 40);
  EXPECT_EQ(p.x, 10);
  EXPECT_GT(p.y, 20);
}

TEST(PictureFit, InsideAndCover) {
  // The smaller ratio wins: 700 / 643 = 1.09 against 2000 / 1351 = 1.48.
  Fit f = FitInside(2000, 700, 1351, 643);
  EXPECT_NEAR(f.scale, 700.0f / 643.0f, 1e-5);
  EXPECT_NEAR(f.x, (2000 - 1351 * f.scale) / 2, 1e-3);
  EXPECT_NEAR(f.y, 0, 1e-3);
  // The larger ratio wins, 0.704 over 0.611, so the picture is about 1037 high in 900.
  Fit c = Cover(1600, 900, 2272, 1473);
  EXPECT_NEAR(c.scale, 1600.0f / 2272.0f, 1e-6);  // width decides: top and bottom are cut
  EXPECT_NEAR(c.x, 0, 1e-3);
  EXPECT_LT(c.y, 0);
}

}  // namespace
}  // namespace launcher
