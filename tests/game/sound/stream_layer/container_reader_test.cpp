// The interleaved container reader over file-reader rings: the chunk scan's
// resynchronisation, data chunks into their tracks, chunks that must wait,
// end chunks and malformed chunks; the service pass's modes; the chunk
// header reader and the segment table query.
#include "audio_stream_fixture.h"
#include "sound/stream_layer/container_reader.h"

namespace velra::test {
namespace {

using C = sl::ContainerReader;
constexpr uint32_t kReader = sl::container_reader(1);

using Bytes = std::vector<uint8_t>;

Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A chunk with `payload` bytes after its header (size = payload + 8) whose
// payload count is `count` (the payload length unless given).
Bytes chunk(const char* tag, uint8_t track, const Bytes& payload, uint32_t value,
            int32_t count = -1) {
  const auto size = static_cast<uint32_t>(payload.size() + 8);
  const auto n = static_cast<uint16_t>(count < 0 ? payload.size() : count);
  Bytes out = {static_cast<uint8_t>(tag[0]),
               static_cast<uint8_t>(tag[1]),
               static_cast<uint8_t>(tag[2]),
               static_cast<uint8_t>(tag[3]),
               static_cast<uint8_t>(size >> 24),
               static_cast<uint8_t>(size >> 16),
               static_cast<uint8_t>(size >> 8),
               static_cast<uint8_t>(size),
               track,
               0x99,
               static_cast<uint8_t>(n >> 8),
               static_cast<uint8_t>(n),
               static_cast<uint8_t>(value >> 24),
               static_cast<uint8_t>(value >> 16),
               static_cast<uint8_t>(value >> 8),
               static_cast<uint8_t>(value)};
  return out + payload;
}
Bytes data_chunk(uint8_t track, const Bytes& payload, uint32_t value) {
  return chunk("AIXP", track, payload, value);
}
Bytes end_chunk() { return chunk("AIXE", 0, Bytes(8, 0), 0); }

class ContainerReaderTest : public AudioStreamTest {
 protected:
  void SetUp() override {
    AudioStreamTest::SetUp();
    seed_text(sl::kTextBadTrack);
    seed_text(sl::kTextShortPayload);
    source = ring();
    outputs = {ring(), ring()};
    put_u8(kReader + C::kInUse, 1);
    put_u8(kReader + C::kState, sl::kContainerRunning);
    put_u8(kReader + C::kTracks, 2);
    put_u8(kReader + C::kAnnounced, 2);
    put_u32(kReader + C::kSource, source);
    put_u32(kReader + C::kOutputs, outputs[0]);
    put_u32(kReader + C::kOutputs + 4, outputs[1]);
  }
  int32_t scan() {
    ctx.r3 = kReader;
    sub_82A065F0(ctx, base);
    return static_cast<int32_t>(guest::r32(ctx.r3));
  }
  uint8_t state() const { return u8(kReader + C::kState); }
  uint32_t source = 0;
  std::vector<uint32_t> outputs;
};

// Bytes before the first tag wholly inside the data are dropped, exactly
// those; data without a tag is dropped whole, even when a tag would run on
// past its end.
TEST_F(ContainerReaderTest, RubbishBeforeATagIsDropped) {
  struct Case {
    Bytes data;
    int32_t result, left;
    uint32_t consumed;
    Bytes track0;
  };
  const Bytes payload = {1, 2, 3, 4, 5, 6, 7};
  for (const Case& c : {
           Case{Bytes{'A', 'I', 'X', 'X', 'P'} + data_chunk(0, payload, 0x42), 0x42, 0, 23,
                payload},
           Case{Bytes(20, 'Q'), -3, 0, 0, {}},
           Case{Bytes(14, 'Q') + Bytes{'A', 'I', 'X'}, -3, 0, 0, {}},
       }) {
    const uint32_t object = ring();
    const uint32_t out = ring();
    put_u32(kReader + C::kSource, object);
    put_u32(kReader + C::kOutputs, out);
    put_u32(kReader + C::kConsumed, 0);
    feed(object, c.data);
    put_u8(u32(object + 28) + static_cast<uint32_t>(c.data.size()), 'P');  // just past the data
    EXPECT_EQ(scan(), c.result) << c.data.size();
    EXPECT_EQ(held(object), c.left);
    EXPECT_EQ(outstanding(object, sl::kData), 0);
    EXPECT_EQ(u32(kReader + C::kConsumed), c.consumed);
    EXPECT_EQ(drain(out, 100), c.track0);
    EXPECT_EQ(state(), sl::kContainerRunning);
  }
}

// Each data chunk's payload goes to its own track; one chunk per announced
// track is taken in a call.
TEST_F(ContainerReaderTest, ChunksGoToTheirTracksOnePerAnnouncedTrack) {
  put_u8(kReader + C::kTracks, 3);
  put_u8(kReader + C::kAnnounced, 3);
  outputs.push_back(ring());
  put_u32(kReader + C::kOutputs + 8, outputs[2]);
  feed(source, data_chunk(1, {0xA1, 0xA2}, 10) + data_chunk(0, {0xB1}, 11) +
                   data_chunk(2, {0xC1, 0xC2, 0xC3}, 12) + data_chunk(1, {0xD1}, 13));
  EXPECT_EQ(scan(), 12);
  EXPECT_EQ(drain(outputs[0], 100), (Bytes{0xB1}));
  EXPECT_EQ(drain(outputs[1], 100), (Bytes{0xA1, 0xA2}));
  EXPECT_EQ(drain(outputs[2], 100), (Bytes{0xC1, 0xC2, 0xC3}));
  EXPECT_EQ(held(source), 17);
  EXPECT_EQ(u32(kReader + C::kConsumed), 18u + 17 + 19);
}

// A chunk the source does not hold whole, or whose payload the track has no
// room for, stays where it is; nothing is committed anywhere.
TEST_F(ContainerReaderTest, ChunksThatCannotBeTakenYetStay) {
  const Bytes whole = data_chunk(0, Bytes(10, 7), 5);
  for (const auto& [data, out_size] :
       std::vector<std::pair<Bytes, uint32_t>>{{Bytes(whole.begin(), whole.end() - 1), 0x100},
                                               {whole, 9},
                                               {Bytes(whole.begin(), whole.begin() + 15), 0x100}}) {
    const uint32_t object = ring(), out = ring(out_size);
    put_u32(kReader + C::kSource, object);
    put_u32(kReader + C::kOutputs, out);
    feed(object, data);
    EXPECT_EQ(scan(), -3);
    EXPECT_EQ(held(object), static_cast<int32_t>(data.size()));
    EXPECT_EQ(outstanding(object, sl::kData), 0);
    EXPECT_EQ(held(out), 0);
    EXPECT_EQ(state(), sl::kContainerRunning);
  }
}

// An end chunk is dropped with what follows it up to the next tag; it ends
// the reader unless the go-on flag is set and data remains.
TEST_F(ContainerReaderTest, EndChunkEndsTheReaderWithoutGoOn) {
  struct Case {
    uint8_t go_on;
    Bytes after;
    uint8_t state, go_on_after;
  };
  const Bytes next = data_chunk(0, {9}, 1);
  for (const Case& c : {Case{0, Bytes{1, 2, 3} + next, 3, 0}, Case{1, Bytes{1, 2, 3} + next, 2, 1},
                        Case{1, {}, 3, 0}}) {
    const uint32_t object = ring();
    put_u32(kReader + C::kSource, object);
    put_u8(kReader + C::kState, sl::kContainerRunning);
    put_u8(kReader + C::kGoOn, c.go_on);
    feed(object, end_chunk() + c.after);
    EXPECT_EQ(scan(), -3);
    EXPECT_EQ(state(), c.state) << int{c.go_on} << " " << c.after.size();
    EXPECT_EQ(u8(kReader + C::kGoOn), c.go_on_after);
    EXPECT_EQ(held(object), static_cast<int32_t>(c.after.empty() ? 0 : next.size()));
  }
}

// A chunk of a track the reader has no output for, or whose payload is
// shorter than its count, fails the reader with its text.
TEST_F(ContainerReaderTest, MalformedChunksFailTheReader) {
  feed(source, data_chunk(2, {1, 2}, 7));
  EXPECT_EQ(scan(), -3);
  EXPECT_EQ(state(), sl::kContainerFailed);
  EXPECT_EQ(last_error(), "<8204FF28>");
  EXPECT_EQ(held(source), 18);

  const uint32_t object = ring();
  put_u32(kReader + C::kSource, object);
  put_u8(kReader + C::kState, sl::kContainerRunning);
  feed(object, chunk("AIXP", 1, {1, 2, 3}, 0x77, 4));
  EXPECT_EQ(scan(), 0x77);
  EXPECT_EQ(state(), sl::kContainerFailed);
  EXPECT_EQ(last_error(), "<8204FF04>");
  EXPECT_EQ(held(object), 3);  // the header is consumed
  EXPECT_EQ(held(outputs[1]), 0);
}

// The pass scans once more at once after a chunk value of -1, runs the
// header step in state 1 and the pass-through copy in mode 1, and leaves a
// paused reader alone.
TEST_F(ContainerReaderTest, ServicePassFollowsStateAndMode) {
  put_u8(kReader + C::kAnnounced, 1);
  feed(source, data_chunk(0, {1}, 0xFFFFFFFF) + data_chunk(0, {2}, 3) + data_chunk(0, {3}, 4));
  sub_82A07230(ctx, base);
  EXPECT_EQ(held(source), 17);
  sub_82A07230(ctx, base);
  EXPECT_EQ(held(source), 0);

  put_u8(kReader + C::kPaused, 1);
  feed(source, data_chunk(0, {5}, 5));
  sub_82A07230(ctx, base);
  EXPECT_EQ(held(source), 17);
  put_u8(kReader + C::kPaused, 0);

  // Mode 1 copies the source through to the first output as it stands.
  put_u32(kReader + C::kMode, 1);
  const int32_t before = held(outputs[0]);
  sub_82A07230(ctx, base);
  EXPECT_EQ(held(source), 0);
  EXPECT_EQ(held(outputs[0]), before + 17);
  // State 1 reads the header: too little data for it, so the step waits.
  put_u8(kReader + C::kState, sl::kContainerHeader);
  feed(source, Bytes(100, 0x41));
  sub_82A07230(ctx, base);
  EXPECT_EQ(state(), sl::kContainerHeader);
  EXPECT_EQ(held(source), 100);
  EXPECT_EQ(outstanding(source, sl::kData), 0);
  // A record not marked in use by 1 is left alone.
  put_u8(kReader + C::kState, sl::kContainerRunning);
  put_u8(kReader + C::kInUse, 2);
  sub_82A07230(ctx, base);
  EXPECT_EQ(held(source), 100);
}

TEST_F(ContainerReaderTest, ChunkHeaderNeedsSixteenBytes) {
  const uint32_t at = 0x83E30000, out = 0x83E30100;
  put_bytes(at, chunk("AIXP", 3, {}, 0x01020304, 0x8123).data(), 16);
  for (uint32_t available : {15u, 16u, 0xFFFFFFFFu}) {
    guest::fill_guest(base, out, 0xEE, 16);
    ctx.r3 = at, ctx.r4 = available, ctx.r5 = out;
    sub_82A064E0(ctx, base);
    EXPECT_EQ(ctx.r3, available < 16 ? 0u : 16u);
    EXPECT_EQ(bytes(out, 16), available < 16 ? Bytes(16, 0xEE) : bytes(at, 16));
  }
}

// Segment entries: start and length to the addresses given (0 skips one);
// an index past the entries the record holds writes nothing.
TEST_F(ContainerReaderTest, SegmentEntryQuery) {
  const uint32_t start = 0x83E30000, length = 0x83E30004;
  put_u32(kReader + C::kSegments + 16 * 362, 0xAAAA);
  put_u32(kReader + C::kSegments + 16 * 362 + 4, 0xBBBB);
  for (const auto& [index, r5, r6, expect_start, expect_length] :
       std::vector<std::tuple<uint32_t, uint32_t, uint32_t, uint32_t, uint32_t>>{
           {362, start, length, 0xAAAA, 0xBBBB},
           {362, 0, length, 1, 0xBBBB},
           {363, start, length, 1, 1},
           {0xFFFFFFFF, start, length, 1, 1}}) {
    put_u32(start, 1);
    put_u32(length, 1);
    ctx.r3 = kReader, ctx.r4 = index, ctx.r5 = r5, ctx.r6 = r6;
    sub_82A06490(ctx, base);
    EXPECT_EQ(u32(start), expect_start) << index;
    EXPECT_EQ(u32(length), expect_length) << index;
  }
}

}  // namespace
}  // namespace velra::test
