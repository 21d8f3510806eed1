#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/db/DataPacket.h"
#include "platform/db/TClientDataSet.h"

namespace db {
class TField;
}
namespace ui {
class TDBGrid;
}
namespace lib {
class TServerResult;
}

// Checks, text routines and error reporting of the component library.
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

// The catalogue text with each "%s" replaced by the next argument, in order (missing ones: nothing).
std::string Format(const std::string& text, const std::vector<std::string>& args);

// Shows the text as an error through the dialog service; with `stop` it then throws the silent
// db::EAbort, so the running action ends (a pending post, insert, edit or delete with it).
void MensErro(const std::string& text, bool stop = true);

// The data packet of a successful server result; a success that answers nothing gives an empty
// packet (no fields, no rows). A failed result is shown through the dialog service and throws
// db::EAbort when `report`; without `report` it throws lib::EServerError with the server's code
// and text, unshown. A success holding a plain value instead of a packet throws
// db::EPacketError, as does a packet that cannot be decoded. `helpContext` is the help topic of
// the message (no help is shown here).
db::DataPacket CheckResultServ(const lib::TServerResult& result, bool report = true, int helpContext = 0);
// The same, loading the packet straight into `target` (TClientDataSet::LoadData; an empty answer
// empties it) without building the packet's rows first; on any throw `target` is left as it was.
void CheckResultServ(const lib::TServerResult& result, db::TClientDataSet& target, bool report = true,
                     int helpContext = 0);
// The same for a list called through TAppServer::CallInto: its dataset gets the parts it took and
// then the answer's packet; a failure leaves the dataset as it was and drops the parts.
void CheckResultServ(const lib::TServerResult& result, db::TClientDataSet::PartLoad& list, bool report = true,
                     int helpContext = 0);

// Index of the grid column bound to the field, without regard to case (hidden columns count, as
// in the grid's selected index); -1 when no column is.
int IndiceCol(const ui::TDBGrid& grid, const std::string& fieldName);

}  // namespace Consiste
