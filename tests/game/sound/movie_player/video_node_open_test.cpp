// Opening the video node: nothing without video, a decoder instance of the
// library with the node's error filter installed and the player's settings,
// the refusal on the library's record when every instance is in use, the
// hand-off ring carried over; the filter's warnings and the locked
// presentation query.
#include "picture_store_fixture.h"
#include "sound/video_decoder/video_decoder_library_records.h"

namespace velra::test {
namespace {

using namespace game::movie_player;
using game::video_decoder::decoder_library_word;
using game::video_decoder::ErrorCallbackRecord;
using game::video_decoder::kInstanceFree;
using game::video_decoder::kInstanceInUse;
using game::video_decoder::VideoDecoderLibrary;

class VideoNodeOpenTest : public VideoPictureStoreTest {
 protected:
  using Decoder = game::video_decoder::VideoDecoderInstance;
  // The library's two decoder instances, both free.
  static constexpr uint32_t kDecoder = 0x40780000;
  static constexpr uint32_t kSecondDecoder = kDecoder + Decoder::kSize;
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
    put_u32(decoder_library_word(VideoDecoderLibrary::kInstances), kDecoder);
    put_u32(decoder_library_word(VideoDecoderLibrary::kInstanceCount), 2);
    put_u32(kDecoder + Decoder::kState, kInstanceFree);
    put_u32(kSecondDecoder + Decoder::kState, kInstanceFree);
  }
  uint32_t open() { return run(sub_829CAC58, instance); }
  uint32_t setting(uint32_t decoder, uint32_t k) const {
    return u32(decoder + Decoder::kOptions + 4 * k);
  }
};

TEST_F(VideoNodeOpenTest, OpensTheDecoderWithTheFilterAndThePlayersSettings) {
  for (uint32_t k = 0; k < 16; ++k) put_u32(decoder_library_word(4 * k), 0x50 + k);  // defaults
  EXPECT_EQ(open(), 0u);
  EXPECT_EQ(u32(instance + VDI::kPictureStore), store);
  EXPECT_EQ(u32(store + PS::kDecodeState), 5u);  // the state was initialised
  EXPECT_EQ(u32(store + PS::kCore), kDecoder);   // the first free instance, now in use
  EXPECT_EQ(u32(kDecoder + Decoder::kState), kInstanceInUse);
  EXPECT_EQ(u32(kSecondDecoder + Decoder::kState), kInstanceFree);
  // The filter is the instance's error function, the player its user word.
  const uint32_t record = kDecoder + Decoder::kErrorCallback;
  EXPECT_EQ(u32(record + ErrorCallbackRecord::kFunction), 0x829C8600u);
  EXPECT_EQ(u32(record + ErrorCallbackRecord::kUserWord), instance);
  // Settings 1, 2 and 6 are the player's; the others keep the library defaults.
  EXPECT_EQ(setting(kDecoder, 1), 0xFFFFFFF9u);
  EXPECT_EQ(setting(kDecoder, 2), 11u);
  EXPECT_EQ(setting(kDecoder, 6), 3u);
  for (uint32_t k : {0u, 3u, 5u, 7u, 15u}) EXPECT_EQ(setting(kDecoder, k), 0x50 + k) << k;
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
  EXPECT_EQ(u32(store + PS::kCore), kSecondDecoder);
}

TEST_F(VideoNodeOpenTest, RefusalsGoToTheLibrarysRecord) {
  set_option(5, 0);  // no video: nothing at all
  EXPECT_EQ(open(), 0u);
  EXPECT_EQ(u32(instance + VDI::kPictureStore), 0u);
  EXPECT_EQ(u32(kDecoder + Decoder::kState), kInstanceFree);
  set_option(5, 1);

  // Every instance in use: no decoder.
  put_u32(kDecoder + Decoder::kState, kInstanceInUse);
  put_u32(kSecondDecoder + Decoder::kState, kInstanceInUse);
  EXPECT_EQ(open(), kErrNoDecoder);
  EXPECT_EQ(errors, (std::vector<std::pair<uint32_t, uint32_t>>{{0, kErrNoDecoder}}));
  EXPECT_EQ(u32(store + PS::kCore), 0u);
  EXPECT_EQ(u32(kDecoder + Decoder::kErrorCallback + ErrorCallbackRecord::kFunction), 0u);

  errors.clear();
  put_u32(kDecoder + Decoder::kState, kInstanceFree);
  put_u32(kVideoFrameBufferCount, 0);  // the configuration check fails first
  EXPECT_EQ(open(), kErrVideoConfig);
  EXPECT_EQ(errors, (std::vector<std::pair<uint32_t, uint32_t>>{{instance, kErrVideoConfig}}));
  EXPECT_EQ(u32(kDecoder + Decoder::kState), kInstanceFree);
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
