// The network layer's standard error object: its construction around a copy
// of a message string and its base destructor. The object is {+0 class
// table, +4 the class's message word, +8 a 28-byte narrow TextString}.
#include "velra_pch.h"

namespace {

constexpr uint32_t kErrorClassTable = 0x823BD3DC;
constexpr uint32_t kErrorMessageWord = 0x823BD394;
constexpr uint32_t kMessage = 8;
// The narrow TextString: +4 16 inline bytes or the heap text, +20 length,
// +24 capacity (15 inline).
constexpr uint32_t kTextBuffer = 4;
constexpr uint32_t kTextLength = 20;
constexpr uint32_t kTextCapacity = 24;
constexpr uint32_t kInlineCapacity = 15;

void make_empty(uint8_t* base, uint32_t string) {
  guest::store_u32(base, string + kTextCapacity, kInlineCapacity);
  guest::store_u32(base, string + kTextLength, 0);
  guest::store_u8(base, string + kTextBuffer, 0);
}

}  // namespace

// Construct: r3 = object, r4 = message TextString. The class table and
// message word are set and the message is copied whole (sub_8252C770).
// r3 = the object.
PPC_FUNC_IMPL(__imp__sub_82525598) {
  const uint32_t object = guest::r32(ctx.r3), message = guest::r32(ctx.r4);
  guest::store_u32(base, object, kErrorClassTable);
  guest::store_u32(base, object + 4, kErrorMessageWord);
  make_empty(base, object + kMessage);
  guest::Frame frame(ctx, base, 96);
  ctx.r3 = object + kMessage;
  ctx.r4 = message;
  ctx.r5 = 0;
  ctx.r6 = 0xFFFFFFFFu;
  sub_8252C770(ctx, base);
  ctx.r3 = object;
}

// Base destructor: r3 = object. The class table is set back to the base
// class's and the message's heap text, when it has one, is freed; the
// message is left empty.
PPC_FUNC_IMPL(__imp__sub_82525600) {
  const uint32_t object = guest::r32(ctx.r3);
  guest::store_u32(base, object, kErrorClassTable);
  const uint32_t message = object + kMessage;
  if (guest::load_u32(base, message + kTextCapacity) > kInlineCapacity) {
    guest::Frame frame(ctx, base, 96);
    ctx.r3 = guest::load_u32(base, message + kTextBuffer);
    sub_829EE200(ctx, base);
  }
  make_empty(base, message);
  ctx.r3 = object;
}
