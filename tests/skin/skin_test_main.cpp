// Entry of the skin tests: the platform's drawing start-up, then the tests.
#include <gtest/gtest.h>

#include "app/startup.h"

int main(int argc, char** argv) {
  std::uintptr_t token = PlatformStartUp();
  testing::InitGoogleTest(&argc, argv);
  int result = RUN_ALL_TESTS();
  PlatformShutDown(token);
  return result;
}
