// The system's own screens on the offline console: message boxes, the
// on-screen keyboard and the sign-in screen. There is no system interface to
// draw them, so a message box is logged and answered at once with its focus
// button and the keyboard with its default text (the answers a player
// confirming the defaults would give), and the sign-in screen has nothing to
// do because the local profile is always signed in.
#include <fmt/format.h>

#include <string>

#include "platform/files/content.h"
#include "platform/kernel/kernel.h"
#include "velra_pch.h"

namespace {

using velra::platform::files::ServiceOverlapped;
using velra::platform::kernel::Kernel;
using velra::platform::kernel::r32;

constexpr uint32_t kErrorSuccess = 0;
constexpr uint32_t kErrorInvalidParameter = 87;
constexpr uint32_t kErrorIoPending = 997;

std::string narrow(const uint8_t* base, uint32_t text) {
  std::string out;
  if (text == 0) return out;
  for (const char16_t unit : guest::read_wstring(base, text, 256)) {
    out.push_back(unit < 0x80 ? static_cast<char>(unit) : '?');
  }
  return out;
}

}  // namespace

// Message box: r3 = user, r4 = title, r5 = body, r6 = button count, r7 =
// button texts, r8 = focus button, r9 = flags, r10 = pressed-button word,
// ninth argument = overlapped block. Accepted with 997; the block completes
// at once with the focus button pressed.
PPC_FUNC_IMPL(__imp__sub_82780F60) {
  const uint32_t user = r32(ctx.r3), title = r32(ctx.r4), body = r32(ctx.r5);
  const uint32_t buttons = r32(ctx.r6), focus = r32(ctx.r8), answer = r32(ctx.r10);
  const uint32_t block = guest::stack_arg<uint32_t>(ctx, base, 8);
  if ((user >= 4 && user != 0xFF) || buttons == 0 || buttons > 3 || focus >= buttons ||
      answer == 0 || block == 0) {
    ctx.r3 = kErrorInvalidParameter;
    return;
  }
  velra::platform::kernel::log_warning(
      fmt::format("message box \"{}\": \"{}\" answered with button {} (no system interface)",
                  narrow(base, title), narrow(base, body), focus));
  guest::store_u32(base, answer, focus);
  auto& overlapped = guest::at<ServiceOverlapped>(base, block);
  overlapped.result = kErrorSuccess;
  overlapped.length = 0;
  overlapped.extended_error = 0;
  if (const uint32_t event = overlapped.event) Kernel().SetEvent(event);
  ctx.r3 = kErrorIoPending;
}

// Sign-in screen: r3 = panes, r4 = flags. The local profile is signed in on
// controller 0 already; 0.
PPC_FUNC_IMPL(__imp__sub_82780F30) { ctx.r3 = kErrorSuccess; }

// On-screen keyboard: r3 = user, r4 = flags, r5 = default text, r6 = title,
// r7 = description, r8 = result buffer, r9 = its size in characters, r10 =
// overlapped block. Accepted with 997; the block completes at once with the
// default text as the result (the answer of a player confirming what the
// field held), cut to the buffer with its terminator.
PPC_FUNC_IMPL(__imp__sub_82780F38) {
  const uint32_t user = r32(ctx.r3), text = r32(ctx.r5), result = r32(ctx.r8);
  const uint32_t size = r32(ctx.r9), block = r32(ctx.r10);
  if ((user >= 4 && user != 0xFF) || result == 0 || size == 0 || block == 0) {
    ctx.r3 = kErrorInvalidParameter;
    return;
  }
  const std::u16string units = text ? guest::read_wstring(base, text, size - 1) : std::u16string();
  velra::platform::kernel::log_warning(
      fmt::format("keyboard \"{}\" answered with its default text (no system interface)",
                  narrow(base, r32(ctx.r6))));
  for (size_t i = 0; i < units.size(); ++i)
    guest::store_u16(base, result + 2 * static_cast<uint32_t>(i), units[i]);
  guest::store_u16(base, result + 2 * static_cast<uint32_t>(units.size()), 0);
  auto& overlapped = guest::at<ServiceOverlapped>(base, block);
  overlapped.result = kErrorSuccess;
  overlapped.length = 0;
  overlapped.extended_error = 0;
  if (const uint32_t event = overlapped.event) Kernel().SetEvent(event);
  ctx.r3 = kErrorIoPending;
}
