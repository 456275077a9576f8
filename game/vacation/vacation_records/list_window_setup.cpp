// Set-up of window 22, the vacation list window: a title box with its text, a
// framed panel, two markers, a second panel and twelve list rows (a sprite and
// a text each). The set-up writes every element's start values, so each
// opening starts from the same layout; the window's per-frame callback moves
// and draws the elements afterwards. The constant layouts are rows of field
// values, applied by one engine.
#include <cstdint>
#include <span>

#include "guest.h"
#include "velra_pch.h"

namespace {

// How a layout row sets its field.
enum class Put : uint8_t {
  U8,    // the byte `value`
  U16,   // the halfword `value`
  U32,   // the word `value`
  F32,   // the image float at address `value`
  Word,  // the image word at address `value`
  Or8,   // the byte's bits `value` added
  Keep8  // the byte's bits `value` kept, the rest cleared, bit 0 set
};

struct FieldRow {
  uint16_t offset;
  Put put;
  uint32_t value;
};

void apply(uint8_t* base, uint32_t record, std::span<const FieldRow> rows) {
  for (const FieldRow& row : rows) {
    const uint32_t a = record + row.offset;
    switch (row.put) {
      case Put::U8: guest::store_u8(base, a, static_cast<uint8_t>(row.value)); break;
      case Put::U16: guest::store_u16(base, a, static_cast<uint16_t>(row.value)); break;
      case Put::U32: guest::store_u32(base, a, row.value); break;
      case Put::F32:
      case Put::Word: guest::store_u32(base, a, guest::load_u32(base, row.value)); break;
      case Put::Or8:
        guest::store_u8(base, a, static_cast<uint8_t>(guest::load_u8(base, a) | row.value));
        break;
      case Put::Keep8:
        guest::store_u8(base, a, static_cast<uint8_t>((guest::load_u8(base, a) & row.value) | 1));
        break;
    }
  }
}

constexpr uint32_t kZero = 0x823E9434, kOne = 0x82063DE0;
constexpr uint32_t kEmptyText = 0x822A761C, kRowText = 0x823E74B8;

// Window 22's data block.
constexpr uint32_t kTitle = 0x83973FE8;
constexpr uint32_t kPanel = 0x8397403C;
constexpr uint32_t kMarker1 = 0x83974070, kMarker2 = 0x839740F0;
constexpr uint32_t kSecondPanel = 0x839740C0;
constexpr uint32_t kRows = 0x83974140, kRowSize = 108, kRowCount = 12;
constexpr uint32_t kTitleSprite = 0x83974650;
constexpr uint32_t kTitleTextBits = kTitle + 0x24 + 0x16;
constexpr uint32_t kCounterSlots = 0x83975640;
constexpr uint32_t kMarkerX = 0x82194804, kMarker1Y = 0x82194808, kMarker2Y = 0x8219480C;

// Framed panel box (48 bytes).
constexpr FieldRow kPanelBox[] = {
    {0x00, Put::F32, 0x82E53F9C}, {0x04, Put::F32, 0x82E53FA0}, {0x08, Put::F32, 0x821947E4},
    {0x0C, Put::F32, 0x821947E8}, {0x10, Put::U32, 0xB4505050}, {0x14, Put::U32, 0xFFFFFFFF},
    {0x18, Put::U32, 0},          {0x1C, Put::U8, 8},           {0x1D, Put::U8, 1},
    {0x1E, Put::U8, 0},           {0x1F, Put::U8, 0xFF},        {0x20, Put::U8, 0xFF},
    {0x21, Put::U8, 0},           {0x22, Put::U8, 0},           {0x24, Put::F32, kZero},
    {0x28, Put::F32, kZero},      {0x2C, Put::F32, kOne},
};

// Title record (84 bytes): box, text, three floats.
constexpr FieldRow kTitleRecord[] = {
    {0x00, Put::F32, 0x821947EC}, {0x04, Put::F32, 0x821947F0}, {0x08, Put::F32, 0x821947F4},
    {0x0C, Put::F32, 0x821947F8}, {0x10, Put::U32, 0xB4A0A0A0}, {0x14, Put::Word, 0x82E53FAC},
    {0x18, Put::U32, 0},          {0x1C, Put::U8, 6},           {0x1D, Put::U8, 1},
    {0x1E, Put::U8, 0},           {0x1F, Put::U8, 0xFF},        {0x20, Put::U8, 0xFF},
    {0x21, Put::U8, 0},           {0x22, Put::U8, 0},           {0x24, Put::U16, 36},
    {0x26, Put::U16, 265},        {0x28, Put::U32, kEmptyText}, {0x2C, Put::F32, 0x82E53FA4},
    {0x30, Put::F32, 0x82E53FA8}, {0x34, Put::U32, 0xFFFFFFFF}, {0x38, Put::U8, 0x90},
    {0x39, Put::U8, 4},           {0x3A, Put::Keep8, 0x0C},     {0x3B, Put::U8, 0xB0},
    {0x3C, Put::F32, 0x823EBD50}, {0x40, Put::F32, kOne},       {0x44, Put::F32, kOne},
    {0x48, Put::F32, kZero},      {0x4C, Put::F32, kZero},      {0x50, Put::F32, kOne},
};

// Title sprite (40 bytes).
constexpr FieldRow kTitleSpriteRows[] = {
    {0x00, Put::U16, 40},         {0x02, Put::U16, 257},   {0x04, Put::U32, 0x0019007E},
    {0x0C, Put::F32, kZero},      {0x10, Put::F32, kZero}, {0x14, Put::U32, 0},
    {0x14, Put::U8, 5},           {0x15, Put::U8, 80},     {0x17, Put::U8, 0x0C},
    {0x18, Put::F32, kOne},       {0x1C, Put::F32, kOne},  {0x20, Put::U32, 0xFFFFFFFF},
    {0x24, Put::U32, 0xFFFFFFFF},
};

// List row (108 bytes): the sprite, then (after the text set-up) the text's
// colour, layer and scales and the row's floats.
constexpr FieldRow kRowSprite[] = {
    {0x00, Put::U16, 40},    {0x02, Put::U16, 257},        {0x04, Put::U32, 0x0019007D},
    {0x0C, Put::F32, kZero}, {0x10, Put::F32, kZero},      {0x14, Put::U8, 0},
    {0x15, Put::U8, 80},     {0x17, Put::Or8, 0x0C},       {0x18, Put::F32, kOne},
    {0x1C, Put::F32, kOne},  {0x20, Put::U32, 0xFFFFFFFF}, {0x24, Put::U32, 0xFFFFFFFF},
};
constexpr uint32_t kRowTextElement = 0x28;
constexpr FieldRow kRowRest[] = {
    {0x38, Put::U32, 0xFFFFFFFF}, {0x3C, Put::U8, 80},     {0x44, Put::F32, 0x82194838},
    {0x48, Put::F32, 0x82194838}, {0x4C, Put::F32, kZero}, {0x50, Put::F32, kZero},
    {0x54, Put::F32, kZero},      {0x58, Put::F32, kZero}, {0x5C, Put::F32, kZero},
    {0x60, Put::F32, kZero},      {0x64, Put::F32, kZero}, {0x68, Put::F32, kOne},
};

void place_marker(PPCContext& ctx, uint8_t* base, uint32_t marker, uint32_t kind, uint32_t y) {
  guest::v128 at{};
  guest::v128_set_element(at, 0, guest::load_f32(base, kMarkerX));
  guest::v128_set_element(at, 1, guest::load_f32(base, y));
  guest::v128_set_element(at, 2, 0.0f);
  guest::v128_set_element(at, 3, 0.0f);
  ctx.v[1] = at;
  ctx.r3 = marker;
  ctx.r4 = kind;
  ctx.r5 = 0;
  sub_826C8AE0(ctx, base);
}

}  // namespace

// Window 22's set-up callback: lays out the twelve rows, the title sprite, the
// panel, the title, the second panel and the two markers with their start
// values. The markers' unused position lanes are 0. r3 = 1.
PPC_FUNC_IMPL(__imp__sub_826C7130) {
  for (uint32_t k = 0; k < kRowCount; ++k) {
    ctx.r3 = kRows + kRowSize * k;
    sub_826C7AF8(ctx, base);
  }
  apply(base, kTitleSprite, kTitleSpriteRows);
  apply(base, kPanel, kPanelBox);
  sub_826C7E80(ctx, base);
  guest::store_u8(base, kTitleTextBits, guest::load_u8(base, kTitleTextBits) | 1);
  ctx.r3 = kSecondPanel;
  ctx.r4 = kCounterSlots;
  sub_826C80D0(ctx, base);
  place_marker(ctx, base, kMarker1, 2, kMarker1Y);
  place_marker(ctx, base, kMarker2, 3, kMarker2Y);
  ctx.r3 = 1;
}

// One list row of window 22: r3 = the 108-byte row (sprite, text, floats).
PPC_FUNC_IMPL(__imp__sub_826C7AF8) {
  const uint32_t row = guest::r32(ctx.r3);
  apply(base, row, kRowSprite);
  ctx.r3 = row + kRowTextElement;
  ctx.r4 = kRowText;
  ctx.r5 = 0;
  ctx.r6 = 0;
  ctx.r7 = 0;
  ctx.r8 = 0x7D;
  ctx.r10 = 0;
  sub_82432818(ctx, base);
  apply(base, row, kRowRest);
}

// Window 22's title record: the box, the empty title text and the three
// floats after them.
PPC_FUNC_IMPL(__imp__sub_826C7E80) { apply(base, kTitle, kTitleRecord); }

// A framed panel box: r3 = the 48-byte box.
PPC_FUNC_IMPL(__imp__sub_826C82B0) { apply(base, guest::r32(ctx.r3), kPanelBox); }
