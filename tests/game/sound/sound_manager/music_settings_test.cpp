// The music overlay's skip buttons, the one-track start and the soundtrack
// settings.
#include <algorithm>

#include "game_test.h"
#include "platform/music/music.h"
#include "ppc/unbuilt_routine.h"
#include "sound/sound_manager/sound_records.h"

namespace velra::test {
namespace {

namespace sm = game::sound_manager;
namespace music = platform::music;

// Drives the music overlay's skip buttons, the one-track start, the saving and restoring of the
// soundtrack settings and the filling of a controller slot, then checks the words left in guest
// memory. SetUp makes an audio system whose word at +124 leads to the music controller. Controller
// slots are 912 bytes, with the kind first, an 820-byte image from +4 and a word at +908 that a
// build clears; saved settings and slot choices use 828-byte records instead. The host music
// player outlives a test, so it is reset before and after each one.
class MusicSettingsTest : public GameTest {
 protected:
  static constexpr uint32_t kAudio = 0x40010000, kMusic = 0x40100000;
  void SetUp() override {
    GameTest::SetUp();
    music::Player().reset();
    put_u32(sm::kAudioSystemWord, kAudio);
    put_u32(kAudio + 124, kMusic);
    game::set_unbuilt_observer([this](uint32_t address, PPCContext& c, uint8_t*) {
      calls.push_back({address, guest::r32(c.r3), guest::r32(c.r4), guest::r32(c.r5)});
    });
  }
  void TearDown() override {
    // The observer captures this fixture, so it must be removed before the fixture is destroyed.
    game::set_unbuilt_observer({});
    music::Player().reset();
    GameTest::TearDown();
  }
  struct Call {
    uint32_t address, r3, r4, r5;
  };
  std::vector<Call> calls_to(uint32_t address) const {
    std::vector<Call> out;
    std::copy_if(calls.begin(), calls.end(), std::back_inserter(out),
                 [&](const Call& c) { return c.address == address; });
    return out;
  }
  // Stores UTF-16 units and a closing zero, so the text takes 2 * size + 2 bytes at the address.
  void put_wide(uint32_t at, std::u16string_view text) {
    for (size_t i = 0; i < text.size(); ++i) put_u16(at + 2 * static_cast<uint32_t>(i), text[i]);
    put_u16(at + 2 * static_cast<uint32_t>(text.size()), 0);
  }
  std::vector<Call> calls;
};

TEST_F(MusicSettingsTest, SkipButtonsActInStateFiveOnly) {
  constexpr uint32_t kPad = 0x834A3508 + 44 * 2;
  put_u8(0x833B851B, 1);
  put_u32(0x83426238, 1);
  // Selects input record 2, the one kPad points to.
  put_u32(0x83426248, 2);
  struct Case {
    uint32_t buttons, state, expected_state, result;
  } cases[] = {
      {1u << 21, 5, 4, 0},  // the first request answers 0
      {1u << 20, 5, 4, 1},  // the second completes through the block: 997
      {1u << 21, 3, 3, 7},
      {0, 5, 5, 7},
  };
  for (const auto& c : cases) {
    put_u32(kPad + 8, c.buttons);
    put_u32(kMusic + sm::kMusicState, c.state);
    // 7 is neither of the results a skip gives here (0 and 1), so finding it again proves that no
    // skip was sent.
    put_u32(kMusic + sm::kMusicSkipResult, 7);
    sub_8265EB90(ctx, base);
    EXPECT_EQ(u32(kMusic + sm::kMusicState), c.expected_state) << c.buttons;
    EXPECT_EQ(u32(kMusic + sm::kMusicSkipResult), c.result) << c.buttons;
  }
  // An ignored pad, and a slot index past the input records, skip nothing.
  put_u32(kPad + 8, 1u << 21);
  put_u32(kMusic + sm::kMusicState, 5);
  put_u8(0x833B851B, 0);
  sub_8265EB90(ctx, base);
  EXPECT_EQ(u32(kMusic + sm::kMusicState), 5u);
  put_u8(0x833B851B, 1);
  put_u32(0x83426248, 255);
  // A press is planted where record 255 would lie, so a read without a range check would find it
  // and change the state.
  put_u32(0x834A3508 + 44 * 255 + 8, 1u << 21);
  sub_8265EB90(ctx, base);
  EXPECT_EQ(u32(kMusic + sm::kMusicState), 5u);
}

TEST_F(MusicSettingsTest, TrackStartBlocksForThirtyCounts) {
  constexpr uint32_t kSave = 0x40200000, kName = 0x40200100;
  constexpr uint32_t kSlot3 = kMusic + 912 * 3;
  put_u32(sm::kSaveDataWord, kSave);
  put_u8(kSave + 4, 2);
  // The save byte 2 goes with the third word, 4 * 2 = 8 bytes in, which holds the name's address.
  put_u32(sm::kMusicSetValues + 8, kName);
  put_wide(kName, u"Track");
  put_u32(kMusic + 5480, 1);
  put_u32(kSlot3 + 908, 0x99);
  put_u32(sm::kTrackStartCountdown, 5);
  ctx.r3 = 77;
  sub_8265F8E0(ctx, base);
  EXPECT_EQ(u32(kSlot3), 0u) << "no playlist while blocked";
  EXPECT_EQ(u32(kMusic + 5480), 1u);
  // A refused start does not count down either: the 5 stays.
  EXPECT_EQ(u32(sm::kTrackStartCountdown), 5u);

  put_u32(sm::kTrackStartCountdown, 0);
  // r3 is loaded again because the first call may have overwritten it.
  ctx.r3 = 77;
  sub_8265F8E0(ctx, base);
  EXPECT_EQ(u32(kSlot3), 1u) << "slot 3 holds the one-track playlist";
  EXPECT_EQ(u32(kSlot3 + 908), 0u);
  EXPECT_EQ(guest::read_wstring(base, kSlot3 + 828), u"Track");
  EXPECT_EQ(u32(kMusic + 5480), 3u) << "slot 3 is made current";
  EXPECT_EQ(u32(sm::kTrackStartCountdown), 30u);
}

TEST_F(MusicSettingsTest, SaveWritesKindIndexNameTablesAndOptions) {
  constexpr uint32_t kSettings = 0x40300000;
  put_u32(sm::kSoundSettingsWord, kSettings);
  put_wide(sm::kDefaultText, u"-");
  put_u32(sm::kSlotChoices, 0);
  put_u32(sm::kSlotChoices + 4, 9);
  put_wide(sm::kSlotChoices + 580, u"Beach");
  put_u32(sm::kSlotChoices + 828, 1);
  put_u32(sm::kSlotChoices + 828 + 4, 1);
  // Record 1 has kind 1, so this name must not reach the settings; the default text is saved in
  // its place.
  put_wide(sm::kSlotChoices + 828 + 580, u"Stale");
  // Three tables of 144 bytes, with a different value in each word so that a shifted copy would
  // show.
  for (uint32_t i = 0; i < 432; i += 4) put_u32(sm::kTrackTables + i, 0x1000 + i);
  put_u32(sm::kMusicPlayerOption, 1);
  put_u32(sm::kTrackTitleOption, 2);
  sub_8265F5C8(ctx, base);
  EXPECT_EQ(u32(kSettings + 4), 9u);
  EXPECT_EQ(guest::read_wstring(base, kSettings + 580), u"Beach");
  EXPECT_EQ(u32(kSettings + 828), 1u);
  EXPECT_EQ(guest::read_wstring(base, kSettings + 828 + 580), u"-");
  EXPECT_EQ(bytes(kSettings + 4968, 432), bytes(sm::kTrackTables, 432));
  // The options follow the tables directly: 4968 + 432 = 5400.
  EXPECT_EQ(u32(kSettings + 5400), 1u);
  EXPECT_EQ(u32(kSettings + 5404), 2u);
}

TEST_F(MusicSettingsTest, RestoreLooksUpConsolePlaylistsByName) {
  constexpr uint32_t kSettings = 0x40300000;
  put_u32(sm::kSoundSettingsWord, kSettings);
  put_wide(sm::kDefaultText, u"-");
  auto found = music::make_playlist_record(u"Beach");
  // Marks the player's copy, so the comparisons below prove that the image came from the player's
  // list and was not rebuilt from the name.
  found[100] = 0x5A;
  music::Player().update([&](music::PlayerState& s) { s.system_playlists = {found}; });
  // Slot 0: a playlist the console still has; slot 1: one it lost; slot 2:
  // a console kind named with the default text.
  put_u32(kSettings, 0);
  put_wide(kSettings + 580, u"Beach");
  put_u32(kSettings + 828, 0);
  put_u32(kSettings + 828 + 4, 5);
  put_wide(kSettings + 828 + 580, u"Gone");
  put_u32(kSettings + 2 * 828, 0);
  put_wide(kSettings + 2 * 828 + 580, u"-");
  put_u32(kSettings + 4968 + 144, 0xABCD);
  put_u32(kSettings + 5400, 1);
  put_u32(kSettings + 5404, 1);
  // A nonzero word that a build clears, which makes the zeros checked below meaningful.
  for (uint32_t k = 0; k < 3; ++k) put_u32(kMusic + 912 * k + 908, 0x99);
  sub_8265F6A8(ctx, base);

  EXPECT_EQ(u32(sm::kTrackTables + 144), 0xABCDu);
  for (uint32_t k = 0; k < 3; ++k)
    EXPECT_EQ(u32(kMusic + 912 * k + 908), 0u) << "slot " << k << " built from its table";
  EXPECT_EQ(u32(sm::kSlotChoices), 0u);
  EXPECT_EQ(bytes(sm::kSlotChoices + 8, 820), found);
  EXPECT_EQ(bytes(kMusic + 4, 820), found);  // controller slot 0
  // The lost playlist falls back to kind 1, and its saved index 5 is replaced by 1.
  EXPECT_EQ(u32(sm::kSlotChoices + 828), 1u);
  EXPECT_EQ(u32(sm::kSlotChoices + 828 + 4), 1u);
  // The default text is not treated as a lost playlist: the kind stays 0 although the player has
  // none called "-".
  EXPECT_EQ(u32(sm::kSlotChoices + 2 * 828), 0u);
  EXPECT_EQ(u32(kMusic + 912 + 4 + 100), 0u);  // slot 1 untouched
  // The player was idle: the option is sent and the controller keeps it.
  EXPECT_EQ(music::Player().snapshot().option, 1u);
  EXPECT_EQ(u32(kMusic + sm::kMusicWasPlaying), 0u);
  EXPECT_EQ(u32(kMusic + sm::kMusicPlayerOptionField), 1u);
  EXPECT_EQ(u32(sm::kMusicPlayerOption), 1u);
  EXPECT_EQ(u32(sm::kTrackTitleOption), 1u);
}

TEST_F(MusicSettingsTest, ControllerSlotTakesDescriptorByValue) {
  // The caller's parameter area: slots 8 onward hold the descriptor's bytes
  // from 56 on; r4 to r10 the first 56.
  const uint32_t sp = guest::r32(ctx.r1);
  std::vector<uint8_t> descriptor(820);
  // Modulo 256 the step of 7 repeats only after 256 bytes, so a part copied to the wrong offset
  // would show.
  for (size_t i = 0; i < descriptor.size(); ++i) descriptor[i] = static_cast<uint8_t>(i * 7);
  uint64_t* regs[] = {&ctx.r4, &ctx.r5, &ctx.r6, &ctx.r7, &ctx.r8, &ctx.r9, &ctx.r10};
  for (int i = 0; i < 7; ++i) {
    uint64_t w = 0;
    // The first byte ends up most significant, as a big-endian load would place it: bytes 0, 7, 14
    // to 49 give r4 = 0x00070E151C232A31.
    for (int b = 0; b < 8; ++b) w = (w << 8) | descriptor[8 * i + b];
    *regs[i] = w;
  }
  put_bytes(guest::stack_arg_address(sp, 8), descriptor.data() + 56, 820 - 56);
  put_u32(kMusic + 912 * 5, 0x11);
  put_u32(kMusic + 912 * 5 + 908, 0x22);
  ctx.r3 = 5;
  sub_8265E2A8(ctx, base);
  EXPECT_EQ(bytes(kMusic + 912 * 5 + 4, 820), descriptor);
  EXPECT_EQ(u32(kMusic + 912 * 5), 0u);
  EXPECT_EQ(u32(kMusic + 912 * 5 + 908), 0u);
  // Slot 6 is past the controller's six.
  put_u32(kMusic + 912 * 6, 0x33);
  ctx.r3 = 6;
  sub_8265E2A8(ctx, base);
  EXPECT_EQ(u32(kMusic + 912 * 6), 0x33u);
}

}  // namespace
}  // namespace velra::test
