// Layout of the online lobby's member list panel: up to eight rows of member
// names under a header of two measured texts and four columns, fitted into
// the panel rectangle; the rows' entry movement and the writing of names.
#include "ui/drawing_2d/draw_list.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::drawing_2d;
using guest::r32;

constexpr uint32_t kPanel = 0x8341F4F8;
constexpr uint32_t kPanelRect = 0x833BB258 + 16;  // x, y, width, height
constexpr uint32_t kSaveDataPointer = 0x82E95C64;
constexpr uint32_t kHeaderTextsA = 0x82E61268;
constexpr uint32_t kHeaderTextsB = 0x82E612D4;
constexpr uint32_t kRowRestartWord = 0x839848C4;
constexpr uint32_t kMarginX = 0x822895F4, kMarginY = 0x82063E7C;
constexpr uint32_t kMeasureScale = 0x82064468, kHeaderSpace = 0x821E2CE4;
constexpr uint32_t kHeaderX = 0x821CB16C, kHeaderY = 0x821E2778, kRowStep = 0x82064494;
constexpr int32_t kMaxRows = 8;  // row records and state words exist for eight entries

// Panel fields.
constexpr uint32_t kNames = 264, kCount = 528, kHeaderWord = 536, kHeaderYFloat = 540;
constexpr uint32_t kHeaderPos = 564, kHeaderSize = 568, kRows = 576, kStates = 928;
constexpr uint32_t kSelected = 960, kNamesOpen = 961, kCounter = 980;
constexpr uint32_t kRowHeight = 984, kListWidth = 986, kColumns = 988, kDefaults = 996;

float f32(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }
void put_s16(uint8_t* base, uint32_t address, int32_t value) {
  guest::store_u16(base, address, static_cast<uint16_t>(value));
}
int16_t s16(const uint8_t* base, uint32_t address) {
  return static_cast<int16_t>(guest::load_u16(base, address));
}

uint32_t language(const uint8_t* base) {
  const uint32_t save = guest::load_u32(base, kSaveDataPointer);
  return save == 0 ? 0 : guest::load_u8(base, save + 4);
}

// The width of a header text measured at the measuring scale.
float measure(PPCContext& ctx, uint8_t* base, uint32_t text) {
  guest::Frame frame(ctx, base, 0x70);
  const uint32_t record = frame.local(0x50);
  guest::store_u32(base, record, 0);
  guest::store_u32(base, record + 4, text);
  guest::store_u8(base, record + 8, 1);
  guest::store_u8(base, record + 9, 1);
  guest::store_u8(base, record + 10, 1);
  guest::store_u8(base, record + 11, 0);
  ctx.r3 = record;
  ctx.f1 = f32(base, kMeasureScale);
  sub_824E2410(ctx, base);
  return static_cast<float>(ctx.f1);
}

// The vertical place of row i: (rh x i + rh / 2 + panel y) + the margin.
float row_place(const uint8_t* base, int32_t rh, int32_t i) {
  const float y = f32(base, kPanelRect + 4);
  return ((static_cast<float>(rh * i) + static_cast<float>(rh / 2)) + y) + f32(base, kMarginY);
}

int32_t row_count(const uint8_t* base) {
  const int32_t count = s16(base, kPanel + kCount);
  return count > kMaxRows ? kMaxRows : count;
}

}  // namespace

// Lays the panel out: list width and row height from the panel rectangle,
// the four column widths from the two header texts, every row's place and its
// start below the panel, the header place; no entry selected.
PPC_FUNC_IMPL(__imp__sub_824E6710) {
  const uint32_t p = kPanel;
  const float px = f32(base, kPanelRect), py = f32(base, kPanelRect + 4);
  const float pw = f32(base, kPanelRect + 8), ph = f32(base, kPanelRect + 12);
  const float mx = f32(base, kMarginX), my = f32(base, kMarginY);
  const int32_t entries = s16(base, p + kCount);
  const int32_t iw = guest::to_s32(pw - mx);
  const int32_t rh = guest::to_s32((ph - my) / static_cast<float>(entries));
  put_s16(base, p + kRowHeight, rh);
  put_s16(base, p + kListWidth, iw);
  const int32_t q = iw / 9;
  const int32_t defaults[4] = {2 * q, 2 * q, 3 * q, 2 * q};
  for (uint32_t k = 0; k < 4; ++k) put_s16(base, p + kDefaults + 2 * k, defaults[k]);

  const uint32_t lang = language(base);
  const float wa = measure(ctx, base, guest::load_u32(base, kHeaderTextsA + 4 * lang));
  int32_t column0 = 2 * q, column1 = 2 * q;
  if (wa + mx > static_cast<float>(2 * q)) {
    const float wb = measure(ctx, base, guest::load_u32(base, kHeaderTextsB + 4 * lang));
    if (wa + wb + f32(base, kHeaderSpace) <= static_cast<float>(4 * q)) {
      column0 = guest::to_s32(wa + mx);
      column1 = 4 * q - column0;
    }
  }
  const int32_t columns[4] = {column0, column1, 3 * q, 2 * q};
  for (uint32_t k = 0; k < 4; ++k) put_s16(base, p + kColumns + 2 * k, columns[k]);

  if (entries > 0) {
    const float cx = guest::fma(pw, f32(base, kCentringFactor), px);
    const float bottom = py + ph;
    const int32_t rows = row_count(base);
    for (int32_t i = 0; i < rows; ++i) {
      const uint32_t row = p + kRows + 44 * static_cast<uint32_t>(i);
      const auto y = static_cast<int16_t>(guest::to_s32(bottom));
      put_s16(base, row + 26, y);
      guest::store_f32(base, row, static_cast<float>(y));
      guest::store_f32(base, row + 4, row_place(base, rh, i));
      guest::store_f32(base, row + 8, bottom);
      guest::store_u32(base, row + 12, guest::load_u32(base, kRowStep));
      guest::store_u32(base, row + 16, guest::load_u32(base, kZeroValue));
      put_s16(base, row + 24, guest::to_s32(cx));
      put_s16(base, row + 28, iw - 7);
      put_s16(base, row + 30, rh - 7);
      put_s16(base, row + 32, i);
    }
  }
  put_s16(base, p + kHeaderSize, iw);
  put_s16(base, p + kHeaderSize + 2, 33);
  guest::store_u16(base, p + kHeaderWord, 0);
  put_s16(base, p + kHeaderPos, guest::to_s32(px + f32(base, kHeaderX)));
  put_s16(base, p + kHeaderPos + 2, guest::to_s32(py + f32(base, kHeaderY)));
  guest::store_f32(base, p + kHeaderYFloat, static_cast<float>(s16(base, p + kHeaderPos + 2)));
  guest::store_u8(base, p + kSelected, 0xFF);
  for (uint32_t i = 0; i < 8; ++i) guest::store_u32(base, p + kStates + 4 * i, 0x02020202);
  guest::store_u32(base, p + kCounter, 0);
}

// Restarts every row's movement from the panel bottom to its place; rows
// further down move first (r3, the panel, is the fixed record).
PPC_FUNC_IMPL(__imp__sub_824E6B00) {
  const uint32_t p = kPanel;
  const int32_t entries = s16(base, p + kCount);
  if (entries <= 0) return;
  const float bottom = f32(base, kPanelRect + 4) + f32(base, kPanelRect + 12);
  const int32_t rh = s16(base, p + kRowHeight);
  const int32_t rows = row_count(base);
  for (int32_t i = 0; i < rows; ++i) {
    const uint32_t row = p + kRows + 44 * static_cast<uint32_t>(i);
    guest::store_f32(base, row + 4, bottom);
    guest::store_f32(base, row + 8, row_place(base, rh, i));
    guest::store_u32(base, row + 12, guest::load_u32(base, kRowStep));
    guest::store_u32(base, row + 16, guest::load_u32(base, kZeroValue));
    put_s16(base, row + 32, entries - i);
  }
}

// Restarts the rows' movement and clears the word at 0x839848C4. r3 = 1.
PPC_FUNC_IMPL(__imp__sub_824E66D8) {
  ctx.r3 = kPanel;
  sub_824E6B00(ctx, base);
  guest::store_u32(base, kRowRestartWord, 0);
  ctx.r3 = 1;
}

// Writes a member's name: r3 = multi-byte name, r4 = entry index (0 to 7),
// r5 = select flag. Only while names may be written; entry 0 clears the
// selection unless it is selected itself.
PPC_FUNC_IMPL(__imp__sub_824E64A8) {
  const uint32_t name = r32(ctx.r3);
  const uint32_t index = r32(ctx.r4);
  const auto select = static_cast<uint8_t>(ctx.r5);
  const uint32_t p = kPanel;
  if (guest::load_u8(base, p + kNamesOpen) == 0) return;
  if (index >= static_cast<uint32_t>(kMaxRows)) return;  // no entry of that index
  if (index == 0) guest::store_u8(base, p + kSelected, 0xFF);
  if (select != 0) guest::store_u8(base, p + kSelected, static_cast<uint8_t>(index));
  guest::store_u32(base, p + kStates + 4 * index, 3);
  ctx.r3 = 0;
  ctx.r4 = 0;
  ctx.r5 = name;
  ctx.r6 = static_cast<uint64_t>(-1);
  ctx.r7 = p + kNames + 32 * index;
  ctx.r8 = 16;
  sub_82782090(ctx, base);
}
