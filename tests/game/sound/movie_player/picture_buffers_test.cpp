// The video node's picture buffers: the store's layout for a sequence (frame
// size against the configured maximum, fixed reference descriptors, pooled
// and individual entries), the entries' set-up and its bound, the decode
// targets with the advance of the references, and the end of a hold.
#include "picture_store_fixture.h"

namespace velra::test {
namespace {

using namespace game::movie_player;

// Each buffer gets an address of its own, so a pointer read back from an entry or a descriptor
// tells which buffer was used. A 720 x 480 frame takes 552,960 bytes, less than the 0x100000
// between two pool frames, so plane addresses of different frames never coincide.
class PictureBuffersTest : public VideoPictureStoreTest {
 protected:
  static constexpr uint32_t kFixed0 = 0xA0000000, kFixed1 = 0xA0400000;
  static constexpr uint32_t kDescription = 0x40700000;
  static constexpr uint32_t kInfo = 0x40700100;
  static constexpr uint32_t kTarget = 0x40700200;  // 64-byte descriptor
  static constexpr uint32_t kChosen = 0x40700300;

  // Only the store's buffer lists are filled here, not the entries. A test that calls targets()
  // without lay_out() first has to put the frame buffers into the entries itself if it checks
  // them.
  void SetUp() override {
    VideoPictureStoreTest::SetUp();
    put_u32(store + PS::kFixedBuffers, kFixed0);
    put_u32(store + PS::kFixedBuffers + 4, kFixed1);
    for (uint32_t i = 0; i < 16; ++i) put_u32(store + PS::kFrameBuffers + 4 * i, frame(i));
  }
  static uint32_t frame(uint32_t i) { return 0xA1000000 + 0x100000 * i; }
  void configure(int32_t max_width, int32_t max_height, uint32_t count) {
    put_u32(store + PS::kMaxWidth, static_cast<uint32_t>(max_width));
    put_u32(store + PS::kMaxHeight, static_cast<uint32_t>(max_height));
    put_u32(store + PS::kBufferCount, count);
  }
  uint32_t lay_out(int32_t width, int32_t height) {
    put_u32(kDescription, static_cast<uint32_t>(width));
    put_u32(kDescription + 4, static_cast<uint32_t>(height));
    return run(sub_829CA220, instance, kDescription);
  }
  // The chosen-entry word is cleared before the call, so a 0 read afterwards means that no entry
  // was handed out. Its address is the fourth argument and goes into r6 by hand, next to the three
  // that run() is given.
  uint32_t targets(int32_t type) {
    put_u32(kInfo + HeaderResults::kCodingType, static_cast<uint32_t>(type));
    put_u32(kChosen, 0);
    ctx.r6 = kChosen;
    return run(sub_829C8050, instance, kInfo, kTarget);
  }
  struct Reference {
    uint32_t cb, cr, y;
    uint16_t chroma_pitch, luma_pitch;
    bool operator==(const Reference&) const = default;
  };
  // Reads a 16-byte descriptor: the Cb, Cr and Y addresses, then two 16-bit pitches with chroma
  // before luma.
  Reference reference(uint32_t a) const {
    return {u32(a), u32(a + 4), u32(a + 8), u16(a + 12), u16(a + 14)};
  }
};

// 720 x 480: pitches 768 and 384, luma 368,640 bytes, each chroma 92,160.
constexpr uint32_t kLuma720 = 368640, kChroma720 = 92160;

TEST_F(PictureBuffersTest, LayoutComparesFrameSizesNotSides) {
  struct Case {
    const char* what;
    int32_t width, height, max_width, max_height;
    uint32_t result;
  };
  // Pitches round up to 128 bytes and heights to 16 lines. 481 lines become 496, so luma grows
  // from 368,640 to 380,928 bytes and is refused. 640 x 192 and 768 x 160 both have 122,880 bytes
  // of luma, but a chroma plane is 384 * 96 = 36,864 against 384 * 80 = 30,720. The luma plane of
  // 65536 x 65536 is 2^32 bytes, which would be 0 in a 32-bit product.
  const Case cases[] = {
      {"exactly the maximum frame", 720, 480, 768, 480, 0},
      {"one more row of macroblocks", 720, 481, 768, 480, kErrFrameTooLarge},
      {"wider than the maximum but lower", 800, 240, 720, 480, 0},
      {"equal luma planes, larger chroma planes", 640, 192, 768, 160, kErrFrameTooLarge},
      {"a maximum frame past 32 bits", 720, 480, 65536, 65536, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    errors.clear();
    configure(c.max_width, c.max_height, 4);
    // A marker no layout would write: a refused sequence must leave the entry count as it was,
    // besides reporting its code once.
    put_u32(store + PS::kTableCount, 0xEE);
    EXPECT_EQ(lay_out(c.width, c.height), c.result);
    if (c.result != 0) {
      EXPECT_EQ(errors, (std::vector<std::pair<uint32_t, uint32_t>>{{instance, c.result}}));
      EXPECT_EQ(u32(store + PS::kTableCount), 0xEEu);
    } else {
      EXPECT_TRUE(errors.empty());
      EXPECT_EQ(u32(store + PS::kTableCount), 4u);
    }
  }
}

TEST_F(PictureBuffersTest, LayoutFillsTheFixedDescriptorsWithTheStreamsPlanes) {
  configure(720, 480, 2);
  ASSERT_EQ(lay_out(720, 480), 0u);
  // Two 16-byte descriptors stand back to back, one for each fixed buffer. Luma starts at the
  // buffer itself, Cb follows it and Cr follows Cb: for the first buffer 0xA0000000, 0xA005A000
  // and 0xA0070800.
  const uint32_t d = store + PS::kFixedDescriptors;
  EXPECT_EQ(reference(d),
            (Reference{kFixed0 + kLuma720, kFixed0 + kLuma720 + kChroma720, kFixed0, 384, 768}));
  EXPECT_EQ(reference(d + 16),
            (Reference{kFixed1 + kLuma720, kFixed1 + kLuma720 + kChroma720, kFixed1, 384, 768}));
}

TEST_F(PictureBuffersTest, PooledModeUsesFourteenBuffersBesideTheFixedOnes) {
  struct Case {
    int32_t mode;
    uint32_t configured, entries;
  };
  // Mode 3 takes at most 14 of the configured buffers and adds the two fixed ones: 16 gives 14 + 2
  // = 16 entries, 5 gives 5 + 2 = 7. Mode 0 has one entry for each configured buffer.
  for (const Case& c : {Case{3, 16, 16}, Case{3, 5, 7}, Case{0, 16, 16}, Case{0, 5, 5}}) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", " << c.configured << " buffers");
    // Entries past the new count must keep this marker, which shows that the layout writes no
    // further than the table count.
    for (uint32_t i = 0; i < 16; ++i) put_u32(entry(i) + PE::kFrameBuffer, 0xDEAD);
    put_u32(instance + VDI::kReferenceMode, static_cast<uint32_t>(c.mode));
    // Cleared for each row, because the mode 3 rows leave references behind and the mode 0 rows
    // expect to find none.
    put_u32(store + PS::kOlderReference, 0);
    put_u32(store + PS::kNewerReference, 0);
    configure(720, 480, c.configured);
    ASSERT_EQ(lay_out(720, 480), 0u);
    EXPECT_EQ(u32(store + PS::kTableCount), c.entries);
    std::vector<uint32_t> frames;
    for (uint32_t i = 0; i < 16; ++i) frames.push_back(u32(entry(i) + PE::kFrameBuffer));
    std::vector<uint32_t> expected(16, 0xDEAD);
    for (uint32_t i = 0; i < c.entries; ++i) {
      // The fixed buffers shift the pool by two entries: with 5 configured, entries 2 to 6 hold
      // frames 0 to 4.
      expected[i] = c.mode != 3 ? frame(i) : i == 0 ? kFixed0 : i == 1 ? kFixed1 : frame(i - 2);
    }
    EXPECT_EQ(frames, expected);
    if (c.mode == 3) {
      EXPECT_EQ(u32(store + PS::kOlderReference), entry(0));
      EXPECT_EQ(u32(store + PS::kNewerReference), entry(1));
      EXPECT_EQ(u32(entry(1) + PE::kState), static_cast<uint32_t>(kPictureTaken));
    } else {
      EXPECT_EQ(u32(store + PS::kNewerReference), 0u);
    }
  }
}

TEST_F(PictureBuffersTest, EntrySetUpWritesEveryWordAndStopsAtTheSixteenth) {
  // The fill makes every word that the set-up skips visible, and it reaches one entry past the
  // table so that an overrun would show too.
  guest::fill_guest(base, entry(0), 0x55, 17 * PE::kSize);
  const uint32_t guard = entry(16);  // the word past the sixteen entries
  put_u32(guard, 0x6A6A6A6A);
  // Asks for 40 entries although the table and the frame list have 16, so the bound has to come
  // from the routine and not from its caller.
  ctx.r5 = 40;
  ctx.r3 = entry(0);
  ctx.r4 = store + PS::kFrameBuffers;
  sub_829C99C0(ctx, base);
  EXPECT_EQ(u32(guard), 0x6A6A6A6Au);
  const uint32_t e = entry(15);
  EXPECT_EQ(u32(e + PE::kState), 0u);
  EXPECT_EQ(u32(e + PE::kBusy), 0u);
  EXPECT_EQ(u32(e + PE::kFrameBuffer), frame(15));
  EXPECT_EQ(u32(e + PE::kTimeRecord + TimeRecord::kValid), 0u);
  EXPECT_EQ(u32(e + PE::kTimeRecord + TimeRecord::kRate), 1u);
  EXPECT_EQ(u32(e + PE::kFrameWord0), 0u);
  EXPECT_EQ(u32(e + PE::kFrameWord1), 1u);
  EXPECT_EQ(bytes(e + PE::kPosition0, 20), std::vector<uint8_t>(20, 0));
  EXPECT_EQ(u32(e + PE::kOutputNumber), 0xFFFFFFFFu);
  EXPECT_EQ(bytes(e + PE::kHeader, 128), std::vector<uint8_t>(128, 0xFF));
  EXPECT_EQ(u32(e + PE::kPictureTime), 0x55555555u);  // not part of the set-up
}

TEST_F(PictureBuffersTest, IndividualModeFlipsTheFixedDescriptorsOnReferencePictures) {
  for (uint32_t i = 0; i < 16; ++i) put_u32(entry(i) + PE::kFrameBuffer, frame(i));
  const uint32_t d = store + PS::kFixedDescriptors;
  // Each descriptor word gets a different value, so the 16-byte comparisons below tell the two
  // descriptors apart.
  for (uint32_t i = 0; i < 32; i += 4) put_u32(d + i, 0xD0000000 + i);
  put_u32(store + PS::kForwardSelector, 0);
  put_u32(store + PS::kBackwardSelector, 1);
  put_u64(store + PS::kPictureTime, 0x0000000100002710ull);
  for (uint32_t i = 0; i < 128; i += 4) put_u32(kInfo + i, 0x1000 + i);

  // A reference picture flips both selectors before the target is built: forward goes from 0 to 1
  // and backward from 1 to 0. The target therefore starts with the second descriptor, followed by
  // the first.
  ASSERT_EQ(targets(kPictureI), 0u);
  EXPECT_EQ(u32(kChosen), entry(0));
  EXPECT_EQ(u32(entry(0) + PE::kState), static_cast<uint32_t>(kPictureTaken));
  EXPECT_EQ(u32(store + PS::kNewerReference), entry(0));
  EXPECT_EQ(bytes(kTarget, 16), bytes(d + 16, 16));  // forward: the descriptor now selected
  EXPECT_EQ(bytes(kTarget + 16, 16), bytes(d, 16));
  EXPECT_EQ(u32(kTarget + 48), frame(0));
  EXPECT_EQ(u32(kTarget + 52), entry(0) + PE::kHeader);
  // The entry keeps its own copy of the 128 bytes of header results, and the target points to that
  // copy rather than to kInfo.
  EXPECT_EQ(bytes(entry(0) + PE::kHeader, 128), bytes(kInfo, 128));
  EXPECT_EQ(u64(entry(0) + PE::kPictureTime), 0x0000000100002710ull);

  // A B picture leaves selectors and references as they are.
  ASSERT_EQ(targets(kPictureB), 0u);
  EXPECT_EQ(u32(kChosen), entry(1));
  EXPECT_EQ(u32(store + PS::kForwardSelector), 1u);
  EXPECT_EQ(u32(store + PS::kNewerReference), entry(0));
  EXPECT_EQ(bytes(kTarget, 16), bytes(d + 16, 16));

  // A selector word past 0 and 1 still names one of the two descriptors.
  put_u32(store + PS::kForwardSelector, 6);
  put_u32(store + PS::kBackwardSelector, 0xFFFFFFFF);
  ASSERT_EQ(targets(kPictureB), 0u);
  EXPECT_EQ(bytes(kTarget, 16), bytes(d, 16));
  EXPECT_EQ(bytes(kTarget + 16, 16), bytes(d + 16, 16));
}

TEST_F(PictureBuffersTest, PooledModeMovesTheReferencesAndEndsTheOldHold) {
  put_u32(instance + VDI::kReferenceMode, 3);
  for (uint32_t i = 0; i < 16; ++i) put_u32(entry(i) + PE::kFrameBuffer, frame(i));
  put_u32(store + PS::kOlderReference, entry(0));
  put_u32(store + PS::kNewerReference, entry(1));
  put_u32(entry(0) + PE::kState, kPictureHeldReference);
  put_u32(entry(1) + PE::kState, kPictureHeldReference);
  // No layout runs in this test. The picture size comes in with the header results, and the planes
  // expected below are those of 720 x 480.
  put_u32(kInfo + HeaderResults::kWidth, 720);
  put_u32(kInfo + HeaderResults::kHeight, 480);

  ASSERT_EQ(targets(kPictureB), 0u);  // into entry 2; references unchanged
  EXPECT_EQ(u32(kChosen), entry(2));
  EXPECT_EQ(reference(kTarget),
            (Reference{frame(0) + kLuma720, frame(0) + kLuma720 + kChroma720, frame(0), 384, 768}));
  EXPECT_EQ(reference(kTarget + 16).y, frame(1));
  EXPECT_EQ(u32(entry(0) + PE::kState), static_cast<uint32_t>(kPictureHeldReference));

  // The older reference, entry 0, loses its hold, entry 1 moves into its place and the new entry 3
  // becomes the newer one. The target is built after this move, so its second descriptor already
  // names the picture being decoded.
  ASSERT_EQ(targets(kPictureP), 0u);  // into entry 3
  EXPECT_EQ(u32(entry(0) + PE::kState), static_cast<uint32_t>(kPictureDecoded));
  EXPECT_EQ(u32(store + PS::kOlderReference), entry(1));
  EXPECT_EQ(u32(store + PS::kNewerReference), entry(3));
  EXPECT_EQ(reference(kTarget).y, frame(1));
  EXPECT_EQ(reference(kTarget + 16).y, frame(3));

  // The second field of a picture goes into the preset target and moves
  // nothing.
  put_u32(store + PS::kPendingField, entry(3));
  ASSERT_EQ(targets(kPictureP), 0u);
  EXPECT_EQ(u32(kChosen), entry(3));
  EXPECT_EQ(u32(store + PS::kOlderReference), entry(1));
  EXPECT_EQ(u32(entry(4) + PE::kState), 0u);
}

TEST_F(PictureBuffersTest, NoFreeEntryFlagsThePlayerAndAnswersMinusOne) {
  // An entry has to pass two tests: its busy word must be 0 and its state free. Entry 9 is the
  // only one not busy, yet its decoded state still rules it out.
  for (uint32_t i = 0; i < 16; ++i) put_u32(entry(i) + PE::kBusy, i == 9 ? 0 : 1);
  put_u32(entry(9) + PE::kState, kPictureDecoded);
  EXPECT_EQ(targets(kPictureI), 0xFFFFFFFFu);
  EXPECT_EQ(u32(instance + VDI::kNoFreeBuffer), 1u);
  EXPECT_EQ(u32(kChosen), 0u);
  put_u32(entry(9) + PE::kState, kPictureFree);
  EXPECT_EQ(targets(kPictureI), 0u);
  EXPECT_EQ(u32(kChosen), entry(9));
  // The flag is not sticky: the next call that finds an entry clears it.
  EXPECT_EQ(u32(instance + VDI::kNoFreeBuffer), 0u);
}

// This is the same step that the advance of the references applies to the older entry in pooled
// mode, where a held reference also becomes decoded rather than free.
TEST_F(PictureBuffersTest, EndingAHoldKeepsOnlyAHeldReferenceDecoded) {
  const std::pair<uint32_t, uint32_t> states[] = {{kPictureHeldReference, kPictureDecoded},
                                                  {kPictureReleasedReference, kPictureFree},
                                                  {kPictureDecoded, kPictureFree},
                                                  {kPictureTaken, kPictureFree}};
  for (auto [before, after] : states) {
    put_u32(entry(5) + PE::kState, before);
    run(sub_829C43B0, entry(5));
    EXPECT_EQ(u32(entry(5) + PE::kState), after) << before;
  }
  run(sub_829C43B0, 0);  // no entry: nothing
}

}  // namespace
}  // namespace velra::test
