// The voice script runner: its stop conditions, the 512-command limit, the
// wait count-down, the pause rule, and the end of a script at opcode 0, at an
// opcode above 32 and at an opcode without a handler object.
#include <vector>

#include "game_test.h"
#include "sound/sound_manager/sound_records.h"

namespace velra::test {
namespace {

namespace sm = velra::game::sound_manager;

constexpr uint32_t kVoice = 0x83E50000;
constexpr uint32_t kScript = 0x83E51000;
constexpr uint32_t kTable = 0x83E52000;     // 34 handler words
constexpr uint32_t kHandlers = 0x83E52100;  // handler objects, 4 bytes apart
constexpr uint32_t kMethods = 0x83E52200;   // one method table per opcode, 12 bytes apart
constexpr uint32_t kExecute = 0x82A79400;   // fake code: execute of opcode k at + 16k
constexpr uint32_t kAdvance = 0x82A793F0;   // fake code: the shared advance method
constexpr float kW = 0.25f;
constexpr float kFrameTime = 0.125f;

class VoiceScriptTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_f32(sm::kWaitThreshold, kW);
    put_f32(sm::kFrameTime, kFrameTime);
    put_u32(kVoice + 8, kScript);
    put_f32(kVoice + 36, kW);
    fake(kAdvance, [this](PPCContext& c, uint8_t* b) {
      advanced.push_back(guest::r32(c.r4));
      advance(b);
    });
    for (uint32_t k = 1; k <= 33; ++k) {
      put_u32(kTable + 4 * k, kHandlers + 4 * k);
      put_u32(kHandlers + 4 * k, kMethods + 12 * k);
      put_u32(kMethods + 12 * k, kExecute + 16 * k);
      put_u32(kMethods + 12 * k + 4, kAdvance);
    }
  }
  // Opcode k runs `body` and then advances, as the game's execute methods do.
  void on(uint32_t k, std::function<void()> body = {}) {
    fake(kExecute + 16 * k, [this, k, body](PPCContext& c, uint8_t* b) {
      EXPECT_EQ(guest::r32(c.r3), kHandlers + 4 * k);
      EXPECT_EQ(guest::r32(c.r4), kTable);
      EXPECT_EQ(guest::r32(c.r5), kVoice);
      executed.push_back(k);
      if (body) body();
      advance(b);
    });
  }
  static void advance(uint8_t* b) {
    const uint32_t at = guest::load_u32(b, kVoice + 8);
    const auto length = static_cast<int32_t>(guest::load_u32(b, at + 4));
    if (length > 0) guest::store_u32(b, kVoice + 8, at + 4 * static_cast<uint32_t>(length));
  }
  // Commands {opcode, length} from kScript on.
  void script(const std::vector<std::pair<uint16_t, int32_t>>& commands) {
    uint32_t at = kScript;
    for (const auto& [opcode, length] : commands) {
      put_u16(at + 2, opcode);
      put_u32(at + 4, static_cast<uint32_t>(length));
      at += 4 * static_cast<uint32_t>(length > 0 ? length : 2);
    }
  }
  uint32_t run() {
    ctx.r3 = kVoice;
    ctx.r4 = kTable;
    sub_826624B8(ctx, base);
    return guest::r32(ctx.r3);
  }
  float wait() const { return f32(kVoice + 36); }

  std::vector<uint32_t> executed;
  std::vector<uint32_t> advanced;
};

TEST_F(VoiceScriptTest, CommandsRunUntilOneWaitsThenTheWaitLosesOneFrameTime) {
  script({{3, 2}, {5, 3}, {7, 2}, {3, 2}});
  on(3);
  on(5);
  on(7, [this] { put_f32(kVoice + 36, 1.0f); });
  EXPECT_EQ(run(), 1u);
  EXPECT_EQ(executed, (std::vector<uint32_t>{3, 5, 7}));
  EXPECT_EQ(u32(kVoice + 8), kScript + 28);
  EXPECT_EQ(wait(), 1.0f - kFrameTime);

  // Above W: nothing runs and one frame time is lost.
  executed.clear();
  put_f32(kVoice + 36, kW + 0.0625f);
  EXPECT_EQ(run(), 1u);
  EXPECT_TRUE(executed.empty());
  EXPECT_EQ(wait(), kW + 0.0625f - kFrameTime);
  // Below W it runs and keeps its value.
  put_f32(kVoice + 36, kW - 0.0625f);
  EXPECT_EQ(run(), 1u);
  EXPECT_EQ(executed, (std::vector<uint32_t>{3}));
  EXPECT_EQ(wait(), kW - 0.0625f);
}

TEST_F(VoiceScriptTest, ALoopWithoutWaitsEndsTheFrameAfter512CallsWithZero) {
  script({{4, 0}});  // never advances
  on(4);
  put_f32(kVoice + 36, 0.0f);
  EXPECT_EQ(run(), 0u);
  EXPECT_EQ(executed.size(), 512u);
  EXPECT_EQ(wait(), 0.0f) << "no count-down after the limit";
  executed.clear();
  script({{4, 2}, {4, 0}});  // one command that advances, then the loop: still 512 calls
  EXPECT_EQ(run(), 0u);
  EXPECT_EQ(executed.size(), 512u);
}

TEST_F(VoiceScriptTest, HoldEndFlagAndPauseStopTheScript) {
  script({{3, 2}, {3, 2}});
  on(3);
  struct Case {
    uint32_t hold, end;
    uint8_t pause;
    uint32_t while_paused;
    uint32_t result;
    size_t runs;
  };
  const Case cases[] = {
      {1, 0, 0, 0, 1, 0}, {0, 1, 0, 0, 1, 0}, {0, 0, 1, 0, 0, 0},
      {0, 0, 1, 1, 1, 2}, {0, 0, 2, 0, 1, 2},  // only a pause byte of exactly 1 pauses
  };
  for (const Case& c : cases) {
    put_u32(kVoice + 8, kScript);
    put_f32(kVoice + 36, kW);
    put_u32(kVoice + 40, c.hold);
    put_u32(kVoice + 44, c.end);
    put_u8(sm::kPauseByte, c.pause);
    put_u32(kVoice + 24, c.while_paused);
    executed.clear();
    EXPECT_EQ(run(), c.result) << c.hold << c.end << int{c.pause} << c.while_paused;
    EXPECT_EQ(executed.size(), c.runs) << c.hold << c.end << int{c.pause} << c.while_paused;
  }
}

TEST_F(VoiceScriptTest, OpcodeZeroOrAboveThirtyTwoOrAnEmptyHandlerWordEndsTheScript) {
  on(2);
  put_u32(kTable + 4 * 9, 0);  // opcode 9 has no handler object
  struct Case {
    uint16_t opcode;
    uint32_t first_result;  // a frame that starts on it
    size_t runs_before;     // commands run before it in a frame that meets it
  };
  for (const Case c : {Case{0, 0, 1}, Case{33, 0, 1}, Case{40, 0, 1}, Case{9, 0, 1}}) {
    put_f32(kVoice + 36, kW);
    put_u32(kVoice + 8, kScript);
    script({{c.opcode, 2}});
    executed.clear();
    EXPECT_EQ(run(), c.first_result) << c.opcode;
    EXPECT_TRUE(executed.empty()) << c.opcode;
    EXPECT_EQ(wait(), kW) << c.opcode << ": untouched";
    EXPECT_EQ(u32(kVoice + 8), kScript) << c.opcode;
    ctx.r3 = kVoice;
    sub_82662030(ctx, base);
    EXPECT_EQ(ctx.r3, c.opcode == 9 ? 1u : 0u) << c.opcode;

    script({{2, 2}, {c.opcode, 2}});
    EXPECT_EQ(run(), c.opcode == 9 ? 0u : 1u) << c.opcode;
    EXPECT_EQ(executed.size(), c.runs_before) << c.opcode;
    EXPECT_EQ(u32(kVoice + 8), kScript + 8) << c.opcode << ": the position stays on it";
  }
  EXPECT_FALSE(logged("cpu", "Indirect call to 00000000"));
  put_u32(kVoice + 8, 0);
  EXPECT_EQ(run(), 0u);
}

TEST_F(VoiceScriptTest, RunningNCommandsOnlyAdvancesAndRefusesAStop) {
  script({{3, 2}, {5, 3}, {3, 2}, {33, 2}});
  on(3);
  auto run_n = [&](uint32_t n) {
    ctx.r3 = kVoice;
    ctx.r4 = kTable;
    ctx.r5 = n;
    sub_82662748(ctx, base);
    return guest::r32(ctx.r3);
  };
  put_u32(kVoice + 40, 1);  // a hold does not matter
  EXPECT_EQ(run_n(0), 0u);
  EXPECT_EQ(run_n(3), 0u);
  EXPECT_TRUE(executed.empty());
  EXPECT_EQ(advanced, (std::vector<uint32_t>{kVoice, kVoice, kVoice}));
  EXPECT_EQ(u32(kVoice + 8), kScript + 28);
  EXPECT_EQ(run_n(1), 0x80004005u);
  put_u32(kVoice + 8, kScript);
  script({{0, 2}});
  EXPECT_EQ(run_n(1), 0x80004005u);
  EXPECT_EQ(advanced.size(), 3u);
}

}  // namespace
}  // namespace velra::test
