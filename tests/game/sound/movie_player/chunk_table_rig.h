// A chunk information record whose table look-up answers a pair the test
// chooses: the chunk reader's image data (digit values, tags, scan formats)
// and, in guest memory at `area`, a second chunk that holds an index chunk
// naming line 1 and a table chunk of three lines of `entry_size` bytes.
// Line 1 reads (1, first, second); lines 0 and 2 read other values, so only
// a look-up with that entry size finds the pair.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "ppc/guest.h"
#include "sound/video_decoder/chunk_info_records.h"

namespace velra::test::chunk_table_rig {

constexpr uint32_t kDigitValues = 0x82AA2B58;  // one word per byte value

inline std::string chunk(std::string_view tag, std::string_view payload) {
  char length[9];
  std::snprintf(length, sizeof length, "%07zX", payload.size());
  return std::string(tag) + "." + length + "." + std::string(payload);
}

inline std::string line(uint32_t entry_size, int64_t x, int64_t y, int64_t z) {
  std::string text = std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(z);
  text.resize(entry_size, '#');  // no blank that a scan from a byte early could skip
  return text;
}

inline void write(uint8_t* base, uint32_t record, uint32_t area, uint32_t entry_size, int32_t first,
                  int32_t second) {
  using namespace game::video_decoder;
  const auto put_text = [&](uint32_t address, std::string_view text) {
    for (size_t i = 0; i < text.size(); ++i) {
      guest::store_u8(base, address + static_cast<uint32_t>(i), static_cast<uint8_t>(text[i]));
    }
    guest::store_u8(base, address + static_cast<uint32_t>(text.size()), 0);
  };
  for (uint32_t c = 0; c < 256; ++c) guest::store_u32(base, kDigitValues + 4 * c, 0);
  for (uint32_t c = 0; c < 10; ++c) guest::store_u32(base, kDigitValues + 4 * ('0' + c), c);
  for (uint32_t c = 0; c < 6; ++c) guest::store_u32(base, kDigitValues + 4 * ('A' + c), 10 + c);
  put_text(kTagStop, "ENDMARK");
  put_text(kTagIndex, "INDEX_C");
  put_text(kTagTable, "TABLE_T");
  put_text(kIndexFormat, "%d");
  put_text(kEntryFormat, "%d %d %d");
  const std::string table = line(entry_size, 0, first + 1, second + 1) +
                            line(entry_size, 1, first, second) +
                            line(entry_size, 2, first + 2, second + 2);
  const std::string payload = chunk("INDEX_C", "1") + chunk("TABLE_T", table);
  put_text(area, payload);
  guest::store_u32(base, record + ChunkInfoRecord::kScannedB, 1);
  guest::store_u32(base, record + ChunkInfoRecord::kChunkB, area);
  guest::store_u32(base, record + ChunkInfoRecord::kChunkB + 4,
                   static_cast<uint32_t>(payload.size()));
}

}  // namespace velra::test::chunk_table_rig
