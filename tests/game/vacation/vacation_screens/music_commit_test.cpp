// The music selection commit: what a changed slot stores and rebuilds (game
// tracks, a system playlist found or gone, an empty name), that unchanged
// slots stay as saved, the storage request, and the restart of the music for
// the slot of the current time of day.
#include "music_selection_fixture.h"
#include "platform/music/music.h"

namespace velra::test {
namespace {

using namespace velra::game::vacation;

// A saved slot takes 828 bytes: source at +0, slot number at +4, then the item from +8 with its
// name 572 bytes in, at +580. A saved track list takes 144 bytes, 18 entries of a track word and
// an on word.
constexpr uint32_t kSavedSlots = 0x838FAA58, kSavedLists = 0x838FB410;
constexpr uint32_t kStateFaded = 8, kStatePlaying = 5;

// Every test drives the commit the same way: SetUp marks the saved records, working() prepares a
// slot and raises its changed flag, commit() runs, and the marks that are gone show what was
// written.
class MusicCommitTest : public MusicSelectionTest {
 protected:
  void SetUp() override {
    MusicSelectionTest::SetUp();
    platform::music::Player().reset();
    put_wide(0x822A761C, u"");
    // A rebuilt title playlist carries this text at +828 of its controller slot, so an empty name
    // there means no rebuild took place.
    title = put_text(1041, u"Tracks");
    put_u32(0x83983C64, 0x3);
    put_u32(kController + 6480, kStatePlaying);
    // 9 is no slot number, so it survives only if no restart stores one here.
    put_u32(kController + 5480, 9);
    for (uint32_t k = 0; k < 3; ++k) {
      put_u32(kSavedSlots + 828 * k, 0xEE);  // untouched marks
      put_u32(kSavedSlots + 828 * k + 4, 0xEE);
      put_u32(kSavedSlots + 828 * k + 8, 0xEE);
      put_u32(kSavedLists + 144 * k, 0xEE);
      tracks(k, "1101");
    }
  }
  void TearDown() override {
    platform::music::Player().reset();
    MusicSelectionTest::TearDown();
  }
  // Leaves the track list alone, so a test that needs other tracks sets them after or before this
  // call.
  void working(uint32_t k, uint32_t source, std::u16string_view name) {
    slot(k).source = source;
    slot(k).slot = k;
    put_wide(music_slot_address(k) + kMusicSlotNameOffset, name);
    put_u32(music_changed_address(k), 1);
  }
  uint32_t controller_slot(uint32_t k) const { return kController + 912 * k; }
  void commit() { sub_826EA340(ctx, base); }
  uint32_t title = 0;
};

TEST_F(MusicCommitTest, LeavingWithoutChangesOnlyQueuesTheStorageRequest) {
  put_u8(0x83989EA7, 0);
  commit();
  for (uint32_t k = 0; k < 3; ++k) {
    EXPECT_EQ(u32(kSavedSlots + 828 * k), 0xEEu);
    EXPECT_EQ(u32(kSavedLists + 144 * k), 0xEEu);
    EXPECT_EQ(wide(controller_slot(k) + 828), u"") << "no title playlist rebuilt";
  }
  EXPECT_EQ(u32(0x839BB5D0), 0x3u | 0x200 | 0x10);
  EXPECT_EQ(u32(kController + 6480), kStatePlaying);
  EXPECT_EQ(u32(kController + 5480), 9u);
}

TEST_F(MusicCommitTest, ChangedSlotsAreSavedRebuiltAndBoundByName) {
  // The wanted "Pb" is second, so taking the first playlist without comparing names would fail.
  platform::music::Player().update([](platform::music::PlayerState& s) {
    s.system_playlists.push_back(platform::music::make_playlist_record(u"Pa"));
    s.system_playlists.push_back(platform::music::make_playlist_record(u"Pb"));
  });
  working(0, 1, u"");
  working(1, 0, u"Pb");
  working(2, 0, u"Gone");
  // Entry 2 is off in the list from SetUp and on here. Its on word lies at 8 * 2 + 4 = 20, which
  // is where the saved list is checked below.
  tracks(1, "0011");
  put_u8(0x83989EA7, 7);  // remainder 3: slot 1's time of day
  commit();

  EXPECT_EQ(u32(kSavedSlots), 1u);
  EXPECT_EQ(u32(kSavedLists + 4), 1u) << "track list 0 saved";
  EXPECT_EQ(u32(controller_slot(0)), 1u) << "slot 0 uses its title playlist";
  EXPECT_EQ(wide(controller_slot(0) + 828), u"Tracks");

  EXPECT_EQ(u32(kSavedSlots + 828), 0u);
  EXPECT_EQ(u32(kSavedSlots + 828 + 4), 1u);
  EXPECT_EQ(wide(kSavedSlots + 828 + 580), u"Pb") << "the found item is saved";
  EXPECT_EQ(wide(controller_slot(1) + 4 + 572), u"Pb") << "and bound to controller slot 1";
  // Source 0 stays in force although the slot's title playlist was rebuilt as well.
  EXPECT_EQ(u32(controller_slot(1)), 0u);
  EXPECT_EQ(u32(kSavedLists + 144 + 20), 1u) << "its track list is saved and rebuilt too";
  EXPECT_EQ(wide(controller_slot(1) + 828), u"Tracks");

  EXPECT_EQ(u32(kSavedSlots + 1656), 1u) << "a playlist that is gone falls back to the tracks";
  EXPECT_EQ(u32(kSavedSlots + 1656 + 4), 2u);
  EXPECT_EQ(name(2), u"Gone") << "the working record keeps the name";

  EXPECT_EQ(u32(kController + 6480), kStateFaded);
  EXPECT_EQ(u32(kController + 5480), 1u);
  EXPECT_EQ(changed(0), 1u) << "the flags stay set";
}

TEST_F(MusicCommitTest, AnEmptyPlaylistNameKeepsTheSavedItem) {
  working(2, 0, u"");
  // With no name to look up, the commit still stores the source but must not write over the item,
  // which this mark shows.
  put_u32(kSavedSlots + 1656 + 8, 0x1234);
  put_u8(0x83989EA7, 0);
  commit();
  EXPECT_EQ(u32(kSavedSlots + 1656), 0u);
  EXPECT_EQ(u32(kSavedSlots + 1656 + 8), 0x1234u);
  EXPECT_EQ(u32(kController + 5480), 9u);
}

// The time byte's remainder by 4 picks the slot: 0 and 1 give slot 0, 2 and 3 give slot 1. So 6
// leaves 2 and restarts for slot 1, while the negative 0xFF matches no slot.
TEST_F(MusicCommitTest, MusicRestartsOnlyForTheSlotOfTheTimeOfDay) {
  struct Case {
    uint8_t time_slot;
    uint32_t changed_slot;
    bool restart;
  };
  for (const Case c : {Case{1, 1, false}, Case{1, 0, true}, Case{6, 1, true}, Case{2, 2, false},
                       Case{0xFF, 0, false}}) {
    put_u32(kController + 6480, kStatePlaying);
    put_u32(kController + 5480, 9);
    // The commit does not clear the flags, so each case has to rewrite all three.
    for (uint32_t k = 0; k < 3; ++k) put_u32(music_changed_address(k), k == c.changed_slot);
    slot(c.changed_slot).source = 1;
    put_u8(0x83989EA7, c.time_slot);
    commit();
    EXPECT_EQ(u32(kController + 6480), c.restart ? kStateFaded : kStatePlaying)
        << int(c.time_slot) << " " << c.changed_slot;
    EXPECT_EQ(u32(kController + 5480), c.restart ? c.changed_slot : 9u) << int(c.time_slot);
  }
}

}  // namespace
}  // namespace velra::test
