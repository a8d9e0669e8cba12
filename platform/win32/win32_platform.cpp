#include "platform/win32/win32_platform.h"

#include <commctrl.h>

#include <algorithm>

#include "platform/native_platform.h"
#include "platform/win32/overlay_label.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/window_class.h"

namespace quorvane::platform::win32 {

namespace {

constexpr wchar_t kWindowClass[] = L"QuorvaneWindow";
constexpr wchar_t kDialogClass[] = L"#32770";
constexpr int kProgramIconId = 1;
// Local: one per user session, like the program's windows.
constexpr wchar_t kOnlyInstanceMutex[] = L"Local\\quorvane-desktop";
// How long a second start waits for a copy that shows no window: one that
// is starting, or closing (which the teardown watchdog ends in time).
constexpr ULONGLONG kWaitForOtherCopyMs = 10000;
constexpr DWORD kOtherCopyPollMs = 100;
// As on Linux: a close that has not ended the program by then has stalled.
constexpr DWORD kTeardownLimitMs = 3500;
// Tells a stalled teardown from a clean end in the exit status.
constexpr UINT kTeardownStalledExitCode = 3;

DWORD TopLevelStyle(Frame frame) {
  // A fixed frame: no sizing border and no maximize box.
  const DWORD style = frame == Frame::FixedWithTitleBar
                          ? WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX
                          : WS_POPUP;
  return style | WS_CLIPCHILDREN;
}

void RegisterWindowClass(HINSTANCE instance, WNDPROC procedure) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = instance;
  windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(kProgramIconId));
  windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = kWindowClass;
  RegisterClassExW(&windowClass);
}

// The face the system uses in message boxes; controls without a font of
// their own would otherwise show the bitmap System font.
HFONT CreateMessageFont() {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
  return CreateFontIndirectW(&metrics.lfMessageFont);
}

HFONT CreateLayoutFont(const Font& font) {
  return CreateFontW(font.height, 0, 0, 0, font.weight, FALSE, FALSE, FALSE,
                     static_cast<DWORD>(font.charset), OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                     DEFAULT_QUALITY, static_cast<DWORD>(font.pitchAndFamily),
                     Widen(font.face).c_str());
}

BOOL CALLBACK ConfirmMessageBox(HWND window, LPARAM) {
  // Only the box is enabled: it disables its owner while it is up.
  if (ClassName(window) == kDialogClass && IsWindowEnabled(window)) {
    PostMessageW(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  }
  return TRUE;
}

// The window the running copy shows now: the loading window, the strip or
// the main window, which are never visible together.
BOOL CALLBACK FindWindowOfOtherCopy(HWND window, LPARAM found) {
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process == GetCurrentProcessId() || !IsWindowVisible(window) ||
      ClassName(window) != kWindowClass) {
    return TRUE;
  }
  *reinterpret_cast<HWND*>(found) = window;
  return FALSE;
}

HWND WindowOfOtherCopy() {
  HWND window = nullptr;
  EnumWindows(FindWindowOfOtherCopy, reinterpret_cast<LPARAM>(&window));
  return window;
}

// The main thread may be the one that is stuck, so the warning goes out
// with a plain write, and the process ends without running the libraries'
// detach handlers, which may be what stalls.
DWORD WINAPI EndWhenTeardownStalls(void* /*unused*/) {
  Sleep(kTeardownLimitMs);
  constexpr char kWarning[] = "quorvane-desktop: teardown stalled; ending the program\n";
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_ERROR_HANDLE), kWarning, sizeof kWarning - 1, &written, nullptr);
  OutputDebugStringA(kWarning);
  TerminateProcess(GetCurrentProcess(), kTeardownStalledExitCode);
  return 0;
}

void EndWithinGraceTime() {
  if (const HANDLE thread = CreateThread(nullptr, 0, EndWhenTeardownStalls, nullptr, 0, nullptr)) {
    CloseHandle(thread);
  }
}

HWND Hwnd(NativeHandle handle) { return reinterpret_cast<HWND>(handle); }

NativeHandle HandleOf(HWND window) { return reinterpret_cast<NativeHandle>(window); }

}  // namespace

Win32Platform::Win32Platform()
    : instance_(GetModuleHandleW(nullptr)), controlFont_(CreateMessageFont()) {
  // The browser control needs a single-threaded apartment; without one the
  // program runs on with an empty browser.
  oleInitialized_ = SUCCEEDED(OleInitialize(nullptr));
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS};
  InitCommonControlsEx(&controls);
  RegisterWindowClass(instance_, &Win32Platform::WindowProcedure);
  RegisterOverlayLabelClass(instance_);
}

Win32Platform::~Win32Platform() {
  DestroyAllWindows();
  if (oleInitialized_) OleUninitialize();
  // A start waiting for this copy goes on now, not once the process is gone.
  if (ownsOnlyInstance_) ReleaseMutex(onlyInstance_.get());
}

InstanceClaim Win32Platform::ClaimOnlyInstance() {
  onlyInstance_.reset(CreateMutexW(nullptr, FALSE, kOnlyInstanceMutex));
  // Without the mutex the program cannot tell, and runs rather than refuse.
  if (!onlyInstance_) return InstanceClaim::Claimed;
  const ULONGLONG deadline = GetTickCount64() + kWaitForOtherCopyMs;
  for (DWORD timeout = 0;; timeout = kOtherCopyPollMs) {
    const DWORD waited = WaitForSingleObject(onlyInstance_.get(), timeout);
    // Abandoned: the copy ended without letting go, its teardown cut short.
    if (waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED) {
      ownsOnlyInstance_ = true;
      return InstanceClaim::Claimed;
    }
    if (waited == WAIT_FAILED) return InstanceClaim::Claimed;
    if (WindowOfOtherCopy()) return InstanceClaim::RunningHere;
    if (GetTickCount64() >= deadline) return InstanceClaim::StillClosing;
  }
}

void Win32Platform::BringRunningInstanceForward() {
  const HWND window = WindowOfOtherCopy();
  // The copy's windows may have closed since it was found.
  if (!window) return;
  if (IsIconic(window)) ShowWindow(window, SW_RESTORE);
  // This start came from the player, so Windows lets it hand over the
  // foreground; the reminder comes forward when it is up.
  SetForegroundWindow(GetLastActivePopup(window));
}

void Win32Platform::RunStartupWindow(const WindowLayout& layout) {
  OpenWindow(layout);
  MSG message;
  while (!QuitRequested() && GetMessageW(&message, nullptr, 0, 0) > 0) Deliver(message);
}

bool Win32Platform::CreateWindowImpl(Window& window) {
  const WindowLayout& layout = window.layout;
  const Rect& bounds = layout.bounds;
  const HWND handle = CreateWindowExW(0, kWindowClass, Widen(layout.caption).c_str(),
                                      TopLevelStyle(layout.frame), bounds.x, bounds.y, bounds.width,
                                      bounds.height, nullptr, nullptr, instance_, this);
  if (!handle) {
    OutputDebugStringW(L"quorvane-desktop: a window could not be created\n");
    return false;
  }
  window.handle = HandleOf(handle);
  return true;
}

void Win32Platform::AddControlImpl(Window& window, Control& control) {
  const HWND handle = CreateControlWindow(Hwnd(window.handle), control);
  if (!handle) {
    // Kept without a window: operations on it then do nothing.
    OutputDebugStringW(L"quorvane-desktop: a control could not be created\n");
    return;
  }
  control.handle = HandleOf(handle);
  SendMessageW(handle, WM_SETFONT, reinterpret_cast<WPARAM>(FontFor(control)), FALSE);
  // Later controls of a layout lie on top of earlier ones.
  SetWindowPos(handle, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void Win32Platform::ShowNewWindowImpl(Window& window) { ShowWindow(Hwnd(window.handle), SW_SHOW); }

void Win32Platform::HideWindowImpl(Window& window) { ShowWindow(Hwnd(window.handle), SW_HIDE); }

void Win32Platform::DestroyWindowImpl(Window& window) { ::DestroyWindow(Hwnd(window.handle)); }

HWND Win32Platform::CreateControlWindow(HWND parent, Control& control) {
  const ControlLayout& layout = control.layout;
  const Rect& bounds = layout.bounds;
  // Siblings clipped: an overlapping control on top paints its own area.
  const DWORD common = WS_CHILD | WS_CLIPSIBLINGS | (layout.visible ? WS_VISIBLE : 0);
  const auto create = [&](const wchar_t* className, DWORD style) {
    return CreateWindowExW(0, className, Widen(layout.caption).c_str(), common | style, bounds.x,
                           bounds.y, bounds.width, bounds.height, parent, nullptr, instance_,
                           nullptr);
  };
  switch (layout.kind) {
    case ControlKind::Label:
      return create(L"STATIC", SS_LEFT | SS_NOPREFIX);
    case ControlKind::TransparentLabel:
      return create(kOverlayLabelClass, 0);
    case ControlKind::PushButton:
      return create(L"BUTTON", BS_PUSHBUTTON | WS_TABSTOP);
    case ControlKind::ProgressBar: {
      const HWND bar = create(PROGRESS_CLASSW, 0);
      if (bar) SendMessageW(bar, PBM_SETRANGE32, 0, layout.rangeMax);
      return bar;
    }
    case ControlKind::Browser:
      control.data.game = std::make_unique<GameView>(parent, bounds, layout.visible);
      return control.data.game->Window();
  }
  return nullptr;
}

HFONT Win32Platform::FontFor(Control& control) {
  if (!control.layout.font) return controlFont_.get();
  control.data.font.reset(CreateLayoutFont(*control.layout.font));
  return control.data.font.get();
}

void Win32Platform::RegisterHotKey(ControlId target, int modifiers, int virtualKey) {
  const HWND control = Hwnd(ControlAt(target).handle);
  const int id = static_cast<int>(hotKeyTargets_.size()) + 1;
  // The key's messages go to the window that holds the control.
  if (::RegisterHotKey(GetAncestor(control, GA_ROOT), id, static_cast<UINT>(modifiers),
                       static_cast<UINT>(virtualKey))) {
    hotKeyTargets_[id] = control;
  }
}

void Win32Platform::SetWindowHeight(WindowId id, int height) {
  const HWND handle = Hwnd(WindowAt(id).handle);
  RECT frame;
  GetWindowRect(handle, &frame);
  SetWindowPos(handle, nullptr, 0, 0, frame.right - frame.left, height,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32Platform::SetWindowVisible(WindowId id, bool visible) {
  const HWND handle = Hwnd(WindowAt(id).handle);
  ShowWindow(handle, visible ? SW_SHOW : SW_HIDE);
  if (visible) SetForegroundWindow(handle);
}

void Win32Platform::SetEnabled(ControlId id, bool enabled) {
  const HWND handle = Hwnd(ControlAt(id).handle);
  EnableWindow(handle, enabled);
  RefreshOverlaysAbove(handle);
}

void Win32Platform::SetCaption(ControlId id, const std::string& text) {
  const HWND handle = Hwnd(ControlAt(id).handle);
  SetWindowTextW(handle, Widen(text).c_str());
  RefreshOverlaysAbove(handle);
}

int Win32Platform::ProgressPosition(ControlId id) {
  return static_cast<int>(SendMessageW(Hwnd(ControlAt(id).handle), PBM_GETPOS, 0, 0));
}

void Win32Platform::SetProgressPosition(ControlId id, int position) {
  const Control& control = ControlAt(id);
  const int clamped = std::clamp(position, 0, control.layout.rangeMax);
  SendMessageW(Hwnd(control.handle), PBM_SETPOS, static_cast<WPARAM>(clamped), 0);
  RefreshOverlaysAbove(Hwnd(control.handle));
}

void Win32Platform::SetBrowserAddress(ControlId id, const std::string& address) {
  const Control& control = ControlAt(id);
  if (control.data.game) control.data.game->Load(address);
}

void Win32Platform::ShowMessageBox(const std::string& text, const std::string& title) {
  const auto* main = WindowIfOpen(WindowId::Main);
  const HWND owner = main ? Hwnd(main->handle) : nullptr;
  messageBoxOpen_ = true;
  MessageBoxW(owner, Widen(text).c_str(), Widen(title).c_str(), MB_OK);
  messageBoxOpen_ = false;
}

Clock::time_point Win32Platform::Now() { return Clock::now(); }

bool Win32Platform::PauseUntil(Clock::time_point deadline) {
  for (DispatchWaitingMessages(); !QuitRequested() && Now() < deadline; DispatchWaitingMessages()) {
    const auto remaining = std::chrono::ceil<std::chrono::milliseconds>(deadline - Now());
    MsgWaitForMultipleObjectsEx(0, nullptr,
                                static_cast<DWORD>(std::max<long long>(remaining.count(), 0)),
                                QS_ALLINPUT, MWMO_INPUTAVAILABLE);
  }
  return !QuitRequested();
}

void Win32Platform::DispatchWaitingMessages() {
  MSG message;
  while (!QuitRequested() && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      RequestQuit();
      return;
    }
    Deliver(message);
  }
}

void Win32Platform::Deliver(MSG& message) {
  if (WheelCancelled(message) || PageUsedKey(message)) return;
  TranslateMessage(&message);
  DispatchMessageW(&message);
}

bool Win32Platform::WheelCancelled(const MSG& message) {
  if (message.message != WM_MOUSEWHEEL) return false;
  const Control* browser = BrowserContaining(message.hwnd);
  if (!browser) return false;
  return !TurnWheel(browser->handle);
}

LRESULT CALLBACK Win32Platform::WindowProcedure(HWND window, UINT message, WPARAM wParam,
                                                LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
  }
  auto* self = reinterpret_cast<Win32Platform*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (!self) return DefWindowProcW(window, message, wParam, lParam);
  return self->HandleMessage(window, message, wParam, lParam);
}

LRESULT Win32Platform::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CLOSE:
      if (CloseByUser(HandleOf(window))) return 0;
      return DefWindowProcW(window, message, wParam, lParam);
    case WM_COMMAND:
      if (lParam) OnCommand(reinterpret_cast<HWND>(lParam), HIWORD(wParam));
      return 0;
    case WM_HOTKEY:
      OnHotKey(static_cast<int>(wParam));
      return 0;
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

void Win32Platform::OnCommand(HWND handle, int notification) {
  // Wine lets a disabled button that kept the focus click on the space bar;
  // a disabled control must not start anything.
  if (notification != BN_CLICKED || !IsWindowEnabled(handle)) return;
  Click(HandleOf(handle));
}

void Win32Platform::OnHotKey(int hotKeyId) {
  const auto target = hotKeyTargets_.find(hotKeyId);
  if (target != hotKeyTargets_.end()) NotifyHotKey(HandleOf(target->second));
}

void Win32Platform::QuitRequestedImpl() {
  EndWithinGraceTime();
  DismissMessageBox();
  PostQuitMessage(0);
}

void Win32Platform::DismissMessageBox() {
  if (messageBoxOpen_) EnumThreadWindows(GetCurrentThreadId(), ConfirmMessageBox, 0);
}

bool Win32Platform::PageUsedKey(MSG& message) {
  if (message.message < WM_KEYFIRST || message.message > WM_KEYLAST) return false;
  Control* browser = BrowserContaining(message.hwnd);
  return browser && browser->data.game->TranslatePageKey(message);
}

Win32Platform::Control* Win32Platform::BrowserContaining(HWND handle) {
  for (auto& [id, control] : Controls()) {
    if (control.data.game && control.data.game->Contains(handle)) return &control;
  }
  return nullptr;
}

}  // namespace quorvane::platform::win32

namespace quorvane::platform {

std::unique_ptr<Platform> CreateNativePlatform() {
  return std::make_unique<win32::Win32Platform>();
}

}  // namespace quorvane::platform
