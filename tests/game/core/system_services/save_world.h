// The guest-image data and records the save service and the photo album need
// to run end to end, placed into a fresh guest image: shared by their
// end-to-end test fixtures and by the benchmark of their frames.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "core/system_services/photo_files.h"
#include "core/system_services/system_services.h"
#include "guest.h"

namespace velra::test::save_world {

using namespace velra::game::services;

// Game-image data of the save code.
constexpr uint32_t kTexts = 0x82F00000, kMessage = 0x82F01000, kText = 0x82F02000;
constexpr uint32_t kNamesTable = 0x82F03000;
constexpr uint32_t kKind0BufferWord = 0x832BD5C0, kKind1BufferWord = 0x832BD5BC;
constexpr uint32_t kKind0Buffer = 0x50000000, kKind1Buffer = 0x50010000;

inline void put_text(uint8_t* base, uint32_t address, std::string_view text) {
  guest::copy_to_guest(base, address, text.data(), text.size());
  guest::store_u8(base, address + static_cast<uint32_t>(text.size()), 0);
}

// File names, root names, path formats, display names and the questions of
// the save service; its buffers; every storage record idle and nobody's.
inline void place_save_data(uint8_t* base) {
  const char* texts[] = {"SAVE_A", "OPTS_A", "SAVE_B", "OPTS_B", "SAVE_", "OPTS_", "sav0",
                         "sav1",   "sav2",   "sav3",   "opt0",   "opt1",  "opt2",  "opt3"};
  for (uint32_t i = 0; i < std::size(texts); ++i) put_text(base, kTexts + 16 * i, texts[i]);
  for (uint32_t kind = 0; kind < 2; ++kind) {
    guest::store_u32(base, kFileANames + 4 * kind, kTexts + 16 * (0 + kind));
    guest::store_u32(base, kFileBNames + 4 * kind, kTexts + 16 * (2 + kind));
    guest::store_u32(base, kFilePrefixes + 4 * kind, kTexts + 16 * (4 + kind));
    for (uint32_t player = 0; player < 4; ++player) {
      guest::store_u32(base, root_name_slot(player, kind), kTexts + 16 * (6 + 4 * kind + player));
    }
    guest::store_u32(base, kDisplayNames + 4 * kind, kNamesTable);
  }
  put_text(base, 0x822A7620, "%s:\\data");  // 12 bytes of room
  put_text(base, 0x822A762C, "%s:\\opts");
  guest::store_u16(base, kText, 'S');
  guest::store_u16(base, kText + 2, 0);
  for (uint32_t column = 0; column < 16; ++column)
    guest::store_u32(base, kNamesTable + 4 * column, kText);
  // Every question confirms with its focus button (0, button order 1);
  // notices are acknowledged.
  for (uint32_t i = 0; i < 36; ++i) guest::store_u32(base, kMessage + 4 * i, kText);
  guest::store_u32(base, kMessage + 144, 0);
  guest::store_u32(base, kMessage + 148, 0);
  guest::store_u32(base, kMessage + 152, 1);
  for (uint32_t id = 0; id < 8; ++id) {
    guest::store_u32(base, kTwoButtonMessages + 4 * id, kMessage);
    guest::store_u32(base, kOneButtonMessages + 4 * id, kMessage);
  }
  guest::store_u32(base, kSigninJobTable, 0x82413548);
  guest::store_u32(base, kDeviceJobTable, 0x82413628);

  guest::store_u32(base, kKind0BufferWord, kKind0Buffer);
  guest::store_u32(base, kKind1BufferWord, kKind1Buffer);
  for (uint32_t kind = 0; kind < 2; ++kind) {
    for (uint32_t player = 0; player < 4; ++player) {
      auto& context = guest::at<SaveContext>(base, save_context_address(player, kind));
      context.state = kSaveContextIdle;
      context.context.user = 254;
      context.kind_word = kind;
    }
  }
  guest::at<StorageOperation>(base, kStorageOperation).state = kStorageIdle;
  guest::at<StorageOperation>(base, kStorageOperation).context.user = 254;
  guest::at<SaveListManager>(base, kSaveListManager).content_type = 1;
  guest::at<FileJob>(base, kFileJob).handle = 0xFFFFFFFFu;
}

// The photo album's words and the image data its stores need.
namespace photo {

using namespace velra::game::photo;

constexpr uint32_t kAlbumActive = 0x83296D9C, kFileStep = 0x83983C5C;
constexpr uint32_t kInProgress = 0x83296D34, kCaptureBytes = 0x83983C54;
constexpr uint32_t kThumbnails = 0x83296D1C, kMarkers = 0x82D9D554;
constexpr uint32_t kNameBytes = 0x8398A37C, kNameWord = 0x82D9CAD4;
constexpr uint32_t kContentRoot = 0x822A34E0, kFileNameFormat = 0x822A35E8;
constexpr uint32_t kDisplayFormats = 0x82E71888;
// Game-image data placed here.
constexpr uint32_t kMessage = 0x82F01000, kText = 0x82F02000, kFormatTable = 0x82F03000;
constexpr uint32_t kThumbObject = 0x83100000, kThumbTable = 0x83100010, kPng = 0x83100100;
constexpr uint32_t kThumbData = 0x82A79000;
constexpr uint32_t kImageBytes = 1536;
constexpr uint8_t kPngBytes[20] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0,    0,
                                   0,    0,   'I', 'E', 'N',  'D',  0xAE, 0x42, 0x60, 0x82};

// The thumbnail object's image call (at kThumbData): the PNG at kPng. The
// caller puts it into the indirect-call table.
inline void thumbnail_png(PPCContext& ctx, uint8_t*) { ctx.r3 = kPng; }

// Names, formats and texts of the album, the failed-save notice.
inline void place_photo_data(uint8_t* base) {
  put_text(base, kContentRoot, "ph");
  put_text(base, kImageSuffix, ":\\img");
  put_text(base, kInfoSuffix, ":\\inf");
  put_text(base, kThreeDigitFormat, "%03d");
  put_text(base, kFourDigitFormat, "%04d");
  put_text(base, 0x822A75F4, "%02d");
  put_text(base, kFileNameFormat, "PH%02d%02d%02d%02d%02d%02d%c%c%s%s%s%s%c%c%c%c%c%c%d");
  put_text(base, kNameBytes, "abcdef");
  guest::store_u8(base, kMarkers, 255);
  guest::store_u8(base, kMarkers + 1, 255);
  guest::store_u16(base, kText, 'P');
  guest::store_u16(base, kText + 2, 0);
  for (uint32_t column = 0; column < 16; ++column)
    guest::store_u32(base, kFormatTable + 4 * column, kText);
  guest::store_u32(base, kDisplayFormats, kFormatTable);
  for (uint32_t i = 0; i < 27; ++i) guest::store_u32(base, kMessage + 4 * i, kText);
  for (uint32_t id = 0; id < 8; ++id) guest::store_u32(base, kOneButtonMessages + 4 * id, kMessage);
  guest::copy_to_guest(base, kPng, kPngBytes, sizeof(kPngBytes));
  guest::store_u32(base, kThumbObject, kThumbTable);
  guest::store_u32(base, kThumbTable + 12, kThumbData);
  for (uint32_t slot = 0; slot < kSlotCount; ++slot)
    guest::store_u32(base, kThumbnails + 4 * slot, kThumbObject);
  guest::store_u32(base, kCaptureBytes, kImageBytes);
}

// A photo waiting in slot, its bytes made from the slot number.
inline std::vector<uint8_t> put_photo(uint8_t* base, uint32_t slot, uint32_t bytes = kImageBytes) {
  std::vector<uint8_t> image(bytes);
  for (size_t k = 0; k < image.size(); ++k) image[k] = static_cast<uint8_t>(k * 13 + slot + 1);
  guest::copy_to_guest(base, kSlotImages + slot * kSlotImageStride, image.data(), image.size());
  guest::store_u32(base, kSlotImageBytes + 4 * slot, bytes);
  guest::store_u32(base, kSlotFull + 4 * slot, 1);
  return image;
}

}  // namespace photo

}  // namespace velra::test::save_world
