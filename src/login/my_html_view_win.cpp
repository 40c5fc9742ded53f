// Windows: the game page view's window and the document event sink that traces link clicks.
#include "login/my_html_view.h"

#include <windows.h>
#include <exdisp.h>
#include <mshtml.h>
#include <mshtmdid.h>

#include "login/html_view_native.h"

namespace {

// HTMLDocumentEvents2, the document's event interface (the import library does not carry it).
const IID kDocumentEvents2 = {0x3050F613, 0x98B5, 0x11CF, {0xBB, 0x82, 0x00, 0xAA, 0x00, 0xBD, 0xCE, 0x0B}};

IWebBrowser2* BrowserOf(CWebBrowserBase& site) { return static_cast<IWebBrowser2*>(site.Browser()); }

// SDocEvtHandler: the sink of a document's HTMLDocumentEvents2; only the click is handled.
class SDocEvtHandler : public IDispatch {
 public:
  STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (iid != IID_IUnknown && iid != IID_IDispatch && iid != kDocumentEvents2) return E_NOINTERFACE;
    *out = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&refs_)); }
  STDMETHODIMP_(ULONG) Release() override {
    LONG left = InterlockedDecrement(&refs_);
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }
  STDMETHODIMP GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  // The click is neither answered nor cancelled: the page handles it as usual.
  STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) override {
    if (id != DISPID_HTMLDOCUMENTEVENTS2_ONCLICK) return DISP_E_MEMBERNOTFOUND;
    if (params && params->cArgs >= 1 && V_VT(&params->rgvarg[0]) == VT_DISPATCH && V_DISPATCH(&params->rgvarg[0])) {
      try {
        OnClick(V_DISPATCH(&params->rgvarg[0]));
      } catch (...) {
        // nothing crosses into the control
      }
    }
    return S_OK;
  }

 private:
  virtual ~SDocEvtHandler() = default;

  // From the clicked element up to the first link, whose "href" is traced.
  static void OnClick(IDispatch* eventObject) {
    IHTMLEventObj* event = nullptr;
    if (FAILED(eventObject->QueryInterface(IID_IHTMLEventObj, reinterpret_cast<void**>(&event))) || !event) return;
    IHTMLElement* element = nullptr;
    if (FAILED(event->get_srcElement(&element))) element = nullptr;
    event->Release();
    while (element) {
      BSTR tag = nullptr;
      bool link = SUCCEEDED(element->get_tagName(&tag)) && tag &&
                  (lstrcmpW(tag, L"a") == 0 || lstrcmpW(tag, L"A") == 0);
      SysFreeString(tag);
      if (link) {
        BSTR name = SysAllocString(L"href");
        VARIANT value;
        VariantInit(&value);
        if (SUCCEEDED(element->getAttribute(name, 0, &value)) && V_VT(&value) == VT_BSTR && V_BSTR(&value))
          TraceLinkClick(std::wstring(V_BSTR(&value), SysStringLen(V_BSTR(&value))));
        VariantClear(&value);
        SysFreeString(name);
        element->Release();
        return;
      }
      IHTMLElement* parent = nullptr;
      if (FAILED(element->get_parentElement(&parent))) parent = nullptr;
      element->Release();
      element = parent;
    }
  }

  volatile LONG refs_ = 1;  // the trace's own reference
};

// The document's connection point for HTMLDocumentEvents2, or none.
IConnectionPoint* DocumentEvents(IDispatch* document) {
  IConnectionPointContainer* container = nullptr;
  if (!document ||
      FAILED(document->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container))) ||
      !container)
    return nullptr;
  IConnectionPoint* point = nullptr;
  if (FAILED(container->FindConnectionPoint(kDocumentEvents2, &point))) point = nullptr;
  container->Release();
  return point;
}

// The handler follows the latest top document: each completed document moves its connection.
class SinkClickTrace : public ClickTrace {
 public:
  explicit SinkClickTrace(CWebBrowserBase& site) : site_(site), handler_(new SDocEvtHandler) {}
  ~SinkClickTrace() override {
    Disconnect();
    handler_->Release();
  }
  void Reconnect() override {
    Disconnect();
    IWebBrowser2* browser = BrowserOf(site_);
    if (!browser || FAILED(browser->get_Document(&document_))) document_ = nullptr;
    IConnectionPoint* point = DocumentEvents(document_);
    if (!point) return;
    if (FAILED(point->Advise(handler_, &cookie_))) cookie_ = 0;
    point->Release();
  }

 private:
  // A failing Unadvise is of no consequence: the document is let go either way.
  void Disconnect() {
    if (cookie_) {
      if (IConnectionPoint* point = DocumentEvents(document_)) {
        point->Unadvise(cookie_);
        point->Release();
      }
      cookie_ = 0;
    }
    if (document_) document_->Release();
    document_ = nullptr;
  }

  CWebBrowserBase& site_;
  SDocEvtHandler* handler_;
  DWORD cookie_ = 0;
  IDispatch* document_ = nullptr;  // the document the handler was last connected to
};

const wchar_t kViewClass[] = L"VorlundHtmlView";

bool RegisterViewClass() {
  static const bool registered = [] {
    WNDCLASSEXW c{};
    c.cbSize = sizeof(c);
    c.style = CS_DBLCLKS;
    c.lpfnWndProc = &DefWindowProcW;
    c.hInstance = GetModuleHandleW(nullptr);
    c.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    c.lpszClassName = kViewClass;
    return RegisterClassExW(&c) != 0;
  }();
  return registered;
}

}  // namespace

std::unique_ptr<ClickTrace> ClickTrace::Make(CWebBrowserBase& site) { return std::make_unique<SinkClickTrace>(site); }

ui::WindowHandle CreateViewWindow(ui::CWnd* parent, unsigned long style, const ui::CRect& rect, int id) {
  if (!RegisterViewClass()) return nullptr;
  return CreateWindowExW(0, kViewClass, L"MyWebBrowser", style | WS_CHILD, rect.left, rect.top, rect.Width(),
                         rect.Height(), static_cast<HWND>(parent->GetSafeHwnd()),
                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
}

void CMyHtmlView::Refresh() { native_->site.Reload(); }

std::wstring CMyHtmlView::LocationUrl() const {
  IWebBrowser2* browser = BrowserOf(native_->site);
  BSTR location = nullptr;
  if (!browser || FAILED(browser->get_LocationURL(&location)) || !location) return std::wstring();
  std::wstring text(location, SysStringLen(location));
  SysFreeString(location);
  return text;
}
