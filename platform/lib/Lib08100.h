#pragma once
#include <string>

// Time routines of the component library.
namespace Lib08100 {

// Hours of an "hh:nn" text ("01:30" gives 1.5; "-01:30" gives -1.5; "123:05" and a bare hour
// count "5" are read too); blank text gives 0. Minutes must be 00 to 59. Throws lib::EConvertError
// "'<text>' não é uma hora válida." for any other text.
double StTimeToReal(const std::string& text);

}  // namespace Lib08100
