// The check and the notices every buffer-object operation shares (see
// buffer_checks.h), and the two-text notice routine itself.
#include "sound/stream_layer/buffer_checks.h"

#include <string>

#include "sound/streaming/buffer_objects.h"
#include "velra_pch.h"

namespace velra::game::stream_layer {

using guest::r32;

namespace {

// The joined notice is built in a 72-byte buffer: 71 characters and the
// terminator.
constexpr uint32_t kNoticeBuffer = 72;
constexpr uint32_t kNoticeFrame = 0xA0;
constexpr uint32_t kNoticeBufferAt = 0x50;

std::string text_at(const uint8_t* base, uint32_t text, size_t most) {
  return text == 0 ? std::string{} : guest::read_cstring(base, text, most);
}

// Each register is read on its own: the caller has just stored them one by
// one, and one wide read over two such stores would wait for both to be
// written through.
uint64_t read_alone(const uint64_t& reg) {
  uint64_t value = reg;
  asm("" : "+r"(value));
  return value;
}

struct SavedArguments {
  explicit SavedArguments(const PPCContext& ctx)
      : r3(read_alone(ctx.r3)),
        r4(read_alone(ctx.r4)),
        r5(read_alone(ctx.r5)),
        r6(read_alone(ctx.r6)) {}
  void restore(PPCContext& ctx) const {
    ctx.r3 = r3;
    ctx.r4 = r4;
    ctx.r5 = r5;
    ctx.r6 = r6;
  }
  uint64_t r3, r4, r5, r6;
};

bool in_use(const uint8_t* base, uint32_t object, InUseField field) {
  return field == InUseField::byte ? guest::load_u8(base, object + 4) != 0
                                   : guest::load_u32(base, object + 4) != 0;
}

}  // namespace

void post_two_text_notice(PPCContext& ctx, uint8_t* base, uint32_t first, uint32_t second) {
  ctx.r3 = first;
  ctx.r4 = second;
  sub_829B4138(ctx, base);
}

void report_bad_request(PPCContext& ctx, uint8_t* base, uint32_t routine, uint32_t user) {
  if (routine == 0) return;
  ctx.r3 = user;
  ctx.r4 = guest::sign_extend(streaming::kBadRequest);
  guest::call_indirect(ctx, base, routine);
}

void clear_region(uint8_t* base, uint32_t region) {
  guest::store_u32(base, region, 0);
  guest::store_u32(base, region + 4, 0);
}

void guarded_operation(PPCContext& ctx, uint8_t* base, const GuardedOperationRow& row) {
  const SavedArguments arguments(ctx);
  if (row.locked != 0) {
    sub_829B5338(ctx, base);
    arguments.restore(ctx);
  }
  const uint32_t object = r32(arguments.r3);
  uint32_t first = 0, second = 0;
  if (object == 0) {
    first = row.null_text;
    second = streaming::kTextNoObject;
  } else if (!in_use(base, object, row.in_use)) {
    first = row.idle_text;
    second = streaming::kTextNotInUse;
  } else if (row.no_buffer_text != 0 && guest::load_u32(base, object + 32) == 0) {
    first = row.no_buffer_text;
    second = streaming::kTextNoBuffer;
  }
  uint64_t result = arguments.r3;
  if (first != 0) {
    post_two_text_notice(ctx, base, first, second);
    if (row.answers != 0) result = 0;
  } else {
    row.body(ctx, base);
    result = ctx.r3;
  }
  if (row.locked != 0) sub_829B5378(ctx, base);
  ctx.r3 = result;
}

void under_file_system_lock(PPCContext& ctx, uint8_t* base, PPCFunc* routine) {
  const SavedArguments arguments(ctx);
  sub_829B5338(ctx, base);
  arguments.restore(ctx);
  routine(ctx, base);
  const uint64_t result = ctx.r3;
  sub_829B5378(ctx, base);
  ctx.r3 = result;
}

}  // namespace velra::game::stream_layer

// Two-text notice: r3 = first text, r4 = second text. Joins them in a 72-byte
// buffer on the stack (the second text over the first one's terminator) and
// posts the result as a notice. The joined text keeps at most 71 characters:
// the rest of a longer pair is cut rather than written past the buffer.
PPC_FUNC_IMPL(__imp__sub_829B4138) {
  using namespace velra::game::stream_layer;
  const uint32_t first = r32(ctx.r3), second = r32(ctx.r4);
  std::string text = text_at(base, first, kNoticeBuffer - 1);
  text += text_at(base, second, kNoticeBuffer - 1 - text.size());
  guest::Frame frame(ctx, base, kNoticeFrame);
  const uint32_t buffer = frame.local(kNoticeBufferAt);
  guest::copy_to_guest(base, buffer, text.data(), text.size());
  guest::store_u8(base, buffer + static_cast<uint32_t>(text.size()), 0);
  ctx.r3 = buffer;
  sub_829C14A0(ctx, base);
}
