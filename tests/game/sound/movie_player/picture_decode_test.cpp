// Decoding a picture and completing its entry: frame pictures complete at
// once, a first field stays pending until its second field, reference
// holding in mode 3, a decode that consumes nothing or fails frees the
// entry, the reference data positions, the user-data copy (bounded to a slot
// that has a buffer), the first-output record and the statistics index; and
// passing over a skipped picture.
#include "picture_store_fixture.h"
#include "sound/streaming/buffer_objects.h"
#include "sound/video_decoder/decoder_calls.h"

namespace velra::test {
namespace {

using namespace game::movie_player;
using game::streaming::DataBufferInterface;
using game::streaming::FileReaderObject;

class PictureDecodeTest : public VideoPictureStoreTest {
 protected:
  using Decoder = VideoDecoderInstance;
  static constexpr uint32_t kDecodeCore = 0x40570000;  // a decoder instance in use
  static constexpr uint32_t kRing = 0x40580000;        // the chunk buffer's memory
  static constexpr uint32_t kRingSize = 0x1000;
  static constexpr uint32_t kSliceData = 0x82A79500;  // the picture type's slice-data routine
  static constexpr uint32_t kSliceRegion = 0x40560000;

  void SetUp() override {
    VideoPictureStoreTest::SetUp();
    header(HeaderResults::kStructure, kFramePicture);
    header(HeaderResults::kCodingType, kPictureI);
    put_u32(store + PS::kCore, kDecodeCore);
    put_u32(kDecodeCore + Decoder::kState, 2);
    put_u32(kDecodeCore + Decoder::kLastMacroblock, 329);
    put_u32(kDecodeCore + Decoder::kSliceRoutine, kSliceData);
    // The input chunk buffer is a file-reader object over kRing.
    sub_829B5250(ctx, base);  // the file-system lock
    const uint32_t ring_ops[] = {0x829A8238, 0x829A82C0, 0x829A83B0, 0x829A84A8,
                                 0x829A8520, 0x829A84E8, 0x829A83E8};
    for (uint32_t k = 0; k < 7; ++k) {
      put_u32(game::streaming::kFileReaderTable + DataBufferInterface::kRelease + 4 * k,
              ring_ops[k]);
    }
    auto& reader = guest::at<FileReaderObject>(base, kChunkBuffer);
    reader.table = game::streaming::kFileReaderTable;
    reader.tag = game::streaming::kFileReaderTag;
    reader.buffer = kRing;
    reader.size = static_cast<int32_t>(kRingSize);
    // The slice-data routine takes the rest of `consumed` (past the slice's
    // start code, which its header consumed) and counts 100 and 7 in the
    // decoder's counters +616 (through the picture addend) and +620; a
    // complete slice ends on the picture's last macroblock.
    fake(kSliceData, [this](PPCContext& c, uint8_t* b) {
      const uint32_t decoder = guest::r32(c.r3), port = guest::r32(c.r4);
      game::video_decoder::port_lock(c, b, port, consumed - 4, kSliceRegion);
      game::video_decoder::port_release(c, b, port, kSliceRegion);
      put_u32(decoder + Decoder::kPictureAddend, 100);
      put_u32(decoder + Decoder::kSecondCount, u32(decoder + Decoder::kSecondCount) + 7);
      if (complete) put_u32(decoder + Decoder::kFillEnd, u32(decoder + Decoder::kLastMacroblock));
    });
  }
  // The chunk buffer holds `data` (from the ring's start) and nothing else.
  void input(const std::vector<uint8_t>& data) {
    put_bytes(kRing, data.data(), data.size());
    auto& reader = guest::at<FileReaderObject>(base, kChunkBuffer);
    reader.data = static_cast<int32_t>(data.size());
    reader.free = static_cast<int32_t>(kRingSize - data.size());
    reader.read_pos = 0;
    reader.write_pos = static_cast<int32_t>(data.size());
  }
  // A slice of `bytes` bytes (start code, header, macroblocks), then the
  // next picture's start code.
  static std::vector<uint8_t> coded_slice(uint32_t bytes) {
    std::vector<uint8_t> out = {0x00, 0x00, 0x01, 0x01, 0x42};  // quantiser 8, no extra
    out.resize(bytes, 0x55);
    out.insert(out.end(), {0x00, 0x00, 0x01, 0x00});
    return out;
  }
  // Decodes `stream` (by default one slice of `consumed` bytes) into the
  // pending first field, else into `target`: the entries before it are held,
  // so that it is the first free one.
  uint32_t decode() {
    input(stream.empty() ? coded_slice(consumed) : stream);
    for (uint32_t i = 0; i < 16; ++i) put_u32(entry(i) + PE::kBusy, entry(i) < target ? 1 : 0);
    return run(sub_829CA610, instance, kChunkBuffer);
  }
  // Input bytes counted as consumed.
  uint64_t consumed_total() const { return u64(instance + VDI::kDiscarded); }
  // Bytes the chunk buffer still holds.
  int32_t unread() const { return guest::at<FileReaderObject>(base, kChunkBuffer).data; }
  // Pictures the movie layer has heard of as completed or as skipped.
  uint32_t completed() const { return u32(instance + VDI::kCompleted); }
  uint32_t skipped() const { return u32(instance + VDI::kSkipped); }
  // A current time record whose every word differs, to see where it is copied.
  void current_record(uint32_t ticks) {
    const uint32_t record = instance + VDI::kCurrentRecord;
    for (uint32_t i = 0; i < TimeRecord::kSize; i += 4) put_u32(record + i, 0x0C000000 + i);
    put_u32(record + TimeRecord::kTicks, ticks);
  }
  // Codes recorded on the instance (the module's own record is not counted).
  std::vector<uint32_t> instance_errors() const {
    std::vector<uint32_t> out;
    for (auto [at, code] : errors) {
      if (at == instance) out.push_back(code);
    }
    return out;
  }

  uint32_t target = 0;
  uint32_t consumed = 1500;
  bool complete = true;
  std::vector<uint8_t> stream;
};

TEST_F(PictureDecodeTest, FramePictureCompletesAtOnce) {
  target = entry(5);
  put_u32(kDecodeCore + 144, 0x1440);
  put_u32(kDecodeCore + 148, 0x1480);
  put_u32(store + PS::kDecodeState, kSkipP);
  put_u32(store + PS::kSequenceEnds, 2);
  put_u32(store + PS::kOrderWord, 1);
  put_u32(store + PS::kLateSkips, 4);
  put_u32(store + PS::kHeaderSeen, 1);
  put_u32(instance + VDI::kCompleted, 6);
  current_record(4321);
  EXPECT_EQ(decode(), 0u);
  EXPECT_EQ(u32(target + PE::kState), static_cast<uint32_t>(kPictureDecoded));
  EXPECT_EQ(u32(target + PE::kSequence), 2u);
  EXPECT_EQ(u32(target + PE::kPosition0), 101u);
  EXPECT_EQ(u32(target + PE::kPosition1), 7u);
  EXPECT_EQ(u32(store + PS::kPendingField), 0u);
  EXPECT_EQ(state(), static_cast<uint32_t>(kSkipB));
  EXPECT_EQ(u32(store + PS::kLateSkips), 0u);
  EXPECT_EQ(u32(store + PS::kHeaderSeen), 0u);
  EXPECT_EQ(u32(instance + VDI::kFrameTotal0), 100u);
  EXPECT_EQ(u32(instance + VDI::kFrameTotal1), 7u);
  // The entry takes the current time record and joins the display-order statistics.
  EXPECT_EQ(bytes(target + PE::kTimeRecord, TimeRecord::kSize),
            bytes(instance + VDI::kCurrentRecord, TimeRecord::kSize));
  EXPECT_EQ(u32(target + PE::kWord76), 4321u);
  EXPECT_EQ(completed(), 7u);  // the movie layer hears of one more picture
  EXPECT_EQ(consumed_total(), 1500u);
  EXPECT_EQ(unread(), 4) << "the next picture's start code stays";
  // The core's two statistics words are copied into the instance.
  EXPECT_EQ(u32(instance + VDI::kCoreStats), 0x1440u);
  EXPECT_EQ(u32(instance + VDI::kCoreStats + 4), 0x1480u);
}

TEST_F(PictureDecodeTest, FirstFieldStaysPendingUntilItsSecondField) {
  target = entry(2);
  put_u32(instance + VDI::kCoreStats, 0xEEEEEEEE);
  header(HeaderResults::kStructure, 1);
  put_u32(store + PS::kDecodeState, kSkipP);
  EXPECT_EQ(decode(), 0u);
  EXPECT_EQ(u32(store + PS::kPendingField), target);
  EXPECT_EQ(u32(target + PE::kState), static_cast<uint32_t>(kPictureTaken));
  EXPECT_EQ(state(), static_cast<uint32_t>(kSkipB));
  EXPECT_EQ(completed(), 1u);  // the movie layer hears of the first field
  EXPECT_EQ(u32(instance + VDI::kCoreStats), 0xEEEEEEEEu);  // no statistics yet

  target = entry(3);  // not taken: the pending entry receives the second field
  header(HeaderResults::kStructure, 2);
  EXPECT_EQ(decode(), 0u);
  EXPECT_EQ(u32(store + PS::kPendingField), 0u);
  EXPECT_EQ(u32(entry(2) + PE::kState), static_cast<uint32_t>(kPictureDecoded));
  EXPECT_EQ(u32(entry(3) + PE::kState), 0u);
  EXPECT_EQ(state(), static_cast<uint32_t>(kSkipB));  // a second field leaves the state
  EXPECT_EQ(completed(), 2u);
}

TEST_F(PictureDecodeTest, ModeThreeHoldsReferencePictures) {
  struct Case {
    int32_t mode, type;
    uint32_t state;
  };
  const Case cases[] = {{3, kPictureI, 4},
                        {3, kPictureP, 4},
                        {3, kPictureB, 2},
                        {0, kPictureI, 2},
                        {2, kPictureP, 2}};
  for (const Case& c : cases) {
    target = entry(1);
    put_u32(target + PE::kState, kPictureFree);
    put_u32(instance + VDI::kReferenceMode, static_cast<uint32_t>(c.mode));
    header(HeaderResults::kCodingType, static_cast<uint32_t>(c.type));
    EXPECT_EQ(decode(), 0u);
    EXPECT_EQ(u32(target + PE::kState), c.state) << c.mode << " / " << c.type;
  }
}

TEST_F(PictureDecodeTest, NothingConsumedOrAFailureFreesTheEntry) {
  // The chunk buffer begins with the next picture: no slice, nothing consumed.
  target = entry(4);
  stream = {0x00, 0x00, 0x01, 0x00, 0x00, 0x0F};
  EXPECT_EQ(decode(), 0u);
  EXPECT_EQ(u32(target + PE::kState), 0u);
  EXPECT_EQ(completed(), 0u);
  EXPECT_TRUE(instance_errors().empty());
  EXPECT_EQ(unread(), 6);

  put_u32(store + PS::kPendingField, entry(6));  // a pending first field keeps its entry
  put_u32(entry(6) + PE::kState, kPictureTaken);
  EXPECT_EQ(decode(), 0u);
  EXPECT_EQ(u32(entry(6) + PE::kState), static_cast<uint32_t>(kPictureTaken));
  put_u32(store + PS::kPendingField, 0);

  // A failing core status (the core refuses an MPEG-2 stream) records the
  // decode code; the core takes nothing from the input.
  stream.clear();
  put_u32(kDecodeCore + Decoder::kStreamKind, 2);
  EXPECT_EQ(decode(), kErrSliceDecode);
  EXPECT_EQ(instance_errors(), (std::vector<uint32_t>{kErrSliceDecode}));
  EXPECT_EQ(u32(target + PE::kState), 0u);
  EXPECT_EQ(consumed_total(), 0u);
  EXPECT_EQ(completed(), 0u);
  put_u32(kDecodeCore + Decoder::kStreamKind, 1);

  // The data running out (-2) is no error once bytes were consumed: a slice
  // that stops short of the last macroblock with no start code after it.
  complete = false;
  stream = coded_slice(900);
  stream.resize(900);
  EXPECT_EQ(decode(), 0u);
  EXPECT_EQ(consumed_total(), 900u);
  EXPECT_EQ(completed(), 1u);
  // With none consumed (one byte, no start code) the status itself is recorded.
  put_u32(target + PE::kState, kPictureFree);  // taken again for the next picture
  stream = {0x00};
  EXPECT_EQ(decode(), 0xFFFFFFFEu);
  EXPECT_EQ(instance_errors(), (std::vector<uint32_t>{kErrSliceDecode, 0xFFFFFFFE}));
  EXPECT_EQ(u32(target + PE::kState), 0u);
  EXPECT_EQ(completed(), 1u);
  EXPECT_EQ(consumed_total(), 900u);
}

TEST_F(PictureDecodeTest, ReferencePositionsInModeThree) {
  constexpr uint32_t kOut = 0x83E06000;
  const uint32_t older = entry(0), newer = entry(1);
  put_u32(store + PS::kOlderReference, older);
  put_u32(store + PS::kNewerReference, newer);
  put_u32(older + PE::kPosition0, 10);
  put_u32(older + PE::kPosition1, 20);
  put_u32(newer + PE::kPosition0, 300);
  put_u32(newer + PE::kPosition1, 400);
  struct Case {
    int32_t mode, type;
    uint32_t first, second;
  };
  const Case cases[] = {
      {3, kPictureP, 10, 20}, {3, kPictureB, 310, 420}, {3, kPictureI, 0, 0}, {0, kPictureB, 0, 0}};
  for (const Case& c : cases) {
    put_u32(instance + VDI::kReferenceMode, static_cast<uint32_t>(c.mode));
    header(HeaderResults::kCodingType, static_cast<uint32_t>(c.type));
    guest::fill_guest(base, kOut, 0xAA, 8);
    ctx.r6 = kOut + 4;
    EXPECT_EQ(run(sub_829C8290, instance, store, kOut), c.second);
    EXPECT_EQ(u32(kOut), c.first) << c.mode << " / " << c.type;
    EXPECT_EQ(u32(kOut + 4), c.second);
  }
}

TEST_F(PictureDecodeTest, UserDataGoesToTheEntrysBufferOnly) {
  constexpr uint32_t kScratch = 0x40600000, kBuffer = 0x40600100;
  const uint32_t scratch = store + PS::kUserData + UserDataTable::kScratch;
  const uint32_t entry_slot = store + PS::kUserData + UserDataTable::kBuffers + 8 * 3;
  put_u32(scratch, kScratch);
  put_u32(scratch + 4, 5);
  put_bytes(kScratch, {1, 2, 3, 4, 5, 6});
  put_u32(entry(3) + PE::kUserDataSlot, entry_slot);
  put_u32(entry_slot, kBuffer);
  put_u32(kBuffer + 5, 0xEEEEEEEE);
  target = entry(3);
  EXPECT_EQ(decode(), 0u);
  EXPECT_EQ(bytes(kBuffer, 5), (std::vector<uint8_t>{1, 2, 3, 4, 5}));
  EXPECT_EQ(u32(kBuffer + 5), 0xEEEEEEEEu);
  EXPECT_EQ(u32(entry_slot + 4), 5u);

  // A slot without a buffer (more entries than buffers) takes nothing.
  put_u32(entry_slot, 0);
  put_u32(entry_slot + 4, 9);
  ctx.r3 = entry_slot;
  ctx.r4 = scratch;
  sub_829C8460(ctx, base);
  EXPECT_EQ(u32(entry_slot + 4), 0u);
}

TEST_F(PictureDecodeTest, DecodeTimeJoinsTheStatisticsOfItsTypeOnly) {
  // The count words of the six 32-byte statistics records and the guard word
  // just past them.
  const auto counts = [&] {
    std::vector<uint32_t> out;
    for (uint32_t k = 0; k <= 6; ++k) out.push_back(u32(instance + VDI::kStatistics + 32 * k + 24));
    return out;
  };
  put_u32(instance + VDI::kStatistics + 32 * 6 + 24, 0xAAAAAAAA);
  for (int32_t type : {kPictureB, 6, -1}) {
    target = entry(0);
    header(HeaderResults::kCodingType, static_cast<uint32_t>(type));
    EXPECT_EQ(decode(), 0u);
    EXPECT_EQ(counts(), (std::vector<uint32_t>{0, 0, 0, 1, 0, 0, 0xAAAAAAAA})) << type;
  }
}

TEST_F(PictureDecodeTest, FirstOutputRecordIsFilledOnce) {
  // The current picture: 00:00:03 picture 5 with 2 extra pictures, at 29.97
  // (index 4) without drop frame: (90,000 + 1,000 x (5 + extra)) / 10 ticks
  // at 2,997 per second.
  put_u32(kFrameRateTable + 4 * 4, 29970);
  put_u32(kConverterTable + 4 * (2 * 4), 0x829C5948);
  const uint32_t code = instance + VDI::kCurrentRecord + TimeRecord::kCode;
  put_u32(code + TimeCode::kRateIndex, 4);
  put_u32(code + TimeCode::kSeconds, 3);
  put_u32(code + TimeCode::kPictures, 5);
  struct Case {
    int32_t state, option4;
    uint32_t ticks;
  };
  const Case cases[] = {{kDecodeAll, 1, 8500}, {kSkipB, 1, 8700}, {kDecodeAll, 0, 8700}};
  const uint32_t record = instance + VDI::kFirstOutput;
  for (const Case& c : cases) {
    put_u32(record, 0);
    put_u32(store + PS::kDecodeState, static_cast<uint32_t>(c.state));
    set_option(4, c.option4);
    put_u32(code + TimeCode::kExtra, 2);
    put_u32(instance + VDI::kTickBase, 1000);
    run(sub_829C8310, instance);
    EXPECT_EQ(u32(record), 1u);
    EXPECT_EQ(u32(record + TimeRecord::kTicks), c.ticks) << c.state << " / " << c.option4;
    EXPECT_EQ(u32(record + TimeRecord::kRate), 2997u);
    EXPECT_EQ(u32(code + TimeCode::kExtra), 2u);  // the current record keeps its count
  }
  EXPECT_TRUE(errors.empty());
  put_u32(instance + VDI::kTickBase, 0);
  run(sub_829C8310, instance);  // valid: kept
  EXPECT_EQ(u32(record + TimeRecord::kTicks), 8700u);
}

TEST_F(PictureDecodeTest, SkippingPassesOverThePicture) {
  // The resynchronisation passes over a slice (its start code and 636
  // bytes) to the next picture's start code.
  std::vector<uint8_t> data = {0x00, 0x00, 0x01, 0x01};
  data.resize(640, 0x55);
  data.insert(data.end(), {0x00, 0x00, 0x01, 0x00, 0x00, 0x0F});
  input(data);
  header(HeaderResults::kCodingType, kPictureP);
  // A current record before the first output is kept as the early record.
  current_record(700);
  put_u32(instance + VDI::kFirstOutput + TimeRecord::kTicks, 701);
  guest::fill_guest(base, instance + InstanceTiming::kEarlyRecord, 0xAA, TimeRecord::kSize);
  EXPECT_EQ(run(sub_829C9750, instance, kChunkBuffer), 0u);
  EXPECT_TRUE(instance_errors().empty());
  EXPECT_EQ(consumed_total(), 640u);
  EXPECT_EQ(unread(), 6);
  EXPECT_EQ(u32(store + PS::kFirstFieldSkipped), 1u);
  EXPECT_EQ(skipped(), 1u);  // the movie layer hears of one skipped picture
  EXPECT_EQ(completed(), 0u);
  EXPECT_EQ(bytes(instance + InstanceTiming::kEarlyRecord, TimeRecord::kSize),
            bytes(instance + VDI::kCurrentRecord, TimeRecord::kSize));

  // Already on a picture start code: nothing more is passed over. A second
  // field leaves the mark.
  put_u32(store + PS::kFirstFieldSkipped, 0);
  guest::store_u8(base, store + PS::kHeader + HeaderResults::kSecondField, 1);
  EXPECT_EQ(run(sub_829C9750, instance, kChunkBuffer), 0u);
  EXPECT_EQ(consumed_total(), 640u);
  EXPECT_EQ(u32(store + PS::kFirstFieldSkipped), 0u);
  EXPECT_EQ(skipped(), 2u);

  // The data running out before a picture-level start code records the pass
  // code; it neither marks nor counts the picture.
  guest::store_u8(base, store + PS::kHeader + HeaderResults::kSecondField, 0);
  data.resize(640);
  input(data);
  EXPECT_EQ(run(sub_829C9750, instance, kChunkBuffer), kErrSlicePass);
  EXPECT_EQ(instance_errors(), (std::vector<uint32_t>{kErrSlicePass}));
  EXPECT_EQ(u32(store + PS::kFirstFieldSkipped), 0u);
  EXPECT_EQ(skipped(), 2u);
}

}  // namespace
}  // namespace velra::test
