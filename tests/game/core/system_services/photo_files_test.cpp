// The photo's image and info files: written from a slot, read back, and the
// image read set up for either photo layout.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "core/system_services/photo_files.h"
#include "game_test.h"
#include "orun/vfs.h"
#include "platform/d3d/d3d.h"

namespace velra::test {
namespace {

using namespace velra::game::photo;
namespace fs = std::filesystem;

// Guest addresses for data the tests supply themselves: the album root string, a complete path
// string, and the buffer that an undecoded image read fills.
constexpr uint32_t kRoot = 0x83100000, kPath = 0x83100100, kLoadBuffer = 0x83200000;

// Runs the guest photo routines on a private host folder mounted as "cache:". Arguments go in and
// results come back through the ctx registers, so r3 has to be loaded again before each call.
// Transfers may still be running when a start call returns, so a test calls finish() before it
// looks at the file or starts another one.
class PhotoFilesTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    root_ = fs::temp_directory_path() / ("photo_files_" + std::to_string(std::random_device{}()));
    fs::create_directories(root_ / "game");
    fs::create_directories(root_ / "cache");
    // The file system needs its host folders before the mount call below; "cache:" then resolves
    // to root_/cache, which is where host_file() looks.
    orun::vfs::FileSystem::Global().Reset({root_ / "game", root_ / "user", root_ / "cache"});
    ctx.r3 = 0, ctx.r4 = 0x4000, ctx.r5 = 0;
    sub_82783CC8(ctx, base);  // mounts "cache:"
    ASSERT_EQ(ctx.r3, 0u);
    put_string(kRoot, "cache:\\album");
    // The routines that take the root append these suffixes themselves, so "cache:\album" becomes
    // album_img or album_inf.
    put_string(kImageSuffix, "_img");
    put_string(kInfoSuffix, "_inf");
    put_string(kThreeDigitFormat, "%03d");
    put_string(kFourDigitFormat, "%04d");
    put_string(0x822A75F4, "%02d");
    // All ones means that no file is open, and a failed open has to leave the word that way.
    put_u32(kFileHandle, 0xFFFFFFFFu);
  }
  void TearDown() override {
    // Detach the file system before its folders are deleted. The error_code overload keeps a
    // failed cleanup from throwing out of the teardown.
    orun::vfs::FileSystem::Global().Reset({});
    std::error_code ec;
    fs::remove_all(root_, ec);
    GameTest::TearDown();
  }
  // Waits for the transfer to leave the pending state, then closes it; the
  // overlapped result.
  bool finish() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Both words have to say pending for the wait to go on, so a transfer that is already over is
    // not waited for. The deadline turns a stuck transfer into a failed test instead of a hang.
    while (u32(kStartError) == kPending && u32(kOverlapped) == kStatusPending &&
           std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ctx.r3 = u32(kFileHandle), ctx.r4 = kOverlapped, ctx.r5 = kReadByteCount, ctx.r6 = 0;
    sub_827813A0(ctx, base);
    // The result is kept here because the close call below reuses r3.
    const bool ok = ctx.r3 != 0;
    ctx.r3 = u32(kFileHandle);
    sub_82781478(ctx, base);
    return ok;
  }
  // A missing file gives an empty vector, so it shows up as a failed comparison and not as an
  // exception.
  std::vector<uint8_t> host_file(const char* name) {
    std::ifstream in(root_ / "cache" / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  fs::path root_;
};

TEST_F(PhotoFilesTest, SlotImageAndInfoRecordAreWrittenAndReadBack) {
  put_u32(kStoringSlot, 1);
  std::vector<uint8_t> image(1024);
  // The pattern repeats only every 256 bytes (byte 0 is 1, byte 36 is 253, byte 37 wraps to 4), so
  // shifted or blank data would not match.
  for (size_t k = 0; k < image.size(); ++k) image[k] = static_cast<uint8_t>(k * 7 + 1);
  put_bytes(kSlotImages + kSlotImageStride, image.data(), image.size());
  put_u32(kSlotImageBytes + 4, 1024);
  put_string(kPath, "cache:\\album_img");
  // The image write takes the complete path, while the info write further down takes the root and
  // adds its suffix.
  ctx.r3 = kPath;
  sub_82411360(ctx, base);
  ASSERT_EQ(ctx.r3, 1u);
  ASSERT_TRUE(finish());
  EXPECT_EQ(host_file("album_img"), image);

  const uint32_t record = kSlotInfoRecords + 512;
  put_bytes(record + 23, {0xAB, 0xCD});  // beyond the fields: left as it was
  put_u32(kSlotFirstNumber + 4, 7);
  put_u32(kSlotSecondNumber + 4, 1234);
  put_u32(kSlotZoom + 4, 42);
  ctx.r3 = kRoot;
  sub_82411438(ctx, base);
  ASSERT_EQ(ctx.r3, 1u);
  ASSERT_TRUE(finish());
  const auto info = host_file("album_inf");
  ASSERT_EQ(info.size(), 512u);
  EXPECT_EQ(info[0], 1);  // this console reports a high-definition mode
  // Byte 0 is the mode flag and bytes 1 to 22 are digits: twelve that are only checked to be
  // digits, then the three numbers at widths 3, 4 and 3. 7, 1234 and 42 become "007", "1234" and
  // "042".
  const std::string text(info.begin() + 1, info.begin() + 23);
  for (int k = 0; k < 12; ++k)
    EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(text[k]))) << text;
  EXPECT_EQ(text.substr(12), "0071234042");
  EXPECT_EQ(info[23], 0xAB);
  EXPECT_EQ(info[24], 0xCD);

  // Read back into slot 0's record.
  ctx.r3 = kRoot;
  sub_824119C0(ctx, base);
  ASSERT_EQ(ctx.r3, 1u);
  ASSERT_TRUE(finish());
  // kStoringSlot still holds 1, so this also shows that the read does not follow the storing slot.
  EXPECT_EQ(bytes(kSlotInfoRecords, 512), info);
}

// Nothing was written in this test's fresh folder, so both opens fail at the start call. No
// transfer exists then, and finish() is not needed.
TEST_F(PhotoFilesTest, MissingFilesFailToOpen) {
  ctx.r3 = kRoot;
  sub_824119C0(ctx, base);
  EXPECT_EQ(ctx.r3, 0u);
  EXPECT_EQ(u32(kFileHandle), 0xFFFFFFFFu);
  put_string(kPath, "cache:\\absent");
  ctx.r3 = kLoadBuffer, ctx.r4 = kPath;
  sub_82411690(ctx, base);
  EXPECT_EQ(ctx.r3, 0u);
  EXPECT_EQ(u32(kFileHandle), 0xFFFFFFFFu);
}

TEST_F(PhotoFilesTest, ImageReadLayoutsAndBuffers) {
  // The temporary stream closes at the end of this statement, so all 512 bytes are in the file
  // before the read opens it.
  std::ofstream(root_ / "cache" / "album_img", std::ios::binary) << std::string(512, 'x');
  constexpr uint32_t kBlock = 0xA0100000;
  put_u32(kPhysicalBlockWord, kBlock);
  put_u32(kLoadBufferWord, kLoadBuffer);
  struct Case {
    uint32_t layout, decode, width;
  };
  // Both layouts are 554 high: 1108 wide gives 2:1, and 831 wide gives 3:2.
  for (const Case c : {Case{0, 0, 1108}, Case{5, 1, 831}}) {
    // The log is emptied for each case so that the count of one header below covers this case
    // alone.
    velra::platform::d3d::CallLog().clear();
    put_u32(kDecodeFlag, c.decode);
    ctx.r3 = kRoot, ctx.r4 = c.layout, ctx.r5 = c.decode;
    sub_824118A0(ctx, base);
    ASSERT_EQ(ctx.r3, 1u);
    const auto headers = velra::platform::d3d::CallLog().records("SetTextureHeader");
    ASSERT_EQ(headers.size(), 1u);
    EXPECT_EQ(headers[0].args[0], c.width);
    EXPECT_EQ(headers[0].args[1], 554u);
    EXPECT_EQ(u32(kTextureHeaderWord), kPhotoTextureHeader);
    // Decoded photos are read behind the texture data, others into the load buffer.
    if (c.decode) {
      EXPECT_GT(u32(kReadBuffer), kBlock);
    } else {
      EXPECT_EQ(u32(kReadBuffer), kLoadBuffer);
    }
    // The completion: the file holds no image the decoder reads ("xxxx..."), so
    // the header query fails and the load reports a failure.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    do {
      // Each poll overwrites r3 with its result, so the argument is set again on every pass.
      ctx.r3 = c.decode ? kPhotoTextureHeader : 0;
      sub_82411760(ctx, base);
      if (ctx.r3 != 1) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    } while (ctx.r3 != 1 && std::chrono::steady_clock::now() < deadline);
    ASSERT_EQ(ctx.r3, 1u);
    // The read itself succeeds with the file's full length; a completion result of 1 means
    // finished, and kOutcome tells separately whether the load worked.
    EXPECT_EQ(u32(kReadByteCount), 512u);
    EXPECT_EQ(bytes(u32(kReadBuffer), 4), std::vector<uint8_t>(4, 'x'));
    EXPECT_EQ(u32(kOutcome), 0u);
  }
}

}  // namespace
}  // namespace velra::test
