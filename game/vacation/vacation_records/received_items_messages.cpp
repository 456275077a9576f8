// The messages that announce, one per call, what the current girl has
// received: an opening message for her opening mark, then one message per
// item of her received-items list. The cursor record at 0x83974EF8 (step,
// index) is set to 0 by the screens before the first call; each message is
// formatted into the wide-text buffer 0x833BC4B8.
#include "core/items/items.h"
#include "ppc/records/game_state_block.h"
#include "ui/screen_manager/screen_manager.h"

using namespace velra::game;

namespace {

struct ReceivedItemsCursor {
  guest::be<uint32_t> step;   // 0 opening, 1 items, 2 and 3 done
  guest::be<uint32_t> index;  // next entry of the received-items list
};

constexpr uint32_t kCursor = 0x83974EF8;
constexpr uint32_t kMessageBuffer = 0x833BC4B8;
constexpr uint32_t kOpeningFormats = 0x82E5EB50;
constexpr uint32_t kGiftFormats = 0x82E5EB74;     // item types 5 and 14
constexpr uint32_t kPresentFormats = 0x82E5EB98;  // item type 15
constexpr uint32_t kItemFormats = 0x82E5EBBC;     // every other type
constexpr uint32_t kReceivedEntries = 51;

// Formats the language's format of table `formats` with the name text of
// item into the message buffer.
void format_message(PPCContext& ctx, uint8_t* base, uint32_t formats, uint32_t item) {
  uint32_t name = items::kEmptyText;
  if (item < records::kItemIds) {
    ctx.r3 = item;
    sub_825035F0(ctx, base);
    name = guest::r32(ctx.r3);
  }
  const uint32_t save = items::kSaveData(base);
  const uint32_t language = save == 0 ? 0 : guest::load_u8(base, save + 4);
  ctx.r3 = kMessageBuffer;
  ctx.r4 = guest::load_u32(base, formats + 4 * language);
  ctx.r5 = name;
  sub_82781950(ctx, base);
}

}  // namespace

// Next received-items message of the current girl: r3 = the message buffer,
// or 0 when there is no (further) message. A non-zero r4 moves the cursor
// past the message. Nothing is announced at night on screen 1, and nothing
// when no girl is current (there is no list to read).
PPC_FUNC_IMPL(__imp__sub_826CC268) {
  const bool advance = guest::r32(ctx.r4) != 0;
  const int8_t slot = items::kTimeSlot(base);
  if (slot % 4 == 3 && guest::load_u8(base, screens::kScreenManager) == 1) {
    ctx.r3 = 0;
    return;
  }
  auto& cursor = guest::at<ReceivedItemsCursor>(base, kCursor);
  const uint32_t step = cursor.step;
  if (step >= 2) {
    if (step == 2 && advance) cursor.step = 3;
    ctx.r3 = 0;
    return;
  }
  sub_826CA8B0(ctx, base);
  const uint32_t girl = guest::r32(ctx.r3) & 0xFF;
  if (girl >= records::kGirlCount) {
    ctx.r3 = 0;
    return;
  }
  if (step == 0) {
    const uint8_t mark = records::girl_profile(base, girl).byte273;
    if (mark == 1 || mark == 2) {
      format_message(ctx, base, kOpeningFormats, mark == 1 ? 488 : 489);
      if (advance) cursor.step = 1;
      ctx.r3 = kMessageBuffer;
      return;
    }
  }
  const uint32_t k = cursor.index;
  const uint32_t item =
      k < kReceivedEntries ? records::game_state(base).received_items[girl][k].get() : 0xFFFFu;
  if (item == items::kEmptyId) {
    if (advance) cursor.step = step + 2;
    ctx.r3 = 0;
    return;
  }
  const int16_t type = item < records::kItemIds ? items::definition(base, item).type.get() : 0;
  const uint32_t formats = (type == 5 || type == 14) ? kGiftFormats
                           : type == 15              ? kPresentFormats
                                                     : kItemFormats;
  format_message(ctx, base, formats, item);
  if (advance) cursor.index = k + 1;
  ctx.r3 = kMessageBuffer;
}
