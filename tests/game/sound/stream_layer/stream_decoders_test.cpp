// Stream decoders: the request ring, the threshold bounds, null decoders and
// the service step that hands requests to the reader and follows it.
#include <string>
#include <vector>

#include "stream_reader_fixture.h"

namespace velra::test {
namespace {

// The tests work on the fourth record of the table, so a routine that ignores its address
// argument, or a pass that serves only the first record, would fail here.
constexpr uint32_t kDecoder = sl::kDecoderTable + 3 * sl::kDecoderSize;
constexpr uint32_t kQueueEndHook = 0x82E7D81C;  // function, first and second argument
constexpr uint32_t kQueueEndCode = kCodeBase + 0x5200;

class StreamDecoderTest : public StreamReaderTest {
 protected:
  // The record is filled by hand and not by the creation routine, which gives each test known
  // bounds: read size 1000, threshold 800. The state is left as it was, and tests that queue
  // before starting count on that being the stopped state.
  void SetUp() override {
    StreamReaderTest::SetUp();
    free_bytes = 0x10000;
    reader_ = create_reader();
    auto& d = decoder();
    d.in_use = 1;
    d.buffer = kBuffer;
    d.read_size = 1000;
    d.threshold = 800;
    d.reader = reader_;
  }
  sl::StreamDecoder& decoder() { return sl::decoder_at(base, kDecoder); }
  int32_t enqueue(uint32_t name, uint32_t mode, int32_t start, int32_t sectors) {
    // Start and size are signed words in 64-bit registers, so they are sign-extended. The answer
    // is read back from the low 32 bits of r3, which is how -1 for a refusal arrives.
    ctx.r3 = kDecoder, ctx.r4 = name, ctx.r5 = mode;
    ctx.r6 = guest::sign_extend(start), ctx.r7 = guest::sign_extend(sectors);
    sub_829B6E90(ctx, base);
    return static_cast<int32_t>(guest::r32(ctx.r3));
  }
  // Sets only r3 and r4; the other registers keep what the previous call left in them.
  void call(PPCFunc* routine, uint32_t decoder_address = kDecoder, uint64_t r4 = 0) {
    ctx.r3 = decoder_address, ctx.r4 = r4;
    routine(ctx, base);
  }
  uint32_t reader_ = 0;
};

TEST_F(StreamDecoderTest, SeventeenthRequestIsRefusedAndIdsRunOnAcrossTheRing) {
  call(sub_829B72E8);
  EXPECT_EQ(decoder().state, sl::kDecoderIdle);
  // The slot before slot 0 still has id 0, so the first id is 1 and the sixteenth is 16.
  for (int32_t i = 0; i < 16; ++i) EXPECT_EQ(enqueue(kName, 1, i, 3), i + 1);
  EXPECT_EQ(decoder().state, sl::kDecoderQueued);
  // The whole record is kept so that the refused request can be shown to change no byte of it,
  // indexes and state included. The refusal is only the answer -1; no error text goes with it.
  const auto ring = bytes(kDecoder, sl::kDecoderSize);
  EXPECT_EQ(enqueue(kName, 1, 99, 3), -1);
  EXPECT_EQ(bytes(kDecoder, sl::kDecoderSize), ring);
  EXPECT_TRUE(decoder_errors.empty());

  // A stop empties the ring; the next id follows the slot before slot 0.
  call(sub_829B71F8);
  // This routine is given only a decoder and a name. The slot still gets mode 0, start 0 and size
  // 0xFFFFF, although r5 to r7 were last loaded with 1, 99 and 3. Its id is 17 because slot 15
  // holds 16.
  EXPECT_EQ(decoder().count.get(), 0);
  ctx.r3 = kDecoder, ctx.r4 = kName;
  sub_829B7198(ctx, base);
  EXPECT_EQ(guest::r32(ctx.r3), 17u);
  const auto& slot = decoder().requests[0];
  EXPECT_EQ(slot.size_sectors.get(), 0xFFFFF);
  EXPECT_EQ(slot.start_sector.get(), 0);
  EXPECT_EQ(slot.open_mode.get(), 0u);
  EXPECT_EQ(slot.name_check.get(), sl::name_check(base, kName));
  EXPECT_EQ(decoder().write_index.get(), 1);
  EXPECT_EQ(decoder().state, sl::kDecoderStopped);  // queuing does not start it

  // The next write goes to slot 1 and takes its id from slot 0. One past 0x7FFFFFFF comes out as 0
  // and not as a negative number, so it cannot be confused with the -1 of a refusal.
  decoder().requests[0].id = 0x7FFFFFFF;
  EXPECT_EQ(enqueue(kName, 0, 0, 1), 0);
}

TEST_F(StreamDecoderTest, NameCheckIsTheByteSumOfTheName) {
  // 0xFF + 0x01 + 0x80 = 0x180: the bytes count as unsigned and the sum is wider than a byte.
  // Signed bytes would give -0x80.
  put_bytes(kName + 0x100, {0xFF, 0x01, 0x80, 0});
  EXPECT_EQ(sl::name_check(base, kName + 0x100), 0x180u);
}

TEST_F(StreamDecoderTest, ThresholdFromZeroToTheReadSizeIsKept) {
  put_string(0x8204A418, "threshold %d");
  struct Case {
    int32_t bytes;
    bool kept;
  };
  // Both ends of the range, 0 and the read size of 1000, are accepted. One step outside either end
  // leaves the old 800 in place and puts the refused value into the error text.
  for (const Case c : {Case{0, true}, Case{1000, true}, Case{-1, false}, Case{1001, false}}) {
    SCOPED_TRACE(c.bytes);
    decoder().threshold = 800;
    decoder_errors.clear();
    call(sub_829B70C0, kDecoder, guest::sign_extend(c.bytes));
    EXPECT_EQ(decoder().threshold.get(), c.kept ? c.bytes : 800);
    if (c.kept) {
      EXPECT_TRUE(decoder_errors.empty());
    } else {
      EXPECT_EQ(decoder_errors, std::vector<std::string>{"threshold " + std::to_string(c.bytes)});
    }
  }
}

TEST_F(StreamDecoderTest, NullDecoderIsReportedAndAnsweredWithMinusOne) {
  struct Case {
    PPCFunc* routine;
    uint32_t text;
    bool answers;
  };
  const Case cases[] = {{sub_829B7010, 0x8204A3C0, true},  {sub_829B7068, 0x8204A3EC, true},
                        {sub_829B6E90, 0x8204A33C, true},  {sub_829B6EE0, 0x8204A368, false},
                        {sub_829B70C0, 0x8204A444, false}, {sub_829B72E8, 0x8204A4C8, false},
                        {sub_829B71F8, 0x8204A49C, false}, {sub_829B6F40, 0x8204A394, false},
                        {sub_829B7140, 0x8204A470, false}, {sub_829B6E10, 0x8204A2E0, false}};
  // Each fixed text names its own address.
  const auto place = [&](uint32_t text) {
    // A text made from its own address shows when a routine reports with another routine's
    // message.
    const std::string name = "text " + std::to_string(text);
    put_string(text, name);
    return name;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string expected = place(c.text);
    decoder_errors.clear();
    // The name is valid, so the null decoder is the only thing a routine that takes a name can
    // object to.
    ctx.r3 = 0, ctx.r4 = kName;
    c.routine(ctx, base);
    EXPECT_EQ(decoder_errors, std::vector<std::string>{expected});
    if (c.answers) {
      EXPECT_EQ(guest::r32(ctx.r3), 0xFFFFFFFFu);
    }
  }
  // With a real decoder, a null name has its own text and leaves the queue empty.
  const std::string no_name = place(0x8204A310);
  decoder_errors.clear();
  EXPECT_EQ(enqueue(0, 0, 0, 1), -1);
  EXPECT_EQ(decoder_errors, std::vector<std::string>{no_name});
  EXPECT_EQ(decoder().count.get(), 0);
  decoder_errors.clear();
  // Destroying a null decoder is the exception: it is accepted without a report.
  call(sub_829B7290, 0);
  EXPECT_TRUE(decoder_errors.empty());
  EXPECT_TRUE(reports.empty());  // none of them reaches the message hook
}

TEST_F(StreamDecoderTest, ServiceStepHandsTheFrontRequestToTheReaderAndFollowsIt) {
  call(sub_829B72E8);
  enqueue(kName, 1, 2, 6);
  call(sub_829B9CD0);
  // A reference into the record, so the checks after each later step see the slot as it is then.
  const auto& slot = decoder().requests[0];
  EXPECT_EQ(slot.state.get(), sl::kRequestReading);
  EXPECT_EQ(decoder().reader_running, 1);
  EXPECT_EQ(decoder().handed_sectors.get(), 6);
  const auto& r = reader(reader_);
  EXPECT_EQ(r.name.get(), kName);
  EXPECT_EQ(r.open_mode.get(), 1u);
  EXPECT_EQ(r.start_sector.get(), 2);
  EXPECT_EQ(r.size_sectors.get(), 6);
  // The marker is 6, not the 8 that start 2 plus size 6 would give.
  EXPECT_EQ(r.marker_sector.get(), 6);
  EXPECT_EQ(r.threshold.get(), 800);
  EXPECT_EQ(r.read_size.get(), 1000);
  EXPECT_EQ(r.state, sl::kReaderReading);
  EXPECT_EQ(r.open_pending, 1);

  // Reading: the progress is the reader's position once it holds a file.
  step(reader_);
  reader(reader_).position = 4;
  call(sub_829B9CD0);
  EXPECT_EQ(slot.progress.get(), 4);
  EXPECT_EQ(decoder().count.get(), 1);

  // Finished: the request is done and retired in the same step; the empty
  // queue waits.
  reader(reader_).state = sl::kReaderFinished;
  call(sub_829B9CD0);
  EXPECT_EQ(slot.state.get(), sl::kRequestDone);
  EXPECT_EQ(slot.progress.get(), 6);
  EXPECT_EQ(decoder().count.get(), 0);
  EXPECT_EQ(decoder().read_index.get(), 1);
  EXPECT_EQ(decoder().state, sl::kDecoderIdle);

  // A failed reader fails the decoder; the queue stays.
  enqueue(kName, 1, 2, 6);
  call(sub_829B9CD0);
  ASSERT_EQ(decoder().requests[1].state.get(), sl::kRequestReading);
  reader(reader_).state = sl::kReaderFailed;
  call(sub_829B9CD0);
  EXPECT_EQ(decoder().state, sl::kDecoderFailed);
  EXPECT_EQ(decoder().count.get(), 1);
}

TEST_F(StreamDecoderTest, ChangedNameIsReportedOnEveryStepAndNeverHandedOver) {
  call(sub_829B72E8);
  put_string(kName + 0x200, "a:one");
  enqueue(kName + 0x200, 0, 0, 4);
  // The last letter goes up by one, so the byte sum no longer matches the one stored when the
  // request was queued. A change that keeps the sum, such as two letters swapped, would not show
  // in this check.
  put_string(kName + 0x200, "a:onf");
  put_string(0x8204AF30, "name changed");
  for (int i = 0; i < 2; ++i) call(sub_829B9CD0);
  EXPECT_EQ(decoder_errors, (std::vector<std::string>{"name changed", "name changed"}));
  EXPECT_EQ(decoder().requests[0].state.get(), sl::kRequestQueued);
  EXPECT_EQ(reader(reader_).open_pending, 0);
  EXPECT_EQ(decoder().reader_running, 0);
}

TEST_F(StreamDecoderTest, HeldStoppedOrEmptyDecodersAreNotServed) {
  enqueue(kName, 0, 0, 4);
  call(sub_829B9CD0);  // stopped
  // Starting a stopped decoder keeps what was queued before: the request from the first line is
  // the one handed over at the end. Starting a decoder that already runs empties it instead.
  call(sub_829B72E8);
  decoder().hold = 1;
  call(sub_829B9CD0);
  EXPECT_EQ(decoder().requests[0].state.get(), sl::kRequestQueued);
  decoder().hold = 0;
  call(sub_829B9CD0);
  EXPECT_EQ(decoder().requests[0].state.get(), sl::kRequestReading);
}

TEST_F(StreamDecoderTest, StartingAStartedDecoderEmptiesItAndDestroyCancelsTheReader) {
  decoder().read_size = 0x4000;
  decoder().threshold = 0x4000;
  call(sub_829B72E8);
  enqueue(kName, 0, 0, 4);
  call(sub_829B9CD0);
  step(reader_);  // the reader opens its file and starts a read
  ASSERT_EQ(reader(reader_).read_in_flight, 1);
  // Cleared so that the list holds only what the restart cancels.
  file.cancelled.clear();
  call(sub_829B72E8);
  EXPECT_EQ(decoder().state, sl::kDecoderIdle);
  EXPECT_EQ(decoder().count.get(), 0);
  EXPECT_EQ(decoder().reader_running, 0);
  EXPECT_EQ(reader(reader_).state, sl::kReaderReady);
  EXPECT_EQ(file.cancelled, std::vector<uint32_t>{kFile});

  // No reader step runs between this hand-over and the destroy, yet the destroy still has to
  // cancel on the file. It then zeroes the whole record, in_use included, which makes the record
  // free again.
  enqueue(kName, 0, 0, 4);
  call(sub_829B9CD0);
  file.cancelled.clear();
  call(sub_829B7290);
  EXPECT_EQ(file.cancelled, std::vector<uint32_t>{kFile});
  EXPECT_EQ(bytes(kDecoder, sl::kDecoderSize), std::vector<uint8_t>(sl::kDecoderSize, 0));
}

// The read size is what the buffer holds of both kinds, the threshold 80 %
// of it truncated toward zero; the first free record is taken and its
// request states cleared.
TEST_F(StreamDecoderTest, CreationSizesTheDecoderFromItsBuffer) {
  struct Case {
    // 80 % of 10 is 8. 0xFFFFFFF3 is read as -13, and 80 % of that is -10.4, which truncates to
    // -10; rounding down would give -11.
    uint32_t free_space, data;
    int32_t size, threshold;
  } cases[] = {{6, 4, 10, 8}, {0, 0, 0, 0}, {0xFFFFFFF3, 0, -13, -10}};
  const uint32_t first = sl::decoder_address(0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    guest::fill_guest(base, first, 0, sl::kDecoderSize);
    // The states are preset to done so that the clearing by the creation shows; zeroed slots would
    // pass without it.
    for (auto& slot : sl::decoder_at(base, first).requests) slot.state = sl::kRequestDone;
    free_bytes = c.free_space;
    data_bytes = c.data;
    ctx.r3 = kBuffer;
    sub_829B6E10(ctx, base);
    ASSERT_EQ(guest::r32(ctx.r3), first);
    const auto& d = sl::decoder_at(base, first);
    EXPECT_EQ(d.in_use, 1);
    EXPECT_EQ(d.state, sl::kDecoderStopped);
    EXPECT_EQ(d.buffer.get(), kBuffer);
    EXPECT_EQ(d.read_size.get(), c.size);
    EXPECT_EQ(d.threshold.get(), c.threshold);
    for (const auto& slot : d.requests) EXPECT_EQ(slot.state.get(), sl::kRequestQueued);
  }
  ctx.r3 = first, ctx.r4 = reader_;
  sub_829B6E50(ctx, base);
  EXPECT_EQ(sl::decoder_at(base, first).reader.get(), reader_);

  // The first byte of a record is its in_use flag, so this marks the whole table as taken and
  // creation must answer 0.
  for (uint32_t i = 0; i < sl::kDecoderCount; ++i) put_u8(sl::decoder_address(i), 1);
  decoder_errors.clear();
  ctx.r3 = kBuffer;
  sub_829B6E10(ctx, base);
  EXPECT_EQ(guest::r32(ctx.r3), 0u);
  EXPECT_EQ(decoder_errors.size(), 1u) << "no free record";
}

// One request in repeat mode: every time it is read, the queue-end hook runs
// once with its two words and the request is queued again with the next id
// and handed to the reader in the same pass. Without repeat the queue waits
// in state 1.
TEST_F(StreamDecoderTest, RepeatModeQueuesAFinishedRequestAgain) {
  std::vector<std::pair<uint32_t, uint32_t>> hook_calls;
  fake(kQueueEndCode, [&](PPCContext& c, uint8_t*) {
    hook_calls.emplace_back(guest::r32(c.r3), guest::r32(c.r4));
  });
  put_u32(kQueueEndHook, kQueueEndCode);
  put_u32(kQueueEndHook + 4, 0xA1);
  put_u32(kQueueEndHook + 8, 0xB2);
  call(sub_829B7140, kDecoder, 0x101);  // the low byte
  EXPECT_EQ(decoder().repeat, 1);
  call(sub_829B72E8);
  ASSERT_EQ(enqueue(kName, 1, 5, 3), 1);
  // This pass is not given the decoder's address; it has to find the decoder in the table.
  sub_829B6FA8(ctx, base);
  ASSERT_EQ(decoder().requests[0].state.get(), sl::kRequestReading);
  for (int32_t round = 1; round <= 2; ++round) {
    SCOPED_TRACE(round);
    // The slot is looked up through the read index because each repeat puts the request into the
    // next slot. Marking it done by hand takes the place of the reader finishing.
    sl::request_slot(decoder(), decoder().read_index).state = sl::kRequestDone;
    sub_829B6FA8(ctx, base);
    EXPECT_EQ(hook_calls.size(), static_cast<size_t>(round));
    EXPECT_EQ(hook_calls.back(), std::make_pair(0xA1u, 0xB2u));
    EXPECT_EQ(decoder().count.get(), 1);
    EXPECT_EQ(decoder().state, sl::kDecoderQueued);
    const auto& again = sl::request_slot(decoder(), decoder().read_index);
    // The first request had id 1, so the rounds give 2 and 3.
    EXPECT_EQ(again.id.get(), round + 1);
    EXPECT_EQ(again.start_sector.get(), 5);
    EXPECT_EQ(again.open_mode.get(), 1u);
    EXPECT_EQ(again.state.get(), sl::kRequestReading) << "handed over in the same pass";
  }

  call(sub_829B7140, kDecoder, 0);
  sl::request_slot(decoder(), decoder().read_index).state = sl::kRequestDone;
  sub_829B6FA8(ctx, base);
  // The hook runs at the queue's end without repeat too; only the queuing again is left out.
  EXPECT_EQ(hook_calls.size(), 3u);
  EXPECT_EQ(decoder().count.get(), 0);
  EXPECT_EQ(decoder().state, sl::kDecoderIdle);
}

// A held decoder keeps its state and requests through the pass; only 1
// holds it. A decoder without a reader retires nothing.
TEST_F(StreamDecoderTest, HeldDecodersAndDecodersWithoutReaderStayAsTheyAre) {
  call(sub_829B72E8);
  enqueue(kName, 0, 0, 4);
  // The order matters: both rounds use the same request, and the round with 2 hands it over. A
  // hold of 2 is stored as 0, so it releases the decoder.
  for (const uint32_t hold : {1u, 2u}) {
    call(sub_829B6F40, kDecoder, hold);
    sub_829B6FA8(ctx, base);
    EXPECT_EQ(decoder().hold, hold == 1 ? 1 : 0);
    EXPECT_EQ(decoder().requests[0].state.get(),
              hold == 1 ? sl::kRequestQueued : sl::kRequestReading);
  }
  decoder().requests[0].state = sl::kRequestDone;
  decoder().reader = 0;
  call(sub_829B9C18);
  EXPECT_EQ(decoder().count.get(), 1);
  EXPECT_EQ(decoder().read_index.get(), 0);
}

}  // namespace
}  // namespace velra::test
