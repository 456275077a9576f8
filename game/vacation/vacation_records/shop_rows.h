// The visible rows of the shop window: six row records, each a plate, the
// item name, the price with a label (regular lists) or a sprite (special
// list), and a sold mark, plus the row's place, scales, opacity and the
// window's slide offset that the window's per-frame step fills before each
// row is drawn. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ppc/ppc_memory.h"

namespace velra::game::vacation {

struct ShopRowRecord {
  uint8_t plate[40];         // +0 sprite element
  uint8_t name[36];          // +40 text element, text = the item's name
  uint8_t price[36];         // +76 text element, text = the shared price buffer
  uint8_t label[36];         // +112 text element beside the price (regular lists)
  uint8_t special[40];       // +148 sprite element beside the price (special list)
  uint8_t sold[40];          // +188 sprite element
  guest::be<float> x, y;     // +228
  guest::be<float> scale_x;  // +236
  guest::be<float> scale_y;  // +240
  guest::be<float> opacity;  // +244 0 to 255
  guest::be<float> slide;    // +248 the window's open and close slide
  uint8_t pad252[8];
};
static_assert(sizeof(ShopRowRecord) == 260);
static_assert(offsetof(ShopRowRecord, name) == 40 && offsetof(ShopRowRecord, price) == 76);
static_assert(offsetof(ShopRowRecord, label) == 112 && offsetof(ShopRowRecord, special) == 148);
static_assert(offsetof(ShopRowRecord, sold) == 188 && offsetof(ShopRowRecord, x) == 228);
static_assert(offsetof(ShopRowRecord, opacity) == 244 && offsetof(ShopRowRecord, slide) == 248);

constexpr uint32_t kShopRows = 0x839746A8;  // six records of 260 bytes
constexpr uint32_t kShopRowCount = 6;

}  // namespace velra::game::vacation
