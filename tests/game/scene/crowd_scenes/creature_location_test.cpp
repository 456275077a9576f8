// The creature location's small routines: the scripted-scene-217 test, the
// camera condition, the draw-setting lookup and the single-prop draws of its
// special-draw table (read back at the moment the prop draw starts), and its
// four render-queue commands.
#include <string>
#include <vector>

#include "render/render_helpers/render_queue_test.h"
#include "title_image.h"

namespace velra::test {
namespace {

using guest::r32;

// The object the queue commands receive in r3. The queue test writes its code at +32 and expects
// its address at +8 of each command.
constexpr uint32_t kCrObject = 0x83E40000;
constexpr uint32_t kCrProp = 0x83E41000;
constexpr uint32_t kCrPropClass = 0x83E41100;
// An address inside the title's code range, so the call through the prop's class table lands on
// the fake that SetUp installs there.
constexpr uint32_t kCrSetMatrix = title::kCodeBase + 0x3A00;
constexpr uint32_t kCrTimeline = 0x83E42000;

class CreatureLocationTest : public RenderQueueTest {
 protected:
  // The prop's state copied at the moment the prop draw starts. The routines change the prop again
  // afterwards, so a check made only after the return would miss what the draw saw.
  struct AtDraw {
    uint16_t variant;
    uint32_t word;
    // Bit 0 of the prop's word at +28.
    bool flagged;
    int matrices;  // identity placements before the draw
  };

  void SetUp() override {
    RenderQueueTest::SetUp();
    put_u32(kCrProp, kCrPropClass);
    // Entry 8 of the class table, at byte 32. The routines that place the prop call it once before
    // drawing.
    put_u32(kCrPropClass + 4 * 8, kCrSetMatrix);
    fake(kCrSetMatrix, [this](PPCContext& c, uint8_t*) {
      EXPECT_EQ(r32(c.r3), kCrProp);
      // The identity's first doubleword in r4: 1.0 and 0.0.
      EXPECT_EQ(c.r4, uint64_t{0x3F80000000000000});
      ++matrices;
    });
    fake(0x825B4D90, [this](PPCContext& c, uint8_t*) { marks.push_back(r32(c.r4)); });
    // Stands in for the prop draw: it checks the arguments, then snapshots the prop, including how
    // many placements came before it.
    fake(0x825B4458, [this](PPCContext& c, uint8_t*) {
      EXPECT_EQ(r32(c.r3), kCrProp);
      EXPECT_EQ(c.r5, 0u);
      draws.push_back(
          {u16(kCrProp + 8), u32(kCrProp + 12), (u32(kCrProp + 28) & 1) != 0, matrices});
    });
  }

  // Writes row k of the settings table: 12 bytes holding the id, a word whose upper halfword is
  // the variant, and the word copied to the prop's +12. Row 11 therefore starts at byte 132.
  void settings_row(uint32_t k, uint32_t id, uint32_t variant_word, uint32_t word) {
    put_u32(0x82E49450 + 12 * k, id);
    put_u32(0x82E49450 + 12 * k + 4, variant_word);
    put_u32(0x82E49450 + 12 * k + 8, word);
  }

  int matrices = 0;
  std::vector<uint32_t> marks;
  std::vector<AtDraw> draws;
};

// Byte 2 with number 217 gives 0, so the byte is compared with one and not merely tested for being
// nonzero.
TEST_F(CreatureLocationTest, Scene217TestNeedsTheSceneByteOne) {
  struct Case {
    uint8_t byte;
    uint16_t number;
    uint32_t result;
  } cases[] = {{1, 217, 1}, {0, 217, 0}, {2, 217, 0}, {1, 216, 0}, {1, 124, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.byte) + " " + std::to_string(c.number));
    put_u8(0x833B4C68, c.byte);
    put_u16(0x833B4C6E, c.number);
    // Neither 0 nor 1, so a routine that left r3 alone would fail each case.
    ctx.r3 = 0x1234;
    sub_8260C4E0(ctx, base);
    EXPECT_EQ(ctx.r3, c.result);
  }
}

// The first case satisfies all three conditions, and each later one spoils a single value, so each
// zero result can be put down to that value alone.
TEST_F(CreatureLocationTest, CameraConditionNeedsAllThreeWords) {
  struct Case {
    const char* name;
    uint8_t byte;
    uint32_t track, word;
    uint32_t result;
  } cases[] = {{"all", 4, 1, 6, 1},
               {"byte 3", 3, 1, 6, 0},
               {"track idle", 4, 0, 6, 0},
               {"word 5", 4, 1, 5, 0}};
  put_u32(0x839BC490, kCrTimeline);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    put_u8(0x82E54009, c.byte);
    put_u32(kCrTimeline + 28484, c.track);
    put_u32(0x839BC4BC, c.word);
    sub_82607610(ctx, base);
    EXPECT_EQ(ctx.r3, c.result);
  }
}

TEST_F(CreatureLocationTest, DrawSettingsTakeTheFirstRowOrOneAndZero) {
  settings_row(0, 7, 0x00030005, 0x11);
  settings_row(1, 9, 0x00040000, 0x22);
  settings_row(2, 9, 0x00050000, 0x33);  // a second row of id 9 is never reached
  // Row 11 shows that the search goes on well past the first rows: id 12 is found there and gives
  // variant 6 and word 0x44.
  settings_row(11, 12, 0x00060000, 0x44);
  struct Case {
    uint32_t id;
    uint16_t variant;
    // Id 13 has no row and takes the fallback, variant 1 and word 0.
    uint32_t word;
  } cases[] = {{7, 3, 0x11}, {9, 4, 0x22}, {12, 6, 0x44}, {13, 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    put_u32(kCrProp + 20, c.id);
    // The 77s differ from each expected value, so the fallback has to be written too and cannot
    // pass by leaving the prop as it was.
    put_u16(kCrProp + 8, 77);
    put_u32(kCrProp + 12, 77);
    ctx.r3 = kCrProp;
    sub_82607230(ctx, base);
    EXPECT_EQ(u16(kCrProp + 8), c.variant) << "the upper halfword of the row's +4";
    EXPECT_EQ(u32(kCrProp + 12), c.word);
  }
}

// Row 0 matches the prop's id 5 and offers variant 2 and word 0x99. The default draw uses neither,
// and the placed draw takes the variant but draws with word 0.
TEST_F(CreatureLocationTest, SpecialDrawsSetTheirStateAroundTheDraw) {
  settings_row(0, 5, 0x00020000, 0x99);
  put_u32(kCrProp + 20, 5);
  struct Case {
    const char* name;
    void (*draw)(PPCContext&, uint8_t*);
    // The first two cases start with bit 0 opposite to what the draw must see, so the routine
    // itself has to change it; the other three must keep it.
    uint32_t flags_before;
    std::vector<uint32_t> marks;
    AtDraw at_draw;
    uint32_t flags_after;
    // The variant is back at 0 after each draw except the default one, which leaves its 1.
    uint16_t variant_after;
  } cases[] = {
      {"highlighted", sub_82607380, 0, {1}, {2, 0x99, true, 0}, 1, 0},
      {"plain", sub_826073E8, 1, {0}, {2, 0x99, false, 0}, 0, 0},
      {"at the identity", sub_82607530, 1, {}, {2, 0x99, true, 1}, 1, 0},
      {"default", sub_826072A8, 0, {}, {1, 0, false, 1}, 0, 1},
      {"placed", sub_82607450, 1, {}, {2, 0, true, 1}, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    matrices = 0;
    marks.clear();
    draws.clear();
    put_u32(kCrProp + 28, c.flags_before);
    // A value no case expects at the draw, so the word 0 of the default and placed draws must
    // really be stored.
    put_u32(kCrProp + 12, 0x55);
    ctx.r3 = kCrProp;
    c.draw(ctx, base);
    EXPECT_EQ(marks, c.marks);
    // Stops here if the draw did not run exactly once, since the lines below index the first
    // snapshot.
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].variant, c.at_draw.variant);
    EXPECT_EQ(draws[0].word, c.at_draw.word);
    EXPECT_EQ(draws[0].flagged, c.at_draw.flagged);
    EXPECT_EQ(draws[0].matrices, c.at_draw.matrices);
    EXPECT_EQ(u32(kCrProp + 28), c.flags_after) << "the highlight stays as set";
    EXPECT_EQ(u16(kCrProp + 8), c.variant_after);
  }
}

// The four commands: list, word and callback; a full storage still counts
// the bytes and publishes the screen texture of the full-screen pass.
TEST_F(CreatureLocationTest, QueueCommandsAndTheirScreenTexture) {
  put_u32(0x83985EA4, 0xA4A4);
  put_u32(0x83985EA8, 0xA8A8);
  struct Case {
    const char* name;
    void (*queue)(PPCContext&, uint8_t*);
    int list;
    // A texture of 0 means the command leaves the published word alone, as the test zeroes that
    // word before each call.
    uint32_t word, callback, texture;
    uint32_t object_code;
  } cases[] = {
      {"main full screen", sub_82608610, 3, 0, 0x82608088, 0xA4A4, 0},
      {"second full screen", sub_826086F8, 3, 0, 0x82608088, 0xA8A8, 0},
      {"main view", sub_826094D0, 5, 0xFFFFFFFF, 0x826093C0, 0, 19},
      {"second view, this location", sub_826095A8, 5, 0xFFFFFFFF, 0x82609448, 0, 19},
      {"second view, another", sub_826095A8, 5, 0xFFFFFFFF, 0x826093C0, 0, 18},
      {"emitter draw", sub_826238A0, 5, 0, 0x825F6B50, 0, 19},
  };
  // With this word at 19, the second view picks callback 0x82609448 for an object whose code is
  // 19, and 0x826093C0 for one whose code is 18.
  put_u32(0x82E2DDD0, 19);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    lay_out();
    put_u32(0x83985EAC, 0);
    put_u32(kCrObject + 32, c.object_code);
    ctx.r3 = kCrObject;
    c.queue(ctx, base);
    // The list holds 4-byte pointers to commands, so one queued command moves its end by 4.
    ASSERT_EQ(uint32_t{record(c.list).next}, uint32_t{record(c.list).begin} + 4);
    const uint32_t entry = u32(record(c.list).begin);
    // The command itself takes the first bytes of the arena: word, callback and object, then the
    // halfword 0xFFFF at +12.
    EXPECT_EQ(entry, kArena);
    EXPECT_EQ(u32(entry), c.word);
    EXPECT_EQ(u32(entry + 4), c.callback);
    EXPECT_EQ(u32(entry + 8), kCrObject);
    EXPECT_EQ(u16(entry + 12), 0xFFFFu);
    EXPECT_EQ(u32(0x83985EAC), c.texture);

    lay_out();
    // Moves the storage position to the end, so the 16-byte command no longer fits: its bytes are
    // counted but the list stays empty.
    record(0).next = kArena + 0x400;  // storage used up
    put_u32(0x83985EAC, 0);
    c.queue(ctx, base);
    EXPECT_EQ(uint32_t{record(0).requests}, 16u);
    EXPECT_EQ(uint32_t{record(c.list).next}, uint32_t{record(c.list).begin});
    EXPECT_EQ(u32(0x83985EAC), c.texture) << "published before the fit test";
  }
}

}  // namespace
}  // namespace velra::test
