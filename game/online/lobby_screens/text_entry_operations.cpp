// The text-entry field's operations: start, the per-frame keyboard step with
// its keystroke handling, clear, the text and length queries, and the key
// objects of the keyboard layout maps. Keystroke records are 8 bytes: +0
// virtual key, +2 character, +4 flags, +6 user, +7 key code.
#include <algorithm>

#include "online/lobby_screens/kana_input.h"
#include "online/lobby_screens/wide_text.h"
#include "velra_pch.h"

using namespace velra::game::online;
using guest::load_u16;
using guest::load_u32;
using guest::r32;
using guest::store_u16;

namespace {

constexpr uint32_t kAnyUser = 255;
constexpr uint32_t kKeyboard = 2;
constexpr uint32_t kNoKeyboard = 1167;
constexpr uint32_t kJapanese = 2;
constexpr uint32_t kEngineParameter = 64;
// Characters typed at this caret or beyond are dropped.
constexpr uint32_t kCaretLimit = 128;

constexpr uint32_t kFieldLayoutMap = 0x82E286C8;
constexpr uint32_t kCharacterMap = 0x82E286D0;  // word: entries; +4 count
constexpr uint32_t kResetCode = 12;
constexpr uint32_t kDrainLimit = 256;

TextEntryField& field_at(uint8_t* base, uint32_t field) {
  return guest::at<TextEntryField>(base, field);
}

// Reads one keystroke of any user's keyboard into `record`; the read's status.
uint32_t read_keystroke(PPCContext& ctx, uint8_t* base, uint32_t record) {
  ctx.r3 = kAnyUser;
  ctx.r4 = kKeyboard;
  ctx.r5 = record;
  sub_82782C18(ctx, base);
  return r32(ctx.r3);
}

// The character's replacement in the character map (sorted by character),
// or the character itself.
uint16_t mapped_character(uint8_t* base, uint16_t character) {
  const uint32_t entries = load_u32(base, kCharacterMap);
  uint32_t low = 0, high = load_u32(base, kCharacterMap + 4);
  while (low < high) {
    const uint32_t middle = low + (high - low) / 2;
    const uint16_t key = load_u16(base, entries + 4 * middle);
    if (key == character) return load_u16(base, entries + 4 * middle + 2);
    if (key < character) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return character;
}

// The kana composition as a string, or an empty one; its length.
uint32_t composition_length(PPCContext& ctx, uint8_t* base, uint32_t local) {
  wide_text_make_empty(base, local);
  ctx.r3 = kKanaSession;
  ctx.r4 = local;
  sub_825573C0(ctx, base);
  const uint32_t length =
      r32(ctx.r3) == 0 ? uint32_t{guest::at<WideTextString>(base, local).length} : 0;
  wide_text_release(ctx, base, local);
  return length;
}

}  // namespace

// Start an entry: r3 = field, r4 = initial wide text or 0. The field takes
// the text (or is cleared), the caret goes to its end, and the kana method
// is opened unless it is active already (kana mode on a Japanese console).
PPC_FUNC_IMPL(__imp__sub_82556260) {
  const uint32_t field = r32(ctx.r3), text = r32(ctx.r4);
  guest::Frame frame(ctx, base, 112);
  if (text == 0) {
    ctx.r3 = field;
    sub_82558860(ctx, base);
    field_at(base, field).touched = 0;
  } else {
    ctx.r3 = text;
    sub_829EBCF0(ctx, base);
    ctx.r5 = r32(ctx.r3);
    ctx.r3 = field;
    ctx.r4 = text;
    sub_82559350(ctx, base);
    field_at(base, field).touched = 1;
  }
  auto& f = field_at(base, field);
  f.key_read = 0;
  f.caret = f.text.length;
  if (kana_active(ctx, base)) return;
  sub_82780C50(ctx, base);
  ctx.r4 = r32(ctx.r3) == kJapanese ? 0 : 1;
  ctx.r3 = kKanaSession;
  ctx.r5 = kEngineParameter;
  ctx.r6 = 0;
  sub_82556D68(ctx, base);
}

// Keyboard step: r3 = field, r4 = 1 to read a keystroke without acting on it.
// While the kana method has engine requests pending no keystroke is read;
// otherwise one is read (+65 = 0 when no keyboard is connected) and handled.
// Text the kana method committed is then inserted at the caret. r3 = the
// result of a bound action (1 = confirmed), else 0.
PPC_FUNC_IMPL(__imp__sub_82556320) {
  const uint32_t field = r32(ctx.r3), read_only = r32(ctx.r4);
  guest::Frame frame(ctx, base, 160);
  const uint32_t key = frame.local(96);
  const uint32_t committed = frame.local(112);
  uint32_t result = 0;
  bool pending = false;
  if (kana_active(ctx, base)) {
    ctx.r3 = kKanaSession;
    sub_82556F50(ctx, base);
    pending = r32(ctx.r3) != 0;
  }
  if (!pending) {
    const uint32_t status = read_keystroke(ctx, base, key);
    field_at(base, field).key_read = status != kNoKeyboard ? 1 : 0;
    if (status == 0 && read_only == 0) {
      ctx.r3 = field;
      ctx.r4 = key;
      sub_82556438(ctx, base);
      result = r32(ctx.r3);
    }
  }
  wide_text_make_empty(base, committed);
  ctx.r3 = kKanaSession;
  ctx.r4 = committed;
  sub_82557450(ctx, base);
  if (r32(ctx.r3) == 0) {
    const uint32_t caret = field_at(base, field).caret;
    ctx.r3 = field;
    ctx.r4 = caret;
    ctx.r5 = committed;
    ctx.r6 = 0;
    ctx.r7 = 0xFFFFFFFFu;
    sub_825589C8(ctx, base);
    field_at(base, field).caret = caret + guest::at<WideTextString>(base, committed).length;
  }
  wide_text_release(ctx, base, committed);
  ctx.r3 = result;
}

// Keystroke handling: r3 = field, r4 = keystroke. A key pressed down marks the
// field as given text, takes its alt character from the layout map and its
// replacement from the character map, and runs the first binding that
// matches; otherwise the kana method is offered the key, and a character it
// does not take is inserted at the caret while the caret is below 128.
// r3 = the bound action's result, else 0.
PPC_FUNC_IMPL(__imp__sub_82556438) {
  const uint32_t field = r32(ctx.r3), key = r32(ctx.r4);
  guest::Frame frame(ctx, base, 144);
  const uint16_t flags = load_u16(base, key + 4) & kKeyFlagsKept;
  store_u16(base, key + 4, flags);
  const bool down = (flags & kKeyDown) != 0;
  if (down) {
    field_at(base, field).touched = 1;
    if ((flags & kKeyAlt) != 0) {
      ctx.r3 = kFieldLayoutMap;
      ctx.r4 = guest::load_u8(base, key + 7);
      sub_82556110(ctx, base);
      uint16_t character = 0;
      if (const uint32_t object = r32(ctx.r3)) {
        ctx.r3 = object;
        ctx.r4 = (flags & kKeyShift) != 0 ? 1 : 0;
        sub_825561B8(ctx, base);
        character = static_cast<uint16_t>(r32(ctx.r3));
      }
      store_u16(base, key + 2, character);
    }
    store_u16(base, key + 2, mapped_character(base, load_u16(base, key + 2)));
  }
  bool taken = false;
  if (guest::load_u8(base, kKanaComposing) != 0)
    taken = composition_length(ctx, base, frame.local(96)) != 0;
  if (down && !taken) {
    const uint32_t bindings = load_u32(base, kKeyBindingsFirst);
    const uint32_t count = load_u32(base, kKeyBindingsCount);
    const uint16_t vkey = load_u16(base, key);
    for (uint32_t i = 0; i < count; ++i) {
      const uint32_t entry = bindings + sizeof(KeyBinding) * i;
      const auto& b = guest::at<KeyBinding>(base, entry);
      if (b.key != vkey || !binding_flags_match(flags, b.required, b.ignored)) continue;
      ctx.r3 = field;
      ctx.r4 = b.argument;
      guest::call_indirect(ctx, base, b.action);
      return;
    }
  }
  ctx.r3 = kKanaSession;
  ctx.r4 = key;
  sub_82557050(ctx, base);
  const uint16_t character = load_u16(base, key + 2);
  const uint32_t caret = field_at(base, field).caret;
  if (r32(ctx.r3) == 0 && caret < kCaretLimit && character != 0) {
    field_at(base, field).caret = caret + 1;
    ctx.r3 = field;
    ctx.r4 = caret;
    ctx.r5 = 1;
    ctx.r6 = character;
    sub_82558688(ctx, base);
  }
  ctx.r3 = 0;
}

// Clear: r3 = field. The text is emptied and the caret set to 0; an active
// kana method forgets its shift-letter state and resets its composition
// (input code 12). Keystrokes waiting in the keyboard are read and dropped.
PPC_FUNC_IMPL(__imp__sub_82556960) {
  const uint32_t field = r32(ctx.r3);
  guest::Frame frame(ctx, base, 160);
  ctx.r3 = field;
  sub_82558860(ctx, base);
  auto& f = field_at(base, field);
  f.caret = 0;
  f.touched = 0;
  if (kana_active(ctx, base)) {
    auto& s = guest::at<KanaSession>(base, kKanaSession);
    s.phase = 0;
    const uint32_t record = kana_queue_request(ctx, base, kKanaSession, frame.local(112));
    ctx.r3 = 0;
    ctx.r4 = kResetCode;
    ctx.r5 = guest::at<KanaSession>(base, kKanaSession).mode_flags;
    ctx.r6 = record;
    sub_82995B40(ctx, base);
  }
  // A keyboard that never runs dry cannot hold the clear: at most as many
  // keystrokes as a keyboard's queue could hold are dropped.
  for (uint32_t read = 0; read < kDrainLimit; ++read)
    if (read_keystroke(ctx, base, frame.local(96)) != 0) break;
}

// Text query: r3 = 1 for the display text with the kana composition (rebuilt
// first), 0 for the field's text. r3 = the address of its characters, 0 when
// it is empty.
PPC_FUNC_IMPL(__imp__sub_82558308) {
  uint32_t string = kChatField;
  if (r32(ctx.r3) != 0) {
    guest::Frame frame(ctx, base, 96);
    ctx.r3 = kChatField;
    sub_82556688(ctx, base);
    string = r32(ctx.r3);
  }
  ctx.r3 = guest::at<WideTextString>(base, string).length != 0 ? wide_text_data(base, string) : 0;
}

// Length query: the field's text length, plus the kana composition's while
// the kana method is active.
PPC_FUNC_IMPL(__imp__sub_825585A8) {
  guest::Frame frame(ctx, base, 128);
  uint32_t length = field_at(base, kChatField).text.length;
  if (kana_active(ctx, base)) length += composition_length(ctx, base, frame.local(96));
  ctx.r3 = length;
}

// Layout map lookup: r3 = map {+0 ranges, +4 count}, r4 = key code. The
// ranges (12 bytes: +0 array of key-object addresses, +4 first code, +8 end
// code) are sorted by code; r3 = the key object of the range holding the
// code, 0 when none does.
PPC_FUNC_IMPL(__imp__sub_82556110) {
  const uint32_t map = r32(ctx.r3), code = r32(ctx.r4);
  const uint32_t ranges = load_u32(base, map);
  uint32_t low = 0, high = load_u32(base, map + 4);
  while (low < high) {
    const uint32_t middle = low + (high - low) / 2;
    const uint32_t range = ranges + 12 * middle;
    if (code < load_u32(base, range + 4)) {
      high = middle;
    } else if (code >= load_u32(base, range + 8)) {
      low = middle + 1;
    } else {
      ctx.r3 = load_u32(base, load_u32(base, range) + 4 * (code - load_u32(base, range + 4)));
      return;
    }
  }
  ctx.r3 = 0;
}

// Key character: r3 = key object; its class-table slot 1 with the registers
// as they are.
PPC_FUNC_IMPL(__imp__sub_825561B8) {
  const uint32_t table = load_u32(base, r32(ctx.r3));
  guest::call_indirect(ctx, base, load_u32(base, table + 4));
}
