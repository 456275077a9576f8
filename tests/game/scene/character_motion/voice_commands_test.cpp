// The voice commands of the motion scripts: which voice plays through which
// play routine with which token, what is recorded for the replay, the list of
// exclusive voices, the voice-text gate and the lip motion with its override.
#include <fmt/format.h>

#include <map>
#include <string>
#include <vector>

#include "game_test.h"
#include "scene/character_motion/motion_records.h"
#include "scene/character_motion/voice_commands.h"
#include "sound/sound_manager/random_events.h"
#include "sound_probe.h"

namespace velra::test {
namespace {

namespace cm = game::character_motion;

// The MT19937 output step and its inverse, to place a state word whose
// tempered value a test wants.
uint32_t temper(uint32_t y) {
  y ^= y >> 11;
  y ^= (y << 7) & 0x9D2C5680u;
  y ^= (y << 15) & 0xEFC60000u;
  return y ^ (y >> 18);
}
uint32_t untemper(uint32_t y) {
  y ^= y >> 18;
  y ^= (y << 15) & 0xEFC60000u;
  uint32_t x = y;
  for (int i = 0; i < 5; ++i) x = y ^ ((x << 7) & 0x9D2C5680u);
  y = x;
  x = y;
  for (int i = 0; i < 3; ++i) x = y ^ (x >> 11);
  return x;
}

class VoiceCommandTest : public GameTest {
 protected:
  static constexpr uint32_t kSlot = 2;
  static constexpr uint8_t kId = 5;      // character id of the slot
  static constexpr uint32_t kIndex = 3;  // its character table index
  static constexpr uint32_t kPlayer = 0x83E20000;
  static constexpr uint32_t kCommand = 0x83E20200;
  static constexpr uint32_t kManager = 0x83E21000;
  static constexpr uint32_t kRandom = 0x83CAACD0;
  static constexpr uint32_t kExclusive = 0x838FAA24;
  static constexpr uint32_t kVoiceIds = 0x82BDE148;
  static constexpr uint32_t kRawWord = 0x12345678;
  static constexpr uint32_t kFrame = 0x83E22000;
  static constexpr uint32_t kMotionList = 0x83E23000;
  static constexpr uint32_t kBlendSlot = 1;
  static constexpr uint32_t kAssignedId = 0x833A2F18 + 588 * kBlendSlot + 176 + 88;
  static constexpr uint32_t kNoId = 0xDEADBEEF;
  static constexpr uint32_t kMotionData[] = {17, 100, 700, 800, 3900, 3932};
  // The cues the fixture's events play as (each their own definition).
  static constexpr uint32_t kCues[] = {99, 706, 707, 812, 820, 900, 1500, 1600, 4399, 4836, 5000};

  // The voices started since the last look, as "voice cue key engine-word
  // word140 volume", and the list emptied again.
  void read_voices() {
    for (const PlayedVoice& v : probe.voices()) {
      calls.push_back(
          fmt::format("voice {} {} {} {} {}", v.cue, v.key, v.engine_word, v.word140, v.volume));
    }
    probe.forget();
  }
  // Random-event records that resolve each event of `cues` to its cue (one
  // always-played variant); the record after them is cleared.
  void put_cues() {
    uint32_t i = 0;
    for (const auto& [event, cue] : cues) put_event_cue(base, i++, event, cue);
    put_u32(game::sound_manager::kRandomEvents + 16 * i, 0);
  }

  void SetUp() override {
    GameTest::SetUp();
    put_f32(0x82063DE0, 1.0f);
    put_u32(0x83986698, kManager);
    put_u8(0x82BE4B58 + kId, kIndex);
    put_u8(cm::character_state(kSlot) + cm::kCharacterId, kId);
    put_u32(cm::kCurrentPlayer.address, kPlayer);
    for (uint32_t i = 0; i < 3; ++i) put_u32(kExclusive + 12 * i, 0xFFFFFFFFu);
    // The generator hands out its first state word next: the event
    // resolver's seed (a random choice draws it); the play token is the
    // second word.
    put_u32(kRandom + 4, kRawWord);
    put_u32(kRandom + 2496, kRandom);
    put_u32(kRandom + 2500, 100);
    put_u32(cm::character_state(kSlot) + 148, 0xFFFFFFFFu);
    put_u8(0x833B745D, 1);  // texts allowed by the motion mode
    // The sound manager is ready, with a sound heap and an event table that
    // holds the cues; its voices are read back after each command. The event
    // resolver maps the events of `cues` through the random-event table.
    probe.ready(std::vector<uint32_t>(std::begin(kCues), std::end(kCues)));
    // The current replay frame, its sound entries free.
    put_u32(0x83420600, kFrame);
    clear_records();
    // Motion data the character's asset set holds (blocks begin with their id,
    // least significant byte first); the blend slot's layer 2 shows what was
    // assigned last.
    const uint32_t state = cm::character_state(kSlot);
    put_u8(state + 3, kBlendSlot);
    put_u8(state + 4, 1);
    put_u32(0x833B87B0 + 64 * 1 + 8, kMotionList);
    put_u32(kMotionList + 4, kMotionList + 16);
    put_u32(kMotionList + 16, static_cast<uint32_t>(std::size(kMotionData)));
    put_u32(kMotionList + 20, kMotionList + 32);
    for (uint32_t i = 0; i < std::size(kMotionData); ++i) {
      const uint32_t block = kMotionList + 0x100 + 16 * i;
      put_u32(kMotionList + 32 + 4 * i, block);
      for (uint32_t b = 0; b < 4; ++b)
        put_u8(block + b, static_cast<uint8_t>(kMotionData[i] >> (8 * b)));
    }
    put_u32(kAssignedId, kNoId);
  }
  // The voice's text is shown as a subtitle: subtitles on, the subtitle
  // window closed, and dialogue record 0 carrying the voice at line 3.
  static constexpr uint32_t kSubtitleBlock = 0x833B937C;
  void subtitle_voice(uint32_t voice) {
    put_u32(0x82E95C64, kSaveData);
    put_u8(kSaveData + 7, 1);
    put_u8(0x833B9358 + 5, 5);
    put_u32(0x833B8E08 + 20 * 5, 5);
    put_u32(0x82C0ACD8 + 324 + 4 * 3, voice);
    // The window's open callback: the subtitle window opens on the line of
    // the voice's text.
    put_u32(0x833B90B0 + 20 * 5, 0x824C7140);
    fake(0x824C7140, [this](PPCContext&, uint8_t*) {
      const uint32_t record = u32(kSubtitleBlock + 4), line = u8(kSubtitleBlock);
      calls.push_back(
          fmt::format("text {} {}", u32(0x82C0ACD8 + 360 * record + 324 + 4 * line), line));
    });
  }
  static constexpr uint32_t kSaveData = 0x83E24000;

  void clear_records() {
    for (uint32_t s = 0; s < 4; ++s) put_u32(kFrame + 48 * kSlot + 16 + 4 * s, 0xFFFFFFFFu);
  }
  // The sounds recorded into the slot's entry of the replay frame since the
  // last look, as "cue token".
  std::vector<std::string> records() {
    std::vector<std::string> out;
    for (uint32_t s = 0; s < 4; ++s) {
      const uint32_t cue = u32(kFrame + 48 * kSlot + 16 + 4 * s);
      if (cue == 0xFFFFFFFFu) break;
      out.push_back(fmt::format("{} {:08X}", cue, u32(kFrame + 48 * kSlot + 32 + 4 * s)));
    }
    clear_records();
    return out;
  }
  // The motion data assigned since the last look, kNoId for none.
  uint32_t assigned() {
    const uint32_t id = u32(kAssignedId);
    put_u32(kAssignedId, kNoId);
    return id;
  }

  uint32_t token() const { return temper(kRawWord); }
  std::string hex(uint32_t v) const { return fmt::format("{:08X}", v); }

  void command(int16_t code, uint16_t o1 = 0, uint16_t o2 = 0) {
    put_u16(kCommand, static_cast<uint16_t>(code));
    put_u16(kCommand + 2, o1);
    put_u16(kCommand + 4, o2);
    calls.clear();
    put_cues();
    EXPECT_TRUE(cm::run_voice_command(ctx, base, kSlot, kCommand));
    read_voices();
  }
  void voice_line(uint32_t line, uint32_t event) {
    put_u32(0x82BE30A8 + 4 * (kIndex + 9 * line), event);
  }
  void exclusive(uint32_t i, uint32_t event, uint32_t slot, uint32_t timer) {
    put_u32(kExclusive + 12 * i, event);
    put_u32(kExclusive + 12 * i + 4, slot);
    put_u32(kExclusive + 12 * i + 8, timer);
  }
  void expect_exclusive(uint32_t i, uint32_t event, uint32_t slot, uint32_t timer) {
    EXPECT_EQ(u32(kExclusive + 12 * i), event) << i;
    EXPECT_EQ(u32(kExclusive + 12 * i + 4), slot) << i;
    EXPECT_EQ(u32(kExclusive + 12 * i + 8), timer) << i;
  }
  uint32_t words_left() const { return u32(kRandom + 2500); }

  std::map<uint32_t, uint32_t> cues;
  std::vector<std::string> calls;
  SoundProbe probe{ctx, base, kManager};
};

using Calls = std::vector<std::string>;

TEST_F(VoiceCommandTest, OtherCodesAreNotVoiceCommands) {
  put_u16(kCommand, 40);
  EXPECT_FALSE(cm::run_voice_command(ctx, base, kSlot, kCommand));
  EXPECT_TRUE(calls.empty());
}

TEST_F(VoiceCommandTest, VoiceLinePlaysRecordsAndAssignsTheVoiceIdOfItsCue) {
  voice_line(7, 500);
  cues[500] = 1500;
  put_u32(kVoiceIds + 4 * 17, 1500);
  put_u32(kVoiceIds + 4 * 30, 1500);  // a later match is not used
  command(cm::kVoiceLineCommand, 7);
  EXPECT_EQ(calls, (Calls{"voice 1500 2 2 0 1"}));
  EXPECT_EQ(records(), (Calls{"1500 " + hex(token())}));
  EXPECT_EQ(assigned(), 17u);
  EXPECT_EQ(words_left(), 98u) << "the resolver's seed and the token";
  expect_exclusive(0, 0xFFFFFFFFu, 0, 0);  // only line 60 is exclusive
}

TEST_F(VoiceCommandTest, VoiceLineInTheEventFourSceneAlsoRequestsTheTextOfTheCue) {
  voice_line(7, 500);
  cues[500] = 1500;
  put_u32(0x834204BC, 1);
  put_u32(0x833B7454, 4);
  put_u16(cm::character_state(kSlot) + cm::kLayer0Motion, 0x2C53);
  subtitle_voice(1500);
  command(cm::kVoiceLineCommand, 7);
  EXPECT_EQ(calls, (Calls{"text 1500 3", "voice 1500 2 2 0 1"}));
  EXPECT_EQ(records(), (Calls{"1500 " + hex(token())}));
}

TEST_F(VoiceCommandTest, VoiceLineWithoutAnEventDoesNothingAndDrawsNothing) {
  voice_line(7, 0xFFFFFFFFu);
  command(cm::kVoiceLineCommand, 7);
  EXPECT_TRUE(calls.empty());
  EXPECT_TRUE(records().empty());
  EXPECT_EQ(words_left(), 100u);
}

TEST_F(VoiceCommandTest, NegativeVoiceLineReadsTheTableBeforeTheCharactersColumn) {
  // Line -1 of index 3 is the word 6 entries before the table.
  put_u32(0x82BE30A8 - 4 * 6, 77);
  cues[77] = 99;
  command(cm::kVoiceLineCommand, 0xFFFF);
  EXPECT_EQ(calls, (Calls{"voice 99 2 2 0 1"}));
}

TEST_F(VoiceCommandTest, LineSixtyPlaysOnlyWhileTheCharacterIsNotInTheExclusiveList) {
  voice_line(60, 600);
  cues[600] = 1600;
  // Not listed yet: plays and takes the first free entry.
  exclusive(0, 9, kSlot, 4);
  command(cm::kVoiceLineCommand, 60);
  EXPECT_EQ(calls, (Calls{"voice 1600 2 2 0 1"}));
  EXPECT_EQ(records().size(), 1u);
  expect_exclusive(1, 600, kSlot, 52);
  // Listed for this slot: no play, no record, but a second entry all the same.
  put_u32(kVoiceIds + 4 * 17, 1600);
  command(cm::kVoiceLineCommand, 60);
  EXPECT_TRUE(calls.empty());
  EXPECT_TRUE(records().empty());
  EXPECT_EQ(assigned(), kNoId);
  EXPECT_EQ(words_left(), 96u);  // the cue is resolved and a token drawn either way
  expect_exclusive(2, 600, kSlot, 52);
  // The list is full now: nothing more is entered.
  command(cm::kVoiceLineCommand, 60);
  expect_exclusive(0, 9, kSlot, 4);
}

TEST_F(VoiceCommandTest, LineSixtyListedForAnotherSlotStillPlays) {
  voice_line(60, 600);
  cues[600] = 1600;
  exclusive(0, 600, kSlot + 1, 30);
  command(cm::kVoiceLineCommand, 60);
  EXPECT_EQ(calls, (Calls{"voice 1600 2 2 0 1"}));
  EXPECT_EQ(records().size(), 1u);
  expect_exclusive(1, 600, kSlot, 52);
}

TEST_F(VoiceCommandTest, PendingVoiceChoosesThePlayRoutineByItsCue) {
  struct Case {
    uint32_t cue;
    std::string play;
  };
  const Case cases[] = {
      {820, "voice 820 2 2 27 1"}, {812, "voice 812 2 2 27 1"},  {4399, "voice 4399 2 2 27 1"},
      {900, "voice 900 2 2 11 1"}, {707, "voice 707 2 2 11 1"},  {4836, "voice 4836 2 2 11 1"},
      {706, "voice 706 2 2 0 1"},  {5000, "voice 5000 2 2 0 1"},
  };
  for (const Case& c : cases) {
    put_u32(cm::character_state(kSlot) + 148, 321);
    cues[321] = c.cue;
    command(cm::kPendingVoiceCommand);
    EXPECT_EQ(calls, (Calls{c.play})) << c.cue;
    EXPECT_EQ(records(), (Calls{fmt::format("{} FFFFFFFF", c.cue)})) << c.cue;
    EXPECT_EQ(u32(cm::character_state(kSlot) + 148), 0xFFFFFFFFu);
  }
  // No token: each command draws only the seeds of its two random
  // resolutions, its own and the play entry's.
  EXPECT_EQ(words_left(), 100u - 2 * std::size(cases));
  command(cm::kPendingVoiceCommand);  // nothing pending
  EXPECT_TRUE(calls.empty());
}

TEST_F(VoiceCommandTest, VoiceIdPlaysWithItsTokenRequestsItsTextAndItsLipMotion) {
  struct Case {
    uint32_t id;
    uint32_t cue;
    bool lip;
  };
  const Case cases[] = {{100, 820, true},   {3905, 5000, false}, {3901, 900, false},
                        {3931, 900, false}, {3932, 900, true},   {3900, 900, true}};
  for (const Case& c : cases) {
    put_u32(kVoiceIds + 4 * c.id, 4000 + c.id);
    cues[4000 + c.id] = c.cue;
    put_u32(kRandom + 2500, 100);
    put_u32(kRandom + 2496, kRandom);
    subtitle_voice(4000 + c.id);
    command(cm::kVoiceIdCommand, static_cast<uint16_t>(c.id), static_cast<uint16_t>(c.id >> 16));
    const std::string t = hex(token());
    Calls expected{fmt::format("text {} 3", 4000 + c.id),
                   c.cue <= 4836 ? fmt::format("voice {} 2 2 27 1", c.cue)
                                 : fmt::format("voice {} 2 2 0 1", c.cue)};
    EXPECT_EQ(calls, expected) << c.id;
    EXPECT_EQ(records(), (Calls{fmt::format("{} {}", c.cue, t)})) << c.id;
    EXPECT_EQ(assigned(), c.lip ? c.id : kNoId) << c.id;
  }
}

TEST_F(VoiceCommandTest, VoiceIdOutOfRangeOrWithoutAnEventDoesNothing) {
  for (uint32_t id : {3949u, 0x10000u, 0xFFFFFFFFu}) {
    command(cm::kVoiceIdCommand, static_cast<uint16_t>(id), static_cast<uint16_t>(id >> 16));
    EXPECT_TRUE(calls.empty()) << id;
  }
  put_u32(kVoiceIds + 4 * 12, 0xFFFFFFFFu);
  command(cm::kVoiceIdCommand, 12);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(words_left(), 100u);
}

TEST_F(VoiceCommandTest, TokenIsTheTemperedWordAndNeverAllOnes) {
  put_u32(kRandom, untemper(0xFFFFFFFFu));
  put_u32(kRandom + 4, untemper(0xFFFFFFFEu));
  EXPECT_EQ(cm::draw_play_token(ctx, base), 0u);
  EXPECT_EQ(cm::draw_play_token(ctx, base), 0xFFFFFFFEu);
  EXPECT_EQ(u32(kRandom + 2496), kRandom + 8);
  EXPECT_EQ(words_left(), 98u);
}

// The voice-text gate.
class VoiceTextGateTest : public VoiceCommandTest {
 protected:
  bool requested() {
    calls.clear();
    subtitle_voice(1234);
    ctx.r3 = kSlot;
    ctx.r4 = kPlayer;
    ctx.r5 = 1234;
    ctx.r6 = kIndex;
    sub_82517DA8(ctx, base);
    if (calls.empty()) return false;
    EXPECT_EQ(calls, (Calls{"text 1234 3"}));
    return true;
  }
  void scene(uint32_t event) {
    put_u32(0x834204BC, 1);
    put_u32(0x833B7454, event);
  }
};

TEST_F(VoiceTextGateTest, SceneEventsAndTheMotionModeDecide) {
  const uint32_t state = cm::character_state(kSlot);
  struct Case {
    const char* what;
    std::function<void()> set;
    bool allowed;
  };
  const Case cases[] = {
      {"mode 1", [&] { put_u8(0x833B745D, 1); }, true},
      {"mode 6", [&] { put_u8(0x833B745D, 6); }, true},
      {"mode 7", [&] { put_u8(0x833B745D, 7); }, true},
      {"mode 0", [&] { put_u8(0x833B745D, 0); }, false},
      {"mode 5", [&] { put_u8(0x833B745D, 5); }, false},
      {"event 6, mode 0", [&] { scene(6), put_u8(0x833B745D, 0); }, true},
      {"event 3 falls to the mode", [&] { scene(3), put_u8(0x833B745D, 0); }, false},
      {"event 3, mode 6", [&] { scene(3), put_u8(0x833B745D, 6); }, true},
      {"event 1, this slot, state 5",
       [&] { scene(1), put_u32(0x834D9988, kSlot), put_u32(0x834D8CB0 + 44 * kSlot, 5); }, true},
      {"event 1, this slot, state 2",
       [&] { scene(1), put_u32(0x834D9988, kSlot), put_u32(0x834D8CB0 + 44 * kSlot, 2); }, false},
      {"event 1, other slot", [&] { scene(1), put_u32(0x834D9988, 0); }, false},
      {"event 5, state 5", [&] { scene(5), put_u32(0x83CAF204, 5); }, true},
      {"event 5, state 4", [&] { scene(5), put_u32(0x83CAF204, 4); }, false},
      {"event 4, motion 0x2C5D", [&] { scene(4), put_u16(state + 52, 0x2C5D); }, true},
      {"event 4, motion 0x2C54", [&] { scene(4), put_u16(state + 52, 0x2C54); }, false},
      {"event 2, listed key",
       [&] {
         scene(2), put_u8(state + 1, 0x14), put_u16(state + 52, 0x4B8), put_u8(0x833B745D, 0);
       },
       true},
      {"event 2, other key falls to the mode",
       [&] { scene(2), put_u16(state + 52, 0x4B9), put_u8(0x833B745D, 7); }, true},
      {"event 2, other key, mode 0",
       [&] { scene(2), put_u16(state + 52, 0x4B9), put_u8(0x833B745D, 0); }, false},
  };
  for (const Case& c : cases) {
    put_u32(0x834204BC, 0);
    put_u8(0x833B745D, 1);
    put_u32(0x8342C9F8, 0xFFFFFFFFu);
    c.set();
    EXPECT_EQ(requested(), c.allowed) << c.what;
    EXPECT_EQ(u32(0x8342C9F8), c.allowed ? kSlot : 0xFFFFFFFFu) << c.what;
  }
}

TEST_F(VoiceTextGateTest, SwitchedOffTextsAreNeverRequested) {
  put_u8(kPlayer + 136, 1);
  for (uint32_t event : {6u, 3u}) {
    scene(event);
    EXPECT_FALSE(requested()) << event;
  }
  put_u32(0x834204BC, 0);
  EXPECT_FALSE(requested());
}

// The lip motion and its override table.
class LipMotionTest : public VoiceCommandTest {
 protected:
  static constexpr uint32_t kTable = 0x82BDDFF8;
  static constexpr uint32_t kWait = 40;
  static constexpr uint16_t kMotion = 0x123;

  void SetUp() override {
    VoiceCommandTest::SetUp();
    put_u32(kPlayer + 88, kWait);
    put_u16(cm::character_state(kSlot) + cm::kLayer0Motion, kMotion);
  }
  uint32_t key() const { return (((kWait << 15) | kMotion) << 5) | kId; }
  void pair(uint32_t entry, uint32_t p, uint32_t k, uint32_t id) {
    put_u32(kTable + 48 * entry + 8 * p, k);
    put_u32(kTable + 48 * entry + 8 * p + 4, id);
  }
  uint32_t lip(uint32_t id) {
    ctx.r3 = kSlot;
    ctx.r4 = id;
    ctx.r5 = kPlayer;
    sub_82517F48(ctx, base);
    return assigned();
  }
};

TEST_F(LipMotionTest, TheLastMatchingPairReplacesTheVoiceOnceInAScriptRun) {
  pair(1, 2, key(), 700);
  pair(6, 5, key(), 800);
  pair(3, 0, key() + 1, 900);
  EXPECT_EQ(lip(100), 800u);
  EXPECT_EQ(u8(kPlayer + 137), 1);
  EXPECT_EQ(lip(100), kNoId);  // latched until the player is reset
  put_u8(kPlayer + 137, 0);
  pair(6, 5, 0, 0);
  EXPECT_EQ(lip(100), 700u);
}

TEST_F(LipMotionTest, WithoutAMatchTheVoiceIdIsAssignedUnlessItHasNoLipMotion) {
  EXPECT_EQ(lip(100), 100u);
  EXPECT_EQ(u8(kPlayer + 137), 0);
  EXPECT_EQ(lip(3920), kNoId);
  // An override into the silent range assigns nothing but still latches.
  pair(0, 0, key(), 3901);
  EXPECT_EQ(lip(100), kNoId);
  EXPECT_EQ(u8(kPlayer + 137), 1);
}

}  // namespace
}  // namespace velra::test
