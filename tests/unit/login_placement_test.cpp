// The login window's place on work areas of several sizes.
#include <gtest/gtest.h>

#include "login/login_placement.h"

namespace {

struct PlaceCase {
  const char* what;
  ui::CRect work;
  int x, y;  // the expected top-left corner
};

// The login window (1114 x 723) with its form at (353, 194)-(1058, 664).
constexpr int kW = 1114, kH = 723;
const ui::CRect kForm{353, 194, 1058, 664};

TEST(LoginPlacement, CentredWhenItFitsElseFormOnTheArea) {
  const PlaceCase cases[] = {
      {"fits: centred", {0, 0, 1920, 1080}, 403, 178},
      {"fits beside a left panel: centred on the area", {100, 0, 1700, 900}, 343, 88},
      {"exactly the area: at its corner", {0, 0, kW, kH}, 0, 0},
      {"too low: centred across, the form's bottom on the area", {0, 0, 1280, 600}, 83, -64},
      {"too narrow and low: the form's right and bottom edges on the area", {0, 0, 1024, 600}, -45, -64},
      {"area below a top panel: its top counts", {0, 40, 1024, 640}, -45, -24},
      {"form taller than the area: across on it, its top on the area", {0, 0, 800, 450}, -258, -194},
      {"a second screen to the right", {1920, 0, 2944, 600}, 1875, -64},
  };
  for (const PlaceCase& c : cases) {
    ui::CPoint at = LoginWindowPlace(c.work, kW, kH, kForm);
    EXPECT_EQ(at.x, c.x) << c.what;
    EXPECT_EQ(at.y, c.y) << c.what;
    if (kW > c.work.Width() || kH > c.work.Height()) {
      // Whatever fits of the form is on the area.
      EXPECT_GE(at.x + kForm.left, c.work.left) << c.what;
      EXPECT_GE(at.y + kForm.top, c.work.top) << c.what;
      if (kForm.Width() <= c.work.Width()) {
        EXPECT_LE(at.x + kForm.right, c.work.right) << c.what;
      }
      if (kForm.Height() <= c.work.Height()) {
        EXPECT_LE(at.y + kForm.bottom, c.work.bottom) << c.what;
      }
    }
  }
}

}  // namespace
