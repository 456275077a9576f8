// Smoke test of launcher.exe under Wine and Xvfb: lays out an installation in
// a temporary folder, left as an update stopped in its replace step leaves
// it. While this program holds the installation guard as an install does,
// a launcher started changes nothing and says so in its log. Once the guard
// is free, the launcher is started again: it saves a screenshot of its main
// page, presses Return, compares the stub game's recorded command line with
// the expected one (the game file the start put back runs), closes the window
// and checks the exit code, the settings file, the save backup, and that
// nothing of the update is left.
#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "core/game_launch.h"
#include "core/housekeeping.h"
#include "core/installation_guard.h"
#include "core/settings.h"
#include "core/text.h"
#include "core/update_journal.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

int Fail(const char* what) {
  std::fprintf(stderr, "smoke test failed: %s\n", what);
  return 1;
}

template <typename F>
bool WaitFor(F done, std::chrono::milliseconds limit) {
  auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    if (done()) return true;
    std::this_thread::sleep_for(100ms);
  }
  return done();
}

std::string ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool PngEncoder(CLSID& clsid) {
  UINT count = 0, size = 0;
  Gdiplus::GetImageEncodersSize(&count, &size);
  if (size == 0) return false;
  std::string buf(size, '\0');
  auto* codecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buf.data());
  Gdiplus::GetImageEncoders(count, size, codecs);
  for (UINT i = 0; i < count; ++i) {
    if (std::wstring(codecs[i].MimeType) == L"image/png") {
      clsid = codecs[i].Clsid;
      return true;
    }
  }
  return false;
}

// Copies the window's client area from the screen into a PNG file.
bool Screenshot(HWND hwnd, const fs::path& file) {
  RECT rc;
  GetClientRect(hwnd, &rc);
  POINT origin{0, 0};
  ClientToScreen(hwnd, &origin);
  const int w = rc.right, h = rc.bottom;
  if (w <= 0 || h <= 0) return false;
  HDC screen = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(screen);
  HBITMAP bmp = CreateCompatibleBitmap(screen, w, h);
  HGDIOBJ old = SelectObject(mem, bmp);
  BitBlt(mem, 0, 0, w, h, screen, origin.x, origin.y, SRCCOPY);
  SelectObject(mem, old);
  bool ok = false;
  {
    Gdiplus::Bitmap image(bmp, nullptr);
    CLSID png;
    ok = PngEncoder(png) && image.Save(file.c_str(), &png, nullptr) == Gdiplus::Ok;
  }
  DeleteObject(bmp);
  DeleteDC(mem);
  ReleaseDC(nullptr, screen);
  return ok;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 4)
    return Fail("usage: smoke_driver launcher.exe stub_game.exe screenshot.png [external]");
  Gdiplus::GdiplusStartupInput startup;
  ULONG_PTR token = 0;
  Gdiplus::GdiplusStartup(&token, &startup, nullptr);

  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  const fs::path base =
      fs::path(temp) / ("velra launcher smoke " + std::to_string(GetCurrentProcessId()));
  std::error_code ec;
  fs::remove_all(base, ec);
  fs::create_directories(base / "out" / "game");
  fs::create_directories(base / "extracted game files here");
  fs::copy_file(argv[1], base / "launcher.exe");
  std::ofstream(base / "extracted game files here" / "default.xex") << "disc";
  // The update had moved the game aside, put a new one in its place and added
  // a file when the launcher was ended.
  fs::copy_file(argv[2], base / "out" / "game" / "velra.exe.update-old");
  std::ofstream(base / "out" / "game" / "velra.exe") << "the new game, cut short";
  std::ofstream(base / "out" / "game" / "added.dll") << "added";
  launcher::UpdateJournal journal;
  journal.release = L"v9.0.0";
  journal.entries = {
      {launcher::UpdateJournal::Kind::Replaced, fs::path("out") / "game" / "velra.exe"},
      {launcher::UpdateJournal::Kind::Added, fs::path("out") / "game" / "added.dll"}};
  std::ofstream(launcher::UpdateJournalPath(base), std::ios::binary)
      << launcher::FormatUpdateJournal(journal);

  std::wstring cmd = L"\"" + (base / "launcher.exe").wstring() + L"\"";
  auto start = [&](PROCESS_INFORMATION& pi) {
    std::wstring line = cmd;
    STARTUPINFOW si{};
    si.cb = sizeof si;
    return CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, base.c_str(),
                          &si, &pi) != 0;
  };
  auto ended = [](PROCESS_INFORMATION& pi) {
    DWORD code = 99;
    if (WaitForSingleObject(pi.hProcess, 15000) != WAIT_OBJECT_0) {
      TerminateProcess(pi.hProcess, 3);
    } else {
      GetExitCodeProcess(pi.hProcess, &code);
    }
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return code == 0;
  };
  auto findWindow = [](HWND& hwnd) {
    return WaitFor(
        [&] { return (hwnd = FindWindowW(L"VELRAReruvePublicLauncher", nullptr)) != nullptr; },
        20s);
  };
  const fs::path logFile = base / "out" / "game" / "logs" / "launcher.log";

  int result = 0;
  HWND hwnd = nullptr;
  auto fail = [&](const char* what) {
    if (!result) result = Fail(what);
  };

  // A launcher started while an update is being installed (this program holds
  // the guard as an install does) changes nothing and says why.
  {
    fs::create_directories(base / "userdata");
    std::ofstream(base / "userdata" / "slot1.sav") << "saved";
    launcher::InstallationGuard installing = launcher::InstallationGuard::Take(base, true);
    if (!installing.held()) return Fail("the guard could not be taken");
    PROCESS_INFORMATION pi{};
    if (!start(pi)) return Fail("launcher.exe did not start");
    std::string want = launcher::Narrow(launcher::kUpdateInOtherWindowMessage) + "\r\n";
    if (!findWindow(hwnd)) {
      fail("no launcher window while the guard is held");
    } else if (ReadBytes(logFile).find(want) == std::string::npos) {
      fail("the launcher's log does not say that an update is being installed elsewhere");
    }
    if (!fs::exists(launcher::UpdateJournalPath(base)) ||
        !fs::exists(base / "out" / "game" / "velra.exe.update-old") ||
        !fs::exists(base / "out" / "game" / "added.dll") || fs::exists(base / "save-backup")) {
      fail("a launcher changed the installation while another held the guard");
    }
    if (hwnd) PostMessageW(hwnd, WM_CLOSE, 0, 0);
    if (!ended(pi)) fail("the launcher started while the guard was held did not exit with 0");
    fs::remove(logFile, ec);
    hwnd = nullptr;
  }
  if (result) return result;

  PROCESS_INFORMATION pi{};
  if (!start(pi)) return Fail("launcher.exe did not start");
  if (!findWindow(hwnd)) {
    fail("no launcher window");
  } else {
    wchar_t title[128] = {};
    GetWindowTextW(hwnd, title, 128);
    if (std::wstring(title) != L"VELRA Reruve Launcher") fail("window title");
    std::this_thread::sleep_for(1500ms);  // first paint
    if (argc >= 5 && std::wstring(argv[4]) == L"external") {
      // A capturer outside Wine reads the screen: tell it where the client area is
      // and wait until it has taken the picture.
      RECT rc;
      GetClientRect(hwnd, &rc);
      POINT origin{0, 0};
      ClientToScreen(hwnd, &origin);
      const fs::path ready = fs::path(argv[3]).concat(L".ready");
      std::ofstream(ready) << origin.x << ' ' << origin.y << ' ' << rc.right << ' ' << rc.bottom
                           << '\n';
      if (!WaitFor([&] { return !fs::exists(ready); }, 20s)) fail("no screenshot taken");
    } else if (!Screenshot(hwnd, argv[3])) {
      fail("screenshot");
    }
    PostMessageW(hwnd, WM_KEYDOWN, VK_RETURN, 0);
    const fs::path record = base / "stub_command_line.txt";
    if (!WaitFor([&] { return fs::exists(record) && fs::file_size(record) > 0; }, 15s)) {
      fail("the stub game was not started");
    } else {
      std::this_thread::sleep_for(300ms);
      std::string bytes = ReadBytes(record);
      std::wstring line(reinterpret_cast<const wchar_t*>(bytes.data()),
                        bytes.size() / sizeof(wchar_t));
      std::wstring expected = launcher::BuildGameCommandLine(launcher::LauncherSettings{}, base);
      if (line != expected) {
        std::fwprintf(stderr, L"got:      %ls\nexpected: %ls\n", line.c_str(), expected.c_str());
        fail("command line");
      }
    }
    const std::string ini = ReadBytes(base / "config" / "launcher.ini");
    std::string want;
    for (char c : launcher::FormatSettingsIni(launcher::LauncherSettings{})) {
      if (c == '\n') want += '\r';
      want += c;
    }
    if (ini != want) fail("config\\launcher.ini does not hold the defaults");
    if (fs::exists(launcher::UpdateJournalPath(base)) ||
        fs::exists(base / "out" / "game" / "velra.exe.update-old") ||
        fs::exists(base / "out" / "game" / "added.dll")) {
      fail("the interrupted update was not undone");
    }
    if (!WaitFor([&] { return ReadBytes(base / "save-backup" / "slot1.sav") == "saved"; }, 15s)) {
      fail("the saves were not backed up");
    }
    const std::string log = ReadBytes(logFile);
    if (log.find("The update to v9.0.0 was interrupted. Your previous version was restored.\r\n") ==
        std::string::npos) {
      fail("the launcher's log does not say the update was undone");
    }
    PostMessageW(hwnd, WM_CLOSE, 0, 0);
  }
  if (!ended(pi)) fail("the launcher did not exit with 0");
  fs::remove_all(base, ec);
  Gdiplus::GdiplusShutdown(token);
  if (result == 0) std::printf("launcher smoke test passed\n");
  return result;
}
