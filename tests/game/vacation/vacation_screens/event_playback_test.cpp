// A vacation event's playback, frame by frame: the start of a part with its
// event flags, the portrait once the script runs, the profile window and the
// sound once the text channel is free, the scene's end by its remaining time
// or the skip button, and the next part or the screen after the last one.
#include <vector>

#include "event_fixture.h"
#include "ui/front_end/script_thread.h"
#include "ui/screen_manager/screen_manager.h"

namespace velra::test {
namespace {

using game::screens::manager;

constexpr uint32_t kTimer = 0x833B4C84, kDuration = 0x83975928;
constexpr uint32_t kSounds = 0x82C0AE1C;
constexpr uint32_t kChannelPhase = 0x833BC7B0, kChannelFlags = 0x833BC72C;
constexpr uint32_t kTemplate = 0x833BC6C0;
constexpr uint32_t kScriptWords[2] = {0x834A36A0, 0x834A38F4};
constexpr uint32_t kDone = 0x83C10BA8, kSpecialScreen = 0x82AA60DF;
constexpr uint32_t kSubtitle = 0x833B937C;  // +0 line (the listener), +4 record (the value)
constexpr uint32_t kSave = 0x83E73000;
constexpr uint32_t kClosing = 0x82194554, kClassTwo = 0x82194540;
// The sound manager's fourth volume value: its change word (the frames left to
// apply it) and its level, scale x (level - default).
constexpr uint32_t kVolumeChanged = 0x83986668, kVolumeLevel = 0x8398667C;
constexpr uint32_t kVolumeDefaults = 0x83E74000;
constexpr float kVolumeDefault = 0.25f, kVolumeScale = 3.0f;
// Event ids within the girls' event bit sets (34 to 257).
constexpr uint16_t kId = 0x00C1, kSecondId = 0x00C2;
constexpr uint16_t kFirstClosing = 0x0040;
constexpr int32_t kValue = 7;

class VacEventPlaybackTest : public VacEventTest {
 protected:
  void SetUp() override {
    VacEventTest::SetUp();
    set_current(1);
    set_partner(3);
    set_mode(0);
    set_screen(2, 4);
    record().ids[0] = kId;
    record().ids[1] = kSecondId;
    record().parts = 1;
    record().value = kValue;
    put_u32(kSounds + 4 * (90 * kValue + kFixedPartner), 0x00AB0001);
    put_u32(kSounds + 4 * (90 * kValue + 3), 0x00AB0003);
    put_u32(kSave, 0);
    put_u8(kSave + 7, 1);  // subtitles on
    put_u32(0x82E95C64, kSave);
    put_f32(0x821CE354, 1.0f);  // the volume bounds
    put_f32(0x823E9434, 0.0f);
    put_u32(0x8398A414, kVolumeDefaults);
    put_f32(kVolumeDefaults + 48, kVolumeDefault);
    put_f32(0x823EB9D8, kVolumeScale);
    forget_volume();
  }
  // The (girl, event) pairs whose bits are set in the event bit sets, by
  // girl and id.
  std::vector<std::pair<int32_t, int32_t>> flags_set() {
    std::vector<std::pair<int32_t, int32_t>> out;
    for (int32_t g = 0; g < 9; ++g)
      for (int32_t k = 0; k < 224; ++k)
        if ((game::records::game_state(base).event_bits[g][k / 8] >> (k % 8)) & 1)
          out.push_back({g, 34 + k});
    return out;
  }
  void forget_volume() {
    put_u32(kVolumeChanged, 0);
    put_f32(kVolumeLevel, 9.0f);
  }
  bool volume_set() const { return u32(kVolumeChanged) == 15; }
  // The level the fourth volume value takes when set to `level`.
  static float volume_for(float level) { return kVolumeScale * (level - kVolumeDefault); }
  void set_screen(int8_t current, uint8_t previous) {
    manager(base).current = current;
    manager(base).previous = previous;
  }
  void step() {
    ctx.r3 = game::screens::kScreenManager;
    ctx.r4 = kRecord;
    ctx.r5 = game::screens::kMenuInputUsers;
    sub_826E2EE8(ctx, base);
    EXPECT_EQ(guest::r32(ctx.r3), 1u);
  }
  void at(uint32_t state, uint8_t part = 0) {
    record().state = state;
    record().part = part;
  }
  uint32_t state() { return record().state.get(); }
  void text_busy(bool busy) {
    put_u32(kChannelPhase, busy ? 1 : 4);
    put_u8(kChannelFlags, busy ? 3 : 0);
  }
  // The profile window's subtitle block, emptied.
  void clear_profile() {
    put_u32(kSubtitle, 0xFFFFFFFF);
    put_u32(kSubtitle + 4, 0xFFFFFFFF);
  }
  bool profile_opened() const { return u32(kSubtitle + 4) != 0xFFFFFFFF; }
  // The remaining scene time R = duration - timer on screen 2.
  void remaining(int32_t r) {
    put_f32(kTimer, 100.0f);
    put_u32(kDuration, static_cast<uint32_t>(100 + r));
  }
  uint32_t pad_record() {
    ctx.r3 = guest::load_u8(base, game::screens::kMenuInputUsers);
    sub_824FFF20(ctx, base);
    return guest::r32(ctx.r3);
  }
};

TEST_F(VacEventPlaybackTest, NothingHappensWhileTheScreenChanges) {
  for (int32_t phase : {2, 3}) {
    manager(base).state = phase;
    at(game::vacation::kPartStart);
    step();
    EXPECT_EQ(state(), 0u);
  }
  EXPECT_TRUE(flags_set().empty());
}

TEST_F(VacEventPlaybackTest, PartStartSetsTheEventFlagsByMode) {
  for (uint32_t i = 0; i < 9; ++i)
    put_u16(kClosing + 2 * i, static_cast<uint16_t>(kFirstClosing + i));
  struct Case {
    uint8_t mode, partner;
    std::vector<std::pair<int32_t, int32_t>> flags;  // (girl, event)
  };
  std::vector<std::pair<int32_t, int32_t>> closing;
  for (int32_t i = 0; i < 9; ++i) closing.push_back({kFixedPartner, kFirstClosing + i});
  const Case cases[] = {
      {1, 3, {{3, kSecondId}}},  // the partner's flag of the part's id
      {1, 254, {}},              // no partner: no flag
      {4, 3, {}},
      {5, 3, closing},  // all nine closing events of the fixed partner
      {0, 3, {{kFixedPartner, kSecondId}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int{c.mode});
    calls.clear();
    guest::fill_guest(base, game::records::state_field(13013), 0, 252);
    set_mode(c.mode);
    set_partner(c.partner);
    at(game::vacation::kPartStart, 1);
    record().parts = 2;
    for (uint32_t w : kScriptWords) put_u32(w, 9);
    step();
    EXPECT_EQ(flags_set(), c.flags);
    EXPECT_EQ(state(), 1u);
    for (uint32_t w : kScriptWords) EXPECT_EQ(u32(w), 0u);
    const auto& live = game::front_end::script_thread(base, game::front_end::kLiveScriptThread);
    EXPECT_EQ(live.start_script.get(), kSecondId) << "part 1 runs the second id";
    ctx.r3 = kSecondId;
    sub_824BEE88(ctx, base);
    EXPECT_EQ(record().running_time.get(), guest::r32(ctx.r3));
  }
}

TEST_F(VacEventPlaybackTest, PortraitWaitsForTheScriptTimerOnTheSceneScreens) {
  struct Case {
    int8_t screen;
    float timer;
    uint32_t state;
  };
  for (const Case& c : {Case{2, 1.0f, 2}, Case{7, 3.5f, 2}, Case{2, 0.9f, 1}, Case{3, 50.0f, 1},
                        Case{7, -4.0f, 1}}) {
    SCOPED_TRACE(testing::Message() << int{c.screen} << " " << c.timer);
    set_screen(c.screen, 4);
    put_f32(kTimer, c.timer);
    put_u8(kTemplate + 16, 0);
    at(game::vacation::kPartScript);
    step();
    EXPECT_EQ(state(), c.state);
    EXPECT_EQ(u8(kTemplate + 16), c.state == 2 ? 1 : 0) << "the portrait's fade";
    if (c.state == 2) {
      EXPECT_EQ(u16(kTemplate + 8), 15);
      EXPECT_EQ(u8(kTemplate + 3), 1);
    }
  }
}

TEST_F(VacEventPlaybackTest, ProfileAndSoundStartOnceTheTextChannelIsFree) {
  struct Case {
    uint32_t phase;
    uint8_t flags;
    int32_t value;
    uint8_t part, parts, mode;
    uint32_t state;
    bool profile;
    uint8_t listener;
  };
  put_f32(0x821CE85C, 0.625f);  // the event's sound level
  const Case cases[] = {
      {1, 1, kValue, 0, 1, 0, 2, false, 0},             // the channel still speaks
      {2, 1, kValue, 0, 1, 0, 3, true, kFixedPartner},  // held
      {4, 3, kValue, 0, 1, 0, 3, true, kFixedPartner},  // idle
      {1, 0, kValue, 0, 1, 1, 3, true, 3},              // nothing runs; mode 1 is the partner's
      {4, 0, -1, 0, 1, 0, 3, false, 0},                 // no value: no profile, no sound
      {4, 0, kValue, 0, 2, 0, 3, false, 0},             // two parts: not in the first
      {4, 0, kValue, 1, 2, 0, 3, true, kFixedPartner},  // but in the second
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.phase << " " << c.value << " " << int{c.parts});
    forget_volume();
    clear_profile();
    set_mode(c.mode);
    put_u32(kChannelPhase, c.phase);
    put_u8(kChannelFlags, c.flags);
    record().value = c.value;
    record().parts = c.parts;
    at(game::vacation::kPartText, c.part);
    step();
    EXPECT_EQ(state(), c.state);
    EXPECT_EQ(profile_opened(), c.profile);
    if (c.profile) {
      EXPECT_EQ(u32(kSubtitle + 4), static_cast<uint32_t>(c.value));
      EXPECT_EQ(u8(kSubtitle), c.listener);
      EXPECT_TRUE(volume_set());
      EXPECT_EQ(f32(kVolumeLevel), volume_for(0.625f));
    } else {
      EXPECT_FALSE(volume_set());
      EXPECT_EQ(f32(kVolumeLevel), 9.0f);
    }
  }
}

TEST_F(VacEventPlaybackTest, SceneEndsWhenFifteenFramesOrLessRemain) {
  put_f32(0x82063DE0, 0.75f);
  struct Case {
    int8_t screen;
    int32_t remaining;
    bool skip;
    int32_t value;
    bool ends;
  };
  const Case cases[] = {
      {2, 16, false, kValue, false}, {7, 16, false, -1, false},     {2, 15, false, kValue, true},
      {2, -30, false, -1, true},     {3, 500, false, kValue, true},  // R = 0 off the scene screens
      {2, 16, true, kValue, true},  // the skip button, the sound silent
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int{c.screen} << " R " << c.remaining << " " << c.skip);
    forget_volume();
    calls.clear();
    set_screen(c.screen, 4);
    remaining(c.remaining);
    put_u32(pad_record() + 8, c.skip ? 1u << 16 : 1u << 15);
    record().value = c.value;
    set_track_active(0, true);
    set_track_active(2, true);
    show_track(2);
    put_u32(track(0) + kTrackCamera, 5);
    put_u32(track(2) + kTrackCamera, 5);
    put_u32(kDone, 0);
    put_u8(kTemplate + 16, 0);
    at(game::vacation::kPartScene);
    step();
    EXPECT_EQ(state(), c.ends ? 4u : 3u);
    EXPECT_EQ(u32(kDone), c.ends ? 1u : 0u);
    EXPECT_EQ(track_camera(0), c.ends ? 5 : 0);
    EXPECT_EQ(track_camera(2), c.ends ? -1 : 5) << "the shown track";
    EXPECT_EQ(u8(kTemplate + 16), c.ends ? 18 : 0) << "the portrait fades out";
    // A silent sound closes the profile and restores the volume.
    const bool restored = c.value != -1;
    EXPECT_EQ(volume_set(), restored);
    EXPECT_EQ(f32(kVolumeLevel), restored ? volume_for(0.75f) : 9.0f);
  }
}

TEST_F(VacEventPlaybackTest, PartEndGoesToTheNextPartOrLeavesTheEvent) {
  record().script.characters[0].code_override = code(4);
  put_u16(kClassTwo, kSecondId);
  text_busy(true);
  record().parts = 2;
  at(game::vacation::kPartEnd, 0);
  step();
  EXPECT_EQ(state(), 4u) << "waits for the text channel";
  text_busy(false);
  for (uint32_t w : kScriptWords) put_u32(w, 9);
  step();
  EXPECT_EQ(state(), 0u);
  EXPECT_EQ(record().part, 1);
  for (uint32_t w : kScriptWords) EXPECT_EQ(u32(w), 0u);
  EXPECT_EQ(girl(4).alt_outfit, 0) << "part 0's id is not of class 2";

  at(game::vacation::kPartEnd, 1);
  manager(base).depth = 5;
  step();
  EXPECT_EQ(record().part, 2);
  EXPECT_EQ(girl(4).alt_outfit, 1) << "part 1's id is of class 2";
  EXPECT_EQ(manager(base).state.get(), game::screens::kStateReturning);
}

TEST_F(VacEventPlaybackTest, LastPartLeavesForScreen1OrReturns) {
  struct Case {
    uint8_t mode;
    int8_t counter;
    uint8_t previous, girl, group;
    bool event12;
    int32_t steps;  // 0: to screen 1
  };
  const Case cases[] = {
      {0, 9, 4, 1, 1, true, 0},      // the next slot has event 12 on screen 1
      {0, 10, 5, 1, 0, false, 0},    // from screen 5 before the night, no night choice
      {0, 10, 5, 1, 2, false, 1},    // a night choice made
      {0, 9, 5, 1, 0, false, 1},     // another slot
      {0, 10, 4, 1, 0, false, 1},    // another screen before
      {0, 10, 5, 255, 0, false, 1},  // no girl counts as group 4
      {4, 9, 4, 1, 1, false, 2},     // dates and closing events go back two screens
      {5, 9, 4, 1, 1, false, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int{c.mode} << " " << int{c.counter} << " "
                                    << int{c.previous} << " " << int{c.girl});
    set_mode(c.mode);
    set_slot(c.counter);
    set_current(c.girl);
    girl(1).status = c.group;
    set_events({{c.event12 ? uint8_t{12} : uint8_t{11}, static_cast<int8_t>(c.counter + 1), 1}});
    set_screen(2, c.previous);
    manager(base).state = 1;
    manager(base).history_mode = 0;
    manager(base).return_steps = 0;
    put_u8(kSpecialScreen, 0);
    text_busy(false);
    at(game::vacation::kPartEnd, 0);
    step();
    if (c.steps == 0) {
      EXPECT_EQ(manager(base).next, 1);
      EXPECT_EQ(manager(base).state.get(), game::screens::kStateChanging);
      EXPECT_EQ(manager(base).history_mode.get(), 1);
      EXPECT_EQ(u8(kSpecialScreen), 0xFE);
    } else {
      EXPECT_EQ(manager(base).state.get(), game::screens::kStateReturning);
      EXPECT_EQ(manager(base).return_steps.get(), c.steps);
      EXPECT_EQ(u8(kSpecialScreen), 0);
    }
  }
}

}  // namespace
}  // namespace velra::test
