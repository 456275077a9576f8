// Handing out and taking back pictures: the information record of the
// entry's frame slot, nothing handed out without a picture or while the
// output is not ready, numbered access, a second release refused with
// 0xFF000F0E, a release of another picture with 0xFF000F0F, and a held
// reference that stays a released reference.
#include "picture_store_fixture.h"

namespace velra::test {
namespace {

using namespace game::movie_player;

class PictureHandoutTest : public VideoPictureStoreTest {
 protected:
  static constexpr uint32_t kOutInfo = 0x83E08000, kOutNumber = 0x83E08004;
  static constexpr uint32_t kBehind = 0x7FFFFFFF;  // the largest first order key

  void SetUp() override {
    VideoPictureStoreTest::SetUp();
    // Every picture is due (option 14); pacing is off, so its gate opens.
    put_u32(instance + VDI::kOptions + 4 * 14, 1);
  }
  // Makes e the next picture to present: decoded (unless it already is), the
  // other decoded entries moved behind it in display order, and the input
  // ended so that it is offered even alone.
  void next(uint32_t e) {
    put_u32(store + PS::kEndFlag, 1);
    for (uint32_t i = 0; i < 16; ++i) {
      const uint32_t state = u32(entry(i) + PE::kState);
      const bool decoded = state == kPictureDecoded || state == kPictureHeldReference;
      if (entry(i) == e) {
        if (!decoded) put_u32(e + PE::kState, kPictureDecoded);
        if (u32(e + PE::kSequence) == kBehind) put_u32(e + PE::kSequence, 0);  // moved before
      } else if (decoded) {
        put_u32(entry(i) + PE::kSequence, kBehind);
      }
    }
  }
  uint32_t hand_out() {
    put_u32(kOutInfo, 0xAAAAAAAA);
    put_u32(kOutNumber, 0xAAAAAAAA);
    return run(sub_829C9B48, instance, kOutInfo, kOutNumber);
  }
  uint32_t release(uint32_t info, uint32_t number = 0) {
    return run(sub_829C9BF8, instance, info, number);
  }
};

TEST_F(PictureHandoutTest, InformationRecordOfTheEntry) {
  const uint32_t e = entry(6), h = e + PE::kHeader;
  for (uint32_t i = 0; i < 128; i += 4) put_u32(h + i, 0x01000000 + i);
  put_u32(h + HeaderResults::kCodingType, kPictureB);
  put_u32(e + PE::kFrameBuffer, 0xA0200000);
  put_u32(e + PE::kFrameWord0, 11);
  put_u32(e + PE::kFrameWord1, 12);
  put_u32(e + PE::kPosition0, 13);
  put_u32(e + PE::kPosition1, 14);
  put_u32(e + PE::kSequence, 15);
  put_u32(e + PE::kWord76, 16);
  put_u32(e + PE::kWord80, 17);
  put_u32(e + PE::kUserDataSlot, 0x83E09000);
  guest::store_u64(base, e + PE::kPictureTime, 0x0000000123456789ull);
  put_u32(instance + VDI::kReferenceMode, 3);
  next(e);
  EXPECT_EQ(hand_out(), 0u);
  const uint32_t info = slot(6) + 8;
  ASSERT_EQ(u32(kOutInfo), info);
  EXPECT_EQ(u32(slot(6)), 1u);
  EXPECT_EQ(u32(store + PS::kHandedOut), e);
  EXPECT_EQ(u32(kOutNumber), 0xAAAAAAAAu);  // numbered access only
  const std::pair<uint32_t, uint32_t> words[] = {
      {0, 0x01000000},  {12, 0x0100000C},  {16, kPictureB},  {20, 11},         {24, 12},
      {28, 3},          {32, 0xA0200000},  {36, 13},         {40, 14},         {44, 15},
      {48, 16},         {52, 17},          {56, 0x83E09000}, {60, 0x01000040}, {64, 0x01000044},
      {72, 1},          {80, 1},           {84, 0x23456789}, {88, 0x01000038}, {92, 0x0100003C},
      {96, 0x01000048}, {100, 0x0100004C},
  };
  for (auto [offset, value] : words) EXPECT_EQ(u32(info + offset), value) << offset;
  EXPECT_EQ(guest::load_u16(base, info + 104), 0x0100);
  EXPECT_EQ(guest::load_u16(base, info + 106), 0x0050);
  EXPECT_EQ(bytes(info + 108, 3), (std::vector<uint8_t>{0x00, 0x00, 0x54}));
  EXPECT_EQ(bytes(info + 111, 12), bytes(h + 89, 12));
  EXPECT_EQ(u32(instance + VDI::kLastFrameWords), 11u);
  EXPECT_EQ(u32(instance + VDI::kLastFrameWords + 4), 12u);

  put_u32(h + 64, 0);
  next(entry(7));
  put_u32(entry(7) + PE::kHeader + 64, 0);
  hand_out();
  EXPECT_EQ(u32(slot(7) + 8 + PictureInfo::kKind), 2u);
}

TEST_F(PictureHandoutTest, NothingIsHandedOutWithoutAPictureOrAReadyOutput) {
  EXPECT_EQ(hand_out(), 0u);  // the choice answers 0
  EXPECT_EQ(u32(kOutInfo), 0u);
  next(entry(2));
  put_u32(entry(2) + PE::kFrameWord0, 1000);
  put_u32(entry(2) + PE::kFrameWord1, 1000);
  put_u32(instance + VDI::kOptions + 4 * 15, 1);
  put_u32(instance + VDI::kSampleTime, 0);
  put_u32(instance + VDI::kSampleRate, 1000);
  // Pacing 2 pictures in 5 refreshes: at phase 1 with one picture taken the
  // gate stays shut, at phase 0 with none it opens.
  put_u32(instance + VDI::kPaceFrames, 2);
  put_u32(instance + VDI::kPaceRefreshes, 5);
  struct Case {
    uint32_t ready, phase, taken;
  };
  const Case cases[] = {{1, 1, 1},   // the pacing gate refuses
                        {0, 0, 0}};  // the output is not ready: the gate is not asked
  for (const Case& c : cases) {
    // Option 14 makes every picture due; without it the picture at 1 s is
    // not due on the plain clock (option 15 = 1) at 0 s.
    put_u32(instance + VDI::kOptions + 4 * 14, c.ready);
    put_u32(instance + VDI::kPacePhase, c.phase);
    put_u32(instance + VDI::kPaceTaken, c.taken);
    EXPECT_EQ(hand_out(), 0u);
    EXPECT_EQ(u32(kOutInfo), 0u) << c.ready;
    EXPECT_EQ(u32(instance + VDI::kPaceTaken), c.taken) << c.ready;
  }
  put_u32(instance + VDI::kOptions + 4 * 14, 1);  // both ready: the gate takes the picture
  EXPECT_EQ(hand_out(), 0u);
  EXPECT_EQ(u32(kOutInfo), slot(2) + 8);
  EXPECT_EQ(u32(instance + VDI::kPaceTaken), 1u);
}

TEST_F(PictureHandoutTest, SecondReleaseIsRefusedAndHeldReferencesStay) {
  put_u32(entry(3) + PE::kState, kPictureHeldReference);
  next(entry(3));
  hand_out();
  const uint32_t info = u32(kOutInfo);
  EXPECT_EQ(release(info), 0u);
  EXPECT_EQ(u32(entry(3) + PE::kState), static_cast<uint32_t>(kPictureReleasedReference));
  EXPECT_EQ(u32(slot(3)), 0u);
  EXPECT_EQ(release(info), kErrNotHandedOut);
  EXPECT_EQ(errors, (std::vector<std::pair<uint32_t, uint32_t>>{{instance, kErrNotHandedOut}}));
  EXPECT_EQ(u32(entry(3) + PE::kState), static_cast<uint32_t>(kPictureReleasedReference));

  // Two pictures out: only the one handed out last may come back.
  put_u32(entry(4) + PE::kState, kPictureDecoded);
  put_u32(entry(5) + PE::kState, kPictureDecoded);
  next(entry(4));
  hand_out();
  next(entry(5));
  hand_out();
  EXPECT_EQ(release(slot(4) + 8), kErrNotLastHandedOut);
  EXPECT_EQ(u32(slot(4)), 1u);
  EXPECT_EQ(u32(entry(4) + PE::kState), static_cast<uint32_t>(kPictureDecoded));
  EXPECT_EQ(release(slot(5) + 8), 0u);
  EXPECT_EQ(u32(entry(5) + PE::kState), 0u);
}

TEST_F(PictureHandoutTest, NumberedAccessReleasesInAnyOrder) {
  put_u32(instance + VDI::kAccessMode, 2);
  put_u32(instance + VDI::kOutputNumber, 0x7FFFFFFF);
  for (uint32_t i : {8u, 9u}) {
    put_u32(entry(i) + PE::kState, kPictureDecoded);
    next(entry(i));
    hand_out();
    EXPECT_EQ(u32(kOutNumber), i == 8 ? 0x7FFFFFFFu : 0u);
    EXPECT_EQ(u32(entry(i) + PE::kOutputNumber), u32(kOutNumber));
  }
  EXPECT_EQ(release(0, 0x7FFFFFFF), 0u);  // the earlier one first is fine
  EXPECT_EQ(u32(entry(8) + PE::kState), 0u);
  EXPECT_EQ(u32(slot(8)), 0u);
  EXPECT_EQ(u32(slot(9)), 1u);
  EXPECT_EQ(release(0, 0x7FFFFFFF), kErrNoSuchOutput);
  EXPECT_EQ(release(0, 0), 0u);
  EXPECT_EQ(u32(entry(9) + PE::kOutputNumber), 0xFFFFFFFFu);
}

}  // namespace
}  // namespace velra::test
