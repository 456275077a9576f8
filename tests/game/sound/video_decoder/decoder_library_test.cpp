// The decoder library: initialisation with version 14000 (state record,
// defaults, class installation, late step and lock), a refused class
// installation, the version check, the player check, shutdown of the
// players left in the table, the configuration block and the lock.
#include "sound/movie_player/decoder_instance_fixture.h"
#include "sound/video_decoder/decoder_library_records.h"

namespace velra::test {
namespace {

using namespace game::video_decoder;
using L = DecoderLibraryState;
using game::movie_player::MoviePlayer;

constexpr uint32_t kInitRecord = 0x83E05000;
constexpr uint32_t kClasses = 0x83E05100;
constexpr uint32_t kInstall = 0x829D1800, kClassStop = 0x829D1840;

class DecoderLibraryTest : public DecoderInstanceTest {
 protected:
  void SetUp() override {
    DecoderInstanceTest::SetUp();
    put_u32(kInitRecord + DecoderLibraryInit::kClassTable, kClasses);
    put_u32(kInitRecord + DecoderLibraryInit::kRate, 29970);
    for (uint32_t i = 0; i < 100; ++i) put_u32(kDefaultParameters + 4 * i, 0x5000 + 3 * i);
  }
  uint32_t state_word(uint32_t offset) const { return u32(library_word(offset)); }
};

TEST_F(DecoderLibraryTest, InitialisationSetsUpTheStateInstallsTheClassesAndMakesTheLock) {
  // Whatever an earlier run left in the record goes, the player table too.
  guest::fill_guest(base, L::kAddress, 0xAB, L::kSize);
  put_u32(game::movie_player::kFrameHook, 0x829A0000);
  EXPECT_EQ(run(sub_829D0D48, kInitRecord), 0u);
  EXPECT_EQ(u32(kVersionWord), 14000u);
  EXPECT_EQ(u32(kLibraryDatum), 0x8204D198u);
  EXPECT_EQ(bytes(L::kAddress, 400), bytes(kDefaultParameters, 400));
  EXPECT_EQ(state_word(L::kInitRecord), kClasses);
  EXPECT_EQ(state_word(L::kInitRecord + 4), 29970u);
  for (uint32_t offset : {L::kWord408, L::kErrorRecord, L::kSlotIdentities, L::kClassTable,
                          L::kWord516, L::kWord520}) {
    EXPECT_EQ(state_word(offset), 0u) << offset;
  }
  EXPECT_EQ(bytes(library_word(L::kPlayers), 32), std::vector<uint8_t>(32, 0));
  // The classes go to the table at +456; the rate record is built at +432.
  EXPECT_EQ(calls_to(kInstall),
            (std::vector<MovieCall>{{kInstall, library_word(L::kClassTable), kClasses}}));
  EXPECT_EQ(calls_to(0x829C5240),
            (std::vector<MovieCall>{{0x829C5240, library_word(L::kRateRecord), 29970}}));
  // The late step: the default record's first code, the frame hook cleared,
  // the header-info pool started; then the lock exists and can be taken.
  EXPECT_EQ(errors, (std::vector<std::pair<uint32_t, uint32_t>>{{0, 0xFF000201}}));
  EXPECT_EQ(u32(game::movie_player::kFrameHook), 0u);
  EXPECT_EQ(calls_to(0x829D3620).size(), 1u);
  const uint32_t lock = u32(kLockHandle);
  ASSERT_NE(lock, 0u);
  EXPECT_EQ(run(sub_829D0AE8, 0), 0u);
  EXPECT_NE(u32(lock + 24), 0u) << "owned";
  EXPECT_EQ(run(sub_829D0AF8, 0), 0u);
  EXPECT_EQ(u32(lock + 24), 0u);
  EXPECT_TRUE(hook_texts.empty());
}

TEST_F(DecoderLibraryTest, ARefusedClassEndsInitialisationWithoutTheLock) {
  answers[kInstall] = 0xFF000301;
  EXPECT_EQ(run(sub_829D0D48, kInitRecord), 0xFF000301u);
  EXPECT_EQ(u32(kVersionWord), 14000u);
  EXPECT_EQ(u32(kLockHandle), 0u);
  EXPECT_TRUE(errors.empty()) << "no late step";
  EXPECT_TRUE(calls_to(0x829D3620).empty());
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
  // Three idle players at entries 1, 4 and 6; each destruction's node method
  // 4 answers the player's low byte.
  const uint32_t players[] = {kArea + 0x8000, kArea + 0x20000, kArea + 0x30000 + 0x42};
  const uint32_t entries[] = {1, 4, 6};
  for (uint32_t i = 0; i < 3; ++i) {
    put_u32(players[i] + MoviePlayer::kState, 1);
    put_u32(library_word(L::kPlayers) + 4 * entries[i], players[i]);
  }
  actions[0x829D16F0] = [](PPCContext& c, uint8_t*) { c.r3 = guest::r32(c.r3) & 0xFF; };
  EXPECT_EQ(run(sub_829D0B08, 0), 0x42u);
  std::vector<uint32_t> closed;
  for (const MovieCall& c : calls_to(0x829D16F0)) {
    if (c.r4 == 4) closed.push_back(c.r3);
  }
  EXPECT_EQ(closed, std::vector<uint32_t>(std::begin(players), std::end(players)));
  EXPECT_EQ(bytes(library_word(L::kPlayers), 32), std::vector<uint8_t>(32, 0));
  ASSERT_EQ(calls_to(kClassStop).size(), 1u);
  EXPECT_EQ(calls_to(kClassStop)[0].r3, library_word(L::kClassTable));
  EXPECT_EQ(calls_to(0x829D3630).size(), 1u);
  EXPECT_EQ(u32(kLockHandle), 0u);

  // A refusing class stop is answered over the destructions; none are left.
  neighbours.clear();
  answers[kClassStop] = 0x9;
  EXPECT_EQ(run(sub_829D0B08, 0), 0x9u);
  answers[kClassStop] = 0;
  EXPECT_EQ(run(sub_829D0B08, 0), 0u);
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
