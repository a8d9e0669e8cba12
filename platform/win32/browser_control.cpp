/*
 * Hosts the system web browser control in a child container window, acting as a minimal in-place
 * OLE container. The constructor registers the container class and creates the window. It stores
 * this in the window's user data so the static procedure can find the control, then embeds the
 * browser through Site. Site answers the control's questions about its window, clip area and
 * frame. Messages reaching the container go to the owner first and to default handling otherwise.
 * Teardown releases the browser and closes the object before destroying the window.
 */
#include "platform/win32/browser_control.h"

namespace quorvane::platform::win32 {

namespace {

// The container window is created from the class registered under this name.
constexpr wchar_t kContainerClass[] = L"QuorvaneBrowserHost";

void RegisterContainerClass(HINSTANCE instance, WNDPROC procedure) {
  // Zeroed first, so the unset fields (style, icon, menu, background brush) take their empty
  // defaults.
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
  windowClass.lpszClassName = kContainerClass;
  RegisterClassExW(&windowClass);  // fails harmlessly once registered
}

}  // namespace

// The container side of the control. Its lifetime is the control's,
// which is closed before the site goes, so reference counts are moot.
class BrowserControl::Site final : public IOleClientSite,
                                   public IOleInPlaceSite,
                                   public IOleInPlaceFrame {
 public:
  // Every in-place answer the site gives is about this one container window.
  explicit Site(HWND window) : window_(window) {}

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    // Each interface is returned through the base that implements it; IOleWindow and
    // IOleInPlaceUIWindow need an explicit cast because several bases derive from them.
    if (iid == IID_IUnknown || iid == IID_IOleClientSite) {
      *object = static_cast<IOleClientSite*>(this);
    } else if (iid == IID_IOleWindow || iid == IID_IOleInPlaceSite) {
      *object = static_cast<IOleInPlaceSite*>(this);
    } else if (iid == IID_IOleInPlaceUIWindow || iid == IID_IOleInPlaceFrame) {
      *object = static_cast<IOleInPlaceFrame*>(this);
    } else {
      *object = nullptr;
      return E_NOINTERFACE;
    }
    return S_OK;
  }
  // The counts stay fixed at 1 and Release never deletes: the site is owned by site_ and freed
  // only as a member, after the destructor has closed the object.
  ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }

  // IOleClientSite
  HRESULT STDMETHODCALLTYPE SaveObject() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetMoniker(DWORD, DWORD, IMoniker** moniker) override {
    *moniker = nullptr;
    return E_NOTIMPL;
  }
  // With no container object, the control cannot enumerate or reach other embedded objects.
  HRESULT STDMETHODCALLTYPE GetContainer(IOleContainer** container) override {
    *container = nullptr;
    return E_NOINTERFACE;
  }
  HRESULT STDMETHODCALLTYPE ShowObject() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnShowWindow(BOOL) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE RequestNewObjectLayout() override { return E_NOTIMPL; }

  // IOleWindow
  HRESULT STDMETHODCALLTYPE GetWindow(HWND* window) override {
    *window = window_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

  // IOleInPlaceSite
  HRESULT STDMETHODCALLTYPE CanInPlaceActivate() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnInPlaceActivate() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnUIActivate() override { return S_OK; }
  // The site is its own frame, and there is no separate document window.
  HRESULT STDMETHODCALLTYPE GetWindowContext(IOleInPlaceFrame** frame,
                                             IOleInPlaceUIWindow** document, LPRECT position,
                                             LPRECT clip,
                                             LPOLEINPLACEFRAMEINFO frameInfo) override {
    *frame = this;
    *document = nullptr;
    // Position and clip are both the container's whole client area, so the control fills the
    // container exactly.
    GetClientRect(window_, position);
    *clip = *position;
    frameInfo->fMDIApp = FALSE;
    // GA_ROOT gives the top-level window that holds the container, which the control treats as its
    // frame window.
    frameInfo->hwndFrame = GetAncestor(window_, GA_ROOT);
    frameInfo->haccel = nullptr;
    frameInfo->cAccelEntries = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Scroll(SIZE) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE OnUIDeactivate(BOOL) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnInPlaceDeactivate() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE DiscardUndoState() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE DeactivateAndUndo() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE OnPosRectChange(LPCRECT) override { return S_OK; }

  // IOleInPlaceUIWindow
  HRESULT STDMETHODCALLTYPE GetBorder(LPRECT) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE RequestBorderSpace(LPCBORDERWIDTHS) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetBorderSpace(LPCBORDERWIDTHS) override { return E_NOTIMPL; }
  // The active object is not kept; TranslatePageKey asks the browser for it each time instead.
  HRESULT STDMETHODCALLTYPE SetActiveObject(IOleInPlaceActiveObject*, LPCOLESTR) override {
    return S_OK;
  }

  // IOleInPlaceFrame
  HRESULT STDMETHODCALLTYPE InsertMenus(HMENU, LPOLEMENUGROUPWIDTHS) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetMenu(HMENU, HOLEMENU, HWND) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE RemoveMenus(HMENU) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetStatusText(LPCOLESTR) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE EnableModeless(BOOL) override { return S_OK; }
  // S_FALSE tells the control the frame did not use the key, so the control goes on to handle it
  // itself.
  HRESULT STDMETHODCALLTYPE TranslateAccelerator(LPMSG, WORD) override { return S_FALSE; }

 private:
  HWND window_;
};

// owner_ is held by reference, so the owner must outlive the control.
BrowserControl::BrowserControl(HWND parent, const Rect& bounds, bool visible,
                               ContainerMessages& owner)
    : owner_(owner) {
  // The class is registered under the parent's module instance, the same one the container window
  // is created with.
  const auto instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(parent, GWLP_HINSTANCE));
  RegisterContainerClass(instance, &BrowserControl::ContainerProcedure);
  // WS_CLIPCHILDREN keeps the container's own painting off the windows the control makes inside
  // it.
  const DWORD style = WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | (visible ? WS_VISIBLE : 0);
  window_ = CreateWindowExW(0, kContainerClass, L"", style, bounds.x, bounds.y, bounds.width,
                            bounds.height, parent, nullptr, instance, nullptr);
  // If no window could be made, site_, object_ and browser_ stay null, so Browser returns null and
  // Navigate and TranslatePageKey do nothing.
  if (!window_) return;
  // Set before Embed so messages raised during embedding find the control. Messages sent during
  // CreateWindowExW still see zero and go to default handling.
  SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  site_ = std::make_unique<Site>(window_);
  Embed();
}

// The order matters: create the object, give it its site, mark it contained, activate it in place
// over the client area, and only then ask for IWebBrowser2.
void BrowserControl::Embed() {
  if (FAILED(CoCreateInstance(CLSID_WebBrowser, nullptr, CLSCTX_INPROC_SERVER, IID_IOleObject,
                              reinterpret_cast<void**>(&object_)))) {
    // Reset so the destructor does not close an object that was never made.
    object_ = nullptr;
    return;
  }
  object_->SetClientSite(site_.get());
  // Tells OLE the object is embedded in this container.
  OleSetContainedObject(object_, TRUE);
  RECT area;
  GetClientRect(window_, &area);
  // In-place activation creates the control's own windows inside window_, sized to area.
  object_->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, site_.get(), 0, window_, &area);
  // If this fails, object_ stays live and is still closed by the destructor; only the page calls
  // become no-ops.
  if (FAILED(object_->QueryInterface(IID_IWebBrowser2, reinterpret_cast<void**>(&browser_)))) {
    browser_ = nullptr;
    return;
  }
  // A page's script errors must not pop up dialogs in front of the game.
  browser_->put_Silent(VARIANT_TRUE);
}

// The browser reference is dropped first. The object is then closed without saving and detached
// from its site before its last release, and the container window goes last. site_ is destroyed
// after this body, so it outlives Close.
BrowserControl::~BrowserControl() {
  if (browser_) browser_->Release();
  if (object_) {
    object_->Close(OLECLOSE_NOSAVE);
    object_->SetClientSite(nullptr);
    object_->Release();
  }
  if (window_) DestroyWindow(window_);
}

bool BrowserControl::Contains(HWND window) const {
  // IsChild covers every descendant, however deep the control nests its inner windows.
  return window_ && (window == window_ || IsChild(window_, window));
}

// The address is copied into a BSTR for the call and freed afterwards. The four empty VARIANTs
// leave flags, target frame, post data and headers at their defaults.
void BrowserControl::Navigate(const std::wstring& address) {
  if (!browser_) return;
  BSTR url = SysAllocString(address.c_str());
  VARIANT none;
  VariantInit(&none);
  browser_->Navigate(url, &none, &none, &none, &none);
  SysFreeString(url);
}

// The in-place active object is fetched on each call and released at once, and only S_OK counts as
// used; an error or S_FALSE returns false.
bool BrowserControl::TranslatePageKey(MSG& message) {
  if (!browser_) return false;
  IOleInPlaceActiveObject* active = nullptr;
  if (FAILED(browser_->QueryInterface(IID_IOleInPlaceActiveObject,
                                      reinterpret_cast<void**>(&active)))) {
    return false;
  }
  const bool used = active->TranslateAccelerator(&message) == S_OK;
  active->Release();
  return used;
}

// A null control means the message arrived before the user data was set, as during
// CreateWindowExW, so it goes straight to default handling.
LRESULT CALLBACK BrowserControl::ContainerProcedure(HWND window, UINT message, WPARAM wParam,
                                                    LPARAM lParam) {
  auto* control = reinterpret_cast<BrowserControl*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (control && control->owner_.HandleContainerMessage(message, wParam, lParam)) return 0;
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace quorvane::platform::win32
