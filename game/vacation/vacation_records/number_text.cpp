// The number text of the vacation screens: element 43 of layout sheet 25
// shows a value formatted into its own wide buffer, capped at eight digits.
// The panels that show it draw it through their layout group, so the layout
// drawer is told not to submit it on its own. Main thread only.
#include <algorithm>

#include "vacation/vacation_records/frame_panel.h"
#include "velra_pch.h"

using namespace velra::game;

namespace {

using guest::r32;

constexpr uint32_t kNumberBuffer = 0x83DC902C;
constexpr uint32_t kNumberFormat = 0x82399420;
constexpr int32_t kLargestShown = 99999999;
constexpr uint8_t kOwnText = 0x40, kNotSubmitted = 0x10;

}  // namespace

// Writes the value r3 into the number text: values of 100,000,000 and more
// show as 99,999,999, negative ones as they are.
PPC_FUNC_IMPL(__imp__sub_826C59F8) {
  const int32_t value = std::min(static_cast<int32_t>(r32(ctx.r3)), kLargestShown);
  const uint32_t number = vacation::vacation_sheet_element(base, vacation::kNumberElementWord);
  if (number != 0) {
    guest::store_u8(base, number + 23, guest::load_u8(base, number + 23) | kOwnText);
    guest::store_u32(base, number + 4, kNumberBuffer);
  }
  ctx.r3 = kNumberBuffer;
  ctx.r4 = kNumberFormat;
  ctx.r5 = guest::sign_extend(value);
  sub_82781950(ctx, base);
  if (number != 0) {
    guest::store_u8(base, number + 23, guest::load_u8(base, number + 23) | kNotSubmitted);
    guest::store_u8(base, number + 22, guest::load_u8(base, number + 22) & 0x0F);
  }
}
