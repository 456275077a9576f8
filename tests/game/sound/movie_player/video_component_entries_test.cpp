// Video component entries: the module start-up, the
// core release that saves the store's configuration into the module's and
// keeps its core when the release fails, the core stop and the unsupported
// operation.
#include "decoder_instance_fixture.h"
#include "sound/movie_player/picture_store_records.h"
#include "sound/video_decoder/video_decoder_library_records.h"

namespace velra::test {
namespace {

using namespace game::movie_player;
using Errors = std::vector<std::pair<uint32_t, uint32_t>>;

class VideoComponentEntriesTest : public DecoderInstanceTest {
 protected:
  static constexpr uint32_t kInstance = kArea;
  static constexpr uint32_t kStore = kArea + 9240;
  static constexpr uint32_t kCore = 0x40300000;

  void SetUp() override {
    DecoderInstanceTest::SetUp();
    put_u32(kInstance + kInstancePictureStore, kStore);
    watch_errors(kInstance + MoviePlayer::kErrorRecord, kInstance);
  }
  // Module configuration words all 0xAA, with guards on both sides.
  void dirty_module() {
    guest::fill_guest(base, kVideoFixedBuffers - 4, 0xAA, 0x34);
    guest::fill_guest(base, kVideoFrameBuffers - 4, 0xAA, 0x4C);
    put_u32(kModuleWord0A4, 0xAAAAAAAA);
  }
};

TEST_F(VideoComponentEntriesTest, StartUpClearsTheModuleConfiguration) {
  using game::video_decoder::decoder_library_word;
  using game::video_decoder::VideoDecoderLibrary;
  dirty_module();
  put_u32(decoder_library_word(VideoDecoderLibrary::kInstanceCount), 0);
  EXPECT_EQ(run(sub_829C89B0, 0), 0u);
  // Eight instances in the work area, from its first multiple of 128.
  EXPECT_EQ(u32(decoder_library_word(VideoDecoderLibrary::kInstanceCount)), 8u);
  EXPECT_EQ(u32(decoder_library_word(VideoDecoderLibrary::kInstances)),
            (kCoreLibraryWork + 127) & ~127u);
  EXPECT_EQ(bytes(kVideoFixedBuffers, 0x2C), std::vector<uint8_t>(0x2C, 0));
  EXPECT_EQ(bytes(kVideoFrameBuffers, 64), std::vector<uint8_t>(64, 0));
  EXPECT_EQ(u32(kModuleWord0A4), 0u);
  // The words around them are not the module configuration's.
  EXPECT_EQ(u32(kVideoFixedBuffers - 4), 0xAAAAAAAAu);
  EXPECT_EQ(u32(kModuleUserDataCount), 0xAAAAAAAAu);
  EXPECT_EQ(u32(kVideoFrameBuffers - 4), 0xAAAAAAAAu);
  EXPECT_EQ(u32(kModuleUserDataBlock), 0xAAAAAAAAu);
  EXPECT_EQ(errors, Errors{});
}

TEST_F(VideoComponentEntriesTest, CoreReleaseSavesTheConfigurationOnce) {
  for (uint32_t i = 0; i < 112; ++i) put_u8(kStore + i, static_cast<uint8_t>(0x40 + i));
  put_u32(kStore + PictureStore::kCore, kCore);
  put_u32(kStore + PictureStore::kUserData + UserDataTable::kBlock, 0x40400000);
  put_u32(kStore + PictureStore::kUserData + UserDataTable::kCount, 6);
  put_u32(kStore + PictureStore::kUserData + UserDataTable::kBufferSize, 0x2000);
  put_u32(kCore + VideoDecoderInstance::kState, 2);  // a decoder instance in use
  EXPECT_EQ(run(sub_829C9A50, kInstance), 0u);
  EXPECT_EQ(bytes(kVideoConfig, 36), bytes(kStore + 4, 36));
  EXPECT_EQ(bytes(kVideoFixedBuffers, 8), bytes(kStore + 40, 8));
  EXPECT_EQ(bytes(kVideoFrameBuffers, 64), bytes(kStore + 48, 64));
  EXPECT_EQ(u32(kModuleUserDataBlock), 0x40400000u);
  EXPECT_EQ(u32(kModuleUserDataCount), 6u);
  EXPECT_EQ(u32(kModuleUserDataSize), 0x2000u);
  EXPECT_EQ(u32(kStore + PictureStore::kCore), 0u);
  EXPECT_EQ(u32(kCore + VideoDecoderInstance::kState), 1u);  // the core is free again
  // A second release finds no core.
  put_u32(kCore + VideoDecoderInstance::kState, 2);
  EXPECT_EQ(run(sub_829C9A50, kInstance), 0u);
  EXPECT_EQ(u32(kCore + VideoDecoderInstance::kState), 2u);
  EXPECT_TRUE(errors.empty());
}

TEST_F(VideoComponentEntriesTest, FailedReleaseKeepsTheCore) {
  put_u32(kStore + PictureStore::kCore, kCore);  // not a decoder instance in use: refused
  EXPECT_EQ(run(sub_829C9A50, kInstance), kErrCoreRelease);
  EXPECT_EQ(u32(kStore + PictureStore::kCore), kCore);
  EXPECT_EQ(errors, (Errors{{kInstance, kErrCoreRelease}}));
}

TEST_F(VideoComponentEntriesTest, StopReachesOnlyAnExistingCoreAndOtherOperationsAreRefused) {
  EXPECT_EQ(run(sub_829C8628, kInstance), 0u);
  put_u32(kInstance + kInstancePictureStore, 0);  // no store at all
  EXPECT_EQ(run(sub_829C8628, kInstance), 0u);
  EXPECT_EQ(run(sub_829C9A50, kInstance), 0u);
  EXPECT_TRUE(neighbours.empty());
  put_u32(kInstance + kInstancePictureStore, kStore);
  put_u32(kStore + PictureStore::kCore, kCore);
  // A core not in use refuses the stop request; one in use gets it.
  EXPECT_EQ(run(sub_829C8628, kInstance), 0u);
  EXPECT_EQ(u32(kCore + VideoDecoderInstance::kStopRequest), 0u);
  put_u32(kCore + VideoDecoderInstance::kState, 2);
  EXPECT_EQ(run(sub_829C8628, kInstance), 0u);
  EXPECT_EQ(u32(kCore + VideoDecoderInstance::kStopRequest), 1u);

  EXPECT_EQ(run(sub_829C8660, kInstance), kErrUnsupported);
  EXPECT_EQ(errors, (Errors{{kInstance, kErrUnsupported}}));
}

}  // namespace
}  // namespace velra::test
