// The caption band: the three band pictures across the top 30 pixels, composed off-screen.
#include "mainwnd/caption_band.h"

#include "mainwnd/razudi_kt_dlg.h"

// The band is drawn from the paint handler, which opens the window's paint cycle; the erase
// request is answered as done, since the page view covers everything below the band.
bool CRazudi_KtDlg::OnEraseBkgnd(ui::Message& m) {
  m.result = 1;
  return true;
}

bool CRazudi_KtDlg::OnPaint(ui::Message& m) {
  PaintCaptionBand(reinterpret_cast<void*>(m.wParam));
  m.result = 0;
  return true;
}

std::array<BandPiece, 3> BandPieces(const ui::CRect& client, skin::Image* left, skin::Image* middle,
                                    skin::Image* right) {
  const int leftWidth = skin::ImageWidth(left), rightWidth = skin::ImageWidth(right);
  return {BandPiece{left, client.left, client.top, leftWidth, skin::ImageHeight(left)},
          BandPiece{middle, client.left + leftWidth, client.top, client.Width() - leftWidth - rightWidth,
                    skin::ImageHeight(middle)},
          BandPiece{right, client.right - rightWidth, client.top, rightWidth, skin::ImageHeight(right)}};
}
