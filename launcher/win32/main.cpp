// The launcher program: start-up, the main window and its message loop, the
// paint routine, the photo example windows and the platform services.
#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>
#include <shellapi.h>
#include <shlwapi.h>

#include <array>
#include <cmath>
#include <memory>
#include <system_error>

#include "core/controller.h"
#include "core/game_launch.h"
#include "core/housekeeping.h"
#include "core/pages.h"
#include "core/release_check.h"
#include "core/window_geometry.h"
#include "orun/host_thread.h"
#include "win32/gdiplus_canvas.h"
#include "win32/win_services.h"

namespace launcher::win32 {
namespace {

using namespace Gdiplus;

// These messages carry results from worker threads to the window's thread, where MainWndProc may
// change g_app without a lock.
constexpr UINT WM_GAME_EXITED = WM_APP + 1;
constexpr UINT WM_UPDATE_PROGRESS = WM_APP + 2;
// The start's save backup ended; lParam owns its problem text (a new wstring).
constexpr UINT WM_SAVES_BACKED_UP = WM_APP + 3;
constexpr wchar_t kClassName[] = L"VELRAReruvePublicLauncher";
constexpr wchar_t kExampleClassName[] = L"VELRAReruvePhotoExample";

// The folder of the launcher's own program file. Run sets it before it starts a thread, as the
// update job reads it too.
fs::path g_baseDir;
// False when the loaded settings file must not be saved over (see LoadSettings).
bool g_settingsWritable = true;
// Null until CreateWindowExW has returned in Run, so code that runs during window creation must
// use its own hwnd.
HWND g_mainWindow = nullptr;
HINSTANCE g_instance = nullptr;
App g_app;
// The index is the numeric value of Picture, and entry i comes from resource 101 + i. An entry is
// null when its picture could not be loaded.
std::array<Bitmap*, 5> g_pictures{};  // background, logo, controller, example 104, example 105
// The background already scaled to the client area. WM_SIZE drops it and PaintWindow builds it
// again, which saves a costly resampling on each repaint.
Bitmap* g_backgroundCache = nullptr;
bool g_exampleClassRegistered = false;
XInputPads g_pads;

// Runs on a detached thread and owns the process handle. It only posts a message, so the
// launcher's state is changed on the window's thread.
void WaitForGameExit(HANDLE process) {
  WaitForSingleObject(process, INFINITE);
  CloseHandle(process);
  PostMessageW(g_mainWindow, WM_GAME_EXITED, 0, 0);
}

void OpenExampleWindow(Bitmap* b, const wchar_t* title);

void RunCheck();
void RunInstall();

class WinServices : public Services {
 public:
  // The channel's callback may run on the job's thread, so it just posts; MainWndProc then picks
  // up the progress through OnUpdateProgress.
  WinServices() : channel_([] { PostMessageW(g_mainWindow, WM_UPDATE_PROGRESS, 0, 0); }) {}

  void SaveSettings(const LauncherSettings& s) override {
    if (g_settingsWritable) SaveSettingsFile(s, g_baseDir, Files());
  }
  Existence FileExists(const fs::path& p) override { return Files().Exists(p); }
  bool StartGame(const std::wstring& commandLine, const fs::path& workDir,
                 uint32_t& systemError) override {
    // CreateProcessW may write into its command line, so it gets a writable copy with a
    // terminator.
    std::wstring buffer = commandLine;
    buffer.push_back(L'\0');
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(nullptr, buffer.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        workDir.c_str(), &si, &pi)) {
      systemError = GetLastError();
      return false;
    }
    CloseHandle(pi.hThread);
    const HANDLE process = pi.hProcess;
    // A set error code means that no thread was started and the handle is still owned here.
    // Otherwise WaitForGameExit closes it.
    if (orun::StartDetachedThread([process] { WaitForGameExit(process); })) {
      CloseHandle(process);  // no waiter: the running message stays until replaced
    }
    return true;
  }
  // Asks for write access with no sharing. Windows refuses that with a sharing violation while the
  // program file is being run, or while something else holds it open. Other errors, such as a
  // missing file, count as not running.
  bool IsGameRunning() override {
    HANDLE h = CreateFileW(GameExecutablePath(g_baseDir).c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                           nullptr, OPEN_EXISTING, 0, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
      CloseHandle(h);
      return false;
    }
    return GetLastError() == ERROR_SHARING_VIOLATION;
  }
  PadInputMask PollGamepads(bool& anyOpen, ControllerStyle& style) override {
    return g_pads.Poll(anyOpen, style);
  }
  void SetTimer(int id, int ms) override { ::SetTimer(g_mainWindow, id, ms, nullptr); }
  void KillTimer(int id) override { ::KillTimer(g_mainWindow, id); }
  UpdateChannel& Updates() override { return channel_; }
  void StartUpdateThread(UpdateJob job) override {
    // One job at a time: a request made while another job holds the channel is dropped.
    if (!channel_.TryBeginJob()) return;
    ::SetTimer(g_mainWindow, kUpdateTimerId, kUpdateTimerMs, nullptr);
    // RunJob wraps the chosen function on the new thread. If the thread can't be started, the
    // error goes into the channel, because RunJob will not be there to report an end.
    const std::error_code error = orun::StartDetachedThread(
        [this, job] { channel_.RunJob(job == UpdateJob::Check ? RunCheck : RunInstall); });
    if (error) channel_.ReportException(error.message());
  }
  void RestartLauncher() override {
    // Quoting keeps a path with spaces in one piece.
    std::wstring buffer = QuoteArgument(GetModulePath());
    buffer.push_back(L'\0');
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(nullptr, buffer.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        g_baseDir.c_str(), &si, &pi)) {
      // If the new launcher can't be started, this one stays open.
      return;
    }
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    // DestroyWindow sends no WM_CLOSE, so the MayClose check is not made on this path. It must be
    // called on the thread that created the window.
    DestroyWindow(g_mainWindow);
  }
  void OpenLogsFolder() override {
    const fs::path logs = g_baseDir / "out" / "game" / "logs";
    // Created first, so that there is a folder to open even before any log has been written.
    Files().CreateDirectories(logs);
    ShellExecuteW(nullptr, L"open", logs.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
  }
  void OpenExampleWindow(Picture picture, const wchar_t* title) override {
    // The qualifier is needed, since this method hides the free function of the same name.
    win32::OpenExampleWindow(g_pictures[static_cast<size_t>(picture)], title);
  }
  uint32_t TickCount() override { return GetTickCount(); }

 private:
  UpdateChannel channel_;
};

// Lets the free functions that run as jobs reach the services; set once in Run.
WinServices* g_services = nullptr;

bool HttpGetWin(const std::wstring& a, std::string* body, const fs::path* file,
                const HttpProgress& progress, std::wstring& error) {
  WinHttpTransport transport;
  return HttpGet(transport, a, body, file, progress, error);
}

void RunCheck() { CheckForUpdate(g_services->Updates(), HttpGetWin); }

// The hasher and the extractor live on this thread's stack and env only points to them, so they
// last just for the InstallUpdate call.
void RunInstall() {
  CngSha256 sha;
  TarExeExtractor tar;
  InstallEnvironment env;
  env.httpGet = HttpGetWin;
  env.hasher = &sha;
  env.extractor = &tar;
  env.files = &Files();
  env.isGameRunning = [] { return g_services->IsGameRunning(); };
  env.baseDir = g_baseDir;
  env.stagingDir = UpdateStagingDir(TempFolder());
  env.launcherExe = GetModulePath();
  InstallUpdate(g_services->Updates(), env);
}

// Decodes a picture embedded in the program as raw data and returns null on failure. The caller
// owns the bitmap and must delete it before GDI+ is shut down.
Bitmap* LoadResourceBitmap(int id) {
  HRSRC res = FindResourceW(g_instance, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(10) /* RT_RCDATA */);
  if (!res) return nullptr;
  HGLOBAL data = LoadResource(g_instance, res);
  DWORD size = SizeofResource(g_instance, res);
  const void* bytes = data ? LockResource(data) : nullptr;
  if (!bytes || size == 0) return nullptr;
  using CreateStreamFn = IStream*(WINAPI*)(const BYTE*, UINT);
  // The full system path keeps a file of the same name in another folder from being loaded. The
  // function is fetched by ordinal rather than by name and wraps the bytes in a stream.
  HMODULE shlwapi = LoadLibraryW((SystemFolder() + L"\\shlwapi.dll").c_str());
  auto create = shlwapi ? reinterpret_cast<CreateStreamFn>(reinterpret_cast<void*>(
                              GetProcAddress(shlwapi, MAKEINTRESOURCEA(12))))
                        : nullptr;
  IStream* stream = create ? create(static_cast<const BYTE*>(bytes), size) : nullptr;
  if (!stream) return nullptr;
  Bitmap* bitmap = new Bitmap(stream);
  // The bitmap holds its own reference to the stream, so only the one taken here is given up.
  stream->Release();
  if (bitmap->GetLastStatus() != Ok) {
    delete bitmap;
    return nullptr;
  }
  return bitmap;
}

// Paints in layers on an off-screen bitmap: cached background, shade on the main page, then the
// page itself. The finished picture reaches the window in one draw, which avoids flicker.
void PaintWindow(HWND hwnd) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  RECT rc;
  GetClientRect(hwnd, &rc);
  // A minimised window has an empty client area, but a bitmap needs at least one pixel each way.
  const int w = std::max<LONG>(1, rc.right - rc.left);
  const int h = std::max<LONG>(1, rc.bottom - rc.top);
  if (!g_backgroundCache || static_cast<int>(g_backgroundCache->GetWidth()) != w ||
      static_cast<int>(g_backgroundCache->GetHeight()) != h) {
    delete g_backgroundCache;
    g_backgroundCache = new Bitmap(w, h, PixelFormat32bppPARGB);
    Graphics bg(g_backgroundCache);
    bg.SetInterpolationMode(InterpolationModeHighQualityBicubic);
    bg.SetPixelOffsetMode(PixelOffsetModeHighQuality);
    if (Bitmap* pic = g_pictures[0]) {
      const Fit c =
          Cover(static_cast<float>(w), static_cast<float>(h), static_cast<float>(pic->GetWidth()),
                static_cast<float>(pic->GetHeight()));
      bg.DrawImage(pic, c.x, c.y, c.width, c.height);
    } else {
      SolidBrush fill{Color(kColorDarkBlue)};
      bg.FillRectangle(&fill, 0, 0, w, h);
    }
  }
  Bitmap back(w, h, PixelFormat32bppPARGB);
  {
    // The inner block ends the Graphics, and with it any pending drawing, before the bitmap is
    // used as a source below.
    Graphics g(&back);
    g.DrawImage(g_backgroundCache, 0, 0, w, h);
    g.SetSmoothingMode(SmoothingModeAntiAlias);
    g.SetTextRenderingHint(TextRenderingHintAntiAliasGridFit);
    g.SetInterpolationMode(InterpolationModeHighQualityBicubic);
    if (g_app.page == Page::Main) {
      // Canvas height 620 in window pixels: a scale of 1.5 and an offset of 10 give 1.5 * 620 + 10
      // = 940. The shade is drawn before the transform is set, so it spans the full window width.
      const float y0 = g_app.canvasScale * 620 + g_app.canvasOffsetY;
      // Fades from clear to alpha 0xAA. The ends lie 2 pixels beyond the filled area, so the
      // gradient doesn't wrap inside it.
      LinearGradientBrush shade(PointF(0, y0 - 2), PointF(0, h + 2.0f), Color(0x00082454),
                                Color(0xAA082454));
      shade.SetWrapMode(WrapModeTileFlipXY);
      g.FillRectangle(&shade, 0.0f, y0, static_cast<float>(w), h - y0);
    }
    // With prepending, the call made last acts first: a point is scaled and then moved, x * scale
    // + offset. Swapping the two calls would scale the offset as well.
    g.TranslateTransform(g_app.canvasOffsetX, g_app.canvasOffsetY, MatrixOrderPrepend);
    g.ScaleTransform(g_app.canvasScale, g_app.canvasScale, MatrixOrderPrepend);
    GdiplusCanvas canvas(g, g_pictures);
    Frame frame{g_app, canvas};
    PaintPage(frame);
  }
  {
    // This Graphics must be gone before EndPaint releases the device context.
    Graphics screen(dc);
    screen.DrawImage(&back, 0, 0, w, h);
  }
  EndPaint(hwnd, &ps);
}

void Repaint(HWND hwnd) { InvalidateRect(hwnd, nullptr, FALSE); }

void SetCursorFromHover() {
  SetCursor(LoadCursorW(nullptr, g_app.hoverId >= 0 ? IDC_HAND : IDC_ARROW));
}

// Turns window messages into calls on g_app. The handlers return whether something visible
// changed, and repaintIf then asks for a new paint. Cases that break out of the switch go on to
// DefWindowProcW.
LRESULT CALLBACK MainWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  auto repaintIf = [hwnd](bool r) {
    if (r) Repaint(hwnd);
    return LRESULT{0};
  };
  switch (msg) {
    case WM_SIZE: {
      RECT rc;
      GetClientRect(hwnd, &rc);
      // The mapping must follow the new size before the next paint and mouse message, as both work
      // with its scale and offsets.
      UpdateCanvasMapping(g_app, static_cast<float>(rc.right - rc.left),
                          static_cast<float>(rc.bottom - rc.top));
      delete g_backgroundCache;
      g_backgroundCache = nullptr;
      Repaint(hwnd);
      return 0;
    }
    case WM_GETMINMAXINFO: {
      // The smallest client area is 800 by 450; Windows wants the outer size, so the frame is
      // added.
      RECT r{0, 0, 800, 450};
      AdjustWindowRectEx(&r, WS_OVERLAPPEDWINDOW, FALSE, 0);
      auto* info = reinterpret_cast<MINMAXINFO*>(lp);
      info->ptMinTrackSize.x = r.right - r.left;
      info->ptMinTrackSize.y = r.bottom - r.top;
      return 0;
    }
    case WM_PAINT: PaintWindow(hwnd); return 0;
    // Claims that the background is erased. PaintWindow covers the whole client area, and erasing
    // first would flicker.
    case WM_ERASEBKGND: return 1;
    case WM_SETCURSOR:
      // Outside the client area the default handling shows the resize arrows.
      if (LOWORD(lp) == HTCLIENT) {
        SetCursorFromHover();
        return TRUE;
      }
      break;
    case WM_MOUSEMOVE: {
      // The coordinates are signed 16-bit values and can be negative: 0xFFFB must become -5, not
      // 65531.
      if (OnMouseMove(g_app, static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp)))) {
        SetCursorFromHover();
        Repaint(hwnd);
      }
      // Leave tracking ends once WM_MOUSELEAVE has been sent, so each move asks for it again.
      TRACKMOUSEEVENT tme{sizeof tme, TME_LEAVE, hwnd, 0};
      TrackMouseEvent(&tme);
      return 0;
    }
    case WM_MOUSELEAVE: return repaintIf(OnMouseLeave(g_app));
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
      return repaintIf(OnButtonUp(g_app, static_cast<short>(LOWORD(lp)),
                                  static_cast<short>(HIWORD(lp)), msg == WM_RBUTTONUP));
    case WM_KEYDOWN: return repaintIf(OnKeyDown(g_app, static_cast<unsigned>(wp)));
    case WM_SYSKEYDOWN: {
      bool handled = false;
      bool repaint = OnSysKeyDown(g_app, static_cast<unsigned>(wp), handled);
      // Keys that were not handled fall through to Windows, which keeps Alt+F4 working.
      if (handled) return repaintIf(repaint);
      break;
    }
    case WM_TIMER: return repaintIf(OnTimer(g_app, static_cast<int>(wp)));
    case WM_GAME_EXITED: return repaintIf(OnGameExited(g_app));
    case WM_UPDATE_PROGRESS: return repaintIf(OnUpdateProgress(g_app));
    case WM_SAVES_BACKED_UP: {
      // Takes over the string that the backup thread allocated, so it is freed on return.
      std::unique_ptr<std::wstring> problem(reinterpret_cast<std::wstring*>(lp));
      return repaintIf(OnSavesBackedUp(g_app, problem ? *problem : std::wstring()));
    }
    case WM_CLOSE:
      if (!MayClose(g_app)) {
        MessageBoxW(hwnd, L"An update is in progress. Please wait until it has finished.",
                    L"VELRA Reruve", MB_ICONINFORMATION);
        // Returning without DefWindowProcW keeps the window open.
        return 0;
      }
      break;
    case WM_DESTROY:
      // Closing and RestartLauncher both end up here, so the settings are saved on either path.
      g_services->SaveSettings(g_app.settings);
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

// Shows one picture, fitted into the window by FitInside. The bitmap is borrowed from g_pictures
// through the window's user data and must not be deleted here.
LRESULT CALLBACK ExampleWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    // The picture is fitted anew for each size, so the whole area is redrawn, not just the newly
    // exposed part.
    case WM_SIZE: InvalidateRect(hwnd, nullptr, FALSE); return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      RECT rc;
      GetClientRect(hwnd, &rc);
      {
        Graphics g(dc);
        g.Clear(Color(0xFF04122C));
        // The user data is null until OpenExampleWindow sets it after creation; a paint before
        // that shows just the plain colour.
        if (auto* b = reinterpret_cast<Bitmap*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA))) {
          g.SetInterpolationMode(InterpolationModeHighQualityBicubic);
          const Fit f =
              FitInside(static_cast<float>(rc.right), static_cast<float>(rc.bottom),
                        static_cast<float>(b->GetWidth()), static_cast<float>(b->GetHeight()));
          g.DrawImage(b, f.x, f.y, f.width, f.height);
        }
      }
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_KEYDOWN:
      if (wp == VK_ESCAPE) {
        DestroyWindow(hwnd);
        return 0;
      }
      break;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

// The primary monitor without the taskbar, with edges turned into a size: left 60 and right 1920
// give a width of 1860.
WorkArea DesktopWorkArea() {
  RECT work;
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  return WorkArea{work.left, work.top, work.right - work.left, work.bottom - work.top};
}

// The extra width and height that an overlapped window's frame adds to its client.
RECT FrameOf() {
  RECT r{0, 0, 100, 100};
  AdjustWindowRectEx(&r, WS_OVERLAPPEDWINDOW, FALSE, 0);
  return r;
}
// FrameOf starts from a client area of 100 by 100, so 100 comes off again: edges at -8 and 108
// give 116 - 100 = 16.
int FrameWidth() { return FrameOf().right - FrameOf().left - 100; }
int FrameHeight() { return FrameOf().bottom - FrameOf().top - 100; }

HICON AppIcon(int size) {
  return static_cast<HICON>(
      LoadImageW(g_instance, MAKEINTRESOURCEW(1), IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
}

void OpenExampleWindow(Bitmap* b, const wchar_t* title) {
  if (!b) return;
  // The window class is registered once and shared by later example windows; a failed attempt is
  // repeated on the next call.
  if (!g_exampleClassRegistered) {
    WNDCLASSEXW wc{sizeof wc};
    wc.lpfnWndProc = ExampleWndProc;
    wc.hInstance = g_instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hIcon = AppIcon(GetSystemMetrics(SM_CXICON));
    wc.hIconSm = AppIcon(GetSystemMetrics(SM_CXSMICON));
    wc.lpszClassName = kExampleClassName;
    g_exampleClassRegistered = RegisterClassExW(&wc) != 0;
  }
  const Placement p =
      ExampleWindowPlacement(DesktopWorkArea(), static_cast<int>(b->GetWidth()),
                             static_cast<int>(b->GetHeight()), FrameWidth(), FrameHeight());
  // The main window is the owner, so Windows destroys this one along with it. That happens before
  // Run deletes the bitmaps it shows.
  HWND wnd = CreateWindowExW(0, kExampleClassName, title, WS_OVERLAPPEDWINDOW, p.x, p.y, p.width,
                             p.height, g_mainWindow, nullptr, g_instance, nullptr);
  if (!wnd) return;
  SetWindowLongPtrW(wnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(b));
  ShowWindow(wnd, SW_SHOW);
  UpdateWindow(wnd);
}

// Must run before the first window is made. The newer call is looked up at run time, since older
// Windows versions lack it and a direct import would stop the program from starting there. If it
// is absent or refuses, the older call is used.
void SetDpiAwareness() {
  using SetContextFn = BOOL(WINAPI*)(HANDLE);
  HMODULE user32 = GetModuleHandleW(L"user32.dll");
  auto set = user32 ? reinterpret_cast<SetContextFn>(reinterpret_cast<void*>(
                          GetProcAddress(user32, "SetProcessDpiAwarenessContext")))
                    : nullptr;
  if (!set || !set(reinterpret_cast<HANDLE>(static_cast<intptr_t>(-4)))) SetProcessDPIAware();
}

// Windows lists a size once for each refresh rate and colour depth, so the result holds
// duplicates.
std::vector<Resolution> DisplayModes() {
  std::vector<Resolution> modes;
  DEVMODEW dm{};
  dm.dmSize = sizeof dm;
  for (DWORD i = 0; EnumDisplaySettingsW(nullptr, i, &dm); ++i) {
    modes.push_back({static_cast<int32_t>(dm.dmPelsWidth), static_cast<int32_t>(dm.dmPelsHeight)});
  }
  return modes;
}

// Sets up in a fixed order: base folder, housekeeping, GDI+, pictures, settings, window, save
// backup. It then runs the message loop and frees the drawing objects. The result is the process
// exit code, 1 if the main window can't be created.
int Run(HINSTANCE instance, int show) {
  g_instance = instance;
  SetDpiAwareness();
  g_baseDir = fs::path(GetModulePath()).parent_path();
  // An update stopped in its replace step is undone (or finished) before
  // anything else looks at the installation; the saves are backed up once the
  // window is up. Both only while no other launcher changes the installation.
  // The housekeeping outlives the window's end on its thread: never freed.
  auto* housekeepingJob = new StartupHousekeeping(Files(), g_baseDir);
  const StartupReport housekeeping = housekeepingJob->BeforeWindow();
  for (const std::wstring& line : housekeeping.logLines) AppendLauncherLog(g_baseDir, line);

  GdiplusStartupInput startup;
  ULONG_PTR token = 0;
  // GDI+ must be running before the first bitmap is loaded, and until the last one is deleted.
  GdiplusStartup(&token, &startup, nullptr);
  for (int i = 0; i < 5; ++i) g_pictures[i] = LoadResourceBitmap(101 + i);

  // Static, so the object outlives this call for detached threads that still use it.
  static WinServices services;
  g_services = &services;
  if (housekeeping.repairNeeded) {
    services.Updates().Post([](UpdateProgress& p) { p.repairNeeded = true; });
  }
  g_app.services = &services;
  g_app.baseDir = g_baseDir;
  const SettingsLoad settings = LoadSettings(g_baseDir, Files());
  g_app.settings = settings.settings;
  // Kept aside for SaveSettings, so a file that must not be overwritten stays untouched even at
  // WM_DESTROY.
  g_settingsWritable = settings.writable;
  // The size from the settings is passed along with the modes of the display, so the settings must
  // be loaded first.
  g_app.resolutions = BuildResolutions(DisplayModes(), g_app.settings.width, g_app.settings.height);
  if (!GameFilesPresent(g_app)) {
    g_app.SetStatus(L"Extract your game disc into \"extracted game files here\" to play.", true);
  }
  // The status is set in sequence: missing game files, then settings problems, then the
  // housekeeping result, which therefore has the last word.
  if (!settings.problems.empty()) g_app.SetStatus(SettingsLoadMessage(settings), true);
  if (!housekeeping.status.empty())
    g_app.SetStatus(housekeeping.status, housekeeping.statusIsError);
  g_app.startupNotice = housekeeping.status;

  WNDCLASSEXW wc{sizeof wc};
  wc.lpfnWndProc = MainWndProc;
  wc.hInstance = instance;
  wc.hIcon = AppIcon(GetSystemMetrics(SM_CXICON));
  wc.hIconSm = AppIcon(GetSystemMetrics(SM_CXSMICON));
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.lpszClassName = kClassName;
  RegisterClassExW(&wc);

  const Placement p = MainWindowPlacement(DesktopWorkArea(), FrameWidth(), FrameHeight());
  HWND hwnd = CreateWindowExW(0, kClassName, L"VELRA Reruve Launcher", WS_OVERLAPPEDWINDOW, p.x,
                              p.y, p.width, p.height, nullptr, nullptr, instance, nullptr);
  if (!hwnd) return 1;
  g_mainWindow = hwnd;
  ::SetTimer(hwnd, kPadCheckTimerId, kPadCheckTimerMs, nullptr);
  ShowWindow(hwnd, show);
  UpdateWindow(hwnd);

  // The save backup, then the removal of update leftovers, on a thread of
  // their own; PLAY starts no game until the backup has ended. Without the
  // thread they run here: the backup is not skipped.
  if (housekeepingJob->HoldsGuard()) {
    // Set before the job starts, so the flag is up whether the job runs on a thread or right here.
    g_app.savesBackingUp = true;
    // The thread may outlive the window and the globals: it keeps its own
    // copy of the folder.
    auto afterWindow = [housekeepingJob, baseDir = g_baseDir] {
      housekeepingJob->AfterWindow(
          UpdateStagingDir(TempFolder()),
          [](std::chrono::milliseconds ms) { Sleep(static_cast<DWORD>(ms.count())); },
          [&baseDir](const StartupReport& backup) {
            for (const std::wstring& line : backup.logLines) AppendLauncherLog(baseDir, line);
            // Ownership passes to the message. If posting fails, nobody will receive the string,
            // so it is deleted here.
            auto* problem = new std::wstring(backup.status);
            if (!PostMessageW(g_mainWindow, WM_SAVES_BACKED_UP, 0,
                              reinterpret_cast<LPARAM>(problem))) {
              delete problem;
            }
          });
    };
    // A set error code means that there is no thread. The job then runs here, and its message
    // waits in the queue until the loop below starts.
    if (orun::StartDetachedThread(afterWindow)) afterWindow();
  }

  MSG msg{};
  // GetMessageW gives 0 for WM_QUIT and -1 for an error; both end the loop.
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  // GDI+ objects must be deleted while the library is still running, so this comes before
  // GdiplusShutdown.
  delete g_backgroundCache;
  g_backgroundCache = nullptr;
  for (int i : {0, 3, 4, 1, 2}) {
    delete g_pictures[i];
    g_pictures[i] = nullptr;
  }
  GdiplusShutdown(token);
  // The value given to PostQuitMessage, which is 0 after a normal close.
  return static_cast<int>(msg.wParam);
}

}  // namespace
}  // namespace launcher::win32

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
  return launcher::win32::Run(instance, show);
}
