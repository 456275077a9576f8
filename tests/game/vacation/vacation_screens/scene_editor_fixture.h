// SceneEditorTest: the playlist editor's world in guest memory. The scene
// screen block with girl 2 selected, input user 0 taking part on pad record
// 0 (the others out), a menu sound table and refusal sounds whose events the
// sound probe tells apart, and helpers for catalogues, playlists, item slots
// and item records.
#pragma once

#include <cstdint>
#include <vector>

#include "game_test.h"
#include "sound_probe.h"
#include "ui/photo_mode/minigame_session.h"
#include "vacation/vacation_screens/scene_screen_block.h"

namespace velra::test {

class SceneEditorTest : public GameTest {
 protected:
  static constexpr uint32_t kBlock = 0x83DA3D98;
  static constexpr uint32_t kDisplay = 0x82E25B58;
  static constexpr uint32_t kGirl = 2;
  static constexpr uint32_t kSoundTable = 0x50200000;
  static constexpr uint32_t kItemRecords = 0x82BEB0F0;
  static constexpr uint32_t kItemRecordArea = 0x50300000;
  // Menu sound events: 500 + byte offset; refusal of girl g: 900 + g.
  static constexpr uint32_t sound(uint32_t offset) { return 500 + offset; }
  static constexpr uint32_t refusal(uint32_t g) { return 900 + g; }

  void SetUp() override {
    GameTest::SetUp();
    put_u32(0x839866A0, kSoundTable);
    std::vector<uint32_t> events;
    for (uint32_t offset : {0x08u, 0x18u, 0x1Cu, 0x20u, 0x24u, 0x28u, 0x2Cu}) {
      put_u32(kSoundTable + offset, sound(offset));
      events.push_back(sound(offset));
    }
    for (uint32_t g = 0; g < 9; ++g) {
      put_u32(game::vacation::kGirlRefusalSounds + 4 * g, refusal(g));
      events.push_back(refusal(g));
    }
    sounds.ready(events);
    put_u32(game::minigame::kSlotInputActive, 1);
    put_u32(game::minigame::kSlotInputIndex, 0);
    block().girl = kGirl;
    for (uint32_t g = 0; g < 9; ++g) {
      block().playlists[g].head = -1;
      for (auto& n : block().playlists[g].nodes) n.next = -1;
    }
  }

  game::vacation::SceneScreenBlock& block() {
    return guest::at<game::vacation::SceneScreenBlock>(base, kBlock);
  }
  game::vacation::SceneScreenDisplay& display() {
    return guest::at<game::vacation::SceneScreenDisplay>(base, kDisplay);
  }
  game::vacation::SceneCatalogue& catalogue() { return block().catalogues[kGirl]; }
  game::vacation::GirlPlaylist& playlist() { return block().playlists[kGirl]; }
  static uint32_t entry_address(uint32_t i) { return kBlock + 4 + 8808 * kGirl + 44 * i; }

  // Buttons pressed this frame on user 0's pad (direction bits 1 up, 2 down,
  // 4 left, 8 right).
  void press(uint32_t bits) {
    const uint32_t pad = game::minigame::cast_record_address(0);
    put_u32(pad, 0);
    put_u32(pad + 8, bits);
  }
  void frame() {
    ctx.r3 = kBlock;
    sub_826F0540(ctx, base);
  }
  // One frame with `bits` pressed; the sounds it played.
  std::vector<uint32_t> frame_with(uint32_t bits) {
    sounds.forget();
    press(bits);
    frame();
    press(0);
    return sounds.cues();
  }

  // Catalogue entries of girl 2 by group; every entry available unless listed.
  void set_catalogue(const std::vector<uint32_t>& groups, std::vector<uint32_t> unavailable = {}) {
    auto& c = catalogue();
    c.count = static_cast<int32_t>(groups.size());
    for (uint32_t i = 0; i < groups.size(); ++i) {
      auto& e = c.entries[i];
      e.scene_id = 100 + i;
      e.group = groups[i];
      e.available = 1;
      e.length = 600;
    }
    for (uint32_t i : unavailable) c.entries[i].available = 0;
  }
  // The playlist of girl 2 with the given scene ids, held in the given
  // storage nodes in list order.
  void set_playlist(const std::vector<uint32_t>& scenes, const std::vector<int32_t>& nodes) {
    auto& p = playlist();
    p.count = static_cast<int32_t>(scenes.size());
    p.head = nodes.empty() ? -1 : nodes[0];
    for (size_t i = 0; i < nodes.size(); ++i) {
      auto& n = p.nodes[nodes[i]];
      n.in_use = 1;
      n.entry.scene_id = scenes[i];
      n.next = i + 1 < nodes.size() ? nodes[i + 1] : -1;
    }
  }
  // Scene ids in link order (at most 20).
  std::vector<uint32_t> playlist_scenes() {
    std::vector<uint32_t> out;
    for (int32_t n = playlist().head; n >= 0 && n < 20 && out.size() < 20;
         n = playlist().nodes[n].next)
      out.push_back(playlist().nodes[n].entry.scene_id);
    return out;
  }
  // Item record of `key` with girl mask `mask`.
  void put_item(uint32_t key, uint16_t mask) {
    const uint32_t record = kItemRecordArea + 0x20 * key;
    put_u32(kItemRecords + 4 * key, record);
    put_u16(record + 0x10, mask);
  }
  // Girl 2's item slots: {key, category} in slot order from slot 0.
  void set_slots(const std::vector<std::pair<uint32_t, uint32_t>>& slots) {
    auto& s = block().item_slots[kGirl];
    for (auto& slot : s) {
      slot.item = 0;
      slot.category = 9;
    }
    for (size_t i = 0; i < slots.size(); ++i) {
      s[i].item = slots[i].first;
      s[i].category = slots[i].second;
    }
  }

  SoundProbe sounds{ctx, base};
};

}  // namespace velra::test
