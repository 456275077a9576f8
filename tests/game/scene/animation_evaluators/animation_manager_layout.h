// Where a test lays out an animation manager's nodes and groups, and the
// helpers that fill them: nodes without attached object and identity rest
// matrices; groups whose parts are tracks of keys at offsets (m, 0, 0), each
// key drawing a chosen target, with identity part transforms.
#pragma once

#include <cstdint>
#include <vector>

#include "guest.h"

namespace velra::test {

struct AnimationManagerLayout {
  uint32_t manager;
  uint32_t header, groups;  // groups 12 bytes each
  uint32_t rest;            // 96 bytes a node
  uint32_t part_transforms, track_words, tracks;
  uint32_t key_offsets;     // 0x100 a track
  uint32_t target_indices;  // 0x40 a track
  uint32_t targets;         // the 40-byte draw objects the keys draw
};

// n nodes, unattached, with identity rest matrices.
inline void lay_out_nodes(uint8_t* base, const AnimationManagerLayout& l, uint32_t n) {
  guest::store_u32(base, l.manager + 16, n);
  for (uint32_t i = 0; i < n; ++i) {
    for (uint32_t e = 0; e < 16; ++e)
      guest::store_f32(base, l.rest + 96 * i + 4 * e, e % 5 == 0 ? 1.0f : 0.0f);
    guest::store_u32(base, l.rest + 96 * i + 80, 0xFFFFFFFFu);
  }
}

// Group g (the header's count becomes g + 1) with one track per part: part p
// has targets[p].size() keys, key m at offset (m, 0, 0) drawing target
// targets[p][m]. Tracks are numbered on from `track_count`.
inline void lay_out_group(uint8_t* base, const AnimationManagerLayout& l, uint32_t g,
                          const std::vector<std::vector<uint32_t>>& targets,
                          uint32_t& track_count) {
  auto put_u32 = [base](uint32_t a, uint32_t v) { guest::store_u32(base, a, v); };
  auto put_f32 = [base](uint32_t a, float v) { guest::store_f32(base, a, v); };
  put_u32(l.header + 4, g + 1);
  const uint32_t gr = l.groups + 12 * g;
  put_u32(gr, l.part_transforms);
  put_u32(gr + 4, static_cast<uint32_t>(targets.size()));
  put_u32(gr + 8, l.track_words + 0x10 * g);
  for (uint32_t p = 0; p < targets.size(); ++p) {
    const uint32_t t = track_count++;
    const uint32_t track = l.tracks + 16 * t;
    put_u32(l.track_words + 0x10 * g + 4 * p, track);
    put_u32(track, l.key_offsets + 0x100 * t);
    put_u32(track + 4, static_cast<uint32_t>(targets[p].size()));
    put_u32(track + 8, l.target_indices + 0x40 * t);
    put_u32(track + 12, l.targets);
    for (uint32_t m = 0; m < targets[p].size(); ++m) {
      put_f32(l.key_offsets + 0x100 * t + 16 * m, static_cast<float>(m));
      put_u32(l.target_indices + 0x40 * t + 4 * m, targets[p][m]);
    }
    const uint32_t pt = l.part_transforms + 48 * p;
    for (uint32_t i = 0; i < 12; ++i) put_f32(pt + 4 * i, i >= 8 ? 1.0f : 0.0f);
  }
}

}  // namespace velra::test
