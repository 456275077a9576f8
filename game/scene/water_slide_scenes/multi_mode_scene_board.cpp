// The multi-mode scene's pick board: three faces, each showing the scene's
// twenty picks as marker glyphs or two-digit numbers by the kind of each
// pick's value, all placed relative to the scene's origin.
#include "scene/poolside_scenes/poolside_transforms.h"
#include "scene/water_slide_scenes/multi_mode_scene_draw.h"
#include "velra_pch.h"

namespace ls = velra::game::location_scenes;

namespace {

using guest::load_f32;
using guest::load_u32;
using velra::game::engine::Mat4;

// One signed byte per slot; all three faces read the same twenty bytes.
constexpr uint32_t kPicks = 0x83A763AE;
constexpr uint32_t kSlots = 20;
constexpr uint32_t kFaces = 3;
constexpr uint32_t kFaceAngles = 0x82E71180;
constexpr uint32_t kKinds = 0x821DEE40;
constexpr uint32_t kLayouts = 0x821DEEF0;
// Five vectors of 16 bytes: 0 and 1 hold the two characters of kind 3, 2 and 3 those of kind 4,
// and 4 the single marker of kind 1. Kind 2 puts its two markers at vectors 1 and 2, so moving
// those also moves digits.
constexpr uint32_t kLayoutSize = 80;
// Each set is indexed by digit and yields a sub-object number, not an address.
constexpr uint32_t kDigitSets[2] = {0x82B7CB60, 0x82B7CB88};  // kinds 3 and 4
constexpr uint32_t kOrigin = 0x83C737F0;
constexpr uint32_t kPickFormat = 0x823C0BC0;
constexpr uint32_t kUnit = 0x82063DE0;
constexpr uint32_t kOriginSubObject = 165;
constexpr uint32_t kMarkerGlyph = 139;

// The text has the 16 bytes below the 64-byte rotation matrix, and the frame ends right after that
// matrix.
constexpr uint32_t kText = 0x70;
constexpr uint32_t kRotation = 0x80;
constexpr uint32_t kBoardFrame = 0x80 + 64;

struct Board {
  uint32_t scene;
  float origin[3];
  float unit;
};

// S at vector v of the layout record, in the face's rotation.
void place(PPCContext& ctx, uint8_t* base, const Board& board, const Mat4& face, uint32_t s,
           uint32_t layout, uint32_t v) {
  const uint32_t sub_object = ls::multi_mode_sub_object(base, board.scene, s);
  ls::mark_sub_object_drawn(base, sub_object);
  const uint32_t at = layout + 16 * v;
  // The rotation comes first, so the face angle turns the model in place and does not swing the
  // layout offset around the origin. Each face therefore needs layout records of its own.
  const Mat4 m = velra::game::engine::multiply(
      face, ls::translation(board.origin[0] + load_f32(base, at),
                            board.origin[1] + load_f32(base, at + 4),
                            board.origin[2] + load_f32(base, at + 8)));
  // One glyph sub-object serves many slots, so its matrix has to be set again right before each
  // draw.
  ls::set_sub_object_matrix(ctx, base, sub_object, m);
  ls::draw_sub_object(ctx, base, sub_object, board.unit);
}

void draw_board(PPCContext& ctx, uint8_t* base) {
  Board board{guest::r32(ctx.r3), {}, load_f32(base, kUnit)};
  for (uint32_t c = 0; c < 3; ++c) board.origin[c] = load_f32(base, kOrigin + 4 * c);
  // This sub-object only gets its matrix here; the function does not draw it.
  ls::set_sub_object_matrix(ctx, base,
                            ls::multi_mode_sub_object(base, board.scene, kOriginSubObject),
                            ls::translation(board.origin[0], board.origin[1], board.origin[2]));

  guest::Frame frame(ctx, base, kBoardFrame);
  const uint32_t text = frame.sp() + kText;
  for (uint32_t k = 0; k < kFaces; ++k) {
    for (uint32_t m = kSlots; m-- > 0;) {
      const auto pick = static_cast<int8_t>(guest::load_u8(base, kPicks + m));
      ctx.r3 = text;
      ctx.r4 = kPickFormat;
      ctx.r5 = guest::sign_extend(pick);
      guest::call_indirect(ctx, base, 0x826019D8);
      const Mat4 face = ls::rotation(ctx, base, ls::kRotateY, frame.sp() + kRotation,
                                     load_f32(base, kFaceAngles + 4 * k));
      // A negative pick wraps in the cast and indexes backwards: -1 reads the word 4 bytes below
      // the table.
      const uint32_t kind = load_u32(base, kKinds + 4 * static_cast<uint32_t>(pick));
      // Records run face by face: face 1, slot 3 is record 23, at byte offset 1840.
      const uint32_t layout = kLayouts + kLayoutSize * (kSlots * k + m);
      switch (kind) {
        case 1: place(ctx, base, board, face, kMarkerGlyph, layout, 4); break;
        case 2:
          place(ctx, base, board, face, kMarkerGlyph, layout, 1);
          place(ctx, base, board, face, kMarkerGlyph, layout, 2);
          break;
        case 3:
        case 4:
          for (uint32_t i = 0; i < 2; ++i) {
            const uint8_t c = guest::load_u8(base, text + i);
            // Only decimal digits index the digit set; blanks (and any other
            // character) place nothing.
            if (c < '0' || c > '9') continue;
            const uint32_t set = kDigitSets[kind - 3];
            // For kind 4 the text "07" puts digit 0 at vector 2 and digit 7 at vector 3.
            place(ctx, base, board, face, load_u32(base, set + 4 * (c - '0')), layout,
                  kind == 3 ? i : 2 + i);
          }
          break;
        // Any other kind leaves the slot empty on this face.
        default: break;
      }
    }
  }
}

}  // namespace

// ---- Draw of the pick board: r3 = the scene.
PPC_FUNC_IMPL(__imp__sub_825FDB70) { draw_board(ctx, base); }
