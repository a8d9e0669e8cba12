/*
 * Hosts the system web browser control the same way BrowserControl does, and also listens to its
 * navigation events to keep the game page reachable. Events unpacks NavigateError and
 * DocumentComplete, and the host acts only on the top frame. HTTP error pages and completed loads
 * reach outage_ at once. Connection failures are posted back to the container window as
 * kPortalUnreachable, so the control is done with the failed navigation before another starts. The
 * container procedure also turns the one-shot retry timer into RetryTimerFired, and the page
 * changes only in Go, reached through LoadGamePage and ShowOutagePage.
 */
#include "platform/win32/browser_host.h"

#include <exdispid.h>
#include <urlmon.h>

#include <memory>
#include <string>

#include "platform/win32/outage_page.h"
#include "platform/win32/wide_text.h"

namespace quorvane::platform::win32 {

using Microsoft::WRL::ComPtr;

namespace {

constexpr wchar_t kContainerClass[] = L"QuorvaneBrowserHost";
// Posted when a navigation failed, so that the control has finished with it
// before it is sent elsewhere.
// Its wParam is the failed address, a std::string the handler frees.
constexpr UINT kPortalUnreachable = WM_APP + 1;
// Timer ids are per window: SetTimer with this id on window_ replaces any retry still pending, so
// at most one is outstanding.
constexpr UINT_PTR kRetryTimer = 1;

void RegisterContainerClass(HINSTANCE instance, WNDPROC procedure) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
  windowClass.lpszClassName = kContainerClass;
  RegisterClassExW(&windowClass);  // fails harmlessly once registered
}

// Event arguments come as references to VARIANTs.
const VARIANT& Value(const VARIANT& argument) {
  // DocumentComplete's URL, for instance, arrives as VT_BYREF | VT_VARIANT pointing at the real
  // value; any other value is used as it is.
  return argument.vt == (VT_BYREF | VT_VARIANT) ? *argument.pvarVal : argument;
}

const wchar_t* Text(const VARIANT& argument) {
  const VARIANT& value = Value(argument);
  // Null for anything but a string, for example an empty VARIANT.
  return value.vt == VT_BSTR ? value.bstrVal : nullptr;
}

long Number(const VARIANT& argument) {
  const VARIANT& value = Value(argument);
  // Any non-integer status reads as 0, which IsOutOfReach treats as nothing having come back.
  return value.vt == VT_I4 ? value.lVal : 0;
}

IDispatch* Frame(const VARIANT& argument) {
  // The frame is taken only when passed directly as VT_DISPATCH; null otherwise, which IsTopFrame
  // rejects.
  return argument.vt == VT_DISPATCH ? argument.pdispVal : nullptr;
}

// The portal answered, with an error status: its page is what it sent.
bool IsHttpStatus(long status) { return status >= 100 && status < 600; }

// No connection, no such name, no answer in time, or a connection that
// broke: anything else is the control's own business to show.
bool IsOutOfReach(long status) {
  switch (status) {
    case 0:  // neither a status nor an error: nothing came back (Wine)
    case INET_E_NO_SESSION:
    case INET_E_CANNOT_CONNECT:
    case INET_E_RESOURCE_NOT_FOUND:
    case INET_E_DATA_NOT_AVAILABLE:
    case INET_E_DOWNLOAD_FAILURE:
    case INET_E_CONNECTION_TIMEOUT:
      return true;
    default:
      return false;
  }
}

}  // namespace

// The container side of the control. Its lifetime is the host's, which
// closes the control before letting it go, so reference counts are moot.
class BrowserHost::Site final : public IOleClientSite,
                                public IOleInPlaceSite,
                                public IOleInPlaceFrame {
 public:
  explicit Site(HWND window) : window_(window) {}

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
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
  ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }

  // IOleClientSite
  HRESULT STDMETHODCALLTYPE SaveObject() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetMoniker(DWORD, DWORD, IMoniker** moniker) override {
    *moniker = nullptr;
    return E_NOTIMPL;
  }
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
  HRESULT STDMETHODCALLTYPE GetWindowContext(IOleInPlaceFrame** frame,
                                             IOleInPlaceUIWindow** document, LPRECT position,
                                             LPRECT clip,
                                             LPOLEINPLACEFRAMEINFO frameInfo) override {
    *frame = this;
    *document = nullptr;
    GetClientRect(window_, position);
    *clip = *position;
    frameInfo->fMDIApp = FALSE;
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
  HRESULT STDMETHODCALLTYPE SetActiveObject(IOleInPlaceActiveObject*, LPCOLESTR) override {
    return S_OK;
  }

  // IOleInPlaceFrame
  HRESULT STDMETHODCALLTYPE InsertMenus(HMENU, LPOLEMENUGROUPWIDTHS) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetMenu(HMENU, HOLEMENU, HWND) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE RemoveMenus(HMENU) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetStatusText(LPCOLESTR) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE EnableModeless(BOOL) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE TranslateAccelerator(LPMSG, WORD) override { return S_FALSE; }

 private:
  HWND window_;
};

// The control's navigation events (DWebBrowserEvents2) that the host acts
// on. Its lifetime is the host's, which disconnects it before letting it go.
class BrowserHost::Events final : public IDispatch {
 public:
  // host_ is a reference, so the sink must be disconnected before the host goes, as the destructor
  // does first.
  explicit Events(BrowserHost& host) : host_(host) {}

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    // DWebBrowserEvents2 is a dispinterface, so the sink answers for it with its IDispatch.
    if (iid == IID_IUnknown || iid == IID_IDispatch || iid == DIID_DWebBrowserEvents2) {
      *object = static_cast<IDispatch*>(this);
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }

  // IDispatch
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    *count = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
    return E_NOTIMPL;
  }
  // NavigateError passes (pDisp, URL, Frame, StatusCode, Cancel), so reversed these are given[4]
  // frame, given[3] address, given[1] status and given[0] cancel. The count and the by-ref bool
  // are checked before cancel is written through.
  HRESULT STDMETHODCALLTYPE Invoke(DISPID event, REFIID, LCID, WORD, DISPPARAMS* arguments,
                                   VARIANT*, EXCEPINFO*, UINT*) override {
    const VARIANTARG* given = arguments->rgvarg;  // last argument first
    if (event == DISPID_NAVIGATEERROR && arguments->cArgs == 5 &&
        given[0].vt == (VT_BYREF | VT_BOOL)) {
      host_.NavigationFailed(Frame(given[4]), Text(given[3]), Number(given[1]), given[0].pboolVal);
    } else if (event == DISPID_DOCUMENTCOMPLETE && arguments->cArgs == 2) {
      host_.DocumentCompleted(Frame(given[1]), Text(given[0]));
    }
    // Every event gets S_OK, handled or not.
    return S_OK;
  }

 private:
  BrowserHost& host_;
};

// The outage page's address is computed once and reused for every ShowOutagePage and IsOwnPage
// check.
BrowserHost::BrowserHost(HWND parent, const Rect& bounds, bool visible)
    : outagePageAddress_(OutagePageAddress()) {
  const auto instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(parent, GWLP_HINSTANCE));
  RegisterContainerClass(instance, &BrowserHost::ContainerProcedure);
  const DWORD style = WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | (visible ? WS_VISIBLE : 0);
  window_ = CreateWindowExW(0, kContainerClass, L"", style, bounds.x, bounds.y, bounds.width,
                            bounds.height, parent, nullptr, instance, nullptr);
  if (!window_) return;
  // The procedure needs this to reach outage_ for posted failures and retry timers.
  SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  site_ = std::make_unique<Site>(window_);
  Embed();
}

void BrowserHost::Embed() {
  if (FAILED(CoCreateInstance(CLSID_WebBrowser, nullptr, CLSCTX_INPROC_SERVER, IID_IOleObject,
                              reinterpret_cast<void**>(&object_)))) {
    object_ = nullptr;
    return;
  }
  object_->SetClientSite(site_.get());
  OleSetContainedObject(object_, TRUE);
  RECT area;
  GetClientRect(window_, &area);
  object_->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, site_.get(), 0, window_, &area);
  if (FAILED(object_->QueryInterface(IID_IWebBrowser2, reinterpret_cast<void**>(&browser_)))) {
    browser_ = nullptr;
    return;
  }
  // A page's script errors must not pop up dialogs in front of the game.
  browser_->put_Silent(VARIANT_TRUE);
  // Events are wired only once browser_ exists; without them outage_ never hears of loads or
  // failures.
  ListenToNavigation();
}

// On any failure the host runs without navigation events. If Advise fails, navigationEvents_ is
// reset so the destructor never unadvises a cookie that was not issued.
void BrowserHost::ListenToNavigation() {
  ComPtr<IConnectionPointContainer> sources;
  if (FAILED(browser_->QueryInterface(IID_PPV_ARGS(&sources))) ||
      FAILED(sources->FindConnectionPoint(DIID_DWebBrowserEvents2, &navigationEvents_))) {
    return;
  }
  events_ = std::make_unique<Events>(*this);
  if (FAILED(navigationEvents_->Advise(events_.get(), &eventsCookie_))) navigationEvents_.Reset();
}

BrowserHost::~BrowserHost() {
  // Disconnected first, so no event reaches the host while it is being torn down.
  if (navigationEvents_) {
    navigationEvents_->Unadvise(eventsCookie_);
    navigationEvents_.Reset();
  }
  if (browser_) browser_->Release();
  if (object_) {
    object_->Close(OLECLOSE_NOSAVE);
    object_->SetClientSite(nullptr);
    object_->Release();
  }
  if (window_) DestroyWindow(window_);
}

bool BrowserHost::Contains(HWND window) const {
  return window_ && (window == window_ || IsChild(window_, window));
}

bool BrowserHost::TranslatePageKey(MSG& message) {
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

// This is only a request to outage_; the control itself changes page only in Go.
void BrowserHost::Navigate(const std::string& address) { outage_.GamePageRequested(address); }

LRESULT CALLBACK BrowserHost::ContainerProcedure(HWND window, UINT message, WPARAM wParam,
                                                 LPARAM lParam) {
  auto* host = reinterpret_cast<BrowserHost*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (host && message == kPortalUnreachable) {
    // Ownership of the heap string passed by NavigationFailed is taken here, so it is freed
    // exactly once, after the handler runs.
    const std::unique_ptr<std::string> failed(reinterpret_cast<std::string*>(wParam));
    host->outage_.PortalUnreachable(*failed);
    return 0;
  }
  if (host && message == WM_TIMER && wParam == kRetryTimer) {
    // KillTimer runs first, which makes the periodic Windows timer fire only once.
    KillTimer(window, kRetryTimer);  // once, not every so often
    host->outage_.RetryTimerFired();
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

// COM identity: two pointers to one object may differ per interface, but their IUnknown pointers
// match. An iframe's events carry a different object, so they are ignored.
bool BrowserHost::IsTopFrame(IDispatch* frame) const {
  ComPtr<IUnknown> given;
  ComPtr<IUnknown> top;
  return frame && SUCCEEDED(frame->QueryInterface(IID_PPV_ARGS(&given))) &&
         SUCCEEDED(browser_->QueryInterface(IID_PPV_ARGS(&top))) && given == top;
}

void BrowserHost::NavigationFailed(IDispatch* frame, const wchar_t* address, long status,
                                   VARIANT_BOOL* cancel) {
  // Failures of the outage page itself are ignored, so showing it cannot set off another outage.
  if (!IsTopFrame(frame) || IsOwnPage(address)) return;
  if (IsHttpStatus(status)) {
    // Not the control's stand-in for the portal's own error page.
    *cancel = VARIANT_TRUE;
    // The portal's own error page, say for a 404, stays on screen and counts as a loaded page.
    outage_.PageLoaded(Narrow(address));
  } else if (IsOutOfReach(status)) {
    *cancel = VARIANT_TRUE;
    // The address is copied to the heap because the message outlives this call. It is released to
    // the procedure only when the post succeeded; otherwise failed frees it here.
    auto failed = std::make_unique<std::string>(Narrow(address));
    if (PostMessageW(window_, kPortalUnreachable, reinterpret_cast<WPARAM>(failed.get()), 0)) {
      failed.release();
    }
  }
}

void BrowserHost::DocumentCompleted(IDispatch* frame, const wchar_t* address) {
  if (!IsTopFrame(frame)) return;
  // The outage page is styled once loaded; any other top-frame page is reported as loaded.
  if (IsOwnPage(address)) {
    StyleOutagePage(browser_, window_);
  } else {
    outage_.PageLoaded(Narrow(address));
  }
}

void BrowserHost::LoadGamePage(const std::string& address) { Go(Widen(address)); }

void BrowserHost::ShowOutagePage() { Go(outagePageAddress_); }

void BrowserHost::StartRetryTimer(std::chrono::milliseconds delay) {
  // The delay is passed as whole milliseconds; for example, a delay of 5 s sets a 5000 ms timer.
  SetTimer(window_, kRetryTimer, static_cast<UINT>(delay.count()), nullptr);
}

void BrowserHost::StopRetryTimer() { KillTimer(window_, kRetryTimer); }

// A null browser_ makes this a no-op. The empty VARIANTs leave flags, target frame, post data and
// headers at their defaults.
void BrowserHost::Go(const std::wstring& address) {
  if (!browser_) return;
  BSTR url = SysAllocString(address.c_str());
  VARIANT none;
  VariantInit(&none);
  browser_->Navigate(url, &none, &none, &none, &none);
  SysFreeString(url);
}

}  // namespace quorvane::platform::win32
