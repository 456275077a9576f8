// The audio-call logs near a water-slide update: which calls write a line,
// the ticket budget, the caller chain and registers in the line, the logged
// wrappers in front of their bodies, and the voice-library parameter lists.
#include <spdlog/logger.h>

#include <regex>
#include <set>
#include <string>

#include "audio_call_logs.h"
#include "core/engine_heap/engine_heap.h"
#include "hook_rows.h"
#include "native60_common.h"
#include "native60_test.h"
#include "slide_markers.h"

namespace velra::test {
namespace {

constexpr uint32_t kChain1 = 0x7F000200;
constexpr uint32_t kChain2 = 0x7F000300;

class AudioCallLogsTest : public Native60Test {
 protected:
  void SetUp() override {
    Native60Test::SetUp();
    set_flag("velra_native60_counter_scan", "true");
    for (int k = 0; k < 5; ++k) next_update();
  }
  void TearDown() override {
    native60::CoreLog()->set_level(spdlog::level::info);
    Native60Test::TearDown();
  }
  void next_update() { sub_8258C910(ctx, base); }
  void slide_ran() { native60::slide_update_marker.store(native60::EngineFrame()); }
  void log(const char* name) { native60::Native60RareAudioLog(name, ctx, base); }
  std::vector<std::string> rare_lines() const { return core_lines("VELRA native60 rare audio "); }
};

TEST_F(AudioCallLogsTest, OnlyTheSlideUpdateAndTheTwoAfterItAreLogged) {
  log("sub_82713BF8");  // the slide has never run
  slide_ran();
  const uint64_t n = native60::EngineFrame();
  for (int k = 0; k < 4; ++k) {
    log("sub_82713BF8");
    next_update();
  }
  std::vector<std::string> frames;
  for (const std::string& line : rare_lines()) {
    frames.push_back(line.substr(line.find("frame="), line.find(" sim=") - line.find("frame=")));
  }
  EXPECT_EQ(frames,
            (std::vector<std::string>{fmt::format("frame={}", n), fmt::format("frame={}", n + 1),
                                      fmt::format("frame={}", n + 2)}));
}

// Calls that are not logged take no ticket: with the flag off, before the
// slide's first run and three updates after it, 30,000 calls each leave the
// whole budget.
TEST_F(AudioCallLogsTest, CallsThatAreNotLoggedTakeNoTicket) {
  for (int k = 0; k < 30'000; ++k) log("sub_82714928");
  slide_ran();
  set_flag("velra_native60_counter_scan", "false");
  for (int k = 0; k < 30'000; ++k) log("sub_82714928");
  set_flag("velra_native60_counter_scan", "true");
  for (int k = 0; k < 3; ++k) next_update();
  for (int k = 0; k < 30'000; ++k) log("sub_82714928");
  EXPECT_TRUE(rare_lines().empty());
  slide_ran();
  log("sub_82714928");
  EXPECT_EQ(rare_lines().size(), 1u);
}

// The budget counts qualifying calls, written or not: 29,999 calls while the
// logger is above info leave one line, and none after it, even when the
// slide runs again.
TEST_F(AudioCallLogsTest, ThirtyThousandTicketsInAllWhetherOrNotTheLoggerWrites) {
  slide_ran();
  native60::CoreLog()->set_level(spdlog::level::warn);
  for (int k = 0; k < 29'999; ++k) log("sub_8271E660");
  native60::CoreLog()->set_level(spdlog::level::info);
  log("sub_8271E660");
  next_update();
  slide_ran();
  log("sub_8271E660");
  EXPECT_EQ(rare_lines().size(), 1u);
}

// The caller chain: each back-chain word at or above 0x40000000 leads to the
// return address 8 bytes below it; one below ends the walk. The words 8 bytes
// below the refused chains hold return addresses that must not appear.
TEST_F(AudioCallLogsTest, TheCallerChainEndsAtABackChainBelowTheFirstPointer) {
  struct Case {
    uint32_t chain1, chain2;
    const char* printed;
  };
  const Case cases[] = {
      {kChain1, kChain2, "lr2=82700010 lr3=82700020"},
      {kChain1, 0x3FFFFFF0, "lr2=82700010 lr3=00000000"},
      {0x40000000, kChain2, "lr2=82700030 lr3=82700020"},
      {0x3FFFFFF0, kChain2, "lr2=00000000 lr3=00000000"},
  };
  put_u32(kChain1 - 8, 0x82700010);
  put_u32(kChain2 - 8, 0x82700020);
  put_u32(0x40000000 - 8, 0x82700030);
  put_u32(0x3FFFFFF0 - 8, 0x82700040);
  slide_ran();
  for (const Case& c : cases) {
    put_u32(static_cast<uint32_t>(ctx.r1), c.chain1);
    put_u32(c.chain1, c.chain2);
    log("sub_8273B1E0");
  }
  const auto lines = rare_lines();
  ASSERT_EQ(lines.size(), std::size(cases));
  for (size_t i = 0; i < lines.size(); ++i) {
    EXPECT_NE(lines[i].find(cases[i].printed), std::string::npos) << lines[i];
  }
}

TEST_F(AudioCallLogsTest, TheLineCarriesTheLowWordsOfTheRegistersAndTheSimulationMark) {
  slide_ran();
  native60::slide_sim_frame.store(native60::EngineFrame());
  put_u32(static_cast<uint32_t>(ctx.r1), 0);
  ctx.lr = 0xFFFFFFFF82752200ull;
  ctx.r3 = 0xFFFFFFFF80001234ull;  // a sign-extended negative word
  ctx.r4 = 0x0000000100000005ull;
  ctx.r5 = 0x00000000DEADBEEFull;
  ctx.r6 = 0x12345678ABCDEF01ull;
  ctx.f1 = 1.23456;
  log("sub_82751120");
  next_update();
  log("sub_82751120");
  const auto lines = rare_lines();
  ASSERT_EQ(lines.size(), 2u);
  const std::regex tid(" tid=\\d+ ");
  EXPECT_EQ(std::regex_replace(lines[0], tid, " tid=T "),
            "VELRA native60 rare audio sub_82751120: frame=5 sim=1 tid=T lr=82752200 "
            "lr2=00000000 lr3=00000000 r3=80001234 r4=00000005 r5=DEADBEEF r6=ABCDEF01 "
            "f1=1.235");
  EXPECT_NE(lines[1].find("frame=6 sim=0 "), std::string::npos) << lines[1];
}

// The heap's allocation (a logged routine) runs its search (another one)
// inside it: the outer call's line comes first, and through its wrapper the
// allocation answers what its body answers on the same heap.
class LoggedHeapTest : public AudioCallLogsTest {
 protected:
  static constexpr uint32_t kHeap = 0x50000000;
  static constexpr uint32_t kArea = 0x50000100;
  void put_heap() {
    put_u32(kHeap, kArea);
    put_u32(kHeap + 4, 0);  // first fit
    put_u32(kArea, 0x1000 - game::kEngineHeapHeaderSize);
    put_u32(kArea + 4, 0);
    put_u32(kArea + 8, 1);
  }
  std::pair<uint64_t, std::vector<uint8_t>> allocate(PPCFunc* fn) {
    put_heap();
    ctx.r3 = kHeap;
    ctx.r4 = 0x48;
    fn(ctx, base);
    return {ctx.r3, bytes(kHeap, 0x200)};
  }
};

TEST_F(LoggedHeapTest, ANestedLoggedCallLogsAfterItsCallerAndBothRunAsTheirBodies) {
  const auto by_body = allocate(&__imp__sub_82751120);
  ASSERT_EQ(by_body.first, kArea + game::kEngineHeapHeaderSize);
  EXPECT_TRUE(rare_lines().empty());
  slide_ran();
  EXPECT_EQ(allocate(&sub_82751120), by_body);
  const auto lines = rare_lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("audio sub_82751120: "), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find("audio sub_827511F0: "), std::string::npos) << lines[1];
  set_flag("velra_native60_counter_scan", "false");
  EXPECT_EQ(allocate(&sub_82751120), by_body);
  EXPECT_EQ(rare_lines().size(), 2u);
}

// Each logged routine's row names it with a text of its own.
TEST_F(AudioCallLogsTest, EveryLoggedRoutineHasItsOwnNameText) {
  std::set<const char*> texts;
  for (const auto& m : game::rows::rare_audio_calls) {
    EXPECT_EQ(std::string(m.row.name), fmt::format("sub_{:08X}", m.routine));
    texts.insert(m.row.name);
  }
  EXPECT_EQ(game::rows::rare_audio_calls.size(), 100u);
  EXPECT_EQ(texts.size(), 100u);
}

// ---- Parameter lists ----

constexpr uint32_t kParams = 0x50000000;
constexpr uint32_t kList = 0x50000100;

TEST_F(AudioCallLogsTest, AParameterListShowsItsFirstEightEntriesAndItsFullCount) {
  put_u8(kParams, 12);
  put_u32(kParams + 4, kList);
  for (uint32_t i = 0; i < 12; ++i) {
    put_u8(kList + 8 * i, static_cast<uint8_t>(40 + i));
    put_f32(kList + 8 * i + 4, 0.25f + static_cast<float>(i));
  }
  slide_ran();
  ctx.r3 = 0x4A000010;
  ctx.r4 = kParams;
  ctx.r5 = 0x1C3;
  ctx.lr = 0x8271F000;
  native60::Native60SlideAudioParamLog("vars", ctx, base, true);
  native60::Native60SlideAudioParamLog("fwd", ctx, base, false);
  const auto lines = core_lines("VELRA native60 slide audio ");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0],
            "VELRA native60 slide audio vars: frame=5 sim=0 lr=8271F000 obj=4A000010 imm=195 "
            "n=12 40=0.25 41=1.25 42=2.25 43=3.25 44=4.25 45=5.25 46=6.25 47=7.25");
  EXPECT_EQ(lines[1],
            "VELRA native60 slide audio fwd: frame=5 sim=0 lr=8271F000 obj=4A000010 imm=0 "
            "n=12 40=3E800000 41=3FA00000 42=40100000 43=40500000 44=40880000 45=40A80000 "
            "46=40C80000 47=40E80000");
}

TEST_F(AudioCallLogsTest, AParameterListBelowTheFirstPointerShowsNoEntries) {
  put_u8(0x3FFFFF00, 3);
  put_u32(0x3FFFFF04, kList);
  put_u8(kParams, 3);
  put_u32(kParams + 4, 0x3FFFFF00);
  slide_ran();
  for (const uint32_t params : {0x3FFFFF00u, kParams}) {
    ctx.r4 = params;
    native60::Native60SlideAudioParamLog("fwd", ctx, base, false);
  }
  const auto lines = core_lines("VELRA native60 slide audio fwd");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_TRUE(lines[0].ends_with(" n=0")) << lines[0];
  EXPECT_TRUE(lines[1].ends_with(" n=3")) << lines[1];
}

// Lines come in bursts: 90 engine frames from the window's start, then
// nothing until 600 frames after it.
TEST_F(AudioCallLogsTest, ParameterLinesComeInBurstsOfNinetyFramesEverySixHundred) {
  std::vector<uint64_t> logged;
  const uint64_t start = native60::EngineFrame();
  for (uint64_t step = 0; step <= 690; ++step) {
    slide_ran();
    ctx.r4 = 0;
    native60::Native60SlideAudioParamLog("vars", ctx, base, true);
    next_update();
  }
  for (const std::string& line : core_lines("slide audio vars")) {
    const size_t at = line.find("frame=") + 6;
    logged.push_back(std::stoull(line.substr(at, line.find(' ', at) - at)) - start);
  }
  ASSERT_EQ(logged.size(), 180u);
  EXPECT_EQ(logged[89], 89u);
  EXPECT_EQ(logged[90], 600u);
  EXPECT_EQ(logged.back(), 689u);
}

}  // namespace
}  // namespace velra::test
