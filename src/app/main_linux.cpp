// Entry point of the Linux edition.
#include "ui/win_app.h"

int main() { return RunApplication(*CWinAppEx::Current()); }
