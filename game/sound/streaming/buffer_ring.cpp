// The ring arithmetic of the file-reader buffer objects: reset, acquire,
// commit and give back, which the locked interface operations run with the
// file-system lock held, and the objects' default notify routine.
//
// The producer acquires free space, fills it, commits the filled head as data
// and gives the unused tail back; the consumer acquires data and commits what
// it used as free space. A span may run up to `extra` bytes past the buffer's
// end (the caller's memory extends that far): committing such data copies the
// part behind the end to the buffer's start, and data committed at the start
// is mirrored behind the end, so a reader always finds one contiguous span.
// All arithmetic is signed 32-bit; a modulo by 0 is 0.
#include <algorithm>

#include "sound/stream_layer/buffer_checks.h"
#include "sound/streaming/buffer_objects.h"
#include "velra_pch.h"

namespace velra::game::streaming {

using guest::r32;
using stream_layer::clear_region;
using stream_layer::report_bad_request;

namespace {

int32_t s32(uint64_t reg) { return static_cast<int32_t>(r32(reg)); }

// 32-bit wrapping sums, as the guest's adds give them.
int32_t add32(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

// Signed remainder of a 32-bit division; 0 for a divisor of 0. A position
// within one or two ring sizes, the usual case, needs no division.
int32_t rem32(int32_t a, int32_t b) {
  if (b > 0 && a >= 0) {
    if (a < b) return a;
    if (a - b < b) return a - b;
  }
  if (b == 0 || b == -1) return 0;
  return a % b;
}

FileReaderObject& reader_of(uint8_t* base, const PPCContext& ctx) {
  return guest::at<FileReaderObject>(base, r32(ctx.r3));
}

void notify(PPCContext& ctx, uint8_t* base, const FileReaderObject& o) {
  report_bad_request(ctx, base, o.notify, o.notify_user);
}

// The amount, position and acquire counter of one kind.
struct KindWords {
  be<int32_t>& amount;
  be<int32_t>& position;
  be<int32_t>& acquired;
};

KindWords kind_words(FileReaderObject& o, int32_t kind) {
  if (kind == kFreeSpace) return {o.free, o.write_pos, o.counters[0]};
  return {o.data, o.read_pos, o.counters[2]};
}

bool known_kind(int32_t kind) { return kind == kFreeSpace || kind == kData; }

// The region r5 of a commit or give back; false when it asks for nothing (a
// length of 0 or less, or address 0).
bool region_request(uint8_t* base, const PPCContext& ctx, MemRegion& r) {
  r = guest::at<MemRegion>(base, r32(ctx.r5));
  return r.length > 0 && r.address != 0;
}

}  // namespace

void ring_reset(PPCContext& ctx, uint8_t* base) {
  FileReaderObject& o = reader_of(base, ctx);
  o.data = 0;
  o.free = o.size.get();
  o.write_pos = 0;
  o.read_pos = 0;
  for (auto& counter : o.counters) counter = 0;
}

// r4 = kind, r5 = most bytes, r6 = the region to fill: the next span of the
// kind, no longer than what the kind holds, the room up to size + extra and
// r5 (a negative r5 gives an empty span).
void ring_acquire(PPCContext& ctx, uint8_t* base) {
  FileReaderObject& o = reader_of(base, ctx);
  const int32_t kind = s32(ctx.r4), most = s32(ctx.r5);
  auto& out = guest::at<MemRegion>(base, r32(ctx.r6));
  if (!known_kind(kind)) {
    out = MemRegion{};
    notify(ctx, base, o);
    return;
  }
  KindWords w = kind_words(o, kind);
  const int32_t position = w.position;
  const int32_t room = add32(add32(o.size, o.extra), -position);
  const int32_t length = std::max(0, std::min({w.amount.get(), room, most}));
  out.address = o.buffer + static_cast<uint32_t>(position);
  out.length = length;
  w.position = rem32(add32(position, length), o.size);
  w.amount = add32(w.amount, -length);
  w.acquired = add32(w.acquired, length);
}

// r4 = kind, r5 = the region. Kind 1 turns a filled region into data (with the
// copies that keep the span behind the end and the start alike), kind 0 turns
// consumed data into free space. Data that does not lie in the object's
// memory (buffer plus extra) is refused with a notify, as nothing could be
// copied for it without writing outside that memory.
void ring_commit(PPCContext& ctx, uint8_t* base) {
  FileReaderObject& o = reader_of(base, ctx);
  const int32_t kind = s32(ctx.r4);
  const uint32_t region = r32(ctx.r5);
  MemRegion r{};
  if (!region_request(base, ctx, r)) return;
  const int32_t length = r.length;
  if (kind == kFreeSpace) {
    o.free = add32(o.free, length);
    o.counters[1] = add32(o.counters[1], length);
    return;
  }
  if (kind != kData) {
    clear_region(base, region);
    notify(ctx, base, o);
    return;
  }
  const uint32_t buffer = o.buffer;
  const int32_t size = o.size, extra = o.extra;
  const int32_t offset = static_cast<int32_t>(r.address - buffer);
  if (size <= 0 || extra < 0 || offset < 0 || int64_t{offset} + length > int64_t{size} + extra) {
    notify(ctx, base, o);
    return;
  }
  if (offset < extra) {
    const int32_t n = std::min(length, extra - offset);
    guest::copy_guest(base, buffer + static_cast<uint32_t>(size) + static_cast<uint32_t>(offset),
                      r.address, static_cast<uint32_t>(n));
  }
  const int64_t end = int64_t{offset} + length;
  if (end > size) {
    const auto n = static_cast<int32_t>(std::min<int64_t>(length, end - size));
    guest::copy_guest(base, buffer, r.address + static_cast<uint32_t>(length - n),
                      static_cast<uint32_t>(n));
  }
  o.data = add32(o.data, length);
  o.counters[3] = add32(o.counters[3], length);
}

// r4 = kind, r5 = the region: hands back unused the tail of the last span
// acquired of that kind. Only a region that ends where that span ended moves
// the position back and restores the amount; any other notifies. The acquire
// counter drops by the length either way.
void ring_give_back(PPCContext& ctx, uint8_t* base) {
  FileReaderObject& o = reader_of(base, ctx);
  const int32_t kind = s32(ctx.r4);
  const uint32_t region = r32(ctx.r5);
  MemRegion r{};
  if (!region_request(base, ctx, r)) return;
  const int32_t length = r.length;
  if (!known_kind(kind)) {
    clear_region(base, region);
    notify(ctx, base, o);
    return;
  }
  KindWords w = kind_words(o, kind);
  const int32_t size = o.size;
  const int32_t offset = rem32(static_cast<int32_t>(r.address - o.buffer), size);
  const int32_t expected = rem32(add32(add32(w.position, -length), size), size);
  if (offset == expected) {
    w.position = offset;
    w.amount = add32(w.amount, length);
  } else {
    notify(ctx, base, o);
  }
  w.acquired = add32(w.acquired, -length);
}

}  // namespace velra::game::streaming

// Default notify routine of a file-reader object (r3 = user word, r4 = code,
// neither read): posts its fixed notice.
PPC_FUNC_IMPL(__imp__sub_829A7C08) {
  ctx.r3 = velra::game::streaming::kFileReaderNotice;
  sub_829C14A0(ctx, base);
}
