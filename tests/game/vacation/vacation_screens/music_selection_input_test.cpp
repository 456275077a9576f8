// The music selection screen's set-up and input: loading the saved slots and
// the first page by the time of day; the track list's switching, reordering,
// scrolling and bounds by the track count; preview and leaving; the page
// change; the options page; the library list's paging and choices.
#include "music_selection_fixture.h"
#include "platform/music/music.h"

namespace velra::test {
namespace {

using namespace velra::game::vacation;

// Strides are 828 bytes per saved slot and 144 per saved list.
constexpr uint32_t kSavedSlots = 0x838FAA58, kSavedLists = 0x838FB410;

// Set-up runs five times over the same saved data with different time bytes; the page and row are
// checked per run, the loaded records once after the last.
TEST_F(MusicSelectionTest, SetUpLoadsSavedSlotsAndOpensOnTheSlotOfTheTimeOfDay) {
  // Saved slot 0: a system playlist "Mix"; 1: game tracks with a stale name;
  // 2: a system playlist with an empty name.
  put_u32(kSavedSlots, 0);
  put_u32(kSavedSlots + 4, 7);
  put_wide(kSavedSlots + 580, u"Mix");
  put_u32(kSavedSlots + 828, 1);
  put_u32(kSavedSlots + 828 + 4, 1);
  put_wide(kSavedSlots + 828 + 580, u"Old");
  put_u32(kSavedSlots + 1656, 0);
  put_u32(kSavedSlots + 1656 + 4, 2);
  put_u32(kSavedSlots + 1656 + 8, 0xABCDEF01);  // the item outside the name is not loaded
  // Word 36 k + 2 e is the track of entry e in list k and the next word its on flag. The flag of
  // entry 17 in list 2 is word 72 + 34 + 1 = 107, hence the 1107 expected below.
  for (uint32_t i = 0; i < 3 * 36; ++i) put_u32(kSavedLists + 4 * i, 1000 + i);
  put_wide(0x822A761C, u"");
  put_wide(music_slot_address(1) + 580, u"Stale");
  // This differs from the saved item word, so finding it unchanged shows that set-up copies the
  // name but not the rest of the item.
  put_u32(music_slot_address(2) + 8, 0x55);
  put_u32(kMusicEdit, 1);
  for (uint32_t k = 0; k < 3; ++k) put_u32(music_changed_address(k), 1);

  struct Case {
    uint8_t time_slot;
    uint32_t page_before, page, row;
  };
  // The byte counts as signed. 6 and 3 leave remainders 2 and 3 and open page 1, 4 leaves 0 and
  // opens page 0. 0xFE is -2 and 0xFD is -3, which select nothing, so the earlier page stays. Row
  // -1 is the tab row; page 3 has none and starts on row 0.
  for (const Case c :
       {Case{6, 3, 1, 0xFFFFFFFF}, Case{4, 2, 0, 0xFFFFFFFF}, Case{3, 0, 1, 0xFFFFFFFF},
        Case{0xFE, 3, 3, 0}, Case{0xFD, 2, 2, 0xFFFFFFFF}}) {
    put_u8(0x83989EA7, c.time_slot);
    // Row 4, scroll 5 and state 3 are leftovers of an earlier visit that set-up has to replace.
    at(c.page_before, 4, 5, 3);
    sub_826EA158(ctx, base);
    EXPECT_EQ(edit().page.get(), c.page) << int(int8_t(c.time_slot));
    EXPECT_EQ(static_cast<uint32_t>(edit().row.get()), c.row) << int(int8_t(c.time_slot));
    EXPECT_EQ(edit().state.get(), 1u);
    EXPECT_EQ(edit().scroll.get(), 0);
  }
  EXPECT_EQ(edit().leave.get(), 0u);
  for (uint32_t k = 0; k < 3; ++k) EXPECT_EQ(changed(k), 0u);
  EXPECT_EQ(slot(0).source.get(), 0u);
  EXPECT_EQ(slot(0).slot.get(), 7u);
  EXPECT_EQ(name(0), u"Mix");
  EXPECT_EQ(slot(1).source.get(), 1u);
  EXPECT_EQ(name(1), u"") << "a game-tracks slot gets the empty name";
  EXPECT_EQ(slot(2).source.get(), 0u) << "an empty system playlist name stays a system slot";
  EXPECT_EQ(name(2), u"");
  EXPECT_EQ(u32(music_slot_address(2) + 8), 0x55u);
  EXPECT_EQ(list(2).entries[17].on.get(), 1000u + 107);
  EXPECT_EQ(list(0).entries[0].track.get(), 1000u);
}

TEST_F(MusicSelectionTest, SelectSwitchesTracksButNeverTheLastOneOff) {
  // Only entry 2 is on, so switching it off would leave the list with no track.
  tracks(0, "001");
  at(0, 2);
  step(sub_826EA5F8, kSelect);
  EXPECT_EQ(list(0).entries[2].on.get(), 1u);
  EXPECT_EQ(changed(0), 0u);
  // 46 is the refusal; 44 and 45 below are switching on and off.
  EXPECT_EQ(sounds(), (std::vector<uint32_t>{46}));
  // The entry under the cursor is scroll + row, here 1 + 0.
  at(0, 0, 1);  // entry 1, off
  step(sub_826EA5F8, kSelect);
  EXPECT_EQ(list(0).entries[1].on.get(), 1u);
  EXPECT_EQ(changed(0), 1u);
  at(0, 1);  // entry 1 again: two are on now
  step(sub_826EA5F8, kSelect);
  EXPECT_EQ(list(0).entries[1].on.get(), 0u);
  EXPECT_EQ(sounds(), (std::vector<uint32_t>{44, 45}));
  EXPECT_EQ(changed(1), 0u);
}

// Seven rows are visible, 0 to 6, with the tab row at -1 above them. The last scroll is therefore
// the track count less 7: 9 for 16 tracks and 11 for 18. Moving past row 6 or above row 0 scrolls
// the window instead of the cursor, and a move that is refused makes no sound.
TEST_F(MusicSelectionTest, CursorMovesAndModifiedMovesWithinTheTrackCount) {
  struct Case {
    bool eighteen;
    uint32_t pressed, held;
    int32_t row, scroll;
    int32_t row_after, scroll_after;
    std::vector<uint32_t> order_head;  // tracks of entries 5 to 9 afterwards
    std::vector<uint32_t> sounds;
  };
  // Entry i holds track 10 + i, so this is the order of entries 5 to 9 when nothing was swapped.
  const std::vector<uint32_t> same{15, 16, 17, 18, 19};
  // In the first case entry 6 (track 16) swaps with entry 7 and the scroll goes to 1, so row 6 now
  // shows entry 7, track 16 again. In the modified move up, row 2 at scroll 5 is entry 7; its
  // track 17 goes to entry 6, which is row 1.
  const Case cases[] = {
      // The moved track stays under the cursor as the list scrolls.
      {true, kDown | kModifier, kModifier, 6, 0, 6, 1, {15, 17, 16, 18, 19}, {43, 40}},
      {true, kDown, 0, 6, 0, 6, 1, same, {39}},
      {true, kDown, 0, -1, 0, 0, 0, same, {39}},
      {true, kDown, 0, 3, 0, 4, 0, same, {39}},
      // With 16 tracks the window stops at scroll 9 and entry 15 cannot move down.
      {false, kDown, 0, 6, 9, 6, 9, same, {}},
      {false, kDown, kModifier, 6, 9, 6, 9, same, {}},
      {true, kDown, 0, 6, 9, 6, 10, same, {39}},
      {true, kUp, kModifier, 2, 5, 1, 5, {15, 17, 16, 18, 19}, {40}},
      {true, kUp, 0, 0, 3, 0, 2, same, {39}},
      {true, kUp, 0, 0, 0, -1, 0, same, {39}},
      // The modifier keeps the cursor off the tab row and swaps nothing at the top.
      {true, kUp, kModifier, 0, 0, 0, 0, same, {}},
      {true, kUp, 0, -1, 0, -1, 0, same, {}},
  };
  for (const Case& c : cases) {
    eighteen_tracks(c.eighteen);
    tracks(0, "111111111111111111");
    at(0, c.row, c.scroll);
    // Drops cues left from before, so the check after the step sees this case's sounds alone.
    sounds();
    step(sub_826EA5F8, c.pressed, c.held);
    const auto o = order(0);
    EXPECT_EQ(edit().row.get(), c.row_after) << c.row << " " << c.scroll << " " << c.pressed;
    EXPECT_EQ(edit().scroll.get(), c.scroll_after) << c.row << " " << c.scroll;
    EXPECT_EQ(std::vector<uint32_t>(o.begin() + 5, o.begin() + 10), c.order_head)
        << c.row << " " << c.scroll;
    // Entry 15 is the last one of a 16-track list; a swap past the end would have put another
    // track here.
    EXPECT_EQ(o[15], 25u);
    EXPECT_EQ(sounds(), c.sounds) << c.row << " " << c.scroll << " " << c.pressed;
  }
}

TEST_F(MusicSelectionTest, PreviewBackAndTheTabRow) {
  tracks(0, "1");
  // Scroll 3 + row 2 is entry 5.
  at(0, 2, 3);
  step(sub_826EA5F8, kPreview);
  EXPECT_EQ(u32(0x8398668C), 30u) << "entry 5 previewed, the lock word set";
  EXPECT_EQ(sounds(), (std::vector<uint32_t>{15}));
  // Cleared so that a second preview would show up in the next check.
  put_u32(0x8398668C, 0);

  at(0, -1);
  // Both buttons go down in the same frame: preview is tested first and uses up the step even
  // where it does nothing, so back needs a press of its own.
  step(sub_826EA5F8, kPreview | kBack);
  EXPECT_EQ(u32(0x8398668C), 0u) << "no preview on the tab row";
  EXPECT_EQ(edit().leave.get(), 0u) << "and back is not looked at";
  EXPECT_TRUE(sounds().empty());

  step(sub_826EA5F8, kBack);
  EXPECT_EQ(edit().leave.get(), 1u);
  EXPECT_EQ(sounds(), (std::vector<uint32_t>{2}));

  edit().leave = 0;
  at(0, -1);
  // State 2 is the wait for the library request; the list itself is state 3.
  step(sub_826EA5F8, kSelect);
  EXPECT_EQ(edit().state.get(), 2u) << "select on the tab row opens the library list";
  EXPECT_EQ(edit().row.get(), 0);
  EXPECT_EQ(sounds(), (std::vector<uint32_t>{42}));
}

// Pages form a ring 0, 1, 2, 3, 0. Left and right step through it, as do the extra bits 0x4000
// (back) and 0x8000 (forward), and each of the three page steps has to honour them.
TEST_F(MusicSelectionTest, PageChangeWrapsOverTheFourPages) {
  struct Case {
    PPCFunc* step;
    uint32_t page, pressed, extra, page_after;
    int32_t row_after;
  };
  const Case cases[] = {
      {sub_826EA5F8, 0, kRight, 0, 1, -1}, {sub_826EA5F8, 2, kRight, 0, 3, 0},
      {sub_826EA5F8, 0, kLeft, 0, 3, 0},   {sub_826EA5F8, 1, 0, 0x8000, 2, -1},
      {sub_826EADE0, 1, 0, 0x4000, 0, -1}, {sub_826EADE0, 2, kRight, 0, 3, 0},
      {sub_826EB0C0, 3, kRight, 0, 0, -1}, {sub_826EB0C0, 3, 0, 0x4000, 2, -1},
  };
  for (const Case& c : cases) {
    at(c.page, 1, 4, 1);
    // Page 3 has no track list, so list 0 is filled in its place to keep the index in range.
    tracks(c.page < 3 ? c.page : 0, "1");
    step(c.step, c.pressed, 0, c.extra);
    EXPECT_EQ(edit().page.get(), c.page_after) << c.page << " " << c.pressed << " " << c.extra;
    // Pages 0 to 2 open on the tab row, page 3 on its first option.
    EXPECT_EQ(edit().row.get(), c.row_after);
    EXPECT_EQ(edit().scroll.get(), 0);
    EXPECT_EQ(sounds(), (std::vector<uint32_t>{39}));
  }
}

TEST_F(MusicSelectionTest, SystemPlaylistPageOpensTheLibraryOrLeaves) {
  at(1, -1, 0);
  step(sub_826EADE0, kSelect);
  EXPECT_EQ(edit().state.get(), 2u);
  EXPECT_EQ(edit().scroll.get(), 0);
  EXPECT_EQ(edit().row.get(), 0);
  // The select above left state 2 and row 0, so the tab row is set again before back is tried.
  at(1, -1);
  step(sub_826EADE0, kBack);
  EXPECT_EQ(edit().leave.get(), 1u);
  EXPECT_EQ(sounds(), (std::vector<uint32_t>{42, 2}));
}

// Each option is a word that select toggles between 0 and 1, and either toggle marks all three
// slots, not just one, for the commit.
TEST_F(MusicSelectionTest, OptionSwitchesMarkEverySlotChanged) {
  at(3, 0);
  step(sub_826EB0C0, kSelect);
  EXPECT_EQ(u32(kController + 6496), 1u);
  for (uint32_t k = 0; k < 3; ++k) EXPECT_EQ(changed(k), 1u);
  step(sub_826EB0C0, kSelect);
  EXPECT_EQ(u32(kController + 6496), 0u);
  // Cleared so that the flag checked after the second option can only come from that option.
  for (uint32_t k = 0; k < 3; ++k) put_u32(music_changed_address(k), 0);
  step(sub_826EB0C0, kDown);
  EXPECT_EQ(edit().row.get(), 1);
  step(sub_826EB0C0, kDown);
  EXPECT_EQ(edit().row.get(), 1) << "two rows only";
  step(sub_826EB0C0, kSelect);
  EXPECT_EQ(u32(kMusicDisplayOption), 1u);
  EXPECT_EQ(changed(2), 1u);
  // Five presses but four sounds: the second down, stopped at row 1, is silent.
  EXPECT_EQ(sounds(), (std::vector<uint32_t>{41, 41, 39, 41}));
  // The first up reaches row 0 and the second is refused, which again leaves a single sound.
  step(sub_826EB0C0, kUp);
  step(sub_826EB0C0, kUp);
  EXPECT_EQ(edit().row.get(), 0);
  EXPECT_EQ(sounds(), (std::vector<uint32_t>{39}));
}

// The library step reads the page buffer in guest memory, while a page change makes a request to
// the player. Tests fill the buffer with page_of() and the player with library(). The player is
// reset on both sides of a test so that playlists added here do not reach another one.
class MusicLibraryTest : public MusicSelectionTest {
 protected:
  void SetUp() override {
    MusicSelectionTest::SetUp();
    platform::music::Player().reset();
  }
  void TearDown() override {
    platform::music::Player().reset();
    MusicSelectionTest::TearDown();
  }
  // Item i is named "P" and the letter i places after "a", the same scheme page_of() uses, so both
  // agree on the name of an item.
  void library(uint32_t playlists) {
    platform::music::Player().update([&](platform::music::PlayerState& s) {
      for (uint32_t i = 0; i < playlists; ++i) {
        const std::u16string n = u"P" + std::u16string(1, static_cast<char16_t>(u'a' + i));
        s.system_playlists.push_back(platform::music::make_playlist_record(n));
      }
    });
  }
  // The page buffer as a finished request of `count` items left it.
  void page_of(uint32_t count, uint32_t first) {
    put_u32(kMusicLibraryCount, count);
    for (uint32_t k = 0; k < count; ++k) {
      const std::u16string n = u"P" + std::u16string(1, static_cast<char16_t>(u'a' + first + k));
      put_wide(music_library_item(k) + kMusicItemNameOffset, n);
      // The word 0x100 + library index tells which item a choice copied.
      put_u32(music_library_item(k), 0x100 + first + k);
    }
  }
  void down() { step(sub_826EB530, kDown); }
  void up() { step(sub_826EB530, kUp); }
};

// On the first page row 0 stands for the game tracks and rows 1 to 6 for playlists, so six fill it
// exactly.
TEST_F(MusicLibraryTest, SixPlaylistsFitTheFirstPage) {
  page_of(6, 0);
  at(0, 0, 0, 3);
  // Six of the eight presses move the cursor; the last two are refused.
  for (int i = 0; i < 8; ++i) down();
  EXPECT_EQ(edit().row.get(), 6);
  EXPECT_EQ(edit().scroll.get(), 0);
  EXPECT_EQ(edit().state.get(), 3u) << "no further page requested";
  page_of(0, 0);
  at(0, 0, 0, 3);
  down();
  EXPECT_EQ(edit().row.get(), 0) << "an empty library leaves only the game tracks";
}

// Each request asks for one item more than the page shows, and that extra item tells whether
// another page follows. Page 0 shows six and asks for 7 from item 0; a later page p shows seven
// and asks for 8 from item 7 p - 1, which is 6 for page 1.
TEST_F(MusicLibraryTest, SevenPlaylistsPageOnAndBack) {
  library(7);
  page_of(7, 0);
  at(0, 6, 0, 3);
  down();
  EXPECT_EQ(edit().scroll.get(), 1);
  EXPECT_EQ(edit().row.get(), 0);
  EXPECT_EQ(edit().state.get(), 2u);
  EXPECT_EQ(u32(kController + 7452), 6u) << "page 1 is eight items from item 6";
  EXPECT_EQ(u32(kController + 7456), 8u);
  EXPECT_EQ(u32(kController + 6628), 1u);
  // Clears the pending mark, as the end of the request would.
  put_u32(kController + 6628, 0);

  page_of(1, 6);
  // The input step does not leave the waiting state by itself, so the test moves on to the list.
  edit().state = 3;
  down();
  EXPECT_EQ(edit().row.get(), 0) << "item 6 alone on page 1";
  // Going up from the top row lands on the last row of the page before, row 6, and requests that
  // page again.
  up();
  EXPECT_EQ(edit().scroll.get(), 0);
  EXPECT_EQ(edit().row.get(), 6);
  EXPECT_EQ(edit().state.get(), 2u);
  EXPECT_EQ(u32(kController + 7452), 0u);
  EXPECT_EQ(u32(kController + 7456), 7u);
  EXPECT_EQ(sounds(), (std::vector<uint32_t>{39, 39}));
}

TEST_F(MusicLibraryTest, ChoicesSetTheSourceOfTheSlotBeingEdited) {
  put_wide(0x822A761C, u"");
  tracks(1, "0101");
  struct Case {
    int32_t page, row;
    uint32_t source, item_word;
    std::u16string name;
  };
  // On page 1 row 2 is buffer item 2, library item 6 + 2 = 8, "Pi". On page 0 row 0 is the game
  // tracks, so row 3 is buffer item 2, "Pc". Choosing the game tracks changes source and name but
  // leaves the item word of the previous case, 0x102.
  const Case cases[] = {
      {1, 2, 0, 0x100 + 8, u"Pi"}, {0, 3, 0, 0x100 + 2, u"Pc"}, {0, 0, 1, 0x100 + 2, u""}};
  for (const Case& c : cases) {
    page_of(c.page == 0 ? 7 : 8, c.page == 0 ? 0 : 7 * c.page - 1);
    // While the list is open, page still names the slot being edited and scroll holds the library
    // page.
    at(1, c.row, c.page, 3);
    put_u32(music_changed_address(1), 0);
    step(sub_826EB530, kSelect);
    EXPECT_EQ(slot(1).source.get(), c.source) << c.page << " " << c.row;
    EXPECT_EQ(slot(1).slot.get(), 1u);
    EXPECT_EQ(u32(music_slot_address(1) + 8), c.item_word) << c.page << " " << c.row;
    EXPECT_EQ(name(1), c.name);
    EXPECT_EQ(changed(1), 1u);
    EXPECT_EQ(edit().state.get(), 1u);
    EXPECT_EQ(edit().row.get(), -1);
    EXPECT_EQ(edit().scroll.get(), 0);
  }
  // Entry 3 was switched on before the first choice.
  EXPECT_EQ(list(1).entries[3].on.get(), 1u) << "the track list is left as it was";
  EXPECT_EQ(changed(0), 0u);

  // Back closes the list like a choice does, but keeps the source chosen last, 1.
  at(1, 4, 2, 3);
  step(sub_826EB530, kBack);
  EXPECT_EQ(edit().state.get(), 1u);
  EXPECT_EQ(edit().row.get(), -1);
  EXPECT_EQ(slot(1).source.get(), 1u);
  EXPECT_EQ(sounds(), (std::vector<uint32_t>{42, 42, 42, 2}));
}

}  // namespace
}  // namespace velra::test
