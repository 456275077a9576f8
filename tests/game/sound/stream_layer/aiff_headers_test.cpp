// The AIFF header reader: header length, format fields and sample rate from
// the chunks of a file's first bytes, and the bound that keeps the chunk walk
// inside the bytes handed over although the form size runs past them.
#include <string>
#include <vector>

#include "game_test.h"

namespace velra::test {
namespace {

constexpr uint32_t kFile = 0x40100000;
constexpr uint32_t kFields = 0x40200000;
constexpr uint32_t kLength = kFields + 0;      // u16
constexpr uint32_t kCode = kFields + 2;        // u8
constexpr uint32_t kBits = kFields + 3;        // u8
constexpr uint32_t kFrameBytes = kFields + 4;  // u8
constexpr uint32_t kChannels = kFields + 5;    // u8
constexpr uint32_t kRate = kFields + 8;        // u32
constexpr uint32_t kFrames = kFields + 12;     // u32
constexpr uint32_t kPerBlock = kFields + 16;   // u32

using Bytes = std::vector<uint8_t>;

void add_word(Bytes& b, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<uint8_t>(v >> s));
}
void add_half(Bytes& b, uint32_t v) {
  b.push_back(static_cast<uint8_t>(v >> 8));
  b.push_back(static_cast<uint8_t>(v));
}
void add_chunk(Bytes& b, const char* id, const Bytes& data, uint32_t size) {
  b.insert(b.end(), id, id + 4);
  add_word(b, size);
  b.insert(b.end(), data.begin(), data.end());
}
Bytes comm(uint32_t channels, uint32_t frames, uint32_t bits, uint32_t exponent, uint32_t top) {
  Bytes d;
  add_half(d, channels);
  add_word(d, frames);
  add_half(d, bits);
  add_half(d, exponent);
  add_half(d, top);
  d.resize(18, 0);  // the rest of the mantissa
  return d;
}
Bytes ssnd(uint32_t offset) {
  Bytes d;
  add_word(d, offset);
  add_word(d, 0);
  return d;
}
// "FORM", form size, "AIFF", then the chunks.
Bytes form(uint32_t form_size, const Bytes& chunks) {
  Bytes b{'F', 'O', 'R', 'M'};
  add_word(b, form_size);
  b.insert(b.end(), {'A', 'I', 'F', 'F'});
  b.insert(b.end(), chunks.begin(), chunks.end());
  return b;
}
Bytes form(const Bytes& chunks) { return form(static_cast<uint32_t>(4 + chunks.size()), chunks); }

Bytes stereo16() {
  Bytes c;
  add_chunk(c, "COMM", comm(2, 1000, 16, 0x400E, 0xAC44), 18);
  add_chunk(c, "SSND", ssnd(0), 8);
  return c;
}

class AiffHeadersTest : public GameTest {
 protected:
  int32_t describe(const Bytes& file, int32_t available) {
    put_bytes(kFile, file.data(), file.size());
    put_u16(kLength, 0xEEEE);
    ctx.r3 = kFile;
    ctx.r4 = static_cast<uint64_t>(static_cast<int64_t>(available));
    ctx.r5 = kLength, ctx.r6 = kCode, ctx.r7 = kBits, ctx.r8 = kFrameBytes;
    ctx.r9 = kChannels, ctx.r10 = kRate;
    const uint32_t sp = guest::r32(ctx.r1);
    guest::set_stack_arg(base, sp, 8, kFrames);
    guest::set_stack_arg(base, sp, 9, kPerBlock);
    sub_829BAD78(ctx, base);
    return static_cast<int32_t>(guest::r32(ctx.r3));
  }
};

// Header length counts from the file start to the first sample byte (the
// SSND data + 8 + its offset); an odd chunk is skipped by its size rounded
// up to even; the rate is the top mantissa half shifted by 0x400E - exponent.
TEST_F(AiffHeadersTest, HeaderLengthAndFormatFieldsFollowTheChunks) {
  Bytes with_name;
  add_chunk(with_name, "NAME", {'a', 'b', 'c', 0}, 3);
  const Bytes plain = stereo16();
  with_name.insert(with_name.end(), plain.begin(), plain.end());
  Bytes offset4;
  add_chunk(offset4, "COMM", comm(2, 1000, 16, 0x400E, 0xAC44), 18);
  add_chunk(offset4, "SSND", ssnd(4), 12);
  struct Case {
    std::string what;
    Bytes chunks;
    uint16_t length;
    uint32_t rate, channels, bits, frame_bytes;
  } cases[] = {
      {"minimal stereo 16-bit", stereo16(), 54, 44100, 2, 16, 4},
      {"SSND offset 4", offset4, 58, 44100, 2, 16, 4},
      {"3-byte chunk first", with_name, 54 + 12, 44100, 2, 16, 4},
  };
  struct Rate {
    uint32_t exponent, top, rate, channels, bits, frame_bytes;
  } rates[] = {{0x400D, 0xAC44, 22050, 1, 8, 1},
               {0x400B, 0xFA00, 8000, 6, 24, 18},
               {0x400F, 0xAC44, 0, 2, 16, 4}};
  std::vector<Case> all(std::begin(cases), std::end(cases));
  for (const auto& r : rates) {
    Bytes c;
    add_chunk(c, "COMM", comm(r.channels, 1000, r.bits, r.exponent, r.top), 18);
    add_chunk(c, "SSND", ssnd(0), 8);
    all.push_back({"exponent " + std::to_string(r.exponent), c, 54, r.rate, r.channels, r.bits,
                   r.frame_bytes});
  }
  for (const auto& c : all) {
    SCOPED_TRACE(c.what);
    SetUp();
    ASSERT_EQ(describe(form(c.chunks), 4096), 0);
    EXPECT_EQ(u16(kLength), c.length);
    EXPECT_EQ(u32(kRate), c.rate);
    EXPECT_EQ(u8(kChannels), c.channels);
    EXPECT_EQ(u8(kBits), c.bits);
    EXPECT_EQ(u8(kFrameBytes), c.frame_bytes);
    EXPECT_EQ(u8(kCode), 0xFF);
    EXPECT_EQ(u32(kFrames), 1000u);
    EXPECT_EQ(u32(kPerBlock), 1u);
  }
}

// Failures answer -1: too few bytes (length 0, nothing read), a COMM of 17
// bytes even after SSND, no SSND, a file that is not FORM/AIFF, and a first
// sample 32,768 bytes or more in (the truncated length stays written).
TEST_F(AiffHeadersTest, UnusableHeadersFail) {
  Bytes short_comm;
  add_chunk(short_comm, "SSND", ssnd(0), 8);
  add_chunk(short_comm, "COMM", comm(2, 1000, 16, 0x400E, 0xAC44), 17);
  Bytes no_ssnd;
  add_chunk(no_ssnd, "COMM", comm(2, 1000, 16, 0x400E, 0xAC44), 18);
  Bytes far;
  add_chunk(far, "COMM", comm(2, 1000, 16, 0x400E, 0xAC44), 18);
  add_chunk(far, "SSND", ssnd(0x8000 - 54), 8);
  Bytes not_aiff = form(stereo16());
  not_aiff[11] = 'C';
  struct Case {
    const char* what;
    Bytes file;
    int32_t available;
    uint16_t length;
  } cases[] = {
      {"4,095 bytes", form(stereo16()), 4095, 0},
      {"17-byte COMM", form(short_comm), 4096, 0xEEEE},
      {"no SSND", form(no_ssnd), 4096, 0xEEEE},
      {"not AIFF", not_aiff, 4096, 0xEEEE},
      {"samples 32,768 in", form(far), 4096, 0x8000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    EXPECT_EQ(describe(c.file, c.available), -1);
    EXPECT_EQ(u16(kLength), c.length);
  }
}

// The form size may claim far more than the bytes handed over: the walk
// reads no chunk past them. A COMM or SSND that lies beyond, wholly or by
// its fields, fails although guest memory there holds a usable chunk; the
// same chunks inside the bytes succeed.
TEST_F(AiffHeadersTest, TheChunkWalkStaysInsideTheBytesHandedOver) {
  struct Case {
    const char* what;
    uint32_t filler;  // data bytes of a chunk before SSND
    int32_t available;
    int32_t answer;
  } cases[] = {
      {"SSND wholly beyond", 4096, 4096, -1},
      {"SSND offset field beyond", 4096 - 12 - 26 - 8 - 8 - 2, 4096, -1},
      {"SSND header straddling the end", 4096 - 12 - 26 - 8 - 4, 4096, -1},
      {"SSND just inside", 4096 - 12 - 26 - 8 - 8 - 4, 4096, 0},
      {"the same file, all of it", 4096, 8192, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    Bytes chunks;
    add_chunk(chunks, "COMM", comm(2, 1000, 16, 0x400E, 0xAC44), 18);
    add_chunk(chunks, "FILL", Bytes(c.filler, 0), c.filler);
    add_chunk(chunks, "SSND", ssnd(0), 8);
    chunks.resize(chunks.size() + 8192, 0);
    EXPECT_EQ(describe(form(0x7FFFFFF0, chunks), c.available), c.answer);
    if (c.answer == 0) {
      EXPECT_EQ(u16(kLength), 12 + 26 + 8 + c.filler + 16);
    }
  }
  // A COMM beyond the bytes: only SSND and filler inside.
  SetUp();
  Bytes chunks;
  add_chunk(chunks, "SSND", ssnd(0), 8);
  add_chunk(chunks, "FILL", Bytes(4096, 0), 4096);
  add_chunk(chunks, "COMM", comm(2, 1000, 16, 0x400E, 0xAC44), 18);
  EXPECT_EQ(describe(form(0x7FFFFFF0, chunks), 4096), -1);
  EXPECT_EQ(u32(kRate), 0u);
  EXPECT_EQ(describe(form(0x7FFFFFF0, chunks), 8192), 0);
  EXPECT_EQ(u32(kRate), 44100u);
}

}  // namespace
}  // namespace velra::test
