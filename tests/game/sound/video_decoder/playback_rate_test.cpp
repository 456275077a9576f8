// The save-area link and the playback rate: the effective rate from forced,
// caller, native and automatic words, the setters' rows (checked player,
// linked area, recomputation but for the offset), the one-time native rate
// decision with the header version's pack rule, and the automatic words
// from the source-fed mark and the end time record.
#include <initializer_list>
#include <vector>

#include "game_test.h"
#include "ppc/unbuilt_routine.h"
#include "sound/movie_player/movie_player_records.h"
#include "sound/movie_player/time_records.h"
#include "sound/video_decoder/player_header_records.h"
#include "sound/video_decoder/save_area_records.h"

namespace velra::test {
namespace {

using namespace game::movie_player;
using game::video_decoder::PlayerHeaderRecord;
using game::video_decoder::PlayerSaveArea;
using A = PlayerSaveArea;

constexpr uint32_t kPlayer = 0x40100000;
constexpr uint32_t kArea = 0x40200000;
// While this word is 0 the player has no save area; link() fills it.
constexpr uint32_t kLink = kPlayer + MoviePlayer::kBlock13760;
// Offsets into the save area, like the video words below, to be used with put() and get().
constexpr uint32_t kSystemRate = 2212, kSystemSecond = 2216, kSystemFilled = 2208;
constexpr uint32_t kVideoKnown = 2768, kVideoRate = 2772, kVideoSecond = 2776;

// Runs the rate routines on one player at kPlayer and one save area at kArea. The helper routines
// they call are answered by the observer, so a test sets words in the area or player, runs a
// routine and reads the area back. No area is linked at the start: a test that needs one calls
// link().
class PlaybackRateTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_u32(kPlayer + MoviePlayer::kState, 1);
    // The observer acts on the guest registers in place of the called routine: arguments arrive in
    // r3 to r5 and the answer must be left in r3. Any other address leaves the registers
    // untouched.
    game::set_unbuilt_observer([this](uint32_t address, PPCContext& c, uint8_t*) {
      const int64_t a = static_cast<int32_t>(guest::r32(c.r3));
      switch (address) {
        case 0x829D09F8:  // player check
          // Just kPlayer passes, which is why the tests use kPlayer + 4 as their invalid player.
          c.r3 = guest::r32(c.r3) == kPlayer ? 0 : guest::sign_extend(-1);
          return;
        case 0x829D0B90: {  // error recorder: first code kept, the code answered
          const uint32_t player = guest::r32(c.r3);
          const uint32_t record =
              player == 0 ? kModuleErrorRecord : player + MoviePlayer::kErrorRecord;
          // A code already in the record is kept, so a test that expects a new one must clear the
          // record first.
          if (u32(record + 8) == 0) put_u32(record + 8, guest::r32(c.r4));
          c.r3 = c.r4;
          return;
        }
        case 0x829C1FE8: {  // a x b / c, 64-bit product
          const int64_t b = static_cast<int32_t>(guest::r32(c.r4));
          const int64_t d = static_cast<int32_t>(guest::r32(c.r5));
          // A zero divisor saturates by the operands' signs instead of dividing, which would be
          // undefined in C++. Otherwise the quotient is cut toward zero: 3000 x 30000 / 1001 is
          // 89910.
          c.r3 = d == 0 ? ((a ^ b) < 0 ? 0x80000000u : 0x7FFFFFFFu)
                        : guest::sign_extend(static_cast<int32_t>(a * b / d));
          return;
        }
        default: return;
      }
    });
  }
  void TearDown() override {
    // The observer captures this fixture, so it must be gone before the fixture is.
    game::set_unbuilt_observer({});
    GameTest::TearDown();
  }
  void link() { put_u32(kLink, kArea); }
  // Offsets count from kArea whether or not the area is linked, so a test can check that an
  // unlinked area stayed untouched.
  void put(uint32_t offset, int32_t v) { put_u32(kArea + offset, static_cast<uint32_t>(v)); }
  int32_t get(uint32_t offset) const { return static_cast<int32_t>(u32(kArea + offset)); }
  // A node counts as present when its table word is nonzero.
  void present(uint32_t node, bool yes = true) {
    put_u32(component_address(kPlayer, node) + PlayerNode::kTable, yes ? 0x82FD0000 : 0);
  }
  void parameter(uint32_t n, int32_t v) {
    put_u32(kPlayer + MoviePlayer::kOptions + 4 * n, static_cast<uint32_t>(v));
  }
  // Takes at most three arguments, the size of the register list. Registers without an argument
  // keep what the previous call left in them.
  uint32_t run(PPCFunc* fn, std::initializer_list<uint32_t> args) {
    uint64_t* regs[] = {&ctx.r3, &ctx.r4, &ctx.r5};
    size_t i = 0;
    for (uint32_t a : args) *regs[i++] = a;
    fn(ctx, base);
    return guest::r32(ctx.r3);
  }

  // First code of the library's default error record.
  uint32_t default_error() const { return u32(kModuleErrorRecord + 8); }
};

TEST_F(PlaybackRateTest, EffectiveRateByPrecedence) {
  struct Case {
    const char* what;
    int32_t forced, base, divisor, multiplier, native, auto_base, auto_divisor, auto_multiplier;
    int32_t rate;
  };
  // A forced rate of -1 does not count as forced. A caller ratio needs its divisor: with 0 there,
  // the native 700 wins over the caller's base. In the fifth row the bases and ratios mix, 44100 x
  // 30000 / 1001 = 1321678. With no base at all the native word goes through even when negative.
  const Case cases[] = {
      {"caller base by caller ratio", 0, 44100, 1, 2, 0, 0, 0, 0, 88200},
      {"automatic base by automatic ratio", 0, 0, 0, 0, 0, 3000, 1001, 30000, 89910},
      {"forced over everything", 500, 44100, 1, 2, 700, 3000, 1001, 30000, 500},
      {"native without a caller ratio", 0, 44100, 0, 2, 700, 3000, 1001, 30000, 700},
      {"caller base by the automatic ratio", 0, 44100, 0, 0, 0, 0, 1001, 30000, 1321678},
      {"automatic base by the caller ratio", -1, 0, 3, 2, 0, 3000, 1001, 30000, 2000},
      {"nothing usable", 0, 0, 0, 0, -5, 0, 1001, 30000, -5},
  };
  link();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    put(A::kForcedRate, c.forced);
    put(A::kCallerBase, c.base);
    put(A::kCallerDivisor, c.divisor);
    put(A::kCallerMultiplier, c.multiplier);
    put(A::kNativeRate, c.native);
    put(A::kAutoBase, c.auto_base);
    put(A::kAutoDivisor, c.auto_divisor);
    put(A::kAutoMultiplier, c.auto_multiplier);
    run(sub_829D1E58, {kPlayer});
    EXPECT_EQ(get(A::kEffectiveRate), c.rate);
  }
}

TEST_F(PlaybackRateTest, SettersCheckThePlayerAndRecomputeButTheOffset) {
  struct Case {
    PPCFunc* setter;
    uint32_t code, first, second;
    // The starting rate of 100 deliberately disagrees with the caller's words, which would give
    // 1000. An offset setter that recomputed would therefore show 1000 instead of leaving 100.
    int32_t rate;  // effective rate afterwards (100 before; caller 100 x 30 / 3)
  };
  const Case cases[] = {
      {sub_829D2040, 0xFF000159, A::kCallerBase, 0, 500},                        // 50 x 30 / 3
      {sub_829D20B0, 0xFF00015A, A::kCallerDivisor, A::kCallerMultiplier, 120},  // 100 x 60 / 50
      {sub_829D2118, 0xFF00015B, A::kForcedRate, 0, 50},
      {sub_829D1DC0, 0xFF00015C, A::kCallerOffset, 0, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.code);
    // The recorder keeps the first code, so without this the second setter would find the code of
    // the first.
    put_u32(kModuleErrorRecord + 8, 0);
    guest::fill_guest(base, kArea, 0, 3600);
    put_u32(kLink, 0);
    // An invalid player: its code in the default record, nothing stored.
    EXPECT_EQ(run(c.setter, {kPlayer + 4, 50, 60}), c.code);
    EXPECT_EQ(default_error(), c.code);
    // No save area: accepted, nothing stored.
    EXPECT_EQ(run(c.setter, {kPlayer, 50, 60}), 0u);
    EXPECT_EQ(get(c.first), 0);
    link();
    put(A::kCallerBase, 100);
    put(A::kCallerDivisor, 3);
    put(A::kCallerMultiplier, 30);
    put(A::kEffectiveRate, 100);
    EXPECT_EQ(run(c.setter, {kPlayer, 50, 60}), 0u);
    EXPECT_EQ(get(c.first), 50);
    // A second offset of 0 marks a setter that stores one word.
    if (c.second != 0) {
      EXPECT_EQ(get(c.second), 60);
    }
    EXPECT_EQ(get(A::kEffectiveRate), c.rate);
  }
}

TEST_F(PlaybackRateTest, NativeRateFromTheSystemBlockByHeaderVersion) {
  struct Case {
    const char* what;
    int32_t header_valid, header_rate, scale, caller_base, version, rate;
  };
  // For version 1.07 the rate 1009 becomes 1009 x 2048 / 2018 = 1024, but not without a valid
  // header in the area. A nonzero header rate replaces the system block's: with scale 500 and
  // caller base 44100 the result is twice the base, and with scale 0 the 7 is taken unchanged.
  const Case cases[] = {
      {"version 1.07 counts 2018-byte units", 1, 0, 0, 0, 107, 1024},
      {"version 1.08 states the rate", 1, 0, 0, 0, 108, 1009},
      {"no valid header", 0, 0, 0, 0, 107, 1009},
      {"header rate scaled by the caller base", 1, 7, 500, 44100, 107, 88200},
      {"header rate as it is", 1, 7, 0, 44100, 107, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    guest::fill_guest(base, kArea, 0, 3600);
    link();
    // Node 1 is the demultiplexer; with it present the system block's words are the ones used.
    present(1);
    put(kSystemRate, 1009);
    put(kSystemSecond, 3);
    put(A::kHeaderValid, c.header_valid);
    put(A::kHeaderRate, c.header_rate);
    put(A::kHeaderScale, c.scale);
    put(A::kCallerBase, c.caller_base);
    // With no caller ratio the effective rate follows the native one, so the check below sees the
    // decision directly.
    put(A::kCallerDivisor, 0);
    // The player's own header record gives the version.
    put_u32(kPlayer + MoviePlayer::kBlock120 + PlayerHeaderRecord::kValid, 1);
    // 107 splits into major 1 and minor 7.
    put_u32(kPlayer + MoviePlayer::kBlock120 + PlayerHeaderRecord::kMajor, c.version / 100);
    put_u32(kPlayer + MoviePlayer::kBlock120 + PlayerHeaderRecord::kMinor, c.version % 100);
    run(sub_829D1F00, {kPlayer});
    EXPECT_EQ(get(A::kDecided), 1);
    EXPECT_EQ(get(A::kNativeRate), c.rate);
    EXPECT_EQ(get(A::kNativeSecond), 3);
    EXPECT_EQ(get(kSystemFilled), 1);
    EXPECT_EQ(get(A::kEffectiveRate), c.rate);
    // Decided once: a later change of the system block is not taken.
    put(kSystemRate, 5);
    run(sub_829D1F00, {kPlayer});
    EXPECT_EQ(get(A::kNativeRate), c.rate);
  }
}

TEST_F(PlaybackRateTest, UnknownEnabledStreamsKeepTheDecisionWaiting) {
  link();
  present(2);
  present(3);
  // Parameter 5 switches the video stream on and parameter 6 the audio stream.
  parameter(5, 1);
  parameter(6, 1);
  put(kVideoKnown, 1);
  put(kVideoRate, 900);
  put(kVideoSecond, 2);
  put(A::kAudioRate, 800);
  put(A::kAudioSecond, 1);
  // The audio block unknown: nothing decided though video is known.
  run(sub_829D1F00, {kPlayer});
  EXPECT_EQ(get(A::kDecided), 0);
  EXPECT_EQ(get(A::kNativeRate), 0);
  // Known: without a demultiplexer the video block's words count.
  put(A::kAudioKnown, 1);
  run(sub_829D1F00, {kPlayer});
  EXPECT_EQ(get(A::kDecided), 1);
  // Video comes before audio when both are known: 900 is taken, not 800.
  EXPECT_EQ(get(A::kNativeRate), 900);
  EXPECT_EQ(get(A::kNativeSecond), 2);
  // The system block is not marked as filled when the video words decide.
  EXPECT_EQ(get(kSystemFilled), 0);
  // Video switched off: the audio block's words.
  put(A::kDecided, 0);
  // The video block is still marked known, so it is the parameter alone that turns the choice to
  // audio.
  parameter(5, 0);
  run(sub_829D1F00, {kPlayer});
  EXPECT_EQ(get(A::kNativeRate), 800);
  EXPECT_EQ(get(A::kNativeSecond), 1);
  // Neither stream on: nothing to decide from.
  put(A::kDecided, 0);
  // Cleared so that a leftover 800 cannot pass for a new decision.
  put(A::kNativeRate, 0);
  parameter(6, 0);
  run(sub_829D1F00, {kPlayer});
  EXPECT_EQ(get(A::kDecided), 0);
  EXPECT_EQ(get(A::kNativeRate), 0);
}

TEST_F(PlaybackRateTest, AutomaticWordsFromTheSourceFedMarkAndTheEndRecord) {
  // The source's first output is slot 1, read by node 2 whose mark is 5000.
  put_u32(component_address(kPlayer, 0) + PlayerNode::kSourceChannel, 1);
  put_u32(channel_address(kPlayer, 1) + StreamSlot::kConsumer, 2);
  put_u32(component_address(kPlayer, 2) + PlayerNode::kMark, 5000);
  // The end record's ticks become the automatic divisor and its rate the automatic multiplier.
  put_u32(kPlayer + MoviePlayer::kEndTimeRecord + TimeRecord::kTicks, 1001);
  put_u32(kPlayer + MoviePlayer::kEndTimeRecord + TimeRecord::kRate, 30000);
  // A fresh link holds no area, -3 in the word at +8 and 1 in the last word. The +8 word is the
  // mode that the cases below change.
  run(sub_829D1C18, {kLink});
  EXPECT_EQ(bytes(kLink, 16),
            (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFD, 0, 0, 0, 1}));
  EXPECT_EQ(run(sub_829D1C38, {kPlayer + 4, kArea}), 0xFF000151u);
  EXPECT_EQ(default_error(), 0xFF000151u);
  // The refused call left the link empty.
  EXPECT_EQ(u32(kLink), 0u);
  EXPECT_EQ(run(sub_829D1C38, {kPlayer, kArea}), 0u);
  EXPECT_EQ(u32(kLink), kArea);

  struct Case {
    const char* what;
    int32_t mode, offset;
    uint32_t parameter_49;
    int32_t auto_base, auto_divisor, rate;
  };
  // The base is the mark plus the caller's offset, except in mode -3, where the mark stands alone:
  // 5007 x 30000 / 1001 gives 150059. A negative offset stops the base but not the divisor, so the
  // rate is 0 x 30000 / 1001 = 0.
  const Case cases[] = {
      {"no offset in mode -3", -3, 7, 0, 5000, 1001, 149850},  // 5000 x 30000 / 1001
      {"the caller offset", 0, 7, 0, 5007, 1001, 150059},
      {"a negative offset leaves the base", 0, -1, 0, 0, 1001, 0},
      {"parameter 49 skips the update", -3, 7, 1, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    put_u32(kLink + 8, static_cast<uint32_t>(c.mode));
    // Without this reset the last case would still see the 1001 stored by the one before.
    for (uint32_t w : {A::kAutoBase, A::kAutoDivisor, A::kAutoMultiplier, A::kEffectiveRate}) {
      put(w, 0);
    }
    put(A::kCallerOffset, c.offset);
    put(A::kDecided, 1);  // the native rate (0) is decided
    parameter(49, static_cast<int32_t>(c.parameter_49));
    run(sub_829D2250, {kPlayer});
    EXPECT_EQ(get(A::kAutoBase), c.auto_base);
    EXPECT_EQ(get(A::kAutoDivisor), c.auto_divisor);
    EXPECT_EQ(get(A::kEffectiveRate), c.rate);
  }
  // A node that reads no slot gives no mark: the base stays.
  parameter(49, 0);
  put_u32(component_address(kPlayer, 0) + PlayerNode::kSourceChannel, 8);
  put(A::kAutoBase, 0);
  // The lookup answers -1 for a missing mark, and the update must not store that as a base.
  EXPECT_EQ(static_cast<int32_t>(run(sub_829D1E28, {kPlayer})), -1);
  run(sub_829D2188, {kPlayer});
  EXPECT_EQ(get(A::kAutoBase), 0);
}

TEST_F(PlaybackRateTest, WithoutASaveAreaTheRateRoutinesWriteNothing) {
  // Where the words of an area at address 0 would lie.
  for (uint32_t w : {A::kDecided, A::kNativeRate, A::kEffectiveRate, A::kAutoDivisor}) {
    put_u32(w, 0x6A6A6A6A);
  }
  // The demultiplexer and the end time give the routines something to store, so the untouched
  // words show that the link was checked.
  present(1);
  put_u32(kPlayer + MoviePlayer::kEndTimeRecord + TimeRecord::kTicks, 1001);
  for (PPCFunc* fn : {sub_829D1E58, sub_829D1F00, sub_829D2188, sub_829D2250}) {
    run(fn, {kPlayer});
  }
  for (uint32_t w : {A::kDecided, A::kNativeRate, A::kEffectiveRate, A::kAutoDivisor}) {
    EXPECT_EQ(u32(w), 0x6A6A6A6Au) << w;
  }
}

TEST_F(PlaybackRateTest, EnablesKeepTheFirstValuesSeen) {
  run(sub_829D1C90, {kPlayer, 1, 1});  // no save area: nothing
  link();
  // -1 stands for a value not seen yet, so the first call may fill it. The 4 counts as seen and
  // survives both calls.
  put(A::kVideoEnable, -1);
  put(A::kAudioEnable, 4);
  run(sub_829D1C90, {kPlayer, 0, 1});
  // The 0 stored by the call before is a seen value too, so this 1 is ignored.
  run(sub_829D1C90, {kPlayer, 1, 0});
  EXPECT_EQ(get(A::kVideoEnable), 0);
  EXPECT_EQ(get(A::kAudioEnable), 4);
}

}  // namespace
}  // namespace velra::test
