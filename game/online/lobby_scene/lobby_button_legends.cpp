// The button legends of the lobby's menus and panels: each line is a row of
// buttons (code and label) drawn by the guide line, some only while the
// window they belong to is ready for input. The line is formatted into the
// UI's shared text buffer, bounded to it.
#include <array>
#include <algorithm>

#include "online/lobby_scene/lobby_legends.h"
#include "online/lobby_scene/lobby_windows.h"
#include "ui/window_manager/ui_text.h"
#include "velra_pch.h"

namespace velra::game::online {

uint32_t legend_text(const uint8_t* base, uint32_t id) {
  return ui_text::localized_text(base, static_cast<int32_t>(id),
                                 ui_text::language_column(base, ui_text::kCurrentLanguage));
}

void format_shared_text(PPCContext& ctx, uint8_t* base, uint32_t format,
                        std::span<const uint64_t> values) {
  constexpr size_t kMostWords = 8;
  guest::Frame frame(ctx, base, 0x80);
  const uint32_t words = frame.local(0x30);
  uint32_t slot = 0;
  for (const uint64_t v : values.first(std::min(values.size(), kMostWords)))
    guest::store_u64(base, words + 8 * slot++, v);
  // The counted formatter writes at most 255 units and no terminator when
  // it cuts; the last unit is set to 0 here, and a refused format leaves
  // the line empty.
  guest::store_u16(base, kLegendBuffer, 0);
  ctx.r3 = kLegendBuffer;
  ctx.r4 = kLegendUnits - 1;
  ctx.r5 = format;
  ctx.r6 = words;
  sub_829EE5A0(ctx, base);
  guest::store_u16(base, kLegendBuffer + 2 * (kLegendUnits - 1), 0);
}

void format_legend(PPCContext& ctx, uint8_t* base, uint32_t format,
                   std::span<const LegendButton> buttons) {
  constexpr size_t kMostButtons = 4;
  std::array<uint64_t, 2 * kMostButtons> values{};
  size_t n = 0;
  for (const LegendButton& b : buttons.first(std::min(buttons.size(), kMostButtons))) {
    values[n++] = b.code;
    values[n++] = legend_text(base, b.text_id);
  }
  format_shared_text(ctx, base, format, std::span<const uint64_t>(values.data(), n));
}

}  // namespace velra::game::online

using namespace velra::game::online;

namespace {

constexpr uint32_t kLegendPrefix = 0x8200084C;     // the guide line's left text
constexpr uint32_t kPeerNameRoutine = 0x821E276C;  // word: routine naming a peer's id

// A legend line: its format, its buttons, and the test that lets it show
// (none: always).
struct LegendLine {
  uint32_t format;
  LegendButton buttons[2];
  uint32_t count;
  bool (*shows)(PPCContext&, uint8_t*);
};

// Formats the line and hands it to the guide line at full opacity.
void draw_legend(PPCContext& ctx, uint8_t* base, const LegendLine& line) {
  if (line.shows != nullptr && !line.shows(ctx, base)) return;
  format_legend(ctx, base, line.format, std::span(line.buttons, line.count));
  ctx.r4 = 0;
  ctx.r5 = kLegendBuffer;
  ctx.r6 = kLegendPrefix;
  ctx.f1 = guest::load_f32(base, kFadeUnit);
  sub_8257F730(ctx, base);
}

// The member card is fully shown and not hiding.
bool member_card_ready(PPCContext&, uint8_t* base) {
  const auto& fade = guest::at<FadePair>(base, kMemberCard);
  return !(fade.open.value < guest::load_f32(base, kFadeUnit)) &&
         !(fade.close.step > guest::load_f32(base, kFadeZero));
}

// The peer of index r3 is the one the peer-name routine names (r3 still
// holds the index when it is asked). Only the peer records below both the
// count word and the table's four are read: another index stands for id 0.
bool peer_is_named(PPCContext& ctx, uint8_t* base) {
  const uint32_t index = guest::r32(ctx.r3);
  const uint64_t id = index < member_count(base) ? member_id(base, index) : 0;
  guest::call_indirect(ctx, base, guest::load_u32(base, kPeerNameRoutine));
  return ctx.r3 == id;
}

constexpr LegendButton kChoose{kButtonA, 751}, kShow{kButtonA, 1253}, kBack{kButtonB, 752};

constexpr LegendLine kMenuLine{kLegendPairFormat, {kChoose, kBack}, 2, nullptr};
constexpr LegendLine kListLine{kLegendPairFormat, {kShow, kBack}, 2, nullptr};
constexpr LegendLine kCardLine{kLegendPairFormat, {kShow, kBack}, 2, member_card_ready};
constexpr LegendLine kPeerLine{kLegendPairFormat, {kShow, kBack}, 2, peer_is_named};
constexpr LegendLine kBackLine{kLegendOneFormat, {kBack, {}}, 1, nullptr};

}  // namespace

// The choice menu's legend: A with text 751, B with text 752.
PPC_FUNC_IMPL(__imp__sub_82589D08) { draw_legend(ctx, base, kMenuLine); }

// The legend of B alone (text 752).
PPC_FUNC_IMPL(__imp__sub_8258BE18) { draw_legend(ctx, base, kBackLine); }

// The member card's legend (A with text 1253, B with text 752) for the peer
// of index r3: drawn only while the routine named by the word 0x821E276C
// (asked with r3 = the index) answers that peer's id. An index outside the
// peer records the count word covers (at most four) stands for id 0.
PPC_FUNC_IMPL(__imp__sub_8258BCE0) { draw_legend(ctx, base, kPeerLine); }

// The member list's legend: A with text 1253, B with text 752. Takes no
// argument.
PPC_FUNC_IMPL(__imp__sub_8258BBA0) { draw_legend(ctx, base, kListLine); }

// The member card step's legend, as the list's, only while the card at
// 0x82E2A890 is fully shown and not hiding.
PPC_FUNC_IMPL(__imp__sub_8258BA90) { draw_legend(ctx, base, kCardLine); }
