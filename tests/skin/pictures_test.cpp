// Pictures from resources, the resource-backed bitmap and off-screen drawing, on the edition built.
#include <gtest/gtest.h>

#include "canvas.h"
#include "skin/gdiplus_bitmap_resource.h"
#include "skin/mem_dc.h"
#include "skin/png_resource.h"

namespace {

constexpr unsigned kMissing = 9000;
constexpr unsigned kNotAPicture = 9001;  // a "PNG" resource of this test program holding text

TEST(LoadPngResource, GivesThePictureNoneOrAnImageThatDrawsNothing) {
  EXPECT_EQ(LoadPngResource(kMissing), nullptr);

  skin::ImagePtr broken = LoadPngResource(kNotAPicture);
  ASSERT_NE(broken, nullptr);
  Canvas canvas(8, 8, 0x102030);
  canvas.DrawImage(broken.get(), 0, 0);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) ASSERT_EQ(canvas.Pixel(x, y), 0x102030u) << x << "," << y;

  skin::ImagePtr background = LoadPngResource(304);
  ASSERT_NE(background, nullptr);
  EXPECT_EQ(skin::ImageWidth(background.get()), 256);
  EXPECT_EQ(skin::ImageHeight(background.get()), 110);
  canvas.DrawImage(background.get(), -2, -2);
  EXPECT_NE(canvas.Pixel(4, 4), 0x102030u);
}

TEST(GdiPlusBitmapResource, LoadsOnlyDecodablePictures) {
  struct Case {
    unsigned id;
    bool loads;
    int width, height;
  } cases[] = {{kMissing, false, 0, 0}, {kNotAPicture, false, 0, 0}, {313, true, 82, 34}, {316, true, 9, 8}};
  CGdiPlusBitmapResource picture;
  for (const Case& c : cases) {
    // Each load replaces what was there before, also when it fails.
    EXPECT_EQ(picture.Load(c.id), c.loads) << c.id;
    EXPECT_EQ(picture.bitmap != nullptr, c.loads) << c.id;
    EXPECT_EQ(picture.Width(), c.width) << c.id;
    EXPECT_EQ(picture.Height(), c.height) << c.id;
  }
  picture.Empty();
  EXPECT_EQ(picture.bitmap, nullptr);
  EXPECT_EQ(picture.globalBlock, nullptr);
}

TEST(MyMemDC, DrawsOffScreenAndCopiesItsRectangleBack) {
  struct Case {
    ui::CRect clip;    // of the target; empty = none
    ui::CRect given;   // to the constructor
    ui::CRect covers;  // what the off-screen context covers and copies back
  } cases[] = {
      {{5, 6, 25, 16}, {}, {5, 6, 25, 16}},             // empty rectangle: the clip box
      {{}, {10, 4, 30, 20}, {10, 4, 30, 20}},            // given rectangle, target coordinates
  };
  for (const Case& c : cases) {
    Canvas canvas(40, 30, 0x000000);
    if (!c.clip.IsNull()) canvas.Clip(c.clip);
    {
      CMyMemDC memory(canvas.Context(), c.given);
      EXPECT_TRUE(memory.IsOffScreen());
      EXPECT_EQ(memory.Rect(), c.covers);
      Canvas::Fill(memory.GetContext(), ui::CRect{0, 0, 40, 30}, 0xFF0000);
      // Nothing reaches the target before the drawing step ends.
      EXPECT_EQ(canvas.Pixel(c.covers.left + 1, c.covers.top + 1), 0u);
    }
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 40; ++x) {
        bool inside = c.covers.Contains(ui::CPoint{x, y});
        ASSERT_EQ(canvas.Pixel(x, y), inside ? 0xFF0000u : 0u) << x << "," << y;
      }
  }
}

}  // namespace
