// The player arena pool and its records: the pool header with its report
// callback (the pool row itself is kArenaPool in record_pools.h), the
// 156-byte PlayerArena each movie handle owns (MovieHandle +172), the arena
// module's globals and the guest image's texts and tags it uses. Guest
// memory, big-endian.
#pragma once

#include <cstdint>

namespace velra::game::video_decoder {

// Words of the pool header beside the count (+0) and the capacity (+4).
struct ArenaPoolHeader {
  static constexpr uint32_t kReportCallback = 0x83DEE948;  // guest code, 0 = none
  static constexpr uint32_t kReportUser = 0x83DEE94C;      // first argument of the callback
  static constexpr uint32_t kReportCount = 0x83DEE950;     // reports made
  static constexpr uint32_t kPoolFlag = 0x83DEE954;        // 1 after the pool start
};

// PlayerArena, 156 bytes: a memory block of more than 8,222 bytes with four
// 1 KB work areas split off, the movie's header block and two companion
// records.
struct PlayerArena {
  static constexpr uint32_t kSize = 156;
  static constexpr uint32_t kInUse = 0;
  static constexpr uint32_t kMode = 4;             // side-data mode of the movie
  static constexpr uint32_t kHeaderAttached = 20;  // 1 once a header block is attached
  static constexpr uint32_t kHeaderAddress = 24;
  static constexpr uint32_t kHeaderLength = 28;
  static constexpr uint32_t kChunkInfo = 36;      // ChunkInfoRecord (76 bytes)
  static constexpr uint32_t kWord40 = 40;         // 1 after creation
  static constexpr uint32_t kSettingsEntry = 48;  // settings entry (36 bytes)
  static constexpr uint32_t kWorkAreas = 56;      // 4 x u32: block rounded up to 32, by 1 KB
  static constexpr uint32_t kWorkAreaCount = 4;
  static constexpr uint32_t kWorkAreaSize = 1024;
  static constexpr uint32_t kBlockAddress = 80;
  static constexpr uint32_t kBlockSize = 84;
  static constexpr uint32_t kWord88 = 88;         // -1 after creation
  static constexpr int32_t kMinBlockSize = 8223;  // smaller blocks are refused
};

// ---- Arena module globals ---------------------------------------------------

constexpr uint32_t kArenaModuleCount = 0x82E915A4;  // s32 initialisations, 0 or 1
constexpr uint32_t kArenaModuleConstant = 0x82E915A0;
constexpr uint32_t kArenaModuleWord = 0x82E915A8;  // 0 after the module start
constexpr uint32_t kArenaModuleConstantValue = 0x8204D340;

// ---- Guest image data -------------------------------------------------------

// Failure texts handed to the report callback, one per failure.
constexpr uint32_t kTextBlockTooSmall = 0x8204D3B8;
constexpr uint32_t kTextNoChunkInfo = 0x8204D398;
constexpr uint32_t kTextNoSettingsEntry = 0x8204D378;
// Tag of the header block's set-up chunk and the tag that ends a search.
constexpr uint32_t kSetupChunkTag = 0x8204D1E4;
constexpr uint32_t kStopChunkTag = 0x8204C894;

}  // namespace velra::game::video_decoder
