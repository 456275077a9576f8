// The two horizontal strips of the vacation item screen. The item strip
// repeats its entries endlessly and lays a three-piece frame over every cell;
// the entry chain strip is finite, leads with a blank cell while the chain has
// room, joins its cells with frame pieces and can push the cells from an index
// on to the right. Both ease their scroll value toward the chosen entry by the
// same rule, each with its own limits.
#include "ui/photo_mode/preview_screen.h"
#include "velra_pch.h"

namespace velra::game::photo_mode {
namespace {

using guest::load_f32;
using guest::load_u32;
using guest::load_u8;
using guest::r32;

// Guest addresses of the easing floats of one strip.
struct EasingRow {
  uint32_t jump;   // A: farther than A jumps to A from the target
  uint32_t below;  // B
  uint32_t snap_low, snap_high;
  uint32_t step_low, step_high;
  uint32_t step;    // E
  uint32_t factor;  // F
};
constexpr EasingRow kItemStripEasing{0x82AC0210, 0x823EC00C, 0x821CB124, 0x821CE4A4,
                                     0x82194798, 0x82194808, 0x821CE020, 0x823EB984};
constexpr EasingRow kChainStripEasing{0x82063E88, 0x823EC004, 0x821CB124, 0x821CE4A4,
                                      0x82194798, 0x82194808, 0x821CE020, 0x823EB984};

// Moves the scroll float at `at` toward `target`: far away it jumps to within
// A, near it snaps, between it moves by the fixed step, and inside the step
// window it eases by the factor (one fused multiply-add). At the target it
// is not stored.
void ease(uint8_t* base, uint32_t at, float target, const EasingRow& row) {
  const float s = load_f32(base, at);
  const float d = target - s;
  const float a = load_f32(base, row.jump);
  float next;
  if (d > a) {
    next = target - a;
  } else if (d < load_f32(base, row.below)) {
    next = target + a;
  } else if (load_f32(base, row.snap_low) < d && d < load_f32(base, row.snap_high)) {
    next = target;
  } else if (d < load_f32(base, row.step_low)) {
    next = s - load_f32(base, row.step);
  } else if (d > load_f32(base, row.step_high)) {
    next = s + load_f32(base, row.step);
  } else if (d != 0.0f) {
    next = guest::fma(d, load_f32(base, row.factor), s);
  } else {
    return;
  }
  guest::store_f32(base, at, next);
}

int32_t wrap_add(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
int32_t wrap_mul(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

// ---- Item strip ----
constexpr int32_t kItemCell = 278;
constexpr int32_t kItemRest = 513;
constexpr int32_t kItemEdge = 18;
constexpr int32_t kScreenRight = 1280;
constexpr int32_t kMostItems = 200;
constexpr uint32_t kItemEntrySize = 44;
constexpr uint32_t kItemCount = 8800;
constexpr uint32_t kNoPicture = 0x001C001E;
constexpr uint32_t kItemCellY = 0x823EC008, kItemFrameY = 0x822002C0;
constexpr uint32_t kFrameStretch = 0x821CE594;
constexpr uint32_t kFrameLeft = 0x001C0019, kFrameMiddle = 0x001C001A, kFrameRight = 0x001C001B;

// ---- Entry chain strip ----
constexpr int32_t kChainCell = 280;
constexpr int32_t kChainRest = 370;
constexpr int32_t kChainVisible = 260;
constexpr int32_t kMostChain = 20;
constexpr int32_t kCapOffset = 43;
constexpr uint32_t kChainCount = 1092;
constexpr uint32_t kBlankSprite = 0x001D0000;
constexpr uint32_t kCap = 0x001C0000, kJointLeft = 0x001C0001, kJoint = 0x001C0002,
                   kJointLast = 0x001C0003;
constexpr uint32_t kFrameOpacity = 0x82200B40;
constexpr uint32_t kPictureY = 0x823EC000, kChainFrameY = 0x821947A4;
constexpr uint32_t kScreenWidth = 0x823E7244;

}  // namespace
}  // namespace velra::game::photo_mode

using namespace velra::game::photo_mode;

// Item strip: r3 = PreviewScreenBlock, r4 = chosen entry (signed), r5 = entry
// list (0 draws nothing). Eases +104 so that the chosen entry's cell comes to
// rest at x 495, draws every visible cell (the entry's picture and label, or
// sprite 30 of slot 28 for an entry without its own) and then the frame
// pieces over every cell position. A list without entries draws nothing, and
// at most its 200 entries are read.
PPC_FUNC_IMPL(__imp__sub_824FA988) {
  const uint32_t block = r32(ctx.r3);
  const auto chosen = static_cast<int32_t>(r32(ctx.r4));
  const uint32_t list = r32(ctx.r5);
  if (list == 0) return;
  guest::Frame frame(ctx, base, 144);
  const float target = static_cast<float>(wrap_add(kItemRest, wrap_mul(-kItemCell, chosen)));
  ease(base, block + kItemStripScroll, target, kItemStripEasing);

  int32_t count = static_cast<int32_t>(load_u32(base, list + kItemCount));
  if (count <= 0) return;
  if (count > kMostItems) count = kMostItems;
  const int32_t p = guest::to_s32(load_f32(base, block + kItemStripScroll));
  const uint32_t alpha =
      alpha_byte(load_f32(base, block + kPreviewOpacity) * load_f32(base, kAlphaScale));
  const float one = load_f32(base, kPreviewOne);
  const float cell_y = load_f32(base, kItemCellY);

  // The strip is count x 278 long; the first drawn cell starts at or left of
  // x 0, within one cell of it.
  const int64_t length = int64_t{count} * kItemCell;
  int64_t x = wrap_add(p, -kItemEdge);
  if (x > 0) x -= (x + length - 1) / length * length;
  int64_t i = 0;
  if (x + kItemCell < 0) {
    const int64_t k = (-(kItemCell + 1) - x) / kItemCell + 1;
    x += kItemCell * k;
    i = k % count;
  }
  for (; x <= kScreenRight; x += kItemCell, i = (i + 1) % count) {
    const uint32_t entry = list + kItemEntrySize * static_cast<uint32_t>(i);
    const bool own = load_u8(base, entry + 12) != 0;
    const uint32_t picture = own ? load_u32(base, entry + 20) : kNoPicture;
    submit_strip_sprite(ctx, base, block, picture, static_cast<float>(x + kItemEdge), cell_y, one,
                        alpha);
    const uint32_t label = load_u32(base, entry + 24);
    if (own && label != 0xFFFFFFFF) {
      const int64_t label_x = x + sprite_size(base, picture).width + kItemEdge;
      submit_strip_sprite(ctx, base, block, label, static_cast<float>(label_x), cell_y, one, alpha);
    }
  }

  const float frame_y = load_f32(base, kItemFrameY);
  const float stretch = load_f32(base, kFrameStretch);
  int64_t first = wrap_add(p, -kItemEdge) % kItemCell;
  if (first < 0) first += kItemCell;
  for (int64_t fx = first - kItemCell; fx <= kScreenRight; fx += kItemCell) {
    submit_strip_sprite(ctx, base, block, kFrameLeft, static_cast<float>(fx), frame_y, one, alpha);
    const int64_t middle = fx + sprite_size(base, kFrameLeft).width;
    submit_strip_sprite(ctx, base, block, kFrameMiddle, static_cast<float>(middle), frame_y,
                        stretch, alpha);
    const int64_t right = fx + kItemCell - sprite_size(base, kFrameRight).width;
    submit_strip_sprite(ctx, base, block, kFrameRight, static_cast<float>(right), frame_y, one,
                        alpha);
  }
}

// Entry chain strip: r3 = PreviewScreenBlock, r4 = chosen index (-1 = the
// blank cell), r5 = VacationEntryList (0 draws nothing), r6 = shift record or
// 0. Eases +112 so that the chosen cell comes to rest at x 370, then draws the
// blank cell (while the chain has room) and every entry, each visible cell
// with its frame joints (the last entry's right joint is sprite 3, every
// other cell's, the blank cell's too, sprite 2); the cells from the shift record's index on move
// right by its shift while the record is in force. At most 20 entries.
PPC_FUNC_IMPL(__imp__sub_824FAFF0) {
  const uint32_t block = r32(ctx.r3);
  const auto chosen = static_cast<int32_t>(r32(ctx.r4));
  const uint32_t list = r32(ctx.r5);
  const uint32_t shift = r32(ctx.r6);
  if (list == 0) return;
  guest::Frame frame(ctx, base, 160);
  const float target = static_cast<float>(wrap_add(kChainRest, wrap_mul(-kChainCell, chosen)));
  ease(base, block + kChainStripScroll, target, kChainStripEasing);
  if (static_cast<int32_t>(load_u32(base, list + kChainCount)) < 0) return;

  const float opacity = load_f32(base, block + kPreviewOpacity);
  const float scale = load_f32(base, kAlphaScale);
  const uint32_t a1 = alpha_byte(opacity * scale);
  const uint32_t a2 = alpha_byte(opacity * load_f32(base, kFrameOpacity) * scale);
  const float one = load_f32(base, kPreviewOne);
  const float picture_y = load_f32(base, kPictureY);
  const float frame_y = load_f32(base, kChainFrameY);
  const auto sprite = [&](uint32_t reference, int32_t x, float y, uint32_t alpha) {
    submit_strip_sprite(ctx, base, block, reference, static_cast<float>(x), y, one, alpha);
  };

  for (int32_t i = -1;; ++i) {
    int32_t count = static_cast<int32_t>(load_u32(base, list + kChainCount));
    if (count > kMostChain) count = kMostChain;
    if (i >= count) break;
    const int32_t p = guest::to_s32(load_f32(base, block + kChainStripScroll));
    int32_t x = wrap_add(p, wrap_mul(kChainCell, i));
    bool mark = false;
    if (shift != 0) {
      ctx.r3 = shift;
      sub_826EE290(ctx, base);
      const auto from = static_cast<int32_t>(load_u32(base, shift + 4));
      if (r32(ctx.r3) != 0 && from <= i) {
        x = wrap_add(x, guest::to_s32(load_f32(base, shift + 8)));
        mark = i == from;
      }
    }
    if (wrap_add(x, kChainVisible) < 0 || static_cast<float>(x) > load_f32(base, kScreenWidth)) {
      continue;
    }
    if (i >= 0) {
      ctx.r3 = list;
      ctx.r4 = static_cast<uint64_t>(static_cast<int64_t>(i));
      sub_826EE1D8(ctx, base);
      // A missing node (0) has no sprites to show; its joints are drawn.
      if (const uint32_t node = r32(ctx.r3); node != 0) {
        const uint32_t picture = load_u32(base, node + 28);
        sprite(picture, x, picture_y, a1);
        const uint32_t second = load_u32(base, node + 32);
        if (second != 0xFFFFFFFF) {
          sprite(second, wrap_add(x, sprite_size(base, picture).width), picture_y, a1);
        }
      }
      if (count >= kMostChain && i == 0) sprite(kCap, wrap_add(x, -kCapOffset), frame_y, a2);
    } else {
      if (count >= kMostChain) continue;
      const SpriteSize blank = sprite_size(base, kBlankSprite);
      draw_black_rectangle(ctx, base, frame.local(80), static_cast<float>(x), picture_y,
                           static_cast<float>(blank.width), static_cast<float>(blank.height), a2);
      sprite(kCap, wrap_add(x, -kCapOffset), frame_y, a2);
    }
    sprite(i >= 0 && i == count - 1 ? kJointLast : kJoint, wrap_add(x, kChainVisible), frame_y, a2);
    sprite(kJointLeft, x, frame_y, a2);
    if (mark) sprite(kJoint, wrap_add(x, -sprite_size(base, kJoint).width), frame_y, a2);
  }
}
