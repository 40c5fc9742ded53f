// Windows: the login form's browser site, the WebBrowser control embedded in our own OLE site.
#include "login/web_browser_base.h"

#include <windows.h>
#include <exdisp.h>
#include <exdispid.h>
#include <mshtmhst.h>
#include <ole2.h>
#include <servprov.h>
#include <shlguid.h>
#include <shobjidl.h>

#include "login/offline_view_win.h"

namespace {

// Hosts the Windows WebBrowser control for CWebBrowserBase. The constructor starts OLE and creates
// the control, Activate places it in the host window and connects its events, and Navigate,
// SetPlacement and Reload then drive it. WebBrowserNative is the object the control calls back: it
// offers document and navigation events to the offline view first and passes on to the site's
// virtual methods what that view does not claim. Both sides share placement and active, which the
// control's callbacks read or refresh. The destructor undoes these steps and ends with OLE itself.
RECT ToRect(const ui::CRect& r) { return RECT{r.left, r.top, r.right, r.bottom}; }
ui::CRect FromRect(const RECT& r) { return ui::CRect{r.left, r.top, r.right, r.bottom}; }

// A null window gives the empty rectangle 0,0,0,0. Otherwise the origin is 0,0, so a client area
// of 400 by 300 gives 0,0,400,300.
ui::CRect ClientRectOf(HWND window) {
  RECT r{};
  if (window) GetClientRect(window, &r);
  return FromRect(r);
}

// The string inside an event argument that arrives as a variant, possibly by reference.
std::wstring ArgumentText(const VARIANT& arg) {
  const VARIANT* v = &arg;
  // One level of reference to another variant is unwrapped here, so the checks below see the inner
  // value whichever way the control packed it.
  if (V_VT(v) == (VT_VARIANT | VT_BYREF) && V_VARIANTREF(v)) v = V_VARIANTREF(v);
  // The length comes from the BSTR itself, not from a search for a terminator, so embedded zero
  // characters survive. A null BSTR is a valid empty string and falls through to the empty result.
  if (V_VT(v) == VT_BSTR && V_BSTR(v)) return std::wstring(V_BSTR(v), SysStringLen(V_BSTR(v)));
  if (V_VT(v) == (VT_BSTR | VT_BYREF) && V_BSTRREF(v) && *V_BSTRREF(v))
    return std::wstring(*V_BSTRREF(v), SysStringLen(*V_BSTRREF(v)));
  return std::wstring();
}

// The number inside an event argument (a status code), possibly by reference.
long ArgumentNumber(const VARIANT& arg) {
  const VARIANT* v = &arg;
  if (V_VT(v) == (VT_VARIANT | VT_BYREF) && V_VARIANTREF(v)) v = V_VARIANTREF(v);
  // Only the 32-bit integer type is read, directly or by reference. Another type gives 0, which
  // callers cannot tell from a real 0.
  if (V_VT(v) == VT_I4) return V_I4(v);
  if (V_VT(v) == (VT_I4 | VT_BYREF) && V_I4REF(v)) return *V_I4REF(v);
  return 0;
}

}  // namespace

// The five interfaces the control needs of its host, on one object. Its reference count is the
// control's business only: reaching 0 never frees it while the site owns it. When the site goes
// while the control still holds references, the object is left to the last Release.
struct WebBrowserNative : public IDispatch,
                          public IOleClientSite,
                          public IOleInPlaceSite,
                          public IOleInPlaceFrame,
                          public IDocHostUIHandler {
  // The owner is a plain back pointer, not a counted reference. The owner's destructor clears it,
  // and the callbacks that use it test it first.
  explicit WebBrowserNative(CWebBrowserBase* owner) : site(owner) {}
  virtual ~WebBrowserNative() = default;

  HWND Host() { return site ? static_cast<HWND>(site->HostWindow()) : nullptr; }

  // IUnknown
  STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    // The casts matter: each interface has its own base subobject and method table. IUnknown is
    // answered through the IDispatch base each time because COM compares IUnknown pointers to
    // decide whether two interfaces belong to one object. IOleWindow is inherited twice, so one
    // branch has to be chosen, here the in-place site.
    if (iid == IID_IOleClientSite) *out = static_cast<IOleClientSite*>(this);
    else if (iid == IID_IUnknown || iid == IID_IDispatch) *out = static_cast<IDispatch*>(this);
    else if (iid == IID_IDocHostUIHandler) *out = static_cast<IDocHostUIHandler*>(this);
    else if (iid == IID_IOleWindow || iid == IID_IOleInPlaceSite) *out = static_cast<IOleInPlaceSite*>(this);
    else if (iid == IID_IOleInPlaceFrame || iid == IID_IOleInPlaceUIWindow) *out = static_cast<IOleInPlaceFrame*>(this);
    else return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&refs)); }
  STDMETHODIMP_(ULONG) Release() override {
    LONG left = InterlockedDecrement(&refs);
    // While site is set, the count may fall to 0 and rise again without harm. Once site is null,
    // the call that brings it to 0 frees the object: with 2 references left, the first Release
    // leaves 1 and the second deletes. The return value is taken from the local copy because the
    // member may no longer exist.
    if (left == 0 && !site) delete this;
    return static_cast<ULONG>(left);
  }

  // IDispatch: the control's DWebBrowserEvents2; arguments arrive in reverse order.
  STDMETHODIMP GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  // The offline page's own navigations and documents are not the site's: they are not passed on.
  STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) override {
    if (id != DISPID_DOCUMENTCOMPLETE && id != DISPID_BEFORENAVIGATE2 && id != DISPID_NAVIGATEERROR) return E_NOTIMPL;
    // An event that arrives after the site has gone is accepted and ignored.
    if (!site || !params) return S_OK;
    try {
      // DocumentComplete(pDisp, URL) has its last argument first in the array, so the URL is at
      // index 0. There is no top-document test, so completed frames are reported too.
      if (id == DISPID_DOCUMENTCOMPLETE && params->cArgs >= 2) {
        std::wstring url = ArgumentText(params->rgvarg[0]);
        if (!offline || !offline->OwnsDocument(url)) site->OnPageLoaded(url);
      } else if (id == DISPID_BEFORENAVIGATE2 && params->cArgs >= 7 &&
                 V_VT(&params->rgvarg[0]) == (VT_BOOL | VT_BYREF) && V_BOOLREF(&params->rgvarg[0])) {
        VARIANT_BOOL* flag = V_BOOLREF(&params->rgvarg[0]);
        // The site starts from the control's current cancel value, so a cancel that is already set
        // stays unless a handler clears it. The value is written back whether the offline view or
        // the site handled the event.
        bool cancel = *flag != VARIANT_FALSE;
        // BeforeNavigate2 has seven arguments, with pDisp at index 6, the URL at 5 and Cancel at
        // 0. That is why the branch asks for at least 7 before it indexes.
        std::wstring url = ArgumentText(params->rgvarg[5]);
        if (!offline || !offline->TakesNavigation(url, cancel)) site->OnNavigating(url, cancel);
        *flag = cancel ? VARIANT_TRUE : VARIANT_FALSE;
      } else if (id == DISPID_NAVIGATEERROR && params->cArgs >= 5 && IsTopDocument(params->rgvarg[4]) &&
                 V_VT(&params->rgvarg[0]) == (VT_BOOL | VT_BYREF) && V_BOOLREF(&params->rgvarg[0])) {
        // NavigateError(pDisp, URL, Frame, StatusCode, Cancel): cancelling keeps the control's
        // own error page away.
        if (offline && offline->OnNavigateError(ArgumentText(params->rgvarg[3]), ArgumentNumber(params->rgvarg[1])))
          *V_BOOLREF(&params->rgvarg[0]) = VARIANT_TRUE;
      }
    } catch (...) {
      // nothing crosses into the control
    }
    return S_OK;
  }

  // IOleClientSite
  STDMETHODIMP SaveObject() override { return S_OK; }
  STDMETHODIMP GetMoniker(DWORD, DWORD, IMoniker** out) override {
    if (out) *out = nullptr;
    return E_NOTIMPL;
  }
  STDMETHODIMP GetContainer(IOleContainer** out) override {
    if (out) *out = nullptr;
    return E_FAIL;
  }
  STDMETHODIMP ShowObject() override { return S_OK; }
  STDMETHODIMP OnShowWindow(BOOL) override { return S_OK; }
  STDMETHODIMP RequestNewObjectLayout() override { return S_OK; }

  // IOleWindow, through IOleInPlaceSite and IOleInPlaceFrame alike.
  STDMETHODIMP GetWindow(HWND* out) override {
    if (!out) return E_POINTER;
    *out = Host();
    return S_OK;
  }
  STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

  // IOleInPlaceSite
  STDMETHODIMP CanInPlaceActivate() override { return site && site->active ? S_OK : S_FALSE; }
  STDMETHODIMP OnInPlaceActivate() override { return S_OK; }
  STDMETHODIMP OnUIActivate() override { return S_OK; }
  STDMETHODIMP GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** doc, LPRECT position,
                                LPRECT clip, LPOLEINPLACEFRAMEINFO info) override {
    if (frame) {
      *frame = static_cast<IOleInPlaceFrame*>(this);
      // The frame pointer handed out is a new reference that the control releases later. Without
      // this AddRef the count would fall below the references really held.
      AddRef();
    }
    if (doc) *doc = nullptr;
    HWND host = Host();
    ui::CRect client = ClientRectOf(host);
    // The control is given the host's whole client area, and placement is updated to match what it
    // was told. Position and clip are the same rectangle, so nothing inside the client area is cut
    // off.
    if (site) site->placement = client;
    if (position) *position = ToRect(client);
    if (clip) *clip = ToRect(client);
    if (info) {
      info->cb = sizeof(OLEINPLACEFRAMEINFO);
      info->fMDIApp = FALSE;
      // The frame window is the parent of the host window, not the host itself. No accelerator
      // table is offered, hence the null handle and the count of 0.
      info->hwndFrame = host ? GetParent(host) : nullptr;
      info->haccel = nullptr;
      info->cAccelEntries = 0;
    }
    return S_OK;
  }
  STDMETHODIMP Scroll(SIZE) override { return E_NOTIMPL; }
  STDMETHODIMP OnUIDeactivate(BOOL) override { return S_OK; }
  STDMETHODIMP OnInPlaceDeactivate() override { return S_OK; }
  STDMETHODIMP DiscardUndoState() override { return S_OK; }
  STDMETHODIMP DeactivateAndUndo() override { return S_OK; }
  STDMETHODIMP OnPosRectChange(LPCRECT) override { return S_OK; }  // the site decides the place

  // IOleInPlaceUIWindow and IOleInPlaceFrame
  STDMETHODIMP GetBorder(LPRECT border) override {
    ui::CRect client = ClientRectOf(Host());
    // Asking for the border also refreshes placement, just as GetWindowContext does, so the site's
    // record follows a host that has changed size.
    if (site) site->placement = client;
    if (border) *border = ToRect(client);
    return S_OK;
  }
  STDMETHODIMP RequestBorderSpace(LPCBORDERWIDTHS) override { return S_OK; }
  STDMETHODIMP SetBorderSpace(LPCBORDERWIDTHS) override { return S_OK; }
  STDMETHODIMP SetActiveObject(IOleInPlaceActiveObject*, LPCOLESTR) override { return S_OK; }
  STDMETHODIMP InsertMenus(HMENU, LPOLEMENUGROUPWIDTHS) override { return E_NOTIMPL; }
  STDMETHODIMP SetMenu(HMENU, HOLEMENU, HWND) override { return E_NOTIMPL; }
  STDMETHODIMP RemoveMenus(HMENU) override { return E_NOTIMPL; }
  STDMETHODIMP SetStatusText(LPCOLESTR) override { return E_NOTIMPL; }
  STDMETHODIMP EnableModeless(BOOL) override { return E_NOTIMPL; }  // IDocHostUIHandler's too
  STDMETHODIMP TranslateAccelerator(LPMSG, WORD) override { return E_NOTIMPL; }

  // IDocHostUIHandler: only the host flags and the external object are answered; the control
  // keeps its own menus, keys, drag and drop and script errors.
  STDMETHODIMP ShowContextMenu(DWORD, POINT*, IUnknown*, IDispatch*) override { return E_NOTIMPL; }
  STDMETHODIMP GetHostInfo(DOCHOSTUIINFO* info) override {
    // The site receives the flags already in the structure and returns the full new set.
    // WebFormLogin, for example, adds 0xC, so 0 becomes 0xC and flags already set are kept.
    if (info && site) info->dwFlags = static_cast<DWORD>(site->HostInfoFlags(info->dwFlags));
    return S_OK;
  }
  STDMETHODIMP ShowUI(DWORD, IOleInPlaceActiveObject*, IOleCommandTarget*, IOleInPlaceFrame*,
                      IOleInPlaceUIWindow*) override {
    return E_NOTIMPL;
  }
  STDMETHODIMP HideUI() override { return E_NOTIMPL; }
  STDMETHODIMP UpdateUI() override { return E_NOTIMPL; }
  STDMETHODIMP OnDocWindowActivate(BOOL) override { return E_NOTIMPL; }
  STDMETHODIMP OnFrameWindowActivate(BOOL) override { return E_NOTIMPL; }
  STDMETHODIMP ResizeBorder(LPCRECT, IOleInPlaceUIWindow*, BOOL) override { return E_NOTIMPL; }
  STDMETHODIMP TranslateAccelerator(LPMSG, const GUID*, DWORD) override { return E_NOTIMPL; }
  STDMETHODIMP GetOptionKeyPath(LPOLESTR*, DWORD) override { return E_NOTIMPL; }
  STDMETHODIMP GetDropTarget(IDropTarget*, IDropTarget**) override { return E_NOTIMPL; }
  STDMETHODIMP GetExternal(IDispatch** out) override {
    if (out) *out = nullptr;
    return site && site->AnswersExternal() ? S_OK : E_NOTIMPL;
  }
  STDMETHODIMP TranslateUrl(DWORD, LPWSTR, LPWSTR*) override { return E_NOTIMPL; }
  STDMETHODIMP FilterDataObject(IDataObject*, IDataObject**) override { return E_NOTIMPL; }

  // Whether an event's control argument is the top document's browser (a frame's is another).
  bool IsTopDocument(const VARIANT& arg) {
    // The check relies on browser, which Browser() fills on first use. Activate calls it before
    // connecting the events, so it is set by the time an event can arrive.
    const VARIANT* v = &arg;
    if (V_VT(v) == (VT_VARIANT | VT_BYREF) && V_VARIANTREF(v)) v = V_VARIANTREF(v);
    if (V_VT(v) != VT_DISPATCH || !V_DISPATCH(v) || !browser) return false;
    IUnknown* theirs = nullptr;
    IUnknown* ours = nullptr;
    // Two interface pointers of one object may differ, so both sides are asked for IUnknown and
    // those are compared. Each successful query adds a reference, released below whatever the
    // outcome.
    bool same = SUCCEEDED(V_DISPATCH(v)->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&theirs))) &&
                SUCCEEDED(browser->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&ours))) && theirs == ours;
    if (theirs) theirs->Release();
    if (ours) ours->Release();
    return same;
  }

  CWebBrowserBase* site;  // none once the site is gone
  std::unique_ptr<OfflineView> offline;  // our page for a top document that cannot be loaded
  // Starts at 0 because the site's ownership is not counted; only references taken through COM
  // are.
  volatile LONG refs = 0;
  bool oleStarted = false;
  // The interface pointers from here to events are owned references, null until obtained, and the
  // destructor releases those that are set.
  IStorage* storage = nullptr;
  IOleObject* oleObject = nullptr;
  IOleInPlaceObject* inPlace = nullptr;
  IWebBrowser2* browser = nullptr;
  IConnectionPoint* events = nullptr;  // where the event sink is connected
  DWORD eventsCookie = 0;
};

CWebBrowserBase::CWebBrowserBase() : native_(std::make_unique<WebBrowserNative>(this)) {
  WebBrowserNative& n = *native_;
  // The offline page is seen even where the site keeps the control hidden until a document loads
  // (the login form): it takes the place the page would have.
  n.offline = std::make_unique<OfflineView>([this] { return static_cast<IWebBrowser2*>(Browser()); },
                                            [this] {
                                              if ((placement.Width() == 0 || placement.Height() == 0) &&
                                                  layoutRect.Width() > 0 && layoutRect.Height() > 0)
                                                SetPlacement(layoutRect);
                                            });
  // Success includes the case where OLE was already started on this thread. Each success needs one
  // OleUninitialize, so the result is remembered for the destructor.
  n.oleStarted = SUCCEEDED(OleInitialize(nullptr));
  if (!n.oleStarted) return;
  // With no file name, OLE makes a temporary compound file. OleCreate needs a storage for the new
  // object, so a failure here ends the setup and leaves the site without a control.
  if (FAILED(StgCreateDocfile(nullptr, STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE, 0, &n.storage))) return;
  if (FAILED(OleCreate(CLSID_WebBrowser, IID_IOleObject, OLERENDER_DRAW, nullptr,
                       static_cast<IOleClientSite*>(&n), n.storage, reinterpret_cast<void**>(&n.oleObject)))) {
    n.oleObject = nullptr;
    return;
  }
  if (FAILED(n.oleObject->QueryInterface(IID_IOleInPlaceObject, reinterpret_cast<void**>(&n.inPlace))))
    n.inPlace = nullptr;
}

// The events are disconnected and the control deactivated and closed before anything is
// released, so the control never calls into a site that is going away.
CWebBrowserBase::~CWebBrowserBase() {
  // Ownership leaves the unique_ptr because the control may still hold references; the count below
  // decides who deletes the object. Its site pointer stays set during the shutdown calls, so a
  // Release that reaches 0 inside them cannot free the object while it is still in use here.
  WebBrowserNative* n = native_.release();
  n->offline.reset();
  if (n->events) {
    n->events->Unadvise(n->eventsCookie);
    n->events->Release();
  }
  if (n->inPlace) {
    n->inPlace->InPlaceDeactivate();
    n->inPlace->Release();
  }
  if (n->browser) n->browser->Release();
  if (n->oleObject) {
    n->oleObject->Close(OLECLOSE_NOSAVE);
    n->oleObject->SetClientSite(nullptr);
    n->oleObject->Release();
  }
  if (n->storage) n->storage->Release();
  // Copied out first, because the object may be deleted before the value is needed.
  bool oleStarted = n->oleStarted;
  n->site = nullptr;
  // With no references left the object is freed here. Otherwise site is already null, and the
  // control's last Release frees it.
  if (n->refs == 0) delete n;
  // OLE is shut down last, after the interfaces above have been released.
  if (oleStarted) OleUninitialize();
}

bool CWebBrowserBase::HasControl() const { return native_->oleObject != nullptr; }

// Shows the control in the host window and connects the event sink. A navigation begun before this
// raises no events here, since nothing is connected yet.
bool CWebBrowserBase::Activate() {
  WebBrowserNative& n = *native_;
  if (!n.oleObject) return false;
  HWND host = static_cast<HWND>(HostWindow());
  // A placement with no width or no height counts as unset, so 0 by 200 is replaced by the host's
  // whole client area.
  if (placement.Width() == 0 || placement.Height() == 0) placement = ClientRectOf(host);
  // A repeated call stops here, so the sink is not connected twice and each event arrives once.
  if (active) return true;
  // Set before DoVerb because the control calls CanInPlaceActivate from inside it, and the answer
  // depends on this flag.
  active = true;
  RECT r = ToRect(placement);
  if (FAILED(n.oleObject->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, static_cast<IOleClientSite*>(&n), 0, host, &r)))
    return false;
  auto* browser = static_cast<IWebBrowser2*>(Browser());
  IConnectionPointContainer* container = nullptr;
  if (!browser || FAILED(browser->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container))))
    return false;
  HRESULT hr = container->FindConnectionPoint(DIID_DWebBrowserEvents2, &n.events);
  // The connection point holds its own reference, so the container can go at once.
  container->Release();
  if (FAILED(hr) || !n.events) {
    n.events = nullptr;
    return false;
  }
  // From here on, a non-null events means a live connection with a valid cookie. The failure path
  // clears it so that the destructor does not call Unadvise for a connection never made.
  if (FAILED(n.events->Advise(static_cast<IDispatch*>(&n), &n.eventsCookie))) {
    n.events->Release();
    n.events = nullptr;
    return false;
  }
  return true;
}

void CWebBrowserBase::LetLoadStart(int) {}

bool CWebBrowserBase::Navigate(const std::wstring& address) {
  // The address is remembered even when there is no control and the call returns false.
  url_ = address;
  // The offline view is reset before the browser starts, so its state from an earlier address does
  // not apply to the events of this one.
  if (native_->offline) native_->offline->Reset();
  auto* browser = static_cast<IWebBrowser2*>(Browser());
  if (!browser) return false;
  // Navigate takes a BSTR, which carries its own length. It stays the caller's property and is
  // freed after the call. The empty variant stands for the optional flags, frame name, post data
  // and headers.
  BSTR target = SysAllocStringLen(address.data(), static_cast<UINT>(address.size()));
  VARIANT none;
  VariantInit(&none);
  HRESULT hr = browser->Navigate(target, &none, &none, &none, &none);
  SysFreeString(target);
  // Success means only that the navigation was accepted; how the load ends is learned from the
  // events.
  return SUCCEEDED(hr);
}

bool CWebBrowserBase::SetPlacement(const ui::CRect& rect) {
  WebBrowserNative& n = *native_;
  // Before activation the rectangle is only recorded, and Activate uses it as the starting place.
  if (active && n.oleObject) {
    SIZEL size{rect.Width(), rect.Height()};
    // Each failure returns before placement is changed, so placement keeps its earlier value.
    if (FAILED(n.oleObject->SetExtent(DVASPECT_CONTENT, &size))) return false;
    RECT r = ToRect(rect);
    if (!n.inPlace || FAILED(n.inPlace->SetObjectRects(&r, &r))) return false;
  }
  placement = rect;
  return true;
}

// The offline page is not reloaded: the address it stands for is tried again.
void CWebBrowserBase::Reload() {
  auto* browser = static_cast<IWebBrowser2*>(Browser());
  // When RetryNow returns true the retry has been taken over, and Refresh is skipped.
  if (!browser || (native_->offline && native_->offline->RetryNow())) return;
  browser->Refresh();
}

// The interface is queried once and kept. The returned pointer is borrowed: callers must not
// release it, and it is valid only while this object lives. Null means there is no control or the
// query failed.
void* CWebBrowserBase::Browser() {
  WebBrowserNative& n = *native_;
  if (!n.browser && n.oleObject &&
      FAILED(n.oleObject->QueryInterface(IID_IWebBrowser2, reinterpret_cast<void**>(&n.browser))))
    n.browser = nullptr;
  return n.browser;
}

ui::WindowHandle CWebBrowserBase::FindDocumentWindow() {
  auto* browser = static_cast<IWebBrowser2*>(Browser());
  IServiceProvider* services = nullptr;
  if (!browser || FAILED(browser->QueryInterface(IID_IServiceProvider, reinterpret_cast<void**>(&services))))
    return nullptr;
  IOleWindow* shell = nullptr;
  HWND window = nullptr;
  // The shell browser service gives the outer window, from which the search for the document's
  // window starts.
  if (SUCCEEDED(services->QueryService(SID_SShellBrowser, IID_IOleWindow, reinterpret_cast<void**>(&shell))) && shell) {
    shell->GetWindow(&window);
    shell->Release();
  }
  services->Release();
  wchar_t name[64];
  while (window) {
    if (GetClassNameW(window, name, 64) && lstrcmpiW(name, L"Internet Explorer_Server") == 0) return window;
    // Only the first child at each level is followed, not its siblings. The walk ends with null
    // when a window has no child, for instance while no HTML document is shown.
    window = GetWindow(window, GW_CHILD);
  }
  return nullptr;
}

// The key goes to the loaded document's in-place active object as an accelerator.
int CWebBrowserBase::TranslateDocumentKey(const ui::QueuedMessage& msg) {
  auto* browser = static_cast<IWebBrowser2*>(Browser());
  if (!browser) return -1;
  // The message is rebuilt as a key press whatever the queued message was, and aimed at the
  // document's window. Only the two parameters are carried over; time and cursor position are
  // zero.
  MSG key{static_cast<HWND>(FindDocumentWindow()), WM_KEYDOWN, msg.wParam, msg.lParam, 0, {0, 0}};
  IDispatch* document = nullptr;
  if (FAILED(browser->get_Document(&document)) || !document) return -1;
  IOleInPlaceActiveObject* object = nullptr;
  HRESULT hr = document->QueryInterface(IID_IOleInPlaceActiveObject, reinterpret_cast<void**>(&object));
  // The active object holds its own reference, so the document is released before the query result
  // is examined, which covers both outcomes.
  document->Release();
  if (FAILED(hr) || !object) return -1;
  hr = object->TranslateAccelerator(&key);
  object->Release();
  // The result has three values: 1 when the document used the key, 0 when it did not, and -1 from
  // the returns above when there was no document to ask.
  return hr == S_OK ? 1 : 0;
}
