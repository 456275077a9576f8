// The line-object scene's draw method (the order of its draws and the
// conditions that drop one), the sequence-bound element draw, element 1
// turned to the camera within its frame window, and the model point that
// follows the camera.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "core/engine/shader_state.h"
#include "game_test.h"

namespace velra::test {
namespace {

// Guest addresses for a hand-built scene: its first word points to a class table, its second to an
// array of 40-byte elements. The three fakes are code addresses reached through table slots, so
// they need a registered function but no real code behind them.
constexpr uint32_t kLodScene = 0x83E50000;
constexpr uint32_t kLodSceneTable = 0x83E51000;
constexpr uint32_t kLodElements = 0x83E52000;
constexpr uint32_t kLodElementTable = 0x83E53000;
constexpr uint32_t kLodModelTable = 0x83E53100;
constexpr uint32_t kLodMeshVector = 0x83E54000;
constexpr uint32_t kLodSlotFake = 0x8261FFF0;
constexpr uint32_t kLodMatrixFake = 0x8261FFE0;
constexpr uint32_t kLodReadyFake = 0x8261FFD0;

class LineObjectDrawTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_u32(kLodScene, kLodSceneTable);
    put_u32(kLodSceneTable + 68, kLodSlotFake);
    put_u32(kLodScene + 4, kLodElements);
    // All 141 elements share one class table, so a single fake at offset 32 receives the matrix
    // call of whichever element is drawn, and r3 tells which one it was.
    for (uint32_t i = 0; i < 141; ++i) put_u32(kLodElements + 40 * i, kLodElementTable);
    put_u32(kLodElementTable + 32, kLodMatrixFake);
    put_f32(0x82063DE0, 1.0f);
  }
  void sequence(uint8_t state, uint16_t number, int8_t mode = 0, float frame = 0.0f) {
    put_u8(0x833B4C68, state);
    put_u16(0x833B4C6E, number);
    put_u8(0x833B851B, static_cast<uint8_t>(mode));
    put_f32(0x833B4C84, frame);
  }
  // Records r3 and r4 for every routine, even those that take no second argument; tests that do
  // not care about r4 compare by prefix instead.
  void log(uint32_t address, const char* name) {
    fake(address, [this, name](PPCContext& c, uint8_t*) {
      calls.push_back(fmt::format("{} {:X} {:X}", name, guest::r32(c.r3), guest::r32(c.r4)));
    });
  }
  // Matches by prefix, so "follow 0" finds a call with r3 = 0 whatever r4 held.
  bool called(const std::string& call) const {
    return std::any_of(calls.begin(), calls.end(),
                       [&call](const std::string& s) { return s.starts_with(call); });
  }
  std::vector<std::string> calls;
};

TEST_F(LineObjectDrawTest, TheDrawMethodRunsItsDrawsInOrderAndDropsTheHiddenOnes) {
  // Each routine the draw method reaches is replaced by a recorder, which leaves only its own
  // order and conditions under test. The table slot at offset 68 is among them, recorded as
  // "method".
  const std::pair<uint32_t, const char*> draws[] = {
      {kLodSlotFake, "method"}, {0x82621200, "fixed"},     {0x82620A38, "pass"},
      {0x82622330, "fades"},    {0x82622598, "camera"},    {0x825A4798, "instances"},
      {0x825BA400, "holder"},   {0x825B1ED8, "points"},    {0x825A6F18, "model"},
      {0x826238A0, "emitters"}, {0x82621A48, "composite"}, {0x825AE108, "track"},
      {0x82622D18, "managers"}, {0x82624B18, "sequence"},  {0x82625A20, "seq98"},
      {0x82625D70, "follow"},   {0x825B4B50, "placed"},    {0x825B3F78, "queued"}};
  for (const auto& [address, name] : draws) log(address, name);
  put_u32(0x8398A528, 1);
  put_u32(0x8398A530, 1);
  // Picks elements 10, 11 and 12 for placing; the expected list below derives their addresses from
  // the same numbers.
  for (uint32_t k = 0; k < 3; ++k) put_u32(0x82B77EAC + 4 * k, 10 + k);
  bool group_view = false;
  // The fake holds group_view by reference, so a case changes the answer by assigning the
  // variable, without registering the fake again.
  fake(0x82611FA0, [&group_view](PPCContext& c, uint8_t*) { c.r3 = group_view ? 1 : 0; });
  auto run = [&] {
    calls.clear();
    ctx.r3 = kLodScene;
    sub_826200E8(ctx, base);
  };

  sequence(1, 88);  // a point-set sequence
  run();
  std::vector<std::string> expected = {
      "method 83E50000 0", "fixed 83E50000 0",     "pass 83E50000 0",     "fades 83E50000 0",
      "camera 83E50000 0", "instances 82E52C18 0", "holder 83C99D30 0",   "points 82E53030 2",
      "points 82E530A0 2", "model 82E52EE0 0",     "emitters 83E50000 0", "composite 83E50000 0",
      "track 82E52C3C 0",  "managers 83E50000 0",  "track 82E52DA8 0",    "track 82E52D88 0"};
  // Placing and queueing alternate per element rather than running as two passes. The trailing
  // space closes the address, so a longer one cannot match, and leaves r4 open.
  for (uint32_t k = 0; k < 3; ++k) {
    const uint32_t e = kLodElements + 40 * (10 + k);
    expected.push_back(fmt::format("placed {:X} ", e));
    expected.push_back(fmt::format("queued {:X} ", e));
  }
  expected.push_back("sequence 83E50000 0");
  // Stops the test on a length mismatch, since the loop below indexes both lists with the same k.
  ASSERT_EQ(calls.size(), expected.size());
  for (size_t k = 0; k < calls.size(); ++k) EXPECT_TRUE(calls[k].starts_with(expected[k])) << k;

  struct Case {
    const char* name;
    uint8_t state;
    uint16_t number;
    int8_t mode;
    uint32_t view_mode, event_id;
    bool group;
    std::vector<std::string> present, absent;
  };
  // Each row names only the draws it is about, so other calls may come and go unnoticed. The
  // mode-byte rows contrast with the earlier ones: number 127 draws model 82E53260 when the state
  // byte is 1 but not through mode byte 2, and the follow draw of 156 is dropped in the same way.
  const Case cases[] = {
      {"view mode 3", 1, 127, 0, 3, 99, false, {"model 82E53260 0"}, {"instances 82E52C18 0"}},
      {"event 0", 1, 142, 0, 0, 0, false, {"model 82E533B0 0"}, {"instances 82E52C18 0"}},
      {"event 6",
       1,
       156,
       0,
       0,
       6,
       false,
       {"instances 82E52C18 0", "track 82E52D88 0", "follow 0"},
       {"track 82E52C3C 0"}},
      {"group view",
       1,
       98,
       0,
       0,
       99,
       true,
       {"seq98 83E50000 0", "track 82E52DA8 0"},
       {"track 82E52C3C 0", "track 82E52D88 0"}},
      {"mode byte 2", 0, 248, 2, 0, 99, false, {"model 82E53650 0"}, {"points 82E53030 2"}},
      {"mode byte 2, 250", 0, 250, 2, 0, 99, false, {"model 82E53650 0"}, {}},
      {"mode byte 2, 127", 0, 127, 2, 0, 99, false, {}, {"model 82E53260 0"}},
      {"mode byte 2, 156", 0, 156, 2, 0, 99, false, {}, {"follow 0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sequence(c.state, c.number, c.mode);
    put_u32(0x82E2DDD8, c.view_mode);
    put_u32(0x834204BC, 1);
    put_u32(0x833B7454, c.event_id);
    group_view = c.group;
    run();
    for (const auto& s : c.present) EXPECT_TRUE(called(s)) << s;
    for (const auto& s : c.absent) EXPECT_FALSE(called(s)) << s;
  }

  // Without both shared-matrix words no element is placed.
  put_u32(0x8398A528, 0);
  // Reuses the sequence of the last case with just the first of the two words cleared; the second
  // is still 1.
  run();
  EXPECT_FALSE(std::any_of(calls.begin(), calls.end(),
                           [](const std::string& s) { return s.starts_with("placed"); }));
}

TEST_F(LineObjectDrawTest, SequenceElementDrawsElement23AtTheIdentityInModeZeroOnly) {
  const uint32_t e = kLodElements + 40 * 23;
  log(0x825A6F18, "model");
  // Checks the state at the moment of the call, because the element is changed again afterwards:
  // the matrix must be the identity, the stack word at r1 + 100 must be 0, and the halfword at
  // offset 8 must already be 1.
  fake(kLodMatrixFake, [this](PPCContext& c, uint8_t* b) {
    const auto m = game::engine::matrix_argument(c, b, 1);
    bool identity = true;
    for (int r = 0; r < 4; ++r)
      for (int k = 0; k < 4; ++k) identity &= m.m[r][k] == (r == k ? 1.0f : 0.0f);
    calls.push_back(fmt::format("matrix {:X} {} {} {}", guest::r32(c.r3), identity,
                                guest::load_u32(b, guest::r32(c.r1) + 100),
                                guest::load_u16(b, guest::r32(c.r3) + 8)));
  });
  fake(0x825B4458, [this](PPCContext& c, uint8_t*) {
    calls.push_back(fmt::format("draw {:X} {} {}", guest::r32(c.r3), guest::r32(c.r5), c.f1));
  });
  struct Case {
    uint16_t number;
    uint32_t mode;
    std::vector<std::string> expected;
  };
  // Number 114 in mode 0 gives the model, then the matrix, then the draw with r5 = 0 and f1 = 1.
  // Number 188 in mode 2 stops after the model, which receives the mode in r4, and 115 draws
  // nothing.
  const Case cases[] = {
      {114,
       0,
       {"model 82E53110 0", fmt::format("matrix {:X} true 0 1", e),
        fmt::format("draw {:X} 0 1", e)}},
      {188, 2, {"model 82E53110 2"}},
      {115, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    calls.clear();
    sequence(1, c.number);
    // The 7 and 9 are markers: finding 0 in both fields after the draw proves they were written.
    // The 5 passed in r5 likewise shows that the 0 seen by the draw is not the caller's value.
    put_u16(e + 8, 7);
    put_u32(e + 12, 9);
    ctx.r3 = kLodScene;
    ctx.r4 = c.mode;
    ctx.r5 = 5;
    sub_82624B18(ctx, base);
    EXPECT_EQ(calls, c.expected);
    if (c.number == 114) {
      EXPECT_EQ(u16(e + 8), 0u);
      EXPECT_EQ(u32(e + 12), 0u);
    }
  }
}

TEST_F(LineObjectDrawTest, CameraElementActsOnlyWithinFrames430To500OfSequence56) {
  // Each rotation builder writes diag(1 + angle): the product is a diagonal
  // that shows which angle each received.
  for (uint32_t builder : {0x82417988u, 0x82417A58u, 0x82417B28u}) {
    // The unary plus turns the captureless lambda into a plain function pointer. The fake takes
    // its angle from f1 and stores the matrix at the address in r3.
    fake(
        builder, +[](PPCContext& c, uint8_t* b) {
          game::engine::Mat4 m{};
          for (int k = 0; k < 4; ++k) m.m[k][k] = 1.0f + static_cast<float>(c.f1);
          game::engine::store_mat4(b, guest::r32(c.r3), m);
        });
  }
  // The angles reach the builders as 1, 2 (from -2, negated) and 3, giving factors 2, 3 and 4 and
  // a product of 24. Without the negation the middle factor would be -1 and the product -8.
  put_f32(0x82E52C38, 1.0f);   // roll c
  put_f32(0x839BC410, -2.0f);  // ax, negated
  put_f32(0x839BC414, 3.0f);   // ay
  const float scale[3] = {0.5f, 2.0f, 4.0f}, position[3] = {7.0f, 8.0f, 9.0f};
  for (uint32_t k = 0; k < 3; ++k) {
    put_f32(0x83C9AAA0 + 4 * k, scale[k]);
    put_f32(0x83C9B620 + 4 * k, position[k]);
  }
  game::engine::Mat4 seen{};
  fake(kLodMatrixFake, [&](PPCContext& c, uint8_t* b) {
    // Copies the matrix during the call, so the checks after the run do not depend on guest memory
    // that may have been reused.
    seen = game::engine::matrix_argument(c, b, 1);
    calls.push_back(fmt::format("matrix {:X}", guest::r32(c.r3)));
  });
  fake(0x825B4458, [this](PPCContext& c, uint8_t*) {
    calls.push_back(fmt::format("draw {:X}", guest::r32(c.r3)));
  });
  struct Case {
    uint8_t state;
    int8_t mode;
    uint16_t number;
    float frame;
    bool drawn;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The same truncated window as the cut test, now judged by whether anything is drawn: 500.9
  // still draws, here through mode byte 2, while 501.0 and NaN do not.
  const Case cases[] = {{1, 0, 56, 429.9f, false}, {1, 0, 56, 430.0f, true},
                        {0, 2, 56, 500.9f, true},  {1, 0, 56, 501.0f, false},
                        {1, 0, 56, nan, false},    {1, 0, 57, 450.0f, false},
                        {0, 0, 56, 450.0f, false}};
  const uint32_t e = kLodElements + 40;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frame);
    calls.clear();
    sequence(c.state, c.number, c.mode, c.frame);
    put_u16(e + 8, 5);
    ctx.r3 = kLodScene;
    sub_82622598(ctx, base);
    // Outside the window the method must stop before the matrix call, not merely skip the draw.
    if (!c.drawn) {
      EXPECT_TRUE(calls.empty());
      continue;
    }
    EXPECT_EQ(calls, (std::vector<std::string>{fmt::format("matrix {:X}", e),
                                               fmt::format("draw {:X}", e)}));
    EXPECT_EQ(u16(e + 8), 5u);  // the draw kind is left alone
    // Row r carries scale[r], so the diagonal is 24 times 0.5, 2 and 4, that is 12, 48 and 96. The
    // last row holds the position unchanged, which shows that neither rotation nor scale is
    // applied to the translation.
    for (int r = 0; r < 3; ++r) {
      for (int k = 0; k < 4; ++k)
        EXPECT_EQ(seen.m[r][k], r == k ? 24.0f * scale[r] : 0.0f) << r << k;
      EXPECT_EQ(seen.m[3][r], position[r]);
    }
    EXPECT_EQ(seen.m[3][3], 1.0f);
  }
}

TEST_F(LineObjectDrawTest, FollowPointIsTheRaisedOriginMovedTowardsTheCameraInModelSpace) {
  constexpr uint32_t kModel = 0x82E53500;
  put_u32(kModel, kLodModelTable);
  put_u32(kLodModelTable + 4, kLodReadyFake);
  // Answer of the model's slot at offset 4, captured by reference so that each case can set it.
  uint32_t ready = 1;
  fake(kLodReadyFake, [&ready](PPCContext& c, uint8_t*) { c.r3 = ready; });
  fake(
      0x825B4E80, +[](PPCContext& c, uint8_t*) { c.r3 = kLodMeshVector; });
  log(0x825A6F18, "model");
  game::engine::Mat4 m{};  // scale 2, then translation (5, 6, 7)
  for (int k = 0; k < 3; ++k) m.m[k][k] = 2.0f;
  m.m[3][0] = 5.0f;
  m.m[3][1] = 6.0f;
  m.m[3][2] = 7.0f;
  m.m[3][3] = 1.0f;
  game::engine::store_mat4(base, kModel + 224, m);
  put_f32(0x820BD90C, 2.0f);  // reach
  put_f32(0x821CE37C, 3.0f);  // raise
  struct Case {
    const char* name;
    uint32_t ready;
    float p[3], q[3];
    float expected[3];
  };
  // For "towards +z", p - q = (0, 0, 4) shrinks to a unit vector, times reach 2 is 2 in world
  // space, and the model's scale of 2 halves it to 1. The raise of 3 is not halved, and the
  // translation cancels out. Equal vectors have no direction, so the point is just raised and no
  // NaN may appear.
  const Case cases[] = {
      {"camera vectors equal", 1, {1, 1, 1}, {1, 1, 1}, {0.0f, 3.0f, 0.0f}},
      {"towards +z", 1, {0, 0, 4}, {0, 0, 0}, {0.0f, 3.0f, 1.0f}},
      {"towards -x", 1, {-1, 0, 0}, {2, 0, 0}, {-1.0f, 3.0f, 0.0f}},
      {"not ready", 0, {0, 0, 4}, {0, 0, 0}, {-9.0f, -9.0f, -9.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    calls.clear();
    ready = c.ready;
    // Fills four floats with -9 so that untouched memory is visible: a model that is not ready
    // must leave them all alone, and a ready one must still spare the fourth.
    for (uint32_t k = 0; k < 4; ++k) put_f32(kLodMeshVector + 4 * k, -9.0f);
    for (uint32_t k = 0; k < 3; ++k) {
      put_f32(0x839BC290 + 4 * k, c.p[k]);
      put_f32(0x839BC2A0 + 4 * k, c.q[k]);
    }
    ctx.r3 = 3;
    sub_82625D70(ctx, base);
    for (uint32_t k = 0; k < 3; ++k) EXPECT_EQ(f32(kLodMeshVector + 4 * k), c.expected[k]) << k;
    EXPECT_EQ(f32(kLodMeshVector + 12), -9.0f);
    // The model is drawn once in every case, ready or not, with the r3 = 3 given to the method
    // arriving in r4.
    EXPECT_EQ(calls, std::vector<std::string>{"model 82E53500 3"});
  }
}

}  // namespace
}  // namespace velra::test
