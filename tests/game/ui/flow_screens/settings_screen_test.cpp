// The settings screen: the volume, music and display pages with their limits
// and defaults, the display ramp applied every frame, the data-reset
// dialogue's yes button and reset sound, the music panel's trigger, and the
// top menu's leave, switch and classifier.
#include <algorithm>
#include <string>
#include <vector>

#include "game_test.h"
#include "load_queue_world.h"
#include "sound_probe.h"
#include "task_frames.h"
#include "platform/music/music.h"
#include "ppc/unbuilt_routine.h"
#include "ui/flow_screens/settings_screen.h"
#include "ui/screen_manager/menu_input.h"

namespace velra::test {
namespace {

using namespace game::screens;

constexpr uint32_t kSoundTable = 0x83E10000;
constexpr uint32_t kSave = 0x83E20000;
constexpr uint32_t kPads = 0x834A3508;
constexpr uint32_t kDialogueRow = 0x833BBB78 + 0x812;
constexpr uint32_t kUp = 0x0001, kLeft = 0x0004, kRight = 0x0008;
constexpr uint32_t kYes = 0x0010, kOtherConfirm = 0x0100, kCancel = 0x0020;
constexpr uint32_t kUserSlot0 = 0x8398A588, kSlotDataLoaded = 50188;

struct Call {
  uint32_t address;
  uint32_t r3, r4;
};

class SettingsScreenTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    kMenuSoundTable(base) = kSoundTable;
    std::vector<uint32_t> events;
    for (uint32_t k = 0; k <= 100; k += 4) {
      put_u32(kSoundTable + k, 0x5000 + k);
      events.push_back(0x5000 + k);
    }
    // The menu sounds and the reset dialogue's sound play through a ready
    // sound manager.
    events.push_back(4769);
    probe.ready(events);
    for (uint32_t k = 0; k < 4; ++k) {
      put_u32(0x83426238 + 4 * k, 1);
      put_u32(0x83426248 + 4 * k, k);
      put_u8(menu_input_user(k), static_cast<uint8_t>(k));
    }
    put_u32(kSettingsSave, kSave);
    put_f32(kFadeHigh, 1.0f);
    set_up_free_load_queue(base);
    game::set_unbuilt_observer([this](uint32_t address, PPCContext& c, uint8_t*) {
      calls.push_back({address, guest::r32(c.r3), guest::r32(c.r4)});
    });
    fake(0x82666DA0, [this](PPCContext& c, uint8_t*) {
      calls.push_back({0x82666DA0, guest::r32(c.r3), guest::r32(c.r4)});
    });
  }
  void TearDown() override {
    game::set_unbuilt_observer({});
    GameTest::TearDown();
  }
  // User 0 presses `down` this frame with `held` as its held d-pad set.
  void press(uint32_t down, uint8_t held = 0) {
    for (uint32_t k = 0; k < 4; ++k) {
      put_u32(kPads + 44 * k, k == 0 ? down : 0);
      put_u32(kPads + 44 * k + 8, k == 0 ? down : 0);
      put_u8(menu_input_user(k) + 3, k == 0 ? held : 0);
      put_u32(menu_input_user(k) + 4, 0);
    }
  }
  void page(int16_t p, uint32_t state, int16_t cursor) {
    kFlowPage(base) = p;
    kFlowState(base) = state;
    set_cursor(base, p, cursor);
  }
  std::vector<Call> of(uint32_t address) const {
    std::vector<Call> out;
    std::copy_if(calls.begin(), calls.end(), std::back_inserter(out),
                 [&](const Call& c) { return c.address == address; });
    return out;
  }
  // How often the menu sound at `offset` of the sound table was played.
  size_t sounds(uint32_t offset) const {
    return static_cast<size_t>(std::ranges::count(probe.cues(), 0x5000 + offset));
  }

  // A frame of the load pump as the screen's picture loads see it: what is
  // queued is noted in `loads` and finishes loading.
  void pump_frame() {
    for (const std::string& l : queued_loads(base)) loads.push_back(l);
    complete_queued_loads(ctx, base);
  }

  std::vector<Call> calls;
  std::vector<std::string> loads;
  SoundProbe probe{ctx, base};
};

TEST_F(SettingsScreenTest, SoundPageVolumesStopAtTheEndsWhileModeAndTrackWrap) {
  struct Case {
    int16_t entry;
    uint8_t start;
    uint32_t direction;
    uint16_t extra_tracks;
    int expected;
  };
  constexpr Case kCases[] = {
      {0, 100, kRight, 0, 100}, {1, 0, kLeft, 0, 0},   {2, 99, kRight, 0, 100},
      {3, 1, kRight, 0, 0},     {4, 15, kRight, 0, 0}, {4, 15, kRight, 1, 16},
      {4, 0, kLeft, 1, 17},
  };
  for (const Case& c : kCases) {
    for (uint32_t k = 0; k < 4; ++k) put_u8(kSave + k, 50);
    if (c.entry < 4) put_u8(kSave + static_cast<uint32_t>(c.entry), c.start);
    kFlowTrack(base) = static_cast<int16_t>(c.entry == 4 ? c.start : 0);
    put_u16(0x83989EAC, c.extra_tracks);
    page(1, kFlowSoundPage, c.entry);
    press(c.direction, static_cast<uint8_t>(c.direction));
    calls.clear();
    sub_8258FD10(ctx, base);
    const int value =
        c.entry == 4 ? kFlowTrack(base).get() : u8(kSave + static_cast<uint32_t>(c.entry));
    EXPECT_EQ(value, c.expected) << "entry " << c.entry << " from " << int(c.start);
    EXPECT_EQ(cursor_of(base, 1), c.entry);
  }
}

TEST_F(SettingsScreenTest, SoundDefaultsAreAppliedInTheSameFrame) {
  for (uint32_t k = 0; k < 4; ++k) put_u8(kSave + k, k == 3 ? 1 : 20);
  // The volume setters publish their steps unchanged: scale 1, range 0 to
  // 1000, defaults 0.
  put_f32(0x821CB0B8, 1.0f);
  put_f32(0x821CE354, 1000.0f);
  put_u32(0x8398A414, 0x40F00000);
  kFlowTrack(base) = 9;
  page(1, kFlowSoundPage, 5);
  press(kYes);
  sub_8258FD10(ctx, base);
  EXPECT_EQ(u8(kSave + 0), 80);
  EXPECT_EQ(u8(kSave + 1), 80);
  EXPECT_EQ(u8(kSave + 2), 80);
  EXPECT_EQ(u8(kSave + 3), 0);
  EXPECT_EQ(kFlowTrack(base).get(), 0);
  EXPECT_EQ(sounds(kSoundSettingsConfirm), 1u);
  for (const auto& [flag, level] : {std::pair{0x8398665Cu, 0x83986670u},
                                    {0x83986660u, 0x83986674u},
                                    {0x83986664u, 0x83986678u}}) {
    EXPECT_EQ(u32(flag), 1u);
    EXPECT_EQ(f32(level), 80.0f);
  }
  EXPECT_EQ(kFlowPage(base).get(), 1);  // defaults keep the page open

  // The last entry leaves to the top menu.
  page(1, kFlowSoundPage, 6);
  sub_8258FD10(ctx, base);
  EXPECT_EQ(kFlowPage(base).get(), 0);
  EXPECT_EQ(kFlowState(base).get(), 0u);
}

TEST_F(SettingsScreenTest, MusicPageStoresTheCustomTrackAsIndexAndChosenFlag) {
  struct Case {
    uint8_t index, chosen;
    uint32_t direction;
    uint8_t want_index, want_chosen;
    int16_t want_current;
  };
  constexpr Case kCases[] = {
      {0, 1, kLeft, 255, 0, 0},   // custom 1 -> none
      {255, 0, kRight, 0, 1, 1},  // none -> track 0
      {8, 1, kRight, 255, 0, 0},  // custom 9 wraps to none
  };
  for (const Case& c : kCases) {
    put_u8(kSave + kSaveMusicSet, 2);
    put_u8(kSave + kSaveCustomTrack, c.index);
    put_u8(kSave + kSaveCustomChosen, c.chosen);
    page(1, kFlowMusicPage, 2);
    press(c.direction, static_cast<uint8_t>(c.direction));
    sub_8258FFF0(ctx, base);
    EXPECT_EQ(u8(kSave + kSaveCustomTrack), c.want_index) << int(c.index);
    EXPECT_EQ(u8(kSave + kSaveCustomChosen), c.want_chosen) << int(c.index);
    EXPECT_EQ(kCustomTrackCurrent(base).get(), c.want_current);
    EXPECT_EQ(kMusicSetCurrent(base).get(), 2);
    EXPECT_EQ(u8(0x82E95C61), 2);
  }
}

TEST_F(SettingsScreenTest, DisplayPageAppliesTheRampEveryFrameAndRestoresDefaults) {
  put_u32(0x83DC4F30, 0x83E30000);
  put_f32(kDisplayA, 1.5f);
  put_f32(kDisplayB, 0.25f);
  put_f32(kDisplayC, 0.5f);
  put_f32(kDisplayStepA, 0.125f);
  put_f32(0x821CE7D4, 10.0f);  // factor of A
  page(1, kFlowDisplayPage, 4);
  press(0);
  for (int frame = 0; frame < 3; ++frame) sub_825901E8(ctx, base);
  EXPECT_EQ(platform::d3d::CallLog().records("SetGammaRamp").size(), 3u);
  EXPECT_EQ(u8(kSave + kSaveDisplayA), 15);  // trunc(1.5 x 10)

  page(1, kFlowDisplayPage, 3);
  press(kYes);
  sub_825901E8(ctx, base);
  EXPECT_EQ(u8(kSave + kSaveDisplayA), 10);
  EXPECT_EQ(u8(kSave + kSaveDisplayB), 0);
  EXPECT_EQ(u8(kSave + kSaveDisplayC), 0);
  EXPECT_EQ(f32(kDisplayA), 1.25f);
  EXPECT_EQ(f32(kDisplayB), 0.0f);
  EXPECT_EQ(f32(kDisplayC), 0.0f);
}

TEST_F(SettingsScreenTest, ResetDialogueAcceptsYesOnlyWithTheFirstConfirmButton) {
  kFlowFrames(base) = 0;
  page(2, 0, 1);
  press(0);
  for (int frame = 0; frame < 4; ++frame) sub_82590458(ctx, base);
  EXPECT_EQ(kFlowPage(base).get(), 2);
  sub_82590458(ctx, base);
  ASSERT_EQ(kFlowPage(base).get(), 3);
  EXPECT_EQ(cursor_of(base, 3), 1);  // starts on no

  set_cursor(base, 3, 0);
  press(kOtherConfirm);
  sub_82590458(ctx, base);
  EXPECT_EQ(kFlowPage(base).get(), 3);
  press(kYes);
  sub_82590458(ctx, base);
  ASSERT_EQ(kFlowPage(base).get(), 4);
  EXPECT_EQ(cursor_of(base, 4), 1);

  set_cursor(base, 4, 0);
  calls.clear();
  probe.forget();
  sub_82590458(ctx, base);
  EXPECT_EQ(kFlowPage(base).get(), 5);
  const auto cues = probe.cues();
  EXPECT_EQ(std::count(cues.begin(), cues.end(), 4769u), 1);
  EXPECT_EQ(u32(kStatusState), 1u);

  // Saving: the request is queued once and the page waits for the storage
  // service; once it is idle the page closes with the saving status fading
  // out. User 0's slot holds save data, so the save is taken.
  put_u8(kUserSlot0 + kSlotDataLoaded, 1);
  press(0);
  sub_82590458(ctx, base);
  EXPECT_EQ(u8(0x83DC8A7C), 1);
  EXPECT_EQ(u32(0x839BB5D0), 0x10u) << "user 0's save";
  EXPECT_EQ(u32(0x839BB5D4), 0x210u) << "and its second file's";
  sub_82590458(ctx, base);
  EXPECT_EQ(kFlowPage(base).get(), 5) << "the save runs";
  put_u32(0x832BD5D0, 0);  // the storage service is done
  sub_82590458(ctx, base);
  EXPECT_EQ(kFlowPage(base).get(), 6);
  EXPECT_EQ(u32(kStatusState), 3u);
}

// A user whose slot holds no save data has no save to make: the request is
// refused, so the page closes at once, without the fade-out that tells of a
// finished save, queues nothing and says so in the log.
TEST_F(SettingsScreenTest, ResetDialogueWithARefusedSaveClosesWithoutTheFinishedFade) {
  page(5, 0, 0);
  put_u32(kStatusState, 2);
  press(0);
  sub_82590458(ctx, base);
  EXPECT_EQ(kFlowPage(base).get(), 6);
  EXPECT_EQ(u32(kStatusState), 0u);
  EXPECT_EQ(u8(0x83DC8A7C), 0);
  EXPECT_EQ(u32(0x839BB5D0), 0u) << "no request";
  EXPECT_TRUE(logged("save", "the reset data is not saved"));
}

TEST_F(SettingsScreenTest, ResetDialogueNoOrCancelCloses) {
  for (const auto& [down, cursor, sound] : {std::tuple{kYes, int16_t{1}, kSoundSettingsConfirm},
                                            std::tuple{kCancel, int16_t{0}, kSoundBack}}) {
    page(3, 0, cursor);
    kFlowFrames(base) = 5;
    press(down);
    calls.clear();
    probe.forget();
    sub_82590458(ctx, base);
    EXPECT_EQ(kFlowPage(base).get(), 6);
    EXPECT_EQ(sounds(sound), 1u);
  }
  press(0);
  for (int frame = 0; frame < 5; ++frame) sub_82590458(ctx, base);
  EXPECT_EQ(kFlowPage(base).get(), 0);
}

TEST_F(SettingsScreenTest, MusicPanelRefreshesOnlyEnteringOrLeavingItsSetOrTrack) {
  struct Case {
    int16_t set_shown, set, track_shown, track;
    bool refresh;
    uint16_t range;  // slot 0's range selector with slot 1's at 5
    int16_t shown_track;
  };
  constexpr Case kCases[] = {
      {2, 3, 0, 0, false, 0x1234, 0}, {2, 6, 0, 0, true, 1, 0}, {6, 2, 0, 0, true, 0, 0},
      {0, 0, 1, 7, true, 1, 7},       {0, 0, 7, 3, true, 0, 3}, {0, 0, 2, 3, false, 0x1234, 2},
  };
  // The panel picture of slot 0 has one resource for each form, loaded into
  // the slot's memory; each load finishes at the first frame it is waited for.
  constexpr uint32_t kPanelIds = 0x83E40000, kPanelBuffer = 0x83E50000;
  put_u32(0x82C09498 + 8, kPanelIds);
  put_u32(kPanelIds, 0x0A41);
  put_u32(kPanelIds + 4, 0x0A42);
  TaskFrames task(
      ctx, base, [this](uint32_t a, auto fn) { fake(a, std::move(fn)); }, [this] { pump_frame(); });
  for (const Case& c : kCases) {
    put_u32(0x82C09888 + 4, kPanelBuffer);
    loads.clear();
    const int frames = task.frames;
    kMusicSetShown(base) = c.set_shown;
    kMusicSetCurrent(base) = c.set;
    kCustomTrackShown(base) = c.track_shown;
    kCustomTrackCurrent(base) = c.track;
    put_u16(kDialogueRow, 0);
    put_u16(0x82C09498, 0x1234);
    put_u16(0x82C0949A, 5);
    sub_82590910(ctx, base);
    EXPECT_EQ(u16(0x82C09498), c.range);
    EXPECT_EQ(u16(kDialogueRow) == 555, c.refresh) << c.set_shown << "->" << c.set;
    EXPECT_EQ(kMusicSetShown(base).get(), c.refresh ? c.set : c.set_shown);
    EXPECT_EQ(kCustomTrackShown(base).get(), c.shown_track);
    // A refresh loads the form's picture and waits exactly the one frame.
    const std::vector<std::string> want =
        c.refresh ? std::vector<std::string>{fmt::format("queue {:X} {:X} 5", 0x0A41 + c.range,
                                                         kPanelBuffer)}
                  : std::vector<std::string>{};
    EXPECT_EQ(loads, want) << c.set_shown << "->" << c.set;
    EXPECT_EQ(task.frames - frames, c.refresh ? 1 : 0);
  }
}

TEST_F(SettingsScreenTest, TopMenuLeavesAndSwitchesScreens) {
  constexpr uint32_t kAudio = 0x83E30000, kPlayer = 0x83E31000;
  put_u32(kAudioObject, kAudio);
  put_u32(kAudio + 124, kPlayer);
  put_u32(kPlayer + kMusicTestFlag, 1);
  for (const bool changed : {false, true}) {
    kMusicSetAtEntry(base) = 1;
    kMusicSetCurrent(base) = changed ? 2 : 1;
    kMusicSetShown(base) = kMusicSetCurrent(base).get();
    manager(base).state = kStateIdle;  // a return closes the menu input
    page(0, 0, 4);
    press(kCancel);
    calls.clear();
    probe.forget();
    platform::music::Player().reset();
    sub_82591298(ctx, base);
    // Each of the three playlists is rebuilt: one playlist created for each.
    const auto messages = platform::music::Player().snapshot().messages;
    EXPECT_EQ(std::count(messages.begin(), messages.end(), 0x7002Eu), changed ? 3 : 0);
    EXPECT_EQ(u32(kPlayer + kMusicTestFlag), 0u);
    EXPECT_EQ(sounds(kSoundBack), 1u);
  }

  // Confirm on entry 4 switches to screen 7 and parks on page 4 with state 5.
  manager(base).state = kStateIdle;
  manager(base).history_mode = 2;
  page(0, 0, 4);
  press(kYes);
  sub_82591298(ctx, base);
  EXPECT_EQ(kFlowPage(base).get(), 4);
  EXPECT_EQ(kFlowState(base).get(), kFlowAfterSwitch);
  EXPECT_EQ(manager(base).history_mode.get(), 0);
  EXPECT_EQ(manager(base).next, 7);
}

TEST_F(SettingsScreenTest, EnterFromScreenZeroStartsFreshElseResumes) {
  put_u8(kSave + kSaveMusicSet, 3);
  put_u8(kSave + kSaveCustomTrack, 4);
  put_u8(kSave + kSaveCustomChosen, 1);
  // The screen's pictures in slots 20 and 21, each loading into its own
  // memory and finishing at the first frame it is waited for.
  constexpr uint32_t kIds = 0x83E40000, kFirst = 0x83E50000, kSecond = 0x83E58000;
  put_u32(0x82C09498 + 12 * 20 + 8, kIds);
  put_u32(0x82C09498 + 12 * 21 + 8, kIds + 4);
  put_u32(kIds, 0x0B14);
  put_u32(kIds + 4, 0x0B15);
  TaskFrames task(
      ctx, base, [this](uint32_t a, auto fn) { fake(a, std::move(fn)); }, [this] { pump_frame(); });
  for (const uint8_t previous : {uint8_t{0}, uint8_t{7}}) {
    put_u32(0x82C09888 + 8 * 20 + 4, kFirst);
    put_u32(0x82C09888 + 8 * 21 + 4, kSecond);
    loads.clear();
    page(4, kFlowAfterSwitch, 2);
    set_cursor(base, 0, 6);
    kFlowUser(base) = 2;
    manager(base).previous = previous;
    sub_82590D90(ctx, base);
    EXPECT_EQ(guest::r32(ctx.r3), 1u);
    EXPECT_EQ(kMusicSetAtEntry(base).get(), 3);
    EXPECT_EQ(kCustomTrackCurrent(base).get(), 5);
    EXPECT_EQ(kCustomTrackShown(base).get(), 5);
    const bool fresh = previous == 0;
    EXPECT_EQ(kFlowPage(base).get(), fresh ? 0 : 4) << int(previous);
    EXPECT_EQ(kFlowState(base).get(), fresh ? 0u : kFlowAfterSwitch);
    EXPECT_EQ(cursor_of(base, 0), fresh ? 0 : 6);
    EXPECT_EQ(kFlowUser(base).get(), fresh ? 0 : 2);
    // Only a fresh entry loads the pictures, one frame wait for each.
    const std::vector<std::string> want =
        fresh ? std::vector<std::string>{fmt::format("queue B14 {:X} 5", kFirst),
                                         fmt::format("queue B15 {:X} 5", kSecond)}
              : std::vector<std::string>{};
    EXPECT_EQ(loads, want) << int(previous);
  }
}

// Pictures the load queue refuses (one names no resource, the other meets a
// full queue) are not waited for: a fresh entry goes on without them.
TEST_F(SettingsScreenTest, EnterDoesNotWaitForPicturesTheQueueRefuses) {
  constexpr uint32_t kIds = 0x83E40000;
  put_u32(0x82C09498 + 12 * 20 + 8, kIds);
  put_u32(0x82C09498 + 12 * 21 + 8, kIds + 4);
  put_u32(kIds, 0xFFFF);
  put_u32(kIds + 4, 0x0B15);
  put_u32(0x82C09888 + 8 * 20 + 4, 0x83E50000);
  put_u32(0x82C09888 + 8 * 21 + 4, 0x83E58000);
  fill_load_queue(base);
  manager(base).previous = 0;
  TaskFrames task(
      ctx, base, [this](uint32_t a, auto fn) { fake(a, std::move(fn)); }, [] {});
  sub_82590D90(ctx, base);
  EXPECT_EQ(guest::r32(ctx.r3), 1u);
  EXPECT_EQ(task.frames, 0);
  EXPECT_EQ(u32(0x83D9F90C), 0u) << "no load left counted";
}

TEST_F(SettingsScreenTest, ClassifierListsItsFlowStates) {
  for (uint32_t state = 0; state <= 45; ++state) {
    kFlowState(base) = state;
    sub_82590838(ctx, base);
    const bool listed = state <= 3 || (state >= 10 && state <= 15) || state == 37 || state == 38;
    EXPECT_EQ(guest::r32(ctx.r3), listed ? 1u : 0u) << state;
  }
}

}  // namespace
}  // namespace velra::test
