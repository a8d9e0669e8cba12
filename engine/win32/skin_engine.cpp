/*
 * Skins a program's Win32 windows on the thread that attaches a skin. Attach parses and caches the
 * block's Theme and points current_ at it. It then installs a CBT hook for windows created later
 * and subclasses the thread's existing windows, each by role: dialog, program window, push button
 * or progress bar. SkinProcedure routes every message of a subclassed window to the handler for
 * its role, which paints through gdi_painter from current_ and aero_. frames_ holds each captioned
 * window's caption state and hotButton_ the push button under the cursor; both are cleared when a
 * window is destroyed.
 */
#include "skin_engine.h"

#include <commctrl.h>
#include <windowsx.h>

#include <optional>

#include "skin_block.h"
#include "theme_parser.h"

namespace quorvane::skinh {
namespace {

constexpr DWORD kWholeWindowRepaint = RDW_FRAME | RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN;

// The theme lives on the heap, so current_ keeps pointing to it however the map changes.
std::unique_ptr<Theme> ReadSkin(const unsigned char* block, std::size_t size) {
  const UnpackedBlock unpacked = UnpackSkinBlock(block, size);
  if (unpacked.error != BlockError::None) return nullptr;
  auto parsed = ParseTheme(unpacked.content);
  if (!parsed.theme) return nullptr;
  return std::make_unique<Theme>(std::move(*parsed.theme));
}

std::wstring ClassName(HWND window) {
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  return name;
}

LONG Style(HWND window) { return GetWindowLongW(window, GWL_STYLE); }

bool HasCaption(HWND window) { return (Style(window) & WS_CAPTION) == WS_CAPTION; }

bool IsPushButton(HWND window) {
  // Class names compare without case. Only the push kinds of the standard button count, so check
  // boxes and radio buttons keep the system's look.
  if (CompareStringOrdinal(ClassName(window).c_str(), -1, WC_BUTTONW, -1, TRUE) != CSTR_EQUAL) {
    return false;
  }
  const LONG type = Style(window) & BS_TYPEMASK;
  return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON || type == BS_OWNERDRAW;
}

bool IsProgramTopLevel(HWND window) {
  const auto module = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(window, GWLP_HINSTANCE));
  // Only non-child windows whose instance handle is the executable's own module count; top-level
  // windows created with another module's instance are left alone.
  return !(Style(window) & WS_CHILD) && module == GetModuleHandleW(nullptr);
}

bool Overlap(HWND a, HWND b) {
  RECT first, second, common;
  GetWindowRect(a, &first);
  GetWindowRect(b, &second);
  return IntersectRect(&common, &first, &second) != FALSE;
}

// Status text written over a progress bar takes the bar's text colour.
bool LiesOverProgressBar(HWND label) {
  for (HWND sibling = GetWindow(label, GW_HWNDFIRST); sibling;
       sibling = GetWindow(sibling, GW_HWNDNEXT)) {
    if (sibling != label && ClassName(sibling) == PROGRESS_CLASSW && Overlap(label, sibling)) {
      return true;
    }
  }
  return false;
}

CaptionButton ButtonAt(WPARAM hitTest) {
  if (hitTest == HTCLOSE) return CaptionButton::Close;
  if (hitTest == HTMINBUTTON) return CaptionButton::Minimize;
  return CaptionButton::None;
}

bool CursorOver(HWND window, CaptionButton button) {
  POINT cursor;
  GetCursorPos(&cursor);
  RECT frame;
  GetWindowRect(window, &frame);
  const RECT box = CaptionButtonRect(window, button);
  return PtInRect(&box, POINT{cursor.x - frame.left, cursor.y - frame.top}) != FALSE;
}

// Lets the parent paint its background under child into dc.
void PaintParentBackground(HWND child, HDC dc) {
  POINT origin{0, 0};
  // This is the child's origin in parent client coordinates. Shifting the viewport back by it
  // makes the parent paint as if the DC were its own, so the part under the child lands in place.
  MapWindowPoints(child, GetParent(child), &origin, 1);
  const int saved = SaveDC(dc);
  OffsetViewportOrgEx(dc, -origin.x, -origin.y, nullptr);
  // PRF_ERASEBKGND asks for the background only, so the parent's background shows around the
  // button's rounded corners.
  SendMessageW(GetParent(child), WM_PRINT, reinterpret_cast<WPARAM>(dc), PRF_ERASEBKGND);
  RestoreDC(dc, saved);
}

}  // namespace

SkinEngine& SkinEngine::Instance() {
  static SkinEngine* const engine = new SkinEngine();
  return *engine;
}

AttachResult SkinEngine::Attach(const unsigned char* block, std::size_t size) {
  // The raw bytes are the key, so attaching the same block again skips parsing.
  std::string key(reinterpret_cast<const char*>(block), size);
  auto found = prepared_.find(key);
  if (found == prepared_.end()) {
    std::unique_ptr<Theme> theme = ReadSkin(block, size);
    // A rejected block returns before current_ changes, leaving the skin in force.
    if (!theme) return AttachResult::Rejected;
    found = prepared_.emplace(std::move(key), std::move(theme)).first;
  }
  current_ = found->second.get();
  // The hook is set once, for the thread that first attaches; later attaches reuse it.
  if (!hook_)
    hook_ = SetWindowsHookExW(WH_CBT, &SkinEngine::CbtHook, nullptr, GetCurrentThreadId());
  // Repeated attaches subclass windows again. SetWindowSubclass with the same procedure and id
  // only updates the reference data, and try_emplace keeps any frame state already there.
  SkinThreadWindows();
  RepaintThreadWindows();
  return AttachResult::Applied;
}

void SkinEngine::SetAero(bool on) {
  aero_ = on;
  if (current_) RepaintThreadWindows();
}

void SkinEngine::BringUnderSkin(HWND window) {
  std::optional<Role> role;
  // This is the class name the system gives dialog boxes.
  if (ClassName(window) == L"#32770") {
    role = Role::Dialog;
  } else if (IsPushButton(window)) {
    role = Role::PushButton;
    // Owner-drawn, the button leaves all of its looks to its parent's
    // WM_DRAWITEM, which the engine answers.
    if ((Style(window) & BS_TYPEMASK) != BS_OWNERDRAW) {
      SetWindowLongW(window, GWL_STYLE, (Style(window) & ~BS_TYPEMASK) | BS_OWNERDRAW);
    }
  } else if (ClassName(window) == PROGRESS_CLASSW) {
    role = Role::ProgressBar;
  } else if (IsProgramTopLevel(window)) {
    role = Role::ProgramWindow;
  }
  if (!role) return;
  // Only dialogs and program windows get frame state, starting as active if they are the thread's
  // active window.
  if (*role == Role::Dialog || *role == Role::ProgramWindow) {
    frames_.try_emplace(
        window, FrameState{GetActiveWindow() == window, CaptionButton::None, CaptionButton::None});
  }
  // The role is the subclass id and comes back to SkinProcedure with each message; the engine
  // rides along as reference data.
  SetWindowSubclass(window, &SkinEngine::SkinProcedure, static_cast<UINT_PTR>(*role),
                    reinterpret_cast<DWORD_PTR>(this));
}

void SkinEngine::SkinThreadWindows() {
  EnumThreadWindows(GetCurrentThreadId(), &SkinEngine::SkinWindowTree,
                    reinterpret_cast<LPARAM>(this));
}

void SkinEngine::RepaintThreadWindows() {
  EnumThreadWindows(GetCurrentThreadId(), &SkinEngine::RepaintWindow,
                    reinterpret_cast<LPARAM>(this));
}

LRESULT CALLBACK SkinEngine::CbtHook(int code, WPARAM wParam, LPARAM lParam) {
  // HCBT_CREATEWND arrives before the new window gets its creation messages, so it is skinned from
  // the start. The chain's answer is passed back so creation is not blocked.
  if (code == HCBT_CREATEWND) Instance().BringUnderSkin(reinterpret_cast<HWND>(wParam));
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

BOOL CALLBACK SkinEngine::SkinWindowTree(HWND window, LPARAM engine) {
  SkinWindow(window, engine);
  // EnumThreadWindows lists only top-level windows; EnumChildWindows reaches every descendant,
  // nested ones included.
  EnumChildWindows(window, &SkinEngine::SkinWindow, engine);
  return TRUE;
}

BOOL CALLBACK SkinEngine::SkinWindow(HWND window, LPARAM engine) {
  reinterpret_cast<SkinEngine*>(engine)->BringUnderSkin(window);
  return TRUE;
}

BOOL CALLBACK SkinEngine::RepaintWindow(HWND window, LPARAM) {
  // Hidden windows are skipped. RDW_FRAME and RDW_ALLCHILDREN repaint the frame and every child as
  // well.
  if (IsWindowVisible(window)) RedrawWindow(window, nullptr, nullptr, kWholeWindowRepaint);
  return TRUE;
}

LRESULT CALLBACK SkinEngine::SkinProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                           UINT_PTR role, DWORD_PTR engine) {
  auto& self = *reinterpret_cast<SkinEngine*>(engine);
  // WM_NCDESTROY is a window's last message, so its state is dropped and the subclass removed
  // before the default handling.
  if (message == WM_NCDESTROY) {
    self.frames_.erase(window);
    if (self.hotButton_ == window) self.hotButton_ = nullptr;
    RemoveWindowSubclass(window, &SkinEngine::SkinProcedure, role);
    return DefSubclassProc(window, message, wParam, lParam);
  }
  switch (static_cast<Role>(role)) {
    case Role::ProgramWindow:
    case Role::Dialog:
      return self.ContainerMessage(window, message, wParam, lParam, static_cast<Role>(role));
    case Role::PushButton:
      return self.PushButtonMessage(window, message, wParam, lParam);
    case Role::ProgressBar:
      return self.ProgressMessage(window, message, wParam, lParam);
  }
  return DefSubclassProc(window, message, wParam, lParam);
}

LRESULT SkinEngine::ContainerMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                     Role role) {
  switch (message) {
    case WM_ERASEBKGND:
      PaintBackground(window, reinterpret_cast<HDC>(wParam), role);
      return 1;
    case WM_CTLCOLORSTATIC:
      return StaticColours(window, reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam),
                           role);
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORBTN:
      return reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
    case WM_DRAWITEM: {
      const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (item.CtlType != ODT_BUTTON) break;
      DrawOwnerButton(item);
      return TRUE;
    }
    default:
      break;
  }
  // Windows without a full caption keep the system's frame and are styled only inside.
  if (!HasCaption(window)) return DefSubclassProc(window, message, wParam, lParam);
  switch (message) {
    case WM_NCPAINT:
      PaintFrameOf(window);
      return 0;
    case WM_NCACTIVATE:
      // -1: the system keeps its bookkeeping but leaves the painting to us.
      frames_[window].active = wParam != FALSE;
      DefSubclassProc(window, message, wParam, -1);
      PaintFrameOf(window);
      return TRUE;
    // The default handling can paint the caption with the new text, so the skinned frame is
    // painted again over it.
    case WM_SETTEXT: {
      const LRESULT result = DefSubclassProc(window, message, wParam, lParam);
      PaintFrameOf(window);
      return result;
    }
    case WM_NCLBUTTONDOWN:
      if (ButtonAt(wParam) == CaptionButton::None) break;
      return CaptionButtonDown(window, wParam, lParam);
    case WM_NCMOUSEMOVE:
      HoverCaptionButton(window, ButtonAt(wParam));
      break;
    case WM_NCMOUSELEAVE:
      HoverCaptionButton(window, CaptionButton::None);
      break;
    default:
      break;
  }
  return DefSubclassProc(window, message, wParam, lParam);
}

void SkinEngine::HoverCaptionButton(HWND window, CaptionButton button) {
  FrameState& state = frames_[window];
  if (state.hovered == button) return;
  state.hovered = button;
  if (button != CaptionButton::None) {
    // TME_NONCLIENT asks for WM_NCMOUSELEAVE, which clears the hover once the cursor leaves the
    // frame.
    TRACKMOUSEEVENT track{sizeof track, TME_LEAVE | TME_NONCLIENT, window, 0};
    TrackMouseEvent(&track);
  }
  PaintFrameOf(window);
}

// The system would draw its own pressed button while tracking the mouse;
// this tracks it in the skin's looks and then asks for the same command.
LRESULT SkinEngine::CaptionButtonDown(HWND window, WPARAM hitTest, LPARAM lParam) {
  const CaptionButton button = ButtonAt(hitTest);
  FrameState& state = frames_[window];
  state.pressed = button;
  PaintFrameOf(window);
  // Capture brings the mouse messages here while the loop runs, and losing capture ends the loop.
  SetCapture(window);
  bool released = false;
  MSG message;
  while (!released && GetCapture() == window) {
    const BOOL got = GetMessageW(&message, nullptr, 0, 0);
    if (got == 0) {
      // The quit belongs to the program's own loop.
      PostQuitMessage(static_cast<int>(message.wParam));
      break;
    }
    if (got < 0) break;
    released = message.message == WM_LBUTTONUP;
    if (message.message == WM_MOUSEMOVE) {
      const CaptionButton shown = CursorOver(window, button) ? button : CaptionButton::None;
      // The pressed look comes and goes as the cursor leaves and re-enters the button. The entry
      // is looked up afresh instead of through state, because a destroy handled during dispatch
      // erases it.
      if (shown != frames_[window].pressed) {
        frames_[window].pressed = shown;
        PaintFrameOf(window);
      }
    } else if (!released) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
  if (GetCapture() == window) ReleaseCapture();
  // A window destroyed during the loop gets no repaint and no command, and no frame entry is made
  // for it again.
  if (!IsWindow(window)) return 0;
  frames_[window].pressed = CaptionButton::None;
  PaintFrameOf(window);
  if (released && CursorOver(window, button)) {
    // Posted rather than sent, so the command runs after this handler returns. Only a release over
    // the same button counts, and lParam keeps the point of the press.
    PostMessageW(window, WM_SYSCOMMAND, button == CaptionButton::Close ? SC_CLOSE : SC_MINIMIZE,
                 lParam);
  }
  return 0;
}

LRESULT SkinEngine::PushButtonMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case BM_SETSTYLE:
      // Dialogs switch default buttons by style; the button stays owner-drawn.
      wParam = (wParam & ~static_cast<WPARAM>(BS_TYPEMASK)) | BS_OWNERDRAW;
      break;
    case WM_MOUSEMOVE:
      // Only one button is hot at a time; the first move over a button asks for WM_MOUSELEAVE and
      // repaints it in the hover look.
      if (hotButton_ != window) {
        hotButton_ = window;
        TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, window, 0};
        TrackMouseEvent(&track);
        InvalidateRect(window, nullptr, FALSE);
      }
      break;
    case WM_MOUSELEAVE:
      if (hotButton_ == window) hotButton_ = nullptr;
      InvalidateRect(window, nullptr, FALSE);
      break;
    default:
      break;
  }
  return DefSubclassProc(window, message, wParam, lParam);
}

LRESULT SkinEngine::ProgressMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(window, &paint);
      DrawProgress(window, dc);
      EndPaint(window, &paint);
      return 0;
    }
    case WM_PRINTCLIENT:
      DrawProgress(window, reinterpret_cast<HDC>(wParam));
      return 0;
    case WM_ERASEBKGND:
      return 1;  // the trough covers every pixel
    default:
      return DefSubclassProc(window, message, wParam, lParam);
  }
}

void SkinEngine::PaintFrameOf(HWND window) {
  if (current_ && IsWindowVisible(window)) {
    // operator[] makes a default entry if none exists: inactive, with no button hovered or
    // pressed.
    PaintFrame(window, *current_, aero_, frames_[window]);
  }
}

void SkinEngine::PaintBackground(HWND window, HDC dc, Role role) {
  RECT client;
  GetClientRect(window, &client);
  FillGradient(dc, client,
               role == Role::Dialog ? current_->message.background : current_->window.background);
}

LRESULT SkinEngine::StaticColours(HWND /*parent*/, HDC dc, HWND label, Role role) {
  // Dialogs colour all their static text with the message colours. Elsewhere a label over a
  // progress bar takes the bar's text colour, and other labels the label colour.
  const Rgb text = role == Role::Dialog         ? current_->message.text
                   : LiesOverProgressBar(label) ? current_->progress.text
                                                : current_->label.text;
  SetTextColor(dc, ToColorRef(text));
  SetBkMode(dc, TRANSPARENT);
  return reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
}

void SkinEngine::DrawOwnerButton(const DRAWITEMSTRUCT& item) {
  // The parent background goes down first, so the area outside the rounded button shows the
  // parent's look rather than a square.
  PaintParentBackground(item.hwndItem, item.hDC);
  const auto font = reinterpret_cast<HFONT>(SendMessageW(item.hwndItem, WM_GETFONT, 0, 0));
  const std::wstring caption = WindowText(item.hwndItem);
  PaintPushButton(item.hDC, item.rcItem, *current_, item.itemState, item.hwndItem == hotButton_,
                  caption.c_str(),
                  font ? font : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)));
}

void SkinEngine::DrawProgress(HWND bar, HDC dc) {
  RECT area;
  GetClientRect(bar, &area);
  // PBM_GETRANGE with TRUE gives the low limit and with FALSE the high one.
  const auto low = static_cast<int>(SendMessageW(bar, PBM_GETRANGE, TRUE, 0));
  const auto high = static_cast<int>(SendMessageW(bar, PBM_GETRANGE, FALSE, 0));
  const auto position = static_cast<int>(SendMessageW(bar, PBM_GETPOS, 0, 0));
  // A range of 0 to 100 at position 25 gives 0.25; an empty or inverted range shows as empty.
  const double fraction = high > low ? static_cast<double>(position - low) / (high - low) : 0.0;
  // Drawn off screen and copied in one go: a bar repainted every step must
  // not flicker.
  HDC buffer = CreateCompatibleDC(dc);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, area.right, area.bottom);
  HGDIOBJ old = SelectObject(buffer, bitmap);
  PaintProgress(buffer, area, *current_, aero_, fraction);
  BitBlt(dc, 0, 0, area.right, area.bottom, buffer, 0, 0, SRCCOPY);
  SelectObject(buffer, old);
  DeleteObject(bitmap);
  DeleteDC(buffer);
}

}  // namespace quorvane::skinh
