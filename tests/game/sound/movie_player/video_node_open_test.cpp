// Opening the video node: nothing without video, the decoder instance with
// its error filter and settings, the two refusals on the library's record,
// the hand-off ring carried over; the filter's warnings and the locked
// presentation query.
#include <array>

#include "picture_store_fixture.h"

namespace velra::test {
namespace {

using namespace game::movie_player;

class VideoNodeOpenTest : public VideoPictureStoreTest {
 protected:
  static constexpr uint32_t kDecoder = 0x40780000;
  static constexpr uint32_t kRingBlock = 0x40790000;

  void SetUp() override {
    VideoPictureStoreTest::SetUp();
    put_u32(instance + VDI::kPictureStore, 0);
    set_option(5, 1);
    set_option(0, -7);
    set_option(1, 11);
    put_u32(instance + VDI::kReferenceMode, 3);
    put_u32(kVideoFrameBufferCount, 1);
    put_u32(kVideoConfigWord90, 1);
    put_u32(kVideoConfigWordA0, 1);
    answers[0x829D6640] = kDecoder;
    actions[0x829D6388] = [this](PPCContext& c, uint8_t*) {
      settings.push_back({guest::r32(c.r3), guest::r32(c.r4), guest::r32(c.r5)});
    };
    actions[0x829D9878] = [this](PPCContext& c, uint8_t*) {
      callback = {guest::r32(c.r3), guest::r32(c.r4), guest::r32(c.r5)};
    };
  }
  uint32_t open() { return run(sub_829CAC58, instance); }

  std::vector<std::array<uint32_t, 3>> settings;
  std::array<uint32_t, 3> callback{};
};

TEST_F(VideoNodeOpenTest, OpensTheDecoderWithTheFilterAndThePlayersSettings) {
  EXPECT_EQ(open(), 0u);
  EXPECT_EQ(u32(instance + VDI::kPictureStore), store);
  EXPECT_EQ(u32(store + PS::kDecodeState), 5u);  // the state was initialised
  EXPECT_EQ(u32(store + PS::kCore), kDecoder);
  EXPECT_EQ(callback, (std::array<uint32_t, 3>{kDecoder, 0x829C8600, instance}));
  EXPECT_EQ(settings, (std::vector<std::array<uint32_t, 3>>{
                          {kDecoder, 1, 0xFFFFFFF9}, {kDecoder, 2, 11}, {kDecoder, 6, 3}}));
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(u32(store + PS::kUserData + UserDataTable::kCount), 0u);  // no carry-over
}

TEST_F(VideoNodeOpenTest, CarryOverSetsTheHandOffRingUpAgain) {
  put_u32(kReinitInstance, 1);
  put_u32(kModuleUserDataBlock, kRingBlock);
  put_u32(kModuleUserDataCount, 6);
  put_u32(kModuleUserDataSize, 0x100);
  EXPECT_EQ(open(), 0u);
  EXPECT_EQ(u32(store + PS::kUserData + UserDataTable::kCount), 6u);
  EXPECT_EQ(u32(store + PS::kUserData + UserDataTable::kBuffers), kRingBlock + 0x100);
  // A ring too small for the picture limit is the opening's error.
  put_u32(instance + VDI::kPictureLimit, 4);
  EXPECT_EQ(open(), kErrTooFewBuffers);
}

TEST_F(VideoNodeOpenTest, RefusalsGoToTheLibrarysRecord) {
  set_option(5, 0);  // no video: nothing at all
  EXPECT_EQ(open(), 0u);
  EXPECT_EQ(u32(instance + VDI::kPictureStore), 0u);
  EXPECT_TRUE(calls_to(0x829D6640).empty());
  set_option(5, 1);

  answers[0x829D6640] = 0;
  EXPECT_EQ(open(), kErrNoDecoder);
  EXPECT_EQ(errors, (std::vector<std::pair<uint32_t, uint32_t>>{{0, kErrNoDecoder}}));

  errors.clear();
  answers[0x829D6640] = kDecoder;
  answers[0x829D9878] = 0xFF030203;
  EXPECT_EQ(open(), kErrCallbackRefused);
  EXPECT_EQ(errors, (std::vector<std::pair<uint32_t, uint32_t>>{{0, kErrCallbackRefused}}));
  ASSERT_EQ(calls_to(0x829D6310).size(), 1u);  // the instance is destroyed
  EXPECT_EQ(calls_to(0x829D6310)[0].r3, kDecoder);
  EXPECT_TRUE(settings.empty());
  EXPECT_EQ(u32(store + PS::kCore), 0u);

  errors.clear();
  put_u32(kVideoFrameBufferCount, 0);  // the configuration check fails first
  EXPECT_EQ(open(), kErrVideoConfig);
  EXPECT_EQ(errors, (std::vector<std::pair<uint32_t, uint32_t>>{{instance, kErrVideoConfig}}));
}

TEST_F(VideoNodeOpenTest, LockedQueryAnswersTheReleaseOfAPicture) {
  put_u32(instance + VDI::kPictureStore, store);
  put_u32(slot(2), 1);  // handed out
  put_u32(entry(2) + PE::kState, kPictureDecoded);
  put_u32(store + PS::kHandedOut, entry(2));
  EXPECT_EQ(run(sub_829CA9D0, instance, slot(2) + 8), 0u);
  EXPECT_EQ(u32(entry(2) + PE::kState), 0u);
  EXPECT_EQ(run(sub_829CA9D0, instance, slot(2) + 8), kErrNotHandedOut);
}

TEST_F(VideoNodeOpenTest, FilterDropsOnlyTheWarnings) {
  const std::pair<uint32_t, bool> codes[] = {
      {0, false}, {0xFFFFFFFE, false}, {0xFFFFFFFD, false}, {0xFFFFFFFF, true}, {0xFF030209, true}};
  for (auto [code, recorded] : codes) {
    errors.clear();
    run(sub_829C8600, instance, code);
    EXPECT_EQ(errors.size(), recorded ? 1u : 0u) << code;
    if (recorded) {
      EXPECT_EQ(errors[0], std::make_pair(instance, code));
    }
  }
}

}  // namespace
}  // namespace velra::test
