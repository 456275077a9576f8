// The kana input method in front of the text-entry field: which keystrokes it
// takes, how a key becomes the engine's input, the commit query the field's
// step asks, the field's display text with the composition at the caret, and
// the layout and mode toggles. Keystroke records are 8 bytes: +0 virtual key,
// +2 character, +4 flags, +6 user, +7 key code.
#include <algorithm>
#include <string>

#include "online/lobby_screens/kana_input.h"
#include "online/lobby_screens/wide_text.h"
#include "velra_pch.h"

using namespace velra::game::online;
using guest::load_u16;
using guest::load_u32;
using guest::r32;
using guest::store_u16;
using guest::store_u32;

namespace {

constexpr uint32_t kKey = offsetof(KanaSession, last_key);  // +48
constexpr uint32_t kKeyCharacter = kKey + 2;                // +50
constexpr uint32_t kKeyFlags = kKey + 4;                    // +52
constexpr uint32_t kKeyCode = kKey + 7;                     // +55
constexpr uint16_t kKeyUp = 0x0002;
constexpr uint16_t kShiftHeld = kKeyDown | kKeyShift;  // 0x09
constexpr uint16_t kShiftKey = 0x10;
constexpr uint16_t kCompositionKey = 0x19;
constexpr uint16_t kAltCompositionKey = 0xC0;

constexpr uint32_t kKanaLayoutMap = 0x82E286D8;
constexpr uint32_t kConvertForwarder = 0x82556108;
constexpr uint32_t kMaxTables = 3;
constexpr uint32_t kSharedTable = 3;

// Input modes of the engine's character input.
constexpr uint32_t kModeDirect = 0x10000002;
constexpr uint32_t kModeKana = 0x10000001;
constexpr uint32_t kModeKanaShifted = 0x10000031;

// Markers of the display text: after a raw composition, before a highlighted
// and before a plain segment, and after the composition inside the text.
constexpr uint32_t kRawMarker = 0x823BD524;
constexpr uint32_t kHighlightMarker = 0x823BD530;
constexpr uint32_t kPlainMarker = 0x823BD53C;
constexpr uint32_t kCaretMarker = 0x823BD548;

KanaSession& session_at(uint8_t* base, uint32_t session) {
  return guest::at<KanaSession>(base, session);
}

// A zero-terminated wide text of the image, read to its end (at most 256).
std::u16string image_text(uint8_t* base, uint32_t text) {
  return guest::read_wstring(base, text, 256);
}

bool is_letter(PPCContext& ctx, uint8_t* base, uint16_t character) {
  if (character >= 256) return false;
  ctx.r3 = character;
  sub_829EE668(ctx, base);
  return r32(ctx.r3) != 0;
}

// The binding entry of the tables for the session's mode that matches the
// keystroke at +48, or 0.
uint32_t find_binding(PPCContext& ctx, uint8_t* base, uint32_t session, uint32_t list) {
  const auto& s = session_at(base, session);
  const uint32_t modes = guest::at<TextEntryField>(base, kChatField).kana_modes;
  const uint32_t descriptor = modes + (s.open_mode == 0 ? 0 : 8);
  ctx.r3 = list;
  ctx.r4 = descriptor;
  ctx.r5 = s.state;
  sub_82556BE0(ctx, base);
  const uint16_t key = load_u16(base, session + kKey);
  const uint16_t flags = load_u16(base, session + kKeyFlags);
  const uint32_t tables = std::min(load_u32(base, list + 12), kMaxTables);
  for (uint32_t t = 0; t < tables; ++t) {
    const uint32_t table = load_u32(base, list + 4 * t);
    const uint32_t entries = load_u32(base, table);
    const uint32_t count = load_u32(base, table + 4) / sizeof(KanaBinding);
    for (uint32_t i = 0; i < count; ++i) {
      const uint32_t entry = entries + sizeof(KanaBinding) * i;
      const auto& b = guest::at<KanaBinding>(base, entry);
      if (b.key == key && binding_flags_match(flags, b.required, b.ignored)) return entry;
    }
  }
  return 0;
}

}  // namespace

// Binding tables to search: r3 = list {three table addresses, +12 count},
// r4 = mode descriptor {+0 table array, +4 element count}, r5 = conversion
// state. The shared table (element 3) first when there is one, then the
// state's own (element min(state, 3)).
PPC_FUNC_IMPL(__imp__sub_82556BE0) {
  const uint32_t list = r32(ctx.r3), descriptor = r32(ctx.r4), state = r32(ctx.r5);
  const uint32_t array = load_u32(base, descriptor), elements = load_u32(base, descriptor + 4);
  uint32_t count = 0;
  const auto add = [&](uint32_t index) {
    if (elements <= index || count >= kMaxTables) return;
    const uint32_t table = load_u32(base, array + 4 * index);
    if (table != 0) store_u32(base, list + 4 * count++, table);
  };
  add(kSharedTable);
  add(std::min(state, kSharedTable));
  store_u32(base, list + 12, count);
}

// Keystroke offer: r3 = session, r4 = keystroke. r3 = 1 when the kana method
// takes it. Not composing, only the composition key (0x19, or 0xC0 with alt)
// pressed down is taken, and starts composing; while composing every
// keystroke is taken: a bound action runs, or the key goes to the engine's
// character input as a new request.
PPC_FUNC_IMPL(__imp__sub_82557050) {
  const uint32_t session = r32(ctx.r3), key = r32(ctx.r4);
  if (session_at(base, session).busy != 0) {
    ctx.r3 = 0;
    return;
  }
  guest::copy_guest(base, session + kKey, key, 8);
  const uint16_t vkey = load_u16(base, session + kKey);
  const uint16_t flags = load_u16(base, session + kKeyFlags);
  if (session_at(base, session).ready == 0) {
    const bool composition_key =
        vkey == kCompositionKey || (vkey == kAltCompositionKey && (flags & kKeyAlt) != 0);
    if (session_at(base, session).open_mode == 0 && (flags & kKeyDown) != 0 && composition_key) {
      session_at(base, session).ready = 1;
      ctx.r3 = 1;
      return;
    }
    ctx.r3 = 0;
    return;
  }
  guest::Frame frame(ctx, base, 160);
  const uint32_t list = frame.local(96);
  const uint32_t mode = frame.local(112);
  const uint32_t scratch = frame.local(116);
  const bool up = (flags & kKeyUp) != 0;
  const uint32_t entry = up ? 0 : find_binding(ctx, base, session, list);
  store_u32(base, mode, session_at(base, session).mode_flags);
  ctx.r3 = session;
  ctx.r4 = mode;
  sub_82557658(ctx, base);
  const uint32_t action = entry ? load_u32(base, entry + offsetof(KanaBinding, action)) : 0;
  if (action != 0) {
    ctx.r3 = session;
    ctx.r4 = entry;
    guest::call_indirect(ctx, base, action);
    ctx.r3 = action == kConvertForwarder && r32(ctx.r3) == 0 ? 0 : 1;
    return;
  }
  const uint32_t code = entry ? load_u32(base, entry + offsetof(KanaBinding, argument)) : 0;
  if (!up && (load_u16(base, session + kKeyCharacter) != 0 || code != 0)) {
    const uint32_t state = session_at(base, session).state;
    if (state == 1 || state == 2) {
      ctx.r3 = session;
      sub_82557CD8(ctx, base);
      ctx.r3 = session;
      ctx.r4 = 0;
      sub_825575B0(ctx, base);
    }
    if (code != 0) store_u16(base, session + kKeyCharacter, 0);
    if (kana_segment_characters(ctx, base, session) == 0) {
      ctx.r3 = session_at(base, session).limit;
      sub_82995CB8(ctx, base);
    }
    const uint32_t record = kana_queue_request(ctx, base, session, scratch);
    ctx.r3 = load_u16(base, session + kKeyCharacter);
    ctx.r4 = code;
    ctx.r5 = load_u32(base, mode);
    ctx.r6 = record;
    sub_82995B40(ctx, base);
    const uint32_t answer = r32(ctx.r3);
    if (answer == kEngineAccepted) {
      if (code == 3 || code == 4) session_at(base, session).phase = 0;
    } else {
      kana_drop_request(ctx, base, session);
    }
  }
  ctx.r3 = 1;
}

// Key mapping: r3 = session, r4 = address of the input-mode word. On the kana
// layout (+64 = 1) a key pressed down becomes the kana of its key code for
// the shift state; on the other layout (+64 = 2) the shift-letter state +56
// follows the shift key and letters, and while it is not 0 the mode word
// loses its bits 0xF0 (the engine takes the letter as it is).
PPC_FUNC_IMPL(__imp__sub_82557658) {
  const uint32_t session = r32(ctx.r3), mode = r32(ctx.r4);
  auto& s = session_at(base, session);
  if (s.open_mode != 0) return;
  const uint16_t vkey = load_u16(base, session + kKey);
  const uint16_t flags = load_u16(base, session + kKeyFlags);
  const bool down = (flags & kKeyDown) != 0;
  const bool shift = (flags & kKeyShift) != 0;
  guest::Frame frame(ctx, base, 112);
  if (s.input_style == 1) {
    if (!down) return;
    ctx.r3 = kKanaLayoutMap;
    ctx.r4 = guest::load_u8(base, session + kKeyCode);
    sub_82556110(ctx, base);
    const uint32_t object = r32(ctx.r3);
    uint16_t kana = 0;
    if (object != 0) {
      ctx.r3 = object;
      ctx.r4 = shift ? 1 : 0;
      ctx.r5 = session_at(base, session).mode_flags == kKanaModeFlagsAlt ? 1 : 0;
      sub_825561B8(ctx, base);
      kana = static_cast<uint16_t>(r32(ctx.r3));
    }
    store_u16(base, session + kKeyCharacter, kana);
    store_u32(base, mode, shift ? kModeKanaShifted : kModeKana);
    return;
  }
  if (s.input_style != 2) return;
  const uint16_t character = load_u16(base, session + kKeyCharacter);
  const bool shift_press = (flags & kShiftHeld) == kShiftHeld;
  uint32_t state = s.phase;
  if (state == 0) {
    if (down && shift_press && is_letter(ctx, base, character)) state = 1;
  } else if (vkey == kShiftKey && shift_press) {
    state = 0;
  } else if (state == 1 || state == 2) {
    if ((flags & kKeyUp) != 0 && vkey == kShiftKey) {
      state = state == 1 ? 3 : 0;
    } else if (state == 1 && down && character != 0) {
      state = is_letter(ctx, base, character) ? 2 : 3;
    }
  }
  session_at(base, session).phase = state;
  if (state != 0) store_u32(base, mode, load_u32(base, mode) & ~0xF0u);
}

// Commit query: r3 = session, r4 = destination string. With committed text
// ready, the finished requests are drained from the front first; while one
// is still pending (997), or with nothing committed, the answer is 21 and the
// committed text stays. Otherwise the destination gets the committed text,
// which is cleared, and the answer is 0.
PPC_FUNC_IMPL(__imp__sub_82557450) {
  const uint32_t session = r32(ctx.r3), destination = r32(ctx.r4);
  if (session_at(base, session).committed_available == 0) {
    ctx.r3 = kNothingCommitted;
    return;
  }
  guest::Frame frame(ctx, base, 112);
  // The drain visits at most the requests the count holds.
  for (uint32_t left = session_at(base, session).pending_count; left > 0; --left) {
    const uint32_t front = load_u32(base, session_at(base, session).sentinel + kNodeNext);
    if (load_u32(base, front + kNodeRecord) == kRequestPending) {
      ctx.r3 = kNothingCommitted;
      return;
    }
    ctx.r3 = frame.local(80);
    ctx.r4 = session;
    ctx.r5 = front;
    sub_8252C500(ctx, base);
  }
  const uint32_t committed = session + offsetof(KanaSession, committed);
  ctx.r3 = destination;
  ctx.r4 = committed;
  ctx.r5 = 0;
  ctx.r6 = 0xFFFFFFFFu;
  sub_82559248(ctx, base);
  wide_text_clear(base, committed);
  session_at(base, session).committed_available = 0;
  ctx.r3 = 0;
}

// Display text: r3 = field. The field's display string (+28) becomes its text
// with the kana composition at the caret: a raw composition followed by its
// marker, or the conversion segments, each run of highlighted and plain ones
// led by its marker; inside the text the composition is followed by the caret
// marker. r3 = the display string.
PPC_FUNC_IMPL(__imp__sub_82556688) {
  const uint32_t field = r32(ctx.r3);
  const uint32_t display = field + offsetof(TextEntryField, display);
  guest::Frame frame(ctx, base, 112 + sizeof(KanaComposition));
  wide_text_clear(base, display);
  const auto& s = session_at(base, kKanaSession);
  const uint32_t state = s.ready != 0 ? static_cast<uint32_t>(s.state) : kStateNone;
  std::u16string composition;
  if (state == 1 || state == 2) {
    const uint32_t segments = frame.local(112);
    ctx.r3 = kKanaSession;
    ctx.r4 = segments;
    sub_825578A8(ctx, base);
    if (r32(ctx.r3) == 0) {
      const uint32_t highlighted = load_u32(base, segments);
      const uint32_t count = load_u32(base, segments + offsetof(KanaComposition, clauses));
      const uint32_t text = segments + offsetof(KanaComposition, text);
      uint32_t marker = 0, at = 0;
      for (uint32_t i = 0; i < count && at < kCompositionCapacity; ++i) {
        const uint32_t wanted = i == highlighted ? kHighlightMarker : kPlainMarker;
        if (marker != wanted) composition += image_text(base, wanted);
        marker = wanted;
        const std::u16string segment =
            guest::read_wstring(base, text + 2 * at, kCompositionCapacity - at);
        composition += segment;
        at += static_cast<uint32_t>(segment.size()) + 1;
      }
    }
  } else if (state == 0) {
    const uint32_t raw = frame.local(112);
    wide_text_make_empty(base, raw);
    ctx.r3 = kKanaSession;
    ctx.r4 = raw;
    sub_825573C0(ctx, base);
    composition = wide_text_units(base, raw);
    if (!composition.empty()) composition += image_text(base, kRawMarker);
    wide_text_release(ctx, base, raw);
  }
  const std::u16string text = wide_text_units(base, field);
  const uint32_t caret = std::min<uint32_t>(guest::at<TextEntryField>(base, field).caret,
                                            static_cast<uint32_t>(text.size()));
  std::u16string shown;
  if (composition.empty() || caret == text.size()) {
    shown = text + composition;
  } else {
    shown =
        text.substr(0, caret) + composition + image_text(base, kCaretMarker) + text.substr(caret);
  }
  wide_text_assign_units(ctx, base, display, shown);
  ctx.r3 = display;
}

// Layout toggle: r3 = session. While open for kana the key layout flips
// between 1 (kana) and 2. r3 = 0.
PPC_FUNC_IMPL(__imp__sub_82558208) {
  auto& s = session_at(base, r32(ctx.r3));
  if (s.open_mode == 0) s.input_style = s.input_style == 2 ? 1 : 2;
  ctx.r3 = 0;
}

// Mode cycle: r3 = session. While open for kana on layout 1 or 2 the input
// mode goes 0x10000012, 0x10000022, 0x10000002 (or 2), 0x10000012; other
// values stay. r3 = 0.
PPC_FUNC_IMPL(__imp__sub_82558258) {
  auto& s = session_at(base, r32(ctx.r3));
  if (s.open_mode == 0 && (s.input_style == 1 || s.input_style == 2)) {
    const uint32_t flags = s.mode_flags;
    if (flags == kKanaModeFlags) {
      s.mode_flags = kKanaModeFlagsAlt;
    } else if (flags == kKanaModeFlagsAlt) {
      s.mode_flags = kModeDirect;
    } else if (flags == kModeDirect || flags == 2) {
      s.mode_flags = kKanaModeFlags;
    }
  }
  ctx.r3 = 0;
}

// Convert key: r3 = session, r4 = entry; the convert action.
PPC_FUNC_IMPL(__imp__sub_82556108) { sub_82557920(ctx, base); }

// Commit key: r3 = session; the commit.
PPC_FUNC_IMPL(__imp__sub_82557CD0) { sub_82557CD8(ctx, base); }

// Composition toggle: r3 = session, r4 = entry. A running composition is
// committed first (and the conversion state set to 0); then composing turns
// off when it was on, on when it was off. r3 = 0.
PPC_FUNC_IMPL(__imp__sub_825581A0) {
  const uint32_t session = r32(ctx.r3);
  if (session_at(base, session).ready != 0) {
    guest::Frame frame(ctx, base, 96);
    ctx.r3 = session;
    sub_82557CD8(ctx, base);
    ctx.r3 = session;
    ctx.r4 = 0;
    sub_825575B0(ctx, base);
  }
  auto& s = session_at(base, session);
  s.ready = s.ready != 0 ? 0 : 1;
  ctx.r3 = 0;
}
