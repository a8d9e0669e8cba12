// The engine's state for the whole process: which skin is in force, the
// skins prepared so far, whether the Aero look is on, and the hook that
// brings every new window of the program under the skin. Used from the
// program's window thread only.
#pragma once

#include <windows.h>

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

#include "gdi_painter.h"
#include "painter_contract.h"
#include "theme.h"

namespace quorvane::skinh {

class SkinEngine {
 public:
  // The one engine of this library, alive until the process ends: the
  // windows it subclassed keep calling into it.
  static SkinEngine& Instance();

  // Puts the skin in force on every window of the calling thread. A
  // rejected skin leaves the current one in force.
  AttachResult Attach(const unsigned char* block, std::size_t size);

  // Switches the Aero look and repaints with the current skin.
  void SetAero(bool on);

 private:
  // How the engine paints a window; also the subclass id it is hooked by.
  enum class Role : UINT_PTR { ProgramWindow = 1, Dialog, PushButton, ProgressBar };

  SkinEngine() = default;

  void BringUnderSkin(HWND window);
  void SkinThreadWindows();
  void RepaintThreadWindows();

  static LRESULT CALLBACK CbtHook(int code, WPARAM wParam, LPARAM lParam);
  static BOOL CALLBACK SkinWindowTree(HWND window, LPARAM engine);
  static BOOL CALLBACK SkinWindow(HWND window, LPARAM engine);
  static BOOL CALLBACK RepaintWindow(HWND window, LPARAM engine);
  static LRESULT CALLBACK SkinProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                        UINT_PTR role, DWORD_PTR engine);

  LRESULT ContainerMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, Role role);
  LRESULT PushButtonMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT ProgressMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT CaptionButtonDown(HWND window, WPARAM hitTest, LPARAM lParam);
  void HoverCaptionButton(HWND window, CaptionButton button);

  void PaintFrameOf(HWND window);
  void PaintBackground(HWND window, HDC dc, Role role);
  LRESULT StaticColours(HWND parent, HDC dc, HWND label, Role role);
  void DrawOwnerButton(const DRAWITEMSTRUCT& item);
  void DrawProgress(HWND bar, HDC dc);

  std::unordered_map<std::string, std::unique_ptr<Theme>> prepared_;
  const Theme* current_ = nullptr;
  bool aero_ = false;
  HHOOK hook_ = nullptr;
  // Per captioned window: active state and the caption button under the
  // mouse or held down.
  std::map<HWND, FrameState> frames_;
  HWND hotButton_ = nullptr;  // the push button under the mouse
};

}  // namespace quorvane::skinh
