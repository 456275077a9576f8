// Records and globals of the UI window manager: the 34 animated windows with
// their callback records and slot map, the four menu layers with their list
// cursors and transitions, the item highlight springs, the message pop-up and
// the screen dimmer.
#pragma once

#include <cstdint>

#include "ppc/guest.h"
#include "ui/drawing_2d/draw_list.h"

namespace velra::game::ui {

using guest::be;

// Animated open/close record. The window table, the layer transitions, the
// dialogue layer and the screen manager all use this layout.
struct UiWindow {
  be<uint32_t> state;     // 0 to 6, see the window step
  be<uint32_t> previous;  // state at the start of the last advancing step
  be<int32_t> counter;    // frames counted in the current state
  be<uint16_t> delay;     // delay + 1 while a delayed open or close waits
  be<uint16_t> frames;    // opening or closing length; 0xFFFF once opened
  be<float> progress;     // eased progress
};
static_assert(sizeof(UiWindow) == 20);

struct UiWindowCallbacks {
  be<uint32_t> open;      // guest function, 0 = none
  be<uint32_t> update;    // guest function called in states 1 to 4, 0 = none
  be<uint32_t> close;     // guest function, 0 = none
  be<uint32_t> argument;  // r4 of all three callbacks
  be<int32_t> hold;       // 0 advances, -1 follows the pause byte, else held
};
static_assert(sizeof(UiWindowCallbacks) == 20);

// States of a UiWindow.
enum : uint32_t {
  kWindowOpenDelay = 0,
  kWindowOpening = 1,
  kWindowOpen = 2,
  kWindowCloseDelay = 3,
  kWindowClosing = 4,
  kWindowClosed = 5,
  kWindowAbsent = 6,
};

// List cursor record: a window of visible rows over a longer list.
struct UiList {
  be<uint32_t> mode;  // 1: the cursor stays at the edge rows and the list scrolls
  be<uint32_t> word4;
  be<uint32_t> element;  // 2D display element of the list
  be<int32_t> row;       // cursor row inside the visible rows
  be<uint32_t> word16;
  be<uint32_t> word20;
  be<uint32_t> highlighted;  // set when a highlight is started
  uint8_t flag28;
  uint8_t visible;       // visible rows
  uint8_t visible_copy;  // copy of the visible rows
  uint8_t direction;     // 1 down, 0xFF up, 0 none
  uint8_t byte32;
  uint8_t byte33;
  be<uint16_t> value;
  be<int16_t> offset_x;
  be<int16_t> offset_y;
  be<uint16_t> word40;
  be<int16_t> position;  // the row drawn as the cursor (the entering row while scrolling)
  be<int16_t> first;     // first visible item
  be<int16_t> count;     // item count
  be<uint16_t> word48;
  be<uint16_t> word50;
  be<float> scroll_from;
  be<float> scroll_to;
  be<float> rest60;
  be<uint16_t> timing64;
  be<uint16_t> timing66;
  be<uint16_t> timing68;
  uint8_t pad70[2];
  be<uint32_t> change;  // change callback, 0 = none
  be<uint32_t> owner;   // r4 of the change callback
};
static_assert(sizeof(UiList) == 80);

// One of the four menu layers.
struct UiLayer {
  be<uint32_t> index;
  UiList list;
  uint8_t pad84[24];
  be<uint32_t> rows_argument;  // first layout argument (visible rows)
  be<uint32_t> requested;      // item count asked for by the owner
  be<uint32_t> queued;         // item words queued (0 to 10)
  be<uint32_t> items[10];      // item text addresses
  UiWindow transition;
  be<uint32_t> item_query;  // marks an item; 0 = none
  be<uint32_t> item_text;   // gives an item's text; 0 = the item words; set, no value is queued
  uint8_t flags;
  uint8_t owner;
  uint8_t frame_value;  // not 0: the list is framed
  uint8_t row_fades;    // set: +216/+220 fade the rows
  be<uint16_t> width;
  be<uint16_t> line_height;
  be<float> fade;  // also the scale of the item spring positions
  be<float> presentation_fade;
  be<float> current_scale;
  be<float> other_scale;
  be<float> spring_start;
  be<float> current_row_fade;
  be<float> other_row_fade;
  be<int32_t> box_style;  // -1 = no boxes, no list frame; opening the layer stores 1
  be<uint32_t> text_argument;
};
static_assert(sizeof(UiLayer) == 232);
static_assert(offsetof(UiLayer, list) == 4 && offsetof(UiLayer, rows_argument) == 108);
static_assert(offsetof(UiLayer, transition) == 160 && offsetof(UiLayer, flags) == 188);
static_assert(offsetof(UiLayer, box_style) == 224);

// One spring of the highlight tables and the screen springs.
struct UiSpring {
  be<float> acceleration;
  be<float> velocity;
  be<float> position;
  be<float> target;
};
static_assert(sizeof(UiSpring) == 16);

constexpr int kWindowCount = 34;
constexpr int kLayerCount = 4;

constexpr uint32_t kWindows = 0x833B8E08;
constexpr uint32_t kWindowCallbacks = 0x833B90B0;
constexpr uint32_t kSlotMap = 0x833B9358;
constexpr uint8_t kNoWindow = 0xFF;
constexpr uint32_t kPopupRequest = 0x833B938C;
constexpr uint32_t kPopupUp = 0x833B93A0;
constexpr uint32_t kUiActive = 0x833B93AC;
constexpr uint32_t kInsideUiFrame = 0x833B93AF;
constexpr uint32_t kDimFrameWord = 0x833B93C4;
constexpr uint32_t kDimCountdown = 0x833B93C8;
constexpr uint32_t kDimLevel = 0x833B93CC;
constexpr uint32_t kCurrentLayer = 0x833B93D0;
constexpr uint32_t kLayers = 0x833B93D4;
constexpr uint32_t kLayerCallbacks = 0x833B9774;
constexpr uint32_t kPauseByte = 0x833B74B1;
constexpr uint32_t kHighlightsA = 0x83C0E828;
constexpr uint32_t kHighlightsB = 0x83C0EAB0;
constexpr uint32_t kScreenSprings = 0x83C0ED30;
constexpr int kScreenSpringCount = 18;
constexpr uint32_t kDamping = 0x82C0AB50;
constexpr uint32_t kStiffness = 0x82C0AB54;
constexpr uint32_t kUiResourceBlock = drawing_2d::kUiLayoutTable;  // the UiLayoutTable
constexpr uint32_t kRowBox = 0x83DCB2EC;
constexpr uint32_t kPresentation = drawing_2d::kUiLayoutFrame;  // the UiLayoutFrame
constexpr uint32_t kListFrameBlock = 0x83DC9140;

// Image constants.
constexpr uint32_t kRestProgress = 0x823E9434;
constexpr uint32_t kFullProgress = 0x82063DE0;
constexpr uint32_t kCurveTable = 0x82BF6DE0;
constexpr uint32_t kDampingValue = 0x821CE4A4;
constexpr uint32_t kStiffnessValue = 0x821CE4C8;
constexpr uint32_t kItemTimeStep = 0x82064494;
constexpr uint32_t kNothingCallback = 0x8296E490;

inline uint32_t window_address(uint32_t id) { return kWindows + 20 * id; }
inline uint32_t callbacks_address(uint32_t id) { return kWindowCallbacks + 20 * id; }
inline UiWindow& window(uint8_t* base, uint32_t id) {
  return guest::at<UiWindow>(base, window_address(id));
}
inline UiWindowCallbacks& window_callbacks(uint8_t* base, uint32_t id) {
  return guest::at<UiWindowCallbacks>(base, callbacks_address(id));
}
// The window bound to a slot, or kNoWindow. Slots past the table and ids past
// the table count as unbound.
inline uint32_t slot_window(const uint8_t* base, uint32_t slot) {
  if (slot >= kWindowCount) return kNoWindow;
  const uint32_t id = guest::load_u8(base, kSlotMap + slot);
  return id < kWindowCount ? id : kNoWindow;
}
inline uint32_t layer_address(uint32_t index) { return kLayers + 232 * index; }
inline UiLayer& layer(uint8_t* base, uint32_t index) {
  return guest::at<UiLayer>(base, layer_address(index));
}
inline uint32_t highlight_a(uint32_t layer_index, uint32_t item) {
  return kHighlightsA + 160 * layer_index + 16 * (item % 10);
}
inline uint32_t highlight_b(uint32_t layer_index, uint32_t item) {
  return kHighlightsB + 160 * layer_index + 16 * (item % 10);
}
// One spring acceleration with the current spring constants:
// stiffness * (target - position) - damping * velocity, the difference fused.
inline float spring_acceleration(const uint8_t* base, const UiSpring& spring) {
  const float damping = guest::load_f32(base, kDamping);
  const float stiffness = guest::load_f32(base, kStiffness);
  const float pull = float{spring.target} - float{spring.position};
  return guest::fma(stiffness, pull, -(damping * float{spring.velocity}));
}
// Steps a spring once with the time step dt, velocity before position (each
// a fused multiply-add), stores its three values and returns the new position.
inline float advance_spring(const uint8_t* base, UiSpring& spring, float dt) {
  const float acceleration = spring_acceleration(base, spring);
  spring.acceleration = acceleration;
  const float velocity = guest::fma(acceleration, dt, float{spring.velocity});
  spring.velocity = velocity;
  const float position = guest::fma(velocity, dt, float{spring.position});
  spring.position = position;
  return position;
}
inline float rest_progress(const uint8_t* base) { return guest::load_f32(base, kRestProgress); }
inline float full_progress(const uint8_t* base) { return guest::load_f32(base, kFullProgress); }

// The current item of a list: cursor position plus first visible item,
// modulo the item count; 0 for an empty list.
inline int32_t list_current_item(const UiList& list) {
  int32_t count = list.count;
  if (count <= 0) return 0;
  return (int32_t{list.position} + int32_t{list.first}) % count;
}

// The record of a layout element found through the UI resource block's id
// table: root element word +36 holds one element id per layer.
uint32_t layer_panel_element(uint8_t* base, uint32_t layer_index);

}  // namespace velra::game::ui
