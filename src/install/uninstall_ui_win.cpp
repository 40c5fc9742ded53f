// Whether the uninstall question can be shown, on Windows: the box's own creation decides.
#include "install/uninstall.h"

bool CanAskQuestions() { return true; }
