// The caption band on Linux: cairo texture fills into an image surface, copied in one paint.
#include "mainwnd/caption_band.h"

#include <cairo.h>

#include "mainwnd/razudi_kt_dlg.h"
#include "skin/picture_scale_linux.h"

void CRazudi_KtDlg::PaintCaptionBand(void* target) {
  if (!bandLeft || !bandMiddle || !bandRight || fullScreen || !target) return;
  auto* cr = static_cast<cairo_t*>(target);
  const ui::CRect client = GetClientRect();
  const int width = client.Width();
  // At scale factor 2 the band is drawn from the pieces' 2x drawings, as many pixels as the screen's.
  const int scale = skin::ScaleOf(cr);
  cairo_surface_t* bitmap = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width * scale, kBandHeight * scale);
  cairo_surface_set_device_scale(bitmap, scale, scale);
  cairo_t* memory = cairo_create(bitmap);
  for (const BandPiece& piece : BandPieces(client, bandLeft.get(), bandMiddle.get(), bandRight.get())) {
    cairo_pattern_t* texture = cairo_pattern_create_for_surface(skin::PictureForScale(piece.picture, scale));
    cairo_pattern_set_extend(texture, CAIRO_EXTEND_REPEAT);
    cairo_matrix_t origin;
    cairo_matrix_init_translate(&origin, -piece.x, -piece.y);
    cairo_pattern_set_matrix(texture, &origin);
    cairo_set_source(memory, texture);
    cairo_rectangle(memory, piece.x, piece.y, piece.width, piece.height);
    cairo_fill(memory);
    cairo_pattern_destroy(texture);
  }
  PaintHotkeyNotice(memory, width);
  cairo_destroy(memory);
  cairo_save(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(cr, bitmap, 0, 0);
  cairo_rectangle(cr, 0, 0, width, kBandHeight);
  cairo_fill(cr);
  cairo_restore(cr);
  cairo_surface_destroy(bitmap);
}
