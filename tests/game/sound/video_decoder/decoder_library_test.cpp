// The decoder library: initialisation with version 14000 (state record,
// defaults, class installation, late step and lock), a refused class
// installation, the version check, the player check, shutdown of the
// players left in the table, the configuration block and the lock.
#include "sound/movie_player/decoder_instance_fixture.h"
#include "sound/movie_player/movie_header_info_records.h"
#include "sound/video_decoder/decoder_library_records.h"
#include "sound/video_decoder/error_records.h"
#include "sound/video_decoder/player_header_records.h"

namespace velra::test {
namespace {

using namespace game::video_decoder;
using L = DecoderLibraryState;
using game::movie_player::MoviePlayer;

constexpr uint32_t kInitRecord = 0x83E05000;
constexpr uint32_t kClasses = 0x83E05100;

// Library node classes: class c of the list at entry kClassEntries[c], its
// records kClassRecord + 0x40 c; methods 0 (start) and 1 (stop) are test code
// that notes (class, method, r3) and answers class_answers[method].
constexpr uint32_t kClassRecord = 0x83E05300;
constexpr uint32_t kClassCode = 0x82A77A00;
constexpr uint32_t kClassEntries[] = {0, 5, 14};

struct LibraryClassCall {
  uint32_t cls, method, r3;
  bool operator==(const LibraryClassCall&) const = default;
};

class DecoderLibraryTest : public DecoderInstanceTest {
 protected:
  void SetUp() override {
    DecoderInstanceTest::SetUp();
    put_u32(kInitRecord + DecoderLibraryInit::kClassTable, kClasses);
    put_u32(kInitRecord + DecoderLibraryInit::kRate, 29970);
    for (uint32_t i = 0; i < 100; ++i) put_u32(kDefaultParameters + 4 * i, 0x5000 + 3 * i);
    for (uint32_t c = 0; c < 3; ++c) {
      for (uint32_t m = 0; m < 2; ++m) {
        const uint32_t code = kClassCode + 8 * c + 4 * m;
        put_u32(kClassRecord + 0x40 * c + 4 * m, code);
        fake(code, [this, c, m](PPCContext& x, uint8_t*) {
          class_calls.push_back({c, m, guest::r32(x.r3)});
          x.r3 = class_answers[m];
        });
      }
    }
  }
  uint32_t state_word(uint32_t offset) const { return u32(library_word(offset)); }
  // The three classes in the 15-entry table at `table`.
  void write_class_table(uint32_t table) {
    for (uint32_t c = 0; c < 3; ++c) put_u32(table + 4 * kClassEntries[c], kClassRecord + 0x40 * c);
  }
  std::vector<LibraryClassCall> class_calls;
  uint32_t class_answers[2] = {0, 0};
};

TEST_F(DecoderLibraryTest, InitialisationSetsUpTheStateInstallsTheClassesAndMakesTheLock) {
  // Whatever an earlier run left in the record goes, the player table too.
  guest::fill_guest(base, L::kAddress, 0xAB, L::kSize);
  put_u32(game::movie_player::kFrameHook, 0x829A0000);
  write_class_table(kClasses);
  EXPECT_EQ(run(sub_829D0D48, kInitRecord), 0u);
  EXPECT_EQ(u32(kVersionWord), 14000u);
  EXPECT_EQ(u32(kLibraryDatum), 0x8204D198u);
  EXPECT_EQ(bytes(L::kAddress, 400), bytes(kDefaultParameters, 400));
  EXPECT_EQ(state_word(L::kInitRecord), kClasses);
  EXPECT_EQ(state_word(L::kInitRecord + 4), 29970u);
  for (uint32_t offset :
       {L::kWord408, L::kErrorRecord, L::kSlotIdentities, L::kWord516, L::kWord520}) {
    EXPECT_EQ(state_word(offset), 0u) << offset;
  }
  EXPECT_EQ(bytes(library_word(L::kPlayers), 32), std::vector<uint8_t>(32, 0));
  // The classes go to the table at +456, all 15 entries, each class started
  // once (method 0, every argument 0); the rate record is built at +432
  // from 29970 (a multiple of 10: 2997 hundredths).
  EXPECT_EQ(bytes(library_word(L::kClassTable), 60), bytes(kClasses, 60));
  EXPECT_EQ(state_word(L::kClassTable + 4 * 14), kClassRecord + 0x80);
  EXPECT_EQ(class_calls, (std::vector<LibraryClassCall>{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}));
  const uint32_t rate_words[] = {0, 0, 29970, 2997, 100};
  for (uint32_t i = 0; i < 5; ++i)
    EXPECT_EQ(state_word(L::kRateRecord + 4 * i), rate_words[i]) << i;
  // The late step: the default record's first code (the record was cleared
  // with its callback, so the code is only kept there), the frame hook
  // cleared, the header-info pool started; then the lock exists and can be
  // taken.
  EXPECT_EQ(state_word(L::kErrorRecord + ErrorRecord::kFirstCode), 0xFF000201u);
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(u32(game::movie_player::kFrameHook), 0u);
  // The pool's descriptor holds the library's 32 entries, none taken.
  EXPECT_EQ(u32(game::movie_player::kProbeSetups), 1u);
  EXPECT_EQ(u32(game::movie_player::kProbeCapacity), kHeaderInfoEntries);
  EXPECT_EQ(u32(game::movie_player::kProbeTakenCount), 0u);
  EXPECT_EQ(u32(game::movie_player::kProbeArray), kHeaderInfoStorage);
  const uint32_t lock = u32(kLockHandle);
  ASSERT_NE(lock, 0u);
  EXPECT_EQ(run(sub_829D0AE8, 0), 0u);
  EXPECT_NE(u32(lock + 24), 0u) << "owned";
  EXPECT_EQ(run(sub_829D0AF8, 0), 0u);
  EXPECT_EQ(u32(lock + 24), 0u);
  EXPECT_TRUE(hook_texts.empty());
}

TEST_F(DecoderLibraryTest, ARefusedClassEndsInitialisationWithoutTheLock) {
  // The second class refuses its start: the third is not started.
  write_class_table(kClasses);
  fake(kClassCode + 8, [this](PPCContext& x, uint8_t*) {
    class_calls.push_back({1, 0, guest::r32(x.r3)});
    x.r3 = 0xFF000301;
  });
  EXPECT_EQ(run(sub_829D0D48, kInitRecord), 0xFF000301u);
  EXPECT_EQ(class_calls, (std::vector<LibraryClassCall>{{0, 0, 0}, {1, 0, 0}}));
  EXPECT_EQ(u32(kVersionWord), 14000u);
  EXPECT_EQ(u32(kLockHandle), 0u);
  EXPECT_EQ(state_word(L::kErrorRecord + ErrorRecord::kFirstCode), 0u) << "no late step";
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(u32(game::movie_player::kProbeSetups), 0u) << "no header-info pool";
  // Without the lock, enter and leave answer -1.
  EXPECT_EQ(run(sub_829D0AE8, 0), 0xFFFFFFFFu);
  EXPECT_EQ(run(sub_829D0AF8, 0), 0xFFFFFFFFu);
}

TEST_F(DecoderLibraryTest, VersionCheckAcceptsOnly14000) {
  for (const auto& [version, accepted] : {std::pair{14000u, 1u}, {13999u, 0u}, {14001u, 0u}}) {
    EXPECT_EQ(run(sub_829D0980, 0x77, version), accepted) << version;
  }
}

TEST_F(DecoderLibraryTest, PlayerCheckPassesLivePlayersAndRemembersTheLast) {
  constexpr uint32_t kPlayer = 0x40200000;
  put_u32(kCheckedPlayer, 0x1234);
  EXPECT_EQ(run(sub_829D09F8, 0), 0xFFFFFFFFu);
  EXPECT_EQ(run(sub_829D09F8, kPlayer), 0xFFFFFFFFu);  // state 0: destroyed
  EXPECT_EQ(u32(kCheckedPlayer), 0x1234u);
  put_u32(kPlayer + MoviePlayer::kState, 0xFFFFFFFF);  // in error state
  EXPECT_EQ(run(sub_829D09F8, kPlayer), 0u);
  EXPECT_EQ(u32(kCheckedPlayer), kPlayer);
}

TEST_F(DecoderLibraryTest, ShutdownDestroysThePlayersLeftInTableOrderAndStopsTheClasses) {
  sub_829D0A68(ctx, base);
  ASSERT_NE(u32(kLockHandle), 0u);
  // The header-info pool as the initialisation leaves it, one entry taken.
  put_u32(game::movie_player::kProbeSetups, 1);
  put_u32(game::movie_player::kProbeCapacity, kHeaderInfoEntries);
  put_u32(game::movie_player::kProbeTakenCount, 1);
  put_u32(game::movie_player::kProbeArray, kHeaderInfoStorage);
  // Three idle players at entries 1, 4 and 6, their nodes on the rig's
  // classes; each destruction's node method 4 broadcast gets the player's
  // low byte from node 0 (0 from the first two, so their broadcasts go on).
  const uint32_t players[] = {kArea + 0x8000, kArea + 0x20000, kArea + 0x30000 + 0x42};
  const uint32_t entries[] = {1, 4, 6};
  for (uint32_t i = 0; i < 3; ++i) {
    put_u32(players[i] + MoviePlayer::kState, 1);
    put_u32(library_word(L::kPlayers) + 4 * entries[i], players[i]);
    node_class_rig::install(base, players[i], [this](uint32_t a, PPCFunc* f) { fake(a, f); });
  }
  write_class_table(library_word(L::kClassTable));
  std::vector<uint32_t> closed;  // players whose node 0 heard method 4
  actions[node_class_rig::kNodeCall] = [&closed](PPCContext& c, uint8_t*) {
    if (guest::r32(c.r4) == 0 && guest::r32(c.r5) == 4) closed.push_back(guest::r32(c.r3));
    c.r3 = guest::r32(c.r3) & 0xFF;
  };
  EXPECT_EQ(run(sub_829D0B08, 0), 0x42u);
  EXPECT_EQ(closed, std::vector<uint32_t>(std::begin(players), std::end(players)));
  EXPECT_EQ(bytes(library_word(L::kPlayers), 32), std::vector<uint8_t>(32, 0));
  // The classes of the table at +456 are stopped once each (method 1).
  EXPECT_EQ(class_calls, (std::vector<LibraryClassCall>{{0, 1, 0}, {1, 1, 0}, {2, 1, 0}}));
  // The header-info pool is stopped: its three descriptor words are cleared
  // and its set-up count is back to 0.
  EXPECT_EQ(bytes(game::movie_player::kProbePool, 12), std::vector<uint8_t>(12, 0));
  EXPECT_EQ(u32(game::movie_player::kProbeSetups), 0u);
  EXPECT_EQ(u32(kLockHandle), 0u);

  // A refusing class stop is answered over the destructions; none are left.
  neighbours.clear();
  closed.clear();
  class_answers[1] = 0x9;
  EXPECT_EQ(run(sub_829D0B08, 0), 0x9u);
  class_answers[1] = 0;
  EXPECT_EQ(run(sub_829D0B08, 0), 0u);
  EXPECT_TRUE(closed.empty());
}

TEST_F(DecoderLibraryTest, ConfigurationAlignsTheTwoBufferWords) {
  constexpr uint32_t kRecord = 0x83E05200;
  const uint32_t words[] = {7, 0x101, 1, 3, 4, 5, 64};
  for (uint32_t i = 0; i < 7; ++i) put_u32(kRecord + 4 * i, words[i]);
  put_u32(kLibraryConfig + 28, 0xEEEE);  // past the block
  run(sub_829CF350, kRecord);
  const uint32_t want[] = {7, 0x101, 32, 3, 4, 5, 64};
  for (uint32_t i = 0; i < 7; ++i) EXPECT_EQ(u32(kLibraryConfig + 4 * i), want[i]) << i;
  EXPECT_EQ(u32(kLibraryConfig + 28), 0xEEEEu);
  put_u32(kRecord + 8, 0);
  put_u32(kRecord + 24, 0x40000021);
  run(sub_829CF350, kRecord);
  EXPECT_EQ(u32(kLibraryConfig + 8), 0u);
  EXPECT_EQ(u32(kLibraryConfig + 24), 0x40000040u);
  // The parked sound handle between movies.
  EXPECT_EQ(run(sub_829CFB60, 0x4321), 0u);
  EXPECT_EQ(run(sub_829CFA98, 0), 0x4321u);
}

}  // namespace
}  // namespace velra::test
