// The prop draw of the location scene classes: every frame a class walks a
// fixed number of its props, leaves out the indices of its exclusion table,
// gives each prop its draw variant from a table keyed by prop id, marks its
// highlighted props for the draw, queues each prop's draw and then runs the
// steps of its own that follow the props (render-queue commands, rigs,
// animated objects). One engine over one row per class.
#pragma once

#include <cstdint>

#include "guest.h"
#include "scene/location_scenes/location_scene_records.h"

namespace velra::game::location_scenes {

// A row of a class's draw variant table.
struct DrawVariantEntry {
  be<uint32_t> prop_id;    // +0: matched against the prop's +20
  be<uint32_t> variant;    // +4: its low 16 bits become the prop's draw variant
  be<uint32_t> draw_word;  // +8
};
static_assert(sizeof(DrawVariantEntry) == 12);

// The float handed to the prop draw (the image's one).
constexpr uint32_t kPropDrawUnit = 0x82063DE0;
// The draw state whose view-mode transform follows the props.
constexpr uint32_t kViewModeDrawState = 0x83C4502C;
// The scene view record whose camera presets the callbacks select.
constexpr uint32_t kSceneViewRecord = 0x83C21AF0;

// Draw variants the highlight gives.
constexpr uint16_t kHighlightVariant = 2;
constexpr uint16_t kAfterHighlightVariant = 0;
constexpr uint16_t kNormalVariant = 1;

enum class Highlight {
  kNone,
  kIndexWord,  // the prop whose index is the word at `highlight_word`
  kIndexSet,   // the props whose indices are in `highlight_set`
};

// What a class's prop draw does with its props.
struct PropDrawRow {
  uint32_t prop_count;           // walked whatever the object's +8 says
  uint32_t exclusions = 0;       // words of prop indices left out
  uint32_t exclusion_count = 0;  // every one is compared
  uint32_t variants = 0;         // DrawVariantEntry table
  uint32_t variant_count = 0;
  bool miss_resets = false;  // a prop without a variant row gets variant 1 and draw word 0
  Highlight highlight = Highlight::kNone;
  uint32_t highlight_word = 0;           // kIndexWord: address of the index
  uint32_t highlight_set[4] = {};        // kIndexSet
  uint32_t highlight_set_count = 0;      // kIndexSet
  bool highlight_after_variant = false;  // the highlight overrides the variant row
  bool draw_clears_r5 = false;           // the prop draw is called with r5 = 0
  // The class's own steps after the view-mode transform (r3 = the object).
  void (*after_props)(PPCContext& ctx, uint8_t* base, uint32_t object) = nullptr;
  // The props alone: no draw method of the object before them and no
  // view-mode transform after them.
  bool props_only = false;
  // When set, runs in place of the object's own prop-draw method (it calls
  // that method itself among steps of its own).
  void (*opening)(PPCContext& ctx, uint8_t* base, uint32_t object) = nullptr;
  // When set, a prop it names is hidden this frame (after the exclusions).
  bool (*hidden)(const uint8_t* base, uint32_t i) = nullptr;
  // When set, runs after the props and before the view-mode transform.
  void (*before_transform)(PPCContext& ctx, uint8_t* base, uint32_t object) = nullptr;
  bool view_mode_transform = true;  // the view-mode draw state follows the props
  // Not 0: every drawn prop takes this draw variant and draw word 0, and the
  // variant table and the highlight are not consulted.
  uint16_t fixed_variant = 0;
  // The class's own step for prop i before its exclusion test (r3 = the
  // object on entry); nullptr: none.
  void (*before_prop)(PPCContext& ctx, uint8_t* base, uint32_t object, uint32_t i) = nullptr;
  // Not 0: called with r3 = 0 in place of the object's own prop-draw method
  // (and of `opening`).
  uint32_t opening_call = 0;
  // Not 0: the routine that draws each prop (r3 = the prop) in place of the
  // prop draw.
  uint32_t draw_routine = 0;
  // The variant row's draw variant is the first (high) half of its word +4
  // instead of the low half.
  bool variant_first_half = false;
};

// Runs a class's prop draw for the scene object in r3.
void prop_draw(PPCContext& ctx, uint8_t* base, const PropDrawRow& row);

// The highlight around one prop's draw: flag bit 0 set, the parts of its
// model marked (sub_825B4D90 with 1), draw variant 2 and draw word 0; after
// the draw variant 0, draw word 0, the flag bit cleared and the marks
// cleared.
void begin_prop_highlight(PPCContext& ctx, uint8_t* base, uint32_t prop);
void end_prop_highlight(PPCContext& ctx, uint8_t* base, uint32_t prop);

// The special-draw entries of prop i, in table order: each 16-byte entry
// {+0 prop index, +4 test, +8 routine when the test gives r3 != 0, +12
// routine when it gives 0} runs its test (r3 as left) and then the chosen
// routine with r3 = the prop.
void prop_callback_entries(PPCContext& ctx, uint8_t* base, uint32_t object, uint32_t i,
                           uint32_t entries, uint32_t count);

// Gives the prop its draw word and variant from the first row of the table
// whose id is the prop's; false (the prop untouched) when no row matches.
// With `first_half` the variant is the high half of the row's word +4.
bool apply_draw_variant(uint8_t* base, uint32_t prop, uint32_t variants, uint32_t count,
                        bool first_half = false);

// The address of prop i of the scene object (its +4 read afresh).
inline uint32_t scene_prop(const uint8_t* base, uint32_t object, uint32_t i) {
  return guest::load_u32(base, object + offsetof(LocationSceneObject, props)) +
         sizeof(ScenePropObject) * i;
}

// A prop's model draw with a draw command list of its own on the stack:
// the list starts empty and takes the prop's simple command (sub_825B49E8,
// r5 = 0); the caller may append commands of its own (append_command of the
// animation evaluators); then sub_825B3F78 queues the model draw with it.
void open_prop_command_list(PPCContext& ctx, uint8_t* base, uint32_t prop, uint32_t list);
void queue_prop_model_draw(PPCContext& ctx, uint8_t* base, uint32_t prop, uint32_t list);

}  // namespace velra::game::location_scenes
