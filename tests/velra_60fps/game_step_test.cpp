// The game step's own line: written only while the tick is scaled, on the
// first counted step and every 600th.
#include "game_step.h"
#include "native60_test.h"

namespace velra::test {
namespace {

using GameStepTest = Native60Test;

TEST_F(GameStepTest, GameStepLineOnlyWhileTheTickIsScaled) {
  put_f32(0x83426298, 1.5f);   // base game speed
  put_f32(0x82E2DD44, 0.25f);  // tick unit
  for (int k = 0; k < 3; ++k) native60::ReportNative60GameStep(base);
  EXPECT_TRUE(core_lines("VELRA native60 game step").empty());
  set_flag("velra_native60_tick_scale", "0.5");
  for (int k = 0; k < 1200; ++k) native60::ReportNative60GameStep(base);
  const auto lines = core_lines("VELRA native60 game step");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_NE(lines[0].find("frames=1 base=1.5 modifier=0 step=0 tick_unit=0.25"), std::string::npos)
      << lines[0];
  EXPECT_NE(lines[2].find("frames=1200 "), std::string::npos) << lines[2];
}

}  // namespace
}  // namespace velra::test
