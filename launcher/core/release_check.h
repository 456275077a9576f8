// The update check: asks the release service for the latest release, picks the
// Windows zip and the checksum file out of the answer and compares versions.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/http.h"
#include "core/update_progress.h"

namespace launcher {

// Plain text search for "key": "value" from start; empty when the value is not
// a string. *end receives the index of the closing quote (or the text length).
std::string FindJsonString(const std::string& json, const std::string& key, size_t start,
                           size_t* end);

// Every run of decimal digits is one number; everything else separates.
std::vector<int32_t> ParseVersion(const std::wstring& text);
bool IsNewerVersion(const std::wstring& releaseTag, const std::wstring& current);

struct ReleaseAssets {
  std::wstring zipUrl, zipName, sumsUrl;
};
// Scans every "browser_download_url"; the last matching asset of each kind wins.
ReleaseAssets PickReleaseAssets(const std::string& json);

using HttpGetFn = std::function<bool(const std::wstring& address, std::string* body,
                                     const std::filesystem::path* file,
                                     const HttpProgress& progress, std::wstring& error)>;

// The check job (step 0). Reports only through the channel.
void CheckForUpdate(UpdateChannel& channel, const HttpGetFn& httpGet);

}  // namespace launcher
