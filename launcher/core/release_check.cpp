/*
 * Finds the newest release and reports through the channel whether it can be installed.
 * CheckForUpdate resets the shared progress, fetches the release JSON, takes the tag and the asset
 * addresses out of it by text search, and compares the tag with the running version. The parsing
 * functions keep no state, so the channel's progress is the one thing carried over between checks.
 */
#include "core/release_check.h"

#include <algorithm>
#include <climits>

#include "core/text.h"

namespace launcher {

std::string FindJsonString(const std::string& json, const std::string& key, size_t start,
                           size_t* end) {
  const std::string needle = "\"" + key + "\"";
  size_t at = json.find(needle, start);
  if (at == std::string::npos) return {};
  // Takes the first colon after the key; only whitespace may stand between it and the opening
  // quote of the value.
  size_t colon = json.find(':', at + needle.size());
  if (colon == std::string::npos) return {};
  size_t i = colon + 1;
  while (i < json.size() &&
         (json[i] == ' ' || json[i] == '\t' || json[i] == '\r' || json[i] == '\n'))
    ++i;
  if (i >= json.size() || json[i] != '"') return {};
  std::string out;
  ++i;
  while (i < json.size() && json[i] != '"') {
    // An escape is reduced to the character after the backslash, so \" does not end the string and
    // \/ becomes /.
    if (json[i] == '\\' && i + 1 < json.size()) {
      out.push_back(json[i + 1]);
      i += 2;
    } else {
      out.push_back(json[i]);
      ++i;
    }
  }
  if (end) *end = i;
  return out;
}

std::vector<int32_t> ParseVersion(const std::wstring& text) {
  std::vector<int32_t> out;
  bool inRun = false;
  int64_t value = 0;
  for (wchar_t c : text) {
    // value never exceeds INT32_MAX before the multiplication, so the 64-bit product cannot
    // overflow.
    if (c >= L'0' && c <= L'9') {
      // Digit runs beyond the 32-bit range saturate.
      value = std::min<int64_t>(value * 10 + (c - L'0'), INT32_MAX);
      inRun = true;
    } else if (inRun) {
      out.push_back(static_cast<int32_t>(value));
      value = 0;
      inRun = false;
    }
  }
  if (inRun) out.push_back(static_cast<int32_t>(value));
  return out;
}

bool IsNewerVersion(const std::wstring& releaseTag, const std::wstring& current) {
  std::vector<int32_t> a = ParseVersion(releaseTag), b = ParseVersion(current);
  size_t n = std::max(a.size(), b.size());
  // Missing parts count as zero: v1.2 equals v1.2.0, and v1.10 beats v1.9 because 10 > 9 is
  // compared as numbers.
  a.resize(n, 0);
  b.resize(n, 0);
  for (size_t i = 0; i < n; ++i) {
    if (a[i] != b[i]) return a[i] > b[i];
  }
  return false;
}

ReleaseAssets PickReleaseAssets(const std::string& json) {
  ReleaseAssets assets;
  size_t index = 0;
  for (;;) {
    size_t end = 0;
    std::string address = FindJsonString(json, "browser_download_url", index, &end);
    if (address.empty()) break;
    // Resuming at the closing quote makes each pass move forward, so the loop ends.
    index = end;
    size_t slash = address.rfind('/');
    std::string name = slash == std::string::npos ? address : address.substr(slash + 1);
    // The suffix below has 10 characters: this keeps size() - 10 from wrapping and demands a name
    // in front of it.
    if (name.size() < 11) continue;
    if (name.compare(name.size() - 10, 10, "-win64.zip") == 0) {
      assets.zipUrl = Widen(address);
      assets.zipName = Widen(name);
    } else if (name == "SHA256SUMS.txt") {
      assets.sumsUrl = Widen(address);
    }
  }
  return assets;
}

void CheckForUpdate(UpdateChannel& channel, const HttpGetFn& httpGet) {
  channel.Post([](UpdateProgress& p) {
    // Saved first, because the reset on the next line would lose an interrupted update.
    const bool repairNeeded = p.repairNeeded;
    p = UpdateProgress{};
    p.repairNeeded = repairNeeded;
    p.busy = true;
    p.checkStarted = true;
    p.message = L"Looking for a new version...";
  });
  channel.StepRunning(0, std::wstring(L"Contacting ") + kWebHost, -1.0f);
  std::wstring address = kDefaultReleaseUrl;
  if (auto overrideUrl = UpdateUrlOverride()) address = *overrideUrl;
  std::string body;
  std::wstring error;
  if (!httpGet(address, &body, nullptr, {}, error)) {
    channel.StepFailed(0, L"Check failed", error);
    return;
  }
  std::wstring tag = Widen(FindJsonString(body, "tag_name", 0, nullptr));
  ReleaseAssets assets = PickReleaseAssets(body);
  // An update needs the zip and its checksum file, so a release lacking either is refused here.
  if (tag.empty() || assets.zipUrl.empty() || assets.sumsUrl.empty()) {
    channel.StepFailed(0, L"Check failed",
                       L"The latest release on GitHub has no Windows download.");
    return;
  }
  channel.StepDone(0, L"Latest version: " + tag);
  bool newer = IsNewerVersion(tag, std::wstring(L"v") + kLauncherVersionW);
  channel.Post([&](UpdateProgress& p) {
    p.busy = false;
    p.releaseTag = tag;
    // A pending repair offers the release even when its version is not newer.
    p.updateAvailable = newer || p.repairNeeded;
    p.zipUrl = assets.zipUrl;
    p.sumsUrl = assets.sumsUrl;
    p.zipName = assets.zipName;
    p.message = newer ? tag + L" is available. Press INSTALL UPDATE to download and install it."
                : p.repairNeeded ? L"An update was interrupted. Press INSTALL UPDATE to install " +
                                       tag + L" and repair the installation."
                                 : L"You have the latest version.";
  });
}

}  // namespace launcher
