/*
 * Connects a sink to the browser control's DWebBrowserEvents2 connection point and turns two of
 * its events, a failed navigation and a completed document, into calls on a NavigationListener,
 * for the control's top frame only. The constructor finds the connection point and advises the
 * sink, and the destructor unadvises it, so events arrive only between the two. Absent or wrongly
 * typed arguments read as empty text, zero or no frame.
 */
#include "platform/win32/navigation_events.h"

#include <exdispid.h>

namespace quorvane::platform::win32 {

using Microsoft::WRL::ComPtr;

namespace {

// Event arguments come as references to VARIANTs.
const VARIANT& Value(const VARIANT& argument) {
  // A by-reference VARIANT is followed one level to the value it points at; any other argument is
  // used as it stands.
  return argument.vt == (VT_BYREF | VT_VARIANT) ? *argument.pvarVal : argument;
}

// A null BSTR is an empty one; an argument of another type counts as empty.
std::wstring Text(const VARIANT& argument) {
  const VARIANT& value = Value(argument);
  return value.vt == VT_BSTR && value.bstrVal ? value.bstrVal : L"";
}

long Number(const VARIANT& argument) {
  const VARIANT& value = Value(argument);
  return value.vt == VT_I4 ? value.lVal : 0;
}

IDispatch* Frame(const VARIANT& argument) {
  return argument.vt == VT_DISPATCH ? argument.pdispVal : nullptr;
}

}  // namespace

// Its lifetime is the connection's, which ends before it goes, so
// reference counts are moot.
class NavigationEvents::Sink final : public IDispatch {
 public:
  Sink(IWebBrowser2& browser, NavigationListener& listener)
      : browser_(browser), listener_(listener) {}

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    // The connection point may ask for the events' own interface, so that is answered with the
    // same IDispatch.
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
  HRESULT STDMETHODCALLTYPE Invoke(DISPID event, REFIID, LCID, WORD, DISPPARAMS* arguments,
                                   VARIANT*, EXCEPINFO*, UINT*) override {
    const VARIANTARG* given = arguments->rgvarg;  // last argument first
    // NavigateError's five arguments come reversed: given[4] is the frame, given[3] the address,
    // given[1] the status and given[0] the cancel flag the listener may set.
    if (event == DISPID_NAVIGATEERROR && arguments->cArgs == 5 &&
        given[0].vt == (VT_BYREF | VT_BOOL)) {
      if (IsTopFrame(Frame(given[4])) &&
          listener_.NavigationFailed(Text(given[3]), Number(given[1]))) {
        *given[0].pboolVal = VARIANT_TRUE;
      }
    } else if (event == DISPID_DOCUMENTCOMPLETE && arguments->cArgs == 2) {
      // DocumentComplete's two arguments come reversed: given[1] is the frame and given[0] the
      // address.
      if (IsTopFrame(Frame(given[1]))) listener_.DocumentCompleted(Text(given[0]));
    }
    return S_OK;
  }

 private:
  // Two COM pointers name one object only when their IUnknown pointers are equal, so both sides
  // are asked for IUnknown before comparing.
  bool IsTopFrame(IDispatch* frame) const {
    ComPtr<IUnknown> given;
    ComPtr<IUnknown> top;
    return frame && SUCCEEDED(frame->QueryInterface(IID_PPV_ARGS(&given))) &&
           SUCCEEDED(browser_.QueryInterface(IID_PPV_ARGS(&top))) && given == top;
  }

  IWebBrowser2& browser_;
  NavigationListener& listener_;
};

NavigationEvents::NavigationEvents(IWebBrowser2& browser, NavigationListener& listener) {
  ComPtr<IConnectionPointContainer> sources;
  if (FAILED(browser.QueryInterface(IID_PPV_ARGS(&sources))) ||
      FAILED(sources->FindConnectionPoint(DIID_DWebBrowserEvents2, &source_))) {
    return;
  }
  sink_ = std::make_unique<Sink>(browser, listener);
  // When advising fails the source is dropped, so the destructor never unadvises a cookie it did
  // not get.
  if (FAILED(source_->Advise(sink_.get(), &cookie_))) source_.Reset();
}

NavigationEvents::~NavigationEvents() {
  if (source_) source_->Unadvise(cookie_);
}

}  // namespace quorvane::platform::win32
