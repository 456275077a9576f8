// The slideshow's photo loader: the listing finisher's filter and sort, the
// one-file-at-a-time read pump, and the texture pass that keeps only the
// usable photos, contiguously.
#include <cstddef>
#include <string>
#include <vector>

#include "core/system_services/system_services.h"
#include "platform/d3d/d3d.h"
#include "slideshow_fixture.h"

namespace velra::test {
namespace {

using game::services::ContentData;
constexpr uint32_t kList = 0x83296DB8;
constexpr uint32_t kOpState = 0x82E1D0E8 + 632, kOpResult = 0x82E1D0E8 + 20;
constexpr uint32_t kDelivered = 0x82E1CF94;

class PhotoLoaderTest : public SlideshowTest {
 protected:
  void SetUp() override {
    SlideshowTest::SetUp();
    put_string(0x822A3538, "_%02X%02X%02X%02X%02X%02X");
    put_bytes(0x8398A37C, {0x1A, 0x2B, 0x3C, 0x4D, 0x5E, 0x6F});
    put_string(0x822A3528, "%s");  // the date comparator's name format
    put_u32(kOpState, 7);
  }
  uint32_t record(uint32_t k) const { return kList + 308 * k; }
  void name(uint32_t k, const std::string& text) {
    put_string(record(k) + offsetof(ContentData, file_name), text);
  }
  void finish() { sub_826BFDE8(ctx, base); }
  void pump(uint32_t mode) {
    ctx.r3 = mode;
    sub_826BFF50(ctx, base);
  }
};

TEST_F(PhotoLoaderTest, EmptyListingFinishesWithNoPhotosOnceThenAnswersZero) {
  put_u32(show::kPhotoCount, 9);
  put_u32(show::kEnumerationRunning, 1);
  put_u32(kOpResult, 0);
  put_u32(kDelivered, 3);
  name(0, "240101120000_1A2B3C4D5E6F");
  finish();
  EXPECT_EQ(ctx.r3, 1u);
  EXPECT_EQ(u32(show::kPhotoCount), 0u);
  EXPECT_EQ(u32(show::kEnumerationRunning), 0u);
  EXPECT_EQ(u32(show::kEnumerationFinished), 1u);
  EXPECT_EQ(u32(kOpState), 7u);

  // The finished flag holds the listing: a usable result is not looked at.
  put_u32(kOpResult, 1);
  finish();
  EXPECT_EQ(ctx.r3, 0u);
  EXPECT_EQ(u32(show::kPhotoCount), 0u);
}

TEST_F(PhotoLoaderTest, ListingWaitsForTheIdleOperation) {
  put_u32(kOpState, 3);
  finish();
  EXPECT_EQ(ctx.r3, 0u);
  EXPECT_EQ(u32(show::kEnumerationFinished), 0u);
}

// 45 records: 40 carry the save's pattern (one in the middle of its name),
// listed newest first; 4 carry another save's or none; one name runs past
// its field. The first 27 of the date order are read, oldest first.
TEST_F(PhotoLoaderTest, FortyMatchesAreSortedByDateAndTheFirst27Read) {
  put_u32(kOpResult, 1);
  put_u32(kDelivered, 45);
  std::vector<uint32_t> by_date(40);
  for (uint32_t k = 0; k < 40; ++k) {
    const uint32_t day = 40 - k;  // newest first
    const std::string date = fmt::format("2401{:02}1200{:02}", day % 28 + 1, day);
    name(k, k == 7 ? date + "xx_1A2B3C4D5E6F" : date + "_1A2B3C4D5E6F");
    by_date[day - 1] = record(k);
  }
  std::sort(by_date.begin(), by_date.end(), [&](uint32_t a, uint32_t b) {
    return guest::read_cstring(base, a + 264, 12) < guest::read_cstring(base, b + 264, 12);
  });
  name(40, "240101000000_1A2B3C4D5E60");
  name(41, "240101000000_0A2B3C4D5E6F");
  name(42, "");
  name(43, "1A2B3C4D5E6F");  // the pattern without its leading mark
  std::string long_name(42, '9');
  long_name.replace(12, 13, "_1A2B3C4D5E6F");
  put_bytes(record(44) + 264, long_name.data(), long_name.size());
  put_bytes(record(44) + 306, {'9', '9'});
  finish();
  ASSERT_EQ(ctx.r3, 1u);
  ASSERT_EQ(u32(show::kPhotoCount), 40u);
  for (uint32_t i = 0; i < 40; ++i) EXPECT_EQ(u32(show::kMatches + 4 * i), by_date[i]) << i;

  // The slideshow's start: the first 27 are wanted.
  put_u32(show::kFilesToRead, 27);
  for (uint32_t i = 0; i < 27; ++i) put_u32(show::kReadWanted + 4 * i, 1);
  std::vector<uint32_t> read;
  for (uint32_t step = 0; step < 100; ++step) {
    pump(0);
    if (u32(show::kReadPhase) == 1 && u32(show::kReadStatus) == 5) {
      read.push_back(u32(show::kReadRecord));
      EXPECT_EQ(u32(show::kReadDestination),
                kArena + 0x5840000 + 0x100000 * u32(show::kSlotCursor));
      put_u32(show::kReadStatus, 7);
    }
  }
  EXPECT_EQ(read, std::vector<uint32_t>(by_date.begin(), by_date.begin() + 27));
  EXPECT_EQ(u32(show::kSlotCursor), 27u);
}

// A listing that claims more records than its buffer's 512 reads no table
// entry past them: the word behind the table points at a matching record.
TEST_F(PhotoLoaderTest, DeliveredCountIsBoundedByTheBuffer) {
  put_u32(kOpResult, 1);
  put_u32(kDelivered, 600);
  name(511, "240101120000_1A2B3C4D5E6F");
  put_string(0x83100000 + 264, "240101120001_1A2B3C4D5E6F");
  put_u32(show::kAllRecords + 4 * 512, 0x83100000);
  finish();
  EXPECT_EQ(u32(show::kPhotoCount), 1u);
  EXPECT_EQ(u32(show::kMatches), record(511));
}

TEST_F(PhotoLoaderTest, PumpRecordsEachReadsOutcomeAndSkipsUnwantedFiles) {
  put_u32(show::kPhotoCount, 3);
  put_u32(show::kFilesToRead, 2);
  put_u32(show::kReadWanted + 4, 1);
  put_u32(show::kReadWanted + 8, 1);
  put_u32(show::kMatches + 4, 0x11110000);
  put_u32(show::kMatches + 8, 0x22220000);
  pump(0);
  EXPECT_EQ(u32(show::kReadRecord), 0x11110000u);
  EXPECT_EQ(u32(show::kNextFile), 2u);
  pump(0);  // still running
  EXPECT_EQ(u32(show::kSlotCursor), 0u);
  put_u32(show::kReadStatus, 7);
  put_u32(0x83296CD4, 4321);
  put_u32(0x83983C58, 2);
  pump(0);
  EXPECT_EQ(u32(show::kSlotBytes), 4321u);
  EXPECT_EQ(u32(show::kSlotLayout), 1u);
  EXPECT_EQ(u32(show::kSlotRead), 1u);
  EXPECT_EQ(u32(show::kReadStatus), 0u);
  pump(0);
  EXPECT_EQ(u32(show::kReadRecord), 0x22220000u);
  EXPECT_EQ(u32(show::kReadDestination), kArena + 0x5940000u);
  put_u32(show::kReadStatus, 8);
  pump(0);
  EXPECT_EQ(u32(show::kSlotRead + 4), 0u);
  EXPECT_EQ(u32(show::kSlotCursor), 2u);
  put_u32(show::kReadRecord, 0);
  pump(0);  // every file read: nothing more is issued
  EXPECT_EQ(u32(show::kReadRecord), 0u);
  EXPECT_EQ(u32(show::kReadPhase), 0u);
}

// Without photos the finisher neither waits nor closes; with photos it
// clears the reading flag and closes the idle operation.
TEST_F(PhotoLoaderTest, FinisherEndsTheReadingOnlyWithPhotos) {
  put_u32(show::kPhotoReading, 1);
  put_u32(kOpState, 3);
  pump(1);
  EXPECT_EQ(u32(show::kPhotoReading), 1u);
  EXPECT_EQ(u32(kOpState), 3u);
  put_u32(show::kPhotoCount, 2);
  put_u32(kOpState, 7);
  pump(1);
  EXPECT_EQ(u32(show::kPhotoReading), 0u);
}

// Slots 0-4 read, slot 2 failed, slot 3 of layout code 7: slots 0, 1 and 4
// become textures 0, 1 and 2; slot 4 is a standard (831-wide) photo.
TEST_F(PhotoLoaderTest, TexturePassKeepsUsablePhotosContiguous) {
  std::vector<uint8_t> pixels(16 * 8 * 4, 0x80);
  const std::vector<uint8_t> file = platform::d3d::EncodeImage(pixels.data(), 64, 16, 8, 90);
  const uint32_t layouts[5] = {0, 0, 0, 7, 1};
  for (uint32_t k = 0; k < 5; ++k) {
    put_bytes(kArena + 0x5840000 + 0x100000 * k, file.data(), file.size());
    put_u32(show::kSlotBytes + 4 * k, static_cast<uint32_t>(file.size()));
    put_u32(show::kSlotRead + 4 * k, k == 2 ? 0 : 1);
    put_u32(show::kSlotLayout + 4 * k, layouts[k]);
  }
  put_u32(show::kSlotCursor, 5);
  platform::d3d::CallLog().clear();
  sub_826C0178(ctx, base);
  EXPECT_EQ(u32(show::kSlotCursor), 3u);
  for (uint32_t n = 0; n < 3; ++n)
    EXPECT_EQ(u32(show::kTexturePointers + 4 * n), 0x83972670u + 52 * n);
  const auto headers = platform::d3d::CallLog().records("SetTextureHeader");
  ASSERT_EQ(headers.size(), 3u);
  const uint64_t widths[3] = {1108, 1108, 831};
  for (uint32_t n = 0; n < 3; ++n) {
    EXPECT_EQ(headers[n].args[0], widths[n]);
    EXPECT_EQ(headers[n].args[9], 0x83972670u + 52 * n);
  }
  const auto placed = platform::d3d::CallLog().records("OffsetResourceAddress");
  ASSERT_EQ(placed.size(), 3u);
  EXPECT_EQ(placed[2].args[1], kArena + 0x14C0000u + 2 * 0x280000u);
  const auto decoded = platform::d3d::CallLog().records("DecodeImage");
  ASSERT_EQ(decoded.size(), 3u);
  for (const auto& d : decoded) EXPECT_EQ(d.args[5], 0u);
}

TEST_F(PhotoLoaderTest, UndecodableFileLeavesItsHeaderToTheNextPhoto) {
  std::vector<uint8_t> pixels(16 * 8 * 4, 0x40);
  const std::vector<uint8_t> file = platform::d3d::EncodeImage(pixels.data(), 64, 16, 8, 90);
  put_bytes(kArena + 0x5840000, {1, 2, 3, 4});
  put_u32(show::kSlotBytes, 4);
  put_bytes(kArena + 0x5940000, file.data(), file.size());
  put_u32(show::kSlotBytes + 4, static_cast<uint32_t>(file.size()));
  put_u32(show::kSlotRead, 1);
  put_u32(show::kSlotRead + 4, 1);
  put_u32(show::kSlotLayout + 4, 1);
  put_u32(show::kSlotCursor, 2);
  platform::d3d::CallLog().clear();
  sub_826C0178(ctx, base);
  EXPECT_EQ(u32(show::kSlotCursor), 1u);
  const auto headers = platform::d3d::CallLog().records("SetTextureHeader");
  ASSERT_EQ(headers.size(), 2u);
  EXPECT_EQ(headers[1].args[9], 0x83972670u);
  EXPECT_EQ(headers[1].args[0], 831u);
}

}  // namespace
}  // namespace velra::test
