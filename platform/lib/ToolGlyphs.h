#pragma once
#include "platform/ui/TBitmap.h"

// The pictures of the tool bar buttons of the base windows and of the lookup buttons: 16 x 16,
// 16 colours, olive background (drawn transparent).
namespace ToolGlyphs {

ui::TBitmap Incluir();    // a green plus
ui::TBitmap Alterar();    // a pencil
ui::TBitmap Excluir();    // a red cross
ui::TBitmap Gravar();     // a diskette
ui::TBitmap Atualizar();  // a round arrow
ui::TBitmap Imprimir();   // a printer
ui::TBitmap Ajuda();      // a question mark
ui::TBitmap Fechar();     // a door with an arrow
ui::TBitmap Filtrar();    // a funnel
ui::TBitmap Tarefas();    // a calendar page
ui::TBitmap Pesquisar();  // a magnifying glass

}  // namespace ToolGlyphs
