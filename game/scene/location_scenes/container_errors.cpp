// The container library's error reports that lie with the location scenes: a
// bad container index and the container length error. Each builds the
// library's error object around its message and hands it to the guest
// runtime's raise routine; when the raise returns, the object and its texts
// are destroyed and the report returns to its caller.
//
// Error object (40 bytes): +0 class table, +4 message word and +8 free flag
// of the exception base (both 0: the message lives in the text string),
// +12 the text string. Text string (28 bytes): +4 a 16-byte inline buffer or,
// from capacity 16 on, the address of the heap text; +20 length; +24
// capacity (15 for the inline form).
#include "platform/crt/crt.h"
#include "velra_pch.h"

using guest::r32;

namespace {

// Class table of the library's error objects (out of range and length).
constexpr uint32_t kErrorClassTable = 0x823BD5F0;
// Their messages in the image's read-only data.
constexpr uint32_t kOutOfRangeText = 0x823BFF60;
constexpr uint32_t kLengthText = 0x823BD3B0;

constexpr uint32_t kTextBuffer = 4;
constexpr uint32_t kTextLength = 20;
constexpr uint32_t kTextCapacity = 24;
constexpr uint32_t kInlineCapacity = 15;
constexpr uint32_t kErrorText = 12;

// Makes a text string of the `length` bytes at `text`: inline up to 15
// bytes, else on the heap with the capacity rounded up to 16n - 1.
void construct_text(PPCContext& ctx, uint8_t* base, uint32_t string, uint32_t text,
                    uint32_t length) {
  uint32_t buffer = string + kTextBuffer, capacity = kInlineCapacity;
  if (length > kInlineCapacity) {
    capacity = length | kInlineCapacity;
    ctx.r3 = capacity + 1;
    sub_829A5078(ctx, base);
    buffer = r32(ctx.r3);
    guest::store_u32(base, string + kTextBuffer, buffer);
  }
  guest::copy_guest(base, buffer, text, length);
  guest::store_u8(base, buffer + length, 0);
  guest::store_u32(base, string + kTextLength, length);
  guest::store_u32(base, string + kTextCapacity, capacity);
}

// The text of a string: its inline buffer or its heap text.
uint32_t text_of(uint8_t* base, uint32_t string) {
  return guest::load_u32(base, string + kTextCapacity) > kInlineCapacity
             ? guest::load_u32(base, string + kTextBuffer)
             : string + kTextBuffer;
}

// Frees a heap text and leaves the string empty.
void destroy_text(PPCContext& ctx, uint8_t* base, uint32_t string) {
  if (guest::load_u32(base, string + kTextCapacity) > kInlineCapacity) {
    ctx.r3 = guest::load_u32(base, string + kTextBuffer);
    sub_829EE200(ctx, base);
  }
  guest::store_u32(base, string + kTextCapacity, kInlineCapacity);
  guest::store_u32(base, string + kTextLength, 0);
  guest::store_u8(base, string + kTextBuffer, 0);
}

// Builds the error object around the message at `message`, raises it and,
// when the raise returns, destroys the object and the message string.
void raise_error(PPCContext& ctx, uint8_t* base, uint32_t message) {
  guest::Frame frame(ctx, base, 0xB0);
  const uint32_t string = frame.local(0x60), error = frame.local(0x80);
  construct_text(ctx, base, string, message, velra::crt::narrow_length(base, message));
  guest::store_u32(base, error, kErrorClassTable);
  guest::store_u32(base, error + 4, 0);
  guest::store_u32(base, error + 8, 0);
  const uint32_t copy = error + kErrorText;
  construct_text(ctx, base, copy, text_of(base, string),
                 guest::load_u32(base, string + kTextLength));
  ctx.r3 = error;
  sub_825254E8(ctx, base);
  destroy_text(ctx, base, copy);
  destroy_text(ctx, base, string);
}

}  // namespace

// ---- Report an out-of-range container index (no arguments used): raises
// the out-of-range error with the message at 0x823BFF60, then returns to its
// caller, which goes on.
PPC_FUNC_IMPL(__imp__sub_825CC370) { raise_error(ctx, base, kOutOfRangeText); }

// ---- Raise the container length error (no arguments): the error object
// with the message at 0x823BD3B0.
PPC_FUNC_IMPL(__imp__sub_825CCCD8) { raise_error(ctx, base, kLengthText); }
