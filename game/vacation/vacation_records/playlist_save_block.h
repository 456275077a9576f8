// The girls' scene playlists as the save data keeps them (PlaylistSaveBlock,
// live at guest 0x83977EA8 and copied to +40128 of the save data), with the
// records they are made of: the 44-byte scene entry, the playlist node that
// carries a copy of one, the 20-node playlist of a girl, and the three-word
// float countdown that the playlist editor steps for its removal animation.
//
// A playlist is a singly linked list threaded through its 20 nodes by index:
// the head word and every node's next word hold a node index, -1 ending the
// list. The save data brings these links back unchecked, so every walk here
// treats an index outside 0 to 19 as the end and never visits more than 20
// nodes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ppc/ppc_context.h"
#include "ppc/ppc_memory.h"

namespace velra::game::vacation {

constexpr uint32_t kPlaylistSaveBlock = 0x83977EA8;
constexpr uint32_t kSaveDataPlaylists = 40128;  // offset of the copy in the save data
constexpr uint32_t kPlaylistGirls = 9;
constexpr uint32_t kPlaylistNodes = 20;
constexpr int32_t kNoNode = -1;

// One scene as a catalogue lists it and a playlist node carries it.
struct SceneEntry {
  guest::be<uint32_t> scene_id;        // +0 low 16 bits: the script id
  guest::be<uint32_t> row;             // +4 row of the scene table it came from
  guest::be<uint32_t> item_key;        // +8 item worn by the first cast girl
  uint8_t available;                   // +12 1 = may be played and listed
  uint8_t pad13[3];                    //
  guest::be<int32_t> length;           // +16 script length in frames
  guest::be<uint32_t> picture;         // +20 picture of the scene
  guest::be<uint32_t> second_picture;  // +24 second picture, -1 = none
  guest::be<uint32_t> group;           // +28 the girl whose scene table holds the row
  guest::be<uint32_t> cast_girl;       // +32 first cast girl (the catalogue's owner)
  guest::be<int16_t> second_girl;      // +36 second cast girl, 9 = none
  guest::be<int16_t> cast_order;       // +38 non-zero: the first cast girl takes place 1
  guest::be<uint32_t> word40;          // +40
};
static_assert(sizeof(SceneEntry) == 44);
static_assert(offsetof(SceneEntry, row) == 4);
static_assert(offsetof(SceneEntry, item_key) == 8);
static_assert(offsetof(SceneEntry, available) == 12);
static_assert(offsetof(SceneEntry, length) == 16);
static_assert(offsetof(SceneEntry, picture) == 20);
static_assert(offsetof(SceneEntry, second_picture) == 24);
static_assert(offsetof(SceneEntry, group) == 28);
static_assert(offsetof(SceneEntry, cast_girl) == 32);
static_assert(offsetof(SceneEntry, second_girl) == 36);
static_assert(offsetof(SceneEntry, cast_order) == 38);
static_assert(offsetof(SceneEntry, word40) == 40);

struct PlaylistNode {
  guest::be<int32_t> next;  // +0 index of the next node, -1 = last
  uint8_t in_use;           // +4 0 = free
  uint8_t pad5[3];          //
  SceneEntry entry;         // +8
};
static_assert(sizeof(PlaylistNode) == 52);
static_assert(offsetof(PlaylistNode, in_use) == 4);
static_assert(offsetof(PlaylistNode, entry) == 8);

struct GirlPlaylist {
  guest::be<int32_t> head;             // +0 index of the first node, -1 = empty
  uint8_t byte4;                       // +4
  uint8_t pad5[47];                    //
  PlaylistNode nodes[kPlaylistNodes];  // +52 + 52k
  guest::be<int32_t> count;            // +1092 nodes in the list
};
static_assert(sizeof(GirlPlaylist) == 1096);
static_assert(offsetof(GirlPlaylist, byte4) == 4);
static_assert(offsetof(GirlPlaylist, nodes) == 52);
static_assert(offsetof(GirlPlaylist, count) == 1092);

struct PlaylistSaveBlock {
  GirlPlaylist playlists[kPlaylistGirls];              // +1096 g
  guest::be<int32_t> playlist_cursor[kPlaylistGirls];  // +9864 + 4g
  guest::be<int32_t> selection[kPlaylistGirls];        // +9900 + 4g catalogue index, -1 = none
  guest::be<uint32_t> item[kPlaylistGirls];            // +9936 + 4g current item id
  guest::be<uint32_t> position;                        // +9972 0-8 on the girl choice screen
};
static_assert(sizeof(PlaylistSaveBlock) == 9976);
static_assert(offsetof(PlaylistSaveBlock, playlist_cursor) == 9864);
static_assert(offsetof(PlaylistSaveBlock, selection) == 9900);
static_assert(offsetof(PlaylistSaveBlock, item) == 9936);
static_assert(offsetof(PlaylistSaveBlock, position) == 9972);

// Steps down a table of floats; `index` is set to -1 once the steps run out
// (the editor keeps the removed node's position there while it animates).
struct FloatCountdown {
  guest::be<int32_t> steps;  // +0 steps left
  guest::be<int32_t> index;  // +4
  guest::be<float> value;    // +8 current value
};
static_assert(sizeof(FloatCountdown) == 12);
static_assert(offsetof(FloatCountdown, index) == 4);
static_assert(offsetof(FloatCountdown, value) == 8);

// A node index that a walk may follow.
constexpr bool playlist_node_index(int32_t link) {
  return link >= 0 && link < static_cast<int32_t>(kPlaylistNodes);
}

// The item a girl's scenes use by default: the default item table's word
// while its override is set, else the item she wears in slot kind 2, else
// the table word again.
uint32_t default_scene_item(PPCContext& ctx, uint8_t* base, uint32_t girl);

}  // namespace velra::game::vacation
