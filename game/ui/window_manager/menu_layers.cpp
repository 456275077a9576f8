// The four menu layers: layout, the shared open and update callbacks of their
// transitions (which draw the rows with boxes, spring-animated scales and
// edge fades, and expand marked items into their entries), the highlight of
// the current item, the item scale query, the layer value and the frame
// around a layer's list. Layer indices other than 0 to 3 are refused.
#include "ui/window_manager/window_manager.h"
#include "velra_pch.h"

namespace velra::game::ui {

// Follows the root element's id array at +36 to the panel of a layer. An id holds the group in its
// high half and the element in its low half: 0x00120003 means element 3 of group 18, whose pointer
// lies at kUiResourceBlock + 72. The index is used as it comes, so callers check it against
// kLayerCount first.
uint32_t layer_panel_element(uint8_t* base, uint32_t layer_index) {
  uint32_t block = guest::load_u32(base, kUiResourceBlock);
  uint32_t root = guest::load_u32(base, block);
  uint32_t ids = guest::load_u32(base, root + 36);
  uint32_t id = guest::load_u32(base, ids + 4 * layer_index);
  uint32_t group = guest::load_u32(base, kUiResourceBlock + 4 * (id >> 16));
  return guest::load_u32(base, group + 4 * (id & 0xFFFF));
}

}  // namespace velra::game::ui

namespace {

using namespace velra::game::ui;

// Apart from kDivideByZeroTrap these constants are guest addresses, not values. The floats are
// read through f32at at each use, the two colour tables are indexed by box style, and kEmptyItem
// is itself stored as a text address.
constexpr uint32_t kSmallScale = 0x82200E50;
constexpr uint32_t kSpringStartValue = 0x82194838;
constexpr uint32_t kElementScale = 0x82064468;
constexpr uint32_t kRowPitch = 0x82063E7C;
constexpr uint32_t kHighlightStart = 0x821E286C;
constexpr uint32_t kAlphaScale = 0x82289470;
constexpr uint32_t kByteToUnit = 0x82003290;
constexpr uint32_t kFadeScale = 0x821CD7A8;
constexpr uint32_t kBoxColoursA = 0x82BF6D28;
constexpr uint32_t kBoxColoursB = 0x82BF6D44;
constexpr uint32_t kEmptyItem = 0x823BCD0C;
constexpr uint32_t kFrameK = 0x820BD90C;
constexpr uint32_t kFrameM = 0x821E2778;
constexpr uint32_t kFrameN = 0x821E2840;
constexpr uint32_t kDivideByZeroTrap = 6;

uint32_t r32(uint64_t value) { return static_cast<uint32_t>(value); }
float f32at(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }

// Sets all four fields, so whatever motion the spring had is dropped. Mind the argument order:
// acceleration, velocity, position, target.
void put_spring(uint8_t* base, uint32_t address, float a, float v, float p, float t) {
  auto& spring = guest::at<UiSpring>(base, address);
  spring.acceleration = a;
  spring.velocity = v;
  spring.position = p;
  spring.target = t;
}

// Damping and stiffness live in shared guest globals. The update callback loads them before it
// steps springs and again before it returns.
void set_spring_constants(uint8_t* base) {
  guest::store_f32(base, kDamping, f32at(base, kDampingValue));
  guest::store_f32(base, kStiffness, f32at(base, kStiffnessValue));
}

// Steps a spring once with the time step dt and stores its three values;
// returns the new position.
float step_spring(uint8_t* base, uint32_t address, float dt) {
  return advance_spring(base, guest::at<UiSpring>(base, address), dt);
}

// Without a text callback the texts come from the layer's ten item slots, so a layer asking for 11
// items is refused while 10 pass. With a callback the count is not limited here.
bool layer_refused(const UiLayer& layer) { return layer.item_text == 0 && layer.requested > 10; }

// Restarts the highlight spring of the current item of layer L.
int32_t start_highlight(uint8_t* base, uint32_t index) {
  UiLayer& layer = ::velra::game::ui::layer(base, index);
  int32_t current = list_current_item(layer.list);
  // The spring starts without motion at the highlight's own start value and heads for full,
  // whereas the open callback starts from the layer's spring_start.
  put_spring(base, highlight_a(index, static_cast<uint32_t>(current)), rest_progress(base),
             rest_progress(base), f32at(base, kHighlightStart), full_progress(base));
  return current;
}

// The item scale step of the layer for item i with time step dt.
float item_scale_step(PPCContext& ctx, uint8_t* base, uint32_t layer_address, int32_t item,
                      float dt) {
  ctx.r3 = layer_address;
  ctx.r4 = layer_address + 160;
  ctx.r5 = guest::sign_extend(item);
  ctx.f1 = dt;
  sub_824C6F58(ctx, base);
  return static_cast<float>(ctx.f1);
}

// Calls a guest callback and returns its r3.
uint32_t call_result(PPCContext& ctx, uint8_t* base, uint32_t target) {
  // The caller must have loaded the callback's argument registers already. The call may change
  // them, so they are set anew before each call.
  guest::call_indirect(ctx, base, target);
  return r32(ctx.r3);
}

void draw_root_element(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = 0;
  ctx.r4 = 0;
  sub_824E40C0(ctx, base);
}

}  // namespace

// Lays out layer r3: r4 = visible rows, r5 = item count, r6/r7 = panel x, y.
PPC_FUNC_IMPL(__imp__sub_824C5D70) {
  uint32_t index = r32(ctx.r3);
  // A refused index returns before anything is written, so the layer and its panel keep their
  // state.
  if (index >= kLayerCount) return;
  uint32_t rows_argument = r32(ctx.r4);
  uint32_t count = r32(ctx.r5);
  float x = static_cast<float>(static_cast<int32_t>(ctx.r6));
  float y = static_cast<float>(static_cast<int32_t>(ctx.r7));
  uint32_t address = layer_address(index);
  UiLayer& layer = ::velra::game::ui::layer(base, index);
  uint32_t panel = layer_panel_element(base, index);

  layer.other_scale = f32at(base, kSmallScale);
  layer.flags = 0x50;
  layer.current_scale = full_progress(base);
  layer.spring_start = f32at(base, kSpringStartValue);
  layer.presentation_fade = full_progress(base);
  layer.queued = 0;
  layer.other_row_fade = f32at(base, kElementScale);
  // Layout clears item_text here and item_query below, so callbacks have to be installed after
  // this call. Until a text callback is set, a layer with more than 10 items is refused by the
  // open and update callbacks.
  layer.item_text = 0;
  layer.current_row_fade = full_progress(base);
  layer.line_height = 52;
  layer.owner = 0;
  layer.frame_value = 0;
  layer.row_fades = 0;
  layer.item_query = 0;
  layer.rows_argument = rows_argument;
  layer.requested = count;
  layer.width = 380;

  ctx.r3 = panel;
  ctx.r4 = 0;
  ctx.r5 = 0;
  ctx.r6 = 0;
  ctx.r7 = 0;
  ctx.r8 = 0;
  ctx.r10 = 1;  // bit 0 of the element's +22 set
  sub_82432818(ctx, base);
  // Scale and width are written after the element has been initialised. With the layout width of
  // 380 the text width becomes 330.
  guest::store_f32(base, panel + 28, f32at(base, kElementScale));
  guest::store_f32(base, panel + 32, f32at(base, kElementScale));
  guest::store_u8(base, panel + 22, guest::load_u8(base, panel + 22) | 1);
  guest::store_f32(base, panel + 24, static_cast<float>(int32_t{layer.width} - 50));

  UiList& list = layer.list;
  // The list keeps the row count in one byte and the item count in a signed 16-bit field, so they
  // must stay within 255 and 32767. The layer's rows_argument and requested keep the values as
  // passed.
  uint8_t visible = static_cast<uint8_t>(rows_argument);
  list.mode = 0;
  list.flag28 = 0;
  list.count = static_cast<int16_t>(count);
  list.visible = visible;
  uint32_t element = list.element;
  // The list may have no element, so its stores are guarded. +12 is the column pitch and +16 the
  // row pitch; a rest value in +12 with a row pitch in +16 stacks the rows vertically.
  if (element != 0) {
    guest::store_u8(base, element + 23, visible);
    guest::store_f32(base, element + 12, rest_progress(base));
    guest::store_f32(base, element + 16, f32at(base, kRowPitch));
    guest::store_u16(base, element + 0, 24);
    guest::store_u16(base, element + 2, 1026);
    guest::store_u8(base, element + 20, 0);
    guest::store_u8(base, element + 21, 1);
    guest::store_u8(base, element + 22, visible);
    guest::store_f32(base, element + 4, x);
    guest::store_f32(base, element + 8, y);
  }
  ctx.r3 = address + 4;
  sub_824C6AF0(ctx, base);

  // Owner and change belong together: 0x824C5C18 is the list change callback below, which finds
  // its layer index in the first word of the layer record.
  list.owner = address;
  list.change = 0x824C5C18;
  list.timing64 = 10;
  list.timing66 = 3;
  list.timing68 = 5;
  // The pitches are written again after sub_824C6AF0, so the vertical layout holds whatever that
  // call left in the element.
  if (element != 0) {
    guest::store_f32(base, element + 16, f32at(base, kRowPitch));
    guest::store_f32(base, element + 12, rest_progress(base));
  }
  list.value = 0;
  // Ten slots, the limit that layer_refused checks. Each gets a valid text address, so a slot
  // nobody fills still has something to draw.
  for (int i = 0; i < 10; ++i) layer.items[i] = kEmptyItem;
}

// Open callback of the layer transitions: resets the highlight springs of the
// current layer.
PPC_FUNC_IMPL(__imp__sub_824C6800) {
  // The layer comes from the current-layer global, not from an argument, so that global must be
  // set before the transition opens. The result is 0 for a refused layer and 1 otherwise.
  uint32_t index = guest::load_u32(base, kCurrentLayer);
  if (index >= kLayerCount || layer_refused(layer(base, index))) {
    ctx.r3 = 0;
    return;
  }
  UiLayer& current = layer(base, index);
  float rest = rest_progress(base);
  float full = full_progress(base);
  float start = current.spring_start;
  // Both sets of ten springs are reset: the a set drives the highlight of items and the b set the
  // entries of a marked item.
  for (uint32_t i = 0; i < 10; ++i) {
    put_spring(base, highlight_a(index, i), rest, rest, start, full);
    put_spring(base, highlight_b(index, i), rest, rest, start, full);
  }
  // The display factor query multiplies by this fade, so it must not keep the value of an earlier
  // opening until the first update computes it.
  current.fade = rest;
  ctx.r3 = 1;
}

// Change callback of a layer's list (r3 = list, r4 = layer): highlights the
// current item and resets the entry springs when the item query marks it.
PPC_FUNC_IMPL(__imp__sub_824C5C18) {
  uint32_t layer_record = r32(ctx.r4);
  uint32_t index = guest::load_u32(base, layer_record);
  if (index >= kLayerCount) return;
  int32_t current = start_highlight(base, index);
  uint32_t query = layer(base, index).item_query;
  if (query == 0) return;
  ctx.r3 = static_cast<uint32_t>(current) & 0xFF;
  // A nonzero result means the item is marked and has entries. For a plain item the entry springs
  // are left alone.
  if (call_result(ctx, base, query) == 0) return;
  float rest = rest_progress(base);
  float full = full_progress(base);
  // Position and target are both full, so the entries begin at their final scale instead of
  // growing from spring_start.
  for (uint32_t i = 0; i < 10; ++i) put_spring(base, highlight_b(index, i), rest, rest, full, full);
}

// Highlights the current item of layer r3.
PPC_FUNC_IMPL(__imp__sub_824C5960) {
  uint32_t index = r32(ctx.r3);
  if (index >= kLayerCount) return;
  start_highlight(base, index);
  // Only this explicit request sets the highlighted flag; the change callback restarts the spring
  // without it.
  layer(base, index).list.highlighted = 1;
}

// Display factor of item r4 of layer r3 in f1, from one look-ahead step of
// its highlight spring (nothing is written back).
PPC_FUNC_IMPL(__imp__sub_824C5A38) {
  uint32_t index = r32(ctx.r3);
  int32_t item = static_cast<int32_t>(ctx.r4);
  if (index >= kLayerCount) {
    ctx.f1 = 0.0;
    return;
  }
  const UiLayer& layer = ::velra::game::ui::layer(base, index);
  float dt = f32at(base, kItemTimeStep);
  // While the window opens, items from the counter on are held still. With a counter of 3, items 0
  // to 2 look ahead, while item 3 gets dt = 0 and so its stored position.
  if (layer.transition.state == kWindowOpening && item >= int32_t{layer.transition.counter}) {
    dt = 0.0f;
  }
  const auto& spring = guest::at<UiSpring>(base, highlight_a(index, static_cast<uint32_t>(item)));
  float a = spring_acceleration(base, spring);
  // The new velocity feeds the position. With dt = 0.1, velocity 2 and acceleration 10, v is 3 and
  // the position moves by 0.3. The results stay in locals, so asking repeatedly does not advance
  // the spring.
  float v = guest::fma(dt, a, float{spring.velocity});
  float p = guest::fma(dt, v, float{spring.position});
  bool current = item % 10 == list_current_item(layer.list);
  float faded = p * float{layer.fade};
  ctx.f1 = faded * (current ? float{layer.current_scale} : float{layer.other_scale});
}

// Sets the value of layer r3 to r4.
PPC_FUNC_IMPL(__imp__sub_824C58F8) {
  uint32_t index = r32(ctx.r3);
  if (index >= kLayerCount) return;
  int32_t value = static_cast<int32_t>(ctx.r4);
  UiLayer& layer = ::velra::game::ui::layer(base, index);
  uint32_t element = layer.list.element;
  if (element != 0) {
    // Setting a value turns the list horizontal: the row pitch goes to rest and the value becomes
    // the column pitch. The frame routine tells the two layouts apart by that row pitch.
    guest::store_f32(base, element + 16, rest_progress(base));
    guest::store_f32(base, element + 12, static_cast<float>(value));
  }
  layer.list.value = static_cast<uint16_t>(value);
  layer.list.flag28 = 1;
}

// Update callback of the layer transitions: draws the current layer's rows.
PPC_FUNC_IMPL(__imp__sub_824C6038) {
  // The transition's address must be kept now, as r3 is reused by the calls below.
  uint32_t transition = r32(ctx.r3);
  uint32_t index = guest::load_u32(base, kCurrentLayer);
  if (index >= kLayerCount || layer_refused(layer(base, index))) {
    ctx.r3 = 0;
    return;
  }
  uint32_t address = layer_address(index);
  UiLayer& layer = ::velra::game::ui::layer(base, index);
  UiList& list = layer.list;
  uint32_t element = list.element;
  // The first element of group 0, whose bytes +22 and +23 carry a row's opacity and the layer
  // index during drawing.
  uint32_t root = guest::load_u32(base, guest::load_u32(base, kUiResourceBlock));
  guest::store_u8(base, root + 23, static_cast<uint8_t>(index));
  set_spring_constants(base);
  uint32_t panel = layer_panel_element(base, index);
  guest::store_u8(base, panel + 20, layer.flags);
  // The loop scales the panel's width for each row, so the original is kept and put back at the
  // end. Otherwise the factors would pile up: 330 at a factor of 0.5 would be 165 after one update
  // and 82.5 after the next.
  float kept_width = guest::load_f32(base, panel + 24);

  sub_82460E68(ctx, base);
  guest::store_u8(base, kPresentation + 33, guest::load_u8(base, element + 20));
  guest::store_f32(base, kPresentation + 20, layer.presentation_fade);

  float progress = guest::load_f32(base, transition + 16);
  // The fade passes through an 8-bit alpha and so moves in byte steps. It is capped at full and
  // stored in the layer, where the display factor query reads it.
  uint8_t alpha = static_cast<uint8_t>(guest::to_s32(f32at(base, kAlphaScale) * progress));
  float fade = f32at(base, kFadeScale) * (f32at(base, kByteToUnit) * static_cast<float>(alpha));
  layer.fade = std::min(fade, full_progress(base));

  int32_t current = list_current_item(list);
  // Style -1 means no boxes; another value indexes both colour tables.
  int32_t style = layer.box_style;
  bool boxes = style != -1;
  float element_x = guest::load_f32(base, element + 4);
  float element_y = guest::load_f32(base, element + 8);
  float width = static_cast<float>(uint16_t{layer.width});
  float height = static_cast<float>(uint16_t{layer.line_height});
  if (boxes) {
    // Position, size and the opacity byte at +31 are written again for each row. The other fields
    // are set once here and hold for the whole list.
    guest::store_f32(base, kRowBox + 0, element_x + static_cast<float>(int16_t{list.offset_x}));
    guest::store_f32(base, kRowBox + 4, element_y + static_cast<float>(int16_t{list.offset_y}));
    guest::store_f32(base, kRowBox + 8, width);
    guest::store_f32(base, kRowBox + 12, height);
    guest::store_u32(base, kRowBox + 16, guest::load_u32(base, kBoxColoursA + 4 * style));
    guest::store_u32(base, kRowBox + 20, guest::load_u32(base, kBoxColoursB + 4 * style));
    guest::store_u32(base, kRowBox + 24, static_cast<uint32_t>(style));
    guest::store_u8(base, kRowBox + 28, guest::load_u8(base, element + 20));
    guest::store_u8(base, kRowBox + 29, 1);
    guest::store_u8(base, kRowBox + 30, 80);
    guest::store_u8(base, kRowBox + 31, 0xFF);
    guest::store_u8(base, kRowBox + 32, 0xFF);
    guest::store_u8(base, kRowBox + 33, 0);
    guest::store_u8(base, kRowBox + 34, 0);
    // A frame value of 0 means no frame, and the routine gets the value plus one, so 3 is passed
    // as 4. As this sits inside the box branch, a layer without boxes gets no frame either.
    if (layer.frame_value != 0) {
      ctx.r3 = address;
      ctx.r4 = static_cast<uint32_t>(layer.frame_value) + 1;
      sub_824C6D70(ctx, base);
    }
  }

  guest::Frame frame(ctx, base, 0x80);
  // Stack word through which the entry text callback returns an entry's x offset.
  uint32_t offset_word = frame.local(0x50);
  float item_dt = f32at(base, kItemTimeStep);
  int32_t rows = list.visible_copy;
  // The bound is inclusive, so a visible_copy of 5 draws six rows, 0 to 5.
  for (int32_t row = 0; row <= rows; ++row) {
    int32_t count = list.count;
    int32_t item = int32_t{list.first} + row;
    if (count != 0) {
      // Items wrap around the end of the list: with first = 8, row 3 and 10 items, 11 becomes item
      // 1. A list shorter than the rows therefore repeats its items.
      item %= count;
    } else {
      guest::trap(ctx, kDivideByZeroTrap);  // the guest's divide check; the sum stays
    }
    bool is_current = item == current;

    uint32_t marked = 0;
    if (layer.item_query != 0) {
      ctx.r3 = guest::sign_extend(item);
      marked = call_result(ctx, base, layer.item_query);
    }
    // A marked item's text comes from its record further down, so only plain items get their text
    // here, from the callback or from the item slots.
    if (marked == 0) {
      uint32_t text;
      if (layer.item_text != 0) {
        ctx.r3 = guest::sign_extend(item);
        ctx.r4 = uint32_t{layer.text_argument};
        text = call_result(ctx, base, layer.item_text);
      } else {
        text = guest::load_u32(base, address + 120 + 4 * static_cast<uint32_t>(item));
      }
      guest::store_u32(base, panel + 4, text);
    }

    guest::store_u32(base, panel + 16, 0xFFFFFFFF);
    guest::store_f32(base, kRowBox + 8, width);
    guest::store_f32(base, kRowBox + 12, height);
    float scale = item_scale_step(ctx, base, address, item, item_dt);
    // The spring's scale is combined with the layer's scale for current or other items. A scale of
    // 1 and an other_scale of 0.75 turn a 380 by 52 box into 285 by 39.
    float factor = scale * (is_current ? float{layer.current_scale} : float{layer.other_scale});
    guest::store_f32(base, kPresentation + 24, factor);
    guest::store_f32(base, kPresentation + 28, factor);
    guest::store_f32(base, kRowBox + 8, width * factor);
    guest::store_f32(base, kRowBox + 12, height * factor);
    if (kept_width > rest_progress(base)) guest::store_f32(base, panel + 24, factor * kept_width);

    // r5 passes the address of the root's byte +22, which is read below for the box opacity, so
    // this call has to come before the box is drawn.
    ctx.r3 = address + 4;
    ctx.r4 = static_cast<uint32_t>(row);
    ctx.r5 = root + 22;
    sub_824C6A58(ctx, base);

    float row_f = static_cast<float>(row);
    // One formula serves both layouts, because the unused pitch is at rest. With an element y of
    // 100, a list offset of -20 and a row pitch of 60, row 2 lies at 200.
    float x = guest::fma(row_f, guest::load_f32(base, element + 12),
                         element_x + static_cast<float>(int16_t{list.offset_x}));
    float y = guest::fma(row_f, guest::load_f32(base, element + 16),
                         element_y + static_cast<float>(int16_t{list.offset_y}));
    guest::store_f32(base, kPresentation + 0, x);
    guest::store_f32(base, kPresentation + 4, y);
    guest::store_f32(base, kRowBox + 0, x);
    guest::store_f32(base, kRowBox + 4, y);
    // Without row fades, all rows use the presentation fade stored before the loop. With them it
    // is set for each row and capped at full, so a row fade above full cannot raise the opacity
    // further.
    if (layer.row_fades != 0) {
      float row_fade = float{layer.presentation_fade} *
                       (is_current ? float{layer.current_row_fade} : float{layer.other_row_fade});
      guest::store_f32(base, kPresentation + 20, std::min(row_fade, full_progress(base)));
    }
    if (boxes) {
      // The box takes the row's fade times the opacity byte in the root, so it has to be computed
      // after both are set.
      float shown = guest::load_f32(base, kPresentation + 20) *
                    static_cast<float>(guest::load_u8(base, root + 22));
      guest::store_u8(base, kRowBox + 31, static_cast<uint8_t>(guest::to_s32(shown)));
      ctx.r3 = kRowBox;
      ctx.r4 = 0;
      sub_824E48C0(ctx, base);
    }

    if (marked == 0) {
      draw_root_element(ctx, base);
      continue;
    }
    // Layout of a marked item's record: +0 is the number of entries, +1 the chosen entry and +4
    // the callback that gives an entry's text.
    uint32_t entries = guest::load_u8(base, marked + 0);
    uint32_t chosen = guest::load_u8(base, marked + 1);
    uint32_t entry_text = guest::load_u32(base, marked + 4);
    float kept_scale = item_scale_step(ctx, base, address, item, rest_progress(base));
    // A marked item that is not current stays collapsed: only its chosen entry is drawn, at the
    // row's own position. r4 = 0 tells the callback so, and the expanded loop passes 1.
    if (!is_current) {
      ctx.r3 = chosen;
      ctx.r4 = 0;
      ctx.r5 = offset_word;
      guest::store_u32(base, panel + 4, call_result(ctx, base, entry_text));
      draw_root_element(ctx, base);
      continue;
    }
    // The open and change callbacks prepare ten entry springs per layer, so a record should have
    // no more than 10 entries.
    for (uint32_t entry = 0; entry < entries; ++entry) {
      ctx.r3 = entry;
      ctx.r4 = 1;
      ctx.r5 = offset_word;
      guest::store_u32(base, panel + 4, call_result(ctx, base, entry_text));
      // The callback has just written this entry's offset, so it must run before the x is stored.
      // Only x changes, which puts the entries side by side on the row.
      guest::store_f32(base, kPresentation + 0, x + guest::load_f32(base, offset_word));
      // Each entry's spring advances once per update and is written back, so drawing the layer
      // twice in a frame would double its speed.
      float position = step_spring(base, highlight_b(index, entry), item_dt);
      float entry_scale = position * float{layer.other_scale} * kept_scale;
      guest::store_f32(base, kPresentation + 24, entry_scale);
      guest::store_f32(base, kPresentation + 28, entry_scale);
      draw_root_element(ctx, base);
    }
  }

  set_spring_constants(base);
  guest::store_f32(base, panel + 24, kept_width);
  ctx.r3 = 1;
}

// Frames the list of layer r3 and hands the placement with the value r4 to
// the 2D layer.
PPC_FUNC_IMPL(__imp__sub_824C6D70) {
  // r3 is the address of the layer record here, not a layer index as in the routines above, and it
  // is not range-checked.
  uint32_t address = r32(ctx.r3);
  uint32_t value = r32(ctx.r4);
  const auto& layer = guest::at<UiLayer>(base, address);
  uint32_t element = layer.list.element;
  float list_x = guest::load_f32(base, element + 4);
  float list_y = guest::load_f32(base, element + 8);
  float column_pitch = guest::load_f32(base, element + 12);
  float row_pitch = guest::load_f32(base, element + 16);
  float k = f32at(base, kFrameK);
  float m = f32at(base, kFrameM);
  float n = f32at(base, kFrameN);
  int32_t count = layer.list.count;
  int32_t visible = guest::load_u8(base, element + 23);
  int32_t line_height = uint16_t{layer.line_height};
  float v = static_cast<float>(visible);
  float x, y, width, height;
  // A row pitch above rest means a vertical list. Its frame is 40 wider than the layer, so a width
  // of 380 gives 420.
  if (row_pitch > rest_progress(base)) {
    width = static_cast<float>(int32_t{uint16_t{layer.width}} + 40);
    x = list_x - width * k;
    if (count > visible) {
      // When items are left over, the frame grows by a row and a line to cover the extra row drawn
      // while scrolling. With 5 visible rows, a pitch of 60 and a line height of 52 it is 412 + m
      // high, against 300 + m without scrolling.
      height = guest::fma(v + 1.0f, row_pitch, m) + static_cast<float>(line_height);
      // With a line height of 52, half is 36, so at a pitch of 60 the frame starts 96 above the
      // list.
      int32_t half = (line_height + 20) / 2;
      y = list_y - (static_cast<float>(half) + row_pitch);
    } else {
      height = guest::fma(v, row_pitch, m);
      y = list_y - (row_pitch + m) * k;
    }
  } else {
    // In a horizontal list the column pitch sets the width and a single line the height: a line
    // height of 52 gives 72.
    width = guest::fma(v, column_pitch, n);
    height = static_cast<float>(line_height + 20);
    x = list_x - (column_pitch + n) * k;
    y = list_y - height * k;
  }
  // The placement goes through one shared guest block that is rewritten on each call, so all its
  // fields must be filled before its address is passed on.
  guest::store_u8(base, kListFrameBlock + 0, 1);
  guest::store_u8(base, kListFrameBlock + 1, 1);
  guest::store_u8(base, kListFrameBlock + 2, 0);
  guest::store_f32(base, kListFrameBlock + 4, x);
  guest::store_f32(base, kListFrameBlock + 8, y);
  guest::store_f32(base, kListFrameBlock + 12, width);
  guest::store_f32(base, kListFrameBlock + 16, height);
  ctx.r3 = value;
  ctx.r4 = 0;
  ctx.r5 = kListFrameBlock;
  ctx.r6 = 0;
  sub_824E11C8(ctx, base);
}
