#pragma once
#include <optional>
#include <string>

namespace db {

// Brazilian number texts: ',' is the decimal separator and '.' groups thousands.

// Formats with a picture of '0' (digit), '#' (optional digit), ',' (grouping), '.' (decimal point),
// quoted literals and up to three ';' sections (positive;negative;zero): "#,##0.000" gives "1.234,500".
std::string FormatFloat(const std::string& format, double value);
// Up to 15 significant digits with a decimal comma and no grouping: 1234.5 gives "1234,5".
std::string FloatToStr(double value);
// Reads "1.234,5", "1234,5" or "-0,25" (grouping dots allowed, blanks around); nothing for other texts.
std::optional<double> StrToFloat(const std::string& text);
std::optional<long long> StrToInt(const std::string& text);

}  // namespace db
