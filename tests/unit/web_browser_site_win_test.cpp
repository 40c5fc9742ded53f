// The browser site's answers to the WebBrowser control, asked through the control's own client
// site under Wine; the two events are handed to it as the control hands them.
#include <windows.h>
#include <exdisp.h>
#include <exdispid.h>
#include <mshtmhst.h>
#include <ole2.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "login/web_browser_base.h"

namespace {

// Stands in for a window that hosts the control: it supplies the host window and records which
// navigations and finished pages the base class passes on. Tests set cancelAll to choose the
// answer to the next navigation.
class HostedSite : public CWebBrowserBase {
 public:
  explicit HostedSite(HWND host) : host_(host) {}
  ui::WindowHandle HostWindow() override { return host_; }
  void OnNavigating(const std::wstring& url, bool& cancel) override {
    navigations.push_back(url);
    cancel = cancelAll;
  }
  void OnPageLoaded(const std::wstring& url) override { loads.push_back(url); }

  std::vector<std::wstring> navigations, loads;
  bool cancelAll = false;

 private:
  HWND host_;
};

// The login form's answers: its own host flags and an external object request that succeeds.
class FormSite : public HostedSite {
 public:
  using HostedSite::HostedSite;

 protected:
  // The incoming flags are ignored, so this value replaces the base class's answer instead of
  // being added to it.
  unsigned long HostInfoFlags(unsigned long) override { return 0x0000000CUL; }
  bool AnswersExternal() const override { return true; }
};

// Gives each test a host window of its own. A site is a local of the test body, so it is destroyed
// before TearDown takes the window away.
class BrowserSite : public ::testing::Test {
 protected:
  void SetUp() override {
    // STATIC is a system window class, so nothing has to be registered. The window is not made
    // visible.
    host = CreateWindowExW(0, L"STATIC", L"", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
    // Under Wine without an X display no window can be made at all.
    if (!host) GTEST_SKIP() << "no window can be made here (no display)";
  }
  void TearDown() override {
    // TearDown also runs after a skip in SetUp, when there is no window to destroy.
    if (host) DestroyWindow(host);
  }

  // The site as the control knows it: the client site it was given.
  static IOleClientSite* ClientSiteOf(CWebBrowserBase& site) {
    auto* browser = static_cast<IWebBrowser2*>(site.Browser());
    IOleObject* object = nullptr;
    IOleClientSite* client = nullptr;
    if (browser && SUCCEEDED(browser->QueryInterface(IID_IOleObject, reinterpret_cast<void**>(&object)))) {
      // GetClientSite hands out a reference that the caller of this helper has to release. The
      // browser pointer is borrowed from the site and is not released here.
      object->GetClientSite(&client);
      object->Release();
    }
    return client;
  }

  // Gives a new reference, which the caller releases, or null when the interface is refused. The
  // cast is unchecked, so the id has to be that of the type asked for.
  template <class I>
  static I* Ask(IUnknown* site, REFIID iid) {
    void* out = nullptr;
    return SUCCEEDED(site->QueryInterface(iid, &out)) ? static_cast<I*>(out) : nullptr;
  }

  // One of the site's interfaces, asked of the client site the control was given.
  template <class I>
  static I* SiteInterface(CWebBrowserBase& site, REFIID iid) {
    IOleClientSite* client = ClientSiteOf(site);
    I* out = client ? Ask<I>(client, iid) : nullptr;
    // The interface taken above carries its own reference, so the one on the client site can go.
    if (client) client->Release();
    return out;
  }

  HWND host = nullptr;
};

TEST_F(BrowserSite, ActivatesOnceOverTheHostsClientAreaAndHasNoDocumentWindowBeforeAPage) {
  HostedSite site(host);
  ASSERT_TRUE(site.HasControl());
  ASSERT_NE(site.Browser(), nullptr);
  EXPECT_EQ(site.FindDocumentWindow(), nullptr);
  EXPECT_TRUE(site.Activate());
  // Activating an active site reports success again and leaves the placement at the full client
  // area.
  EXPECT_TRUE(site.Activate());
  RECT client{};
  GetClientRect(host, &client);
  EXPECT_EQ(site.Placement(), (ui::CRect{0, 0, client.right, client.bottom}));
  // Activation alone loads nothing, so there is still no document window to find.
  EXPECT_EQ(site.FindDocumentWindow(), nullptr);
  // An empty rectangle hides the control; a real one shows it again.
  EXPECT_TRUE(site.SetPlacement(ui::CRect{}));
  EXPECT_TRUE(site.SetPlacement(ui::CRect{0, 84, 300, 200}));
  EXPECT_EQ(site.Placement(), (ui::CRect{0, 84, 300, 200}));
}

TEST_F(BrowserSite, AnswersQueryInterfaceFromItsTable) {
  HostedSite site(host);
  IOleClientSite* client = ClientSiteOf(site);
  ASSERT_NE(client, nullptr);
  // The refused interfaces are listed along with the answered ones, so support added by accident
  // shows up too.
  struct Case {
    const IID* iid;
    const char* name;
    bool answered;
  };
  const Case cases[] = {
      {&IID_IUnknown, "IUnknown", true},          {&IID_IDispatch, "IDispatch", true},
      {&IID_IOleClientSite, "IOleClientSite", true}, {&IID_IDocHostUIHandler, "IDocHostUIHandler", true},
      {&IID_IOleWindow, "IOleWindow", true},      {&IID_IOleInPlaceSite, "IOleInPlaceSite", true},
      {&IID_IOleInPlaceFrame, "IOleInPlaceFrame", true}, {&IID_IOleInPlaceUIWindow, "IOleInPlaceUIWindow", true},
      {&IID_IOleCommandTarget, "IOleCommandTarget", false}, {&IID_IServiceProvider, "IServiceProvider", false},
      {&IID_IOleContainer, "IOleContainer", false},  {&IID_IOleControlSite, "IOleControlSite", false},
  };
  for (const Case& c : cases) {
    // A non-null start value shows that a refusal clears the pointer, which COM requires of
    // QueryInterface.
    void* out = reinterpret_cast<void*>(1);
    HRESULT hr = client->QueryInterface(*c.iid, &out);
    if (c.answered) {
      EXPECT_EQ(hr, S_OK) << c.name;
      ASSERT_NE(out, nullptr) << c.name;
      // Every COM interface begins with the methods of IUnknown, so the reference can be dropped
      // without knowing which one was asked for.
      static_cast<IUnknown*>(out)->Release();
    } else {
      EXPECT_EQ(hr, E_NOINTERFACE) << c.name;
      EXPECT_EQ(out, nullptr) << c.name;
    }
  }
  // Interfaces that share a table give the same pointer.
  IUnknown* unknown = Ask<IUnknown>(client, IID_IUnknown);
  IDispatch* dispatch = Ask<IDispatch>(client, IID_IDispatch);
  EXPECT_EQ(static_cast<void*>(unknown), static_cast<void*>(dispatch));
  IOleWindow* window = Ask<IOleWindow>(client, IID_IOleWindow);
  IOleInPlaceSite* inPlace = Ask<IOleInPlaceSite>(client, IID_IOleInPlaceSite);
  EXPECT_EQ(static_cast<void*>(window), static_cast<void*>(inPlace));
  // Each Ask added a reference even where the pointers are equal, so four releases are due.
  for (IUnknown* p : {static_cast<IUnknown*>(unknown), static_cast<IUnknown*>(dispatch),
                      static_cast<IUnknown*>(window), static_cast<IUnknown*>(inPlace)})
    p->Release();
  client->Release();
}

TEST_F(BrowserSite, ReleaseDownToZeroLeavesItAlive) {
  HostedSite site(host);
  IOleClientSite* client = ClientSiteOf(site);
  ASSERT_NE(client, nullptr);
  // The count includes the references the control holds. With one of the control's, one from
  // ClientSiteOf and this one it would be 3, and three releases bring it to 0.
  ULONG count = client->AddRef();
  for (ULONG left = count; left > 0; --left) EXPECT_EQ(client->Release(), left - 1);
  // Still there: it answers and counts again.
  IOleClientSite* again = Ask<IOleClientSite>(client, IID_IOleClientSite);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->Release(), 0u);
  // Restores what the loop took away, or the control would later release references that no longer
  // count. With a count of 3, two AddRefs and the final Release leave 1, the control's own.
  for (ULONG i = 1; i < count; ++i) client->AddRef();
  client->Release();
}

TEST_F(BrowserSite, GivesTheFixedAnswersToTheControl) {
  HostedSite site(host);
  ASSERT_TRUE(site.Activate());
  IOleClientSite* client = ClientSiteOf(site);
  ASSERT_NE(client, nullptr);
  // Output pointers start as non-null here and below, so that a null afterwards is known to come
  // from the site.
  IOleContainer* container = reinterpret_cast<IOleContainer*>(1);
  EXPECT_EQ(client->GetContainer(&container), E_FAIL);
  EXPECT_EQ(container, nullptr);
  IMoniker* moniker = reinterpret_cast<IMoniker*>(1);
  EXPECT_EQ(client->GetMoniker(OLEGETMONIKER_ONLYIFTHERE, OLEWHICHMK_CONTAINER, &moniker), E_NOTIMPL);
  EXPECT_EQ(moniker, nullptr);
  EXPECT_EQ(client->SaveObject(), S_OK);

  IOleInPlaceSite* inPlace = Ask<IOleInPlaceSite>(client, IID_IOleInPlaceSite);
  ASSERT_NE(inPlace, nullptr);
  EXPECT_EQ(inPlace->CanInPlaceActivate(), S_OK);
  HWND window = nullptr;
  EXPECT_EQ(inPlace->GetWindow(&window), S_OK);
  EXPECT_EQ(window, host);
  EXPECT_EQ(inPlace->Scroll(SIZE{1, 1}), E_NOTIMPL);
  inPlace->Release();

  IOleInPlaceFrame* frame = Ask<IOleInPlaceFrame>(client, IID_IOleInPlaceFrame);
  ASSERT_NE(frame, nullptr);
  RECT border{}, clientRect{};
  GetClientRect(host, &clientRect);
  // The whole client area is offered as border space, as the host keeps no part of it for tool
  // bars.
  EXPECT_EQ(frame->GetBorder(&border), S_OK);
  EXPECT_TRUE(EqualRect(&border, &clientRect));
  EXPECT_EQ(frame->SetStatusText(L"x"), E_NOTIMPL);
  EXPECT_EQ(frame->SetActiveObject(nullptr, nullptr), S_OK);
  frame->Release();

  IDocHostUIHandler* ui = Ask<IDocHostUIHandler>(client, IID_IDocHostUIHandler);
  ASSERT_NE(ui, nullptr);
  DOCHOSTUIINFO info{};
  // The structure's size has to be filled in by the caller before GetHostInfo.
  info.cbSize = sizeof(info);
  // A flag of the caller's that has to survive: 0x4 combined with 0x00200000 gives the 0x00200004
  // expected below.
  info.dwFlags = 0x4;
  EXPECT_EQ(ui->GetHostInfo(&info), S_OK);
  EXPECT_EQ(info.dwFlags, 0x00200004u);  // "no 3-D outer border" added to what came in
  IDispatch* external = reinterpret_cast<IDispatch*>(1);
  EXPECT_EQ(ui->GetExternal(&external), E_NOTIMPL);
  EXPECT_EQ(ui->ShowContextMenu(0, nullptr, nullptr, nullptr), E_NOTIMPL);  // the control's own menu
  ui->Release();
  client->Release();

  // Not yet asked to activate: in-place activation is refused.
  HostedSite idle(host);
  IOleInPlaceSite* idleInPlace = SiteInterface<IOleInPlaceSite>(idle, IID_IOleInPlaceSite);
  ASSERT_NE(idleInPlace, nullptr);
  // S_FALSE is a success code, so a SUCCEEDED check could not tell this refusal from consent.
  EXPECT_EQ(idleInPlace->CanInPlaceActivate(), S_FALSE);
  idleInPlace->Release();
}

TEST_F(BrowserSite, SubclassAnswersItsOwnHostQuestions) {
  FormSite site(host);
  IDocHostUIHandler* ui = SiteInterface<IDocHostUIHandler>(site, IID_IDocHostUIHandler);
  ASSERT_NE(ui, nullptr);
  DOCHOSTUIINFO info{};
  info.cbSize = sizeof(info);
  EXPECT_EQ(ui->GetHostInfo(&info), S_OK);
  // The incoming flags were zero, and the base class's 0x00200000 is absent, so the subclass's
  // value is the whole answer.
  EXPECT_EQ(info.dwFlags, 0x0000000Cu);
  IDispatch* external = reinterpret_cast<IDispatch*>(1);
  EXPECT_EQ(ui->GetExternal(&external), S_OK);
  // The request succeeds without an object, which differs from the base class's E_NOTIMPL.
  EXPECT_EQ(external, nullptr);
  ui->Release();
}

// The events as the control delivers them: arguments in reverse order, by reference.
TEST_F(BrowserSite, PassesTheTwoEventsOnAndWritesTheCancelFlagBack) {
  HostedSite site(host);
  IDispatch* sink = SiteInterface<IDispatch>(site, IID_IDispatch);
  ASSERT_NE(sink, nullptr);

  BSTR address = SysAllocString(L"http://127.0.0.1/play_gamecode?x=1");
  VARIANT url;
  VariantInit(&url);
  V_VT(&url) = VT_BSTR;
  V_BSTR(&url) = address;
  VARIANT_BOOL cancel = VARIANT_FALSE;
  // BeforeNavigate2 has seven parameters and DocumentComplete two. In reverse order the address,
  // second in both, lands at index 5 and index 0, and the cancel flag, last of seven, at index 0.
  // Slots the test does not fill stay empty.
  std::vector<VARIANT> navigation(7), load(2);
  for (VARIANT& a : navigation) VariantInit(&a);
  for (VARIANT& a : load) VariantInit(&a);
  V_VT(&navigation[5]) = VT_VARIANT | VT_BYREF;
  V_VARIANTREF(&navigation[5]) = &url;
  V_VT(&navigation[0]) = VT_BOOL | VT_BYREF;
  V_BOOLREF(&navigation[0]) = &cancel;
  V_VT(&load[0]) = VT_VARIANT | VT_BYREF;
  // Both events point at the same address variant, which has to outlive the calls.
  V_VARIANTREF(&load[0]) = &url;
  auto fire = [sink](DISPID id, std::vector<VARIANT>& args) {
    DISPPARAMS params{args.data(), nullptr, static_cast<UINT>(args.size()), 0};
    return sink->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr);
  };
  site.cancelAll = true;
  EXPECT_EQ(fire(DISPID_BEFORENAVIGATE2, navigation), S_OK);
  EXPECT_EQ(cancel, VARIANT_TRUE);
  site.cancelAll = false;
  // The flag still holds true from the call before, so false afterwards proves that the site
  // writes its answer back in both directions.
  EXPECT_EQ(fire(DISPID_BEFORENAVIGATE2, navigation), S_OK);
  EXPECT_EQ(cancel, VARIANT_FALSE);
  EXPECT_EQ(fire(DISPID_DOCUMENTCOMPLETE, load), S_OK);
  EXPECT_EQ(fire(DISPID_NAVIGATECOMPLETE2, load), E_NOTIMPL);  // other events are not taken

  // Two entries, because the cancelled navigation was reported to the host as well.
  EXPECT_EQ(site.navigations, (std::vector<std::wstring>(2, L"http://127.0.0.1/play_gamecode?x=1")));
  EXPECT_EQ(site.loads, (std::vector<std::wstring>{L"http://127.0.0.1/play_gamecode?x=1"}));
  // The variant only borrowed this string and is not cleared, so it is freed once, here.
  SysFreeString(address);
  sink->Release();
}

// The control's navigations as any other listener hears them: a sink of our own on its
// DWebBrowserEvents2, beside the site's.
class NavigationSpy : public IDispatch {
 public:
  // Asks the control for its connection point and subscribes. A failure at any step leaves the
  // cookie at 0, which Connected reports, so a test can tell a deaf spy from a quiet control.
  explicit NavigationSpy(IWebBrowser2* browser) {
    IConnectionPointContainer* container = nullptr;
    if (SUCCEEDED(browser->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container)))) {
      if (FAILED(container->FindConnectionPoint(DIID_DWebBrowserEvents2, &point_))) point_ = nullptr;
      container->Release();
    }
    if (point_ && FAILED(point_->Advise(this, &cookie_))) cookie_ = 0;
  }
  ~NavigationSpy() {
    if (point_) {
      // The subscription has to end before this object does, or the control would go on calling a
      // destroyed listener.
      if (cookie_) point_->Unadvise(cookie_);
      point_->Release();
    }
  }
  bool Connected() const { return cookie_ != 0; }
  STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
    *out = (iid == IID_IUnknown || iid == IID_IDispatch || iid == DIID_DWebBrowserEvents2) ? this : nullptr;
    // No AddRef here: the counts below are constants, and the object's life is that of the local
    // variable.
    return *out ? S_OK : E_NOINTERFACE;
  }
  // Fixed counts, so a release by the control cannot delete an object that lives on the stack.
  STDMETHODIMP_(ULONG) AddRef() override { return 2; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }
  STDMETHODIMP GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) override {
    // Other events are accepted and ignored. The count check guards the read of index 5, where the
    // address of a seven-argument event lies.
    if (id != DISPID_BEFORENAVIGATE2 || !params || params->cArgs < 7) return S_OK;
    const VARIANT* v = &params->rgvarg[5];
    // The address may come directly or as a reference to another variant, so one level is
    // unwrapped before the string is read.
    if (V_VT(v) == (VT_VARIANT | VT_BYREF)) v = V_VARIANTREF(v);
    if (V_VT(v) == VT_BSTR && V_BSTR(v)) started.emplace_back(V_BSTR(v), SysStringLen(V_BSTR(v)));
    return S_OK;
  }
  // Every navigation the control announces, in order, including those to the offline page that the
  // site keeps from its host.
  std::vector<std::wstring> started;

 private:
  IConnectionPoint* point_ = nullptr;
  DWORD cookie_ = 0;
};

// Messages of the thread for `ms` milliseconds (the site's retry timer, the control's work).
void Pump(DWORD ms) {
  DWORD end = GetTickCount() + ms;
  // The signed difference stays right when the tick counter wraps: an end of 5 and a current value
  // of 0xFFFFFFFB differ by 10.
  while (static_cast<LONG>(end - GetTickCount()) > 0) {
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
    Sleep(10);
  }
}

// NavigateError as the control fires it, for its top document or for a frame.
TEST_F(BrowserSite, NavigationErrorOfTheTopDocumentShowsOurPageAndTriesAgain) {
  HostedSite site(host);
  ASSERT_TRUE(site.Activate());
  auto* browser = static_cast<IWebBrowser2*>(site.Browser());
  // Declared after the site, so it is destroyed first and can unsubscribe while the control still
  // exists.
  NavigationSpy spy(browser);
  ASSERT_TRUE(spy.Connected());
  IDispatch* sink = SiteInterface<IDispatch>(site, IID_IDispatch);
  ASSERT_NE(sink, nullptr);

  const std::wstring failed = L"http://127.0.0.1:9/embed/3422/?channel=telvo_0";
  BSTR address = SysAllocString(failed.c_str());
  // Fires NavigateError with its five arguments reversed, from the sender at index 4 to the cancel
  // flag at index 0, and returns the flag. The sender tells the site whether the top document or a
  // frame failed.
  auto navigateError = [&](IDispatch* which, long status) {
    VARIANT url, frame, code;
    VariantInit(&url);
    VariantInit(&frame);
    VariantInit(&code);
    V_VT(&url) = VT_BSTR;
    V_BSTR(&url) = address;
    V_VT(&frame) = VT_BSTR;
    V_BSTR(&frame) = nullptr;
    V_VT(&code) = VT_I4;
    V_I4(&code) = status;
    // Starts as false, so a true result can only come from the site.
    VARIANT_BOOL cancel = VARIANT_FALSE;
    std::vector<VARIANT> args(5);
    for (VARIANT& a : args) VariantInit(&a);
    V_VT(&args[4]) = VT_DISPATCH;
    // Borrowed without an extra reference; the variants are not cleared afterwards, so none is
    // released either.
    V_DISPATCH(&args[4]) = which;
    V_VT(&args[3]) = VT_VARIANT | VT_BYREF;
    V_VARIANTREF(&args[3]) = &url;
    V_VT(&args[2]) = VT_VARIANT | VT_BYREF;
    V_VARIANTREF(&args[2]) = &frame;
    V_VT(&args[1]) = VT_VARIANT | VT_BYREF;
    V_VARIANTREF(&args[1]) = &code;
    V_VT(&args[0]) = VT_BOOL | VT_BYREF;
    V_BOOLREF(&args[0]) = &cancel;
    DISPPARAMS params{args.data(), nullptr, 5, 0};
    sink->Invoke(DISPID_NAVIGATEERROR, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr);
    return cancel;
  };

  wchar_t module[MAX_PATH];
  // The expected address carries the failed one percent-encoded in its fragment, so that its own
  // "?", "&" or "=" cannot be mistaken for a separator.
  const std::wstring page = L"res://" + std::wstring(module, GetModuleFileNameW(nullptr, module, MAX_PATH)) +
                            L"/offline.html#reason=unreachable&delay=2&address=http%3A%2F%2F127.0.0.1%3A9%2Fembed%2F3422%2F%3Fchannel%3Dtelvo_0";

  // What the control answers itself: a frame's failure, a page the server sent.
  IDispatch* frame = SiteInterface<IDispatch>(site, IID_IDispatch);  // any object but the control
  // The same status is used for the top document further down, so the sender alone makes the
  // difference here.
  EXPECT_EQ(navigateError(frame, static_cast<long>(0x800C0004UL)), VARIANT_FALSE);
  // A status of 404 means that a server replied, and the page it sent is left to be shown.
  EXPECT_EQ(navigateError(browser, 404), VARIANT_FALSE);
  frame->Release();
  Pump(300);
  // The pumping before this gives a wrongly started navigation time to appear; without it an empty
  // list would prove little.
  EXPECT_EQ(spy.started, std::vector<std::wstring>{});

  // The site cannot be reached: the control's error page is cancelled and ours is navigated to;
  // its navigation is not the site's.
  EXPECT_EQ(navigateError(browser, static_cast<long>(0x800C0004UL)), VARIANT_TRUE);
  Pump(300);
  EXPECT_EQ(spy.started, std::vector<std::wstring>{page});
  EXPECT_EQ(site.navigations, std::vector<std::wstring>{});

  // Our page completes: no document of the site's; after 2 s the address is tried again.
  VARIANT url;
  VariantInit(&url);
  V_VT(&url) = VT_BSTR;
  V_BSTR(&url) = SysAllocString(page.c_str());
  std::vector<VARIANT> load(2);
  for (VARIANT& a : load) VariantInit(&a);
  V_VT(&load[0]) = VT_VARIANT | VT_BYREF;
  // The finished page is reported by hand with exactly the address the site navigated to, which is
  // how the site can recognise it as its own.
  V_VARIANTREF(&load[0]) = &url;
  DISPPARAMS loaded{load.data(), nullptr, 2, 0};
  sink->Invoke(DISPID_DOCUMENTCOMPLETE, IID_NULL, 0, DISPATCH_METHOD, &loaded, nullptr, nullptr, nullptr);
  EXPECT_EQ(site.loads, std::vector<std::wstring>{});
  // After 2 s the address is tried again; nothing listens on it, so the control itself (Wine's
  // too) reports the failure, and our page comes back with the next delay, 4 s.
  Pump(3000);
  // The 2 s wait and the new failure fit into the 3 s pumped, while the following try, 4 s later,
  // does not. That leaves the offline page, the address and the offline page again.
  ASSERT_EQ(spy.started.size(), 3u);
  EXPECT_EQ(spy.started[0], page);
  EXPECT_EQ(spy.started[1], failed);
  // Compares just the part before "#", since the reason depends on the failure the control itself
  // reports this time.
  EXPECT_EQ(spy.started[2].rfind(page.substr(0, page.find(L'#')), 0), 0u) << spy.started[2];
  EXPECT_NE(spy.started[2].find(L"&delay=4&address=http%3A%2F%2F127.0.0.1%3A9%2F"), std::wstring::npos);
  // The repeated try is an ordinary navigation for the host, unlike the two visits to the offline
  // page.
  EXPECT_EQ(site.navigations, std::vector<std::wstring>{failed});

  // This variant owns its string and is cleared, while the other address was lent to several
  // events and is freed by itself.
  VariantClear(&url);
  SysFreeString(address);
  sink->Release();
}

// The page's 重试 button leads to an address of its own: cancelled, and the site tries at once.
TEST_F(BrowserSite, RetryButtonOfOurPageTriesAtOnce) {
  HostedSite site(host);
  ASSERT_TRUE(site.Activate());
  auto* browser = static_cast<IWebBrowser2*>(site.Browser());
  NavigationSpy spy(browser);
  IDispatch* sink = SiteInterface<IDispatch>(site, IID_IDispatch);
  ASSERT_NE(sink, nullptr);
  // Builds the arguments for any of the three events this test needs, with the address at the
  // index its event puts it: 5 of 7, 3 of 5 or 0 of 2.
  auto fire = [&](DISPID id, const std::wstring& text, VARIANT_BOOL* cancel, long status = 0) {
    VARIANT url, code;
    VariantInit(&url);
    VariantInit(&code);
    V_VT(&url) = VT_BSTR;
    V_BSTR(&url) = SysAllocString(text.c_str());
    V_VT(&code) = VT_I4;
    V_I4(&code) = status;
    std::vector<VARIANT> args(id == DISPID_BEFORENAVIGATE2 ? 7 : id == DISPID_NAVIGATEERROR ? 5 : 2);
    for (VARIANT& a : args) VariantInit(&a);
    if (id == DISPID_BEFORENAVIGATE2) {
      V_VT(&args[5]) = VT_VARIANT | VT_BYREF;
      V_VARIANTREF(&args[5]) = &url;
    } else if (id == DISPID_NAVIGATEERROR) {
      V_VT(&args[4]) = VT_DISPATCH;
      V_DISPATCH(&args[4]) = browser;
      V_VT(&args[3]) = VT_VARIANT | VT_BYREF;
      V_VARIANTREF(&args[3]) = &url;
      V_VT(&args[1]) = VT_VARIANT | VT_BYREF;
      V_VARIANTREF(&args[1]) = &code;
    } else {
      V_VT(&args[0]) = VT_VARIANT | VT_BYREF;
      V_VARIANTREF(&args[0]) = &url;
    }
    // The cancel flag is the last parameter of both events that have one, hence index 0. For
    // DocumentComplete it has to be null, as that slot holds the address.
    if (cancel) {
      V_VT(&args[0]) = VT_BOOL | VT_BYREF;
      V_BOOLREF(&args[0]) = cancel;
    }
    DISPPARAMS params{args.data(), nullptr, static_cast<UINT>(args.size()), 0};
    sink->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr);
    // The string was made for this call alone, so it is freed once the site has returned.
    VariantClear(&url);
  };
  const std::wstring failed = L"http://127.0.0.1:9/game";
  VARIANT_BOOL cancel = VARIANT_FALSE;
  fire(DISPID_NAVIGATEERROR, failed, &cancel, 12007);  // the name could not be resolved
  ASSERT_EQ(cancel, VARIANT_TRUE);
  Pump(300);
  ASSERT_EQ(spy.started.size(), 1u);
  // This status yields the reason "network", where the refused connection of the test before gave
  // "unreachable"; the first delay is 2 s in both.
  EXPECT_NE(spy.started[0].find(L"/offline.html#reason=network&delay=2&"), std::wstring::npos) << spy.started[0];
  fire(DISPID_DOCUMENTCOMPLETE, spy.started[0], nullptr);
  // Reset because the error above left it true, which would hide a site that does not answer the
  // button.
  cancel = VARIANT_FALSE;
  fire(DISPID_BEFORENAVIGATE2, L"vorlund-retry:now", &cancel);
  EXPECT_EQ(cancel, VARIANT_TRUE);
  Pump(1000);  // well before the 2 s of the timer
  // At least two rather than exactly two: the new try may fail within the second that is pumped
  // and bring the offline page back as a third entry.
  ASSERT_GE(spy.started.size(), 2u);
  EXPECT_EQ(spy.started[1], failed);
  EXPECT_EQ(site.navigations, std::vector<std::wstring>{failed});  // the retry address is nobody's business
  sink->Release();
}

}  // namespace
