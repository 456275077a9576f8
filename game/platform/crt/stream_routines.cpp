// Read streams of the runtime over the system file services, and the string
// tokeniser. A stream is a guest record on the runtime heap that holds the
// file handle and a buffer of the file's bytes; lines are read in text mode
// (a carriage return before a line feed is dropped).
#include "crt.h"

using guest::r32;

namespace velra::crt {
namespace {

constexpr uint32_t kGenericRead = 0x80000000u;
constexpr uint32_t kShareRead = 1;
constexpr uint32_t kOpenExisting = 3;
constexpr uint32_t kInvalidHandle = 0xFFFFFFFFu;

struct StreamRecord {
  be<uint32_t> handle;    // +0
  be<uint32_t> done;      // +4: bytes the last read moved
  be<uint32_t> fill;      // +8: bytes in the buffer
  be<uint32_t> position;  // +12: next byte of the buffer
  uint8_t pad16[16];
};
static_assert(sizeof(StreamRecord) == 32);
constexpr uint32_t kStreamBuffer = sizeof(StreamRecord);
constexpr uint32_t kStreamBufferSize = 512;

// Refills the buffer from the file when it is used up; false at the end.
bool refill(PPCContext& ctx, uint8_t* base, uint32_t stream) {
  auto& record = guest::at<StreamRecord>(base, stream);
  if (record.position < record.fill) return true;
  ctx.r3 = record.handle;
  ctx.r4 = stream + kStreamBuffer;
  ctx.r5 = kStreamBufferSize;
  ctx.r6 = stream + 4;
  ctx.r7 = 0;
  sub_82781238(ctx, base);
  record.fill = r32(ctx.r3) != 0 ? static_cast<uint32_t>(record.done) : 0u;
  record.position = 0;
  return record.fill != 0;
}

// The next byte of the stream, or -1 at its end.
int next_byte(PPCContext& ctx, uint8_t* base, uint32_t stream) {
  if (!refill(ctx, base, stream)) return -1;
  auto& record = guest::at<StreamRecord>(base, stream);
  const uint32_t at = record.position;
  record.position = at + 1;
  return guest::load_u8(base, stream + kStreamBuffer + at);
}

// The next byte without taking it, or -1 at the end.
int peek_byte(PPCContext& ctx, uint8_t* base, uint32_t stream) {
  if (!refill(ctx, base, stream)) return -1;
  const auto& record = guest::at<StreamRecord>(base, stream);
  return guest::load_u8(base, stream + kStreamBuffer + record.position);
}

bool is_delimiter(const uint8_t* base, uint32_t delimiters, uint8_t c) {
  for (uint32_t d = delimiters;; ++d) {
    const uint8_t x = guest::load_u8(base, d);
    if (x == 0) return false;
    if (x == c) return true;
  }
}

}  // namespace

uint32_t stream_open(PPCContext& ctx, uint8_t* base, uint32_t path, uint32_t mode) {
  // Only reading streams: a mode that does not start with 'r' opens nothing.
  if (mode == 0 || guest::load_u8(base, mode) != 'r') return 0;
  ctx.r3 = path;
  ctx.r4 = kGenericRead;
  ctx.r5 = kShareRead;
  ctx.r6 = 0;
  ctx.r7 = kOpenExisting;
  ctx.r8 = 0;
  ctx.r9 = 0;
  sub_82780CE0(ctx, base);
  const uint32_t handle = r32(ctx.r3);
  if (handle == kInvalidHandle) return 0;
  const uint32_t stream = heap_allocate(base, kStreamBuffer + kStreamBufferSize);
  if (stream == 0) {
    ctx.r3 = handle;
    sub_82781478(ctx, base);
    return 0;
  }
  guest::fill_guest(base, stream, 0, kStreamBuffer);
  guest::at<StreamRecord>(base, stream).handle = handle;
  return stream;
}

bool stream_read_line(PPCContext& ctx, uint8_t* base, uint32_t stream, uint32_t buffer,
                      uint32_t size) {
  if (size == 0) return false;
  uint32_t n = 0;
  while (n + 1 < size) {
    int c = next_byte(ctx, base, stream);
    if (c < 0) break;
    if (c == '\r' && peek_byte(ctx, base, stream) == '\n') c = next_byte(ctx, base, stream);
    guest::store_u8(base, buffer + n++, static_cast<uint8_t>(c));
    if (c == '\n') break;
  }
  if (n == 0) return false;
  guest::store_u8(base, buffer + n, 0);
  return true;
}

void stream_close(PPCContext& ctx, uint8_t* base, uint32_t stream) {
  if (stream == 0) return;
  ctx.r3 = guest::at<StreamRecord>(base, stream).handle;
  sub_82781478(ctx, base);
  heap_free(base, stream);
}

uint32_t tokenise(uint8_t* base, uint32_t text, uint32_t delimiters, uint32_t& next) {
  uint32_t at = text != 0 ? text : next;
  if (at == 0) return 0;
  while (guest::load_u8(base, at) != 0 && is_delimiter(base, delimiters, guest::load_u8(base, at)))
    ++at;
  if (guest::load_u8(base, at) == 0) {
    next = at;
    return 0;
  }
  const uint32_t token = at;
  while (guest::load_u8(base, at) != 0 && !is_delimiter(base, delimiters, guest::load_u8(base, at)))
    ++at;
  if (guest::load_u8(base, at) != 0) {
    guest::store_u8(base, at, 0);
    ++at;
  }
  next = at;
  return token;
}

}  // namespace velra::crt
