// The demultiplexer step over small program streams in the input channel: a
// whole program parsed to its end, program ends by options 49 and 56, the
// garbage and padding skip with its skipped-byte accounting, packs that wait
// for data or have no length, the stream-id binding, the parser failure, the
// stop request, the input position and the packet hook.
#include <utility>
#include <vector>

#include "demux_fixture.h"
#include "sound/streaming/buffer_objects.h"
#include "sound/video_decoder/error_records.h"
#include "sound/video_decoder/stream_parser_records.h"
#include "sound/video_decoder/stream_slots.h"

namespace velra::test {
namespace {

using namespace game::movie_player;
using D = ProgramStreamDemux;
using I = DemuxInstance;

std::vector<uint8_t> concat(std::initializer_list<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}
std::vector<uint8_t> pack_header() {
  std::vector<uint8_t> out(14, 0x44);  // the fixture's pack length
  out[0] = 0;
  out[1] = 0;
  out[2] = 1;
  out[3] = 0xBA;
  return out;
}
std::vector<uint8_t> counting(uint32_t n, uint8_t from) {
  std::vector<uint8_t> out(n);
  for (uint32_t i = 0; i < n; ++i) out[i] = static_cast<uint8_t>(from + i);
  return out;
}

// One unit at the head of the input: (consumed, extra) and the answer.
struct UnitResult {
  uint32_t answer, consumed, extra;
};

class ProgramStreamDemuxTest : public DemuxTest {
 protected:
  static constexpr uint32_t kOut = 0x40600000;
  UnitResult unit(uint32_t length, uint32_t total) {
    const uint32_t answer = call(sub_829CCB48, {instance, kInput, length, kOut, kOut + 4, total});
    return {answer, u32(kOut), u32(kOut + 4)};
  }
};

TEST_F(ProgramStreamDemuxTest, StepParsesAProgramToItsEndInOneCall) {
  // pack 14, video PES 6 + 60, audio PES 6 + 30, a padding unit of 32 zero
  // bytes, program end: 152 bytes.
  put_u32(instance + I::kPaddingUnit, 32);
  set_option(49, 1);
  pes_time = 9000;
  const auto video = concat({{0, 0, 1, 0xB3}, counting(56, 0x10)});
  const auto audio = counting(30, 0x80);
  input(concat({pack_header(),
                pes(0xE0, video),
                pes(0xC0, audio),
                std::vector<uint8_t>(32, 0),
                {0, 0, 1, 0xB9}}));

  EXPECT_EQ(call(sub_829CCEB0, {instance}), 0u);
  EXPECT_EQ(in_pos, 152u);
  EXPECT_EQ(u64(instance + I::kConsumed), 152u);
  // The pack's 14 bytes and the padding unit are counted as skipped.
  EXPECT_EQ(u64(instance + I::kExtra), 14u + 32u);
  EXPECT_EQ(ring_bytes(1, 0, 60), video);
  EXPECT_EQ(ring_bytes(2, 0, 30), audio);
  EXPECT_EQ(rings[1].held, 60u);
  EXPECT_EQ(rings[2].held, 30u);
  EXPECT_EQ(times(), (std::vector<TimeRecord>{{9000, rings[1].address, 60}}));
  EXPECT_EQ(static_cast<int64_t>(u64(demux + D::kAudioTime)), 9000);
  EXPECT_EQ(demux_s32(D::kProgramEnds), 1);
  EXPECT_EQ(u32(demux + D::kProgramEndSeen), 1u);
  EXPECT_EQ(demux_s32(D::kSkipped), 4);
  EXPECT_TRUE(errors.empty());
}

TEST_F(ProgramStreamDemuxTest, ProgramEndFollowsOptions49And56) {
  struct Row {
    int32_t continuous, consumed_end;
    uint32_t consumed;
    int32_t counted, skipped;
    uint32_t finished;
  };
  for (const Row& row : {Row{1, 0, 4, 1, 4, 0}, Row{0, 1, 4, 0, 4, 0}, Row{1, 1, 4, 1, 4, 0},
                         Row{0, 0, 0, 0, -1, 1}}) {
    SCOPED_TRACE(testing::Message() << row.continuous << " " << row.consumed_end);
    run(sub_829CBD48, demux);
    put_u32(demux + D::kParser, kParser);
    put_u32(channel(1) + StreamSlot::kFinished, 0);
    put_u32(channel(2) + StreamSlot::kFinished, 0);
    set_option(49, row.continuous);
    set_option(56, row.consumed_end);
    input({0, 0, 1, 0xB9});
    const UnitResult r = unit(4, 4);
    EXPECT_EQ(r.answer, 0u);
    EXPECT_EQ(r.consumed, row.consumed);
    EXPECT_EQ(demux_s32(D::kProgramEnds), row.counted);
    EXPECT_EQ(demux_s32(D::kSkipped), row.skipped);
    EXPECT_EQ(u32(channel(1) + StreamSlot::kFinished), row.finished);
    EXPECT_EQ(u32(channel(2) + StreamSlot::kFinished), row.finished);
    // The input channel itself is never marked.
    EXPECT_EQ(u32(channel(0) + StreamSlot::kFinished), 0u);
  }
}

TEST_F(ProgramStreamDemuxTest, GarbageSkipTakesPaddingWholeOrScansToTheNextUnit) {
  struct Row {
    int32_t n;
    std::vector<uint8_t> data;
    bool ends_input;
    uint32_t count;
  };
  const std::vector<Row> rows = {
      // Without a padding unit the garbage is scanned up to the next pack.
      {0, {0xAA, 0xBB, 0xCC, 0xDD, 0, 0, 1, 0xBA}, false, 4},
      {0, {0, 0, 0, 0, 9, 0, 0, 1, 0xE0}, false, 5},
      // Four zero bytes with three more after them go at once.
      {4, {0, 0, 0, 0, 9, 9, 9}, false, 4},
      // With only two after them they are scanned like garbage.
      {4, {0, 0, 0, 0, 9, 9}, false, 3},
      // The scan stops at a PES start code, passes a video start code.
      {4, {0xAA, 0xBB, 0, 0, 1, 0xE0, 7, 7}, false, 2},
      {4, {0xAA, 0, 0, 1, 0xB3, 0, 0, 1, 0xB9}, false, 5},
      // A short tail goes with the garbage only at the end of the input.
      {4, {0xAA, 0xBB, 0xCC, 0xDD, 0xEE}, true, 5},
      {4, {0xAA, 0xBB, 0xCC, 0xDD, 0xEE}, false, 2},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "n " << row.n << " count " << row.count);
    put_u32(instance + I::kPaddingUnit, static_cast<uint32_t>(row.n));
    input(row.data);
    const auto size = static_cast<uint32_t>(row.data.size());
    put_u32(channel(0) + StreamSlot::kWord12, row.ends_input ? 1 : 0);
    put_u32(channel(0) + StreamSlot::kStart, kInput);
    put_u32(channel(0) + StreamSlot::kCapacity, row.ends_input ? size : size + 1);
    put_u32(kOut, 0xDEAD);
    call(sub_829CC460, {instance, kInput, size, kOut});
    EXPECT_EQ(u32(kOut), row.count);
  }
}

// A packet whose length claims 20 bytes more than it carries swallows the
// next packet; the demultiplexer then stands in the middle of that one's
// payload. Without a padding unit it passes over those bytes to the next
// pack and goes on with the program to its end.
TEST_F(ProgramStreamDemuxTest, WithoutAPaddingUnitGarbageAfterABrokenLengthIsPassedOver) {
  put_u32(instance + I::kPaddingUnit, 0);
  set_option(49, 1);
  const auto first = counting(20, 0x10);
  const auto swallowed = pes(0xE0, counting(14, 0x30));
  const auto last = counting(8, 0x60);
  const std::vector<uint8_t> broken = {0, 0, 1, 0xE0, 0, 40};
  input(concat({broken,
                first,
                swallowed,
                std::vector<uint8_t>(10, 0xAA),
                pack_header(),
                pes(0xE0, last),
                std::vector<uint8_t>(60, 0xAA),
                {0, 0, 1, 0xB9}}));

  EXPECT_EQ(call(sub_829CCEB0, {instance}), 0u);
  EXPECT_EQ(in_pos, in_end) << "the whole program was read";
  EXPECT_EQ(demux_s32(D::kProgramEnds), 1);
  EXPECT_EQ(rings[1].held, 48u);
  EXPECT_EQ(ring_bytes(1, 0, 48), concat({first, swallowed, last}));
  EXPECT_TRUE(errors.empty());
}

TEST_F(ProgramStreamDemuxTest, SkippedBytesCountOnlyPastAPaddingUnit) {
  struct Row {
    int32_t before;
    uint32_t garbage;
    int32_t after;
    uint32_t extra;
  };
  put_u32(instance + I::kPaddingUnit, 4);
  for (const Row& row : {Row{-1, 5, -1, 5}, Row{0, 3, 3, 0}, Row{2, 5, 7, 3}, Row{4, 5, 9, 5}}) {
    SCOPED_TRACE(testing::Message() << row.before << " + " << row.garbage);
    input(concat(
        {std::vector<uint8_t>(row.garbage, 0xAA), pack_header(), std::vector<uint8_t>(64, 0x44)}));
    put_u32(demux + D::kSkipped, static_cast<uint32_t>(row.before));
    const UnitResult r = unit(in_end, in_end);
    EXPECT_EQ(r.consumed, row.garbage);
    EXPECT_EQ(r.extra, row.extra);
    EXPECT_EQ(demux_s32(D::kSkipped), row.after);
  }
}

TEST_F(ProgramStreamDemuxTest, PacksConsumeTheirLengthAtLeastOneByteAndWaitForData) {
  put_u32(instance + I::kPaddingUnit, 4);
  input(concat({pack_header(), std::vector<uint8_t>(50, 0x44)}));
  pack_unit = 0;
  UnitResult r = unit(64, 64);
  EXPECT_EQ(r.consumed, 1u);
  EXPECT_EQ(r.extra, 1u);
  pack_unit = 14;
  r = unit(64, 64);
  EXPECT_EQ(r.consumed, 14u);
  // No more than the padding unit's worth readable: nothing is taken.
  put_u32(instance + I::kPaddingUnit, 64);
  r = unit(64, 64);
  EXPECT_EQ(r.consumed, 0u);

  // Fewer than 64 bytes of a pack wait, unless the input is finished, which
  // finishes the outputs.
  put_u32(instance + I::kPaddingUnit, 4);
  parsed.clear();
  r = unit(63, 63);
  EXPECT_EQ(r.consumed, 0u);
  EXPECT_TRUE(parsed.empty());
  EXPECT_EQ(u32(channel(1) + StreamSlot::kFinished), 0u);
  put_u32(channel(0) + StreamSlot::kFinished, 1);
  r = unit(63, 63);
  EXPECT_EQ(r.consumed, 0u);
  EXPECT_EQ(u32(channel(1) + StreamSlot::kFinished), 1u);
  EXPECT_EQ(u32(channel(2) + StreamSlot::kFinished), 1u);
}

TEST_F(ProgramStreamDemuxTest, ParserFailureIsRecordedAndTheUnitStillHandled) {
  put_u32(instance + I::kPaddingUnit, 4);
  input(concat({pack_header(), std::vector<uint8_t>(50, 0x44)}));
  parse_result = 0x1234;
  const UnitResult r = unit(64, 64);
  EXPECT_EQ(r.answer, kErrParse);
  EXPECT_EQ(r.consumed, 14u);
  EXPECT_EQ(errors, (std::vector<std::pair<uint32_t, uint32_t>>{{instance, kErrParse}}));
  // The loop stops at the failed unit without consuming it.
  EXPECT_EQ(call(sub_829CCDD8, {instance}), kErrParse);
  EXPECT_EQ(in_pos, 0u);
}

TEST_F(ProgramStreamDemuxTest, StopRequestAndFinishedOutputsLeaveTheInput) {
  input(concat({pack_header(), std::vector<uint8_t>(50, 0x44)}));
  put_u32(instance + MoviePlayer::kStopRequest, 1);
  EXPECT_EQ(call(sub_829CCDD8, {instance}), 0u);
  EXPECT_EQ(in_pos, 0u);
  put_u32(instance + MoviePlayer::kStopRequest, 0);
  for (const uint32_t c : {1u, 2u}) put_u32(channel(c) + StreamSlot::kFinished, 1);
  parsed.clear();
  EXPECT_EQ(call(sub_829CCEB0, {instance}), 0u);
  EXPECT_TRUE(parsed.empty());
  EXPECT_EQ(in_pos, 0u);
}

TEST_F(ProgramStreamDemuxTest, BindingFillsTheEntryOfItsIdOnly) {
  const uint32_t table = demux + D::kStreamTable;
  EXPECT_EQ(call(sub_829CB448, {instance, 0xBB, 0x1111, 0x2222, 0x3333}), 0u);
  EXPECT_EQ(u32(demux + D::kNotify), 0u);
  EXPECT_EQ(u32(demux + D::kParser), kParser);
  EXPECT_EQ(call(sub_829CB448, {instance, 0xBC, 0x1111, 0x2222, 0x3333}), 0u);
  EXPECT_EQ(call(sub_829CB448, {instance, 0xFF, 0x4444, 0x5555, 0x6666}), 0u);
  EXPECT_EQ(call(sub_829CB448, {instance, 0x100, 0x7777, 0x8888, 0x9999}), 0u);
  EXPECT_EQ(u32(table), 0x1111u);
  EXPECT_EQ(u32(table + 4 * (0xFF - 0xBC)), 0x4444u);
  EXPECT_EQ(u32(table + 4 * (0xC0 - 0xBC)), 0u);
  EXPECT_EQ(u32(demux + D::kNotify), 0x5555u);
  EXPECT_EQ(u32(demux + D::kNotifyUser), 0x6666u);
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(call(sub_829CB448, {0, 0xC0, 1, 2, 3}), kErrBindCheck);
  EXPECT_EQ(errors, (std::vector<std::pair<uint32_t, uint32_t>>{{0, kErrBindCheck}}));
}

TEST_F(ProgramStreamDemuxTest, InputPositionWidensTheBuffersCount) {
  // The input buffer is a ring reader: its count of bytes received is its
  // committed-data counter (+52).
  constexpr uint32_t kBuffer = 0x40700000, kTable = 0x40700100, kTag = 0x82A78F30;
  put_u32(instance + I::kInputBuffer, kBuffer);
  put_u32(kBuffer, kTable);
  put_u32(kBuffer + 4, 1);
  put_u32(kTable + game::streaming::DataBufferInterface::kTypeTag, kTag);
  put_u32(game::video_decoder::kRingReaderIdentity, 0x5EED0B1D);
  fake(
      kTag, +[](PPCContext& c, uint8_t*) { c.r3 = 0x5EED0B1D; });
  struct Row {
    uint64_t old;
    uint32_t received;
    uint64_t now;
  };
  for (const Row& row :
       {Row{0x1FFFFFF00ull, 0x10, 0x200000010ull}, Row{0x1FFFFFF00ull, 0xFFFFFF80u, 0x1FFFFFF80ull},
        Row{0x100000010ull, 0x10, 0x100000010ull}}) {
    put_u64(instance + I::kInputPosition, row.old);
    put_u32(kBuffer + 52, row.received);
    call(sub_829CBCF8, {instance});
    EXPECT_EQ(u64(instance + I::kInputPosition), row.now);
  }
}

// The input is at its end when the position reaches the input channel's
// start plus its capacity, and the channel holds its whole source (word +12
// set, or words +28 and +32 both 0).
TEST_F(ProgramStreamDemuxTest, EndOfDataNeedsTheWholeSourceAndItsLastByte) {
  const uint32_t c = instance + MoviePlayer::kChannels;  // input channel 0
  struct Row {
    uint32_t whole, word28, word32, position, end;
  };
  const Row rows[] = {
      {1, 5, 5, 0x40301000, 1},                            // whole by +12
      {0, 0, 0, 0x40301000, 1},                            // whole by +28 = +32 = 0
      {0, 5, 0, 0x40301000, 0},                            // not whole
      {0, 0, 7, 0x40301000, 0}, {1, 0, 0, 0x40300FFF, 0},  // one byte short of the end
      {1, 0, 0, 0x40301001, 0},                            // past it
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.whole << r.word28 << r.word32 << " " << r.position);
    put_u32(c + StreamSlot::kWord12, r.whole);
    put_u32(c + StreamSlot::kWord28, r.word28);
    put_u32(c + StreamSlot::kWord32, r.word32);
    put_u32(c + StreamSlot::kStart, 0x40300000);
    put_u32(c + StreamSlot::kCapacity, 0x1000);
    EXPECT_EQ(call(sub_829CBEF8, {instance, r.position}), r.end);
  }
  put_u32(instance + I::kInputChannel, kNoChannel);
  EXPECT_EQ(call(sub_829CBEF8, {instance, 0x40301000}), 0u);
}

TEST_F(ProgramStreamDemuxTest, PacketHookPassesFlagValueAndConsumedCount) {
  uint32_t user = 0;
  std::vector<uint8_t> record;
  fake(kHook, [&](PPCContext& c, uint8_t*) {
    user = guest::r32(c.r3);
    record = bytes(guest::r32(c.r4), 24);
  });
  call(sub_829CB558, {instance, 0x5A, 0x1122334455667788ull});
  EXPECT_TRUE(record.empty());
  put_u32(instance + I::kPacketHook, kHook);
  put_u32(instance + I::kPacketHookUser, 0xC0FFEE);
  put_u64(instance + I::kConsumed, 0x0102030405060708ull);
  call(sub_829CB558, {instance, 0x5A, 0x1122334455667788ull});
  EXPECT_EQ(user, 0xC0FFEEu);
  ASSERT_EQ(record.size(), 24u);
  EXPECT_EQ(record[0], 0x5A);
  EXPECT_EQ(std::vector<uint8_t>(record.begin() + 8, record.end()),
            (std::vector<uint8_t>{0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 1, 2, 3, 4, 5, 6,
                                  7, 8}));
}

TEST_F(ProgramStreamDemuxTest, OpenTakesAParserWithTheInstanceAsErrorUserAndShutdownFreesIt) {
  namespace vd = game::video_decoder;
  constexpr uint32_t kPool = 0x40620000;
  call(sub_829D9CF0, {1, kPool});
  const uint32_t handle = kPool + vd::ParserPool::kHandles;
  put_u32(demux + D::kParser, 0);
  put_u32(instance + I::kDemux, 0);
  EXPECT_EQ(call(sub_829CBE78, {instance}), 0u);  // not open yet
  EXPECT_EQ(call(sub_829CC318, {instance}), 0u);
  EXPECT_EQ(u32(instance + I::kDemux), demux);
  EXPECT_EQ(u32(demux + D::kParser), handle);
  EXPECT_EQ(u32(handle + vd::ParserHandle::kState), vd::kHandleOpen);
  EXPECT_EQ(demux_s32(D::kVideoSelected), -1);  // the record was set up
  // The parser's error record calls the demultiplexer's error routine with
  // the instance.
  using ER = vd::ErrorCallbackRecord;
  const uint32_t record = handle + vd::ParserHandle::kErrorRecord;
  EXPECT_EQ(u32(record + ER::kFunction), 0x829CBDD0u);
  EXPECT_EQ(u32(record + ER::kUserWord), instance);
  // A code the parser reports on its handle lands in the instance's record.
  errors.clear();
  EXPECT_EQ(call(sub_829D99F8, {handle, 0xFF0B0A07}), 0xFF0B0A07u);
  EXPECT_EQ(errors, (std::vector<std::pair<uint32_t, uint32_t>>{{instance, 0xFF0B0A07}}));
  call(sub_829CB8B0, {instance});
  EXPECT_EQ(call(sub_829CBE78, {instance}), 1u);
  // The pool's only parser is taken: a second instance gets none.
  const uint32_t other = live_instance(1, 2);
  EXPECT_EQ(call(sub_829CC318, {other}), kErrNoParser);
  EXPECT_EQ(errors.back(), (std::pair<uint32_t, uint32_t>{0, kErrNoParser}));
  EXPECT_EQ(call(sub_829CB4B8, {}), 0u);
  EXPECT_EQ(u32(handle + vd::ParserHandle::kState), vd::kHandleFree);
  EXPECT_EQ(call(sub_829CC318, {other}), 0u);
}

}  // namespace
}  // namespace velra::test
