// The text-entry field's own key actions (clear, delete at and left of the
// caret, caret movement, confirm, the option toggle and the mode step), the
// input-mode setter of its menu, the key objects of the layout maps, the
// visible-text test of entered texts and the caret of the lobby's chat field
// in its display text.
#include "online/lobby_screens/text_entry.h"
#include "online/lobby_screens/wide_text.h"
#include "velra_pch.h"

using namespace velra::game::online;
using guest::r32;

// Clear action: r3 = field. Empties the field; never accepts (r3 = 0).
PPC_FUNC_IMPL(__imp__sub_82556AB8) {
  guest::Frame frame(ctx, base, 96);
  sub_82556960(ctx, base);
  ctx.r3 = 0;
}

// Delete at the caret: r3 = field. The character at the caret goes, the
// caret stays; at the end of the text nothing happens. r3 = 0.
PPC_FUNC_IMPL(__imp__sub_82556B20) {
  const uint32_t field = r32(ctx.r3);
  const auto& f = guest::at<TextEntryField>(base, field);
  if (f.caret < f.text.length) wide_text_erase(base, field, f.caret, 1);
  ctx.r3 = 0;
}

// Option toggle: r3 = field; +64 flips between 0 and 1. r3 = 0.
PPC_FUNC_IMPL(__imp__sub_82556BC0) {
  auto& f = guest::at<TextEntryField>(base, r32(ctx.r3));
  f.option = f.option == 0 ? 1 : 0;
  ctx.r3 = 0;
}

// Input mode from a menu item: r3 = field, r4 = item; the mode is the
// item's word +8. r3 = 0.
PPC_FUNC_IMPL(__imp__sub_82558188) {
  guest::at<TextEntryField>(base, r32(ctx.r3)).mode = guest::load_u32(base, r32(ctx.r4) + 8);
  ctx.r3 = 0;
}

// Key-layout character: r3 = layout object, r4 = first flag (unused),
// r5 = second flag; the character at +6 when r5 is set, else at +4.
PPC_FUNC_IMPL(__imp__sub_825561E8) {
  ctx.r3 = guest::load_u16(base, r32(ctx.r3) + (r32(ctx.r5) != 0 ? 6 : 4));
}

// Visible-text test: r3 = zero-terminated UTF-16 text. 1 at the first
// character that shows: a graphic ASCII character, or any character from 0x80
// on except the ideographic space. 0 for an empty or all-blank text.
PPC_FUNC_IMPL(__imp__sub_8255A918) {
  uint32_t at = r32(ctx.r3);
  for (uint16_t c; (c = guest::load_u16(base, at)) != 0; at += 2) {
    const bool shows = c < 0x80 ? (c > 0x20 && c < 0x7F) : c != 0x3000;
    if (shows) {
      ctx.r3 = 1;
      return;
    }
  }
  ctx.r3 = 0;
}

// The chat field's caret in its display text: with the kana session active,
// the field's caret plus the composition's caret (plus 0 when the
// composition cannot be read); else the field's caret.
PPC_FUNC_IMPL(__imp__sub_825583C0) {
  guest::Frame frame(ctx, base, 112 + sizeof(KanaComposition));
  const uint32_t caret = guest::at<TextEntryField>(base, kChatField).caret;
  ctx.r3 = kKanaSession;
  sub_82556CB8(ctx, base);
  if (r32(ctx.r3) == 0) {
    ctx.r3 = caret;
    return;
  }
  const uint32_t composition = frame.local(112);
  ctx.r3 = kKanaSession;
  ctx.r4 = composition;
  sub_825578A8(ctx, base);
  const uint32_t extra = r32(ctx.r3) == 0 ? guest::load_u32(base, composition + 8) : 0;
  ctx.r3 = caret + extra;
}

// Caret movement: r3 = field, r4 = 3 to the start, 4 to the end, 5 one right
// (not past the end), 6 one left (not before the start); other arguments do
// nothing. r3 = 0.
PPC_FUNC_IMPL(__imp__sub_82556A20) {
  auto& f = guest::at<TextEntryField>(base, r32(ctx.r3));
  const uint32_t caret = f.caret, length = f.text.length;
  switch (r32(ctx.r4)) {
    case 3: f.caret = 0; break;
    case 4: f.caret = length; break;
    case 5:
      if (caret + 1 <= length) f.caret = caret + 1;
      break;
    case 6:
      if (caret > 0) f.caret = caret - 1;
      break;
    default: break;
  }
  ctx.r3 = 0;
}

// Delete left: r3 = field. Above the start the caret moves left and the
// character there goes. r3 = 0.
PPC_FUNC_IMPL(__imp__sub_82556AE0) {
  const uint32_t field = r32(ctx.r3);
  auto& f = guest::at<TextEntryField>(base, field);
  if (f.caret > 0) {
    f.caret = f.caret - 1;
    guest::Frame frame(ctx, base, 96);
    ctx.r3 = field;
    ctx.r4 = f.caret;
    ctx.r5 = 1;
    sub_82558790(ctx, base);
  }
  ctx.r3 = 0;
}

// Confirm: r3 = field. r3 = 1 with a text; an empty entry is cleared and
// answers 0.
PPC_FUNC_IMPL(__imp__sub_82556B58) {
  const uint32_t field = r32(ctx.r3);
  if (guest::at<TextEntryField>(base, field).text.length != 0) {
    ctx.r3 = 1;
    return;
  }
  guest::Frame frame(ctx, base, 96);
  sub_82556960(ctx, base);
  ctx.r3 = 0;
}

// Mode step: r3 = field; +60 counts 0, 1, 2, 3, 0. r3 = 0.
PPC_FUNC_IMPL(__imp__sub_82556BA0) {
  auto& f = guest::at<TextEntryField>(base, r32(ctx.r3));
  f.mode = (f.mode + 1) & 3;
  ctx.r3 = 0;
}

namespace velra::game::online {

void key_character(PPCContext& ctx, uint8_t* base, const KeyCharacterRow& row) {
  ctx.r3 = guest::load_u16(base, r32(ctx.r3) + row.offset);
}

}  // namespace velra::game::online

// Key objects of the layout maps: r3 = key object, its characters halfwords
// of the object (the plain keys are rows of key_objects.csv).

// Shifted key: r4, r5 = the shift and second flags (bytes); +8 with r4, else
// +6 with r5, else +4.
PPC_FUNC_IMPL(__imp__sub_82556208) {
  const uint32_t key = r32(ctx.r3);
  const uint32_t offset = (ctx.r4 & 0xFF) != 0 ? 8 : (ctx.r5 & 0xFF) != 0 ? 6 : 4;
  ctx.r3 = guest::load_u16(base, key + offset);
}

// Table key: r4, r5 = the two flags; the character at the offset that the
// image's four-entry offset table (word 0x821E3964) gives for r4 + 2 r5.
// Each flag counts as set or clear, so the table is never read past its end.
PPC_FUNC_IMPL(__imp__sub_82556238) {
  const uint32_t key = r32(ctx.r3);
  const uint32_t index = ((ctx.r4 & 0xFF) != 0 ? 1 : 0) + ((ctx.r5 & 0xFF) != 0 ? 2 : 0);
  const uint32_t offset = guest::load_u32(base, 0x821E3964 + 4 * index);
  ctx.r3 = guest::load_u16(base, key + offset);
}
