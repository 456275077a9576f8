// The Direct3D call trace: which frames are captured, the lines of a frame in
// call order, the one-time object dumps and the bounds of the file.
#include "d3d_trace.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "native60_test.h"
#include "velra_pch.h"

namespace velra::test {
namespace {

namespace trace = native60::d3d_trace;

// Plays short sequences of device calls between frame marks and compares the trace file line by
// line. A mark that finds a capture due starts it, calls are then recorded in order, and the next
// mark writes the frame under its own number, so the first capture is headed frame 2. The clock is
// set by hand because captures are spaced five seconds apart. Calls arrive either through the
// hooked device functions or straight through RecordCall, and both use the guest registers as
// arguments.
constexpr uint32_t kDevice = 0x40100000;
constexpr uint32_t kSurface = 0x40300000;
constexpr uint32_t kDepth = 0x40300100;
constexpr int64_t kSecond = 1'000'000'000;

// Gives each test an empty folder of its own and a clock standing at ten seconds. The two surfaces
// hold different words, so a dump shows which one was read.
class D3dTraceTest : public Native60Test {
 protected:
  void SetUp() override {
    Native60Test::SetUp();
    folder_ = TestTempFolder("d3d_trace");
    std::filesystem::remove_all(folder_);
    native60::seam::SetDiagnosticsFolderForTest(folder_ / "logs");
    set_flag("velra_d3d_trace", "true");
    seam_clock(10 * kSecond);
    for (uint32_t i = 0; i < 16; ++i) put_u32(kSurface + 4 * i, 0x100 + i);
    for (uint32_t i = 0; i < 16; ++i) put_u32(kDepth + 4 * i, 0x200 + i);
  }
  void TearDown() override {
    Native60Test::TearDown();
    std::filesystem::remove_all(folder_);
  }

  static void seam_clock(int64_t ns) { native60::seam::SetClockForTest(ns); }

  // Runs the hooked function itself, so it also covers the path from the hook to the trace.
  void call(PPCFunc* fn, uint32_t caller, uint32_t r4, uint32_t r5 = 0, uint32_t r7 = 0) {
    ctx.r3 = kDevice;
    ctx.r4 = r4;
    ctx.r5 = r5;
    ctx.r7 = r7;
    ctx.lr = caller;
    fn(ctx, base);
  }
  // Hands the function's address and registers to the trace without running the function, which
  // allows made-up addresses and large numbers of calls.
  void record(uint32_t fn, uint32_t caller, uint32_t r4, uint32_t r5, uint32_t r6, uint32_t r7) {
    ctx.r4 = r4;
    ctx.r5 = r5;
    ctx.r6 = r6;
    ctx.r7 = r7;
    ctx.lr = caller;
    trace::RecordCall(fn, ctx, base);
  }

  // Without a trace file the stream does not open and the result is empty.
  std::vector<std::string> file_lines() const {
    std::vector<std::string> lines;
    std::ifstream in(trace::FilePathForTest());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  std::filesystem::path folder_;
};

const std::string kSurfaceWords =
    "00000100 00000101 00000102 00000103 00000104 00000105 00000106 00000107 00000108 00000109 "
    "0000010A 0000010B 0000010C 0000010D 0000010E 0000010F";

TEST_F(D3dTraceTest, TheFirstMarkStartsACaptureAndTheSecondWritesIt) {
  call(&sub_82703438, 0x82001000, 0, kSurface);  // before any mark: not captured
  trace::FrameMark(base);
  call(&sub_82703438, 0x82001234, 1, kSurface);
  // The index count is in r7. Draws are summed up under the binding they follow: 12 + 18 = 30
  // indices in two indexed draws, plus one UP draw, and the next binding starts again from zero.
  call(&sub_826FA358, 0, 0, 0, 12);
  call(&sub_826F9E58, 0, 0);
  call(&sub_826FA358, 0, 0, 0, 18);
  call(&sub_82703768, 0x82005678, kDepth);
  call(&sub_826FA358, 0, 0, 0, 7);
  trace::FrameMark(base);
  EXPECT_EQ(trace::FilePathForTest().parent_path(), folder_ / "logs");
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(trace::FilePathForTest().filename().string().rfind("d3d_trace_", 0), 0u);
  const std::vector<std::string> expected{
      "=== frame 2",
      "RT1 = 40300000 (caller 82001234)",
      "  [surface 40300000] " + kSurfaceWords,
      "  draws: 2 indexed (30 indices), 1 UP",
      "DS = 40300100 (caller 82005678)",
      "  [surface 40300100] 00000200 00000201 00000202 00000203 00000204 00000205 00000206 "
      "00000207 00000208 00000209 0000020A 0000020B 0000020C 0000020D 0000020E 0000020F",
      "  draws: 1 indexed (7 indices), 0 UP",
  };
  EXPECT_EQ(file_lines(), expected);
}

TEST_F(D3dTraceTest, CapturesFiveSecondsApartDescribeASurfaceOnce) {
  trace::FrameMark(base);                        // 1: starts at 10 s
  call(&sub_82703438, 0x82001234, 0, kSurface);  //
  trace::FrameMark(base);                        // 2: written
  // One nanosecond short of five seconds after the first capture. The mark is still counted, which
  // is why the next capture is written as frame 5.
  seam_clock(15 * kSecond - 1);
  trace::FrameMark(base);  // 3: too early
  call(&sub_82703438, 0x82001234, 0, kDepth);
  seam_clock(15 * kSecond);
  trace::FrameMark(base);  // 4: starts
  call(&sub_82703438, 0x82001234, 0, kSurface);
  call(&sub_826FA358, 0, 0, 0, 3);
  trace::FrameMark(base);  // 5: written
  // The depth surface bound after the early mark does not appear, and the second capture names the
  // first surface without dumping its words again.
  const std::vector<std::string> expected{
      "=== frame 2", "RT0 = 40300000 (caller 82001234)", "  [surface 40300000] " + kSurfaceWords,
      "=== frame 5", "RT0 = 40300000 (caller 82001234)", "  draws: 1 indexed (3 indices), 0 UP",
  };
  EXPECT_EQ(file_lines(), expected);
}

TEST_F(D3dTraceTest, ResolveAndClearStepLines) {
  constexpr uint32_t kRect = 0x40320000, kPoint = 0x40320010, kTexture = 0x40330000;
  // Gives the rectangle the words 10, 20, 30 and 40 in hexadecimal, as the resolve line prints
  // them.
  for (uint32_t i = 0; i < 4; ++i) put_u32(kRect + 4 * i, 0x10 * (i + 1));
  put_u32(kPoint, 0x40);
  put_u32(kPoint + 4, 0x80);
  for (uint32_t i = 0; i < 14; ++i) put_u32(kTexture + 4 * i, 0xE0 + i);
  trace::FrameMark(base);
  // Null pointers print as defaults: the full rectangle, the point [0,0], and a texture of 0
  // without a dump.
  record(0x826F90B0, 0x82002000, 0x1, 0, 0, 0);
  record(0x826F90B0, 0x82002004, 0x2, kRect, kTexture, kPoint);
  record(0x826F90B0, 0x82002008, 0x3, 0, 0xA0000000, 0);  // outside the described range
  // The target in r5 is printed as a signed number, so 0xFFFFFFFF reads as -1.
  record(0x826F7BE8, 0x82002010, 0x30, 0xFFFFFFFF, 0, 0);
  record(0x82754E68, 0x82002014, 0x4, 0, 0, 0);  // no line of its own
  trace::FrameMark(base);
  const std::vector<std::string> expected{
      "=== frame 2",
      "resolve flags 00000001 src rect [full] -> texture 00000000 at point [0,0] (caller 82002000)",
      "resolve flags 00000002 src rect [00000010 00000020 00000030 00000040] -> texture 40330000 "
      "at point [00000040 00000080] (caller 82002004)",
      "  [texture 40330000] 000000E0 000000E1 000000E2 000000E3 000000E4 000000E5 000000E6 "
      "000000E7 000000E8 000000E9 000000EA 000000EB 000000EC 000000ED",
      "resolve flags 00000003 src rect [full] -> texture A0000000 at point [0,0] (caller 82002008)",
      "  [texture A0000000] (invalid)",
      "clear flags 00000030 rt -1 (caller 82002010)",
  };
  EXPECT_EQ(file_lines(), expected);
}

TEST_F(D3dTraceTest, FlagOffStopsBothSteps) {
  set_flag("velra_d3d_trace", "false");
  trace::FrameMark(base);
  call(&sub_82703438, 0x82001234, 0, kSurface);
  trace::FrameMark(base);
  // No file has even been named, since neither the marks nor the call had any effect.
  EXPECT_TRUE(trace::FilePathForTest().empty());
  // Frame marks with the flag off are not counted.
  set_flag("velra_d3d_trace", "true");
  trace::FrameMark(base);
  trace::FrameMark(base);
  // A captured frame without calls still writes its heading.
  EXPECT_EQ(file_lines(), (std::vector<std::string>{"=== frame 2"}));
}

TEST_F(D3dTraceTest, AFileThatCannotBeOpenedLosesOnlyThatFrame) {
  // A plain file where the folder should be: neither the folder nor the
  // trace file can be made.
  std::filesystem::create_directories(folder_);
  // Closes the file at once, as the temporary stream ends with the statement.
  std::ofstream(folder_ / "logs") << "x";
  trace::FrameMark(base);
  call(&sub_82703438, 0x82001234, 0, kSurface);
  trace::FrameMark(base);
  EXPECT_EQ(core_lines("VELRA d3d trace: cannot open").size(), 1u);
  std::filesystem::remove(folder_ / "logs");
  // The failed capture still uses up its turn, so the next one is tried five seconds later.
  seam_clock(15 * kSecond);
  trace::FrameMark(base);
  call(&sub_82703768, 0x82005678, 0);
  trace::FrameMark(base);
  // The lost frame keeps its number, so the next one written is 4. A null depth surface gets its
  // line but no dump.
  EXPECT_EQ(file_lines(),
            (std::vector<std::string>{"=== frame 4", "DS = 00000000 (caller 82005678)"}));
}

TEST_F(D3dTraceTest, TheFileStopsAtItsLimitAndAFrameAtItsLineLimit) {
  // Each frame binds fresh surfaces, a render-target line and a dump each:
  // 20 lines more than a frame keeps, about 10 MB a frame.
  uint32_t surface = 0x40400000;
  // Each call gives two lines, a binding and a dump, so this makes kFrameLineLimit + 20 lines and
  // 20 are dropped.
  const size_t calls = trace::kFrameLineLimit / 2 + 10;
  // Eight frames of about 10 MB come to more than the limit of 64 MiB.
  for (int64_t frame = 0; frame < 8; ++frame) {
    seam_clock((10 + 5 * frame) * kSecond);
    trace::FrameMark(base);
    // A surface is dumped only once, so the address moves on by its 16 words, or 64 bytes, to get
    // a new dump from each call.
    for (size_t i = 0; i < calls; ++i, surface += 64) {
      record(0x82703438, 0x82001234, 0, surface, 0, 0);
    }
    trace::FrameMark(base);
  }
  std::ifstream in(trace::FilePathForTest());
  std::string line, last;
  size_t dropped_lines = 0;
  while (std::getline(in, line)) {
    if (line == "  (20 more lines dropped)") ++dropped_lines;
    last = line;
  }
  EXPECT_GE(dropped_lines, 1u);
  EXPECT_EQ(last, "=== trace stopped: the file reached its limit of 64 MiB");
  // The extra 100 bytes leave room for the closing line about the limit.
  EXPECT_LE(std::filesystem::file_size(trace::FilePathForTest()), trace::kFileLimitBytes + 100);
  // Nothing further is written.
  seam_clock(100 * kSecond);
  const auto size = std::filesystem::file_size(trace::FilePathForTest());
  // By its clock a capture would be due here, so only the file's limit can keep the size
  // unchanged.
  trace::FrameMark(base);
  record(0x82703438, 0x82001234, 0, 0x40000000, 0, 0);
  trace::FrameMark(base);
  EXPECT_EQ(std::filesystem::file_size(trace::FilePathForTest()), size);
}

}  // namespace
}  // namespace velra::test
