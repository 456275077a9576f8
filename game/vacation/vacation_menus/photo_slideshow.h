// Records and globals of the vacation mode's photo slideshow: the photo
// loader's globals, the tile set, the animator with its flight nodes and
// path records, and the slideshow screen object.
#pragma once

#include <cstddef>
#include <cstdint>

#include "guest.h"

namespace velra::game::slideshow {

using guest::be;

// ---- Photo loader (PhotoLoadState) ----
constexpr uint32_t kPhotoCount = 0x839716A4;
constexpr uint32_t kReadWanted = 0x83971C38;  // 27 words
constexpr uint32_t kEnumerationRunning = 0x83972438;
constexpr uint32_t kReadPhase = 0x8397243C;
constexpr uint32_t kSlotRead = 0x83972440;  // 27 words
constexpr uint32_t kSlotCursor = 0x839724AC;
constexpr uint32_t kEnumerationFinished = 0x8397251C;
constexpr uint32_t kTexturePointers = 0x83972520;  // 27 words
constexpr uint32_t kNextFile = 0x8397258C;
constexpr uint32_t kSlotLayout = 0x83972590;  // 27 words
constexpr uint32_t kFilesToRead = 0x839725FC;
constexpr uint32_t kSlotBytes = 0x83972600;       // 27 words
constexpr uint32_t kTextureHeaders = 0x83972670;  // 27 x 52 bytes
constexpr uint32_t kTextureHeaderSize = 52;
constexpr uint32_t kMatches = 0x83972BF0;     // 512 words
constexpr uint32_t kAllRecords = 0x839733F0;  // 512 words
constexpr uint32_t kMaxPhotos = 27;
constexpr uint32_t kMaxRecords = 512;

// The storage services' read request for one photo file.
constexpr uint32_t kReadResultBytes = 0x83296CD4;
constexpr uint32_t kReadRecord = 0x83296D98;
constexpr uint32_t kPhotoReading = 0x83296D9C;
constexpr uint32_t kReadStatus = 0x83296DB0;
constexpr uint32_t kReadDestination = 0x83983C48;
constexpr uint32_t kReadCleared = 0x82D9D5CC;
constexpr uint32_t kReadLayoutWord = 0x83983C58;
constexpr uint32_t kStatusIdle = 0, kStatusRequested = 5, kStatusDone = 7, kStatusFailed = 8;

// Slideshow arena regions (sub_826C0320 kinds).
constexpr uint32_t kFileSlot = 0, kTextureSlot = 1;
constexpr uint32_t kTextureSlotSize = 0x280000;

// ---- Tile set ----
constexpr uint32_t kTileSet = 0x82E53BE0;
constexpr uint32_t kPhotoTileTable = 0x823E724C;
constexpr uint32_t kResourceTileTable = 0x823E7274;
constexpr uint32_t kFillerWords = 0x82E71EB0;  // 27 resource words

// A tile object: photo tiles use +4 (current header) and +8 (the photo's
// header); resource tiles all six words.
struct Tile {
  be<uint32_t> table;
  be<uint32_t> resource;  // photo: current texture header; resource: slot << 16 | sprite
  be<uint32_t> destination;
  be<uint32_t> size;
  be<int32_t> sub_image;  // resource: the slot's sub-image to load
  be<uint32_t> flags;
};
static_assert(sizeof(Tile) == 24);
// The two tile kinds as sprite objects: a photo tile holds a loaded
// texture word, a resource tile loads and releases a 2D resource slot.
using SpriteHolder = Tile;
using SpriteSlotObject = Tile;

// Tile virtual slots.
enum TileSlot : uint32_t {
  kBeginLoading = 0,
  kIsLoaded = 1,
  kStart = 2,
  kIsUsable = 3,
  kBeginUnloading = 4,
  kIsUnloaded = 5,
  kStep = 6,
};

// Resource tile flags (+20).
constexpr uint32_t kTileLoadingBegun = 0x1, kTileRequested = 0x2, kTileLoaded = 0x4;
constexpr uint32_t kTileUnloadWanted = 0x8, kTileUnloaded = 0x10, kTileReleased = 0x20;

struct PhotoTileSet {
  Tile tiles[27];
  be<uint32_t> pointers[27];  // +648
  Tile first;                 // +756
  be<uint32_t> photo_tiles;   // +780
  be<uint32_t> pass;          // +784: 0 none, 1 load, 2 unload
  be<uint32_t> progress;      // +788
  be<uint32_t> pass_end;      // +792
  be<uint32_t> start_flag;    // +796
  be<uint32_t> flags;         // +800
  Tile frame;                 // +804
};
static_assert(sizeof(PhotoTileSet) == 828);
static_assert(offsetof(PhotoTileSet, pointers) == 648);
static_assert(offsetof(PhotoTileSet, first) == 756);
static_assert(offsetof(PhotoTileSet, flags) == 800);
static_assert(offsetof(PhotoTileSet, frame) == 804);
constexpr uint32_t kFrameObject = kTileSet + offsetof(PhotoTileSet, frame);
constexpr uint32_t kFirstObject = kTileSet + offsetof(PhotoTileSet, first);

// Tile-set flags (+800).
constexpr uint32_t kSetAllLoaded = 0x4, kSetLoadSetUp = 0x2, kSetBuildWanted = 0x10;
constexpr uint32_t kSetBuilt = 0x20, kSetAllUnloaded = 0x100;
constexpr uint32_t kPassObjects = 28;

inline PhotoTileSet& tile_set(uint8_t* base) { return guest::at<PhotoTileSet>(base, kTileSet); }
// The tile set is the loader of the show's parts: the first object and
// the 27 tiles.
using PartLoader = PhotoTileSet;
constexpr uint32_t kSetLoadWanted = 0x1, kSetSomeLoaded = 0x8;
constexpr uint32_t kSetUnloadWanted = 0x40, kSetUnloadSetUp = 0x80;

// Object `index` of a pass: 0 the first object, i the tile of pointer i - 1
// (0 for a null pointer or an index past the pointers).
inline uint32_t pass_object(uint8_t* base, uint32_t index) {
  if (index == 0) return kFirstObject;
  return index <= 27 ? tile_set(base).pointers[index - 1].get() : 0;
}

// One step of a pass over the first object and the 27 tiles (the pass
// end, +792, held at 28): each object is begun once through slot `begin`,
// then stepped and asked through `done`; any number that are done at once
// are passed, a null tile pointer counts as done, and the first that is not
// is asked again next time. Returns the progress (+788).
uint32_t step_pass(PPCContext& ctx, uint8_t* base, uint32_t set, TileSlot begin, TileSlot done);

// ---- Flight path record ----
struct PathRecord {
  uint8_t kind;
  uint8_t entry_side;
  uint8_t exit_side;
  uint8_t pad3;
  be<float> x[5];  // start, end, a, c, b
  be<float> y[5];
  be<int32_t> duration;
};
static_assert(sizeof(PathRecord) == 48);
enum PathAxis : int { kStartValue = 0, kEndValue = 1, kA = 2, kC = 3, kB = 4 };

// ---- Animator ----
constexpr uint32_t kAnimator = 0x83DA32F8;
constexpr uint32_t kSpawnCount = 35;

struct FlightNode {
  be<uint32_t> tile;
  PathRecord path;    // +4
  be<int32_t> age;    // +52
  be<uint32_t> prev;  // +56
  be<uint32_t> next;  // +60
};
static_assert(sizeof(FlightNode) == 64);
static_assert(offsetof(FlightNode, age) == 52);

struct NodeList {
  be<uint32_t> head;
  be<uint32_t> tail;
};

struct PhotoAnimator {
  FlightNode nodes[2];
  NodeList free_list;           // +128
  NodeList active;              // +136
  be<int32_t> spawn_times[35];  // +144
  be<uint32_t> next_spawn;      // +284
  be<uint32_t> play_order[35];  // +288
  be<uint32_t> spawned;         // +428
  PathRecord last;              // +432
  be<int32_t> clock;            // +480
};
static_assert(sizeof(PhotoAnimator) == 484);
static_assert(offsetof(PhotoAnimator, spawn_times) == 144);
static_assert(offsetof(PhotoAnimator, next_spawn) == 284);
static_assert(offsetof(PhotoAnimator, play_order) == 288);
static_assert(offsetof(PhotoAnimator, spawned) == 428);
static_assert(offsetof(PhotoAnimator, last) == 432);
static_assert(offsetof(PhotoAnimator, clock) == 480);

// ---- Slideshow screen ----
struct PhotoSlideshowScreen {
  be<uint32_t> table;
  uint8_t entry;
  uint8_t pad5[3];
  be<uint32_t> state;   // +8
  be<uint32_t> status;  // +12
  be<int32_t> clock;    // +16
};
static_assert(sizeof(PhotoSlideshowScreen) == 20);
using PictureShow = PhotoSlideshowScreen;
using PictureNode = FlightNode;

// The load sequence: three steps run in order, in load or unload mode.
struct LoadSequence {
  be<uint32_t> mode;     // 1 load, 2 unload
  be<uint32_t> step;     // 0-2; 3 = all done
  be<uint32_t> entered;  // the current step has not run yet
  be<uint32_t> counter;  // frames, held at most at `minimum`
  be<uint32_t> minimum;  // frames before a step may start
};
static_assert(sizeof(LoadSequence) == 20);
constexpr uint32_t kLoadSequence = 0x83DA34F8;
constexpr uint32_t kSequenceLoad = 1, kSequenceUnload = 2, kSequenceDone = 3;

// The show's event script and its sound.
struct ScriptRunState {
  be<uint32_t>
      state;  // 1 request, 2 loading, 3 loaded, 4 running, 5 stop wanted, 6 stopped, 7-8 closing
  be<uint32_t> in_use;
  be<uint32_t> ready;
  be<uint32_t> blocked;
};
static_assert(sizeof(ScriptRunState) == 16);
constexpr uint32_t kScriptRunState = 0x83DA34DC;
constexpr uint32_t kShowScript = 0x10D;

}  // namespace velra::game::slideshow

namespace velra::game::slideshow {

// The slideshow arena (base word 0x833B89A8): kind 0 file slot `index`
// (1 MiB each), kind 1 texture slot `index` (2.5 MiB each), kind 2 the
// frame's region, kind 3 the base; `fallback` for an index outside the kind.
constexpr uint32_t kArenaBase = 0x833B89A8;
inline uint32_t arena_address(const uint8_t* base, uint32_t index, uint32_t fallback,
                              uint32_t kind) {
  const uint32_t arena = guest::load_u32(base, kArenaBase);
  switch (kind) {
    case 0: return index < kMaxPhotos ? arena + 0x5840000 + index * 0x100000 : fallback;
    case 1: return index < kMaxPhotos ? arena + 0x14C0000 + index * kTextureSlotSize : fallback;
    case 2: return index == 0 ? arena + 0x1400000 : fallback;
    case 3: return index == 0 ? arena : fallback;
    default: return fallback;
  }
}

}  // namespace velra::game::slideshow

namespace velra::game::slideshow {

// Unlinks `node` (links +56 previous, +60 next) from the {head, tail} list
// at `list`: the ends follow it, its neighbours are joined and its own
// links cleared.
inline void unlink_node(uint8_t* base, uint32_t list, uint32_t node) {
  auto& l = guest::at<NodeList>(base, list);
  auto& n = guest::at<FlightNode>(base, node);
  const uint32_t prev = n.prev, next = n.next;
  if (l.head == node) l.head = next;
  if (l.tail == node) l.tail = prev;
  if (prev != 0) guest::at<FlightNode>(base, prev).next = next;
  if (next != 0) guest::at<FlightNode>(base, next).prev = prev;
  n.prev = 0;
  n.next = 0;
}

// Appends `node` at the tail of the list at `list`.
inline void append_node(uint8_t* base, uint32_t list, uint32_t node) {
  auto& l = guest::at<NodeList>(base, list);
  auto& n = guest::at<FlightNode>(base, node);
  n.prev = l.tail;
  n.next = 0;
  if (l.tail != 0) {
    guest::at<FlightNode>(base, l.tail).next = node;
  } else {
    l.head = node;
  }
  l.tail = node;
}

// An integer in [0, n) from the shared generator (the bound passed through
// a stack word).
uint32_t random_below(PPCContext& ctx, uint8_t* base, uint32_t n);

// Shuffles the first n words at `array`: for i = 0 .. n - 2, swaps word i
// with word i + j, j drawn in [0, n - i) from the shared generator.
void shuffle_words(PPCContext& ctx, uint8_t* base, uint32_t array, uint32_t n);

}  // namespace velra::game::slideshow

namespace velra::game::slideshow {

// The resource tile's draw builds its 52-byte primitive record at this
// place of its own frame.
constexpr uint32_t kTileDrawFrame = 0x90, kTileDrawRecord = 0x50;

// Anchor codes of the tile draw: the nine anchor positions, each axis's
// offset as none (the zero float), the size times the half float, or
// minus the size. Any other code takes none on both axes.
enum AnchorOffset : int8_t { kNoOffset = 0, kHalfSize = 1, kMinusSize = -1 };
struct AnchorRow {
  uint8_t code;
  AnchorOffset horizontal, vertical;
};
inline constexpr AnchorRow kAnchorRows[] = {
    {0x00, kNoOffset, kNoOffset},  {0x10, kNoOffset, kHalfSize},  {0x20, kNoOffset, kMinusSize},
    {0x40, kHalfSize, kNoOffset},  {0x50, kHalfSize, kHalfSize},  {0x60, kHalfSize, kMinusSize},
    {0x80, kMinusSize, kNoOffset}, {0x90, kMinusSize, kHalfSize}, {0xA0, kMinusSize, kMinusSize},
};
// The photo tile's draw reads the two axes the other way round: 0x10 and
// 0x20 move across, 0x40 and 0x80 down.
inline constexpr AnchorRow kHolderAnchorRows[] = {
    {0x00, kNoOffset, kNoOffset},  {0x10, kHalfSize, kNoOffset},  {0x20, kMinusSize, kNoOffset},
    {0x40, kNoOffset, kHalfSize},  {0x50, kHalfSize, kHalfSize},  {0x60, kMinusSize, kHalfSize},
    {0x80, kNoOffset, kMinusSize}, {0x90, kHalfSize, kMinusSize}, {0xA0, kMinusSize, kMinusSize},
};
template <size_t N>
inline AnchorRow anchor_row(const AnchorRow (&rows)[N], uint8_t code) {
  for (const AnchorRow& row : rows)
    if (row.code == code) return row;
  return {code, kNoOffset, kNoOffset};
}
inline AnchorRow anchor_row(uint8_t code) { return anchor_row(kAnchorRows, code); }

// The zero float, and the size factor of a centred anchor.
constexpr uint32_t kZeroFloat = 0x823E9434, kHalfFloat = 0x821CE398;
inline float anchor_offset(const uint8_t* base, AnchorOffset kind, float size) {
  switch (kind) {
    case kHalfSize: return size * guest::load_f32(base, kHalfFloat);
    case kMinusSize: return -size;
    default: return guest::load_f32(base, kZeroFloat);
  }
}

// Sprite tables of the 2D layer: the word at 0x82C04090 + 4 x group points
// at the group's 12-byte sprite records; a record's word +8 names a
// resource slot (high half) and an entry (low half) whose word is the
// sprite's definition.
constexpr uint32_t kSpriteBanks = 0x82C04090, kSlotEntries = 0x82BFC920;
inline uint32_t sprite_record(const uint8_t* base, uint32_t group, uint32_t index) {
  return guest::load_u32(base, kSpriteBanks + 4 * group) + 12 * index;
}
inline uint32_t sprite_entry(const uint8_t* base, uint32_t record) {
  const uint32_t word = guest::load_u32(base, record + 8);
  const uint32_t slot = word >> 16, entry = word & 0xFFFF;
  return guest::load_u32(base, guest::load_u32(base, kSlotEntries + 4 * slot) + 8 * entry);
}

}  // namespace velra::game::slideshow
