/* The least a PDF of the detail list's size costs through cairo, the
 * library the program uses: PAGES A4 pages of GLYPHS glyphs of DejaVu Sans
 * Mono each, a page's glyphs shown in one call, in a C program that does
 * nothing else. The detail list of the bench's 999 recipes is 999 pages of
 * 431 glyphs on average (pdftotext, blanks left out). Its time and peak RSS
 * are the floor under the program's PDF figures. Not part of the build:
 *
 *   gcc -O2 bench/pdf_floor.c -o /tmp/pdf_floor $(pkg-config --cflags --libs cairo freetype2)
 *   /usr/bin/time -f '%e s %M KiB' /tmp/pdf_floor /tmp/floor.pdf 999 431
 */
#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <stdio.h>
#include <stdlib.h>

enum { kMostGlyphs = 80 * 66, kColumns = 75 };

int main(int argc, char** argv) {
  if (argc != 4 || atoi(argv[3]) < 1 || atoi(argv[3]) > kMostGlyphs) {
    fprintf(stderr, "usage: pdf_floor OUT.pdf PAGES GLYPHS (1 to %d)\n", kMostGlyphs);
    return 2;
  }
  const int pages = atoi(argv[2]);
  const int count = atoi(argv[3]);
  FT_Library freetype;
  FT_Face face;
  if (FT_Init_FreeType(&freetype) != 0 ||
      FT_New_Face(freetype, "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf", 0, &face) != 0) {
    fprintf(stderr, "pdf_floor: no DejaVu Sans Mono\n");
    return 1;
  }
  cairo_font_face_t* font = cairo_ft_font_face_create_for_ft_face(face, 0);
  cairo_surface_t* surface = cairo_pdf_surface_create(argv[1], 595, 842);
  cairo_t* cr = cairo_create(surface);
  cairo_set_font_face(cr, font);
  cairo_set_font_size(cr, 10);
  static cairo_glyph_t glyphs[kMostGlyphs];
  for (int p = 0; p < pages; ++p) {
    for (int i = 0; i < count; ++i) {
      glyphs[i].index = 36 + (unsigned long)((i * 7 + p) % 50);  /* letters and digits */
      glyphs[i].x = 50 + (i % kColumns) * 6.02;
      glyphs[i].y = 50 + (i / kColumns) * 11.0;
    }
    cairo_show_glyphs(cr, glyphs, count);
    cairo_show_page(cr);
  }
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  const int failed = cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  cairo_font_face_destroy(font);
  FT_Done_Face(face);
  FT_Done_FreeType(freetype);
  return failed;
}
