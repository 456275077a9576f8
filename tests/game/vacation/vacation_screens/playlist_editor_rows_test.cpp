// The playlist editor's fade in, catalogue row (wrapping, group jumps,
// confirm, preview, back) and playlist row (moves, removal, preview).
#include "scene_editor_fixture.h"

namespace velra::test {
namespace {

// Guest addresses of floats the editor reads. SetUp fills them with distinct odd values, so a
// scroll of 17.5 or 33.25 in a test proves which word was read.
constexpr uint32_t kRow1Start = 0x823EC9F8, kRow2Start = 0x823EBD48, kRemovalValue = 0x82063E88;
constexpr uint32_t kFadeUnit = 0x823EB9D8;
// Direction bits of the button word. They can be combined with each other or with a press in one
// frame, and two tests below depend on how the editor orders them.
constexpr uint32_t kLeft = 4, kRight = 8, kUp = 1, kDown = 2;

class PlaylistEditorRowsTest : public SceneEditorTest {
 protected:
  // The base SetUp has to run first, since it prepares the guest memory these words go into.
  // 0.0625 is a power of two, so multiples of the fade unit are exact: 15 steps give 0.9375.
  void SetUp() override {
    SceneEditorTest::SetUp();
    put_f32(kRow1Start, 17.5f);
    put_f32(kRow2Start, 33.25f);
    put_f32(kRemovalValue, 4.75f);
    put_f32(kFadeUnit, 0.0625f);
  }
  // Both cursors are kept per girl. The playlist cursor counts positions along the links, not node
  // indices, and -1 stands before the first node.
  int32_t catalogue_cursor() { return block().catalogue_cursor[kGirl]; }
  int32_t playlist_cursor() { return block().playlist_cursor[kGirl]; }
  uint32_t state() { return block().editor_state; }
};

// The counter reaches 15 while the state is still 0, and only the sixteenth frame opens row 1.
// State 11 runs the same counter down, by one a frame.
TEST_F(PlaylistEditorRowsTest, FadeInRunsFifteenFramesThenOpensRowOne) {
  // This word is expected in level78 once row 1 opens.
  put_f32(0x821CE7D4, 3.0f);
  for (int i = 1; i <= 15; ++i) {
    frame();
    EXPECT_EQ(block().fade, i);
    EXPECT_EQ(state(), 0u);
  }
  EXPECT_FLOAT_EQ(display().fade, 15 * 0.0625f);
  frame();
  EXPECT_EQ(state(), 1u);
  EXPECT_EQ(display().level78, 3.0f);
  block().editor_state = 11;
  frame();
  EXPECT_EQ(block().fade, 14);
  // Forces the lower limit at once instead of running fourteen more frames; a further frame must
  // not take the counter to -1.
  block().fade = 0;
  frame();
  EXPECT_EQ(block().fade, 0) << "the fade out stops at 0";
}

// Only a wrap writes the scroll. Left from entry 0 of five lands on entry 4 with 235 - 278 * 4 =
// -877; right from entry 4 lands on entry 0 with the start value 17.5.
TEST_F(PlaylistEditorRowsTest, LeftAndRightWrapRoundTheCatalogueWithTheirScroll) {
  set_catalogue({0, 0, 1, 1, 2});
  block().editor_state = 1;
  display().row1_scroll = -1.0f;
  block().catalogue_cursor[kGirl] = 0;
  EXPECT_EQ(frame_with(kLeft), std::vector<uint32_t>{sound(0x18)});
  EXPECT_EQ(catalogue_cursor(), 4);
  EXPECT_EQ(display().row1_scroll, 235.0f - 278.0f * 4);
  // -1 is a marker no wrap produces here, so finding it unchanged after the step from 4 to 3 shows
  // that the scroll was left alone.
  display().row1_scroll = -1.0f;
  frame_with(kLeft);
  EXPECT_EQ(catalogue_cursor(), 3);
  EXPECT_EQ(display().row1_scroll, -1.0f) << "no wrap, no scroll";
  frame_with(kRight);
  frame_with(kRight);
  EXPECT_EQ(catalogue_cursor(), 0);
  EXPECT_EQ(display().row1_scroll, 17.5f);
}

// A jump back has to find the start of a group, not just leave the current one. From entry 5 it
// passes 4 and 3 to rest on 2. From entry 2 it passes 1 and 0, meets the other group at entry 5
// and returns to 0, which counts as no wrap for the scroll.
TEST_F(PlaylistEditorRowsTest, GroupJumpsRestOnTheFirstEntryOfTheNeighbouringGroup) {
  // Groups A A B B B C.
  struct {
    const char* name;
    uint32_t button;
    int32_t from, to;
    float scroll;  // -1 = not written
  } const cases[] = {
      {"next inside", 0x2000, 1, 2, -1.0f},
      {"next wraps", 0x2000, 5, 0, 791.0f},
      {"previous from C", 0x1000, 5, 2, -1.0f},
      {"previous from A wraps to C", 0x1000, 0, 5, 235.0f - 278.0f * 5},
      {"previous past the start steps back over the end", 0x1000, 2, 0, -1.0f},
  };
  // The group values 7, 3, 5 are not in ascending order, so a jump must look for a change of value
  // and not for a larger or smaller one.
  set_catalogue({7, 7, 3, 3, 3, 5});
  block().editor_state = 1;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    block().catalogue_cursor[kGirl] = c.from;
    display().row1_scroll = -1.0f;
    EXPECT_EQ(frame_with(c.button), std::vector<uint32_t>{sound(0x18)});
    EXPECT_EQ(catalogue_cursor(), c.to);
    EXPECT_EQ(display().row1_scroll, c.scroll);
  }
}

// With no other group to find, the search must end after one round or the frame would hang. The
// cursor returns to entry 1, not to the group's first entry, and the move sound still plays.
TEST_F(PlaylistEditorRowsTest, AGroupJumpInOneGroupTakesOneTurnAndStays) {
  set_catalogue({4, 4, 4});
  block().editor_state = 1;
  for (uint32_t button : {0x1000u, 0x2000u}) {
    block().catalogue_cursor[kGirl] = 1;
    EXPECT_EQ(frame_with(button), std::vector<uint32_t>{sound(0x18)});
    EXPECT_EQ(catalogue_cursor(), 1);
  }
}

TEST_F(PlaylistEditorRowsTest, ConfirmOpensTheCarouselOrIsRefused) {
  // The second list holds the indices of unavailable entries, here entry 1.
  set_catalogue({0, 0, 1}, {1});
  block().editor_state = 1;
  block().catalogue_cursor[kGirl] = 1;
  EXPECT_EQ(frame_with(0x10), std::vector<uint32_t>{refusal(kGirl)}) << "unavailable";
  EXPECT_EQ(state(), 1u);

  block().catalogue_cursor[kGirl] = 2;
  for (auto& n : playlist().nodes) n.in_use = 1;
  EXPECT_EQ(frame_with(0x10), std::vector<uint32_t>{refusal(kGirl)}) << "no free node";
  EXPECT_EQ(state(), 1u);

  // One free node is enough wherever it lies in the array. word64 starts at 5 so that its reset on
  // opening the carousel can be seen.
  playlist().nodes[17].in_use = 0;
  display().word64 = 5;
  EXPECT_EQ(frame_with(0x10), std::vector<uint32_t>{sound(0x20)});
  EXPECT_EQ(state(), 3u);
  EXPECT_EQ(display().word64, 0u);
}

// Up does not use up the frame: its move sound comes first, then the press is served for the entry
// under the cursor. The saved state 1 records the row the preview was opened from.
TEST_F(PlaylistEditorRowsTest, UpWithAPressServesThePressInRowOne) {
  set_catalogue({0, 0, 1}, {0});
  block().editor_state = 1;
  block().catalogue_cursor[kGirl] = 2;
  EXPECT_EQ(frame_with(kUp | 0x80), (std::vector<uint32_t>{sound(0x18), sound(0x2C)}));
  EXPECT_EQ(state(), 4u);
  EXPECT_EQ(block().saved_editor_state, 1u);
  EXPECT_EQ(block().preview_entry, entry_address(2));

  block().editor_state = 1;
  block().catalogue_cursor[kGirl] = 0;
  EXPECT_EQ(frame_with(0x80), std::vector<uint32_t>{refusal(kGirl)}) << "unavailable";
  EXPECT_EQ(state(), 1u);
}

// Both 0x20 and 0x200 act as back. Leaving sets the fade counter to 15, from which state 11 counts
// down. In row 2 even a cursor of -1 does not block it.
TEST_F(PlaylistEditorRowsTest, BackLeavesTheScreenButNotFromAnEmptyCatalogue) {
  block().editor_state = 1;
  block().catalogue_cursor[kGirl] = 0;
  EXPECT_TRUE(frame_with(0x20).empty());
  EXPECT_EQ(state(), 1u);

  set_catalogue({0});
  EXPECT_EQ(frame_with(0x200), std::vector<uint32_t>{sound(0x08)});
  EXPECT_EQ(state(), 11u);
  EXPECT_EQ(block().saved_editor_state, 1u);
  EXPECT_EQ(block().fade, 15);

  block().editor_state = 2;
  block().playlist_cursor[kGirl] = -1;
  frame_with(0x20);
  EXPECT_EQ(state(), 11u);
  EXPECT_EQ(block().saved_editor_state, 2u);
}

// A move that cannot be made is silent and lets the next direction be tried. Thus right with down
// at the last node gives a single sound and changes the row.
TEST_F(PlaylistEditorRowsTest, RowTwoMovesBetweenBeforeTheFirstNodeAndTheLast) {
  set_playlist({11, 12}, {4, 1});
  block().editor_state = 2;
  block().playlist_cursor[kGirl] = 0;
  EXPECT_EQ(frame_with(kLeft), std::vector<uint32_t>{sound(0x18)});
  EXPECT_EQ(playlist_cursor(), -1) << "before the first node while not full";
  EXPECT_TRUE(frame_with(kLeft).empty());
  EXPECT_EQ(playlist_cursor(), -1);
  frame_with(kRight);
  frame_with(kRight);
  EXPECT_EQ(playlist_cursor(), 1);
  // Right at the end falls through to down: back to row 1.
  display().word60 = 9;
  EXPECT_EQ(frame_with(kRight | kDown), std::vector<uint32_t>{sound(0x18)});
  EXPECT_EQ(state(), 1u);
  EXPECT_EQ(display().word60, 0u);
}

// With all 20 nodes used, position -1 is closed, so left from the first node does nothing. The
// nodes are linked in reverse array order, which keeps position and node index apart.
TEST_F(PlaylistEditorRowsTest, AFullPlaylistKeepsTheCursorOnANode) {
  std::vector<uint32_t> scenes;
  std::vector<int32_t> nodes;
  for (int32_t i = 0; i < 20; ++i) {
    scenes.push_back(200 + i);
    nodes.push_back(19 - i);
  }
  set_playlist(scenes, nodes);
  block().editor_state = 2;
  block().playlist_cursor[kGirl] = 0;
  EXPECT_TRUE(frame_with(kLeft).empty());
  EXPECT_EQ(playlist_cursor(), 0);
}

// Removing the first node resets the scroll and starts no animation; any other removal starts 15
// steps. The animation index keeps the position removed, so for the last of three it is 2 while
// the cursor drops to 1.
TEST_F(PlaylistEditorRowsTest, RemovalFollowsTheLinksAndKeepsTheLastNode) {
  struct {
    const char* name;
    int32_t cursor;
    std::vector<uint32_t> left;
    int32_t cursor_after;
    bool animates;
    bool scroll;
  } const cases[] = {
      {"first", 0, {12, 13}, 0, false, true},
      {"middle", 1, {11, 13}, 1, true, false},
      {"last", 2, {11, 12}, 1, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (auto& n : playlist().nodes) n.in_use = 0;
    // Scenes 11, 12, 13 sit in nodes 6, 2, 9, so a removal that went by array order would leave
    // the wrong scenes.
    set_playlist({11, 12, 13}, {6, 2, 9});
    block().removal.steps = 0;
    block().removal.value = 0.0f;
    block().removal.index = -1;
    display().row2_scroll = -1.0f;
    block().editor_state = 2;
    block().playlist_cursor[kGirl] = c.cursor;
    EXPECT_EQ(frame_with(0x10), std::vector<uint32_t>{sound(0x28)});
    EXPECT_EQ(playlist_scenes(), c.left);
    EXPECT_EQ(playlist().count, 2);
    EXPECT_EQ(playlist_cursor(), c.cursor_after);
    EXPECT_EQ(block().removal.steps, c.animates ? 15 : 0);
    EXPECT_EQ(block().removal.index, c.animates ? c.cursor : -1);
    EXPECT_EQ(block().removal.value, c.animates ? 4.75f : 0.0f);
    EXPECT_EQ(display().row2_scroll, c.scroll ? 33.25f : -1.0f);
  }
  // One node left, or the cursor before the first: refused.
  for (auto& n : playlist().nodes) n.in_use = 0;
  // The cursor is on a valid node here; the refusal comes from the count alone, as a playlist may
  // not become empty this way.
  set_playlist({11}, {3});
  block().playlist_cursor[kGirl] = 0;
  EXPECT_EQ(frame_with(0x10), std::vector<uint32_t>{refusal(kGirl)});
  set_playlist({11, 12}, {3, 4});
  block().playlist_cursor[kGirl] = -1;
  EXPECT_EQ(frame_with(0x10), std::vector<uint32_t>{refusal(kGirl)});
  EXPECT_EQ(playlist().count, 2);
}

TEST_F(PlaylistEditorRowsTest, PreviewInRowTwoTakesTheNodesEntry) {
  set_playlist({11, 12}, {6, 2});
  block().editor_state = 2;
  block().playlist_cursor[kGirl] = -1;
  EXPECT_EQ(frame_with(0x80), std::vector<uint32_t>{refusal(kGirl)});
  block().playlist_cursor[kGirl] = 1;
  EXPECT_EQ(frame_with(0x80), std::vector<uint32_t>{sound(0x2C)});
  EXPECT_EQ(state(), 4u);
  EXPECT_EQ(block().saved_editor_state, 2u);
  // Position 1 is node 2, so the expected address lies two 52-byte nodes past the first. It points
  // into the playlist's own node, not into the catalogue.
  EXPECT_EQ(block().preview_entry, kBlock + 79276 + 1096 * kGirl + 52 + 52 * 2 + 8);
}

}  // namespace
}  // namespace velra::test

namespace velra::test {
namespace {

// The row-1 help bar names the groups before and after the group of the
// entry under the cursor, by the girl position table.
class PlaylistEditorHelpTest : public SceneEditorTest {
 protected:
  static constexpr uint32_t kPositions = 0x82AAA178, kNames = 0x82C0ABA8, kLabel = 0x82E5D878;
  static constexpr uint32_t kFormat = 0x823E7B70, kStrings = 0x50500000;
  static constexpr uint32_t kSecondLine = 0x83984360;
  // Each value x gets a one-letter name, 0 = a to 9 = j, so the finished line shows directly which
  // values were looked up. The tenth name serves group 9, which no position holds.
  void SetUp() override {
    SceneEditorTest::SetUp();
    put_wide(kFormat, u"%c%s%c%s%c%s");
    put_wide(kStrings, u"L");
    put_u32(kLabel, kStrings);
    for (uint32_t x = 0; x < 10; ++x) {
      // Slots are 16 bytes apart and start after the label's, which leaves room for one letter and
      // its terminator.
      const uint32_t s = kStrings + 0x10 * (x + 1);
      const char16_t name[] = {static_cast<char16_t>(u'a' + x), 0};
      put_wide(s, name);
      put_u32(kNames + 4 * x, s);
    }
    // Position p shows girl value (p + 3) mod 9.
    for (uint32_t p = 0; p < 9; ++p) put_u32(kPositions + 12 * p, (p + 3) % 9);
  }
  void put_wide(uint32_t at, const char16_t* text) {
    uint32_t i = 0;
    for (; text[i] != 0; ++i) put_u16(at + 2 * i, text[i]);
    put_u16(at + 2 * i, 0);
  }
  // The read offset follows the length of the result, and the limit of 64 units ends the loop if
  // the text has no terminator.
  std::u16string wide(uint32_t at) {
    std::u16string out;
    for (uint16_t c; (c = u16(at + 2 * static_cast<uint32_t>(out.size()))) != 0 && out.size() < 64;)
      out.push_back(c);
    return out;
  }
};

// The neighbours come from the position table, not from the catalogue, which holds a single entry
// here. Group 7 is at position 4, since (4 + 3) mod 9 = 7; positions 3 and 5 hold 6 and 8, hence g
// and i.
TEST_F(PlaylistEditorHelpTest, TheNeighboursWrapRoundThePositions) {
  struct {
    const char* name;
    uint32_t group;
    int32_t cursor;
    std::u16string line;
  } const cases[] = {
      {"position 4", 7, 0, u"YLWgKi"},  // value 7 at 4: values 6 and 8
      {"position 0", 3, 0, u"YLWcKe"},  // previous from row 8 (value 2), next value 4
      {"position 8", 2, 0, u"YLWbKd"},  // previous value 1, next from row 0 (value 3)
      {"in no row", 9, 0, u"YLWcKj"},   // previous row 8 (value 2), next 9
      {"no entry", 7, 1, u"YLWcKe"},    // position 0: values 2 and 4
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    set_catalogue({c.group});
    // Cursor 1 is past the only entry; the line is then built as for position 0.
    block().catalogue_cursor[kGirl] = c.cursor;
    ctx.r3 = kBlock;
    sub_826F2508(ctx, base);
    EXPECT_EQ(wide(kSecondLine), c.line);
  }
}

}  // namespace
}  // namespace velra::test
