// The stream handle's queries, settings, silence writer and header probes.
#include <cmath>
#include <tuple>

#include "sound/streaming/buffer_objects.h"
#include "stream_handle_fixture.h"

namespace velra::test {
namespace {

using namespace game::streaming;
using H = StreamHandle;

constexpr uint32_t kSetPan = 0x829B0070;
constexpr uint32_t kSetLevel = 0x829B0008;

// The helpers load the argument registers as the routines expect them. Values narrower than a
// register are sign-extended on the way in, and results are read at full width on the way out.
class HandleSettingsTest : public HandleTest {
 protected:
  void pan(uint32_t channel, int16_t value) {
    ctx.r3 = kHandle;
    ctx.r4 = channel;
    ctx.r5 = guest::sign_extend(value);
    sub_829AEE58(ctx, base);
  }
  int64_t query(PPCFunc* routine, uint32_t handle, uint32_t r4 = 0) {
    ctx.r3 = handle;
    ctx.r4 = r4;
    routine(ctx, base);
    // All 64 bits are returned, so an expected -1 fails if the routine extended only the low half.
    return static_cast<int64_t>(ctx.r3);
  }
};

// Each row gets a text of its own, so a routine that reports with another's text fails.
TEST_F(HandleSettingsTest, NullHandlesAreReportedWithTheirTextAndAnswerTheFailureValue) {
  struct Case {
    PPCFunc* routine;
    uint32_t text;
    int64_t result;  // for the queries only
  };
  const Case cases[] = {
      {sub_829AEC60, kTextStateNull, -1},     {sub_829AECF0, kTextFramesNull, -1},
      {sub_829AED68, kTextRateNull, -1},      {sub_829AEDE0, kTextChannelsNull, -1},
      {sub_829AEF48, kTextPanNull, 0},        {sub_829AF038, kTextLevelNull, 0},
      {sub_829AF190, kTextErrorCodeNull, -1}, {sub_829AEE58, kTextSetPanNull, 0},
      {sub_829AEFB0, kTextSetLevelNull, 0},   {sub_829AF0C8, kTextDivisorNull, 0},
      {sub_829AF1E8, kTextLoopNull, 0},       {sub_829AF328, kTextSetPitchNull, 0},
      {sub_829AF378, kTextPitchNull, 0},      {sub_829AEC28, kTextStopNull, 0},
  };
  // The count depends on the order of the table: a new query must go before the setters, and this
  // number must grow with it.
  constexpr size_t kQueries = 7;  // the first rows answer a value
  put_u32(kLastDivisor, 60);
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    const std::string name = "null " + std::to_string(i);
    text(cases[i].text, name);
    ctx.r5 = 0x40;
    const int64_t result = query(cases[i].routine, 0, 7);
    EXPECT_EQ(last_error(), name);
    if (i < kQueries) {
      EXPECT_EQ(result, cases[i].result);
    }
  }
  EXPECT_TRUE(calls.empty());
  // The divisor setter was given 7 along with the null handle, so 60 shows that it stopped before
  // the shared word as well as the handle's own.
  EXPECT_EQ(u32(kLastDivisor), 60u);
}

TEST_F(HandleSettingsTest, OperationsWithoutACheckDoNothingForANullHandle) {
  // A null handle's fields would lie at the bottom of guest memory.
  for (uint32_t offset :
       {H::kOpenByte, H::kPositionOffset, H::kResync, H::kStream, H::kOutputSlot, H::kInput}) {
    // The stream, slot and input words are filled as well, so a routine that misses its check
    // finds addresses that are not null and goes on to use them.
    put_u32(offset, 0xA5A5A5A5);
  }
  put_u32(kLastError, 0);
  PPCFunc* const routines[] = {sub_829AF128, sub_829AF2E0, sub_829AF3C8,
                               sub_829AF400, sub_829AF440, sub_829AE928};
  for (PPCFunc* routine : routines) {
    ctx.r3 = 0;
    ctx.r4 = 1;
    ctx.r5 = 64;
    routine(ctx, base);
  }
  // This reads the result of the last routine in the list, so the silence writer must stay last.
  EXPECT_EQ(ctx.r3, 0u);  // the silence writer wrote no samples
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(last_error(), "");
  for (uint32_t offset : {H::kOpenByte, H::kPositionOffset, H::kResync}) {
    EXPECT_EQ(u8(offset), 0xA5) << offset;
  }
}

// While the handle prepares, the three stream queries answer 0 without any neighbour call,
// although the format words are already filled in. From buffering on the same words are returned.
TEST_F(HandleSettingsTest, StreamQueriesAnswerZeroUntilBufferingAndFieldsSignExtend) {
  put_u32(kFormat + 24, 0x12345);
  put_u32(kFormat + 20, 44100);
  put_u8(kFormat + 14, 2);
  put_u8(kHandle + H::kState, kHandlePrepare);
  EXPECT_EQ(query(sub_829AECF0, kHandle), 0);
  EXPECT_EQ(query(sub_829AED68, kHandle), 0);
  EXPECT_EQ(query(sub_829AEDE0, kHandle), 0);
  EXPECT_TRUE(calls.empty());
  put_u8(kHandle + H::kState, kHandleBuffering);
  EXPECT_EQ(query(sub_829AECF0, kHandle), 0x12345);
  EXPECT_EQ(query(sub_829AED68, kHandle), 44100);
  EXPECT_EQ(query(sub_829AEDE0, kHandle), 2);
  EXPECT_EQ(query(sub_829AEC60, kHandle), kHandleBuffering);

  // The fields are 16 bits wide and signed: 0xFFF3 is 65,523 - 65,536 = -13.
  put_u16(kHandle + H::kLevel, 0xFFF3);
  put_u16(kHandle + H::kErrorCode, 0xFFFF);
  put_u16(kHandle + H::kPan, 0xFFF1);
  put_u16(kHandle + H::kPan + 2, 15);
  put_u16(kHandle + H::kPan + 4, 0x7777);  // the field behind the two halves
  EXPECT_EQ(query(sub_829AF038, kHandle), -13);
  EXPECT_EQ(query(sub_829AF190, kHandle), -1);
  EXPECT_EQ(query(sub_829AEF48, kHandle, 0), -15);
  EXPECT_EQ(query(sub_829AEF48, kHandle, 1), 15);
  EXPECT_EQ(query(sub_829AEF48, kHandle, 2), 0);  // no third half to read
}

// A pan of -128 asks for the default spread, -15 and 15 for two channels and 0 for one. The
// stream's offset is added to the spread or to an explicit pan, as in 40 + 9 = 49 and -15 + 5 =
// -10. A stream value of -128 adds nothing, and kPanToZero overrides everything with 0.
TEST_F(HandleSettingsTest, PanSendsTheDefaultSpreadOrTheValuePlusTheStreamOffset) {
  struct Case {
    int stream_channels;
    uint32_t channel;
    int16_t pan;
    uint32_t pan_to_zero;
    uint8_t use_offsets;
    int16_t stream_pan;  // the stream's value for the channel
    int32_t sent;
  };
  const Case cases[] = {
      {2, 0, -128, 0, 0, 0, -15}, {2, 1, -128, 0, 0, 0, 15},    {1, 0, -128, 0, 0, 0, 0},
      {2, 1, -128, 1, 0, 0, 0},   {2, 0, 40, 1, 1, 9, 0},       {2, 1, 40, 0, 1, 9, 49},
      {2, 1, 40, 0, 0, 9, 40},    {2, 1, -128, 0, 1, -128, 15}, {2, 0, -128, 0, 1, 5, -10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.stream_channels << " " << c.channel << " " << c.pan << " "
                                    << c.pan_to_zero << " " << int(c.use_offsets));
    calls.clear();
    put_u8(kFormat + 14, static_cast<uint8_t>(c.stream_channels));
    put_u32(kPanToZero, c.pan_to_zero);
    put_u8(kHandle + H::kStreamOffsets, c.use_offsets);
    put_u8(kStream + 1, 2);
    put_u32(kFormat + 192, 1);
    // The stream's values are 16-bit halves, channel 0 at +214 and channel 1 at +216.
    put_u16(kFormat + 214 + 2 * c.channel, static_cast<uint16_t>(c.stream_pan));
    pan(c.channel, c.pan);
    EXPECT_EQ(
        calls_to(kSetPan),
        (std::vector<NeighbourCall>{{kSetPan, kSlot, static_cast<int32_t>(c.channel), c.sent}}));
    // The handle keeps the pan as asked, 40 where 49 was sent, so a later query answers the
    // caller's own value.
    EXPECT_EQ(static_cast<int16_t>(u16(kHandle + H::kPan + 2 * c.channel)), c.pan);
  }
}

TEST_F(HandleSettingsTest, PanOfAChannelTheHandleLacksIsRefusedAndStoresNothing) {
  text(kTextPanChannel, "bad channel");
  put_u8(kFormat + 14, 2);
  // One channel opened; a count byte above two still gives only two halves.
  for (auto [count, channel] : {std::pair{1, 1u}, std::pair{7, 2u}, std::pair{2, 0xFFFFFFFFu}}) {
    put_u8(kHandle + H::kChannels, static_cast<uint8_t>(count));
    // The marks cover the two halves and the four bytes behind them, where a write for channel 2
    // would land.
    put_u32(kHandle + H::kPan, 0x11112222);
    put_u32(kHandle + H::kPan + 4, 0x33334444);
    put_u32(kLastError, 0);
    pan(channel, 20);
    EXPECT_EQ(last_error(), "bad channel");
    EXPECT_EQ(u32(kHandle + H::kPan), 0x11112222u);
    EXPECT_EQ(u32(kHandle + H::kPan + 4), 0x33334444u);
  }
  EXPECT_TRUE(calls_to(kSetPan).empty());
}

// With the offset in use -3 + 10 = 7 is sent, without it -3. The stored half is 0xFFFD, which is
// -3, both times; storing the sum would add the offset again at the next application.
TEST_F(HandleSettingsTest, LevelIsStoredAsAskedAndAppliedWithTheStreamOffset) {
  put_u8(kStream + 1, 3);
  put_u32(kFormat + 192, 1);
  put_u16(kFormat + 212, 10);
  for (auto [use, sent] : {std::pair{1, 7}, std::pair{0, -3}}) {
    calls.clear();
    put_u8(kHandle + H::kStreamOffsets, static_cast<uint8_t>(use));
    ctx.r3 = kHandle;
    ctx.r4 = guest::sign_extend(-3);
    sub_829AEFB0(ctx, base);
    EXPECT_EQ(u16(kHandle + H::kLevel), 0xFFFDu);
    EXPECT_EQ(calls_to(kSetLevel), (std::vector<NeighbourCall>{{kSetLevel, kSlot, sent, 0}}));
  }
}

// The first routine sets the default and the last divisor. The second sets one handle's divisor
// and the last divisor, and must leave the default at 45.
TEST_F(HandleSettingsTest, DivisorsAndStoredFieldsTakeTheirWidth) {
  ctx.r3 = 45;
  sub_829AF088(ctx, base);
  EXPECT_EQ(u32(kDefaultDivisor), 45u);
  EXPECT_EQ(u32(kLastDivisor), 45u);
  ctx.r3 = kHandle;
  ctx.r4 = 90;
  sub_829AF0C8(ctx, base);
  EXPECT_EQ(u32(kHandle + H::kDivisor), 90u);
  EXPECT_EQ(u32(kLastDivisor), 90u);
  EXPECT_EQ(u32(kDefaultDivisor), 45u);

  // The neighbouring byte is marked, since 0x1234 does not fit the field: only 0x34 may be stored,
  // and a wider store would overwrite 0x5A.
  put_u8(kHandle + H::kOpenByte + 1, 0x5A);
  ctx.r3 = kHandle;
  ctx.r4 = 0x1234;
  sub_829AF128(ctx, base);
  EXPECT_EQ(u8(kHandle + H::kOpenByte), 0x34);
  EXPECT_EQ(u8(kHandle + H::kOpenByte + 1), 0x5A);
  ctx.r3 = kHandle;
  ctx.r4 = 0xFFFFFF00;
  sub_829AF400(ctx, base);
  EXPECT_EQ(u32(kHandle + H::kPositionOffset), 0xFFFFFF00u);

  ctx.r3 = kHandle;
  // The value is wider than a byte. The handle's flag reads 1, while the stream's word takes the
  // value whole.
  ctx.r4 = 0x101;
  sub_829AF440(ctx, base);
  EXPECT_EQ(u8(kHandle + H::kResync), 1);
  EXPECT_EQ(u32(kStream + 156), 0x101u);
}

// A buffer object whose interface slots are test functions: acquire hands
// out free space at kArea, at most `free_sizes` bytes in turn.
class InputBufferTest : public HandleTest {
 protected:
  static constexpr uint32_t kObject = 0x83100800;
  static constexpr uint32_t kTable = 0x83100900;
  static constexpr uint32_t kArea = 0x83101000;

  void SetUp() override {
    HandleTest::SetUp();
    put_u32(kObject, kTable);
    put_u32(kHandle + H::kInput, kObject);
    constexpr uint32_t kAcquire = 0x82A70100, kCommit = 0x82A70110, kGiveBack = 0x82A70120,
                       kSize = 0x82A70130;
    put_u32(kTable + DataBufferInterface::kAcquire, kAcquire);
    put_u32(kTable + DataBufferInterface::kCommit, kCommit);
    put_u32(kTable + DataBufferInterface::kGiveBack, kGiveBack);
    put_u32(kTable + DataBufferInterface::kSizeOfKind, kSize);
    // Acquire takes the wanted length in r5 and writes an address and a length to the pair at r6.
    // Each call uses up one entry of free_sizes and grants the smaller of the two lengths; once
    // the list is used up it grants 0 bytes.
    fake(kAcquire, [this](PPCContext& c, uint8_t*) {
      const int32_t asked = static_cast<int32_t>(c.r5);
      const int32_t free = next < free_sizes.size() ? free_sizes[next++] : 0;
      put_u32(guest::r32(c.r6), kArea + handed);
      put_u32(guest::r32(c.r6) + 4, std::min(asked, free));
      // Regions follow one another in kArea, so after 40 bytes the second starts at kArea + 40.
      handed += std::min(asked, free);
    });
    // The address and length are copied during the call, because the pair belongs to the caller
    // and may be reused for the next region.
    fake(kCommit, [this](PPCContext& c, uint8_t*) {
      committed.push_back({static_cast<int32_t>(c.r4), u32(guest::r32(c.r5)),
                           static_cast<int32_t>(u32(guest::r32(c.r5) + 4))});
    });
    fake(kGiveBack, [this](PPCContext& c, uint8_t*) {
      given_back.push_back({static_cast<int32_t>(c.r4), u32(guest::r32(c.r5)),
                            static_cast<int32_t>(u32(guest::r32(c.r5) + 4))});
    });
    // Only kind 1 holds data, and the loop test uses this size as the bytes still waiting.
    fake(kSize, [this](PPCContext& c, uint8_t*) { c.r3 = c.r4 == 1 ? data_bytes : 0; });
    // The marks make silence visible: a written byte is 0, an untouched one stays 0xAA.
    std::vector<uint8_t> marks(256, 0xAA);
    put_bytes(kArea, marks.data(), marks.size());
  }
  int64_t silence(uint32_t channels, int32_t samples) {
    ctx.r3 = kHandle;
    ctx.r4 = channels;
    ctx.r5 = guest::sign_extend(samples);
    sub_829AE928(ctx, base);
    return static_cast<int64_t>(ctx.r3);
  }

  // One commit or give-back as recorded: the kind from r4, then the address and length from the
  // pair at r5.
  struct Region {
    int32_t kind;
    uint32_t address;
    int32_t length;
    bool operator==(const Region&) const = default;
  };
  std::vector<int32_t> free_sizes;
  size_t next = 0;
  int32_t handed = 0;
  uint32_t data_bytes = 0;
  std::vector<Region> committed, given_back;
};

// The numbers show 36 bytes for 32 samples on two channels, so 31 samples make no whole frame, and
// 64 samples need 72 bytes. Of the first region's 40 bytes one frame is committed and 4 bytes go
// back; the second region supplies the other 36.
TEST_F(InputBufferTest, SilenceCommitsWholeBlockFramesOverAtMostTwoRegions) {
  EXPECT_EQ(silence(2, 31), 0);
  // Commits of length 0 are allowed; what matters is that no bytes are passed on.
  for (const Region& r : committed) EXPECT_EQ(r.length, 0);
  EXPECT_EQ(u8(kArea), 0xAA);

  committed.clear();
  given_back.clear();
  free_sizes = {40, 1000, 1000};  // the free space wraps after 40 bytes
  handed = 0;
  next = 0;
  EXPECT_EQ(silence(2, 64), 64);
  EXPECT_EQ(committed, (std::vector<Region>{{1, kArea, 36}, {1, kArea + 40, 36}}));
  EXPECT_EQ(given_back, (std::vector<Region>{{0, kArea + 36, 4}, {0, 0, 0}}));
  EXPECT_EQ(bytes(kArea, 36), std::vector<uint8_t>(36, 0));
  EXPECT_EQ(bytes(kArea + 36, 4), std::vector<uint8_t>(4, 0xAA));
  EXPECT_EQ(bytes(kArea + 40, 36), std::vector<uint8_t>(36, 0));
  // The second region ends at 40 + 36 = 76, so this is the first byte behind it.
  EXPECT_EQ(u8(kArea + 76), 0xAA);
  EXPECT_EQ(next, 2u);  // a third region is never asked for

  // A handle without an input object writes nothing and answers 0.
  put_u32(kHandle + H::kInput, 0);
  EXPECT_EQ(silence(2, 64), 0);
}

TEST_F(InputBufferTest, SwitchingTheLoopOffStopsAtTheEndOfTheWindowPassReached) {
  // Data 100 to 10,000: the window is 2,048 to 10,240 in whole sectors.
  put_u32(kFormat + 44, 100);
  put_u32(kFormat + 52, 10000);
  // The position reached is 20,000 plus the 1,000 bytes the input still holds, 21,000 in all.
  put_u32(kStream + 48, 20000);
  data_bytes = 1000;
  struct Case {
    uint8_t kind;
    uint8_t loop;
    uint32_t flag;
    int32_t data_end;
    // For the first row (21,000 - 2,048) / 8,192 rounds down to 2 passes, so the stop is 2,048 +
    // 16,384 = 18,432. In the last row 100 and 2,000 both round up to 2,048; the window has no
    // length to divide by, and the stop is 0.
    uint32_t stop;
  };
  const Case cases[] = {
      {0, 1, 0, 10000, 2048 + 2 * 8192},  // 21,000 reached: two passes in
      {4, 1, 0, 10000, 0xEEEE},           // decoder-fed handles keep their stop
      {0, 0, 0, 10000, 0xEEEE},           // already off
      {0, 1, 1, 10000, 0xEEEE},           // still on
      {0, 1, 0, 2000, 0},                 // an empty window: no stop
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.kind) << " " << int(c.loop) << " " << c.flag);
    put_u8(kHandle + H::kKind, c.kind);
    put_u8(kHandle + H::kLoop, c.loop);
    put_u32(kFormat + 52, static_cast<uint32_t>(c.data_end));
    // The mark tells a stop that was left alone from one that was set to 0.
    put_u32(kHandle + H::kStopPosition, 0xEEEE);
    ctx.r3 = kHandle;
    ctx.r4 = c.flag;
    sub_829AF1E8(ctx, base);
    EXPECT_EQ(u32(kHandle + H::kStopPosition), c.stop);
    // The loop byte takes the flag in every row, also where the stop is kept.
    EXPECT_EQ(u8(kHandle + H::kLoop), c.flag);
  }
}

// The header parse is answered by a fake that returns -1 for too few bytes, -2 for a wrong start
// and 0 for success, so the probes are tested on how they turn these codes into found or not
// found.
class ProbeTest : public HandleTest {
 protected:
  static constexpr uint32_t kBuffer = 0x83102000;
  static constexpr uint32_t kOut = 0x83102100;

  void SetUp() override {
    HandleTest::SetUp();
    // The block-format header parse as its layer defines it.
    answers[0x829B7498] = [this](PPCContext& c, uint8_t*) {
      const uint32_t buffer = guest::r32(c.r3);
      // The length is checked before any byte is read, so a short buffer answers -1 whatever it
      // contains.
      if (static_cast<int32_t>(c.r4) < 16) {
        c.r3 = guest::sign_extend(-1);
      } else if (u8(buffer) != 0x80 || u8(buffer + 1) != 0) {
        c.r3 = guest::sign_extend(-2);
      } else {
        // The header's own size word leaves out its first four bytes: 0x012D + 4 = 0x131.
        put_u16(guest::r32(c.r5), static_cast<uint16_t>(u16(buffer + 2) + 4));
        c.r3 = 0;
      }
    };
  }
};

// The first probe wants a header with second byte 0 and at least 16 bytes, and answers the
// header's size. The second wants second byte 1 and at least two bytes, and answers the length it
// was given; 0x9000 shows that this length is not cut to a signed half.
TEST_F(ProbeTest, ProbesAnswerOnlyForAWholeHeaderOrABlockMarker) {
  struct Case {
    PPCFunc* probe;
    uint8_t second;
    uint32_t length;
    uint32_t found;
    uint32_t out;
  };
  const Case cases[] = {
      {sub_829AE878, 0x00, 8, 0, 0xCCCC},      {sub_829AE878, 0x00, 15, 0, 0xCCCC},
      {sub_829AE878, 0x00, 16, 1, 0x131},      {sub_829AE878, 0x01, 16, 0, 0xCCCC},
      {sub_829AE878, 0x00, 1, 0, 0xCCCC},      {sub_829AE900, 0x01, 2, 1, 2},
      {sub_829AE900, 0x01, 1, 0, 0xCCCC},      {sub_829AE900, 0x00, 16, 0, 0xCCCC},
      {sub_829AE900, 0x01, 0x9000, 1, 0x9000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.second) << " " << c.length);
    put_bytes(kBuffer, {0x80, c.second, 0x01, 0x2D});
    // The output must keep this mark whenever the probe finds nothing.
    put_u32(kOut, 0xCCCC);
    ctx.r3 = kBuffer;
    ctx.r4 = c.length;
    ctx.r5 = kOut;
    c.probe(ctx, base);
    EXPECT_EQ(ctx.r3, c.found);
    EXPECT_EQ(u32(kOut), c.out);
  }
}

}  // namespace
}  // namespace velra::test
