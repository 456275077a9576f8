// The shop's variant selector: one step per frame of the strip of ten option
// icons (open, choose, slide, close), the highlight fades of the options and
// the drawing of the strip. Works on the VariantSelector at 0x83986CD8 and
// the first menu input user; main thread only.
#include <cstdlib>

#include "ui/screen_manager/screen_manager.h"
#include "ui/window_manager/ui_text.h"
#include "vacation/vacation_records/element_submit.h"
#include "vacation/vacation_screens/variant_selector.h"
#include "velra_pch.h"

using namespace velra::game;
using namespace velra::game::vacation;

namespace {

using guest::load_f32;
using guest::load_u16;
using guest::load_u32;
using guest::store_f32;
using guest::store_u16;
using guest::store_u32;
using guest::store_u8;

constexpr uint32_t kInput = screens::kMenuInputUsers;
// Read by slide() to decide whether a buffered request survives: a zero here drops it.
constexpr uint32_t kHeldFrames = kInput + offsetof(screens::MenuInputUser, frames);
constexpr uint32_t kOptionValues = 0x82AB0108;  // 16-byte records, word +0 the value
constexpr uint32_t kLayoutPointer = 0x82C08E24;
constexpr uint32_t kOpenFrames = 10;
constexpr int32_t kSlideFrames = 4;
constexpr int32_t kCancelled = 10;
constexpr uint32_t kSlideSound = 0x88, kConfirmSound = 0x8C, kCancelSound = 0x08;
// Indexed by option number, so option 0 draws sprite 15 and option 9 sprite 18. The entry is
// combined with kSpriteBank in the upper half of the sprite word.
constexpr uint8_t kOptionSprites[kSelectorOptions] = {15, 17, 20, 11, 14, 13, 19, 12, 16, 18};
constexpr uint32_t kSpriteBank = 0x0017;
constexpr uint32_t kLeftArrow = 329, kRightArrow = 330;
constexpr int32_t kArrowOffset = 207;
constexpr uint32_t kDisplayFlags = 0x834A3250;  // bit 0 clear: squeezed second scale
// Constants of the image.
constexpr uint32_t kStripY = 0x823EC5C0, kBoxWidth = 0x82200238, kBoxHeight = 0x82200B4C;
constexpr uint32_t kBoxColour = 0x82BF6D44, kBoxAlpha = 0x823EC73C;
constexpr uint32_t kSlideScale = 0x821CE554, kBigScale = 0x821CE348, kGrowth = 0x823EC738;
constexpr uint32_t kRestScale = 0x82194838, kSqueeze = 0x821CD814, kEdgeFade = 0x823EC0C8;
constexpr uint32_t kArrowScale = 0x82064468, kArrowSqueezed = 0x82200B40;

enum SelectorState : int32_t { kOpening, kChoosing, kSliding, kClosing, kCancelling, kChosen };

// The fade routine takes the counter and its length in r3 and r4, the two end values in f1 and f2,
// and leaves the result in f1. Callers also pass counters just outside 0 to 10: 11 on the last
// opening frame and -1 on the last cancelling one.
float openness_of(PPCContext& ctx, uint8_t* base, int32_t counter) {
  ctx.r3 = static_cast<uint32_t>(counter);
  ctx.r4 = kOpenFrames;
  ctx.f1 = load_f32(base, screens::kFadeLow);
  ctx.f2 = load_f32(base, screens::kFadeHigh);
  sub_826C4478(ctx, base);
  return static_cast<float>(ctx.f1);
}

// An option outside the strip has no record.
void set_fade(uint8_t* base, uint32_t option, int32_t state) {
  // The parameter is unsigned, so a negative option cast by the caller becomes a huge number and
  // is turned away here too.
  if (option >= kSelectorOptions) return;
  store_u32(base, selector_fade_address(option), static_cast<uint32_t>(state));
}

// Asks the menu input for the option reached from `option` in a ring of ten. Callers treat an
// answer equal to `option` as no movement.
int32_t horizontal(PPCContext& ctx, uint8_t* base, int32_t option) {
  ctx.r3 = static_cast<uint32_t>(option);
  ctx.r4 = kSelectorOptions;
  ctx.r5 = kInput;
  sub_825A1E48(ctx, base);
  return static_cast<int32_t>(guest::r32(ctx.r3));
}

bool pressed(PPCContext& ctx, uint8_t* base, PPCFunc* test) {
  ctx.r3 = kInput;
  test(ctx, base);
  return guest::r32(ctx.r3) != 0;
}

// The slide direction from option o to its neighbour n: the wrap from 9 to 0
// moves towards the higher neighbour, from 0 to 9 towards the lower.
int32_t direction_of(int32_t o, int32_t n) {
  // Both ends are handled before the plain comparison, which would read the step from 0 to 9 as
  // upwards and the step from 9 to 0 as downwards.
  if (o == 0) return n == 1 ? 2 : 1;
  if (o == 9) return n == 0 ? 2 : 1;
  return o < n ? 2 : 1;
}

// Confirm is tested first, then cancel, then movement, and the first that applies ends the step. A
// frame with both buttons pressed therefore confirms.
void choose(PPCContext& ctx, uint8_t* base, VariantSelector& v) {
  const int32_t o = v.selected.get();
  if (pressed(ctx, base, sub_824C75F8)) {
    // The selected option keeps its highlight while the strip closes; a cancel fades out all ten
    // instead.
    for (uint32_t k = 0; k < kSelectorOptions; ++k)
      if (static_cast<int32_t>(k) != o) set_fade(base, k, 3);
    v.state = kClosing;
    screens::play_menu_sound(ctx, base, kConfirmSound);
    return;
  }
  if (pressed(ctx, base, sub_824C7648)) {
    for (uint32_t k = 0; k < kSelectorOptions; ++k) set_fade(base, k, 3);
    v.state = kCancelling;
    screens::play_menu_sound(ctx, base, kCancelSound);
    return;
  }
  int32_t n = horizontal(ctx, base, o);
  // A request buffered during the last slide takes precedence over what the input says now, so the
  // next slide starts without a new press.
  if (v.buffered.get() != o) n = v.buffered.get();
  if (n == o) return;
  // An option outside the strip (a stray buffered value) is none.
  if (n < 0 || n >= static_cast<int32_t>(kSelectorOptions)) return;
  set_fade(base, static_cast<uint32_t>(o), 2);
  set_fade(base, static_cast<uint32_t>(n), 1);
  v.selected = n;
  v.previous = o;
  // Setting the buffer equal to the new selection marks it as empty; slide() looks for a further
  // request just while the two are equal.
  v.buffered = n;
  v.direction = direction_of(o, n);
  v.state = kSliding;
  // Starts at 1 because draw() runs later in the same call and already shows the first step of the
  // movement. The following calls draw 2 and 3, and the one that reaches 4 resets the counter and
  // draws the strip at rest.
  v.slide_counter = 1;
  screens::play_menu_sound(ctx, base, kSlideSound);
}

void slide(PPCContext& ctx, uint8_t* base, VariantSelector& v) {
  v.slide_counter = v.slide_counter.get() + 1;
  // The first request that differs from the selection is kept and not asked for again during this
  // slide.
  if (v.buffered.get() == v.selected.get()) v.buffered = horizontal(ctx, base, v.selected.get());
  // Comes after the query, so even a request taken in this very frame is dropped when the held
  // count is zero. Otherwise choose() picks it up on the frame after the slide ends.
  if (load_u32(base, kHeldFrames) == 0) v.buffered = v.selected.get();
  if (v.slide_counter.get() >= kSlideFrames) {
    v.slide_counter = 0;
    v.state = kChoosing;
    v.direction = 0;
  }
}

// ---- Drawing ----

uint32_t wrap(int32_t option) {
  const int32_t n = static_cast<int32_t>(kSelectorOptions);
  // C++ keeps the sign of the dividend in a remainder, so the count is added before the second
  // one: -1 gives -1, then 9, while 11 gives 1, then 11, then 1.
  return static_cast<uint32_t>(((option % n) + n) % n);
}

struct Strip {
  uint32_t layout;  // record L of the x positions
  int32_t centre;
  float openness;
  bool squeezed;  // bit 0 of the display flags clear
};

// The layout words are 16-bit signed values, so the cast is needed to keep negative positions
// negative.
int32_t layout_x(const uint8_t* base, const Strip& s, uint32_t offset) {
  return static_cast<int16_t>(load_u16(base, s.layout + offset));
}

// Each direction has its own row of x positions in the layout record, and an icon travels from the
// word of its slot to the next word in that row. With direction 1, slot 2 goes from the word at
// 0x0C to the one at 0x0E. At rest the slots read the row at 0x28 directly.
int32_t icon_x(const uint8_t* base, const Strip& s, const VariantSelector& v, uint32_t slot) {
  const int32_t counter = v.slide_counter.get();
  const float step = load_f32(base, kSlideScale);
  switch (v.direction.get()) {
    case 1: {
      const int32_t start = layout_x(base, s, 0x08 + 2 * slot);
      const int32_t end = layout_x(base, s, 0x0A + 2 * slot);
      return start + guest::to_s32(static_cast<float>(counter * (end - start)) * step);
    }
    case 2: {
      const int32_t start = layout_x(base, s, 0x18 + 2 * slot);
      const int32_t end = layout_x(base, s, 0x1A + 2 * slot);
      return start - guest::to_s32(static_cast<float>(counter * (start - end)) * step);
    }
    default: return layout_x(base, s, 0x28 + 2 * slot);
  }
}

// During a slide the new selection grows from the rest scale while the previous one shrinks from
// the big scale by the same amount per frame.
float icon_scale(const uint8_t* base, const VariantSelector& v, uint32_t option) {
  const float counter = static_cast<float>(v.slide_counter.get());
  const bool still = v.direction.get() == 0;
  if (static_cast<int32_t>(option) == v.selected.get())
    return still ? load_f32(base, kBigScale)
                 : counter * load_f32(base, kGrowth) + load_f32(base, kRestScale);
  // The direction has to be checked as well, because `previous` keeps its old value after the
  // slide has ended.
  if (!still && static_cast<int32_t>(option) == v.previous.get())
    return load_f32(base, kBigScale) - counter * load_f32(base, kGrowth);
  return load_f32(base, kRestScale);
}

// Icons fade towards the edges of the strip by their distance from the centre: full up to 127, a
// linear ramp from 128 to 190, the low value from 191 on. At distance 140, k is 51 and the factor
// is 51 times the edge constant. The strip's openness then scales the result.
uint8_t icon_alpha(const uint8_t* base, const Strip& s, int32_t x) {
  const auto d = static_cast<uint16_t>(std::abs(s.centre - x));
  float factor;
  if (d >= 191) {
    factor = load_f32(base, screens::kFadeLow);
  } else {
    const int32_t k = 191 - d;
    factor = k >= 64 ? load_f32(base, screens::kFadeHigh)
                     : static_cast<float>(k) * load_f32(base, kEdgeFade);
  }
  return static_cast<uint8_t>(ui_text::fade_alpha(base, s.openness * factor));
}

void submit_sprite(PPCContext& ctx, uint8_t* base, uint32_t e, uint32_t sprite, int32_t x,
                   uint8_t layer, float scale, float second, uint8_t alpha) {
  // draw() reuses one stack block for every sprite, so all 40 bytes are cleared before the fields
  // are set; the first halfword holds that same size.
  for (uint32_t k = 0; k < 40; k += 4) store_u32(base, e + k, 0);
  store_u16(base, e, 40);
  store_u16(base, e + 2, 257);
  store_u32(base, e + 4, sprite);
  store_f32(base, e + kSpriteX, static_cast<float>(x));
  store_f32(base, e + kSpriteY, load_f32(base, kStripY));
  store_u8(base, e + kSpriteLayer, layer);
  store_u8(base, e + 0x15, 80);
  store_u8(base, e + kSpriteFlags, 12);
  store_f32(base, e + kSpriteScaleX, scale);
  store_f32(base, e + kSpriteScaleY, second);
  store_u32(base, e + 0x20, 0xFFFFFFFFu);
  store_u32(base, e + kSpriteColour, static_cast<uint32_t>(alpha) << 24 | 0xFFFFFF);
  submit_sprite_element(ctx, base, e);
}

void draw(PPCContext& ctx, uint8_t* base, const VariantSelector& v) {
  guest::Frame frame(ctx, base, 192);
  const uint32_t box = frame.local(80), sprite = frame.local(128);
  Strip s;
  s.layout = load_u32(base, load_u32(base, kLayoutPointer) + 0x20);
  // This is the resting x of slot 1, the middle of the three icons, so the box, the edge fade and
  // the arrows all line up with the selected icon at rest.
  s.centre = layout_x(base, s, 0x2A);
  s.openness = v.openness.get();
  s.squeezed = (load_u32(base, kDisplayFlags) & 1) == 0;

  const uint32_t box_alpha =
      static_cast<uint32_t>(guest::to_s32(load_f32(base, kBoxAlpha) * s.openness)) & 0xFF;
  store_f32(base, box, static_cast<float>(s.centre));
  store_f32(base, box + 4, load_f32(base, kStripY));
  store_f32(base, box + 8, load_f32(base, kBoxWidth));
  store_f32(base, box + 12, load_f32(base, kBoxHeight));
  // Only the lower 24 bits of the constant count: its top byte is masked off and replaced by the
  // alpha computed from the openness. The second colour is treated the same way.
  store_u32(base, box + 0x10, (0xCC727272u & 0xFFFFFF) | box_alpha << 24);
  store_u32(base, box + 0x14, (load_u32(base, kBoxColour) & 0xFFFFFF) | box_alpha << 24);
  store_u32(base, box + 0x18, 0);
  const uint8_t box_bytes[7] = {5, 1, 80, 0xFF, 0xFF, 0, 0};
  for (uint32_t k = 0; k < 7; ++k) store_u8(base, box + 0x1C + k, box_bytes[k]);
  ctx.r3 = box;
  ctx.r4 = 0;
  sub_824E48C0(ctx, base);

  const int32_t direction = v.direction.get();
  // Picks the leftmost option so that the strip holds both the old and the new selection. At rest
  // on 5 it shows 4, 5, 6. Sliding from 5 to 4 shows 3 to 6, with the selection in slot 1; sliding
  // from 5 to 6 shows 4 to 7, with it in slot 2. The fourth icon is the one entering or leaving.
  const int32_t first = direction == 0   ? v.selected.get() - 1
                        : direction == 1 ? v.previous.get() - 2
                                         : v.previous.get() - 1;
  const uint32_t icons = direction == 0 ? 3 : 4;
  for (uint32_t slot = 0; slot < icons; ++slot) {
    // At rest on option 0, `first` is -1, and wrapping turns the row into 9, 0, 1.
    const uint32_t option = wrap(first + static_cast<int32_t>(slot));
    const int32_t x = icon_x(base, s, v, slot);
    const float scale = icon_scale(base, v, option);
    const float second = s.squeezed ? scale * load_f32(base, kSqueeze) : scale;
    const uint8_t layer = static_cast<int32_t>(option) == v.selected.get() ? 4 : 5;
    submit_sprite(ctx, base, sprite, kSpriteBank << 16 | kOptionSprites[option], x, layer, scale,
                  second, icon_alpha(base, s, x));
  }

  const float arrow = load_f32(base, kArrowScale);
  const float arrow_second = s.squeezed ? load_f32(base, kArrowSqueezed) : arrow;
  // The arrows follow the openness alone. At 207 from the centre they lie beyond the 191 limit of
  // icon_alpha(), which would give them its low factor.
  const auto arrow_alpha = static_cast<uint8_t>(ui_text::fade_alpha(base, s.openness));
  submit_sprite(ctx, base, sprite, kLeftArrow, s.centre - kArrowOffset, 5, arrow, arrow_second,
                arrow_alpha);
  submit_sprite(ctx, base, sprite, kRightArrow, s.centre + kArrowOffset, 5, arrow, arrow_second,
                arrow_alpha);
}

}  // namespace

// One step of an option's highlight fade: r3 = its SelectorFadeRecord.
PPC_FUNC_IMPL(__imp__sub_826D8EB8) {
  // Alpha moves by 10 per call and is clamped at the target of its state. Fading in from 0 takes
  // eight calls to reach 80 and then passes to state 2 by itself; the other states stay until
  // set_fade() changes them. Highlighting from 80 runs 90, 100 and so on to 250, then 255, which
  // is 18 calls.
  auto& r = guest::at<SelectorFadeRecord>(base, guest::r32(ctx.r3));
  r.frames = r.frames.get() + 1;
  const int32_t alpha = r.alpha.get();
  switch (r.state.get()) {
    case 0:
      if (alpha + 10 >= 80) {
        r.alpha = 80;
        r.state = 2;
      } else {
        r.alpha = alpha + 10;
      }
      break;
    case 1:
      if (alpha <= 254) r.alpha = alpha + 10 > 255 ? 255 : alpha + 10;
      break;
    case 2:
      if (alpha > 80) r.alpha = alpha - 10 < 80 ? 80 : alpha - 10;
      break;
    case 3:
      if (alpha > 0) r.alpha = alpha - 10 < 0 ? 0 : alpha - 10;
      break;
    default: break;
  }
}

// One frame of the selector: r3 = -1 while the choice is open, the chosen
// option's value once confirmed, 10 once cancelled and closed.
PPC_FUNC_IMPL(__imp__sub_826D8FB8) {
  // The state step comes first, then the ten fades, then the drawing, so the picture already shows
  // the state reached in this call.
  VariantSelector& v = variant_selector(base);
  int32_t result = -1;
  switch (v.state.get()) {
    case kOpening:
      v.open_counter = v.open_counter.get() + 1;
      v.openness = openness_of(ctx, base, v.open_counter.get());
      // Opening ends with the counter at 11, one past the fade length, and both closing states
      // count down from there.
      if (v.open_counter.get() > static_cast<int32_t>(kOpenFrames)) {
        v.state = kChoosing;
        set_fade(base, static_cast<uint32_t>(v.selected.get()), 1);
      }
      break;
    case kChoosing: choose(ctx, base, v); break;
    case kSliding: slide(ctx, base, v); break;
    case kClosing:
      v.open_counter = v.open_counter.get() - 1;
      v.openness = openness_of(ctx, base, v.open_counter.get());
      // Reaching 0 still answers -1; the value follows on the next call, from kChosen. Counting
      // down from 11, that is the twelfth call after the confirm.
      if (v.open_counter.get() <= 0) {
        v.state = kChosen;
        v.direction = 0;
      }
      break;
    case kCancelling:
      v.open_counter = v.open_counter.get() - 1;
      v.openness = openness_of(ctx, base, v.open_counter.get());
      // Runs one step further than a confirmed close, to -1, so the answer also comes on the
      // twelfth call after the press. The state is not left, and further calls answer 10 again.
      if (v.open_counter.get() < 0) {
        v.direction = 0;
        result = kCancelled;
      }
      break;
    case kChosen:
      // The answer is the word in the option's table record, not the option number: option 3 reads
      // 48 bytes into the table.
      result = static_cast<int32_t>(load_u32(base, kOptionValues + 16 * wrap(v.selected.get())));
      break;
    default: break;
  }
  for (uint32_t k = 0; k < kSelectorOptions; ++k) {
    ctx.r3 = selector_fade_address(k);
    sub_826D8EB8(ctx, base);
  }
  draw(ctx, base, v);
  // The result waits in a local until here because the fade and drawing calls use r3 for their own
  // arguments. Sign extension makes -1 fill the whole register.
  ctx.r3 = guest::sign_extend(result);
}
