// The scene start of the current slot: the globals it prepares, the order and
// arguments of its calls on the ground objects and the scene object, and the
// two-slot hand-over to the scene switch reset.
#include <string>
#include <vector>

#include <fmt/format.h>

#include "game_test.h"
#include "ppc/unbuilt_routine.h"
#include "scene/scene_stages/scene_slots.h"

namespace velra::test {
namespace {

namespace scn = velra::game::scene;

// Runs the scene start against guest memory filled by hand and compares one ordered trace of calls
// with the expected list. The fixture gives both ground objects and sixteen scene objects class
// tables whose words point at fakes; each fake appends the object's name, the word index and the
// arguments that matter. The first test drives sub_825BB430 through slots, codes and the two-slot
// flag, then checks the globals it leaves. The second calls sub_825BB338 directly with an empty
// table entry.
constexpr uint32_t kPrimary = 0x82E2DB50, kSecondary = 0x82E2DC90;
constexpr uint32_t kGroundClass = 0x83E00000, kSceneClass = 0x83E00100;
constexpr uint32_t kScenes = 0x83E00400;  // 0x40 per scene object
constexpr uint32_t kMethods = 0x82A79500;
constexpr float kZero = 0.25f, kOne = 1.5f;  // distinct values for the two constants

class SceneStartTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // Reported addresses go into the same trace as the fakes' calls, so an unexpected report makes
    // the list comparison fail.
    velra::game::set_unbuilt_observer([this](uint32_t address, PPCContext&, uint8_t*) {
      trace.push_back(fmt::format("{:08X}", address));
    });
    put_f32(0x823E9434, kZero);
    put_f32(0x82063DE0, kOne);
    put_u32(kPrimary, kGroundClass);
    put_u32(kSecondary, kGroundClass);
    for (const uint32_t w : {0u, 2u, 3u, 4u}) fake_method(kGroundClass, w);
    fake_method(kSceneClass, 19);
    // Two entries per location code, one for each slot: entry 2 * code + slot. Code 3 in slot 1
    // gives entry 7, code 5 in slot 0 gives entry 10.
    for (uint32_t e = 0; e < 16; ++e) {
      put_u32(kScenes + 0x40 * e, kSceneClass);
      put_u32(scn::kLocationSceneTable + 4 * e, kScenes + 0x40 * e);
    }
  }
  void TearDown() override {
    // The observer captures this fixture, so it must be gone before the fixture is destroyed.
    velra::game::set_unbuilt_observer({});
    GameTest::TearDown();
  }
  static std::string name(uint32_t object) {
    if (object == kPrimary) return "primary";
    if (object == kSecondary) return "secondary";
    return fmt::format("scene {}", (object - kScenes) / 0x40);
  }
  void fake_method(uint32_t table, uint32_t w) {
    const uint32_t code = kMethods + 0x10 * (table == kSceneClass) + 4 * w;
    put_u32(table + 4 * w, code);
    fake(code, [this, w](PPCContext& c, uint8_t* b) {
      std::string text = fmt::format("{} {}", name(static_cast<uint32_t>(c.r3)), w);
      if (w == 0) text += fmt::format(" r4={:08X}", static_cast<uint32_t>(c.r4));
      if (w == 2) {
        text += fmt::format(" r4={} f1={} r6={} r7={}", c.r4, c.f1, c.r6, c.r7);
      }
      if (w == 3) text += fmt::format(" r4-r7={}{}{}{}", c.r4, c.r5, c.r6, c.r7);
      if (w == 4) {
        // Floats also use up integer argument registers: f1 to f5 stand for r5 to r9, so the next
        // integer is in r10 and the one after it on the stack.
        text += fmt::format(" r4={} f1-f5={} {} {} {} {} r10={} stack={}", c.r4, c.f1, c.f2, c.f3,
                            c.f4, c.f5, c.r10, guest::stack_arg<uint32_t>(c, b, 8));
      }
      trace.push_back(text);
    });
  }
  std::vector<std::string> trace;
};

TEST_F(SceneStartTest, TheStartPreparesTheSlotResetsBothGroundsAndStartsTheScene) {
  const std::string ground2 = "secondary 2 r4=0 f1=0.25 r6=0 r7=0";
  const std::string ground4 = "secondary 4 r4=0 f1-f5=0.25 0.25 0.25 0.25 1.5 r10=0 stack=0";
  const std::string reset3 = "primary 3 r4-r7=0000";
  const std::string reset0 = "primary 0 r4=82E2DB40";
  const struct {
    uint32_t slot;
    uint8_t code;
    uint32_t two_slots;
    std::string start;  // the last call
    uint32_t scene;     // the object recorded as started
  } rows[] = {
      {1, 3, 0, "scene 7 19", 7},
      {0, 5, 0, "scene 10 19", 10},
      {1, 44, 0, "scene 1 19", 1},  // codes from 44: entry s
      {0, 3, 1, "", 6},             // two slots: the switch reset instead
  };
  for (const auto& row : rows) {
    trace.clear();
    put_u8(scn::kActiveSlotByte, static_cast<uint8_t>(row.slot));
    put_u8(scn::kSlotLocationCodes + row.slot, row.code);
    put_u32(scn::kTwoSlotFlag, row.two_slots);
    put_u32(0x833B88B8 + 12 * row.slot, 0xC0DE0000 + row.slot);
    // Marks the other slot's word, so that a write to the wrong slot shows.
    put_u32(0x839850A8 + 4 * (row.slot ^ 1), 0xAAAA);
    put_u32(0x82E2DBE4, 9);
    // One word more than the 40 that must be cleared. The extra one ends 4 bytes before the
    // secondary ground, so its class word survives the fill.
    for (uint32_t i = 0; i < 41; ++i) put_u32(0x82E2DBE8 + 4 * i, 9);
    sub_825BB430(ctx, base);
    std::vector<std::string> expected{ground2, ground4, reset3, reset0, row.start};
    if (row.two_slots != 0) {  // the switch reset sets the primary ground up with no data
      // Replaces the row's empty start string; scene word 19 is not called, yet the scene object
      // is still recorded below.
      expected.back() = "primary 2 r4=0 f1=0.25 r6=0 r7=0";
      expected.push_back("primary 4 r4=0 f1-f5=0.25 0.25 0.25 0.25 1.5 r10=0 stack=0");
    }
    EXPECT_EQ(trace, expected) << row.code;
    EXPECT_EQ(u32(0x839850A8 + 4 * row.slot), 0xC0DE0000 + row.slot);
    EXPECT_EQ(u32(0x839850A8 + 4 * (row.slot ^ 1)), 0xAAAAu) << "the other slot's word stays";
    EXPECT_EQ(u32(0x82E2DBE4), 0u);
    for (uint32_t i = 0; i < 40; ++i) EXPECT_EQ(u32(0x82E2DBE8 + 4 * i), 0u) << i;
    EXPECT_EQ(u32(0x82E2DBE8 + 160), 9u) << "past the 40 words";
    EXPECT_EQ(u32(0x82E2DBE0), kPrimary);
    EXPECT_EQ(u32(0x82B83014), kScenes + 0x40 * row.scene);
    EXPECT_EQ(u32(0x82B83018), kScenes + 0x40 * row.scene);
  }
}

TEST_F(SceneStartTest, ASlotWithoutASceneObjectStartsNothingButTheGrounds) {
  put_u8(scn::kActiveSlotByte, 0);
  put_u8(scn::kSlotLocationCodes, 2);
  // Code 2 in slot 0 selects entry 4, which SetUp had filled.
  put_u32(scn::kLocationSceneTable + 4 * 4, 0);
  // A stale nonzero value proves that the missing object is recorded as 0.
  put_u32(0x82B83014, 7);
  sub_825BB338(ctx, base);
  EXPECT_EQ(trace, (std::vector<std::string>{"primary 3 r4-r7=0000", "primary 0 r4=82E2DB40"}));
  EXPECT_EQ(u32(0x82B83014), 0u);
  EXPECT_EQ(u32(0x82B83018), 0u);
}

}  // namespace
}  // namespace velra::test
