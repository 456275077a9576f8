// The spike trace's list and lines, and the girl probe's values and capture
// test.
#include <string>

#include "native60_common.h"
#include "memory_scans.h"
#include "native60_test.h"
#include "orun/cvar.h"
#include "spike_trace.h"

namespace velra::test {
namespace {

using native60::SpikeTraceItem;

// The first byte is the screen number and is read as signed: 0xFD is screen -3.
constexpr uint32_t kScreenManager = 0x834BCFE0;

class SpikeTraceTest : public Native60Test {
 protected:
  // The name must be a registered flag, because the result of the lookup is used without a null
  // check.
  static std::string flag(const char* name) { return orun::cvar::FindFlag(name)->value; }
};

// An item is a hexadecimal address, a colon and a word count. A piece without a colon or an empty
// piece is passed over silently, while a bad number is logged. Text after a valid count is
// ignored, so 2junk gives 2, and 1000 is cut to 64. From FFFFFFF8 only two words of 4 bytes fit
// below the 32-bit end.
TEST_F(SpikeTraceTest, ParsesItemsSkipsBadOnesAndClampsCounts) {
  struct Case {
    const char* text;
    std::vector<SpikeTraceItem> items;
    size_t skipped;  // logged
  } cases[] = {
      {"834BD000:4", {{0x834BD000, 4}}, 0},
      {"834BD000:4,", {{0x834BD000, 4}}, 0},
      {"nocolon,82000010:2junk,,", {{0x82000010, 2}}, 0},
      {"834BD000:1000", {{0x834BD000, 64}}, 0},
      {"FFFFFFF8:10", {{0xFFFFFFF8, 2}}, 0},  // the words stay inside the image
      {"zz:4,:4,834BD000:x,1FFFFFFFF:1,10:99999999999,20:1", {{0x20, 1}}, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The log keeps the lines of earlier cases, so each case counts only what it added.
    const size_t before = core_lines("spike trace: item").size();
    EXPECT_EQ(native60::ParseSpikeTrace(c.text), c.items);
    EXPECT_EQ(core_lines("spike trace: item").size() - before, c.skipped);
  }
}

TEST_F(SpikeTraceTest, FloatsEveryUpdateInRelaxScenesHexOnceASecondElsewhere) {
  set_flag("velra_spike_trace", "834BD000:4");
  put_f32(0x834BD000, 1.5f);
  put_f32(0x834BD004, -2.25f);
  put_u32(0x834BD008, 0x3F800000);
  put_f32(0x834BD00C, 0.25f);
  put_u8(kScreenManager, 7);
  // Screen 7 prints a line on each update, with the words as floats: 0x3F800000 appears as 1.0000.
  for (int k = 0; k < 3; ++k) native60::TraceSpikes(base);
  EXPECT_EQ(core_lines("VELRA spike trace: frame=0 screen=7 [834BD000] 1.5000 -2.2500 1.0000 "
                       "0.2500")
                .size(),
            3u);
  put_u8(kScreenManager, 0xFD);  // -3
  // On this other screen 119 updates yield a single line, with the same words in hexadecimal.
  for (int k = 0; k < 119; ++k) native60::TraceSpikes(base);
  const auto hex = core_lines("screen=-3");
  ASSERT_EQ(hex.size(), 1u);
  EXPECT_NE(hex[0].find("screen=-3 [834BD000] 3FC00000 C0100000 3F800000 3E800000"),
            std::string::npos)
      << hex[0];
}

TEST_F(SpikeTraceTest, TheSpikeScanRunsTraceAndProbeOnEveryUpdateEvenWhenOff) {
  set_flag("velra_spike_trace", "834BD000:1");
  set_flag("velra_girl_probe", "6");
  put_u8(kScreenManager, 7);
  native60::ScanSpikes(base);
  EXPECT_EQ(core_lines("VELRA spike trace: frame=0 screen=7 [834BD000]").size(), 1u);
  // The probe's value 6 has reached guest memory, so one scan call ran both the trace and the
  // probe without the counter scan flag being set.
  EXPECT_EQ(u32(0x82E225E8), 6u);
}

TEST_F(SpikeTraceTest, TheTraceEndsAfter4000Lines) {
  set_flag("velra_spike_trace", "834BD000:1");
  put_u8(kScreenManager, 7);
  // Five updates more than the limit, to show that the trace stops at 4000 lines.
  for (int k = 0; k < 4005; ++k) native60::TraceSpikes(base);
  EXPECT_EQ(core_lines("VELRA spike trace: frame=").size(), 4000u);
}

TEST_F(SpikeTraceTest, ValueProbeForcesTheSecondWordAndLogsOnceASecond) {
  set_flag("velra_girl_probe", "5");
  put_u32(0x82E225E4, 0xFFFFFFFF);
  for (int k = 0; k < 119; ++k) {
    // The game's own value is put back before each call, so the loop proves that the probe writes
    // on every update and not just on the one that logs.
    put_u32(0x82E225E8, 77);
    native60::GirlProbe(base);
    ASSERT_EQ(u32(0x82E225E8), 5u);
  }
  EXPECT_EQ(core_lines("VELRA girl probe: +7500=-1 +7504=5 screen=0").size(), 1u);
  // With -1 the word keeps the game's 77, and the log shows that value.
  set_flag("velra_girl_probe", "-1");  // log only
  put_u32(0x82E225E8, 77);
  native60::GirlProbe(base);
  EXPECT_EQ(u32(0x82E225E8), 77u);
  EXPECT_EQ(core_lines("VELRA girl probe: +7500=-1 +7504=77").size(), 1u);
}

TEST_F(SpikeTraceTest, CaptureTestArmsTwentyUpdatesAheadAndNamesFramesEvery300) {
  // Flags outlive a single test, so the three capture flags go back to their defaults before the
  // values are compared.
  for (const char* name :
       {"hires_resolve_capture_path", "hires_resolve_capture_request", "hires_resolve_capture_arm"})
    set_flag(name, orun::cvar::FindFlag(name)->default_value);
  set_flag("velra_girl_probe", "-3");
  const std::string initial_path = flag("hires_resolve_capture_path");
  // Captures fall on updates 300 and 600, and each is armed 20 updates earlier. Update 280 sets
  // the arm flag to 5001, while path and request stay untouched until 300; the second round ends
  // with 5002, frame_2 and request 2.
  for (int n = 1; n <= 600; ++n) {
    native60::GirlProbe(base);
    if (n == 279) {
      EXPECT_EQ(flag("hires_resolve_capture_arm"), "0");
    }
    if (n == 280) {
      EXPECT_EQ(flag("hires_resolve_capture_arm"), "5001");
    }
    if (n == 299) {
      EXPECT_EQ(flag("hires_resolve_capture_path"), initial_path);
      EXPECT_EQ(flag("hires_resolve_capture_request"), "0");
    }
    if (n == 300) {
      EXPECT_EQ(flag("hires_resolve_capture_path"), "photos/test/frame_1.png");
      EXPECT_EQ(flag("hires_resolve_capture_request"), "1");
    }
  }
  EXPECT_EQ(flag("hires_resolve_capture_arm"), "5002");
  EXPECT_EQ(flag("hires_resolve_capture_path"), "photos/test/frame_2.png");
  EXPECT_EQ(flag("hires_resolve_capture_request"), "2");
  // In the capture test the probe prints none of its value lines.
  EXPECT_TRUE(core_lines("girl probe").empty());
}

}  // namespace
}  // namespace velra::test
