// Guest globals of the photo slots and the photo file transfers, shared by
// the capture, the image and info files and the album sequencer.
#pragma once

#include <cstdint>
#include <string>

#include "guest.h"

namespace velra::game::photo {

constexpr uint32_t kSlotCount = 4;
constexpr uint32_t kSlotImages = 0x82E96CA0;  // 1 MiB of image bytes per slot
constexpr uint32_t kSlotImageStride = 0x100000;
constexpr uint32_t kSlotImageBytes = 0x83296CA4;   // + 4i, a multiple of 512
constexpr uint32_t kSlotInfoRecords = 0x82E96490;  // + 512i; slot 0's also takes reads
constexpr uint32_t kInfoRecordSize = 512;
constexpr uint32_t kSlotFirstNumber = 0x83296D74;   // + 4i
constexpr uint32_t kSlotSecondNumber = 0x83296CD8;  // + 4i
constexpr uint32_t kSlotZoom = 0x82E96C90;          // + 4i

// Image files are written unbuffered, in whole 512-byte sectors: a photo's
// byte count is raised to the next multiple of 512.
inline uint32_t round_to_sector(uint32_t bytes) { return (bytes + 511) & ~511u; }

constexpr uint32_t kFileHandle = 0x83296D2C;         // -1 after a failed open
constexpr uint32_t kOverlapped = 0x82E96468;         // 20 bytes; +0 status
constexpr uint32_t kReadBuffer = 0x82E9647C;         // buffer of the last image read
constexpr uint32_t kStartError = 0x82E96488;         // last error after a start
constexpr uint32_t kTextureHeaderWord = 0x82E9648C;  // the photo texture header
constexpr uint32_t kReadByteCount = 0x83296CD4;
constexpr uint32_t kOutcome = 0x83296D70;  // 1 ok, 0 failed
constexpr uint32_t kStoringSlot = 0x83296D30;

// Album words shared by the capture, the album sequencer, the photo storage
// check and the view settings.
// Slot i's word is non-zero while the slot holds a photo still to be stored:
// the capture sets 1, and each store of the photo that fails adds one. A
// photo whose store failed kStoreAttempts times leaves its slot.
constexpr uint32_t kSlotFull = 0x83296D88;       // + 4i
constexpr uint32_t kCaptureSlot = 0x83296DA4;    // the slot the current capture fills
constexpr uint32_t kEncoderBuffer = 0x83296DA8;  // the encoder's output while a capture runs
constexpr uint32_t kAlbumState = 0x83296DB0;     // 1 store requested, 4 photo stored
constexpr uint32_t kAlbumStoreFailed = 12;       // album state: the store failed, photo kept
constexpr uint32_t kStoreAttempts = 3;
constexpr uint32_t kCheckState = 0x83296CA0;  // storage check: 0 idle, 1-5 running

constexpr uint32_t kPhotoTextureHeader = 0x83296D3C;
constexpr uint32_t kPhysicalBlockWord = 0x833B89A4;
constexpr uint32_t kDecodeFlag = 0x82D9D5CC;
constexpr uint32_t kLoadBufferWord = 0x83983C48;

constexpr uint32_t kInfoSuffix = 0x822A3500;  // game image strings
constexpr uint32_t kImageSuffix = 0x822A34EC;
constexpr uint32_t kThreeDigitFormat = 0x822A3514;
constexpr uint32_t kFourDigitFormat = 0x822A351C;

constexpr uint32_t kPending = 997;        // transfer started, not finished
constexpr uint32_t kStatusPending = 259;  // overlapped status while pending

constexpr uint32_t kPathBytes = 260;

// Root name and suffix into a path buffer of kPathBytes. Both come from guest
// strings; the copy is cut to the buffer so a long name cannot run past it.
inline void build_path(uint8_t* base, uint32_t path, uint32_t root, uint32_t suffix) {
  std::string text = guest::read_cstring(base, root, kPathBytes);
  text += guest::read_cstring(base, suffix, kPathBytes);
  if (text.size() > kPathBytes - 1) text.resize(kPathBytes - 1);
  guest::copy_to_guest(base, path, text.c_str(), text.size() + 1);
}

}  // namespace velra::game::photo
