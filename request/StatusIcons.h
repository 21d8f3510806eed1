#pragma once
#include "platform/ui/TBitmap.h"

// The status pictures of the lists: 16 colours, 16 pixels high, on an olive background that the
// grids draw as transparent.
namespace StatusIcons {

ui::TBitmap Pendente();   // a question mark
ui::TBitmap Andamento();  // a clock face, 15 pixels wide
ui::TBitmap Cancelado();  // a cross, 15 pixels wide
ui::TBitmap OK();         // a thumb up
ui::TBitmap Cancela();    // a thumb down

}  // namespace StatusIcons
