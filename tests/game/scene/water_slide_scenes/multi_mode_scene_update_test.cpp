// MultiModeScene's frame: the colour blend by the level value, the scene-mode
// handlers and their flag word, the matrix list of modes 3 and 5, the closing
// method under a scripted scene, and the event-7, draw-pass and phase-2
// methods.
#include <string>
#include <vector>

#include <fmt/format.h>

#include "core/engine/shader_state.h"
#include "game_test.h"

namespace velra::test {
namespace {

using guest::r32;
namespace engine = velra::game::engine;

// The object's first word leads to a class table, whose word at +96 is the closing method. Its
// second word leads to 40-byte elements, each with a class table of its own.
constexpr uint32_t kObject = 0x83E00000, kClass = 0x83E00100, kElementClass = 0x83E00200,
                   kElementArray = 0x83E01000;
constexpr uint32_t kClosing = 0x82500500, kSetMatrix = 0x82500504;

class MultiModeUpdateTest : public GameTest {
 protected:
  std::vector<std::string> calls;

  // Replaces a guest routine with a recorder that writes its name, r3 in hex and r4 in decimal.
  // Tests compare the start of an entry where r4 is of no interest.
  void log(uint32_t address, const std::string& name) {
    fake(address, [this, name](PPCContext& c, uint8_t*) {
      calls.push_back(fmt::format("{} {:x} {}", name, r32(c.r3), r32(c.r4)));
    });
  }

  void SetUp() override {
    GameTest::SetUp();
    put_u32(kObject, kClass);
    put_u32(kObject + 4, kElementArray);
    put_u32(kClass + 96, kClosing);
    // Elements 0 to 242 exist, so 243 is the first index out of range.
    for (uint32_t i = 0; i < 243; ++i) put_u32(kElementArray + 40 * i, kElementClass);
    put_u32(kElementClass + 32, kSetMatrix);
    // The element's matrix method. The entry gives the element's index, worked out from its
    // address, and two diagonal values that tell the matrices apart.
    fake(kSetMatrix, [this](PPCContext& c, uint8_t* b) {
      const engine::Mat4 m = engine::matrix_argument(c, b, 1);
      calls.push_back(
          fmt::format("matrix {} {} {}", (r32(c.r3) - kElementArray) / 40, m.m[0][0], m.m[3][3]));
      EXPECT_EQ(guest::stack_arg<uint32_t>(c, b, 10), 0u);
    });
    log(kClosing, "closing");
    const std::pair<uint32_t, const char*> routines[] = {
        {0x825FA960, "props"},      {0x82444040, "effects"},      {0x824470D8, "pool"},
        {0x82600B48, "mode1"},      {0x825FB9E8, "mode2"},        {0x825FF620, "mode4"},
        {0x825FB4E0, "seat map"},   {0x82600270, "pass A"},       {0x826005B0, "pass B"},
        {0x82600C68, "event pass"}, {0x825FC490, "phase mode 2"}, {0x825FB790, "seat update"}};
    for (const auto& [a, n] : routines) log(a, n);
    // The factor per level. Like the colour ends below, it is exact in binary, so the blended
    // results can be compared with EXPECT_EQ.
    put_f32(0x823EB9E0, 0.125f);
    put_f32(0x82063DE0, 1.0f);
    for (uint32_t i = 0; i < 4; ++i) {
      put_f32(0x821E01C0 + 4 * i, 1.0f + i);  // A1
      put_f32(0x821E01E0 + 4 * i, 9.0f + i);  // B1 = A1 + 8
      put_f32(0x821E01D0 + 4 * i, 2.0f);      // A2
      put_f32(0x821E01F0 + 4 * i, -14.0f);    // B2 = A2 - 16
    }
  }
  // The event methods look at two separate words: whether an event is active, and which one it is.
  void event(uint32_t active, uint32_t id) {
    put_u32(0x834204BC, active);
    put_u32(0x833B7454, id);
  }
};

TEST_F(MultiModeUpdateTest, LevelBlendsBothColours) {
  struct Case {
    int32_t n;
    float t;
  };
  // Below 10 the blend is n / 8 with no clamp: 9 gives 1.125, past the end colour, and -2 gives
  // -0.25. From 10 on it is exactly 1, so the step from 9 to 10 goes back.
  for (const Case& c :
       {Case{0, 0.0f}, Case{9, 1.125f}, Case{10, 1.0f}, Case{100, 1.0f}, Case{-2, -0.25f}}) {
    SCOPED_TRACE(c.n);
    put_u32(0x82E22550, static_cast<uint32_t>(c.n));
    ctx.r3 = kObject;
    sub_825F94D8(ctx, base);
    for (uint32_t i = 0; i < 4; ++i) {
      // At n = 9 the first component is 1 + 8 * 1.125 = 10, and the second colour is 2 - 16 *
      // 1.125 = -16.
      EXPECT_EQ(f32(0x834BE2B0 + 4 * i), 1.0f + i + 8.0f * c.t);
      EXPECT_EQ(f32(0x834BE350 + 4 * i), 2.0f - 16.0f * c.t);
    }
  }
}

TEST_F(MultiModeUpdateTest, SceneModePicksItsHandlerAndFlag) {
  struct Case {
    uint32_t mode;
    const char* handler;  // nullptr: none
    uint32_t flag;
  };
  // Modes 0 and 6 leave the flag word as it was, mode 1 sets it to 1, and modes 2 to 5 clear it,
  // with or without a handler.
  for (const Case& c :
       {Case{0, nullptr, 7}, Case{1, "mode1", 1}, Case{2, "mode2", 0}, Case{3, nullptr, 0},
        Case{4, "mode4", 0}, Case{5, nullptr, 0}, Case{6, nullptr, 7}}) {
    SCOPED_TRACE(c.mode);
    calls.clear();
    put_u32(0x82E22544, c.mode);
    // No mode writes 7, so a 7 afterwards means that the word was not touched.
    put_u32(0x82B7C180, 7);
    ctx.r3 = kObject;
    sub_825F94D8(ctx, base);
    // Must stop the test here: the subtraction below is unsigned, and a shorter list would wrap to
    // a huge handler count.
    ASSERT_GE(calls.size(), 4u);
    EXPECT_EQ(calls[0].substr(0, 14), "props 83e00000");
    EXPECT_EQ(calls[1].substr(0, 16), "effects 83a404a0");
    EXPECT_EQ(calls[2].substr(0, 13), "pool 83a20490");
    // Props, effects, pool and closing make up the four fixed calls; what is left over is the
    // mode's handler, which runs between pool and closing.
    const size_t handlers = calls.size() - 4;
    EXPECT_EQ(handlers, c.handler ? 1u : 0u);
    if (c.handler) {
      EXPECT_EQ(calls[3].substr(0, calls[3].find(' ')), c.handler);
    }
    EXPECT_EQ(calls.back().substr(0, 16), "closing 83e00000");
    EXPECT_EQ(u32(0x82B7C180), c.flag);
  }
}

TEST_F(MultiModeUpdateTest, MatrixListSetsListedElementsInModesThreeAndFive) {
  // List entries are 80 bytes: a 64-byte matrix, then the element index at +0x40.
  for (uint32_t e = 0; e < 3; ++e) {
    engine::Mat4 m{};
    m.m[0][0] = 10.0f + e;
    m.m[3][3] = 20.0f + e;
    engine::store_mat4(base, 0x83A1B330 + 80 * e, m);
  }
  put_u32(0x83A1B330 + 0x40, 5);
  put_u32(0x83A1B330 + 80 + 0x40, 242);
  put_u32(0x83A1B330 + 160 + 0x40, 243);  // no such element
  struct Case {
    uint32_t mode;
    int32_t count;
    std::vector<std::string> matrices;
  };
  // A count of 3 gives two matrices because index 243 is passed over. A count of 1 stops before
  // the second entry, and -1 counts as empty, so the count is signed.
  for (const Case& c : {Case{3, 3, {"matrix 5 10 20", "matrix 242 11 21"}},
                        Case{5, 1, {"matrix 5 10 20"}}, Case{5, 0, {}}, Case{3, -1, {}}}) {
    SCOPED_TRACE(fmt::format("mode {} count {}", c.mode, c.count));
    calls.clear();
    put_u32(0x82E22544, c.mode);
    put_u32(0x83A20330, static_cast<uint32_t>(c.count));
    put_u32(0x82B7C180, 7);
    ctx.r3 = kObject;
    sub_825F94D8(ctx, base);
    std::vector<std::string> matrices;
    for (const std::string& s : calls)
      if (s.starts_with("matrix")) matrices.push_back(s);
    EXPECT_EQ(matrices, c.matrices);
    // The flag word is cleared even when the list is empty.
    EXPECT_EQ(u32(0x82B7C180), 0u);
  }
}

TEST_F(MultiModeUpdateTest, ScriptedSceneSkipsOnlyTheClosingMethod) {
  put_u32(0x82E22544, 1);
  put_u8(0x833B4C68, 1);
  // Level 10 blends fully, so the first component ends at 1 + 8 = 9. This shows that the colours
  // are still written while the closing method is left out.
  put_u32(0x82E22550, 10);
  ctx.r3 = kObject;
  sub_825F94D8(ctx, base);
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[3].substr(0, 5), "mode1");
  EXPECT_EQ(f32(0x834BE2B0), 9.0f);
  // Only the value 1 holds the closing method back; another nonzero value such as 2 lets it run.
  put_u8(0x833B4C68, 2);
  calls.clear();
  ctx.r3 = kObject;
  sub_825F94D8(ctx, base);
  EXPECT_EQ(calls.back().substr(0, 7), "closing");
}

TEST_F(MultiModeUpdateTest, EventSevenMethodsNeedTheRunningEvent) {
  struct Case {
    uint32_t active, id;
    bool runs;
  };
  // Both conditions count: an inactive event with id 7 and an active one with id 6 each run
  // nothing.
  for (const Case& c : {Case{0, 7, false}, Case{1, 6, false}, Case{1, 7, true}}) {
    SCOPED_TRACE(fmt::format("active {} id {}", c.active, c.id));
    event(c.active, c.id);
    calls.clear();
    ctx.r3 = kObject;
    ctx.r4 = 2;
    sub_825F94B0(ctx, base);
    EXPECT_EQ(calls, c.runs ? std::vector<std::string>{"seat map 83e00000 2"}
                            : std::vector<std::string>{});
    calls.clear();
    ctx.r3 = kObject;
    sub_825F96C8(ctx, base);
    // The two passes are drawn in every case; the running event only adds a third one after them.
    std::vector<std::string> want{"pass A 83e00000 2", "pass B 83e00000 2"};
    if (c.runs) want.push_back("event pass 83e00000 2");
    EXPECT_EQ(calls, want);
  }
  calls.clear();
  ctx.r3 = kObject;
  // The last case left event 7 running, so this method does nothing even then.
  sub_825F94D4(ctx, base);
  EXPECT_TRUE(calls.empty());
}

TEST_F(MultiModeUpdateTest, PhaseTwoPicksByTheSceneMode) {
  struct Case {
    uint32_t phase, mode;
    const char* runs;
  };
  // Phase 2 alone does any work. Mode 2 then has its own routine and the other modes tried share
  // the seat update; 0xFFFFFFFF covers a phase of -1.
  for (const Case& c : {Case{2, 2, "phase mode 2 83e00000 2"}, Case{2, 0, "seat update 83e00000 2"},
                        Case{2, 4, "seat update 83e00000 2"}, Case{0, 2, nullptr},
                        Case{1, 0, nullptr}, Case{3, 2, nullptr}, Case{0xFFFFFFFF, 0, nullptr}}) {
    SCOPED_TRACE(fmt::format("phase {} mode {}", c.phase, c.mode));
    put_u32(0x82E22544, c.mode);
    calls.clear();
    ctx.r3 = kObject;
    ctx.r4 = c.phase;
    sub_825FA8A0(ctx, base);
    EXPECT_EQ(calls, c.runs ? std::vector<std::string>{c.runs} : std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace velra::test
