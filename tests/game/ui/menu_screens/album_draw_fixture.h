// Shared fixture of the album drawing tests: simple image constants, an
// album state with a white picture alpha, and readers of what the album's
// routines drew.
#pragma once

#include <string>
#include <vector>

#include "drawn_2d_reader.h"
#include "game_test.h"
#include "guest.h"

namespace velra::test {

struct AlbumSpriteSeen {
  uint32_t sprite;
  float x, y, width, height;
  uint32_t layer, colour;
};
struct AlbumQuadSeen {
  uint32_t texture;
  float x, y, width, height;
  uint32_t colour, layer, mode;
  uint16_t texel[4];
};

// The album routines run against the real 2D layer: a font world (sheet 0,
// 8 x 16 glyphs, which also holds the arrow sprites 0x14D and 0x14E) and a
// sheet 0x1B of 16 x 16 frames; the readers turn the commands of the UI list
// back into sprites, quads and texts.
class AlbumDrawFixture : public GameTest {
 protected:
  static constexpr uint32_t kDrawRecord = 0x83C0EFAC;
  static constexpr uint32_t kAlbum = 0x82E2AEC0;
  static constexpr uint32_t kRecordTable = 0x83E10000;
  static constexpr uint32_t kRecords = 0x83E11000;  // 512-byte picture records
  static constexpr uint32_t kAlbumBank = 0x83E70000;
  static constexpr uint32_t kSprite = 16;  // frame size of sheet 0x1B

  void SetUp() override {
    GameTest::SetUp();
    set_up_drawn_2d_world(base);
    put_u32(0x83DC8680, 1280);
    put_u32(0x83DC8684, 720);
    put_u32(0x82BF6D78, 1280);
    put_u32(0x82BF6D7C, 720);
    put_u32(0x82C04090 + 4 * 0x1B, kAlbumBank);
    for (uint32_t f = 0; f < 0x30; ++f) {
      put_u32(kAlbumBank + 12 * f, 0);
      put_u16(kAlbumBank + 12 * f + 4, kSprite);
      put_u16(kAlbumBank + 12 * f + 6, kSprite);
      put_u32(kAlbumBank + 12 * f + 8, 0x00010000);
    }
    put_f32(0x82289470, 255.0f);
    put_f32(0x82064494, 0.1f);
    put_f32(0x823EC96C, 200.0f);
    put_f32(kAlbum + 24, 1.0f);  // picture alpha
    put_u32(kAlbum + 280, kRecordTable);
    put_u32(0x834A3250, 1);  // widescreen
    put_u32(kDrawRecord, 3);
    for (uint32_t i = 0; i < 12; ++i) put_u32(kAlbum + 112 + 4 * i, 0xFFFFFFFF);  // empty cells
  }

  // Sprites of sheet 0x1B and the two arrows, in submission order.
  std::vector<AlbumSpriteSeen> sprites() const {
    std::vector<AlbumSpriteSeen> out;
    for (const Drawn2D& d : drawn_2d(base)) {
      if (d.kind != 16 && d.kind != 17) continue;
      if ((d.frame >> 16) != 0x1B && d.frame != 0x14D && d.frame != 0x14E) continue;
      out.push_back({d.frame, d.x, d.y, d.width, d.height, d.layer, d.colour});
    }
    return out;
  }
  std::vector<AlbumQuadSeen> quads() const {
    std::vector<AlbumQuadSeen> out;
    for (const Drawn2D& d : drawn_2d(base)) {
      if (d.kind != 6) continue;
      AlbumQuadSeen q{u32(d.at + 44), d.x,     d.y,           d.width, d.height,
                      u32(d.at + 60), d.layer, u8(d.at + 64), {}};
      for (uint32_t k = 0; k < 4; ++k) q.texel[k] = u16(d.at + 52 + 2 * k);
      out.push_back(q);
    }
    return out;
  }
  // The texts, without the arrow sprites of sheet 0.
  std::vector<DrawnText> texts() const {
    std::vector<DrawnText> out;
    for (const DrawnText& t : drawn_texts(base))
      if (t.text.find_first_of(u"\u014D\u014E") == std::u16string::npos) out.push_back(t);
    return out;
  }
  // Forgets what was drawn: a fresh list.
  void clear_drawn() { set_up_item_quad_probe_list(base); }

  void put_wide(uint32_t address, std::u16string_view text) {
    for (size_t i = 0; i < text.size(); ++i)
      put_u16(address + 2 * static_cast<uint32_t>(i), text[i]);
    put_u16(address + 2 * static_cast<uint32_t>(text.size()), 0);
  }
  // Cell i shows picture n.
  void fill_cell(uint32_t i, int32_t n) { put_u32(kAlbum + 112 + 4 * i, static_cast<uint32_t>(n)); }

  // Runs a draw routine with r3 = the draw record and r4 = the x offset.
  void run(PPCFunc* routine, int32_t dx = 0) {
    ctx.r3 = kDrawRecord;
    ctx.r4 = guest::sign_extend(dx);
    routine(ctx, base);
  }
};

}  // namespace velra::test
