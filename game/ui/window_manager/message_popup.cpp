// The shared two-answer message pop-up in menu layer 3: the builder copies the
// caller's request, joins the two answer texts, lays the layer out and opens
// its transition over 8 frames; the closer closes it once.
#include "ui/window_manager/window_manager.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::ui;

constexpr uint32_t kPopupLayer = 3;
constexpr uint32_t kFirstAnswer = 753;
constexpr uint32_t kSecondAnswer = 754;
// The word here is itself a guest address: zero means there is no record to read, otherwise the
// language byte sits 4 bytes into it.
constexpr uint32_t kSaveDataWord = 0x82E95C64;
constexpr uint32_t kTextTable = 0x82E55B08;
constexpr uint32_t kAnswerBuffer = 0x83DC94A0;
constexpr uint32_t kAnchorShift = 0x82200DF8;
constexpr uint8_t kAnchorLeft = 80;
constexpr uint32_t kLayoutWidth = 0x82C0AABC;
constexpr uint32_t kLayoutHeight = 0x82C0AB48;
constexpr uint32_t kLayoutValue = 0x82C0AB4C;
constexpr uint32_t kMaxTextLength = 0x10000;

// A zero address or a byte above 8 falls back to language 0, which keeps the column index inside
// the nine-word rows that localized_text reads.
uint32_t current_language(const uint8_t* base) {
  uint32_t save = guest::load_u32(base, kSaveDataWord);
  uint32_t language = save == 0 ? 0 : guest::load_u8(base, save + 4);
  return language > 8 ? 0 : language;
}

// Each id owns nine consecutive 4-byte text addresses, one per language: id 753 in language 2 is
// word 9 * 753 + 2 = 6779, byte offset 27116.
uint32_t localized_text(const uint8_t* base, uint32_t id, uint32_t language) {
  return guest::load_u32(base, kTextTable + 4 * (9 * id + language));
}

// Copies the wide text at src to dest with its terminator; returns its length.
uint32_t copy_wide(uint8_t* base, uint32_t dest, uint32_t src) {
  uint32_t length = 0;
  // The bound ends the copy of a text without a terminator; in that case none is written to dest
  // either.
  while (length < kMaxTextLength) {
    uint16_t ch = guest::load_u16(base, src + 2 * length);
    guest::store_u16(base, dest + 2 * length, ch);
    if (ch == 0) break;
    ++length;
  }
  return length;
}

}  // namespace

// Builds the pop-up from the request r3; returns 1.
PPC_FUNC_IMPL(__imp__sub_824C5140) {
  uint32_t request = static_cast<uint32_t>(ctx.r3);
  // The 20 bytes are copied first because r3 is reused for the calls below; every later read of
  // the request goes to this copy.
  guest::copy_guest(base, kPopupRequest, request, 20);
  guest::store_u32(base, kPopupUp, 1);

  uint32_t language = current_language(base);
  uint32_t first = localized_text(base, kFirstAnswer, language);
  uint32_t second = localized_text(base, kSecondAnswer, language);
  uint32_t slash = copy_wide(base, kAnswerBuffer, first) & 0xFF;
  // The slash replaces the first text's terminator: with 3 characters it lands at index 3 and the
  // second text starts at index 4, bringing its own terminator.
  guest::store_u16(base, kAnswerBuffer + 2 * slash, u'/');
  copy_wide(base, kAnswerBuffer + 2 * (slash + 1), second);

  float x = static_cast<float>(static_cast<int16_t>(guest::load_u16(base, kPopupRequest + 0)));
  float y = static_cast<float>(static_cast<int16_t>(guest::load_u16(base, kPopupRequest + 2)));
  if (guest::load_u8(base, kPopupRequest + 5) == kAnchorLeft) {
    x = x - guest::load_f32(base, kAnchorShift);
  }
  ctx.r3 = kPopupLayer;
  ctx.r4 = 2;
  ctx.r5 = 2;
  ctx.r6 = guest::sign_extend(guest::to_s32(x));
  ctx.r7 = guest::sign_extend(guest::to_s32(y));
  ctx.r8 = guest::load_u8(base, kPopupRequest + 6);
  sub_824C5B90(ctx, base);

  UiLayer& popup = layer(base, kPopupLayer);
  popup.frame_value = guest::load_u8(base, kPopupRequest + 7);
  // The layout words are used as they stand now and put back to fixed values at the end, so a size
  // set beforehand lasts for one pop-up.
  uint16_t width = guest::load_u16(base, kLayoutWidth);
  popup.width = width;
  popup.line_height = guest::load_u16(base, kLayoutHeight);
  uint32_t panel = layer_panel_element(base, kPopupLayer);
  // Widening to int32_t first lets a width below 50 go negative instead of wrapping; 245 gives
  // 195.
  guest::store_f32(base, panel + 24, static_cast<float>(int32_t{width} - 50));
  ctx.r3 = kPopupLayer;
  ctx.r4 = guest::load_u16(base, kLayoutValue);
  sub_824C58F8(ctx, base);

  if (popup.item_text == 0) {
    for (uint32_t text : {first, second}) {
      uint32_t queued = popup.queued;
      // The item array is filled to ten entries at most; answers beyond that are dropped.
      if (queued >= 10) break;
      popup.items[queued] = text;
      popup.queued = queued + 1;
    }
  }

  // The request byte is inverted: 0 starts on row 1 and 1 starts on row 0.
  int32_t row = 1 - int32_t{guest::load_u8(base, kPopupRequest + 4)};
  popup.list.first = 0;
  popup.list.row = row;
  popup.list.word16 = static_cast<uint32_t>(row);
  popup.list.position = static_cast<int16_t>(row);
  popup.box_style = 5;

  guest::store_u32(base, kCurrentLayer, kPopupLayer);
  uint32_t transition = layer_address(kPopupLayer) + 160;
  popup.transition.state = kWindowOpening;
  popup.transition.delay = 0;
  const auto& callbacks = guest::at<UiWindowCallbacks>(base, kLayerCallbacks);
  uint32_t open = callbacks.open;
  if (open != 0) {
    ctx.r3 = transition;
    ctx.r4 = uint32_t{callbacks.argument};
    guest::call_indirect(ctx, base, open);
  }
  // These three are set after the open callback, so they replace anything it wrote to them.
  popup.transition.frames = 8;
  popup.transition.progress = rest_progress(base);
  popup.transition.counter = 1;

  guest::store_u16(base, kLayoutWidth, 245);
  guest::store_u16(base, kLayoutHeight, 60);
  guest::store_u16(base, kLayoutValue, 213);
  ctx.r3 = 1;
}

// Closes the pop-up over r3 frames; 1 when one was up.
PPC_FUNC_IMPL(__imp__sub_824C54F0) {
  uint64_t frames = ctx.r3;
  // The flag set by the builder makes a repeated close return 0 without touching the layer.
  if (guest::load_u32(base, kPopupUp) == 0) {
    ctx.r3 = 0;
    return;
  }
  guest::store_u32(base, kPopupUp, 0);
  guest::store_u32(base, kCurrentLayer, kPopupLayer);
  ctx.r3 = layer_address(kPopupLayer) + 160;
  ctx.r4 = kLayerCallbacks;
  ctx.r5 = frames;
  ctx.r6 = 0;
  sub_824C41A0(ctx, base);
  ctx.r3 = 1;
}
