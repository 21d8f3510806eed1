#pragma once
#include <cairo.h>

#include <functional>
#include <string>

namespace lib {

// Writes a PDF file of pages `widthPt` × `heightPt` points titled `title`: `drawPages` draws on the
// context and ends each page with cairo_show_page. A file that cannot be written, or a drawing that
// throws, leaves no context or surface behind; the first is reported as a database error naming the path.
void WritePdfFile(const std::string& path, const std::string& title, double widthPt, double heightPt,
                  const std::function<void(cairo_t*)>& drawPages);

}  // namespace lib
