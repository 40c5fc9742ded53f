// Test program: runs the launcher's update run on its own, as the login form will when its first
// page has loaded. Exit code 0 when the run came back (no update, or the attempt failed); a run
// that hands over ends the process with 0 from inside, after starting the new build.
#include "update/update_run.h"

int main() {
  RunUpdateCheck();
  return 0;
}
