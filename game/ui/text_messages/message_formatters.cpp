// Message formatters of the text layer: each writes a line made of character
// codes (button letters) and localized texts into the caller's wide-text
// buffer r3 (0: the shared 256-character buffer) through the platform's
// swprintf, with a fixed format text of the image; r3 = the buffer used. The
// formatters are rows of data (format, kinds of their values) run by one
// engine.
#include <array>
#include <cstdint>

#include "ui/window_manager/ui_text.h"
#include "velra_pch.h"

namespace {

namespace ui_text = velra::game::ui_text;
using guest::r32;

constexpr uint32_t kSharedBuffer = 0x833DE328;  // TextFormatBuffer, 256 wide characters
constexpr int kMostValues = 6;

// A value of a format: a 16-bit character code, or a text id whose localized
// text (current language) is passed as a wide-string pointer.
enum class Value : uint8_t { kChar, kText };

struct FormatterRow {
  uint32_t format;
  int count;
  std::array<Value, kMostValues> kinds;
};

struct FixedLine {
  uint32_t format;
  int count;
  std::array<int32_t, 4> values;  // character codes and text ids, in format order
};

using enum Value;

// The formatters whose values come from r4 on, in register order.
constexpr FormatterRow kCharText{0x822009A4, 2, {kChar, kText}};
constexpr FormatterRow kTwoCharTexts{0x8220097C, 4, {kChar, kText, kChar, kText}};
constexpr FormatterRow kTwoCharsText{0x822009B4, 3, {kChar, kChar, kText}};
constexpr FormatterRow kCharTextTwoCharsText{0x822009FC, 5, {kChar, kText, kChar, kChar, kText}};
constexpr FormatterRow kThreeCharTexts{0x82200A28, 6, {kChar, kText, kChar, kText, kChar, kText}};

// The fixed button-help lines of sub_824D75C8, by selector; the kinds
// alternate character, text.
constexpr std::array<FixedLine, 6> kHelpLines{{
    {0x822009A4, 2, {65, 751}},
    {0x822009A4, 2, {66, 752}},
    {0x8220097C, 4, {65, 751, 66, 752}},
    {0x82200A68, 2, {88, 228}},
    {0x82200A68, 2, {89, 229}},
    {0x82200A7C, 4, {88, 228, 89, 229}},
}};

uint32_t destination(const PPCContext& ctx) {
  const uint32_t dest = r32(ctx.r3);
  return dest != 0 ? dest : kSharedBuffer;
}

// The pointer passed for text id `id`: the language byte is read afresh.
uint64_t text_value(const uint8_t* base, int32_t id) {
  return ui_text::localized_text(base, id, ui_text::player_language(base));
}

uint64_t value_of(const uint8_t* base, Value kind, uint64_t raw) {
  if (kind == kChar) return raw & 0xFFFF;
  return text_value(base, static_cast<int32_t>(r32(raw)));
}

// Formats values[0..count) into dest with format; r3 = dest.
void run_format(PPCContext& ctx, uint8_t* base, uint32_t dest, uint32_t format,
                const std::array<uint64_t, kMostValues>& values, int count) {
  ctx.r3 = dest;
  ctx.r4 = format;
  uint64_t* slots[kMostValues] = {&ctx.r5, &ctx.r6, &ctx.r7, &ctx.r8, &ctx.r9, &ctx.r10};
  for (int i = 0; i < count; ++i) *slots[i] = values[i];
  sub_82781950(ctx, base);
  ctx.r3 = dest;
}

void format_row(PPCContext& ctx, uint8_t* base, const FormatterRow& row) {
  const uint32_t dest = destination(ctx);
  const uint64_t registers[kMostValues] = {ctx.r4, ctx.r5, ctx.r6, ctx.r7, ctx.r8, ctx.r9};
  std::array<uint64_t, kMostValues> values{};
  for (int i = 0; i < row.count; ++i) values[i] = value_of(base, row.kinds[i], registers[i]);
  run_format(ctx, base, dest, row.format, values, row.count);
}

}  // namespace

// Button prompt r4 (0-5: A, B, A and B, X, Y, X and Y); another selector
// leaves the buffer as it is.
PPC_FUNC_IMPL(__imp__sub_824D75C8) {
  const uint32_t dest = destination(ctx);
  const uint32_t selector = r32(ctx.r4);
  if (selector >= kHelpLines.size()) {
    ctx.r3 = dest;
    return;
  }
  const FixedLine& line = kHelpLines[selector];
  std::array<uint64_t, kMostValues> values{};
  for (int i = 0; i < line.count; ++i) {
    values[i] = value_of(base, i % 2 == 0 ? kChar : kText, static_cast<uint32_t>(line.values[i]));
  }
  run_format(ctx, base, dest, line.format, values, line.count);
}

// r4 char, r5 text id.
PPC_FUNC_IMPL(__imp__sub_824D7828) { format_row(ctx, base, kCharText); }
// r4 char, r5 text id, r6 char, r7 text id.
PPC_FUNC_IMPL(__imp__sub_824D78C8) { format_row(ctx, base, kTwoCharTexts); }
// r4 char, r5 char, r6 text id.
PPC_FUNC_IMPL(__imp__sub_824D79B0) { format_row(ctx, base, kTwoCharsText); }
// r4 char, r5 text id, r6 char, r7 char, r8 text id.
PPC_FUNC_IMPL(__imp__sub_824D7A58) { format_row(ctx, base, kCharTextTwoCharsText); }
// r4 char, r5 text id, r6 char, r7 text id, r8 char, r9 text id.
PPC_FUNC_IMPL(__imp__sub_824D7B48) { format_row(ctx, base, kThreeCharTexts); }
