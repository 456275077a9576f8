// The runtime object: owns the guest memory image and the kernel state for the
// life of the process, installs the translated game's function table and
// resolves indirect guest calls.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>

#include "orun/image_info.h"
#include "orun/memory.h"

namespace orun {

// Status words: success below 0x40000000.
using Status = uint32_t;
constexpr Status kStatusSuccess = 0x00000000;
constexpr Status kStatusUnsuccessful = 0xC0000001;
constexpr Status kStatusInvalidParameter = 0xC000000D;
constexpr Status kStatusNoMemory = 0xC0000017;
constexpr Status kStatusNotFound = 0xC0000225;
constexpr Status kStatusAlreadyInitialized = 0xC0000189;
inline bool StatusSucceeded(Status status) { return status < 0x40000000u; }

class Runtime {
 public:
  Runtime(std::filesystem::path game_data_root, std::filesystem::path user_data_root,
          std::filesystem::path update_data_root, std::filesystem::path cache_root,
          std::filesystem::path metadata_root);
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  // The runtime of this process, or null before one was constructed.
  static Runtime* instance();

  // Checks the image description, reserves guest memory and fills the
  // indirect-call table from the function table.
  Status Setup(const PPCImageInfo& image);

  Memory& memory() { return *memory_; }
  const PPCImageInfo& image() const { return image_; }

  const std::filesystem::path& game_data_root() const { return game_data_root_; }
  const std::filesystem::path& user_data_root() const { return user_data_root_; }
  const std::filesystem::path& update_data_root() const { return update_data_root_; }
  const std::filesystem::path& cache_root() const { return cache_root_; }
  const std::filesystem::path& metadata_root() const { return metadata_root_; }

 private:
  std::filesystem::path game_data_root_, user_data_root_, update_data_root_, cache_root_,
      metadata_root_;
  Memory* memory_;
  PPCImageInfo image_{};
};

// Installs a function table into guest memory: checks that it is sorted and
// inside the code range, writes one indirect-call slot per entry, and makes it
// the table ResolveIndirectFunction searches. Returns a failure status for a
// table that is out of order or outside the code range; nothing is written then.
Status InstallFunctionTable(Memory& memory, const PPCImageInfo& image);

}  // namespace orun
