#pragma once
#include <cairo.h>
#include <pango/pangocairo.h>

#include <functional>
#include <string>

namespace lib {

// Writes a PDF file of pages `widthPt` × `heightPt` points titled `title`: `drawPages` draws on the
// context and ends each page with cairo_show_page. A file that cannot be written, or a drawing that
// throws, leaves no context or surface behind; the first is reported as a database error naming the path.
void WritePdfFile(const std::string& path, const std::string& title, double widthPt, double heightPt,
                  const std::function<void(cairo_t*)>& drawPages);

// A new pango layout on `cr` whose glyphs are placed unrounded and unhinted, so a page's picture
// and its PDF place every glyph alike and text extractors read whole words. The caller frees it.
PangoLayout* UnhintedLayout(cairo_t* cr);

}  // namespace lib
