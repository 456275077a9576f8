// Guest C++ exceptions. Translated code has no unwinding tables to search, so
// a throw can be caught nowhere: it ends the title the way an uncaught
// exception does, after logging the exception's message.
#include <fmt/format.h>

#include "crt.h"

namespace {

using namespace velra::crt;

// The message of an exception object: its text word (+4), as the runtime's
// exception class keeps it.
std::string message_of(const uint8_t* base, uint32_t object) {
  if (object == 0) return "(no exception object)";
  const uint32_t text = guest::load_u32(base, object + 4);
  return text ? guest::read_cstring(base, text, 1024) : "(no message)";
}

}  // namespace

// Throw: r3 = exception object, r4 = throw descriptor. Does not return.
PPC_FUNC_IMPL(__imp__sub_829F3840) {
  const uint32_t object = guest::r32(ctx.r3);
  const uint32_t descriptor = guest::r32(ctx.r4);
  end_title(3, fmt::format("uncaught guest exception {:08X} (throw descriptor {:08X}): {}", object,
                           descriptor, message_of(base, object)));
}

// The standard library's error raise: r3 = exception object. Its message is
// the answer of the object's class-table slot 1; it goes to the error stream
// and the title ends.
PPC_FUNC_IMPL(__imp__sub_829A51D0) {
  const uint32_t object = guest::r32(ctx.r3);
  std::string text = "(no message)";
  if (object != 0) {
    const uint32_t table = guest::load_u32(base, object);
    const uint32_t slot = table ? guest::load_u32(base, table + 4) : 0;
    if (slot != 0) {
      ctx.r3 = object;
      guest::call_indirect(ctx, base, slot);
      const uint32_t answer = guest::r32(ctx.r3);
      if (answer != 0) text = guest::read_cstring(base, answer, 1024);
    }
  }
  end_title(3, fmt::format("guest runtime error raised by {:08X}: {}", object, text));
}

// The standard library's length error: r3 = message text or 0. A container
// asked to grow past its largest size; nothing can catch it, so the title
// ends with the message.
PPC_FUNC_IMPL(__imp__sub_829A5218) {
  const uint32_t text = guest::r32(ctx.r3);
  end_title(3, fmt::format("guest length error: {}",
                           text ? guest::read_cstring(base, text, 1024) : "string too long"));
}

// The standard library's range error: r3 = message text or 0. A position
// past a container's end; the title ends with the message.
PPC_FUNC_IMPL(__imp__sub_829A5310) {
  const uint32_t text = guest::r32(ctx.r3);
  end_title(3, fmt::format("guest range error: {}",
                           text ? guest::read_cstring(base, text, 1024) : "invalid position"));
}
