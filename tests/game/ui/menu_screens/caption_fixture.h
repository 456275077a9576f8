// CaptionSlotTest: GameTest with the caption world: the drawn 2D font world
// (8 x 16 glyphs at scale 1), the caption constants, a style record, the
// text id table and a message text, and helpers that fill requests and texts.
#pragma once

#include <string>

#include "drawn_2d_reader.h"
#include "game_test.h"
#include "ui/menu_screens/caption_slots.h"

namespace velra::test {

class CaptionSlotTest : public GameTest {
 protected:
  static constexpr uint32_t kRequest = 0x83E30000;
  static constexpr uint32_t kDirectText = 0x83E30100;
  static constexpr uint32_t kMessageText = 0x83E30300;
  static constexpr uint32_t kFixedText = 0x823BD05C;
  static constexpr uint32_t kStyle = 0x82BF6A64;
  static constexpr uint8_t kSpringStart = 6, kTravel = 10, kTravelFrames = 10;

  void SetUp() override {
    GameTest::SetUp();
    set_up_drawn_2d_world(base);
    put_u32(0x82BF6D78, 1280);
    put_u32(0x82BF6D7C, 720);
    put_u32(0x83DC8680, 1280);
    put_u32(0x83DC8684, 720);
    put_f32(0x823EC030, 1000.0f);     // maximum caption width
    put_f32(0x821CE7D4, 1.0f);        // box left margin, centring factor
    put_f32(0x822A77C4, 2.0f);        // box top margin
    put_f32(0x821E2778, 8.0f);        // box extra width
    put_f32(0x823E9438, 1.0f);        // box extra height
    put_f32(0x821CE610, 0.5f);        // centring offset
    put_f32(0x82064494, 1.0f);        // centring scale
    put_f32(0x821CE4A4, 0.25f);       // resting damping
    put_f32(0x821CE4C8, 0.125f);      // resting stiffness
    put_f64(0x823EBC10, 0.5);         // bounce scale
    put_bytes(0x82BF6DD8, {0, 255});  // fade-in table
    put_bytes(0x82BF6DDC, {255, 0});  // fade-out table
    // Style: no spring motion (time step 0), fades of 10 frames.
    put_f32(kStyle + 0, 0.0f);
    put_f32(kStyle + 4, 0.5f);
    put_f32(kStyle + 8, 0.25f);
    put_bytes(kStyle + 12, {10, 10, kTravelFrames, kSpringStart, kTravel});
    // Text ids: 0x0100 -> message 2, 0x0201 -> no text of its own.
    const uint32_t ids[6][2] = {{0x0100, 2}, {0x0201, 0xFFFFFFFF}, {0x0302, 3},
                                {0x0403, 3}, {0x0104, 3},          {0x0205, 3}};
    for (uint32_t k = 0; k < 6; ++k) {
      put_u32(0x82BF6AF0 + 8 * k, ids[k][0]);
      put_u32(0x82BF6AF0 + 8 * k + 4, ids[k][1]);
    }
    put_wide(kMessageText, u"MSG");
    put_u32(0x82E55B08 + 36 * 2, kMessageText);
    put_wide(kFixedText, u"??");
  }

  void put_wide(uint32_t at, std::u16string_view text) {
    for (size_t i = 0; i < text.size(); ++i) put_u16(at + 2 * static_cast<uint32_t>(i), text[i]);
    put_u16(at + 2 * static_cast<uint32_t>(text.size()), 0);
  }
  std::u16string wide(uint32_t at) const {
    std::u16string out;
    for (uint32_t i = 0; u16(at + 2 * i) != 0; ++i) out += static_cast<char16_t>(u16(at + 2 * i));
    return out;
  }
  // A request at (x, y) with scale 1 and the given text, id and placement.
  void put_request(uint32_t text, uint32_t id, uint8_t placement = 0, float x = 100.0f,
                   float y = 200.0f, int16_t display = -1) {
    guest::fill_guest(base, kRequest, 0, 40);
    put_f32(kRequest + 0, x);
    put_f32(kRequest + 4, y);
    put_u8(kRequest + 9, placement);
    put_u32(kRequest + 16, id);
    put_u16(kRequest + 20, static_cast<uint16_t>(display));
    put_f32(kRequest + 28, 1.0f);
    put_u32(kRequest + 36, text);
  }
  void start(uint32_t slot) {
    ctx.r3 = kRequest;
    ctx.r4 = slot;
    sub_824EFF48(ctx, base);
  }
  // Starts `text` (direct) in `slot`.
  void start_text(uint32_t slot, std::u16string_view text, uint32_t id = 0x0000,
                  int16_t display = -1) {
    put_wide(kDirectText, text);
    put_request(kDirectText, id, 0, 100.0f, 200.0f, display);
    start(slot);
  }
  void stop(uint32_t id) {
    ctx.r3 = id;
    sub_824F02D8(ctx, base);
  }
  void draw(uint32_t slot) {
    ctx.r3 = game::captions::slot_address(slot);
    sub_824F03B8(ctx, base);
  }
  game::captions::CaptionSlot& slot(uint32_t index) {
    return guest::at<game::captions::CaptionSlot>(base, game::captions::slot_address(index));
  }
  static uint32_t slot_at(uint32_t index) { return game::captions::slot_address(index); }
};

}  // namespace velra::test
