// A small world for the banner text tests: the banner letter sheet (sheet 11)
// with chosen frame sizes, the image constants of the set-ups, the drawing
// and the animations, a UI draw list with room, and helpers that place wide
// texts and read the sprite letters drawn.
#pragma once

#include <string>
#include <vector>

#include "drawn_2d_reader.h"
#include "game_test.h"
#include "ui/menu_screens/announcement_banner.h"

namespace velra::test {

namespace banner_world {

using game::menu_screens::BannerText;
using game::menu_screens::BannerTextBlock;

constexpr uint32_t kLetterSheet = 0x83E30000;  // 192 frames of 12 bytes
constexpr uint32_t kTexts = 0x83E31000;        // wide texts, 256 bytes each
constexpr uint32_t kObject = 0x83E32000;       // a BannerText of the test's own
constexpr uint32_t kBlock = kObject + 12;
constexpr uint32_t kKerning = 0x82E6E228;

// Frame sizes of the letter sheet: every frame 16 x 24, the A frames 20 x 30,
// the placeholder 8 x 10.
constexpr float kLetterWidth = 16, kLetterHeight = 24;
constexpr float kAWidth = 20, kAHeight = 30;
constexpr float kPlaceholderWidth = 8, kPlaceholderHeight = 10;

// Image constants, chosen so that each shows in the results.
constexpr float kFittedWidth = 400;        // 0x823EBBAC
constexpr float kAccentRaise = 4;          // 0x823BD028
constexpr float kBlankAdvance = 12;        // 0x823E9438
constexpr float kUnkerned = 1;             // 0x822006A8
constexpr float kPlaceholderDrop = -0.5f;  // 0x821CE398
constexpr float kLineDrop = 2;             // 0x821E2790
constexpr float kBannerX = 640;            // 0x8219441C
constexpr float kStart = 3;                // 0x821CE5A0
constexpr float kShrink = 0.25f;           // 0x8228BBA8
constexpr float kFade = 0.125f;            // 0x82064494
constexpr float kEcho = 0.0625f;           // 0x821CE4BC
constexpr float kFontEcho = 0.5f;          // 0x82200B40

}  // namespace banner_world

class BannerWorldTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    using namespace banner_world;
    set_up_drawn_2d_world(base);
    put_u32(0x82C04090 + 4 * 11, kLetterSheet);
    for (uint32_t f = 0; f < 192; ++f) {
      const uint32_t frame = kLetterSheet + 12 * f;
      float w = kLetterWidth, h = kLetterHeight;
      if (f >= 0x1D && f <= 0x1F) w = kAWidth, h = kAHeight;
      if (f == 0x1A) w = kPlaceholderWidth, h = kPlaceholderHeight;
      put_u32(frame, 0);
      put_u16(frame + 4, static_cast<uint16_t>(w));
      put_u16(frame + 6, static_cast<uint16_t>(h));
      put_u32(frame + 8, 0x00010000);
    }
    put_f32(0x823EBBAC, kFittedWidth);
    put_f32(0x823BD028, kAccentRaise);
    put_f32(0x823E9438, kBlankAdvance);
    put_f32(0x822006A8, kUnkerned);
    put_f32(0x821CE398, kPlaceholderDrop);
    put_f32(0x821E2790, kLineDrop);
    put_f32(0x8219441C, kBannerX);
    put_f32(0x82289470, 255.0f);
    put_f32(0x821CE5A0, kStart);
    put_f32(0x8228BBA8, kShrink);
    put_f32(0x82064494, kFade);
    put_f32(0x821CE4BC, kEcho);
    put_f32(0x82200B40, kFontEcho);
    // The display and the current virtual screen: 1280 x 720.
    put_u32(0x83DC8680, 1280);
    put_u32(0x83DC8684, 720);
    put_u32(0x82BF6D78, 1280);
    put_u32(0x82BF6D7C, 720);
  }

  // Places a wide text (slot 0 to 15) and returns its address.
  uint32_t wide(uint32_t slot, std::u16string_view text) {
    const uint32_t at = banner_world::kTexts + 256 * slot;
    for (size_t i = 0; i < text.size(); ++i) put_u16(at + 2 * static_cast<uint32_t>(i), text[i]);
    put_u16(at + 2 * static_cast<uint32_t>(text.size()), 0);
    return at;
  }

  game::menu_screens::BannerTextBlock& block(uint32_t at = banner_world::kBlock) {
    return guest::at<game::menu_screens::BannerTextBlock>(base, at);
  }
  game::menu_screens::BannerText& object(uint32_t at = banner_world::kObject) {
    return guest::at<game::menu_screens::BannerText>(base, at);
  }

  // The sprite letters drawn since the list was set up (item quads of the
  // letter sheet), in order.
  std::vector<Drawn2D> drawn_letters() const {
    std::vector<Drawn2D> out;
    for (const Drawn2D& d : drawn_2d(base))
      if ((d.kind == 16 || d.kind == 17) && (d.frame >> 16) == 11) out.push_back(d);
    return out;
  }
  // Forgets what was drawn: an empty list again.
  void clear_drawn() { set_up_item_quad_probe_list(base); }
};

}  // namespace velra::test
