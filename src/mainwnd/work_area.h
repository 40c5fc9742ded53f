// The main window's rectangle in its maximised layout: the screen minus the task bar.
#pragma once

#include "ui/rect.h"

ui::CRect MaximizedLayoutRect();
