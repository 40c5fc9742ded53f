// Where the login window goes on the screen: centred, with its form kept on a small screen.
#include "login/login_placement.h"

#include <algorithm>

namespace {

// One axis: the window's start on an area [areaStart, areaEnd) that keeps [formStart, formEnd) on it.
int PlaceOnAxis(int areaStart, int areaEnd, int windowLength, int formStart, int formEnd) {
  int at = areaStart + (areaEnd - areaStart - windowLength) / 2;
  if (windowLength <= areaEnd - areaStart) return at;
  at = std::min(at, areaEnd - formEnd);    // the form's far edge on the area
  return std::max(at, areaStart - formStart);  // its near edge wins when both cannot be
}

}  // namespace

ui::CPoint LoginWindowPlace(const ui::CRect& work, int windowWidth, int windowHeight, const ui::CRect& form) {
  return {PlaceOnAxis(work.left, work.right, windowWidth, form.left, form.right),
          PlaceOnAxis(work.top, work.bottom, windowHeight, form.top, form.bottom)};
}
