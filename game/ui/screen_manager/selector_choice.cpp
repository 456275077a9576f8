// The selector strip's two choice slots and its drawing: which entries can be
// chosen, a slot's choice placed on the nearest available entry, slot 0's
// choice moved with left and right, and the panel's draw routine.
#include "ui/screen_manager/selector_strip.h"

#include "velra_pch.h"

namespace velra::game::screens {

using guest::r32;

namespace {

constexpr uint32_t kPlaceTries = 10;
constexpr uint32_t kMoveTries = 9;
constexpr uint32_t kVirtualWidth = 0x82BF6D68;
constexpr uint32_t kVirtualHeight = 0x82BF6D6C;
constexpr uint32_t kAlphaScale = 0x82289470;
constexpr uint32_t kUnchosenScale = 0x82064468;
constexpr uint16_t kLabelRow = 600;

// The label item the 2D layer draws for one entry.
struct StripLabel {
  be<uint16_t> x;
  be<uint16_t> y;
  uint8_t code;
  uint8_t zero5;
  uint8_t alpha;
  uint8_t variant;
  uint8_t zero8;
  uint8_t one9;
  uint8_t pad10[2];
  be<float> scale;
};
static_assert(sizeof(StripLabel) == 16);

// Position of `code` in the code table; a code not in it gives 0.
uint32_t selector_index(const uint8_t* base, uint8_t code) {
  for (uint32_t i = 0; i < kStripEntries; ++i)
    if (strip_code(base, i) == code) return i;
  return 0;
}

// An entry can be chosen in a slot when it is in the row and the other slot
// does not hold it. Only slots 0 and 1 exist; an index outside the row is
// never available.
bool available(uint8_t* base, uint32_t ignore, int32_t k) {
  if (k < 0 || k >= static_cast<int32_t>(kStripEntries)) return false;
  const SelectorStrip& strip = selector_strip(base);
  if (strip.entries[k].state.get() != kEntryInRow) return false;
  for (uint32_t i = 0; i < kStripChoices; ++i) {
    if (i == ignore) continue;
    const uint8_t code = strip.choice[i];
    if (code != kNoChoice && selector_index(base, code) == static_cast<uint32_t>(k)) return false;
  }
  return true;
}

// A new choice bounces its entry back to its normal size.
void bounce(uint8_t* base, uint32_t i) {
  StripSpring& s = strip_spring(base, i);
  s.acceleration = fade_low(base);
  s.velocity = fade_low(base);
  s.position = guest::load_f32(base, kBounceStart);
  s.target = fade_high(base);
}

}  // namespace
}  // namespace velra::game::screens

using namespace velra::game::screens;

// Available: r4 = choice slot to ignore (low byte), r5 = selector index
// (signed low byte). r3 = 1 when the entry can be chosen.
PPC_FUNC_IMPL(__imp__sub_8259F7A8) {
  const uint32_t ignore = r32(ctx.r4) & 0xFF;
  const auto k = static_cast<int32_t>(static_cast<int8_t>(r32(ctx.r5) & 0xFF));
  ctx.r3 = available(base, ignore, k) ? 1 : 0;
}

// Place choice: r3 = choice slot, r4 = preferred code (low byte). The search
// starts on the code's entry and goes towards the middle of the row; when no
// entry is available the candidate after ten tries is taken. r3 = the code
// placed. The strip has two slots: a slot key above 1 places nothing and
// answers the preferred code.
PPC_FUNC_IMPL(__imp__sub_8259F2F0) {
  const uint32_t slot = r32(ctx.r3) & 0xFF;
  const uint8_t code = static_cast<uint8_t>(r32(ctx.r4));
  if (slot >= kStripChoices) {
    ctx.r3 = code;
    return;
  }
  const uint32_t j = selector_index(base, code);
  const uint32_t n = strip_entries_in_row(base);
  const int32_t d = j < n / 2 ? 1 : -1;
  auto l = static_cast<int32_t>(j);
  for (uint32_t tries = 0; tries < kPlaceTries; ++tries) {
    if (available(base, slot, l)) break;
    l = (l + d + static_cast<int32_t>(kStripEntries)) % static_cast<int32_t>(kStripEntries);
  }
  const auto entry = static_cast<uint32_t>(l);
  bounce(base, entry);
  const uint8_t placed = strip_code(base, entry);
  selector_strip(base).choice[slot] = placed;
  ctx.r3 = placed;
}

// Move choice 0 with left and right, skipping the entries that cannot be
// chosen (the horizontal selector keeps the pressed direction within the
// frame). r3 = 1 when slot 0's choice changed.
PPC_FUNC_IMPL(__imp__sub_8259F498) {
  auto& strip = selector_strip(base);
  const uint8_t current = strip.choice[0];
  if (current == kNoChoice) {
    ctx.r3 = 0;
    return;
  }
  uint32_t i = selector_index(base, current);
  for (uint32_t tries = 0; tries < kMoveTries; ++tries) {
    ctx.r3 = i;
    ctx.r4 = kStripEntries;
    ctx.r5 = menu_input_user(0);
    sub_825A1E48(ctx, base);
    i = r32(ctx.r3);
    if (available(base, 0, static_cast<int32_t>(i))) break;
  }
  if (i >= kStripEntries || strip_code(base, i) == current) {
    ctx.r3 = 0;
    return;
  }
  strip.choice[0] = strip_code(base, i);
  bounce(base, i);
  ctx.r3 = 1;
}

// Draw routine of the strip's panel: r3 = the panel window, r4 = the block.
// Every entry is drawn as a label on a 1280 x 720 virtual screen, faded with
// the panel's opening and its own motion; nothing when all are taken out.
// r3 = 1.
PPC_FUNC_IMPL(__imp__sub_8259F858) {
  const uint32_t window = r32(ctx.r3);
  auto& strip = selector_strip(base);
  uint32_t shown = 0;
  for (const SelectorEntry& e : strip.entries) shown += e.state.get() != kEntryOut ? 1 : 0;
  if (shown == 0) {
    ctx.r3 = 1;
    return;
  }
  guest::Frame frame(ctx, base, 128);
  const uint32_t label_address = frame.local(80);
  const uint32_t saved_width = guest::load_u32(base, kVirtualWidth);
  const uint32_t saved_height = guest::load_u32(base, kVirtualHeight);
  ctx.r3 = 1280;
  ctx.r4 = 720;
  sub_824E3FC8(ctx, base);

  const float opening = guest::at<velra::game::ui::UiWindow>(base, window).progress;
  const auto first =
      static_cast<uint8_t>(guest::to_s32(guest::load_f32(base, kAlphaScale) * opening));
  const auto alpha_base =
      static_cast<uint8_t>(guest::to_s32(static_cast<float>(first) * strip.brightness));
  const float high = fade_high(base);
  const float unchosen = guest::load_f32(base, kUnchosenScale);
  for (uint32_t i = 0; i < kStripEntries; ++i) {
    const SelectorEntry& e = strip.entries[i];
    const float m = e.motion.current;
    const bool chosen =
        e.state.get() == kEntryInRow && (e.code == strip.choice[0] || e.code == strip.choice[1]);
    auto& label = guest::at<StripLabel>(base, label_address);
    label.x = static_cast<uint16_t>(guest::to_s32(e.x));
    label.y = kLabelRow;
    label.code = e.code;
    label.zero5 = 0;
    label.alpha = static_cast<uint8_t>(guest::to_s32((high - m) * static_cast<float>(alpha_base)));
    label.variant = static_cast<uint8_t>(chosen ? strip.variant : strip.variant + 1);
    label.zero8 = 0;
    label.one9 = 1;
    label.scale = chosen ? e.bounce.get() : e.bounce * unchosen;
    ctx.r3 = label_address;
    sub_824E55E0(ctx, base);
  }
  ctx.r3 = saved_width;
  ctx.r4 = saved_height;
  sub_824E3FC8(ctx, base);
  ctx.r3 = 1;
}
