#pragma once
#include <string>
#include <vector>

// The message catalogues of the module's three windows, as "key|text" lines in catalogue order.
// Each window loads only its own catalogue; a key is never looked up across windows.
namespace catalog {

const std::vector<std::string>& PedidoInspMessages();     // TfrmPedidoInsp.msgPadrao
const std::vector<std::string>& FiltroPedInsMessages();   // TfrmFiltroPedIns.msgPadrao
const std::vector<std::string>& RelPedidoInspMessages();  // TfrmRelPedidoInsp.msgPadrao

}  // namespace catalog
