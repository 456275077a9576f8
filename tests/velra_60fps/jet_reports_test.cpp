// The race camera recorder and its dump, the hit windows and the capture key.
#include <bit>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "game_step.h"
#include "jet_reports.h"
#include "native60_common.h"
#include "native60_test.h"

namespace velra::test {
namespace {

constexpr uint32_t kTrackSlots = 0x839BC490;
constexpr uint32_t kTrackIndex = 0x839BC4B8;
constexpr uint32_t kCameraRecord = 0x40200000;
constexpr uint32_t kCameraBlock = 0x839BC1D0;

class JetReportsTest : public Native60Test {
 protected:
  // The "core" lines containing a text, logged since the last mark().
  void mark() { mark_ = log_texts("core").size(); }
  std::vector<std::string> core_lines(std::string_view needle) const {
    const std::vector<std::string> all = log_texts("core");
    std::vector<std::string> found;
    for (size_t i = mark_; i < all.size(); ++i) {
      if (all[i].find(needle) != std::string::npos) found.push_back(all[i]);
    }
    return found;
  }
  size_t mark_ = 0;
  void camera_mode(uint32_t mode) {
    put_u32(kTrackSlots, kCameraRecord);
    put_u32(kTrackIndex, 0);
    put_u32(kCameraRecord + 3580, mode);
  }
};

uint32_t bits(float v) { return std::bit_cast<uint32_t>(v); }

// Every word of a dump of two samples; a word is printed as floats only when
// all its samples are float-like.
TEST_F(JetReportsTest, DumpPrintsChangedWordsAsFloatsOrAllInHex) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const std::vector<std::pair<std::vector<uint32_t>, std::string>> cases = {
      {{bits(0.1f), bits(-2.5f)}, " 0.100000001 -2.5"},  // nine digits
      {{bits(1e6f), bits(0.0f)}, " 1000000 0"},
      {{bits(1.0f), bits(nan)}, fmt::format(" 3F800000 {:08X}", bits(nan))},
      {{bits(inf), bits(1.0f)}, " 7F800000 3F800000"},
      {{bits(1.5e6f), bits(1.0f)}, fmt::format(" {:08X} 3F800000", bits(1.5e6f))},
      {{bits(1e-7f), bits(1.0f)}, fmt::format(" {:08X} 3F800000", bits(1e-7f))},
      {{0x80000000, bits(1.0f)}, " 80000000 3F800000"},  // minus zero
      {{bits(4.0f), bits(4.0f)}, ""},                    // unchanged: no line
  };
  native60::Native60DumpBlock block{"camobj", kCameraRecord, 4 * uint32_t(cases.size()), {}};
  for (int k = 0; k < 2; ++k) {
    for (const auto& c : cases) block.samples.push_back(c.first[k]);
  }
  native60::Native60JetCameraDumpReport({block}, 2);
  const auto lines = core_lines("VELRA native60 jet dump 1");
  ASSERT_EQ(lines.size(), cases.size());  // the header and seven words
  EXPECT_NE(lines[0].find("VELRA native60 jet dump 1: 2 updates ending at engine frame "),
            std::string::npos);
  for (size_t w = 0; w + 1 < cases.size(); ++w) {
    EXPECT_EQ(lines[w + 1],
              fmt::format("VELRA native60 jet dump 1 camobj+{}:{}", 4 * w, cases[w].second));
  }
  // A recording of one update: the header alone; the dump number counts on.
  block.samples.resize(cases.size());
  native60::Native60JetCameraDumpReport({block}, 1);
  EXPECT_EQ(core_lines("VELRA native60 jet dump 2").size(), 1u);
  EXPECT_EQ(core_lines("VELRA native60 jet dump 2: 1 updates").size(), 1u);
}

// A mode-9 phase of `updates` updates, then another mode.
TEST_F(JetReportsTest, RecorderDumpsAfterItsWaitWithEnoughSamples) {
  struct Case {
    const char* tick;
    int updates;
    const char* header;  // nullptr: no dump
  };
  const Case cases[] = {
      {"1.0", 159, nullptr},           // 59 samples after the wait
      {"1.0", 160, "1: 60 updates"},   // dumped at the mode's end
      {"1.0", 400, "1: 150 updates"},  // dumped at 150 samples, once
      {"0.5", 250, nullptr},           // 50 samples after 200 updates
      {"0.5", 500, "1: 300 updates"},
  };
  for (const Case& c : cases) {
    native60::seam::ResetForTest();
    mark();
    set_flag("velra_native60_tick_scale", c.tick);
    camera_mode(9);
    for (int u = 0; u < c.updates; ++u) {
      put_f32(kCameraBlock, static_cast<float>(u));
      native60::Native60JetCameraDump(base);
    }
    camera_mode(3);
    native60::Native60JetCameraDump(base);
    const auto headers = core_lines("VELRA native60 jet dump 1:");
    SCOPED_TRACE(std::string(c.tick) + " " + std::to_string(c.updates));
    if (!c.header) {
      EXPECT_TRUE(headers.empty());
      continue;
    }
    ASSERT_EQ(headers.size(), 1u);
    EXPECT_NE(headers[0].find(c.header), std::string::npos) << headers[0];
    EXPECT_EQ(core_lines("VELRA native60 jet dump 1 camera+0: ").size(), 1u);
    EXPECT_EQ(core_lines("VELRA native60 jet dump 1 camobj+3580").size(), 0u);
  }
}

// The game step runs the recorder and the hit windows only with the counter
// scan on.
TEST_F(JetReportsTest, TheGameStepRunsThemOnlyWithTheCounterScan) {
  for (const bool on : {false, true}) {
    native60::seam::ResetForTest();
    mark();
    set_flag("velra_native60_counter_scan", on ? "true" : "false");
    camera_mode(9);
    for (int u = 0; u < 250; ++u) {
      put_f32(kCameraBlock, static_cast<float>(u));
      put_u8(0x833B8565, u == 7 ? 1 : 0);
      native60::ReportNative60GameStep(base);
    }
    EXPECT_EQ(core_lines("VELRA native60 jet dump 1: 150 updates").size(), on ? 1u : 0u);
    EXPECT_EQ(core_lines("VELRA native60 hit window: player=0 ").size(), on ? 2u : 0u);
  }
}

TEST_F(JetReportsTest, HitWindowLinesTellOpeningAndClosing) {
  set_flag("velra_native60_counter_scan", "true");
  constexpr uint32_t kPlayer1 = 0x833B8520 + 152;
  put_u16(kPlayer1 + 64, 0x1234);
  put_f32(kPlayer1 + 44, 0.5f);
  put_f32(kPlayer1 + 48, 1.5f);
  put_f32(kPlayer1 + 96, 2.5f);
  put_f32(0x8395053C, 3.5f);
  put_f32(0x8394E878, 1.0f);
  put_f32(0x8394E87C, 2.0f);
  put_f32(0x8394E880, -3.0f);
  put_f32(0x833B84CC, 0.25f);
  const uint8_t open[] = {0, 4, 4, 4, 0, 0};  // opens at update 2, closes at 5
  for (uint8_t v : open) {
    put_u8(kPlayer1 + 0x45, v);
    native60::ReportNative60HitWindows(base);
  }
  EXPECT_EQ(core_lines("VELRA native60 hit window:"),
            (std::vector<std::string>{
                "VELRA native60 hit window: player=1 open after=0 motion=4660 f44=0.5 f48=1.5 "
                "f96=2.5 ball_t=3.5 ball=(1.000,2.000,-3.000) step=0.25 update=2",
                "VELRA native60 hit window: player=1 close after=3 motion=4660 f44=0.5 f48=1.5 "
                "f96=2.5 ball_t=3.5 ball=(1.000,2.000,-3.000) step=0.25 update=5"}));
}

#ifndef _WIN32
TEST_F(JetReportsTest, TheCaptureKeyIsNotAvailableHere) {
  EXPECT_FALSE(native60::Native60PressCaptureKey());
  EXPECT_FALSE(native60::Native60PressCaptureKey());
  EXPECT_EQ(core_lines("capture key: synthetic key presses not available").size(), 1u);
}
#endif

}  // namespace
}  // namespace velra::test
