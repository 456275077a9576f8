// The caption line of the online screens: the caption node's legend and
// message updates and its refresh (only the changed parts re-issued), the
// message-box formatter over up to two text objects, the caption window's
// open and close, the legend copy and the forwarded caption description.
// Main guest thread.
#include "online/lobby_screens/online_screen.h"
#include "velra_pch.h"

namespace velra::game::online {
namespace {

constexpr uint32_t kCaptionMessageBit = 0;
constexpr uint32_t kCaptionFirstLegendBit = 1;
constexpr uint32_t kCaptionSecondLegendBit = 2;
constexpr uint32_t kSlotTextInto = 0;
constexpr uint32_t kSlotDescribe = 13;
constexpr uint32_t kNoMessage = 0xFFFFFFFFu;
// Message-box kinds: 0 with a caption message, 2 without one.
constexpr uint32_t kBoxWithMessage = 0;
constexpr uint32_t kBoxPlain = 2;
// Each text object writes into a local buffer of this many bytes.
constexpr uint32_t kTextBuffer = 256;

// The dialogue-line request the caption message is handed over in.
constexpr uint32_t kDialogueLine = 0x83DC939C;
// The dialogue block and the fields the caption window sets.
constexpr uint32_t kDialogue = 0x833BBB78;
// The dialogue mode (3 to 6 keep the window open) is the block word +2264
// that the close sets to 4.
constexpr uint32_t kDialogueMode = 0x833BC450;
static_assert(kDialogueMode == kDialogue + 2264);
constexpr uint32_t kScreenWidth = 0x83DC8680;
constexpr uint32_t kLineHeight = 0x833BC38C;
constexpr uint32_t kLineCount = 0x833BE2D8;
constexpr uint32_t kLineScale = 0x82BF6D94;

CaptionBar& caption(uint8_t* base, uint32_t w) { return guest::at<CaptionBar>(base, w); }

void mark(PPCContext& ctx, uint8_t* base, uint32_t w, uint32_t bit) {
  ctx.r3 = w + offsetof(CaptionBar, changed);
  ctx.r4 = bit;
  sub_82563128(ctx, base);
}
void refresh(PPCContext& ctx, uint8_t* base, uint32_t w) {
  ctx.r3 = w;
  sub_8255BAC8(ctx, base);
}
bool changed(uint8_t* base, uint32_t w, uint32_t bit) {
  return ((caption(base, w).changed >> bit) & 1) != 0;
}
void clear_caption(CaptionBar& c) {
  c.text_id = kNoMessage;
  c.list_a = 0;
  c.list_b = 0;
  c.changed = 0;
}

}  // namespace
}  // namespace velra::game::online

using namespace velra::game;
using namespace velra::game::online;

// Both legends of caption node r3: r5 = the first, r4 = the second. A new
// first legend is marked; the second is marked always, then the refresh.
PPC_FUNC_IMPL(__imp__sub_8255AE90) {
  const uint32_t w = guest::r32(ctx.r3), second = guest::r32(ctx.r4), first = guest::r32(ctx.r5);
  if (caption(base, w).list_a != first) {
    caption(base, w).list_a = first;
    mark(ctx, base, w, kCaptionFirstLegendBit);
  }
  if (caption(base, w).list_b != second) caption(base, w).list_b = second;
  mark(ctx, base, w, kCaptionSecondLegendBit);
  refresh(ctx, base, w);
}

// The second legend of caption node r3 (r4), marked always, then the refresh.
PPC_FUNC_IMPL(__imp__sub_8255AF00) {
  const uint32_t w = guest::r32(ctx.r3), second = guest::r32(ctx.r4);
  if (caption(base, w).list_b != second) caption(base, w).list_b = second;
  mark(ctx, base, w, kCaptionSecondLegendBit);
  refresh(ctx, base, w);
}

// Refresh of caption node r3: changed legends re-issue the message box (kind
// 0 with a localized caption message, 2 without one), a changed message
// starts its dialogue line; the change bits are cleared.
PPC_FUNC_IMPL(__imp__sub_8255BAC8) {
  const uint32_t w = guest::r32(ctx.r3);
  const uint32_t id = caption(base, w).text_id;
  const uint32_t kind = id >= kFirstFixedTextId ? kBoxPlain : kBoxWithMessage;
  if (changed(base, w, kCaptionFirstLegendBit) || changed(base, w, kCaptionSecondLegendBit)) {
    ctx.r3 = kind;
    ctx.r4 = 1;
    ctx.r5 = 0;
    ctx.r6 = caption(base, w).list_b.get();
    ctx.r7 = caption(base, w).list_a.get();
    sub_8255B538(ctx, base);
  }
  if (changed(base, w, kCaptionMessageBit)) {
    uint32_t text = kFixedText;
    const uint32_t message = caption(base, w).text_id;
    if (message < kFirstFixedTextId) {
      ctx.r3 = message;
      ctx.r4 = 255;
      sub_824C4818(ctx, base);
      text = guest::r32(ctx.r3);
    }
    guest::store_u32(base, kDialogueLine, text);
    guest::store_u32(base, kDialogueLine + 4, kNoMessage);
    guest::store_u8(base, kDialogueLine + 8, 254);
    ctx.r3 = kDialogueLine;
    sub_824D9420(ctx, base);
  }
  caption(base, w).changed = 0;
}

// Message box: r3 = kind, r4 and r5 passed on, r6 and r7 = text objects A
// and B (0 = none). Each object writes its text into a buffer of its own
// (r5 = 1 for a box of kind 1); the box is opened with both texts.
PPC_FUNC_IMPL(__imp__sub_8255B538) {
  const uint32_t kind = guest::r32(ctx.r3);
  const uint64_t first = ctx.r4, second = ctx.r5;
  const uint32_t objects[2] = {guest::r32(ctx.r6), guest::r32(ctx.r7)};
  guest::Frame frame(ctx, base, 0x60 + 2 * kTextBuffer);
  uint32_t buffers[2] = {0, 0};
  for (uint32_t i = 0; i < 2; ++i) {
    if (objects[i] == 0) continue;
    buffers[i] = frame.local(0x50 + kTextBuffer * i);
    guest::store_u16(base, buffers[i], 0);
    ctx.r4 = buffers[i];
    ctx.r5 = kind == 1 ? 1 : 0;
    guest::call_virtual(ctx, base, objects[i], kSlotTextInto);
  }
  ctx.r3 = kind;
  ctx.r4 = first;
  ctx.r5 = guest::sign_extend(-1);
  ctx.r6 = second;
  ctx.r7 = buffers[0];
  ctx.r8 = buffers[1];
  sub_824D7188(ctx, base);
}

// Caption of screen r3 from its own description (slot 13): the screen is
// marked as captioned; a new message id is stored, marked and refreshed.
PPC_FUNC_IMPL(__imp__sub_8255B8C0) {
  const uint32_t s = guest::r32(ctx.r3);
  guest::Frame frame(ctx, base, 0x70);
  const uint32_t buffer = frame.local(0x50);
  screen(base, s).focused = 1;
  guest::store_u32(base, buffer, kNoMessage);
  ctx.r3 = buffer;
  ctx.r4 = s;
  guest::call_table_slot(ctx, base, screen(base, s).table, kSlotDescribe);
  const uint32_t id = guest::load_u32(base, buffer);
  auto& c = caption_bar(base);
  if (id == c.text_id) return;
  c.text_id = id;
  mark(ctx, base, kCaptionBar, kCaptionMessageBit);
  refresh(ctx, base, kCaptionBar);
}

// Caption description of node r4 forwarded to its previous screen (+36):
// that screen's slot 13 fills the buffer r3; r3 = the buffer.
PPC_FUNC_IMPL(__imp__sub_8255B880) {
  const uint32_t buffer = guest::r32(ctx.r3);
  const uint32_t previous = screen(base, guest::r32(ctx.r4)).back;
  ctx.r3 = buffer;
  ctx.r4 = previous;
  guest::call_table_slot(ctx, base, screen(base, previous).table, kSlotDescribe);
  ctx.r3 = buffer;
}

// Opens the caption window of caption node r3: the window geometry in the
// dialogue block (centred on the screen width, the line height, the lines'
// scaled count), the caption reset, then the dialogue window.
PPC_FUNC_IMPL(__imp__sub_8255B938) {
  const uint32_t w = guest::r32(ctx.r3);
  const auto x = static_cast<uint16_t>((guest::load_u32(base, kScreenWidth) + 0x1FBECu) >> 1);
  const uint16_t h = guest::load_u16(base, kLineHeight);
  const float scale = guest::load_f32(base, kLineScale);
  const auto lines = static_cast<float>(static_cast<int32_t>(guest::load_u32(base, kLineCount)));
  const int32_t n = guest::to_s32(static_cast<float>(scale * lines));
  guest::store_u8(base, kDialogue + 2053, 2);
  guest::store_u16(base, kDialogue + 2064, x);
  guest::store_u16(base, kDialogue + 2066, 555);
  guest::store_u16(base, kDialogue + 2072, static_cast<uint16_t>(2 * n + 6));
  guest::store_u16(base, kDialogue + 2078, static_cast<uint16_t>(x + h));
  guest::store_u16(base, kDialogue + 2082, 555);
  guest::store_u16(base, kDialogue + 2084, h);
  clear_caption(caption(base, w));
  ctx.r3 = 8;
  ctx.r4 = 0;
  sub_824D9A08(ctx, base);
}

// Closes the caption of caption node r3: the caption reset, and the dialogue
// window closing unless the dialogue mode keeps it (3 to 6); its close
// callback is told.
PPC_FUNC_IMPL(__imp__sub_8255BA20) {
  clear_caption(caption(base, guest::r32(ctx.r3)));
  const uint32_t mode = guest::load_u32(base, kDialogueMode);
  if (mode >= 3 && mode <= 6) return;
  guest::store_u32(base, kDialogueMode, 4);
  guest::store_u16(base, kDialogue + 2276, 0);
  if (const uint32_t callback = guest::load_u32(base, kDialogue + 2292); callback != 0) {
    ctx.r3 = kDialogue + 2264;
    ctx.r4 = guest::load_u32(base, kDialogue + 2296);
    guest::call_indirect(ctx, base, callback);
  }
  guest::store_u16(base, kDialogue + 2278, 8);
  guest::store_u32(base, kDialogue + 2272, 1);
}

// Legend copy: r3 = destination, r4 = source legend. The source's items are
// copied with their count (a legend holds at most two: a larger count copies
// two); an empty source empties the destination. r3 = the destination.
PPC_FUNC_IMPL(__imp__sub_8255C000) {
  const uint32_t d = guest::r32(ctx.r3), s = guest::r32(ctx.r4);
  if (d != s) {
    const uint32_t count = guest::at<PromptList>(base, s).count;
    if (count != 0) {
      const uint32_t copied = count < 2 ? count : 2;
      guest::copy_guest(base, d + 4, s + 4, 4 * copied);
      guest::at<PromptList>(base, d).count = copied;
    } else {
      ctx.r3 = d + 4;
      sub_825636B8(ctx, base);
    }
  }
  ctx.r3 = d;
}
