// The announcement banner of the minigames (game modes 3 to 5): one global
// record at 0x82E253F4 with two banner text objects. A minigame asks for one
// of fourteen announcements by writing its number into the record, or hides
// the banner with -1; once per frame the window draw dispatcher runs the
// banner, which sets up the new announcement's text on its object, lets that
// object animate and draw itself and keeps the countdown and frame counter.
#include <array>

#include "guest.h"
#include "ui/menu_screens/announcement_banner.h"
#include "ui/window_manager/ui_text.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::menu_screens;
namespace ui_text = velra::game::ui_text;

constexpr uint32_t kZero = 0x823E9434;
constexpr uint32_t kOne = 0x82063DE0;
constexpr uint32_t kBannerX = 0x8219441C;
constexpr uint32_t kScreenPause = 0x833B8515;  // countdown and counter stand still while set
constexpr uint32_t kLayoutX = 0x8340F320;      // UiPresentationBlock position offset
constexpr uint32_t kLayoutY = 0x8340F324;
constexpr uint32_t kLayoutLayerByte = 0x8340F341;
constexpr uint32_t kLayoutDepthByte = 0x833BE0CC;
// Height of announcement 11: taken from kRaisedY the first time and kept.
constexpr uint32_t kKeptY = 0x83DC9474;
constexpr uint32_t kKeptYGuard = 0x83DC9478;
constexpr uint32_t kRaisedY = 0x823EC188;

enum class Target : uint8_t { A, B };

// One announcement: its object, its text (a row of the localized text table
// or a fixed wide text), its scale (object A only), its height and frames.
struct Announcement {
  Target target;
  int32_t row;     // text table row, or -1 for the fixed text
  uint32_t fixed;  // fixed wide text
  uint32_t scale;  // float constant
  uint32_t y;      // float constant; 0 = the kept height of announcement 11
  int32_t frames;
};

constexpr std::array<Announcement, 14> kAnnouncements{{
    {Target::A, 1218, 0, 0x82063DE0, 0x823EC188, 35},
    {Target::A, 1219, 0, 0x82063DE0, 0x823EC188, 35},
    {Target::A, -1, 0x823BD02C, 0x821CD814, 0x821E30F4, 35},
    {Target::A, 1233, 0, 0x821CD814, 0x821CE820, 35},
    {Target::B, 1230, 0, 0, 0x823EC184, 90},
    {Target::A, -1, 0x823BD04C, 0x821CD814, 0x821E30F4, 35},
    {Target::B, -1, 0x823BD03C, 0, 0x823EC180, 90},
    {Target::A, 1231, 0, 0x820BD90C, 0x823EC188, 50},
    {Target::A, 1226, 0, 0x821CD814, 0x823EC188, 90},
    {Target::A, 1220, 0, 0x821CD814, 0x821E30F4, 35},
    {Target::A, 1229, 0, 0x82063DE0, 0, 90},
    {Target::A, 1222, 0, 0x821CE820, 0x823EC188, 90},
    {Target::B, 1230, 0, 0, 0x821947E8, 90},
    {Target::A, 1220, 0, 0x821CD814, 0x823EC188, 35},
}};

// Closing length of object A's announcements.
constexpr int32_t kClosingFrames = 8;

AnnouncementBanner& banner(uint8_t* base) {
  return guest::at<AnnouncementBanner>(base, kAnnouncementBanner);
}

bool in_range(int32_t n) { return n >= 1 && n <= 14; }

uint32_t announcement_text(const uint8_t* base, const Announcement& a) {
  if (a.row < 0) return a.fixed;
  return ui_text::localized_text(base, a.row,
                                 ui_text::language_column(base, ui_text::kCurrentLanguage));
}

float announcement_y(uint8_t* base, const Announcement& a) {
  if (a.y != 0) return guest::load_f32(base, a.y);
  const uint32_t guard = guest::load_u32(base, kKeptYGuard);
  if ((guard & 1) == 0) {
    guest::store_u32(base, kKeptYGuard, guard | 1);
    guest::store_u32(base, kKeptY, guest::load_u32(base, kRaisedY));
  }
  return guest::load_f32(base, kKeptY);
}

// Sets up announcement n (1 to 14) on its object and centres it.
void set_up_announcement(PPCContext& ctx, uint8_t* base, int32_t n) {
  const Announcement& a = kAnnouncements[n - 1];
  const uint32_t text = announcement_text(base, a);
  const float y = announcement_y(base, a);
  uint32_t block;
  if (a.target == Target::A) {
    auto& o = banner(base).a;
    block = kBannerTextA + offsetof(BannerText, block);
    o.mode = 1;
    ctx.r3 = block;
    ctx.r4 = text;
    sub_824F2BF8(ctx, base);
    const uint32_t scale = guest::load_u32(base, a.scale);
    guest::store_u32(base, block + offsetof(BannerTextBlock, scale_x), scale);
    guest::store_u32(base, block + offsetof(BannerTextBlock, scale_y), scale);
    guest::store_u32(base, block + offsetof(BannerTextBlock, x), guest::load_u32(base, kBannerX));
    o.elapsed = 0;
    o.block.y = y;
    o.remaining = a.frames;
    o.closing = kClosingFrames;
  } else {
    block = kBannerTextB + offsetof(BannerText, block);
    ctx.r3 = kBannerTextB;
    ctx.r4 = text;
    ctx.r5 = 90;
    ctx.r9 = 8;
    ctx.r10 = 1;
    ctx.f1 = guest::load_f32(base, kOne);
    ctx.f2 = guest::load_f32(base, kBannerX);
    ctx.f3 = y;
    sub_824F3810(ctx, base);
  }
  ctx.r3 = block;
  ctx.r4 = 1;
  sub_824F3450(ctx, base);
}

}  // namespace

// ---- Runs the announcement banner for one frame (r3 = 0x82E253F4, not read:
// the record is addressed by its fixed address). A changed request is set up
// once: -1 turns both text blocks inactive, 1 to 14 set up their text, any
// other value disables the countdown. Then the shown announcement's object
// runs its per-frame routine (entry 1 of its class table), and the countdown
// (+12, 0x40000000 = none) and the frame counter (+16) move on unless the
// screen pause byte is set; a countdown that runs out becomes -1 and
// restarts the frame counter.
PPC_FUNC_IMPL(__imp__sub_824EF528) {
  sub_82460E68(ctx, base);
  guest::store_u8(base, kLayoutDepthByte, 64);
  guest::store_u8(base, kLayoutLayerByte, guest::load_u8(base, kScreenPause) == 1 ? 4 : 2);
  const uint32_t zero = guest::load_u32(base, kZero);
  guest::store_u32(base, kLayoutX, zero);
  guest::store_u32(base, kLayoutY, zero);

  auto& b = banner(base);
  if (b.requested != b.shown) {
    const int32_t n = b.requested;
    b.shown = n;
    b.frame_counter = 0;
    if (n == -1) {
      b.a.block.active = 0;
      b.b.block.active = 0;
    } else if (in_range(n)) {
      set_up_announcement(ctx, base, n);
    } else {
      b.countdown = kBannerNoCountdown;
    }
  }

  // Announcement 0 keeps the countdown disabled and only counts frames; no
  // object runs outside 1 to 14 (also for -1).
  const int32_t shown = b.shown;
  if (shown == 0) {
    b.countdown = kBannerNoCountdown;
    if (guest::load_u8(base, kScreenPause) == 0) b.frame_counter = b.frame_counter + 1;
    return;
  }
  if (in_range(shown)) {
    const Target target = kAnnouncements[shown - 1].target;
    guest::call_virtual(ctx, base, target == Target::A ? kBannerTextA : kBannerTextB, 1);
  }

  const bool paused = guest::load_u8(base, kScreenPause) != 0;
  if (b.countdown > 0) {
    if (b.countdown < kBannerNoCountdown && !paused) b.countdown = b.countdown - 1;
    if (b.countdown > 0) {
      if (!paused) b.frame_counter = b.frame_counter + 1;
      return;
    }
  }
  b.countdown = -1;
  b.frame_counter = 0;
}

// ---- Countdown query: r3 = 1 while the object of the announcement now shown
// (1 to 14) has remaining frames, else 0 (also when none is shown).
PPC_FUNC_IMPL(__imp__sub_824EFE90) {
  const auto& b = banner(base);
  const int32_t shown = b.shown;
  if (!in_range(shown)) {
    ctx.r3 = 0;
    return;
  }
  const BannerText& o = kAnnouncements[shown - 1].target == Target::A ? b.a : b.b;
  ctx.r3 = o.remaining > 0 ? 1 : 0;
}
