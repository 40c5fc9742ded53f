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
  unsigned long HostInfoFlags(unsigned long) override { return 0x0000000CUL; }
  bool AnswersExternal() const override { return true; }
};

class BrowserSite : public ::testing::Test {
 protected:
  void SetUp() override {
    host = CreateWindowExW(0, L"STATIC", L"", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
    // Under Wine without an X display no window can be made at all.
    if (!host) GTEST_SKIP() << "no window can be made here (no display)";
  }
  void TearDown() override {
    if (host) DestroyWindow(host);
  }

  // The site as the control knows it: the client site it was given.
  static IOleClientSite* ClientSiteOf(CWebBrowserBase& site) {
    auto* browser = static_cast<IWebBrowser2*>(site.Browser());
    IOleObject* object = nullptr;
    IOleClientSite* client = nullptr;
    if (browser && SUCCEEDED(browser->QueryInterface(IID_IOleObject, reinterpret_cast<void**>(&object)))) {
      object->GetClientSite(&client);
      object->Release();
    }
    return client;
  }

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
  EXPECT_TRUE(site.Activate());
  RECT client{};
  GetClientRect(host, &client);
  EXPECT_EQ(site.Placement(), (ui::CRect{0, 0, client.right, client.bottom}));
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
    void* out = reinterpret_cast<void*>(1);
    HRESULT hr = client->QueryInterface(*c.iid, &out);
    if (c.answered) {
      EXPECT_EQ(hr, S_OK) << c.name;
      ASSERT_NE(out, nullptr) << c.name;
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
  for (IUnknown* p : {static_cast<IUnknown*>(unknown), static_cast<IUnknown*>(dispatch),
                      static_cast<IUnknown*>(window), static_cast<IUnknown*>(inPlace)})
    p->Release();
  client->Release();
}

TEST_F(BrowserSite, ReleaseDownToZeroLeavesItAlive) {
  HostedSite site(host);
  IOleClientSite* client = ClientSiteOf(site);
  ASSERT_NE(client, nullptr);
  ULONG count = client->AddRef();
  for (ULONG left = count; left > 0; --left) EXPECT_EQ(client->Release(), left - 1);
  // Still there: it answers and counts again.
  IOleClientSite* again = Ask<IOleClientSite>(client, IID_IOleClientSite);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->Release(), 0u);
  for (ULONG i = 1; i < count; ++i) client->AddRef();
  client->Release();
}

TEST_F(BrowserSite, GivesTheFixedAnswersToTheControl) {
  HostedSite site(host);
  ASSERT_TRUE(site.Activate());
  IOleClientSite* client = ClientSiteOf(site);
  ASSERT_NE(client, nullptr);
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
  EXPECT_EQ(frame->GetBorder(&border), S_OK);
  EXPECT_TRUE(EqualRect(&border, &clientRect));
  EXPECT_EQ(frame->SetStatusText(L"x"), E_NOTIMPL);
  EXPECT_EQ(frame->SetActiveObject(nullptr, nullptr), S_OK);
  frame->Release();

  IDocHostUIHandler* ui = Ask<IDocHostUIHandler>(client, IID_IDocHostUIHandler);
  ASSERT_NE(ui, nullptr);
  DOCHOSTUIINFO info{};
  info.cbSize = sizeof(info);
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
  EXPECT_EQ(info.dwFlags, 0x0000000Cu);
  IDispatch* external = reinterpret_cast<IDispatch*>(1);
  EXPECT_EQ(ui->GetExternal(&external), S_OK);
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
  std::vector<VARIANT> navigation(7), load(2);
  for (VARIANT& a : navigation) VariantInit(&a);
  for (VARIANT& a : load) VariantInit(&a);
  V_VT(&navigation[5]) = VT_VARIANT | VT_BYREF;
  V_VARIANTREF(&navigation[5]) = &url;
  V_VT(&navigation[0]) = VT_BOOL | VT_BYREF;
  V_BOOLREF(&navigation[0]) = &cancel;
  V_VT(&load[0]) = VT_VARIANT | VT_BYREF;
  V_VARIANTREF(&load[0]) = &url;
  auto fire = [sink](DISPID id, std::vector<VARIANT>& args) {
    DISPPARAMS params{args.data(), nullptr, static_cast<UINT>(args.size()), 0};
    return sink->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr);
  };
  site.cancelAll = true;
  EXPECT_EQ(fire(DISPID_BEFORENAVIGATE2, navigation), S_OK);
  EXPECT_EQ(cancel, VARIANT_TRUE);
  site.cancelAll = false;
  EXPECT_EQ(fire(DISPID_BEFORENAVIGATE2, navigation), S_OK);
  EXPECT_EQ(cancel, VARIANT_FALSE);
  EXPECT_EQ(fire(DISPID_DOCUMENTCOMPLETE, load), S_OK);
  EXPECT_EQ(fire(DISPID_NAVIGATECOMPLETE2, load), E_NOTIMPL);  // other events are not taken

  EXPECT_EQ(site.navigations, (std::vector<std::wstring>(2, L"http://127.0.0.1/play_gamecode?x=1")));
  EXPECT_EQ(site.loads, (std::vector<std::wstring>{L"http://127.0.0.1/play_gamecode?x=1"}));
  SysFreeString(address);
  sink->Release();
}

}  // namespace
