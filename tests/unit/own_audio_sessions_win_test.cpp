// The audio session list keeps COM on its thread for as long as it holds the sessions' interfaces,
// and leaves the thread's COM as it found it once they are released.
#include "platform/own_audio_sessions_win.h"

#include <objbase.h>

#include <gtest/gtest.h>

#include <thread>

namespace {

enum class Com { kNone, kSingleThreaded, kMultiThreaded };

const char* Name(Com com) {
  switch (com) {
    case Com::kNone: return "none";
    case Com::kSingleThreaded: return "single-threaded apartment";
    case Com::kMultiThreaded: return "multithreaded apartment";
  }
  return "?";
}

// The calling thread's COM, found by initialising it once more and undoing that.
Com ComOfThisThread() {
  const HRESULT again = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  if (again == RPC_E_CHANGED_MODE) return Com::kMultiThreaded;
  if (SUCCEEDED(again)) CoUninitialize();
  return again == S_OK ? Com::kNone : Com::kSingleThreaded;
}

struct ComCase {
  Com before;  // what the thread has when the list is made (the windows' thread has OLE)
  Com during;  // what it has while the list lives
};

}  // namespace

TEST(OwnAudioSessions, ComLastsAsLongAsTheListAndIsThenAsBefore) {
  const ComCase cases[] = {
      {Com::kNone, Com::kSingleThreaded},
      {Com::kSingleThreaded, Com::kSingleThreaded},
      {Com::kMultiThreaded, Com::kMultiThreaded},
  };
  for (const ComCase& c : cases) {
    Com during = Com::kNone;
    Com after = Com::kNone;
    std::size_t sessions = 0;
    // A thread of its own, so that nothing else in the test program has touched its COM.
    std::thread([&] {
      if (c.before != Com::kNone)
        CoInitializeEx(nullptr, c.before == Com::kSingleThreaded ? COINIT_APARTMENTTHREADED : COINIT_MULTITHREADED);
      {
        const audio_sessions::OwnSessions list;
        during = ComOfThisThread();
        sessions = list.Volumes().size();
      }
      after = ComOfThisThread();
      if (c.before != Com::kNone) CoUninitialize();
    }).join();
    SCOPED_TRACE(std::string("COM before: ") + Name(c.before) + ", sessions found: " + std::to_string(sessions));
    EXPECT_EQ(during, c.during) << "while the list lives: " << Name(during);
    EXPECT_EQ(after, c.before) << "after the list: " << Name(after);
  }
}
