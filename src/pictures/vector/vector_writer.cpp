// SPDX-License-Identifier: GPL-3.0-or-later
// The vector writer, a module of its own (zerlin-vector.so) that the program
// loads only when it writes an SVG or PDF picture: cairo and the libraries it
// brings stay out of every other run.
//
// cairo draws the picture in both formats. The searchable text is a font of
// this module's own whose glyphs have an advance and a box but paint nothing:
// in a PDF the text is there to select and search under the visible shapes,
// and cairo keeps the characters with their Unicode values. cairo's SVG
// writer turns every text into glyph shapes, so in an SVG the same text is
// added as text elements that are not painted (fill-opacity 0).

#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "pictures/vector_picture.h"

namespace {

using vector_picture::Character;
using vector_picture::Format;
using vector_picture::Picture;

constexpr double kCellHeightPx = 16.0;
constexpr double kBaselinePx = 14.0;  // from the top of a cell
// A glyph of the invisible font is the character's Unicode value; this bit
// marks a double-width one (16 pixels, one em) against a single (8, half an em).
constexpr unsigned long kDoubleWidth = 0x1000000;

void SetColour(cairo_t* cr, uint32_t rgb) {
  cairo_set_source_rgb(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0);
}

void DrawLayers(cairo_t* cr, const Picture& picture) {
  SetColour(cr, picture.backgroundRgb);
  cairo_paint(cr);
  cairo_set_line_width(cr, 1.0);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  for (const vector_picture::Layer& layer : picture.layers) {
    SetColour(cr, layer.rgb);
    if (!layer.polylines.empty()) {
      for (const std::vector<vector_picture::Point>& line : layer.polylines) {
        cairo_move_to(cr, line.front().x, line.front().y);
        for (size_t i = 1; i < line.size(); ++i) cairo_line_to(cr, line[i].x, line[i].y);
      }
      cairo_stroke(cr);
    }
    if (!layer.rectangles.empty()) {
      for (const vector_picture::Layer::Rectangle& r : layer.rectangles) cairo_rectangle(cr, r.x, r.y, r.width, r.height);
      cairo_fill(cr);
    }
  }
}

// The invisible font: em 16 pixels, cell 14 above and 2 below the baseline.
cairo_status_t InitInvisibleFont(cairo_scaled_font_t*, cairo_t*, cairo_font_extents_t* extents) {
  extents->ascent = kBaselinePx / kCellHeightPx;
  extents->descent = (kCellHeightPx - kBaselinePx) / kCellHeightPx;
  extents->height = 1.0;
  extents->max_x_advance = 1.0;
  extents->max_y_advance = 0.0;
  return CAIRO_STATUS_SUCCESS;
}

// Draws nothing, but gives the glyph its cell as its box: cairo leaves out
// text whose glyphs cover nothing at all.
cairo_status_t RenderInvisibleGlyph(cairo_scaled_font_t*, unsigned long glyph, cairo_t*, cairo_text_extents_t* extents) {
  const double width = (glyph & kDoubleWidth) != 0 ? 1.0 : 0.5;
  extents->x_advance = width;
  extents->y_advance = 0.0;
  extents->x_bearing = 0.0;
  extents->y_bearing = -kBaselinePx / kCellHeightPx;
  extents->width = width;
  extents->height = 1.0;
  return CAIRO_STATUS_SUCCESS;
}

// The code point of the UTF-8 character at `text` (which holds one).
unsigned long CodePoint(const std::string& text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  if (text.size() >= 3 && (p[0] & 0xF0) == 0xE0) return ((p[0] & 0x0Fu) << 12) | ((p[1] & 0x3Fu) << 6) | (p[2] & 0x3Fu);
  if (text.size() >= 2 && (p[0] & 0xE0) == 0xC0) return ((p[0] & 0x1Fu) << 6) | (p[1] & 0x3Fu);
  return p[0];
}

void DrawInvisibleText(cairo_t* cr, const Picture& picture) {
  cairo_font_face_t* face = cairo_user_font_face_create();
  cairo_user_font_face_set_init_func(face, InitInvisibleFont);
  cairo_user_font_face_set_render_glyph_func(face, RenderInvisibleGlyph);
  cairo_set_font_face(cr, face);
  cairo_set_font_size(cr, kCellHeightPx);
  SetColour(cr, picture.backgroundRgb);
  // A PDF reader that finds no letter among the glyph names of such a font
  // guesses the size of its text from the width of its first glyph, taking
  // it as half an em: so the text that comes first starts with a
  // single-width character, and the boxes of the text stay one row high.
  std::vector<const std::vector<Character>*> texts;
  for (const std::vector<Character>& text : picture.texts) texts.push_back(&text);
  const auto narrow = std::find_if(texts.begin(), texts.end(), [](const std::vector<Character>* text) {
    return text->front().widthPx == 8;
  });
  if (narrow != texts.end()) std::rotate(texts.begin(), narrow, narrow + 1);
  for (const std::vector<Character>* pointer : texts) {
    const std::vector<Character>& text = *pointer;
    std::string utf8;
    std::vector<cairo_glyph_t> glyphs;
    std::vector<cairo_text_cluster_t> clusters;
    for (const Character& c : text) {
      utf8 += c.utf8;
      const unsigned long index = CodePoint(c.utf8) | (c.widthPx > 8 ? kDoubleWidth : 0);
      glyphs.push_back({index, static_cast<double>(c.x), c.y + kBaselinePx});
      clusters.push_back({static_cast<int>(c.utf8.size()), 1});
    }
    cairo_show_text_glyphs(cr, utf8.data(), static_cast<int>(utf8.size()), glyphs.data(), static_cast<int>(glyphs.size()),
                           clusters.data(), static_cast<int>(clusters.size()), static_cast<cairo_text_cluster_flags_t>(0));
  }
  cairo_set_font_face(cr, nullptr);
  cairo_font_face_destroy(face);
}

std::string XmlEscaped(const std::string& text) {
  std::string escaped;
  for (char c : text) {
    switch (c) {
      case '&': escaped += "&amp;"; break;
      case '<': escaped += "&lt;"; break;
      case '>': escaped += "&gt;"; break;
      case '"': escaped += "&quot;"; break;
      default: escaped += c; break;
    }
  }
  return escaped;
}

// The searchable text of an SVG: each character at its cell.
std::string SvgTextElements(const Picture& picture) {
  std::string svg = "<g font-family=\"monospace\" font-size=\"16\" fill=\"#808080\" fill-opacity=\"0\" xml:space=\"preserve\">\n";
  for (const std::vector<Character>& text : picture.texts) {
    std::string xs, ys, content;
    for (const Character& c : text) {
      xs += (xs.empty() ? "" : " ") + std::to_string(c.x);
      ys += (ys.empty() ? "" : " ") + std::to_string(c.y + static_cast<int>(kBaselinePx));
      content += c.utf8;
    }
    svg += "<text x=\"" + xs + "\" y=\"" + ys + "\">" + XmlEscaped(content) + "</text>\n";
  }
  return svg + "</g>\n";
}

// cairo's SVG with the title after the opening tag and the text layer
// before the closing one.
bool AddSvgText(std::string& svg, const Picture& picture, std::string& error) {
  const size_t open = svg.find("<svg");
  const size_t openEnd = open == std::string::npos ? open : svg.find('>', open);
  const size_t close = svg.rfind("</svg>");
  if (openEnd == std::string::npos || close == std::string::npos || close < openEnd) {
    error = "cairo wrote no SVG document";
    return false;
  }
  svg.insert(close, SvgTextElements(picture));
  svg.insert(openEnd + 1, "\n<title>" + XmlEscaped(picture.title) + "</title>");
  return true;
}

cairo_status_t Append(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) bool ZerlinVectorPictureBytes(const Picture* picture, Format format,
                                                                                std::string* file, std::string* error) {
  std::string bytes;
  cairo_surface_t* surface = nullptr;
  if (format == Format::Svg) {
    surface = cairo_svg_surface_create_for_stream(Append, &bytes, picture->widthPx, picture->heightPx);
    cairo_svg_surface_set_document_unit(surface, CAIRO_SVG_UNIT_PX);
  } else {
    surface = cairo_pdf_surface_create_for_stream(Append, &bytes, picture->widthPx, picture->heightPx);
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, picture->title.c_str());
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, picture->creator.c_str());
  }
  cairo_t* cr = cairo_create(surface);
  DrawLayers(cr, *picture);
  if (format == Format::Pdf) DrawInvisibleText(cr, *picture);
  const cairo_status_t drawn = cairo_status(cr);
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  const cairo_status_t finished = cairo_surface_status(surface);
  cairo_surface_destroy(surface);
  if (drawn != CAIRO_STATUS_SUCCESS || finished != CAIRO_STATUS_SUCCESS) {
    *error = std::string("cairo: ") + cairo_status_to_string(drawn != CAIRO_STATUS_SUCCESS ? drawn : finished);
    return false;
  }
  if (format == Format::Svg && !AddSvgText(bytes, *picture, *error)) return false;
  *file = std::move(bytes);
  return true;
}
