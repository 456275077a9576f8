// Error recording of the movie side: the first code kept, the callback told
// of every non-zero code, the player's state negated once, code 0 without
// effect, player 0 on the default record, the error handler's installation
// and check, and the unsupported-method entries of the node classes.
#include <vector>

#include "game_test.h"
#include "ppc/unbuilt_routine.h"
#include "sound/movie_player/movie_player_records.h"
#include "sound/video_decoder/error_records.h"

namespace velra::test {
namespace {

using game::movie_player::kModuleErrorRecord;
using game::movie_player::MoviePlayer;
using game::video_decoder::ErrorRecord;

constexpr uint32_t kPlayer = 0x40100000;
constexpr uint32_t kOtherPlayer = 0x40200000;
// Both records point at this one callback, so only the user word it is given tells which record a
// code went through.
constexpr uint32_t kCallback = 0x82A79690;  // the records' callback
// The player's record lies inside the player itself, at a fixed offset, so a player's address is
// enough to find it.
constexpr uint32_t kPlayerRecord = kPlayer + MoviePlayer::kErrorRecord;

// One callback call, with the user word from r3 and the code from r4. The defaulted comparison
// lets a test check a whole vector of calls, so a missing, extra or reordered call fails.
struct Heard {
  uint32_t user, code;
  bool operator==(const Heard&) const = default;
};

// Each test starts with one live player in state 3 and both records wired to the recording
// callback. Tests call the guest routines with arguments in r3 upwards and read the answer back
// from r3.
class ErrorRecordingTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    fake(kCallback, [this](PPCContext& c, uint8_t*) {
      heard.push_back({guest::r32(c.r3), guest::r32(c.r4)});
    });
    // The player check: a player passes while its state word is not 0.
    game::set_unbuilt_observer([this](uint32_t address, PPCContext& c, uint8_t* b) {
      if (address == 0x829D09F8) {
        const uint32_t p = guest::r32(c.r3);
        // 0 means the player passes. A negated state is not 0 either, so a player that has
        // recorded an error still passes; only state 0 or a null player gets -1.
        c.r3 =
            p != 0 && guest::load_u32(b, p + MoviePlayer::kState) != 0 ? 0 : guest::sign_extend(-1);
      }
    });
    listen(kModuleErrorRecord, 0xD0);
    listen(kPlayerRecord, 0xA1);
    // The state must be above 0, or recording a code would leave it alone and the negation could
    // not be seen.
    put_u32(kPlayer + MoviePlayer::kState, 3);
  }
  void TearDown() override {
    // The observer captures this fixture, so it has to go before the fixture does, or a later call
    // would reach a dead object.
    game::set_unbuilt_observer({});
    GameTest::TearDown();
  }
  void listen(uint32_t record, uint32_t user) {
    put_u32(record + ErrorRecord::kCallback, kCallback);
    put_u32(record + ErrorRecord::kUserWord, user);
  }
  uint32_t record(uint32_t player, uint32_t code) {
    ctx.r3 = player;
    ctx.r4 = code;
    sub_829D0B90(ctx, base);
    return guest::r32(ctx.r3);
  }
  uint32_t first_code(uint32_t record) const { return u32(record + ErrorRecord::kFirstCode); }
  int32_t state(uint32_t player) const {
    return static_cast<int32_t>(u32(player + MoviePlayer::kState));
  }

  std::vector<Heard> heard;
};

TEST_F(ErrorRecordingTest, FirstCodeKeptEveryCodeHeardStateNegatedOnce) {
  EXPECT_EQ(record(kPlayer, 0xFF000F17), 0xFF000F17u);
  EXPECT_EQ(record(kPlayer, 0), 0u);  // nothing at all
  // The state is already -3 here. A second negation would bring it back to 3, which the state
  // check below would catch.
  EXPECT_EQ(record(kPlayer, 0xFF000C0A), 0xFF000C0Au);
  EXPECT_EQ(first_code(kPlayerRecord), 0xFF000F17u);
  EXPECT_EQ(heard, (std::vector<Heard>{{0xA1, 0xFF000F17}, {0xA1, 0xFF000C0A}}));
  EXPECT_EQ(state(kPlayer), -3);
  // The default record heard nothing.
  EXPECT_EQ(first_code(kModuleErrorRecord), 0u);
}

TEST_F(ErrorRecordingTest, CodeZeroChangesNothing) {
  put_u32(kPlayerRecord + ErrorRecord::kFirstCode, 0);
  EXPECT_EQ(record(kPlayer, 0), 0u);
  EXPECT_EQ(record(0, 0), 0u);
  EXPECT_EQ(first_code(kPlayerRecord), 0u);
  EXPECT_EQ(first_code(kModuleErrorRecord), 0u);
  EXPECT_TRUE(heard.empty());
  EXPECT_EQ(state(kPlayer), 3);
}

TEST_F(ErrorRecordingTest, StatesThatAreNotPositiveStay) {
  // -5 would become 5 if the sign were flipped without looking at it first.
  for (const int32_t s : {0, -5}) {
    put_u32(kPlayer + MoviePlayer::kState, static_cast<uint32_t>(s));
    record(kPlayer, 0xFF000421);
    EXPECT_EQ(state(kPlayer), s);
  }
}

TEST_F(ErrorRecordingTest, PlayerZeroGoesToTheDefaultRecordAfterLibraryStart) {
  // A second live player shows that a code for player 0 changes no player's state, not just that
  // of the wired one.
  put_u32(kOtherPlayer + MoviePlayer::kState, 1);
  // The library's late start step records 0xFF000201 in the default record.
  sub_829C2258(ctx, base);
  EXPECT_EQ(record(0, 0xFF000D08), 0xFF000D08u);
  EXPECT_EQ(first_code(kModuleErrorRecord), 0xFF000201u);
  EXPECT_EQ(heard, (std::vector<Heard>{{0xD0, 0xFF000201}, {0xD0, 0xFF000D08}}));
  EXPECT_EQ(first_code(kPlayerRecord), 0u);
  EXPECT_EQ(state(kPlayer), 3);
  EXPECT_EQ(state(kOtherPlayer), 1);
}

TEST_F(ErrorRecordingTest, ClearWipesTheFiveWordsOnly) {
  // The fill reaches one word past the record on either side, so a clear that starts early or runs
  // long damages a 0x77 word.
  guest::fill_guest(base, kPlayerRecord - 4, 0x77, ErrorRecord::kSize + 8);
  ctx.r3 = kPlayerRecord;
  sub_829D0B88(ctx, base);
  EXPECT_EQ(bytes(kPlayerRecord, ErrorRecord::kSize), std::vector<uint8_t>(ErrorRecord::kSize, 0));
  EXPECT_EQ(u32(kPlayerRecord - 4), 0x77777777u);
  EXPECT_EQ(u32(kPlayerRecord + ErrorRecord::kSize), 0x77777777u);
}

TEST_F(ErrorRecordingTest, HandlerGoesToTheDefaultOrThePlayersRecord) {
  // Takes the player in r3, the handler in r4 and its user word in r5. The answer is 0 on success,
  // otherwise the error code.
  const auto install = [&](uint32_t player) {
    ctx.r3 = player;
    ctx.r4 = 0x829C0CD8;
    ctx.r5 = 0x1234;
    sub_829D0C18(ctx, base);
    return guest::r32(ctx.r3);
  };
  EXPECT_EQ(install(kPlayer), 0u);
  EXPECT_EQ(u32(kPlayerRecord + ErrorRecord::kCallback), 0x829C0CD8u);
  EXPECT_EQ(u32(kPlayerRecord + ErrorRecord::kUserWord), 0x1234u);
  EXPECT_EQ(u32(kModuleErrorRecord + ErrorRecord::kCallback), kCallback);
  // A destroyed player: 0xFF000101 in the default record, its own untouched.
  put_u32(kPlayerRecord + ErrorRecord::kCallback, kCallback);
  // State 0 makes the player check answer -1, so the installation is refused.
  put_u32(kPlayer + MoviePlayer::kState, 0);
  EXPECT_EQ(install(kPlayer), 0xFF000101u);
  EXPECT_EQ(u32(kPlayerRecord + ErrorRecord::kCallback), kCallback);
  EXPECT_EQ(first_code(kModuleErrorRecord), 0xFF000101u);
  EXPECT_EQ(heard, (std::vector<Heard>{{0xD0, 0xFF000101}}));
  EXPECT_EQ(first_code(kPlayerRecord), 0u);
  // Player 0 sets the default record's.
  EXPECT_EQ(install(0), 0u);
  EXPECT_EQ(u32(kModuleErrorRecord + ErrorRecord::kCallback), 0x829C0CD8u);
  EXPECT_EQ(u32(kModuleErrorRecord + ErrorRecord::kUserWord), 0x1234u);
  // The code kept here came from the refused installation above; setting a handler replaces the
  // callback and user word only.
  EXPECT_EQ(first_code(kModuleErrorRecord), 0xFF000101u) << "the kept code stays";
}

TEST_F(ErrorRecordingTest, UnsupportedMethodEntriesAnswerTheirClassesCode) {
  const std::pair<uint32_t, uint32_t> entries[] = {{0x829D0970, 0xFF000501},
                                                   {0x829CE9D8, 0xFF000601},
                                                   {0x829CF0B8, 0xFF000701},
                                                   {0x829CEF68, 0xFF000A01},
                                                   {0x829CFC48, 0xFF000C03}};
  for (const auto& [entry, code] : entries) {
    SCOPED_TRACE(::testing::Message() << std::hex << entry);
    // Code, state and heard calls are reset for each entry. Otherwise the first entry's 0xFF000501
    // would stay as the kept code, and a state already at -2 would prove nothing.
    put_u32(kPlayerRecord + ErrorRecord::kFirstCode, 0);
    put_u32(kPlayer + MoviePlayer::kState, 2);
    heard.clear();
    // Reached through a class table slot as a node method is.
    ctx.r3 = kPlayer;
    // Recording takes its code in r4, so an entry that passed its own argument through would
    // record 0x55 instead of its class's code.
    ctx.r4 = 0x55;
    guest::call_indirect(ctx, base, entry);
    EXPECT_EQ(guest::r32(ctx.r3), code);
    EXPECT_EQ(first_code(kPlayerRecord), code);
    EXPECT_EQ(heard, (std::vector<Heard>{{0xA1, code}}));
    EXPECT_EQ(state(kPlayer), -2);
  }
}

}  // namespace
}  // namespace velra::test
