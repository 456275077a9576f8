// The slide's transform and sound call logs: when they write, the call-path
// counts and the caps.
#include "native60_common.h"
#include "native60_test.h"
#include "slide_call_logs.h"
#include "slide_smoothing.h"

namespace velra::test {
namespace {

// These tests call the transform and sound logs directly, with return addresses and a back chain
// set by hand, and read the lines written. Both logs need the counter scan flag and a slide update
// marker close to the current engine frame. The setup therefore runs two engine updates first and
// stores the marker last, which is why lines show frame 2. Tests of the call path fill in lr and
// the stack word before each series of calls.
class SlideCallLogsTest : public Native60Test {
 protected:
  void SetUp() override {
    Native60Test::SetUp();
    set_flag("velra_native60_counter_scan", "true");
    sub_8258C910(ctx, base);
    sub_8258C910(ctx, base);
    native60::slide_update_marker.store(native60::EngineFrame());
  }
  // The back-chain word at the guest stack pointer.
  void back_chain(uint32_t value) { put_u32(static_cast<uint32_t>(ctx.r1), value); }
};

TEST_F(SlideCallLogsTest, ACallPathPrintsOnItsFirstThreeCallsAndPowersOfTwo) {
  back_chain(0x7F000100);
  // The second return address is read 8 bytes below the address that the back chain points to.
  put_u32(0x7F000100 - 8, 0x826A1234);
  ctx.lr = 0x826A2000;
  for (int k = 0; k < 20; ++k) native60::Native60SlideXformLog("826A3440", ctx, base);
  std::vector<std::string> ns;
  for (const std::string& line : core_lines("slide xform 826A3440")) {
    EXPECT_NE(line.find("lr=826A2000 lr2=826A1234"), std::string::npos) << line;
    ns.push_back(line.substr(line.find(" n=") + 3, line.find(" total=") - line.find(" n=") - 3));
  }
  // Of 20 calls, 1 to 3 print, then 4, 8 and 16; the next would be 32.
  EXPECT_EQ(ns, (std::vector<std::string>{"1", "2", "3", "4", "8", "16"}));
}

TEST_F(SlideCallLogsTest, AShortBackChainGivesNoSecondReturnAddress) {
  ctx.lr = 0x826A2000;
  // This address is nonzero but too low to be followed, and the 0 below ends the chain; both calls
  // still print a line.
  back_chain(0x3FFFFFF0);
  native60::Native60SlideXformLog("826A34C8", ctx, base);
  back_chain(0);
  native60::Native60SlideXformLog("826A34C8", ctx, base);
  const auto lines = core_lines("slide xform 826A34C8");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[1].find("lr2=00000000 n=2 total=2"), std::string::npos) << lines[1];
}

TEST_F(SlideCallLogsTest, NothingIsLoggedOrCountedOutsideARunOrWithoutTheScan) {
  ctx.lr = 0x826A2000;
  back_chain(0);
  // The marker stays at frame 2 while the engine goes to 5, and a distance of 3 is already outside
  // the run.
  for (int k = 0; k < 3; ++k) sub_8258C910(ctx, base);  // 3 frames after the marker
  native60::Native60SlideXformLog("826A3440", ctx, base);
  native60::Native60SlideSoundLog("sub_826F42B0", ctx);
  set_flag("velra_native60_counter_scan", "false");
  // The marker is fresh again, so now only the cleared flag keeps the logs quiet.
  native60::slide_update_marker.store(native60::EngineFrame());
  native60::Native60SlideXformLog("826A3440", ctx, base);
  native60::Native60SlideSoundLog("sub_826F42B0", ctx);
  EXPECT_TRUE(core_lines("VELRA native60 slide").empty());
  set_flag("velra_native60_counter_scan", "true");
  // n=1 total=1 shows that the suppressed calls above did not advance the counts.
  native60::Native60SlideXformLog("826A3440", ctx, base);
  EXPECT_EQ(core_lines("n=1 total=1").size(), 1u);
}

TEST_F(SlideCallLogsTest, SoundCallsPrintAtMostSixThousandLines) {
  ctx.r3 = 0xAB;
  ctx.lr = 0x826F0010;
  // The calls are identical and each prints, without thinning to powers of two, until the 6001st
  // is dropped.
  for (int k = 0; k < 6001; ++k) native60::Native60SlideSoundLog("sub_826F4518", ctx);
  const auto lines = core_lines("VELRA native60 slide sound sub_826F4518: frame=2 sim=0 r3=AB");
  EXPECT_EQ(lines.size(), 6000u);
}

}  // namespace
}  // namespace velra::test
