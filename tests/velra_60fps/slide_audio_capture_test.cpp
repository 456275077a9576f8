// The slide audio capture: what a capture's two files hold, when captures
// open and close, their limits, and that nothing is written or logged with
// the counter scan off.
#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "audio_call_logs.h"
#include "native60_common.h"
#include "native60_test.h"
#include "seam.h"
#include "slide_audio_capture.h"
#include "slide_markers.h"

#ifndef _WIN32
#include <signal.h>
#include <sys/resource.h>
#endif

namespace velra::test {
namespace {

namespace fs = std::filesystem;
using native60::native60_audio_capture::Capture;
using native60::native60_audio_capture::Close;

constexpr uint32_t kBuffer = 0x50000000;

std::vector<uint8_t> file_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}
uint32_t le32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

class SlideAudioCaptureTest : public Native60Test {
 protected:
  void SetUp() override {
    Native60Test::SetUp();
    folder_ = TestTempFolder("velra_slide_audio");
    fs::remove_all(folder_);
    native60::seam::SetDiagnosticsFolderForTest(folder_ / "logs");
    set_flag("velra_native60_counter_scan", "true");
    for (int k = 0; k < 3; ++k) next_update();
    slide_ran();
    // Plane k, sample frame j: a word that names both.
    for (uint32_t k = 0; k < 6; ++k) {
      for (uint32_t j = 0; j < 256; ++j) put_u32(kBuffer + 1024 * k + 4 * j, word(k, j));
    }
  }
  void TearDown() override {
    Native60Test::TearDown();  // closes what is open
    fs::remove_all(folder_);
  }
  static uint32_t word(uint32_t channel, uint32_t frame) {
    return 0x3F800000u | channel << 12 | frame;
  }
  void next_update() { sub_8258C910(ctx, base); }
  void slide_ran() { native60::slide_update_marker.store(native60::EngineFrame()); }
  // n calls away from any slide update.
  void idle_calls(int n) {
    native60::slide_update_marker.store(native60::EngineFrame() - 3);
    for (int k = 0; k < n; ++k) Capture(base, kBuffer);
    slide_ran();
  }
  fs::path file(int n, const char* ending) const {
    return folder_ / "logs" / fmt::format("slide_audio_{}{}", n, ending);
  }
  std::vector<std::string> capture_lines() const {
    return core_lines("VELRA native60 slide audio capture");
  }

  fs::path folder_;
};

TEST_F(SlideAudioCaptureTest, TenSecondsMakeTheWaveDataAndOneFrameRecordPerBlock) {
  native60::slide_sim_frame.store(native60::EngineFrame());
  Capture(base, kBuffer);
  next_update();
  slide_ran();
  for (int k = 1; k < 1875; ++k) Capture(base, kBuffer);  // 1875 x 256 = 480,000 frames
  Close();

  const auto wav = file_bytes(file(1, ".wav"));
  ASSERT_EQ(wav.size(), 44u + 11'520'000u);
  const std::array<uint32_t, 11> header = {0x46464952, 11'520'036, 0x45564157, 0x20746D66,
                                           16,         0x00060003, 48'000,     1'152'000,
                                           0x00200018, 0x61746164, 11'520'000};
  for (size_t i = 0; i < header.size(); ++i) EXPECT_EQ(le32(wav, 4 * i), header[i]) << i;
  // Interleaved: sample frame j of channel k at 24 j + 4 k, in every block.
  for (const size_t block : {size_t{0}, size_t{1874}}) {
    for (const uint32_t j : {0u, 1u, 255u}) {
      for (uint32_t k = 0; k < 6; ++k) {
        EXPECT_EQ(le32(wav, 44 + 6144 * block + 24 * j + 4 * k), word(k, j)) << block << j << k;
      }
    }
  }
  const auto frames = file_bytes(file(1, ".frames"));
  ASSERT_EQ(frames.size(), 1875u * 9);
  EXPECT_EQ(std::vector<uint8_t>(frames.begin(), frames.begin() + 18),
            (std::vector<uint8_t>{3, 0, 0, 0, 0, 0, 0, 0, 1, 4, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(capture_lines(), (std::vector<std::string>{
                                 "VELRA native60 slide audio capture 1 opened at engine_frame=3",
                                 "VELRA native60 slide audio capture 1 closed: 10.0 s"}));
}

// A buffer below the first pointer writes nothing and keeps the capture
// open, one at the first pointer writes its block; 400 calls away from a
// slide update keep it too, the 401st closes it.
TEST_F(SlideAudioCaptureTest, ACaptureClosesOnTheFourHundredAndFirstIdleCall) {
  Capture(base, 0x3FFFFC00);
  idle_calls(400);
  Capture(base, 0x40000000);
  idle_calls(400);
  EXPECT_EQ(capture_lines().size(), 1u);
  idle_calls(1);
  EXPECT_EQ(capture_lines().size(), 2u);
  EXPECT_EQ(file_bytes(file(1, ".wav")).size(), 44u + 6144u);
  EXPECT_EQ(file_bytes(file(1, ".frames")).size(), 9u);
  Capture(base, kBuffer);
  EXPECT_TRUE(fs::exists(file(2, ".wav")));
}

TEST_F(SlideAudioCaptureTest, NoNinthCaptureIsOpened) {
  for (int n = 1; n <= 8; ++n) {
    Capture(base, kBuffer);
    Close();
  }
  Capture(base, kBuffer);
  Close();
  EXPECT_TRUE(fs::exists(file(8, ".wav")));
  EXPECT_FALSE(fs::exists(file(9, ".wav")));
  EXPECT_EQ(capture_lines().size(), 16u);
}

// 30 s of audio end a capture by themselves; the next call opens another.
TEST_F(SlideAudioCaptureTest, ACaptureEndsAtThirtySeconds) {
  for (int k = 0; k < 5625; ++k) Capture(base, kBuffer);  // 30 s
  EXPECT_EQ(capture_lines().back(), "VELRA native60 slide audio capture 1 closed: 30.0 s");
  const auto wav = file_bytes(file(1, ".wav"));
  ASSERT_EQ(wav.size(), 44u + 34'560'000u);
  EXPECT_EQ(le32(wav, 40), 34'560'000u);
  Capture(base, kBuffer);
  EXPECT_EQ(capture_lines().back(),
            "VELRA native60 slide audio capture 2 opened at engine_frame=3");
}

// The mix call's record holds the buffer address at +20; a record of 0 is no
// call to capture.
TEST_F(SlideAudioCaptureTest, TheMixHookCapturesTheBufferOfItsRecord) {
  constexpr uint32_t kRecord = 0x50010000;
  put_u32(kRecord + 16, 0x3FFFFC00);
  put_u32(kRecord + 20, kBuffer);
  put_u32(kRecord + 24, 0x3FFFFC00);
  ctx.r4 = 0;
  sub_827147F8(ctx, base);
  EXPECT_FALSE(fs::exists(file(1, ".wav")));
  ctx.r4 = kRecord;
  sub_827147F8(ctx, base);
  Close();
  EXPECT_EQ(file_bytes(file(1, ".wav")).size(), 44u + 6144u);
}

TEST_F(SlideAudioCaptureTest, WithTheCounterScanOffNothingIsLoggedOrCaptured) {
  set_flag("velra_native60_counter_scan", "false");
  put_u8(kBuffer + 0x8000, 2);
  put_u32(kBuffer + 0x8004, kBuffer);
  ctx.r4 = kBuffer + 0x8000;
  native60::Native60SlideAudioParamLog("vars", ctx, base, true);
  native60::Native60SlideAudioParamLog("fwd", ctx, base, false);
  native60::Native60RareAudioLog("sub_82716160", ctx, base);
  Capture(base, kBuffer);
  Close();
  EXPECT_TRUE(core_lines("VELRA native60").empty());
  EXPECT_FALSE(fs::exists(folder_ / "logs"));
}

#ifndef _WIN32
// A write that fails (here: past the process's file size limit) ends the
// capture with one warning for the process; the header is written again.
TEST_F(SlideAudioCaptureTest, AFailedWriteClosesTheCaptureAndIsLoggedOnce) {
  struct sigaction ignore {
  }, previous{};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGXFSZ, &ignore, &previous);
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  rlimit limited = saved;
  limited.rlim_cur = 20'000;
  setrlimit(RLIMIT_FSIZE, &limited);
  for (int k = 0; k < 8; ++k) Capture(base, kBuffer);
  for (int k = 0; k < 8; ++k) Capture(base, kBuffer);
  setrlimit(RLIMIT_FSIZE, &saved);
  sigaction(SIGXFSZ, &previous, nullptr);

  EXPECT_EQ(core_lines("write failed").size(), 1u);
  const auto lines = capture_lines();
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      "VELRA native60 slide audio capture 2 opened at engine_frame=3"),
            lines.end());
  const auto wav = file_bytes(file(1, ".wav"));
  ASSERT_GE(wav.size(), 44u);
  EXPECT_LE(wav.size(), 20'000u);
  EXPECT_EQ(le32(wav, 40) % 6144, 0u);
  EXPECT_GT(le32(wav, 40), 0u);
  EXPECT_EQ(le32(wav, 4), le32(wav, 40) + 36);
}
#endif

}  // namespace
}  // namespace velra::test
