// The timing scan of a motion's script: phase lengths from the timing
// commands, with and without marks, and where the walk ends.
#include <map>
#include <vector>

#include "game_test.h"
#include "scene/character_motion/motion_records.h"

namespace velra::test {
namespace {

namespace cm = game::character_motion;

// The four result words: before mark A, mark A to B, mark B to the end, mark C.
struct Results {
  uint16_t before_a, a_to_b, b_to_end, before_c;
  bool operator==(const Results&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Results& r) {
  return out << r.before_a << " " << r.a_to_b << " " << r.b_to_end << " " << r.before_c;
}

class MotionTimingScanTest : public GameTest {
 protected:
  static constexpr uint32_t kSlot = 3;
  static constexpr uint32_t kMotion = 20;  // the scanned motion: 80 frames
  static constexpr uint32_t kScript = 0x83E50000;
  static constexpr uint32_t kTable = 0x83E51000;
  static constexpr uint32_t kChunks = 0x83E60000;

  void SetUp() override {
    GameTest::SetUp();
    // The slot's first-bank motions: 10 has 100 frames, 20 has 80, the
    // no-motion number 7; motion 30 has no frame chunk.
    put_u8(cm::character_state(kSlot) + cm::kAssetSlot, 0);
    put_u8(cm::asset_slot_record(0), 0xFF);
    put_u8(cm::asset_slot_record(0) + 6, 1);
    put_u8(cm::asset_slot_record(0) + 7, 1);
    put_u32(cm::first_bank_table_word(0), kTable);
    motion(10, 100);
    motion(kMotion, 80);
    motion(0xFFF, 7);
    put_u32(kTable + 4 * 30, kChunks + 0x800);
    put_u32(kChunks + 0x800, 0x05000000);  // a chunk of another kind only
    // The scanned motion's script, and the command stepping of the scripts.
    fake(0x82515F30, [this](PPCContext& c, uint8_t*) {
      EXPECT_EQ(guest::r32(c.r3), kSlot);
      c.r3 = has_script && guest::r32(c.r4) == kMotion ? kScript : 0;
    });
    fake(0x825178A8, [this](PPCContext& c, uint8_t*) {
      const uint32_t command = guest::r32(c.r3);
      ASSERT_NE(command, 0u);
      const auto length = kOperands.find(u16(command));
      c.r3 =
          length == kOperands.end() || u16(command) >= 254 ? 0 : command + 2 + 2 * length->second;
    });
  }
  void motion(uint32_t index, uint16_t frames) {
    const uint32_t chunk = kChunks + 16 * index;
    put_u32(kTable + 4 * index, chunk);
    put_u32(chunk, 0x82000000u);  // a chunk of kind 2 first
    put_u32(chunk + 4, 0x00AB0000u | frames);
  }
  void script(const std::vector<uint16_t>& halfwords) {
    for (size_t i = 0; i < halfwords.size(); ++i)
      put_u16(kScript + 2 * static_cast<uint32_t>(i), halfwords[i]);
  }
  // Scans, with the result block filled with junk first; answers r3.
  uint32_t scan() {
    for (uint32_t a : {0x8342D1F8u, 0x8342D1F0u, 0x8342D1ECu, 0x8342D1F4u}) put_u16(a, 0x5555);
    ctx.r3 = kSlot;
    ctx.r4 = kMotion;
    sub_82517A20(ctx, base);
    return guest::r32(ctx.r3);
  }
  Results results() const {
    return {u16(0x8342D1F8), u16(0x8342D1F0), u16(0x8342D1EC), u16(0x8342D1F4)};
  }

  // Operand counts of the codes the fixture's stepping knows.
  const std::map<uint16_t, uint32_t> kOperands = {{0, 2},  {1, 1},   {7, 0},   {8, 0},   {11, 0},
                                                  {35, 0}, {65, 1},  {66, 0},  {67, 0},  {68, 0},
                                                  {90, 1}, {240, 1}, {242, 0}, {254, 0}, {255, 0}};
  bool has_script = true;
};

TEST_F(MotionTimingScanTest, AMotionWithoutAScriptClearsTheResults) {
  has_script = false;
  EXPECT_EQ(scan(), 0u);
  EXPECT_EQ(results(), (Results{0, 0, 0, 0}));
}

TEST_F(MotionTimingScanTest, PhaseLengthsFollowTheTimingCommands) {
  struct Case {
    const char* what;
    std::vector<uint16_t> script;
    Results expected;
  };
  const Case cases[] = {
      {"only the end command", {255}, {1, 0, 0, 0}},
      {"two marks", {0, 10, 1, 1, 30, 7, 1, 60, 8, 255}, {29, 30, 100 - 59, 0}},
      {"no marks: the motion's length", {0, 10, 1, 1, 50, 255}, {100, 0, 0, 0}},
      {"marks inside a false block still count, unlisted codes pass",
       {0, 10, 1, 240, 0, 1, 30, 7, 242, 90, 3, 1, 60, 8, 255},
       {29, 30, 41, 0}},
      {"own motion; an advance backwards lowers the count",
       {65, 5, 1, 25, 67, 1, 15, 68, 255},
       {20, static_cast<uint16_t>(10 - 20), 80 - 10, 0}},
      {"no-motion number, mark C and a cut", {66, 1, 4, 35, 11, 255}, {4, 0, 0, 3}},
      {"a start does not change the count",
       {0, 10, 1, 1, 11, 0, 10, 5, 1, 15, 7, 255},
       {20, static_cast<uint16_t>(0 - 20), 100, 0}},
      {"a motion without frame data counts no frames", {0, 30, 1, 255}, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    script(c.script);
    EXPECT_EQ(scan(), 1u) << c.what;
    EXPECT_EQ(results(), c.expected) << c.what;
  }
}

TEST_F(MotionTimingScanTest, TheWalkEndsWhereTheScriptHasNoNextCommand) {
  // 254 has no next command: what follows it is not counted, and nothing is
  // read at guest address 0.
  for (uint16_t stop : {uint16_t{254}, uint16_t{123}}) {
    script({0, 10, 1, 1, 20, stop, 7, 1, 50, 8, 255});
    EXPECT_EQ(scan(), 1u) << stop;
    EXPECT_EQ(results(), (Results{100, 0, 0, 0})) << stop;
  }
}

}  // namespace
}  // namespace velra::test
