// The music selection window: the open callback's element callbacks and
// pulse directions, the cursor's point by page and row, the tab highlights
// and the pulse turning at its bounds; the content's rows and scroll marks by
// source, state and track count; the help line's description issued only
// when what it describes changed.
#include "item_quad_probe.h"
#include "music_selection_fixture.h"

namespace velra::test {
namespace {

using namespace velra::game::vacation;

// The first word of the window record is its state, and +16 holds its fade.
constexpr uint32_t kWindow = 0x50800000;
constexpr uint32_t kLine = 0x83DC939C;
// Holds what the help line described last; the page is at +4.
constexpr uint32_t kSeen = 0x83DC8CA0;
// No point of the fixture has this coordinate, so an element that still holds it was never placed.
constexpr uint32_t kUntouched = 0x7F7F7F7F;

// The window's functions are called one at a time and judged by what they leave in the element
// records, the submitted sprites and the dialogue line.
class MusicWindowTest : public MusicSelectionTest {
 protected:
  void SetUp() override {
    MusicSelectionTest::SetUp();
    put_f32(0x82003290, 1.0f / 255);
    put_f32(0x82289470, 255.0f);
    put_f32(0x82E71FE4, 0.25f);
    put_f32(0x823EC99C, 2.5f);
    put_f32(kWindow + 16, 1.0f);
    set_up_item_quad_probe_list(base);
    // The two scroll-mark frames of sprite bank 0 have a size, so they are drawn.
    put_u32(0x82C04090, 0x50740000);
    for (uint32_t f : {331u, 332u}) {
      put_u16(0x50740000 + 12 * f + 4, 8);
      put_u16(0x50740000 + 12 * f + 6, 8);
    }
  }
  float x_of(uint32_t n) const { return f32(element(n) + 4); }
  float y_of(uint32_t n) const { return f32(element(n) + 8); }
  // The scroll-mark sprites the content drew.
  std::vector<uint32_t> marks() {
    // Draining empties the probe, so each call returns the marks drawn since the one before.
    std::vector<uint32_t> out;
    probe.drain(base, [&](uint32_t, PPCContext& v) {
      const uint32_t frame = u32(static_cast<uint32_t>(v.r3) + 4);
      if (frame == 331 || frame == 332) out.push_back(frame);
    });
    return out;
  }
  void content() {
    ctx.f1 = 1.0;
    sub_826EBE28(ctx, base);
  }
  // Runs the help line; the text it put into the dialogue line, 0 when none.
  uint32_t help() {
    // Zeroed first, because an unchanged description leaves the line alone and the old text would
    // look like a new one.
    put_u32(kLine, 0);
    sub_826EB970(ctx, base);
    return u32(kLine);
  }
  ItemSubmitProbe probe;
};

TEST_F(MusicWindowTest, OpeningInstallsTheElementCallbacksAndStartsThePulsesRising) {
  // Starts them as falling, so the 1s afterwards must come from the open callback.
  for (uint32_t i = 0; i < 8; ++i) put_u32(kMusicFadeDirections + 4 * i, 0);
  ctx.r3 = kWindow;
  sub_826ECE28(ctx, base);
  EXPECT_EQ(ctx.r3, 1u);
  EXPECT_EQ(u32(element(1) + 4), 0x826ECA98u);
  EXPECT_EQ(u32(element(1) + 8), kWindow);
  // This is the tab and pulse function that a later test calls directly.
  EXPECT_EQ(u32(element(2) + 4), 0x826ECC80u);
  EXPECT_EQ(u32(element(2) + 8), kWindow);
  for (uint32_t i = 0; i < 8; ++i) EXPECT_EQ(u32(kMusicFadeDirections + 4 * i), 1u);
}

TEST_F(MusicWindowTest, EachFrameDrawsAtTheWindowFadeAndSkipsTheHelpWhileClosing) {
  put_f32(kWindow + 16, 0.5f);
  put_u32(0x82E71AB4, 0x3FC00000);  // 1.5
  at(1, -1);
  // 7 is no page, so a help line that ran would replace it with page 1.
  put_u32(kSeen + 4, 7);
  // State 4 is closing; state 1, set further down, lets the help line run.
  put_u32(kWindow, 4);
  ctx.r3 = kWindow;
  sub_826ECE88(ctx, base);
  EXPECT_EQ(ctx.r3, 1u);
  EXPECT_EQ(f32(0x8340F334), 0.5f);
  for (uint32_t n : {7u, 29u, 30u, 35u, 36u, 41u, 42u}) EXPECT_EQ(f32(element(n) + 28), 1.5f) << n;
  EXPECT_EQ(u32(kSeen + 4), 7u) << "no help line while closing";
  put_u32(kWindow, 1);
  put_u32(0x834A3250, 1);
  // Differs from the 1.5 written by the first frame, so a scale stored again would show.
  put_f32(element(7) + 28, 2.0f);
  ctx.r3 = kWindow;
  sub_826ECE88(ctx, base);
  EXPECT_EQ(u32(kSeen + 4), 1u);
  EXPECT_EQ(f32(element(7) + 28), 2.0f) << "display flag bit 0 keeps the element scales";
}

// Pages 0 to 2 use list 0 at point row + 3: the tab row takes point 2 and row 6 takes point 9, (9,
// 91). Page 3 uses list 1 at point row + 2, so row 1 is point 3, (103, 31).
TEST_F(MusicWindowTest, CursorTakesThePointOfItsPageAndRow) {
  struct Case {
    uint32_t page;
    int32_t row;
    float x, y;
  };
  // Point p of list l is (100 l + p, 10 p + 1).
  for (const Case c :
       {Case{3, 1, 103, 31}, Case{3, 0, 102, 21}, Case{0, -1, 2, 21}, Case{2, 6, 9, 91}}) {
    at(c.page, c.row);
    sub_826EC9D0(ctx, base);
    EXPECT_EQ(x_of(48), c.x) << c.page << " " << c.row;
    EXPECT_EQ(y_of(48), c.y) << c.page << " " << c.row;
  }
  EXPECT_EQ(f32(element(50) + 24), 2.5f);
}

// Alpha is the top byte of an element's colour word. A pulse moves it by 0.25 of full each call,
// and at 0 or 255 it is clamped and its direction word flips, 1 for rising and 0 for falling. The
// other colour bytes stay.
TEST_F(MusicWindowTest, TabOfThePageShowsAndPulsesTurnAtTheirBounds) {
  at(2, -1);
  put_u32(element(32) + 36, 0xFFFFFFFF);  // already at the top, rising
  put_u32(kMusicFadeDirections + 4 * 5, 1);
  // 0x10 is 16 / 255, about 0.06, so taking off 0.25 would go below zero; the clamp gives 0.
  put_u32(element(45) + 36, 0x10FFFFFF);  // falling past the bottom
  put_u32(kMusicFadeDirections + 4 * 7, 0);
  put_u32(element(5) + 36, 0x00FFFFFF);  // rising from 0
  put_u32(kMusicFadeDirections + 4 * 4, 1);
  sub_826ECC80(ctx, base);
  EXPECT_EQ(u32(element(22) + 36), 0xFFFFFFFFu) << "the tab of page 2";
  for (uint32_t n : {14u, 18u, 27u}) EXPECT_EQ(u32(element(n) + 36), 0x00FFFFFFu) << n;
  EXPECT_EQ(u32(element(32) + 36), 0xFFFFFFFFu) << "clamped at the top";
  EXPECT_EQ(u32(kMusicFadeDirections + 4 * 5), 0u) << "and turned";
  EXPECT_EQ(u32(element(45) + 36), 0x00FFFFFFu);
  EXPECT_EQ(u32(kMusicFadeDirections + 4 * 7), 1u);
  EXPECT_EQ(u32(element(5) + 36), 0x3FFFFFFFu) << "0.25 x 255, truncated";
  sub_826ECC80(ctx, base);
  // 0.75 x 255 is 191.25, truncated to 191, 0xBF.
  EXPECT_EQ(u32(element(32) + 36), 0xBFFFFFFFu) << "falling from the top";
  // That is 126.75, truncated to 126, 0x7E; the step starts from the stored byte 63, not from an
  // exact 0.25.
  EXPECT_EQ(u32(element(5) + 36), 0x7EFFFFFFu) << "63 / 255 + 0.25, times 255";
}

TEST_F(MusicWindowTest, ContentRowsAndScrollMarksFollowSourceStateAndTrackCount) {
  for (uint32_t n : {29u, 30u, 35u, 36u}) put_u32(element(n) + 4, kUntouched);
  slot(0).source = 0;
  at(0, 2, 0);
  content();
  EXPECT_EQ(x_of(29), 202.0f) << "the title marker on point 2 of list 2";
  EXPECT_EQ(u32(element(35) + 4), kUntouched) << "a system playlist slot shows no rows";
  EXPECT_EQ(u32(element(36) + 4), kUntouched);
  EXPECT_TRUE(marks().empty());

  struct Case {
    bool eighteen;
    int32_t scroll;
    std::vector<uint32_t> marks;
  };
  slot(0).source = 1;
  // Only entry 17 is off, to tell the on and off row elements apart.
  tracks(0, "111111111111111110");
  // Mark 331 appears when the scroll is above 0 and mark 332 when tracks remain below the seven
  // rows. With 16 tracks scroll 9 ends at entry 15 and drops 332; with 18 the same scroll ends
  // there too, but two more follow.
  for (const Case& c : {Case{false, 9, {331}}, Case{false, 8, {331, 332}},
                        Case{true, 9, {331, 332}}, Case{true, 0, {332}}, Case{true, 11, {331}}}) {
    eighteen_tracks(c.eighteen);
    at(0, 0, c.scroll);
    content();
    EXPECT_EQ(marks(), c.marks) << c.eighteen << " " << c.scroll;
  }
  // Scroll 11 shows entries 11 to 17: the last row (entry 17) is off.
  EXPECT_EQ(y_of(36), 91.0f);
  // Element 35 was last placed for entry 16, which is on: row 5 is point 8, y 81.
  EXPECT_EQ(y_of(35), 81.0f);
}

TEST_F(MusicWindowTest, LibraryRowsMarkTheChoiceAndAFullPageShowsTheDownMark) {
  for (uint32_t k = 0; k < 7; ++k)
    put_wide(music_library_item(k) + kMusicItemNameOffset,
             std::u16string(1, static_cast<char16_t>(u'a' + k)));
  slot(0).source = 0;
  // The choice is found by comparing this name with the names in the page buffer.
  put_wide(music_slot_address(0) + kMusicSlotNameOffset, u"c");
  put_u32(kMusicLibraryCount, 7);
  at(0, 0, 0, 3);
  for (uint32_t n : {29u, 30u}) put_u32(element(n) + 8, kUntouched);
  content();
  // Item 2 ("c", row 3) is the choice; the last row drawn is item 5 on row 6.
  EXPECT_EQ(y_of(29), 61.0f);
  EXPECT_EQ(y_of(30), 91.0f);
  // Seven items are in the buffer but six are drawn; the seventh only brings up the down mark.
  EXPECT_EQ(marks(), (std::vector<uint32_t>{332}));

  put_u32(kMusicLibraryCount, 3);
  // Scroll 2 is library page 2, where row 0 is already a playlist. "c" is on row 2, point 5, y 51,
  // and the last other item is on row 1, y 41.
  at(0, 0, 2, 3);
  content();
  EXPECT_EQ(y_of(29), 51.0f) << "items 0 to 2 on rows 0 to 2 of a later page";
  EXPECT_EQ(y_of(30), 41.0f);
  // Three items are short of a full later page, so nothing follows, while the earlier pages give
  // the up mark.
  EXPECT_EQ(marks(), (std::vector<uint32_t>{331}));
}

// Each help() call compares the current state with the remembered one, so the order of the calls
// matters: a step's result depends on what the step before it described.
TEST_F(MusicWindowTest, HelpIsIssuedOnlyWhenWhatItDescribesChanged) {
  // Indexed by message number, so an expectation names the message and compares text addresses.
  std::vector<uint32_t> text(1100);
  for (uint32_t m : {1067u, 1068u, 1071u, 1074u, 1076u, 1079u})
    text[m] = put_text(m, u"m" + std::u16string(1, static_cast<char16_t>(u'0' + m % 10)));
  tracks(0, "11");
  // These words stand for a track of page 0 that is on having been described already, so the first
  // call finds nothing new.
  put_u32(kSeen, 1);
  put_u32(kSeen + 4, 0);
  put_u32(kSeen + 8, 0);
  put_u32(kSeen + 16, 1);
  put_u32(0x82E71FE0, 0);

  at(0, 1);
  EXPECT_EQ(help(), 0u) << "from one track that is on to another";
  // The cursor stays where it is; the on flag alone makes the description out of date.
  list(0).entries[1].on = 0;
  EXPECT_EQ(help(), text[1067]) << "toggling re-issues it";
  EXPECT_EQ(help(), 0u);
  at(0, -1);
  EXPECT_EQ(help(), text[1071]);
  at(0, -1, 0, 2);
  EXPECT_EQ(help(), 0u) << "the waiting text has no change test";
  at(0, 0, 0, 3);
  EXPECT_EQ(help(), text[1076]) << "the list's description at once";
  EXPECT_EQ(help(), 0u);
  at(3, 0);
  EXPECT_EQ(help(), text[1074]);
  EXPECT_EQ(u32(kLine + 4), 0xFFFFFFFFu);
  EXPECT_EQ(u8(kLine + 8), 254u);
  EXPECT_EQ(u32(0x82E71FE0), 0u);
  // The page described last is remembered for the next comparison.
  EXPECT_EQ(u32(kSeen + 4), 3u);
}

}  // namespace
}  // namespace velra::test
