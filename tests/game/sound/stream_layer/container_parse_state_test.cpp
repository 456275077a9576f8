// The container reader's records, the header step over the interleaved
// container's header chunk or a plain stream, its refusals and bounds, the
// pass-through copy, and the plain stream's own header reader.
#include "audio_stream_fixture.h"
#include "sound/stream_layer/container_reader.h"
#include "sound/stream_layer/container_stream_header.h"

namespace velra::test {
namespace {

using C = sl::ContainerReader;
using I = sl::ContainerHeaderInfo;
using Bytes = std::vector<uint8_t>;
// The tests of the header step and the pass-through work on record 2, which SetUp fills by hand
// instead of taking it through sub_82A06B68.
constexpr uint32_t kParseReader = sl::container_reader(2);
constexpr uint32_t kParseInfo = kParseReader + C::kHeaderInfo;
constexpr uint32_t kLayoutFake = 0x82A70300;
// The six characters that close a header chunk. header_chunk puts them in the chunk's last six
// bytes and SetUp puts them in guest memory at kHeaderTail.
const Bytes kTail = {'(', 'c', ')', 'T', 'X', 'T'};

// Stores the low `width` bytes of the value, highest first, so 300 in two bytes becomes 01 2C.
// Higher bits are dropped and the index is not checked, so callers must keep at + width within the
// vector.
void put_be(Bytes& b, size_t at, uint64_t value, int width) {
  for (int i = 0; i < width; ++i) b[at + i] = static_cast<uint8_t>(value >> (8 * (width - 1 - i)));
}

// A header chunk of `chunk` bytes (S = chunk - 8) in 6,144 bytes of data with
// N segments, M second-table entries and T tracks; segment s is {1000 s + 1,
// 1000 s + 2, ...}, track t plays (t + 1) channels at 40,000 + t Hz.
Bytes header_chunk(uint32_t n, int m, int t, uint64_t chunk = 6144) {
  // The buffer stays 6,144 bytes whatever `chunk` says, which lets a test declare a size that
  // disagrees with the data. The tables follow a fixed part of 32 bytes: 16 bytes a segment, an
  // 8-byte slot with M, 8 bytes an entry, an 8-byte slot with T, 8 bytes a track.
  Bytes b(6144, 0);
  put_be(b, 0, 0x41495846, 4);
  // The size field leaves out the chunk's first 8 bytes. A chunk of 0x100000000 is stored as
  // 0xFFFFFFF8, and adding 8 to that in 32 bits gives 0.
  put_be(b, 4, chunk - 8, 4);
  b[8] = 0x11, b[9] = 0x22;
  put_be(b, 10, 300, 2);
  put_be(b, 12, 0xCAFEF00D, 4);
  put_be(b, 24, n, 2);
  size_t p = 32;
  for (uint32_t s = 0; s < n && p + 16 <= b.size(); ++s, p += 16) {
    for (uint32_t w = 0; w < 4; ++w) put_be(b, p + 4 * w, 1000 * s + w + 1, 4);
  }
  if (p < b.size()) b[p] = static_cast<uint8_t>(m);
  p += 8;
  for (int j = 0; j < m && p + 8 <= b.size(); ++j, p += 8) {
    for (int k = 0; k < 4; ++k) put_be(b, p + 2 * k, static_cast<uint16_t>(-(10 * j + k)), 2);
  }
  if (p < b.size()) b[p] = static_cast<uint8_t>(t);
  p += 8;
  for (int k = 0; k < t && p + 8 <= b.size(); ++k, p += 8) {
    put_be(b, p, 40000 + k, 4);
    b[p + 4] = static_cast<uint8_t>(k + 1);
  }
  // A chunk declared longer than the buffer gets no closing text, as its last six bytes would lie
  // outside the vector.
  if (chunk <= b.size()) std::copy(kTail.begin(), kTail.end(), b.begin() + chunk - 6);
  return b;
}

// A plain stream header (signature 0x8000) of H = 40 with version `version`,
// 2 channels of 4 bits at 32,000 Hz and 123,456 samples, in 6,144 bytes.
Bytes plain_stream(uint8_t version, uint16_t signature = 0x8000) {
  Bytes b(6144, 0);
  put_be(b, 0, signature, 2);
  put_be(b, 2, 40, 2);
  b[4] = 3, b[5] = 18, b[6] = 4, b[7] = 2;
  put_be(b, 8, 32000, 4);
  put_be(b, 12, 123456, 4);
  b[18] = version;
  return b;
}

class ContainerParseStateTest : public AudioStreamTest {
 protected:
  void SetUp() override {
    AudioStreamTest::SetUp();
    // A reported text is expected to read as its own address in angle brackets, which is how the
    // tests tell one refusal from another.
    for (uint32_t text :
         {sl::kTextHeaderSize, sl::kTextSingleStreamRefused, sl::kTextStreamHeaderNull,
          sl::kTextStreamHeaderSignature, sl::kTextStreamHeaderMalformed}) {
      seed_text(text);
    }
    put_bytes(sl::kHeaderTail, kTail.data(), kTail.size());
    source = ring();
    output = ring();
    put_u8(kParseReader + C::kInUse, 1);
    put_u8(kParseReader + C::kState, sl::kContainerHeader);
    put_u8(kParseReader + C::kTracks, 2);
    put_u32(kParseReader + C::kSource, source);
    // Two tracks are set but only the first destination is filled in.
    put_u32(kParseReader + C::kOutputs, output);
    put_u32(kParseReader + C::kMode, 7);
    // Starting from 100 rather than 0 shows whether a step adds to the consumed count or
    // overwrites it.
    put_u32(kParseReader + C::kConsumed, 100);
  }
  void header_step() {
    ctx.r3 = kParseReader;
    sub_82A06FE0(ctx, base);
  }
  uint8_t state() const { return u8(kParseReader + C::kState); }
  uint32_t source = 0, output = 0;
};

TEST_F(ContainerParseStateTest, AHeaderChunkOfThreeSectorsIsStoredAndConsumed) {
  std::vector<std::pair<uint32_t, uint32_t>> told;
  fake(kLayoutFake, [&](PPCContext& c, uint8_t*) {
    told.push_back({guest::r32(c.r3), guest::r32(c.r4)});
    // The header is complete when the layout hears of it.
    EXPECT_EQ(u8(guest::r32(c.r4) + I::kTracks), 2u);
  });
  // The callback and its user value must be in the record before the step, since the layout is
  // told during it.
  put_u32(kParseReader + C::kLayoutCallback, kLayoutFake);
  put_u32(kParseReader + C::kLayoutUser, 0x5EED);
  Bytes data = header_chunk(2, 1, 2);
  // One byte beyond the chunk: 6,145 bytes are fed and 6,144 must be consumed, so this byte has to
  // be the next one in the source.
  data.push_back(0xAB);
  feed(source, data);
  header_step();
  EXPECT_EQ(state(), sl::kContainerRunning);
  EXPECT_EQ(u32(kParseReader + C::kMode), sl::kRunChunkScan);
  EXPECT_EQ(u32(kParseReader + C::kConsumed), 100u + 6144u);
  EXPECT_EQ(drain(source, 10), Bytes{0xAB});  // only what follows the chunk is left
  // The layout is told exactly once, with the user value first and the address of the stored
  // header second.
  EXPECT_EQ(told, (std::vector<std::pair<uint32_t, uint32_t>>{{0x5EED, kParseInfo}}));
  EXPECT_EQ(u8(kParseInfo + I::kByte8), 0x11u);
  EXPECT_EQ(u8(kParseInfo + I::kByte9), 0x22u);
  // A 16-bit integer in the chunk, kept as a float in the record.
  EXPECT_EQ(f32(kParseInfo + I::kValue10), 300.0f);
  EXPECT_EQ(u32(kParseInfo + I::kWord12), 0xCAFEF00Du);
  EXPECT_EQ(u32(kParseInfo + I::kSegmentCount), 2u);
  EXPECT_EQ(u32(kParseInfo + I::kSegments + 16 + 12), 1004u);  // segment 1's fourth word
  EXPECT_EQ(u32(kParseInfo + I::kEntryCount), 1u);
  EXPECT_EQ(u16(kParseInfo + I::kEntries + 6), 0xFFFDu);  // entry 0's fourth value, -3
  EXPECT_EQ(u8(kParseInfo + I::kTracks), 2u);
  // Tracks lie 8 bytes apart in the chunk but 16 bytes apart in the record, so + 16 is track 1,
  // with 2 channels at 40,001 Hz.
  EXPECT_EQ(u8(kParseInfo + I::kTrackChannels + 16), 2u);
  EXPECT_EQ(u32(kParseInfo + I::kTrackRate + 16), 40001u);
  // The accessors read the same fields.
  ctx.r3 = kParseReader;
  sub_82A06450(ctx, base);
  EXPECT_EQ(ctx.r3, 2u);
  ctx.r3 = kParseReader, ctx.r4 = 1;
  sub_82A06460(ctx, base);
  EXPECT_EQ(ctx.r3, 40001u);
  ctx.r3 = kParseReader, ctx.r4 = 32;  // past the track table
  sub_82A06470(ctx, base);
  EXPECT_EQ(ctx.r3, 0u);
}

TEST_F(ContainerParseStateTest, APlainStreamPassesThroughWithOneSegmentAndNothingConsumed) {
  feed(source, plain_stream(3));
  header_step();
  EXPECT_EQ(state(), sl::kContainerRunning);
  EXPECT_EQ(u32(kParseReader + C::kMode), sl::kRunWhole);
  EXPECT_EQ(u32(kParseReader + C::kConsumed), 100u);
  // Nothing is taken: the plain stream's header is part of what passes through, so the source
  // still holds all 6,144 bytes and no data region is left outstanding.
  EXPECT_EQ(held(source), 6144);
  EXPECT_EQ(outstanding(source, sl::kData), 0);
  // A plain stream has no segment, entry or track tables, so the step builds one of each, with
  // sample count, channels and rate from the stream's own header.
  EXPECT_EQ(u32(kParseInfo + I::kSegmentCount), 1u);
  EXPECT_EQ(u32(kParseInfo + I::kSegments + I::kSampleCount), 123456u);
  EXPECT_EQ(u8(kParseInfo + I::kTracks), 1u);
  EXPECT_EQ(u8(kParseInfo + I::kTrackChannels), 2u);
  EXPECT_EQ(u32(kParseInfo + I::kTrackRate), 32000u);
  EXPECT_EQ(u32(kParseInfo + I::kEntryCount), 1u);
  EXPECT_EQ(u16(kParseInfo + I::kEntries + 2), 1u);
}

// What the step refuses (a report, state 4) or waits for (state 1); either
// way every byte stays in the source and the stored header is not touched.
TEST_F(ContainerParseStateTest, RefusedAndIncompleteHeadersLeaveTheDataInTheSource) {
  struct Case {
    const char* name;
    Bytes data;
    uint8_t state;
    uint32_t text;        // 0: no report
    bool stored = false;  // the header was read before its size was refused
  };
  Bytes short_data = header_chunk(2, 1, 2);
  // One byte short of the chunk: the step waits for more data and does not refuse.
  short_data.pop_back();
  Bytes other_tail = header_chunk(2, 1, 2);
  // Changes the last character of the closing text from T to U. The step then stays in the header
  // state without a report.
  other_tail.back() ^= 1;
  Bytes negative_m = header_chunk(2, 1, 2);
  // Offset 64 is the M byte: 32 fixed bytes and two segments of 16. 0xFF stands for -1.
  negative_m[32 + 32] = 0xFF;
  // The counts are each one past their limit of 360 segments, 4 entries or 32 tracks. The chunk of
  // 6,152 bytes has no closing text in the data, yet it must be refused at once and not waited
  // for.
  const Case cases[] = {
      {"6,143 bytes", short_data, sl::kContainerHeader, 0},
      {"another closing text", other_tail, sl::kContainerHeader, 0},
      {"a smaller chunk", header_chunk(2, 1, 2, 6136), sl::kContainerFailed, sl::kTextHeaderSize,
       true},
      {"a chunk past the data", header_chunk(2, 1, 2, 6152), sl::kContainerFailed,
       sl::kTextHeaderSize},
      {"a size that wraps", header_chunk(2, 1, 2, 0x100000000ull), sl::kContainerFailed,
       sl::kTextHeaderSize},
      {"361 segments", header_chunk(361, 1, 2), sl::kContainerFailed, sl::kTextHeaderSize},
      {"5 entries", header_chunk(2, 5, 2), sl::kContainerFailed, sl::kTextHeaderSize},
      {"-1 entries", negative_m, sl::kContainerFailed, sl::kTextHeaderSize},
      {"33 tracks", header_chunk(2, 1, 33), sl::kContainerFailed, sl::kTextHeaderSize},
      {"version 6", plain_stream(6), sl::kContainerFailed, sl::kTextSingleStreamRefused},
      {"no signature", plain_stream(3, 0x8001), sl::kContainerFailed, sl::kTextSingleStreamRefused},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the report of the previous case, so that a case expecting none cannot see an old one.
    put_string(game::streaming::kLastError, "");
    // Each case needs a new ring, because the case before leaves its data in the source, and its
    // state set back, because a refusal leaves it at failed.
    source = ring();
    put_u32(kParseReader + C::kSource, source);
    put_u8(kParseReader + C::kState, sl::kContainerHeader);
    // Markers that show whether the step wrote to the stored header.
    put_u32(kParseInfo + I::kSegmentCount, 0x77);
    put_u8(kParseInfo + I::kTracks, 0x66);
    feed(source, c.data);
    header_step();
    EXPECT_EQ(state(), c.state);
    EXPECT_EQ(held(source), static_cast<int32_t>(c.data.size()));
    EXPECT_EQ(outstanding(source, sl::kData), 0);
    EXPECT_EQ(u32(kParseReader + C::kConsumed), 100u);
    // Three outcomes: a header stored before its size was refused has its own 2 segments, a
    // refused plain stream has already got its single segment, and otherwise the marker 0x77
    // remains.
    const uint32_t segments = c.stored ? 2u : c.text == sl::kTextSingleStreamRefused ? 1u : 0x77u;
    EXPECT_EQ(u32(kParseInfo + I::kSegmentCount), segments);
    if (!c.stored && c.text != sl::kTextSingleStreamRefused) {
      EXPECT_EQ(u8(kParseInfo + I::kTracks), 0x66u);
    }
    EXPECT_EQ(last_error(), c.text == 0 ? "" : fmt::format("<{:08X}>", c.text));
  }
  // The largest counts that fit the record still fit the chunk.
  source = ring();
  put_u32(kParseReader + C::kSource, source);
  put_u8(kParseReader + C::kState, sl::kContainerHeader);
  // 32 + 360 x 16 + 8 + 4 x 8 + 8 + 32 x 8 = 6,096 bytes, which ends before the closing text at
  // 6,138.
  feed(source, header_chunk(360, 4, 32));
  header_step();
  EXPECT_EQ(state(), sl::kContainerRunning);
  // The second word of the last segment: 1000 x 359 + 1 + 1 = 359,002.
  EXPECT_EQ(u32(kParseInfo + I::kSegments + 16 * 359 + 4), 359002u);
  EXPECT_EQ(u32(kParseInfo + I::kTrackRate + 16 * 31), 40031u);
}

TEST_F(ContainerParseStateTest, ThePassThroughCopiesWhatTheDestinationTakes) {
  // A destination of 100 bytes against 500 in the source makes the destination the limit of the
  // copy.
  const uint32_t small = ring(100);
  put_u32(kParseReader + C::kOutputs, small);
  Bytes data(500);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 7);
  feed(source, data);
  ctx.r3 = kParseReader;
  sub_82A06A68(ctx, base);
  EXPECT_EQ(drain(small, 1000), Bytes(data.begin(), data.begin() + 100));
  EXPECT_EQ(held(source), 400);
  EXPECT_EQ(outstanding(source, sl::kData), 0);
  // The 400 bytes that did not fit went back in place: the next byte out is number 100, so none
  // was lost or repeated. Consumed grows by the 100 copied, from 100 to 200.
  EXPECT_EQ(drain(source, 1), Bytes{data[100]});
  EXPECT_EQ(u32(kParseReader + C::kConsumed), 200u);
}

TEST_F(ContainerParseStateTest, RecordsAreTakenFromTheCountedArea) {
  guest::fill_guest(base, sl::kContainerReaders, 0, C::kSize * 4);
  // A leftover byte in the last record. The first start has to clear the whole area, not just the
  // in-use flags.
  put_u8(sl::container_reader(3) + 100, 0x55);
  sub_82A062F8(ctx, base);
  EXPECT_EQ(u8(sl::container_reader(3) + 100), 0u);
  const uint32_t objects = 0x83100000;
  put_u32(objects, 0xA1), put_u32(objects + 4, 0xA2);
  // Records are handed out in order, and all four can be in use at once. The fifth request below
  // finds none free and answers 0.
  for (uint32_t i = 0; i < 4; ++i) {
    ctx.r3 = 2, ctx.r4 = 0x5000 + i, ctx.r5 = objects;
    sub_82A06B68(ctx, base);
    const uint32_t reader = sl::container_reader(i);
    ASSERT_EQ(ctx.r3, reader);
    EXPECT_EQ(u8(reader + C::kInUse), 1u);
    EXPECT_EQ(u8(reader + C::kTracks), 2u);
    EXPECT_EQ(u32(reader + C::kSource), 0x5000u + i);
    EXPECT_EQ(u32(reader + C::kOutputs + 4), 0xA2u);
  }
  ctx.r3 = 1, ctx.r4 = 0, ctx.r5 = objects;
  sub_82A06B68(ctx, base);
  EXPECT_EQ(ctx.r3, 0u);
  // A second start while records are in use must not clear them. It only raises the count, so two
  // ends are needed before the area is cleared.
  sub_82A062F8(ctx, base);
  sub_82A06358(ctx, base);  // one start left: the records stay
  EXPECT_EQ(u8(sl::container_reader(1)), 1u);
  sub_82A06358(ctx, base);
  EXPECT_EQ(u8(sl::container_reader(1)), 0u);
  // More destinations than the record holds.
  ctx.r3 = 33, ctx.r4 = 0, ctx.r5 = objects;
  // All records are free again here, so the answer 0 comes from the count of 33 alone, and record
  // 0 must not be left marked in use.
  sub_82A06B68(ctx, base);
  EXPECT_EQ(ctx.r3, 0u);
  EXPECT_EQ(u8(sl::container_reader(0)), 0u);
}

// ---- The plain stream's header reader --------------------------------------

TEST_F(ContainerParseStateTest, ThePlainHeaderReaderBoundsItsLoopArea) {
  struct Case {
    const char* name;
    Bytes data;
    int32_t result;
    uint16_t size;  // header size written
    bool fixed;     // the fixed part filled
    int16_t loops;
    size_t entry_reads;
  };
  // Builds a header of `length` bytes whose size field is h, two separate values so that the data
  // can be cut short. The loop count sits at 22, or at 34 in version 4.
  const auto header = [](uint16_t h, uint8_t version, uint16_t loops, size_t length) {
    Bytes b(length, 0);
    put_be(b, 0, 0x8000, 2);
    put_be(b, 2, h, 2);
    b[7] = 2;
    if (length > 18) b[18] = version;  // a cut header ends before its version
    const size_t area = version == 4 ? 32 : 20;
    if (area + 4 <= length) put_be(b, area + 2, loops, 2);
    return b;
  };
  Bytes no_signature = header(40, 3, 1, 64);
  no_signature[1] = 1;
  // In version 3 the names' R is H - 22, and a loop entry takes 20 bytes. H = 41 leaves 19, so no
  // entry is read; H = 42 leaves 20 and one is. With F = 2 the area needs 40, so at R = 39 not
  // even the first is read, though the count is stored and the result is 0.
  const Case cases[] = {
      {"3 bytes", Bytes{0x80, 0, 0}, -1, 0, false, 0, 0},
      {"no signature", no_signature, -4, 0, false, 0, 0},
      {"H = 16 in 10 bytes", header(16, 3, 0, 10), -2, 16, false, 0, 0},
      {"H = 21", header(21, 3, 5, 25), 0, 21, false, 0, 0},
      {"version 4, H = 34", header(34, 4, 5, 38), 0, 34, true, 0, 0},
      {"F = 1, R = 19", header(41, 3, 1, 45), 0, 41, true, 1, 0},
      {"F = 1, R = 20", header(42, 3, 1, 46), 0, 42, true, 1, 1},
      {"F = 2, R = 39", header(61, 3, 2, 65), 0, 61, true, 2, 0},
  };
  const uint32_t data = 0x83200000, size = 0x83210000, record = 0x83210100;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    calls.clear();
    guest::fill_guest(base, record, 0, 64);
    // The size is written in failures too: 0 when the data is too short for it or the signature is
    // wrong, and 16 when the header runs past its 10 bytes.
    put_u16(size, 0xEEEE);
    put_bytes(data, c.data.data(), c.data.size());
    // Bytes 28 to 31 are the second word of the first loop entry, which begins at 24. This must
    // follow put_bytes, which would overwrite the marker.
    if (c.data.size() >= 32) put_u32(data + 28, 0x5A5B5C5D);
    ctx.r3 = data, ctx.r4 = c.data.size(), ctx.r5 = size, ctx.r6 = record;
    sub_82A075C0(ctx, base);
    EXPECT_EQ(static_cast<int32_t>(ctx.r3), c.result);
    EXPECT_EQ(u16(size), c.size);
    EXPECT_EQ(u8(record + sl::StreamHeaderRecord::kChannels), c.fixed ? 2u : 0u);
    EXPECT_EQ(static_cast<int16_t>(u16(record + sl::StreamHeaderRecord::kLoopCount)), c.loops);
    // The first loop entry (20 bytes at 24) is copied to the record's +16
    // only when the loop area holds it whole.
    EXPECT_EQ(u32(record + 16 + 4), c.entry_reads == 1 ? 0x5A5B5C5Du : 0u);
  }
}

TEST_F(ContainerParseStateTest, TheStreamDescriptionComesFromTheHeaderOrIsLeftAlone) {
  const uint32_t data = 0x83200000, out = 0x83210000;
  // This reader accepts version 6, which the container's header step refuses for a plain stream.
  Bytes b = plain_stream(6);
  put_be(b, 20 + 2, 0xFFFF, 2);  // F = -1: no entry read, sign-extended
  put_bytes(data, b.data(), 64);
  ctx.r3 = data, ctx.r4 = 64, ctx.r5 = out;
  sub_82A07748(ctx, base);
  const uint32_t expected[] = {2, 32000, 2, 4, 123456, 0xFFFFFFFF, 0, 0};
  for (uint32_t i = 0; i < 8; ++i) EXPECT_EQ(u32(out + 4 * i), expected[i]) << i;

  struct Failure {
    uint32_t data;
    int32_t length;
    uint32_t out, text;
  };
  guest::fill_guest(base, out, 0xCC, 32);
  // A null source and a null output share one text. Starting a byte later makes the first half
  // word 0 instead of 0x8000, and 43 bytes are one fewer than the 40 + 4 the header takes. The
  // output keeps its 0xCC bytes each time.
  for (const Failure& f : {Failure{0, 64, out, sl::kTextStreamHeaderNull},
                           Failure{data, 64, 0, sl::kTextStreamHeaderNull},
                           Failure{data + 1, 64, out, sl::kTextStreamHeaderSignature},
                           Failure{data, 43, out, sl::kTextStreamHeaderMalformed}}) {
    ctx.r3 = f.data, ctx.r4 = guest::sign_extend(f.length), ctx.r5 = f.out;
    sub_82A07748(ctx, base);
    EXPECT_EQ(last_error(), fmt::format("<{:08X}>", f.text));
    EXPECT_EQ(bytes(out, 32), Bytes(32, 0xCC));
  }
}

}  // namespace
}  // namespace velra::test
