// What the playlist editor's per-frame routine shares between its files: the
// input users that take part, their pressed buttons, the refusal sound, the
// neighbouring group names of the help bars, and the editor states that live
// in their own files (the item carousel of state 3, the scene preview of states 4 to 10).
// Main thread only, on the fiber of the task that drives the screen manager.
#pragma once

#include <cstdint>

#include "ppc/ppc_context.h"
#include "vacation/vacation_screens/scene_screen_block.h"

namespace velra::game::vacation::editor {

constexpr uint32_t kInputUsers = 0x82E2D948;   // MenuInputUser, 8 bytes each
constexpr uint32_t kUsersActive = 0x83426238;  // word per user, non-zero = takes part
constexpr uint32_t kUserCount = 4;

// Pad flags of the editor.
enum : uint32_t {
  kPadConfirm = 0x10,
  kPadBack = 0x20,
  kPadPreview = 0x80,
  kPadSkip = 0x100,
  kPadCancel = 0x200,
  kPadPreviousGroup = 0x1000,
  kPadNextGroup = 0x2000,
};

// Editor states.
enum : uint32_t {
  kStateFadeIn = 0,
  kStateRow1 = 1,
  kStateRow2 = 2,
  kStateCarousel = 3,
  kStatePrepare = 4,
  kStatePreviewLast = 10,
  kStateFadeOut = 11,
};

constexpr uint32_t user_record(uint32_t user) { return kInputUsers + 8 * user; }
bool user_takes_part(const uint8_t* base, uint32_t user);
// The buttons pressed this frame on the user's pad.
uint32_t pressed(PPCContext& ctx, uint8_t* base, uint32_t user);

// The selected girl's refusal sound, at the default volume.
void refuse(PPCContext& ctx, uint8_t* base, uint32_t girl);
// The name of group value x for the help bars (a value above 9 counts as 0).
uint32_t group_name(const uint8_t* base, uint32_t x);
// Shows a help bar of two wide lines built in buffers of the caller's frame.
void show_help(PPCContext& ctx, uint8_t* base, uint32_t first, uint32_t second);

// Opens the item carousel from row 1.
void open_carousel(PPCContext& ctx, uint8_t* base, uint32_t block);
// One frame of state 3.
void carousel_frame(PPCContext& ctx, uint8_t* base, uint32_t block);
// One frame of the preview states 4 to 10.
void preview_frame(PPCContext& ctx, uint8_t* base, uint32_t block);

}  // namespace velra::game::vacation::editor
