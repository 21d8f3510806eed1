#pragma once
#include <optional>
#include <string>

namespace db {
class TField;
}

// Checks and text routines of the component library that need no window.
namespace Consiste {

// True for the empty text and for a text of blanks only (spaces, tabs and other control characters).
bool EmptyString(const std::string& text);

// The date edit mask "!99/99/9999;1; " (dd/mm/yyyy, separators kept in the value). Its first
// characters without the last four, plus " 99:99;1; ", make the date-time mask.
std::string DateMask();

// A code of n characters: outer blanks dropped, then zeros on the left ("7", 4 gives "0007").
// A blank text is returned as it is. Any character is padded the same way ("A1", 4 gives "00A1").
// A longer code loses leading zeros down to n; if still longer it is returned trimmed and
// uncut, so the lookup that follows reports it and nothing typed is lost.
std::string Ajusta(const std::string& text, int n);

// Elapsed time from start to end (day counts) as "hh:nn", rounded to the minute; hours take more
// digits past 99 ("123:05"); an end before the start gives the elapsed time with a minus ("-01:30").
std::string SubtDataHora(double start, double end);

// The text repeated n times; empty when n is 0 or less.
std::string Replicate(const std::string& text, int n);

// Edit mask of a registration number by person type: "J" (company, 14 digits)
// "99.999.999/9999-99;0; ", "F" (person, 11 digits) "999.999.999-99;0; " (either letter case,
// outer blanks ignored); any other type gives "" (no mask: the number is shown as stored).
std::string PictPess(const std::string& personType);

// A stored value shown through an edit mask (db::FormatMaskText); an empty mask leaves it as is.
std::string FormataMascara(const std::string& mask, const std::string& value);
// A registration number shown with the mask of its person type; a blank number shows "".
std::string FormataPess(const std::string& personType, const std::string& number);

// The moment of a typed date-time text "dd/mm/yyyy hh:nn" (the date-time mask's text, separators
// and the mask's blanks allowed; a two-digit year as db::ParseDateTime reads it; no time means
// 00:00). Nothing for a text without any digit. Throws EDatabaseError
// "'<text>' não é uma data e hora válida." for anything else.
std::optional<double> ConverteDataHora(const std::string& text);
// Stores a typed date-time in the field (its set-text handler): a blank text clears the field, a
// valid one sets its value. Throws EDatabaseError on a bad text (the field keeps its value) and
// whatever the field throws when its dataset does not allow the write.
void CheckDateTime(db::TField& field, const std::string& text);

}  // namespace Consiste
