// The container library's error reports that lie with the location scenes: a
// bad container index and the container length error. Each builds the
// library's error object around its message and hands it to the guest
// runtime's raise routine; when the raise returns, the object and its texts
// are destroyed and the report returns to its caller.
//
// Error object (40 bytes): +0 class table, +4 message word and +8 free flag
// of the exception base (both 0: the message lives in the text string),
// +12 the text string.
#include "platform/crt/crt.h"
#include "scene/location_scenes/text_strings.h"
#include "velra_pch.h"

using namespace velra::game::location_scenes;

namespace {

// Class table of the library's error objects (out of range and length).
constexpr uint32_t kErrorClassTable = 0x823BD5F0;
// Their messages in the image's read-only data.
constexpr uint32_t kOutOfRangeText = 0x823BFF60;
constexpr uint32_t kLengthText = 0x823BD3B0;

constexpr uint32_t kErrorText = 12;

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
