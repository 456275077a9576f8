// The playlist editor (screen 2 of the scene screens) edits the selected
// girl's playlist in the SceneScreenBlock: row 1 browses her scene catalogue
// entry by entry or group by group, opens the item carousel to insert an
// entry, or previews one; row 2 walks her playlist, removes nodes (never the
// last one) or previews them. Fade in, the two rows and the fade out are
// here; the carousel and the preview have their own files.
//
// The catalogue cursor is used as an index only inside 0 to count - 1, and
// the group walks take at most one turn of the catalogue, so a catalogue of
// one group brings the cursor back to where it was.
#include <algorithm>

#include "sound/sound_manager/sound_records.h"
#include "ui/front_end/routine_calls.h"
#include "vacation/vacation_screens/playlist_editor.h"
#include "vacation/vacation_screens/vacation_menu_services.h"
#include "velra_pch.h"

using namespace velra::game::vacation;
using namespace velra::game::vacation::editor;
using velra::game::front_end::call_routine;

namespace {

// The level and start constants here, like kFadeUnit, are guest addresses of floats, read with
// load_f32 where they are used; the kScroll values below are the floats themselves.
constexpr uint32_t kFadeUnit = 0x823EB9D8;
constexpr uint32_t kZero = 0x823E9434;
constexpr uint32_t kOne = 0x82063DE0;
constexpr uint32_t kRaisedLevel = 0x821CE7D4;
constexpr uint32_t kRow1Start = 0x823EC9F8;
constexpr uint32_t kRow2Start = 0x823EBD48;
constexpr uint32_t kRemovalValue = 0x82063E88;
constexpr uint32_t kRefusalSounds = kGirlRefusalSounds;
constexpr uint32_t kNamesLanguage0 = 0x82C0ABA8;
constexpr uint32_t kNamesOther = 0x82C0ABD0;
constexpr uint32_t kRowLabel = 0x82E5D878;  // wide text per language
constexpr uint32_t kRow1Format = 0x823E7B70;
constexpr uint32_t kRow1FormatBytes = 70;
// One entry is 278 units wide in the scroll. kScrollWrapped lies exactly two entries past
// kScrollFirst (235 + 2 x 278 = 791), so a forward wrap and a backward wrap place the same cursor
// at different scrolls.
constexpr float kScrollFirst = 235.0f;
constexpr float kScrollWrapped = 791.0f;
constexpr float kScrollStep = 278.0f;
constexpr int32_t kFadeFrames = 15;

SceneScreenDisplay& display(uint8_t* base) {
  return guest::at<SceneScreenDisplay>(base, kSceneScreenDisplay);
}

void set_fade(uint8_t* base, int32_t counter) {
  display(base).fade = static_cast<float>(counter) * guest::load_f32(base, kFadeUnit);
}

// Limits the stored count to the array: a negative count lists nothing and one above
// kCatalogueEntries lists just that many. The result bounds the catalogue indexing in this file,
// so use it in place of c.count.
int32_t listed(const SceneCatalogue& c) {
  return std::clamp(static_cast<int32_t>(c.count), 0, static_cast<int32_t>(kCatalogueEntries));
}

void dismiss(PPCContext& ctx, uint8_t* base) { call_routine(ctx, base, sub_824D7528, {0}); }

// The old state is saved before editor_state is overwritten. The fade starts at the full 15, which
// kStateFadeOut counts down from the next frame on.
void leave_screen(PPCContext& ctx, uint8_t* base, SceneScreenBlock& b) {
  b.fade = kFadeFrames;
  b.saved_editor_state = static_cast<uint32_t>(b.editor_state);
  b.editor_state = kStateFadeOut;
  call_routine(ctx, base, sub_825A1428, {1});
  dismiss(ctx, base);
  menu_sound(ctx, base, kSceneSoundBack);
}

// `entry` is a guest address, not a host pointer. Row 1 passes a catalogue entry and row 2 the
// entry embedded in a playlist node, and `from` records which row asked.
void start_preview(PPCContext& ctx, uint8_t* base, SceneScreenBlock& b, uint32_t from,
                   uint32_t entry) {
  call_routine(ctx, base, sub_826EDE10);
  b.saved_editor_state = from;
  b.editor_state = kStatePrepare;
  b.preview_entry = entry;
  menu_sound(ctx, base, kSceneSoundConfirm);
}

// Group jumps of row 1. The cursor is on an entry (0 to count - 1).
void next_group(uint8_t* base, SceneScreenBlock& b, const SceneCatalogue& c, int32_t count) {
  const uint32_t g = b.girl;
  const int32_t start = b.catalogue_cursor[g];
  const uint32_t group = c.entries[start].group;
  int32_t cursor = start, wraps = 0;
  // With groups 0,0,1,1,2 and the cursor on 1, the first step finds group 1 and stores 2. From 4
  // the step wraps to 0, and the scroll becomes 791. When no other group turns up, nothing is
  // written.
  for (int32_t n = 0; n < count; ++n) {
    if (++cursor >= count) {
      cursor = 0;
      ++wraps;
    }
    if (c.entries[cursor].group != group) {
      b.catalogue_cursor[g] = cursor;
      if (wraps != 0)
        display(base).row1_scroll = kScrollWrapped - kScrollStep * static_cast<float>(cursor);
      return;
    }
  }
}

void previous_group(uint8_t* base, SceneScreenBlock& b, const SceneCatalogue& c, int32_t count) {
  const uint32_t g = b.girl;
  const int32_t start = b.catalogue_cursor[g];
  uint32_t group = c.entries[start].group;
  // Walks back over two group changes: the first enters the previous group, the second leaves it.
  // With groups 0,0,1,1,2 and the cursor on 3, it visits 2, 1, 0 and 4, then steps forward onto 0.
  int32_t cursor = start, wraps = 0, changes = 0;
  for (int32_t n = 0; n < count; ++n) {
    if (--cursor < 0) {
      cursor = count - 1;
      ++wraps;
    }
    if (c.entries[cursor].group == group) continue;
    if (++changes == 1) {
      group = c.entries[cursor].group;
      continue;
    }
    // Past the start of the previous group: one step forward onto its first entry.
    if (++cursor >= count) {
      cursor = 0;
      // The walk had to wrap to the last entry just to see that the group starts at 0. Stepping
      // forward undoes that wrap, so the scroll is left alone. A real wrap, from 0 to 4 in the
      // same example, sets it to 235 - 4 x 278 = -877.
      --wraps;
    }
    b.catalogue_cursor[g] = cursor;
    if (wraps != 0)
      display(base).row1_scroll = kScrollFirst - kScrollStep * static_cast<float>(cursor);
    return;
  }
}

// Row 1 for one user; true when the frame ends.
bool row1_user(PPCContext& ctx, uint8_t* base, uint32_t block, SceneScreenBlock& b, uint32_t user) {
  const uint32_t g = b.girl;
  SceneCatalogue& c = b.catalogues[g];
  const int32_t count = listed(c);
  const uint32_t record = user_record(user);
  const uint32_t flags = pressed(ctx, base, user);
  if (call_routine(ctx, base, sub_8258EEF0, {record, 2, 10}) != 0) {
    int32_t cursor = b.catalogue_cursor[g] - 1;
    if (cursor < 0) {
      // With an empty catalogue this stores -1, and the step to the right stores 0. Neither is an
      // entry, which is why the cursor is checked against count again before each use as an index.
      cursor = count - 1;
      display(base).row1_scroll = kScrollFirst - kScrollStep * static_cast<float>(cursor);
    }
    b.catalogue_cursor[g] = cursor;
    menu_sound(ctx, base, kSceneSoundCursor);
    return true;
  }
  if (call_routine(ctx, base, sub_8258EFA0, {record, 2, 10}) != 0) {
    int32_t cursor = b.catalogue_cursor[g] + 1;
    if (cursor >= count) {
      cursor = 0;
      display(base).row1_scroll = guest::load_f32(base, kRow1Start);
    }
    b.catalogue_cursor[g] = cursor;
    menu_sound(ctx, base, kSceneSoundCursor);
    return true;
  }
  // Changing rows does not return: the pad flags of this frame are still tested below, and a
  // preview or a leave replaces the state set here.
  if (call_routine(ctx, base, sub_8258EC50, {record}) != 0) {
    b.editor_state = kStateRow2;
    dismiss(ctx, base);
    menu_sound(ctx, base, kSceneSoundCursor);
  } else if ((flags & (kPadPreviousGroup | kPadNextGroup)) != 0) {
    // The group walks read the entry under the cursor before they move, so they need a cursor in
    // range. If both group buttons are pressed, the previous group wins.
    const int32_t cursor = b.catalogue_cursor[g];
    if (cursor >= 0 && cursor < count) {
      if ((flags & kPadPreviousGroup) != 0) {
        previous_group(base, b, c, count);
      } else {
        next_group(base, b, c, count);
      }
    }
    menu_sound(ctx, base, kSceneSoundCursor);
  }
  // Read again because a group jump may just have moved it; a confirm or preview in the same frame
  // then acts on the new entry.
  const int32_t cursor = b.catalogue_cursor[g];
  if (cursor < 0 || cursor >= count) return true;
  const SceneEntry& e = c.entries[cursor];
  // Guest address of the same entry as `e`, since the preview state stores an address. The strides
  // 8808 and 44 must match the sizes of SceneCatalogue and SceneEntry: girl 2 with cursor 3 gives
  // 2 x 8808 + 3 x 44 = 17748 bytes past the catalogues.
  const uint32_t entry = block + offsetof(SceneScreenBlock, catalogues) + 8808 * g +
                         44 * static_cast<uint32_t>(cursor);
  if ((flags & kPadConfirm) != 0) {
    const GirlPlaylist& p = b.playlists[g];
    const bool free_node = std::any_of(std::begin(p.nodes), std::end(p.nodes),
                                       [](const PlaylistNode& n) { return n.in_use == 0; });
    // Inserting needs both an available entry and an unused node in the playlist; a preview
    // further down needs only the available entry. A refusal returns false, so the next user is
    // still scanned.
    if (e.available != 0 && free_node) {
      open_carousel(ctx, base, block);
      return true;
    }
    refuse(ctx, base, g);
  } else if ((flags & kPadPreview) != 0) {
    if (e.available != 0) {
      start_preview(ctx, base, b, kStateRow1, entry);
      return true;
    }
    refuse(ctx, base, g);
  } else if ((flags & (kPadCancel | kPadBack)) != 0) {
    leave_screen(ctx, base, b);
    return true;
  }
  return false;
}

// Unlinks the node at position c of playlist p (walking c links from the
// head); false when the walk finds no such node.
bool unlink(GirlPlaylist& p, int32_t c) {
  // The caller must pass c >= 0, as a negative c would skip the walk and unlink the head. The
  // upper bound on c also limits the walk, whatever the links hold.
  if (c > static_cast<int32_t>(kPlaylistNodes) - 1 || !playlist_node_index(p.head)) return false;
  // `link` points at the field that holds the index, so the head and inner nodes are handled
  // alike. For the order 4, 7, 2 and c = 1 it ends on node 4's next, which then changes from 7 to
  // 2; for c = 0 the head itself becomes 7.
  guest::be<int32_t>* link = &p.head;
  for (int32_t i = 0; i < c; ++i) {
    link = &p.nodes[static_cast<int32_t>(*link)].next;
    if (!playlist_node_index(*link)) return false;
  }
  PlaylistNode& node = p.nodes[static_cast<int32_t>(*link)];
  *link = static_cast<int32_t>(node.next);
  // Clearing in_use makes the node count as free in row 1's confirm test. Its own next is left as
  // it was.
  node.in_use = 0;
  p.count = static_cast<int32_t>(p.count) - 1;
  return true;
}

// Row 2 for one user; true when the frame ends.
bool row2_user(PPCContext& ctx, uint8_t* base, uint32_t block, SceneScreenBlock& b, uint32_t user) {
  const uint32_t g = b.girl;
  GirlPlaylist& p = b.playlists[g];
  const uint32_t list = block + offsetof(SceneScreenBlock, playlists) + 1096 * g;
  // Taken before any removal, so n stays the old count for the whole call; code after unlink that
  // needs the new one reads p.count.
  const int32_t n = p.count;
  const int32_t c = b.playlist_cursor[g];
  const uint32_t record = user_record(user);
  const uint32_t flags = pressed(ctx, base, user);
  bool tests = true;  // the down test runs unless left fell through
  if (call_routine(ctx, base, sub_8258EEF0, {record, 2, 10}) != 0) {
    const int32_t full = static_cast<int32_t>(kPlaylistNodes);
    // Cursor -1 stands ahead of the first node and can be reached only while the playlist has a
    // free node. In a full list the cursor stops at 0.
    if ((n < full && c >= 0) || (n == full && c > 0)) {
      b.playlist_cursor[g] = c - 1;
      menu_sound(ctx, base, kSceneSoundCursor);
      return true;
    }
    tests = false;
  } else if (call_routine(ctx, base, sub_8258EFA0, {record, 2, 10}) != 0 && c < n - 1) {
    b.playlist_cursor[g] = c + 1;
    menu_sound(ctx, base, kSceneSoundCursor);
    return true;
  }
  if (tests && call_routine(ctx, base, sub_8258ECA0, {record}) != 0) {
    b.editor_state = kStateRow1;
    dismiss(ctx, base);
    // Row 1 is entered with word60 at zero here, just as it is at the end of the fade in.
    display(base).word60 = 0;
    menu_sound(ctx, base, kSceneSoundCursor);
    return true;
  }
  if ((flags & kPadConfirm) != 0) {
    if (c < 0 || n <= 1) {
      refuse(ctx, base, g);
      return false;
    }
    unlink(p, c);
    // Only a removal behind the first node starts the 15 removal steps; removing node 0 resets the
    // row's scroll instead.
    if (c > 0) {
      b.removal.steps = 15;
      b.removal.index = c;
      b.removal.value = guest::load_f32(base, kRemovalValue);
    }
    // Must follow unlink, because it compares with the reduced count. Removing c = 3 of 4 leaves 3
    // nodes and moves the cursor to 2; removing c = 1 keeps it at 1, now on the node that
    // followed. As n was at least 2, c - 1 is never negative here.
    if (c == static_cast<int32_t>(p.count)) {
      b.playlist_cursor[g] = c - 1;
    } else if (c == 0) {
      display(base).row2_scroll = guest::load_f32(base, kRow2Start);
    }
    menu_sound(ctx, base, kSceneSoundRemoved);
    return true;
  }
  if ((flags & kPadPreview) != 0) {
    if (c == -1) {
      refuse(ctx, base, g);
      return false;
    }
    const uint32_t node = call_routine(ctx, base, sub_826EE1D8, {list, guest::sign_extend(c)});
    if (node == 0) return false;
    // The offset skips to the node's entry, so that preview_entry refers to the same kind of
    // record as when row 1 starts the preview.
    start_preview(ctx, base, b, kStateRow2, node + offsetof(PlaylistNode, entry));
    return true;
  }
  if ((flags & (kPadCancel | kPadBack)) != 0) {
    leave_screen(ctx, base, b);
    return true;
  }
  return false;
}

// The two buffers take 0x200 bytes each and fill the frame up to 0x460. They belong to this frame,
// so the bar has to be shown before the function returns.
void row2_help(PPCContext& ctx, uint8_t* base) {
  guest::Frame frame(ctx, base, 0x460);
  const uint32_t first = frame.local(0x60), second = frame.local(0x260);
  call_routine(ctx, base, sub_824D78C8, {first, 65, 893, 66, 752});
  call_routine(ctx, base, sub_824D7828, {second, 89, 892});
  show_help(ctx, base, first, second);
}

// Lower user numbers come first, and the first handler to return true ends the scan, so later
// users' input is not looked at in that frame.
template <typename Row>
void scan_users(PPCContext& ctx, uint8_t* base, uint32_t block, SceneScreenBlock& b, Row row) {
  for (uint32_t user = 0; user < kUserCount; ++user) {
    if (!user_takes_part(base, user)) continue;
    if (row(ctx, base, block, b, user)) return;
  }
}

}  // namespace

namespace velra::game::vacation::editor {

bool user_takes_part(const uint8_t* base, uint32_t user) {
  return guest::load_u32(base, kUsersActive + 4 * user) != 0;
}

// The first byte of the user's record selects the pad; the routine answers with a guest address
// whose word at +8 holds the flags.
uint32_t pressed(PPCContext& ctx, uint8_t* base, uint32_t user) {
  const uint32_t cast =
      call_routine(ctx, base, sub_824FFF20, {guest::load_u8(base, user_record(user))});
  return guest::load_u32(base, cast + 8);
}

void refuse(PPCContext& ctx, uint8_t* base, uint32_t girl) {
  // The registers are set by hand because the volume travels in f1. A girl number past the table
  // uses the last girl's sound.
  ctx.r3 = guest::load_u32(base, velra::game::sound_manager::kSoundManagerWord);
  ctx.r4 = guest::load_u32(base, kRefusalSounds + 4 * std::min(girl, kSceneGirls - 1));
  ctx.f1 = guest::load_f32(base, kOne);
  sub_82666DA0(ctx, base);
}

uint32_t group_name(const uint8_t* base, uint32_t x) {
  // The two name tables adjoin: 0x28 bytes apart is ten 4-byte pointers, which is why x stops at
  // 9.
  const uint32_t table = menu_language(base) == 0 ? kNamesLanguage0 : kNamesOther;
  return guest::load_u32(base, table + 4 * (x > 9 ? 0 : x));
}

void show_help(PPCContext& ctx, uint8_t* base, uint32_t first, uint32_t second) {
  call_routine(ctx, base, sub_824D72C8, {0, 1, 0, first, second});
}

}  // namespace velra::game::vacation::editor

// Playlist editor frame for block r3: one state handler per frame (fade in,
// row 1, row 2, the item carousel, the preview states, fade out).
PPC_FUNC_IMPL(__imp__sub_826F0540) {
  const uint32_t block = guest::r32(ctx.r3);
  SceneScreenBlock& b = scene_block(base, block);
  // Read once, so a state set by a handler takes effect on the next frame.
  const uint32_t state = b.editor_state;
  // The rows and their helpers index arrays by b.girl, so they must not run with a girl out of
  // range; the two fades do not use it and still run.
  if (state != kStateFadeIn && state != kStateFadeOut && b.girl >= kSceneGirls) return;
  switch (state) {
    case kStateFadeIn: {
      int32_t counter = b.fade;
      // Starting from 0, fifteen frames raise the counter to 15; the sixteenth finds it there,
      // sets the display levels once and enters row 1.
      if (counter < kFadeFrames) {
        b.fade = ++counter;
      } else {
        b.fade = counter = kFadeFrames;
        SceneScreenDisplay& d = display(base);
        d.level78 = guest::load_f32(base, kRaisedLevel);
        d.level54 = guest::load_f32(base, kZero);
        d.word60 = 0;
        d.level58 = guest::load_f32(base, kOne);
        b.editor_state = kStateRow1;
        dismiss(ctx, base);
      }
      set_fade(base, counter);
      return;
    }
    case kStateRow1:
      scan_users(ctx, base, block, b, row1_user);
      // Runs after the scan so that the bar names the neighbours of the entry the cursor has just
      // moved to.
      call_routine(ctx, base, sub_826F2508, {block});
      dismiss(ctx, base);
      return;
    case kStateRow2:
      scan_users(ctx, base, block, b, row2_user);
      row2_help(ctx, base);
      dismiss(ctx, base);
      return;
    case kStateCarousel: carousel_frame(ctx, base, block); return;
    case kStateFadeOut: {
      // Stops at 0 and leaves the state unchanged, so further frames keep the fade at zero. After
      // leave_screen the first frame shows 14 and the fifteenth 0.
      const int32_t counter = std::max<int32_t>(b.fade - 1, 0);
      b.fade = counter;
      set_fade(base, counter);
      return;
    }
    default:
      if (state >= kStatePrepare && state <= kStatePreviewLast) preview_frame(ctx, base, block);
      return;
  }
}

// Row-1 help bar of block r3: the buttons, the row's label and the names of
// the groups before and after the group of the entry under the cursor.
PPC_FUNC_IMPL(__imp__sub_826F2508) {
  const SceneScreenBlock& b = scene_block(base, guest::r32(ctx.r3));
  const uint32_t g = b.girl;
  // Position 0 also serves when the cursor is on no entry, so the bar still gets two names.
  uint32_t p = 0;
  if (g < kSceneGirls) {
    const SceneCatalogue& c = b.catalogues[g];
    const int32_t cursor = b.catalogue_cursor[g];
    if (cursor >= 0 && cursor < listed(c))
      p = call_routine(ctx, base, sub_826F2920, {c.entries[cursor].group});
  }
  const uint32_t last = kGirlPositions - 1;
  // Positions form a ring: before 0 comes the last and after the last comes 0. A p past the ring
  // has no next girl, and kNoGirlValue goes to group_name instead.
  const uint32_t previous = position_girl(base, p == 0 ? last : p - 1);
  const uint32_t next =
      p >= kGirlPositions ? kNoGirlValue : position_girl(base, p == last ? 0 : p + 1);
  guest::Frame frame(ctx, base, 0x500);
  const uint32_t first = frame.local(0x60), second = frame.local(0x260),
                 format = frame.local(0x460);
  call_routine(ctx, base, sub_824D78C8, {first, 65, 891, 66, 752});
  guest::copy_guest(base, format, kRow1Format, kRow1FormatBytes);
  // Set only after the other calls, which use the same registers. The eight values fill r3 to r10,
  // all the integer argument registers, and group_name only reads memory, so it does not disturb
  // them.
  ctx.r3 = second;
  ctx.r4 = format;
  ctx.r5 = 89;
  ctx.r6 = language_text(base, kRowLabel);
  ctx.r7 = 87;
  ctx.r8 = group_name(base, previous);
  ctx.r9 = 75;
  ctx.r10 = group_name(base, next);
  sub_82781950(ctx, base);
  show_help(ctx, base, first, second);
}
