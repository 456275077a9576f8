// The library's diagnostics: the error report with its last-error buffer and
// optional error callback, notices with their optional callback, the decoder
// modules' formatted error channel, and the number texts of one error
// message. Errors and notices end in the message hook; every buffer stays
// terminated, and texts longer than a buffer are cut.
#include <algorithm>
#include <string>

#include "platform/crt/crt.h"
#include "sound/streaming/library_records.h"

namespace {

using namespace velra::game::streaming;
using guest::r32;

// Set while this thread delivers an error, a notice or a decoder error: a
// report of the same kind made from inside its own callbacks is dropped.
thread_local bool t_error_busy = false;
thread_local bool t_notice_busy = false;
thread_local bool t_decoder_busy = false;

// Fills a buffer of size bytes with zeros and copies text into it, cut to
// size - 1 characters, as strncpy does with one byte kept for the terminator.
void put_text(uint8_t* base, uint32_t buffer, uint32_t size, std::string_view text) {
  guest::fill_guest(base, buffer, 0, size);
  const size_t length = std::min<size_t>(text.size(), size - 1);
  guest::copy_to_guest(base, buffer, text.data(), length);
}

// The text a guest format and the caller's r4 to r10 give; empty when the
// runtime refuses the format.
std::string formatted(PPCContext& ctx, uint8_t* base, uint32_t format) {
  std::u16string units;
  if (format == 0 ||
      !velra::crt::format_narrow(base, format, velra::crt::ArgumentReader::registers(ctx, base, 1),
                                 units)) {
    return {};
  }
  std::string text;
  text.reserve(units.size());
  for (char16_t unit : units) text.push_back(static_cast<char>(unit));
  return text;
}

void call_callback(PPCContext& ctx, uint8_t* base, uint32_t routine_word, uint32_t user_word,
                   uint32_t text) {
  const uint32_t routine = guest::load_u32(base, routine_word);
  if (routine == 0) return;
  ctx.r3 = guest::load_u32(base, user_word);
  ctx.r4 = text;
  guest::call_indirect(ctx, base, routine);
}

// The notice: the text in the notice buffer (127 characters at most), to the
// notice callback and then to the message hook.
void deliver_notice(PPCContext& ctx, uint8_t* base, std::string_view text) {
  DeliveryGuard guard(t_notice_busy);
  if (!guard.entered()) return;
  put_text(base, kNotice, kNoticeSize, text);
  call_callback(ctx, base, kNoticeCallback, kNoticeUser, kNotice);
  report_text(ctx, base, kNotice);
}

// The error: the text in the last-error buffer (255 characters at most), to
// the error callback, then on as a notice, unformatted.
void deliver_error(PPCContext& ctx, uint8_t* base, std::string_view text) {
  DeliveryGuard guard(t_error_busy);
  if (!guard.entered()) return;
  put_text(base, kLastError, kLastErrorSize, text);
  call_callback(ctx, base, kErrorCallback, kErrorUser, kLastError);
  deliver_notice(ctx, base, guest::read_cstring(base, kLastError, kLastErrorSize - 1));
}

// A report without its text: the fixed text, as a formatted notice.
void null_error(PPCContext& ctx, uint8_t* base) {
  deliver_notice(ctx, base, formatted(ctx, base, kTextNullError));
}

// The decimal text of value, least significant digit first, in the scratch
// area; then its size - 1 least significant digits, most significant first,
// at out with a terminator. Negative values give the digits of their
// magnitude. A size of 0 or less writes nothing: there is no room even for
// the terminator.
void number_text(uint8_t* base, int32_t value, uint32_t out, int32_t size) {
  uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
  uint32_t length = 0;
  do {
    guest::store_u8(base, kNumberScratch + length, static_cast<uint8_t>('0' + magnitude % 10));
    magnitude /= 10;
    ++length;
  } while (magnitude != 0 && length < kNumberScratchSize - 1);
  guest::store_u8(base, kNumberScratch + length, 0);
  if (size <= 0) return;
  const uint32_t n = std::min<uint32_t>(length, static_cast<uint32_t>(size - 1));
  for (uint32_t i = 0; i < n; ++i) {
    guest::store_u8(base, out + i, guest::load_u8(base, kNumberScratch + n - 1 - i));
  }
  guest::store_u8(base, out + n, 0);
}

}  // namespace

// Error-module reset: clears the last-error buffer and the error callback
// with its user word.
PPC_FUNC_IMPL(__imp__sub_829B0598) {
  guest::fill_guest(base, kLastError, 0, kLastErrorSize);
  guest::store_u32(base, kErrorCallback, 0);
  guest::store_u32(base, kErrorUser, 0);
}

// Error report: r3 = text. The text becomes the last error (0x83DE3920, 255
// characters at most), goes to the error callback when one is installed and
// then on as a notice (127 characters, never treated as a format). A null
// text posts the fixed text 0x820494DC as a notice and leaves the last error
// alone.
PPC_FUNC_IMPL(__imp__sub_829B05E0) {
  const uint32_t text = r32(ctx.r3);
  if (text == 0) {
    null_error(ctx, base);
    return;
  }
  deliver_error(ctx, base, guest::read_cstring(base, text, kLastErrorSize - 1));
}

// Two-part error report: r3 = first text, r4 = second text, joined and cut to
// 255 characters, then as the error report. Either text 0 is a report
// without its text.
PPC_FUNC_IMPL(__imp__sub_829B0660) {
  const uint32_t first = r32(ctx.r3);
  const uint32_t second = r32(ctx.r4);
  if (first == 0 || second == 0) {
    null_error(ctx, base);
    return;
  }
  std::string text = guest::read_cstring(base, first, kLastErrorSize - 1);
  text += guest::read_cstring(base, second, kLastErrorSize - 1 - text.size());
  deliver_error(ctx, base, text);
}

// Formatted notice: r3 = format, r4 to r10 = its values. The text (127
// characters at most) goes into the notice buffer 0x83DE3880, to the notice
// callback when one is installed and to the message hook.
PPC_FUNC_IMPL(__imp__sub_829B0A70) { deliver_notice(ctx, base, formatted(ctx, base, r32(ctx.r3))); }

// Notice: r3 = text, copied as it stands. A null text only calls the notice
// callback (when installed) with r4 = 0; the buffer and the hook are left
// alone.
PPC_FUNC_IMPL(__imp__sub_829B0B20) {
  const uint32_t text = r32(ctx.r3);
  if (text != 0) {
    deliver_notice(ctx, base, guest::read_cstring(base, text, kNoticeSize - 1));
    return;
  }
  DeliveryGuard guard(t_notice_busy);
  if (guard.entered()) call_callback(ctx, base, kNoticeCallback, kNoticeUser, 0);
}

// Decoder error channel: r3 = callback (0 removes it and its user word), r4 =
// user word.
PPC_FUNC_IMPL(__imp__sub_829B1320) {
  const uint32_t routine = r32(ctx.r3);
  guest::store_u32(base, kDecoderErrorCallback, routine);
  guest::store_u32(base, kDecoderErrorUser, routine != 0 ? r32(ctx.r4) : 0);
}

// Formatted decoder error: r3 = format, r4 to r10 = its values. The text
// (255 characters at most) goes into 0x83DE3760 and to the channel's callback
// when one is installed; it does not reach the message hook by itself.
PPC_FUNC_IMPL(__imp__sub_829B1358) {
  const std::string text = formatted(ctx, base, r32(ctx.r3));
  DeliveryGuard guard(t_decoder_busy);
  if (!guard.entered()) return;
  put_text(base, kDecoderError, kDecoderErrorSize, text);
  call_callback(ctx, base, kDecoderErrorCallback, kDecoderErrorUser, kDecoderError);
}

// Number text: r3 = signed value, r4 = output, r5 = output size in bytes. The
// output holds the value's r5 - 1 least significant decimal digits (all of
// them when they fit), most significant first.
PPC_FUNC_IMPL(__imp__sub_829B0708) {
  number_text(base, static_cast<int32_t>(r32(ctx.r3)), r32(ctx.r4),
              static_cast<int32_t>(r32(ctx.r5)));
}

// Two-number text: r3 = first value, r4 = second value, r5 = output, r6 =
// output size. The first number, the separator text 0x823EA69C (as far as it
// fits), and the second number only while the text so far is shorter than 3
// characters (it gets 4 bytes less the text so far, and never more than the
// output has left).
PPC_FUNC_IMPL(__imp__sub_829B07B0) {
  const uint32_t out = r32(ctx.r5);
  const int32_t size = static_cast<int32_t>(r32(ctx.r6));
  if (size <= 0) return;
  number_text(base, static_cast<int32_t>(r32(ctx.r3)), out, size);
  const auto first = static_cast<int32_t>(guest::read_cstring(base, out, size - 1).size());
  const std::string separator = guest::read_cstring(base, kNumberSeparator, size - first - 1);
  guest::copy_to_guest(base, out + first, separator.data(), separator.size());
  const auto joined = first + static_cast<int32_t>(separator.size());
  guest::store_u8(base, out + joined, 0);
  number_text(base, static_cast<int32_t>(r32(ctx.r4)), out + joined,
              std::min(4 - joined, size - joined));
}

void velra::game::streaming::report_formatted_into(PPCContext& ctx, uint8_t* base, uint32_t format,
                                                   uint32_t buffer, uint32_t size) {
  std::u16string text;
  if (!velra::crt::format_narrow(base, format, velra::crt::ArgumentReader::registers(ctx, base, 2),
                                 text)) {
    text.clear();
  }
  const size_t length = text.size() < size ? text.size() : size - 1;
  velra::crt::put_units(base, buffer, text, false, length);
  velra::crt::put_terminator(base, buffer, length, false);
  report_text(ctx, base, buffer);
}
