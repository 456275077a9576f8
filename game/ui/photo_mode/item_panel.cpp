// The item panel of the vacation screens (ItemPanel at 0x83420380): three
// translucent grey rectangles, the item's name, the vacation code's sprite
// frame, the item's status rows and its turning 3-D preview. It fades in
// while shown, follows the screen's item switches (keeping the previous item
// requested from the preview slots for the cross-fade) and, at a confirmed
// choice, starts a message line and holds ten frames while the screen fades
// it out. Items 0 to 62 are item and model 628 + n; 255 is none.
#include "ui/photo_mode/item_preview_block.h"
#include "ui/photo_mode/item_status_display.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::photo_mode;
using guest::r32;

struct ItemPanel {
  RectItem rects[3];           // +0x00; rectangle 0's x and y are the panel's origin
  uint8_t name[36];            // +0x6C text item
  be<uint32_t> status;         // +0x90 the status display
  be<uint32_t> values;         // +0x94 the item's value record
  be<int32_t> item, previous;  // +0x98
  be<int32_t> digits[3];       // +0xA0 n / 21, (n / 7) mod 3, n mod 7
  be<float> fade;              // +0xAC
  be<int32_t> hold;            // +0xB0 frames of the closing message
};
static_assert(offsetof(ItemPanel, name) == 0x6C && offsetof(ItemPanel, status) == 0x90);
static_assert(offsetof(ItemPanel, digits) == 0xA0 && offsetof(ItemPanel, hold) == 0xB0);

constexpr uint32_t kItemNumber = 0x83986D80;
constexpr uint32_t kSpriteFrame = 0x834202E0;
constexpr uint32_t kValueRecords = 0x82B5EDA0;  // 44 bytes, by 3 a + b
constexpr uint32_t kEmptyText = 0x822A761C;
constexpr uint32_t kPreviewCallback = 0x824FA4B8;
constexpr uint32_t kPreviewLayer = 6;
constexpr uint32_t kStatusTemplate = 1;
constexpr int32_t kHoldFrames = 10;

// The dialogue line the closing message starts.
constexpr uint32_t kDialogueState = 0x833BC450;
constexpr uint32_t kDialogueCallback = 0x833BC46C, kDialogueArgument = 0x833BC470;
constexpr uint32_t kTextChannel = 0x833BC720, kChannelItem = 0x833BC7AC;

// Image floats.
constexpr uint32_t kZero = 0x823E9434, kOne = 0x82063DE0, kStep = 0x82064494;
constexpr uint32_t kAlphaScale = 0x82289470, kHalf = 0x82064468;
constexpr uint32_t kLeft = 0x8219441C, kTop = 0x82200230;
constexpr uint32_t kFrameWidth = 0x8219478C, kFrameDrop = 0x821CE610;
constexpr uint32_t kStatusRight = 0x821CE4CC, kStatusUp = 0x823EC144;

float f32(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }

ItemPanel& panel(uint8_t* base, uint32_t address) { return guest::at<ItemPanel>(base, address); }

void set_rect(RectItem& r, float x, float y, float width, float height) {
  r.x = x;
  r.y = y;
  r.width = width;
  r.height = height;
  r.colour = kPanelGrey;
  r.sprite = 0xFFFFFFFF;
  r.word24 = 0;
  const uint8_t bytes[7] = {8, 1, 80, 255, 255, 0, 0};
  std::copy(std::begin(bytes), std::end(bytes), r.bytes);
}

// Runs the slot manager with the pair {first, second} of model ids.
void request_previews(PPCContext& ctx, uint8_t* base, int32_t first, int32_t second) {
  guest::Frame frame(ctx, base, 0x60);
  const uint32_t pair = frame.local(0x50);
  guest::store_u32(base, pair, static_cast<uint32_t>(first));
  guest::store_u32(base, pair + 4, static_cast<uint32_t>(second));
  ctx.r4 = pair;
  sub_824F9548(ctx, base);
}

}  // namespace

// Item panel open: r3 = panel (the item number is the word at 0x83986D80;
// r4 is not read). Lays out the rectangles, the name, the sprite frame and
// the status display, resets the preview block (its textures placed again
// when the texture memory moved) and shows the item.
PPC_FUNC_IMPL(__imp__sub_824FA0B0) {
  const uint32_t address = r32(ctx.r3);
  const auto item = static_cast<int32_t>(guest::load_u32(base, kItemNumber));
  const float zero = f32(base, kZero);
  const float left = f32(base, kLeft), top = f32(base, kTop);
  const float x2 = left + f32(base, 0x822002C0), y2 = top - f32(base, 0x823EC374);
  {
    ItemPanel& p = panel(base, address);
    set_rect(p.rects[0], left, top, f32(base, 0x82200234), f32(base, 0x82200238));
    set_rect(p.rects[1], f32(base, 0x822002BC), top, f32(base, 0x822002B8), f32(base, 0x822002BC));
    set_rect(p.rects[2], x2, y2, f32(base, 0x822002C8), f32(base, 0x821E2AA8));
    const uint32_t name = address + offsetof(ItemPanel, name);
    guest::store_u16(base, name + 0, 36);
    guest::store_u16(base, name + 2, 265);
    guest::store_u32(base, name + 4, kEmptyText);
    guest::store_f32(base, name + 8, x2);
    guest::store_f32(base, name + 12, y2);
    guest::store_u32(base, name + 16, 0xFFFFFFFF);
    const uint8_t layout[4] = {80, 7, 0x41, 0xB0};
    guest::copy_to_guest(base, name + 20, layout, 4);
    guest::store_f32(base, name + 24, zero);
    guest::store_f32(base, name + 28, f32(base, kHalf));
    guest::store_f32(base, name + 32, f32(base, kHalf));
  }
  ctx.r3 = kSpriteFrame;
  ctx.r4 = 36;
  ctx.r5 = 0;
  ctx.r6 = 0;
  ctx.r7 = 0x41;
  ctx.f1 = f32(base, kFrameWidth);
  guest::v128 at{};
  guest::v128_set_element(at, 0, x2);
  guest::v128_set_element(at, 1, y2 + f32(base, kFrameDrop));
  guest::v128_set_element(at, 2, zero);
  guest::v128_set_element(at, 3, zero);
  ctx.v[1] = at;
  sub_826C8CB0(ctx, base);

  ctx.r3 = kItemStatusDisplay;
  ctx.r4 = kStatusTemplate;
  ctx.f1 = panel(base, address).rects[0].x + f32(base, kStatusRight);
  ctx.f2 = panel(base, address).rects[0].y - f32(base, kStatusUp);
  sub_824F8F80(ctx, base);
  panel(base, address).status = kItemStatusDisplay;

  {
    ItemPreviewBlock& b = preview_block(base);
    b.shown = kNoItemModel;
    b.shown_before = kNoItemModel;
    b.shown_fade = zero;
    b.shown_before_fade = zero;
    for (auto& id : b.requested) id = -1;
    for (int k = 0; k < kPreviewSlots; ++k) {
      b.slot_model[k] = -1;
      b.slot_state[k] = kPreviewFree;
    }
    b.texture_stamp = 0;
  }
  sub_824F9480(ctx, base);
  request_previews(ctx, base, item + kFirstItemModel, kNoItemModel);

  ItemPanel& p = panel(base, address);
  p.fade = zero;
  p.values = 0;
  p.item = 0;
  p.previous = 0;
  for (auto& d : p.digits) d = 0;
  p.hold = 0;
  ctx.r3 = address;
  ctx.r4 = static_cast<uint32_t>(item);
  sub_824FA678(ctx, base);
}

// Item panel item switch: r3 = panel, r4 = item number. Names the item (the
// empty text for no item), keeps the shown item as the previous one, splits
// the number into its digits and picks the value record of digits a and b.
PPC_FUNC_IMPL(__imp__sub_824FA678) {
  const uint32_t address = r32(ctx.r3);
  const auto item = static_cast<int32_t>(r32(ctx.r4));
  const uint32_t id = static_cast<uint16_t>(item + kFirstItemModel);
  uint32_t name = kEmptyText;
  if (id != 0xFFFF && id < static_cast<uint32_t>(kNoItemModel)) {
    ctx.r3 = id;
    sub_825035F0(ctx, base);
    name = r32(ctx.r3);
  }
  ItemPanel& p = panel(base, address);
  guest::store_u32(base, address + offsetof(ItemPanel, name) + 4, name);
  p.previous = p.item.get();
  p.item = item;
  ctx.r3 = static_cast<uint32_t>(item);
  ctx.r4 = address + offsetof(ItemPanel, digits);
  ctx.r5 = ctx.r4 + 4;
  ctx.r6 = ctx.r4 + 8;
  sub_826CC898(ctx, base);
  ItemPanel& after = panel(base, address);
  after.values = kValueRecords + 44 * static_cast<uint32_t>(3 * after.digits[0] + after.digits[1]);
}

// Item panel frame: r3 = panel. Raises the fade level a step while no
// closing message holds it (never above the maximum), draws the background,
// the name, the sprite frame and the status rows at that level, keeps the
// current and previous items requested from the preview slots and queues the
// preview's draw-list callback in layer 6.
PPC_FUNC_IMPL(__imp__sub_824FA520) {
  const uint32_t address = r32(ctx.r3);
  ItemPanel& p = panel(base, address);
  float fade = p.fade;
  if (p.hold == 0) fade = fade + f32(base, kStep);
  const float top = f32(base, kOne);
  if (fade > top) fade = top;
  p.fade = fade;
  const auto alpha = static_cast<uint8_t>(guest::to_s64(fade * f32(base, kAlphaScale)));
  for (auto& r : p.rects) r.bytes[kRectAlpha - 28] = alpha;
  const uint32_t name = address + offsetof(ItemPanel, name);
  guest::store_u8(base, name + 16, alpha);
  for (uint32_t k = 0; k < 3; ++k) {
    ctx.r3 = address + sizeof(RectItem) * k;
    ctx.r4 = 0;
    sub_824E48C0(ctx, base);
  }
  ctx.r3 = name;
  ctx.r4 = 0;
  sub_824DF368(ctx, base);

  const float level = panel(base, address).fade;
  guest::store_f32(base, kSpriteFrame + 0x84, level);
  guest::store_f32(base, kSpriteFrame + 0x80, f32(base, kHalf));
  ctx.r3 = kSpriteFrame;
  sub_826C8E40(ctx, base);

  {
    const ItemPanel& q = panel(base, address);
    guest::store_f32(base, q.status + offsetof(ItemStatusDisplay, fade), q.fade);
    ctx.r3 = q.status;
    ctx.r4 = q.values;
    ctx.r5 = guest::sign_extend(q.digits[1].get());
    ctx.r6 = guest::sign_extend(q.digits[0].get());
  }
  sub_824F9248(ctx, base);
  const ItemPanel& q = panel(base, address);
  request_previews(ctx, base, q.item + kFirstItemModel, q.previous + kFirstItemModel);
  ItemPreviewBlock& b = preview_block(base);
  b.opacity[0] = panel(base, address).fade.get();
  b.opacity[1] = panel(base, address).fade.get();
  ctx.r3 = kPreviewCallback;
  ctx.r4 = address + offsetof(ItemPanel, item);
  ctx.r5 = kPreviewLayer;
  sub_824DF150(ctx, base);
}

// Item panel closing message: r3 = panel. Closes the dialogue window (unless
// it is closing or closed already), holds the panel for ten frames and
// starts a line on text channel 0 (its template's unnamed bytes cleared).
PPC_FUNC_IMPL(__imp__sub_824FA718) {
  const uint32_t address = r32(ctx.r3);
  const uint32_t state = guest::load_u32(base, kDialogueState);
  if (state < 3 || state > 6) {
    guest::store_u32(base, kDialogueState, 4);
    guest::store_u16(base, kDialogueState + 12, 0);
    if (const uint32_t callback = guest::load_u32(base, kDialogueCallback); callback != 0) {
      ctx.r3 = kDialogueState;
      ctx.r4 = guest::load_u32(base, kDialogueArgument);
      guest::call_indirect(ctx, base, callback);
    }
    guest::store_u16(base, kDialogueState + 14, 8);
    guest::store_u32(base, kDialogueState + 8, 1);
  }
  sub_824D88E0(ctx, base);
  panel(base, address).hold = kHoldFrames;
  guest::Frame frame(ctx, base, 0x80);
  const uint32_t line = frame.local(0x50);
  guest::fill_guest(base, line, 0, 32);
  const uint8_t head[4] = {0, 1, 0, 1};
  guest::copy_to_guest(base, line, head, 4);
  guest::store_u32(base, line + 4, 1);
  guest::store_u16(base, line + 8, 15);
  guest::store_u16(base, line + 10, 0);
  guest::store_u8(base, line + 16, 18);
  guest::store_u8(base, line + 17, 0);
  guest::store_u8(base, line + 28, 0);
  ctx.r3 = kTextChannel;
  ctx.r4 = kChannelItem;
  ctx.r5 = line;
  sub_824DABF0(ctx, base);
}
