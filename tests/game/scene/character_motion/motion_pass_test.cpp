// The per-frame motion pass: which slots run, the posture code of each girl,
// the order of the pipeline's steps, what the pipeline keeps between its
// steps (restart marker, mirror sign, countdown, motions last started, start
// hints) and the reset of a slot's controller.
#include <fmt/format.h>

#include <string>
#include <vector>

#include "core/items/items.h"
#include "game_test.h"
#include "scene/character_motion/motion_records.h"

namespace velra::test {
namespace {

namespace cm = game::character_motion;
namespace items = game::items;

class MotionPassTest : public GameTest {
 protected:
  static constexpr uint32_t kZero = 0x823E9434;
  static constexpr uint32_t kZeroBits = 0x80000000;  // a zero the test can tell apart
  static constexpr uint32_t kMode = 0x833B745D;
  static constexpr uint32_t kPosture = 0x8342C9FC;
  static constexpr uint32_t kMirrorSigns = 0x833B87A4;
  static constexpr uint32_t kItemData = 0x83E00000;

  void SetUp() override {
    GameTest::SetUp();
    put_u32(kZero, kZeroBits);
    // Steps taking the controller, steps taking a layer, and the playback.
    for (uint32_t a : {0x8250D7A0u, 0x8250DCF0u, 0x8250DF88u, 0x8250E0D8u}) {
      fake(a, [this, a](PPCContext& c, uint8_t* b) {
        const uint32_t slot = guest::r32(c.r3);
        EXPECT_EQ(guest::r32(c.r4), cm::motion_controller_address(slot));
        EXPECT_EQ(cm::kCurrentController(b).get(), cm::motion_controller_address(slot));
        calls.push_back(fmt::format("{:08X}:{}", a, slot));
      });
    }
    for (uint32_t a : {0x8250FA38u, 0x8250FB18u, 0x8250FBB0u, 0x8250FE28u}) {
      fake(a, [this, a](PPCContext& c, uint8_t*) {
        calls.push_back(fmt::format("{:08X}:{},{}", a, guest::r32(c.r3), guest::r32(c.r4)));
      });
    }
    fake(0x8250E7A0, [this](PPCContext& c, uint8_t*) {
      calls.push_back(fmt::format("8250E7A0:{}", guest::r32(c.r3)));
    });
    // Asset slot 0 holds a loaded table.
    put_u8(cm::asset_slot_record(0), 0xFF);
    put_u8(cm::asset_slot_record(0) + 6, 1);
    put_u8(cm::asset_slot_record(0) + 7, 1);
  }
  // An active slot whose character code c maps to girl g.
  void place(uint32_t slot, uint8_t code, uint8_t girl) {
    const uint32_t s = cm::character_state(slot);
    put_u8(s + cm::kCharacterId, code);
    put_u8(s + cm::kPresent, 1);
    put_u16(s + cm::kLayer0Motion, 100);
    put_u8(items::kGirlCodeMap + code, girl);
  }
  // A worn posture item of the girl, its model loaded in asset slot 2 or not.
  void wear_posture_item(uint32_t girl, int16_t code, bool loaded) {
    items::ItemEntry& e = items::entry(base, girl, 0);
    e.id = 500;
    e.own_slot = 2;
    e.state = items::kWornAccessory;
    e.definition = kItemData + 16 * girl;
    put_u16(kItemData + 16 * girl + 2, 0x20);
    put_u16(kItemData + 16 * girl + 4, static_cast<uint16_t>(code));
    put_u8(items::kAssetSlots + 40, loaded ? 255 : 1);
    put_u16(items::kAssetSlots + 40 + 4, 500);
  }
  void pass() { sub_8250D530(ctx, base); }
  std::vector<std::string> pipeline(uint32_t s) {
    const auto c = [s](uint32_t a) { return fmt::format("{:08X}:{}", a, s); };
    const auto l = [s](uint32_t a, uint32_t k) { return fmt::format("{:08X}:{},{}", a, s, k); };
    return {c(0x8250D7A0),    l(0x8250FB18, 0), l(0x8250FB18, 1), c(0x8250DCF0),
            l(0x8250FBB0, 0), l(0x8250FBB0, 1), c(0x8250DF88),    c(0x8250E0D8),
            l(0x8250FE28, 0), l(0x8250FE28, 1)};
  }
  std::vector<std::string> calls;
};

TEST_F(MotionPassTest, ActiveSlotsRunThePipelineInOrderOrTheReplayPlayback) {
  place(0, 3, 1);
  place(2, 4, 2);
  put_u8(kPosture + 1, 9);  // slot 1 is inactive: its byte stays
  for (uint32_t s : {0u, 2u}) {
    put_f32(cm::character_state(s) + 116, 1.5f);
    put_f32(cm::character_state(s) + 120, 2.5f);
  }
  pass();
  std::vector<std::string> expected = pipeline(0);
  const auto slot2 = pipeline(2);
  expected.insert(expected.end(), slot2.begin(), slot2.end());
  EXPECT_EQ(calls, expected);
  EXPECT_EQ(u8(kPosture + 1), 9);
  EXPECT_EQ(cm::kCurrentController(base).get(), 0u);
  EXPECT_EQ(u32(cm::character_state(2) + 116), kZeroBits) << "start hints last one frame";
  EXPECT_EQ(u32(cm::character_state(2) + 120), kZeroBits);

  calls.clear();
  put_u8(kMode, 5);
  for (uint32_t s : {0u, 2u}) put_f32(cm::character_state(s) + 116, 1.5f);
  pass();
  EXPECT_EQ(calls, (std::vector<std::string>{"8250E7A0:0", "8250E7A0:2"}));
  EXPECT_EQ(f32(cm::character_state(0) + 116), 1.5f) << "replay playback keeps the hints";
}

TEST_F(MotionPassTest, PostureCodeComesFromAReadyWornPostureItem) {
  struct Case {
    bool worn;
    bool loaded;
    int16_t code;
    uint8_t expected;
  } cases[] = {
      {false, false, 0, 0},                      // no posture item
      {true, false, 2, 0},                       // its model is not loaded
      {true, true, 2, 2},   {true, true, 0, 3},  // ready, code 0: the default posture
      {true, true, 1, 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(fmt::format("worn {} loaded {} code {}", k.worn, k.loaded, k.code));
    place(1, 6, 4);
    put_u8(kPosture + 1, 0xEE);
    if (k.worn) wear_posture_item(4, k.code, k.loaded);
    pass();
    EXPECT_EQ(u8(kPosture + 1), k.expected);
  }
}

TEST_F(MotionPassTest, PipelineKeepsRestartMarkerMirrorCountdownAndLastMotions) {
  place(3, 2, 0);
  cm::MotionController& c = cm::motion_controller(base, 3);
  const uint32_t state = cm::character_state(3);
  const uint32_t mirror = 0x834271A0 + 288 * 3 + 133;
  // Restart marker: 1 keeps the character's marker one more frame, then both clear.
  struct Frame {
    uint8_t marker_before, marker_after, cs59_after;
  } frames[] = {{1, 2, 1}, {2, 0, 0}, {0, 0, 0}, {3, 3, 0}};
  for (const Frame& f : frames) {
    c.restartMarker = f.marker_before;
    put_u8(state + 59, 0);
    pass();
    EXPECT_EQ(c.restartMarker, f.marker_after) << int{f.marker_before};
    EXPECT_EQ(u8(state + 59), f.cs59_after) << int{f.marker_before};
  }
  // Mirror sign of the layer-0 player.
  put_u8(mirror, 1);
  pass();
  EXPECT_EQ(u8(kMirrorSigns + 3), 0xFF);
  put_u8(mirror, 0);
  pass();
  EXPECT_EQ(u8(kMirrorSigns + 3), 1);
  // The countdown runs down to 0 and stays.
  c.countdown = 2;
  pass();
  EXPECT_EQ(c.countdown, 1);
  pass();
  pass();
  EXPECT_EQ(c.countdown, 0);
  // Motions last started follow the started-layers mask.
  put_u16(state + 52, 40);
  put_u16(state + 54, 41);
  for (uint8_t mask : {0, 1, 2, 3}) {
    c.lastMotion[0] = 0x0FFF;
    c.lastMotion[1] = 0x0FFF;
    c.startedLayers = mask;
    pass();
    EXPECT_EQ(c.lastMotion[0], (mask & 1) ? 40 : 0x0FFF) << int{mask};
    EXPECT_EQ(c.lastMotion[1], (mask & 2) ? 41 : 0x0FFF) << int{mask};
    EXPECT_EQ(c.startedLayers, mask);
  }
}

TEST_F(MotionPassTest, ResetPutsTheControllerBackAndResetsBothLayers) {
  const uint32_t slot = 2;
  const uint32_t a = cm::motion_controller_address(slot);
  for (uint32_t i = 0; i < 116; ++i) put_u8(a + i, 0xAB);
  cm::kCurrentController(base) = a;
  ctx.r3 = slot;
  sub_8250D470(ctx, base);
  const cm::MotionController& c = cm::motion_controller(base, slot);
  EXPECT_EQ(u32(a + 104), kZeroBits);
  EXPECT_EQ(u32(a + 112), kZeroBits);
  EXPECT_EQ(c.outputPose, 0x83426378u + 756 * slot);
  EXPECT_EQ(c.fadeSnapshot, 0u);
  EXPECT_EQ(u8(a + 78), 0);
  EXPECT_EQ(u8(a + 79), 0);
  EXPECT_EQ(u8(a + 80), 0);
  EXPECT_EQ(u16(a + 66), 0);
  EXPECT_EQ(u8(a + 68), 7);
  EXPECT_EQ(u8(a + 83), 1);
  EXPECT_EQ(u8(a + 101), 0);
  EXPECT_EQ(u16(a + 62), 0x0FFF);
  EXPECT_EQ(u16(a + 64), 0x0FFF);
  EXPECT_EQ(u16(a + 96), 0);
  EXPECT_EQ(u8(a + 91), 0xAB) << "the restart marker is not reset";
  EXPECT_EQ(u32(a + 0), 0xABABABABu) << "the root step is not reset";
  EXPECT_EQ(calls, (std::vector<std::string>{"8250FA38:2,0", "8250FA38:2,1"}));
  EXPECT_EQ(cm::kCurrentController(base).get(), 0u);
}

}  // namespace
}  // namespace velra::test
