// The playlist editor's scene preview: its preparation, the voice-line
// frame, its three ways to end (near the scene's end, a skip press, the
// script stopping early), the return to the row it came from, and the cast
// built from the entry.
#include "scene_editor_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kRunning = 0x833B4C68, kClock = 0x833B4C80, kStreaming = 0x839472D8;
constexpr uint32_t kGirlCodes = 0x82BE4B74;
constexpr uint32_t kRecord = 0x50400000;
constexpr uint32_t kZero = 0x823E9434;

class ScenePreviewTest : public SceneEditorTest {
 protected:
  void SetUp() override {
    SceneEditorTest::SetUp();
    // The zero constant is read from memory, so giving it 0.125 shows that the reset loads
    // removal.value from there: a literal 0 would fail the check.
    put_f32(kZero, 0.125f);
    set_catalogue({0, 0});
    // With a length of 100, clock 84.9 counts as 16 frames left and 85.0 as 15, which brackets the
    // ending threshold. The clock's fraction is dropped first, since 100 - 84.9 would already be
    // below 16.
    catalogue().entries[1].length = 100;
    block().preview_entry = entry_address(1);
    block().saved_editor_state = 2;
  }
  // State 7 with the script running at `clock` frames.
  void running_at(float clock) {
    // Written again on each call because a case that ended the preview has moved the state on to
    // 8.
    block().editor_state = 7;
    put_u8(kRunning, 1);
    put_f32(kClock, clock);
  }
  // Builds the cast of entry 0 into kRecord. The first girl's item comes from the entry's own
  // item_key, the second's from the block's item_key for that girl, and the record keeps the low
  // 16 bits: 0x10033 becomes 0x0033.
  void cast(uint32_t first, int16_t second, int16_t order) {
    auto& e = catalogue().entries[0];
    e.cast_girl = first;
    e.second_girl = second;
    e.cast_order = order;
    e.item_key = 0x10033;
    ctx.r3 = kBlock;
    ctx.r4 = entry_address(0);
    ctx.r5 = kRecord;
    sub_826F1EC8(ctx, base);
  }
};

TEST_F(ScenePreviewTest, PreparationResetsTheRemovalAndHandsTheSceneOn) {
  block().editor_state = 4;
  // Steps, index and the byte flag below start at values the reset must change; otherwise their
  // checks would pass without it.
  block().removal.steps = 7;
  block().removal.index = 2;
  put_u8(0x833B8514, 1);
  frame();
  EXPECT_EQ(block().editor_state, 5u);
  EXPECT_EQ(block().playback, 1);
  EXPECT_EQ(block().removal.steps, 0);
  EXPECT_EQ(block().removal.index, -1);
  EXPECT_EQ(block().removal.value, 0.125f);
  EXPECT_EQ(u8(0x833B8514), 0);
  // The script waits for the loads.
  put_u8(kStreaming, 1);
  frame();
  EXPECT_EQ(block().editor_state, 5u);
}

TEST_F(ScenePreviewTest, TheVoiceFlagIsSetOnlyAtClockFifteen) {
  for (float clock : {14.9f, 15.4f, 16.0f}) {
    SCOPED_TRACE(clock);
    // Cleared on each pass, or the 1 set at 15.4 would still stand at 16.0.
    block().preview_voice = 0;
    running_at(clock);
    frame();
    EXPECT_EQ(block().preview_voice, clock >= 15.0f && clock < 16.0f ? 1 : 0);
    EXPECT_EQ(block().editor_state, 7u);
  }
}

TEST_F(ScenePreviewTest, ThePreviewEndsNearTheEndOnASkipOrWhenTheScriptStops) {
  struct {
    const char* name;
    float clock;
    uint32_t buttons;
    bool runs;
    bool ends;
    bool back_sound;
  } const cases[] = {
      {"16 frames left", 84.9f, 0, true, false, false},
      {"fewer than 16 frames left", 85.0f, 0, true, true, false},
      {"skip 0x100 in the first frame", 1.0f, 0x100, true, true, true},
      {"skip 0x20", 1.0f, 0x20, true, true, true},
      {"confirm is no skip", 1.0f, 0x10, true, false, false},
      {"the script stopped early", 20.0f, 0, false, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    running_at(c.clock);
    // Must follow running_at, which sets this flag to 1 itself.
    put_u8(kRunning, c.runs ? 1 : 0);
    const auto played = frame_with(c.buttons);
    EXPECT_EQ(block().editor_state, c.ends ? 8u : 7u);
    EXPECT_EQ(played, c.back_sound ? std::vector<uint32_t>{sound(0x08)} : std::vector<uint32_t>{});
  }
}

TEST_F(ScenePreviewTest, TheEndReturnsToTheRowItStartedFrom) {
  block().editor_state = 9;
  block().playback = 1;
  put_u8(kStreaming, 1);
  frame();
  EXPECT_EQ(block().editor_state, 9u) << "waits for the loads";
  put_u8(kStreaming, 0);
  frame();
  EXPECT_EQ(block().editor_state, 10u);
  EXPECT_EQ(block().playback, 0);
  // State 10 lasts a single frame, then the saved state 2 from SetUp comes back.
  frame();
  EXPECT_EQ(block().editor_state, 2u);
}

TEST_F(ScenePreviewTest, TheCastTakesThePlacesOfTheCastOrder) {
  for (uint32_t g = 0; g < 9; ++g) put_u8(kGirlCodes + g, static_cast<uint8_t>(0x40 + g));
  block().item_key[6] = 0x20077;
  cast(2, 6, 0);
  EXPECT_EQ(u8(kRecord + 8), 0x42);
  EXPECT_EQ(u16(kRecord + 10), 0x0033);
  EXPECT_EQ(u8(kRecord + 20), 0x46);
  EXPECT_EQ(u16(kRecord + 22), 0x0077);
  // Order 1 exchanges the two places, and each girl's item moves together with her code.
  cast(2, 6, 1);
  EXPECT_EQ(u8(kRecord + 8), 0x46);
  EXPECT_EQ(u16(kRecord + 10), 0x0077);
  EXPECT_EQ(u8(kRecord + 20), 0x42);
  EXPECT_EQ(u16(kRecord + 22), 0x0033);
  // No second girl: the other place stays as the reset leaves it.
  cast(2, 9, 1);
  EXPECT_EQ(u8(kRecord + 20), 0x42);
  // The call before left 0x46 and 0x0077 in this place, so these values show that the record is
  // reset on each call.
  EXPECT_EQ(u8(kRecord + 8), 0xFF);
  EXPECT_EQ(u16(kRecord + 10), 0xFFFF);
}

}  // namespace
}  // namespace velra::test
