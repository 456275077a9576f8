// The listener list and the audio system's 3-D parameter blocks. Positioned
// sounds take their distance gain from the current listener; the listeners
// are the nodes of the static list at kListenerList (id at +8, position at
// +32), filled by a static initialiser with three static records and emptied
// at exit.
#include "sound/sound_manager/sound_records.h"
#include "velra_pch.h"

namespace sm = velra::game::sound_manager;
using guest::r32;

namespace {

constexpr uint32_t kValue = 0x823E9434;   // float C of every block
constexpr uint32_t kFourth = 0x82063DE0;  // float D, the third lane of the last block

// A 3-D parameter block and the audio system field that receives its address.
struct Block {
  uint32_t address;
  uint32_t field;
};
constexpr Block kVectorBlocks[] = {
    {0x838FB630, 20}, {0x838FB640, 24}, {0x838FB650, 28}, {0x838FB620, 32}, {0x838FB660, 36}};
constexpr Block kScalarBlock{0x838FB40C, 40};
constexpr uint32_t kPlainMatrix = 0x838FCAD0;  // four vectors {C, C, C, C}
constexpr uint32_t kMixedMatrix = 0x838FCA90;  // four vectors {C, C, D, C}

void store_vector(uint8_t* base, uint32_t address, float a, float b, float c, float d) {
  guest::store_f32(base, address, a);
  guest::store_f32(base, address + 4, b);
  guest::store_f32(base, address + 8, c);
  guest::store_f32(base, address + 12, d);
}

}  // namespace

// Find a listener: r4 = listener id. r3 = the first node of the listener
// list with that id, or 0. A list that was never linked up (a zero sentinel
// word) has no listener.
PPC_FUNC_IMPL(__imp__sub_82661C60) {
  const uint32_t id = r32(ctx.r4);
  const uint32_t sentinel = sm::kListenerList + 8;
  for (uint32_t at = guest::load_u32(base, sentinel); at != sentinel && at != 0;
       at = guest::load_u32(base, at)) {
    if (guest::load_u32(base, at + sm::kListenerId) == id) {
      ctx.r3 = at;
      return;
    }
  }
  ctx.r3 = 0;
}

// Empty the listener list: with a heap word every node's block is freed; the
// list is left empty. r3 = the list.
PPC_FUNC_IMPL(__imp__sub_82661E90) {
  auto& list = guest::at<sm::SoundList>(base, sm::kListenerList);
  const uint32_t sentinel = sm::kListenerList + 8;
  if (list.heap != 0) {
    for (uint32_t at = list.sentinel_next; at != sentinel && at != 0;) {
      const uint32_t next = guest::load_u32(base, at);
      sm::free_heap_block(base, at);
      at = next;
    }
  }
  sm::make_list_empty(list, sm::kListenerList);
  ctx.r3 = sm::kListenerList;
}

// 3-D parameter set-up: fills the parameter blocks and hands the audio
// system the addresses of six of them.
PPC_FUNC_IMPL(__imp__sub_82660520) {
  const float c = guest::load_f32(base, kValue);
  const float d = guest::load_f32(base, kFourth);
  for (const Block& b : kVectorBlocks) store_vector(base, b.address, c, c, c, c);
  guest::store_f32(base, kScalarBlock.address, c);
  for (uint32_t i = 0; i < 4; ++i) {
    store_vector(base, kPlainMatrix + 16 * i, c, c, c, c);
    store_vector(base, kMixedMatrix + 16 * i, c, c, d, c);
  }
  const uint32_t audio = guest::load_u32(base, sm::kAudioSystemWord);
  for (const Block& b : kVectorBlocks) guest::store_u32(base, audio + b.field, b.address);
  guest::store_u32(base, audio + kScalarBlock.field, kScalarBlock.address);
}
