// The selector strip's reset, opening, entry states, row layout and frame
// update: entries slide to their place in the row over a fixed number of
// frames with an ease-out curve, grow or shrink with their motion when they
// leave or join the row, and bounce on their springs.
#include "ui/screen_manager/selector_strip.h"

#include "velra_pch.h"

namespace velra::game::screens {

using guest::r32;

namespace {

constexpr uint32_t kStartScale = 0x821CD7CC;
constexpr uint32_t kStartFactor = 0x821CE7D4;
constexpr uint32_t kStartOffset = 0x821CE610;
constexpr uint32_t kSpringDamping = 0x82C0AB50;
constexpr uint32_t kSpringStiffness = 0x82C0AB54;
constexpr uint32_t kSpringStep = 0x82064494;
constexpr uint32_t kSlideBias = 0x820BD90C;
constexpr uint8_t kRestFrames = 10;
constexpr int32_t kSlideFrames = 10;
constexpr uint32_t kPanelFrames = 8;

uint32_t display_width(const uint8_t* base) { return guest::load_u32(base, kDisplayWidthWord); }
int32_t entry_width(const uint8_t* base) {
  return static_cast<int32_t>(guest::load_u32(base, kStripEntryWidth));
}

// Sends the motion towards its end value from where it stands, over frames
// in proportion to the distance.
void start_motion(uint8_t* base, StripMotion& m) {
  const float current = m.current;
  m.start = current;
  m.frame = 0;
  m.end = fade_high(base);
  m.state = kMotionToEnd;
  const float span = static_cast<float>(m.speed) * (m.end - current);
  const float scaled =
      guest::fma(span, guest::load_f32(base, kStartFactor), guest::load_f32(base, kStartOffset));
  const int32_t n = guest::to_s32(guest::load_f32(base, kStartScale) * scaled);
  m.duration = static_cast<uint8_t>(1 - n);
}

}  // namespace

uint32_t strip_entries_in_row(uint8_t* base) {
  const SelectorStrip& strip = selector_strip(base);
  uint32_t n = 0;
  for (const SelectorEntry& e : strip.entries) n += e.state.get() == kEntryInRow ? 1 : 0;
  return n;
}

}  // namespace velra::game::screens

using namespace velra::game::screens;

// Reset: every entry in the row at its place, at rest and without a choice;
// the strip inactive, its panel drawn by the strip's draw routine.
PPC_FUNC_IMPL(__imp__sub_8259EBD0) {
  auto& strip = selector_strip(base);
  // Places are 32-bit words that wrap as the guest's adds do; they are read
  // as signed only when converted.
  const int32_t ew = entry_width(base);
  const uint32_t half = (display_width(base) - static_cast<uint32_t>(ew)) >> 1;
  const uint32_t x0 = ((half - 512) & 0x7FFFFFFF) + static_cast<uint32_t>(ew / 2);
  const float low = fade_low(base), high = fade_high(base);
  for (uint32_t i = 0; i < kStripEntries; ++i) {
    SelectorEntry& e = strip.entries[i];
    e.state = kEntryInRow;
    e.code = strip_code(base, i);
    const auto x = static_cast<float>(static_cast<int32_t>(x0 + kStripSpacing * i));
    e.slide_start = x;
    e.slide_end = x;
    e.x = x;
    e.bounce = high;
    e.motion.start = low;
    e.motion.end = high;
    e.motion.current = low;
    e.motion.state = kMotionAtRest;
    e.motion.frame = 0;
    e.motion.duration = kRestFrames;
    e.motion.speed = kRestFrames;
  }
  strip.active = 0;
  strip.choice[0] = kNoChoice;
  strip.choice[1] = kNoChoice;
  strip.brightness = high;
  strip.frames_since_layout = 0;
  strip.slide_frames = kSlideFrames;
  strip.open_routine = 0;
  strip.draw_routine = kStripDrawRoutine;
  strip.argument = kSelectorStrip;
}

// Open: the strip becomes active, every spring rests at the unit value and
// the panel window opens over 8 frames without delay.
PPC_FUNC_IMPL(__imp__sub_8259F060) {
  auto& strip = selector_strip(base);
  strip.active = 1;
  const float low = fade_low(base), high = fade_high(base);
  for (uint32_t i = 0; i < kStripEntries; ++i) {
    StripSpring& s = strip_spring(base, i);
    s.acceleration = low;
    s.velocity = low;
    s.position = high;
    s.target = high;
  }
  ctx.r3 = kSelectorStrip + offsetof(SelectorStrip, window);
  ctx.r4 = kSelectorStrip + offsetof(SelectorStrip, open_routine);
  ctx.r5 = kPanelFrames;
  ctx.r6 = 0;
  sub_824C4128(ctx, base);
}

// r3 = the number of entries in the row (state 0).
PPC_FUNC_IMPL(__imp__sub_8259EFC0) { ctx.r3 = strip_entries_in_row(base); }

// Row layout: every entry not taken out gets the next place of a row centred
// on the entries in state 0; the slides start where the entries stand.
PPC_FUNC_IMPL(__imp__sub_8259FAA0) {
  auto& strip = selector_strip(base);
  const uint32_t n = strip_entries_in_row(base);
  const int32_t ew = entry_width(base);
  uint32_t x =
      ((display_width(base) + kStripSpacing - kStripSpacing * n - static_cast<uint32_t>(ew)) >> 1) +
      static_cast<uint32_t>(ew / 2);
  for (SelectorEntry& e : strip.entries) {
    e.slide_start = e.x.get();
    if (e.state.get() != kEntryOut) {
      e.slide_end = static_cast<float>(static_cast<int32_t>(x));
      x += kStripSpacing;
    } else {
      e.slide_end = e.x.get();
    }
  }
}

// Set entry state: r3 = the block, r4 = entry index (low byte), r5 = state.
// Taking an entry out plays its motion to the end value, putting it back
// sends the motion back to rest; every change restarts the slides. An index
// past the ninth entry changes nothing.
PPC_FUNC_IMPL(__imp__sub_8259F188) {
  const uint32_t i = r32(ctx.r4) & 0xFF;
  const uint32_t state = r32(ctx.r5);
  if (i >= kStripEntries) return;
  auto& strip = selector_strip(base);
  SelectorEntry& e = strip.entries[i];
  if (e.state.get() == state) return;
  if (state == kEntryOut) {
    start_motion(base, e.motion);
  } else if (state == kEntryInRow && e.motion.state != kMotionAtRest) {
    ctx.r3 = strip_entry_address(i) + offsetof(SelectorEntry, motion);
    sub_82594B08(ctx, base);
  }
  strip.frames_since_layout = 0;
  e.state = state;
  sub_8259FAA0(ctx, base);
}

// Frame update while the strip is active: springs, motions and slides of
// every entry, then the panel window; a closed panel ends the strip.
PPC_FUNC_IMPL(__imp__sub_8259F5A0) {
  auto& strip = selector_strip(base);
  if (strip.active == 0) return;
  strip.variant = 0;
  const float s0 = guest::load_f32(base, kSpringDamping);
  const float s1 = guest::load_f32(base, kSpringStiffness);
  const float dt = guest::load_f32(base, kSpringStep);
  const float low = fade_low(base), high = fade_high(base);
  const float bias = guest::load_f32(base, kSlideBias);
  for (uint32_t i = 0; i < kStripEntries; ++i) {
    StripSpring& s = strip_spring(base, i);
    const float a = (s.target - s.position) * s1 - s.velocity * s0;
    const float v = s.velocity + a * dt;
    const float p = s.position + v * dt;
    s.acceleration = a;
    s.velocity = v;
    s.position = p;
    SelectorEntry& e = strip.entries[i];
    e.bounce = p;

    ctx.r3 = strip_entry_address(i) + offsetof(SelectorEntry, motion);
    ctx.r4 = 1;
    sub_82594B98(ctx, base);

    float u = static_cast<float>(strip.frames_since_layout.get()) /
              static_cast<float>(strip.slide_frames.get());
    u = u < low ? low : (u > high ? high : u);
    const float w = high - u;
    const float start = e.slide_start, end = e.slide_end;
    const float x = start + (high - w * w * w) * (end - start);
    e.x = x > low ? x + bias : x - bias;
  }
  strip.frames_since_layout = strip.frames_since_layout.get() + 1;
  ctx.r3 = kSelectorStrip + offsetof(SelectorStrip, window);
  ctx.r4 = kSelectorStrip + offsetof(SelectorStrip, open_routine);
  sub_824C4450(ctx, base);
  const uint32_t window = strip.window.state.get();
  if (window == velra::game::ui::kWindowClosed || window == velra::game::ui::kWindowAbsent)
    strip.active = 0;
}
