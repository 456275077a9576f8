// Decoding a picture and completing its entry: frame pictures complete at
// once, a first field stays pending until its second field, reference
// holding in mode 3, a decode that consumes nothing or fails frees the
// entry, the reference data positions, the user-data copy (bounded to a slot
// that has a buffer), the first-output record and the statistics index; and
// passing over a skipped picture.
#include "picture_store_fixture.h"

namespace velra::test {
namespace {

using namespace game::movie_player;

class PictureDecodeTest : public VideoPictureStoreTest {
 protected:
  void SetUp() override {
    VideoPictureStoreTest::SetUp();
    header(HeaderResults::kStructure, kFramePicture);
    header(HeaderResults::kCodingType, kPictureI);
    // The decode targets: the pending first field or entry `target`, with
    // frame words 100 and 7.
    actions[0x829C8050] = [this](PPCContext& c, uint8_t* b) {
      const uint32_t pending = guest::load_u32(b, store + PS::kPendingField);
      const uint32_t e = pending != 0 ? pending : target;
      guest::store_u32(b, e + PE::kState, kPictureTaken);
      guest::store_u32(b, guest::r32(c.r6), e);
      guest::store_u32(b, guest::r32(c.r5) + 56, 100);
      guest::store_u32(b, guest::r32(c.r5) + 60, 7);
      c.r3 = 0;
    };
    actions[0x829D95E0] = [this](PPCContext&, uint8_t*) { consume(consumed); };
  }
  uint32_t decode() { return run(sub_829CA610, instance, kChunkBuffer); }

  uint32_t target = 0;
  uint32_t consumed = 1500;
};

TEST_F(PictureDecodeTest, FramePictureCompletesAtOnce) {
  target = entry(5);
  put_u32(store + PS::kDecodeState, kSkipP);
  put_u32(store + PS::kSequenceEnds, 2);
  put_u32(store + PS::kOrderWord, 1);
  put_u32(store + PS::kLateSkips, 4);
  put_u32(store + PS::kHeaderSeen, 1);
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
  EXPECT_EQ(calls_to(0x829C9818), (std::vector<MovieCall>{{0x829C9818, instance, target}}));
  EXPECT_EQ(calls_to(0x829C2BC8), (std::vector<MovieCall>{{0x829C2BC8, instance, 1}}));
  EXPECT_EQ(calls_to(0x829C7648), (std::vector<MovieCall>{{0x829C7648, instance, 1500}}));
  EXPECT_EQ(calls_to(0x829D60B8).size(), 1u);
}

TEST_F(PictureDecodeTest, FirstFieldStaysPendingUntilItsSecondField) {
  target = entry(2);
  header(HeaderResults::kStructure, 1);
  put_u32(store + PS::kDecodeState, kSkipP);
  EXPECT_EQ(decode(), 0u);
  EXPECT_EQ(u32(store + PS::kPendingField), target);
  EXPECT_EQ(u32(target + PE::kState), static_cast<uint32_t>(kPictureTaken));
  EXPECT_EQ(state(), static_cast<uint32_t>(kSkipB));
  EXPECT_EQ(calls_to(0x829C2BC8).size(), 1u);  // the movie layer hears of the first field
  EXPECT_TRUE(calls_to(0x829D60B8).empty());

  target = entry(3);  // not taken: the pending entry receives the second field
  header(HeaderResults::kStructure, 2);
  EXPECT_EQ(decode(), 0u);
  EXPECT_EQ(u32(store + PS::kPendingField), 0u);
  EXPECT_EQ(u32(entry(2) + PE::kState), static_cast<uint32_t>(kPictureDecoded));
  EXPECT_EQ(u32(entry(3) + PE::kState), 0u);
  EXPECT_EQ(state(), static_cast<uint32_t>(kSkipB));  // a second field leaves the state
  EXPECT_EQ(calls_to(0x829C2BC8).size(), 2u);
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
    put_u32(instance + VDI::kReferenceMode, static_cast<uint32_t>(c.mode));
    header(HeaderResults::kCodingType, static_cast<uint32_t>(c.type));
    EXPECT_EQ(decode(), 0u);
    EXPECT_EQ(u32(target + PE::kState), c.state) << c.mode << " / " << c.type;
  }
}

TEST_F(PictureDecodeTest, NothingConsumedOrAFailureFreesTheEntry) {
  target = entry(4);
  consumed = 0;
  EXPECT_EQ(decode(), 0u);
  EXPECT_EQ(u32(target + PE::kState), 0u);
  EXPECT_TRUE(calls_to(0x829C2BC8).empty());

  put_u32(store + PS::kPendingField, entry(6));  // a pending first field keeps its entry
  EXPECT_EQ(decode(), 0u);
  EXPECT_EQ(u32(entry(6) + PE::kState), static_cast<uint32_t>(kPictureTaken));
  put_u32(store + PS::kPendingField, 0);

  consumed = 900;
  std::vector<uint32_t> mapped;
  actions[0x829C76A0] = [&mapped](PPCContext& c, uint8_t*) {
    mapped = {guest::r32(c.r4), guest::r32(c.r5), guest::r32(c.r6)};
  };
  answers[0x829D95E0] = 0xFFFFFFF0;
  answers[0x829C76A0] = kErrSliceDecode;
  EXPECT_EQ(decode(), kErrSliceDecode);
  EXPECT_EQ(mapped, (std::vector<uint32_t>{0xFFFFFFF0, 900, kErrSliceDecode}));
  EXPECT_EQ(u32(target + PE::kState), 0u);
  EXPECT_EQ(calls_to(0x829C7648).back(), (MovieCall{0x829C7648, instance, 900}));
  EXPECT_TRUE(calls_to(0x829C2BC8).empty());
}

TEST_F(PictureDecodeTest, NoEntryLeavesThePictureForLater) {
  actions.erase(0x829C8050);  // the least form answers -1: no buffer free
  EXPECT_EQ(decode(), 0u);
  EXPECT_TRUE(calls_to(0x829D95E0).empty());
  EXPECT_TRUE(calls_to(0x829C7648).empty());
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
  for (auto [type, calls] : {std::pair<int32_t, size_t>{kPictureB, 1}, {6, 1}, {-1, 1}}) {
    target = entry(0);
    header(HeaderResults::kCodingType, static_cast<uint32_t>(type));
    EXPECT_EQ(decode(), 0u);
    EXPECT_EQ(calls_to(0x829D35D0).size(), calls) << type;
  }
  EXPECT_EQ(calls_to(0x829D35D0)[0].r3, instance + VDI::kStatistics + 32 * 3);
}

TEST_F(PictureDecodeTest, FirstOutputRecordIsFilledOnce) {
  // The conversion answers 1,000 ticks per extra picture plus 90,000, at 30,000.
  actions[0x829C57B8] = [](PPCContext& c, uint8_t* b) {
    const uint32_t extra = guest::load_u32(b, guest::r32(c.r3) + TimeCode::kExtra);
    guest::store_u32(b, guest::r32(c.r4), 90000 + 1000 * extra);
    guest::store_u32(b, guest::r32(c.r5), 30000);
  };
  struct Case {
    int32_t state, option4;
    uint32_t ticks;
  };
  const Case cases[] = {{kDecodeAll, 1, 89000}, {kSkipB, 1, 91000}, {kDecodeAll, 0, 91000}};
  const uint32_t record = instance + VDI::kFirstOutput;
  for (const Case& c : cases) {
    put_u32(record, 0);
    put_u32(store + PS::kDecodeState, static_cast<uint32_t>(c.state));
    set_option(4, c.option4);
    put_u32(instance + VDI::kCurrentRecord + TimeRecord::kCode + TimeCode::kExtra, 2);
    put_u32(instance + VDI::kTickBase, 1000);
    run(sub_829C8310, instance);
    EXPECT_EQ(u32(record), 1u);
    EXPECT_EQ(u32(record + TimeRecord::kTicks), c.ticks) << c.state << " / " << c.option4;
    EXPECT_EQ(u32(record + TimeRecord::kRate), 30000u);
  }
  put_u32(instance + VDI::kTickBase, 0);
  run(sub_829C8310, instance);  // valid: kept
  EXPECT_EQ(u32(record + TimeRecord::kTicks), 91000u);
}

TEST_F(PictureDecodeTest, SkippingPassesOverThePicture) {
  std::vector<uint32_t> mapped;
  actions[0x829C76A0] = [&mapped](PPCContext& c, uint8_t*) {
    mapped = {guest::r32(c.r4), guest::r32(c.r5), guest::r32(c.r6)};
  };
  actions[0x829D96D0] = [this](PPCContext&, uint8_t*) { consume(640); };
  answers[0x829D96D0] = 0xFFFFFFFE;  // -2 with bytes consumed
  header(HeaderResults::kCodingType, kPictureP);
  EXPECT_EQ(run(sub_829C9750, instance, kChunkBuffer), 0u);
  EXPECT_EQ(mapped, (std::vector<uint32_t>{0xFFFFFFFE, 640, kErrSlicePass}));
  EXPECT_EQ(u32(store + PS::kFirstFieldSkipped), 1u);
  EXPECT_EQ(calls_to(0x829C2C00), (std::vector<MovieCall>{{0x829C2C00, instance, 1}}));
  EXPECT_EQ(calls_to(0x829C8028).size(), 1u);

  put_u32(store + PS::kFirstFieldSkipped, 0);  // a second field leaves the mark
  guest::store_u8(base, store + PS::kHeader + HeaderResults::kSecondField, 1);
  EXPECT_EQ(run(sub_829C9750, instance, kChunkBuffer), 0u);
  EXPECT_EQ(u32(store + PS::kFirstFieldSkipped), 0u);

  guest::store_u8(base, store + PS::kHeader + HeaderResults::kSecondField, 0);
  answers[0x829C76A0] = kErrSlicePass;
  EXPECT_EQ(run(sub_829C9750, instance, kChunkBuffer), kErrSlicePass);
  EXPECT_EQ(u32(store + PS::kFirstFieldSkipped), 0u);
  EXPECT_EQ(calls_to(0x829C2C00).size(), 2u);
}

}  // namespace
}  // namespace velra::test
