/*
 * Forwards each exported C entry point to the creator function in its client namespace; IniProc
 * and CriaPedidoInsp do the same.
 */
#include "module/Pkg_MXT04400.h"

#include "filter/Cli_MXT04401.h"
#include "report/Cli_MXT04402.h"
#include "request/Cli_MXT04400.h"

extern "C" {

void IniProc() { Cli_MXT04400::CriaPedidoInsp(); }
void CriaPedidoInsp() { Cli_MXT04400::CriaPedidoInsp(); }
void CriaFiltroPedIns() { Cli_MXT04401::CriaFiltroPedIns(); }
void CriaRelPedidoInsp() { Cli_MXT04402::CriaRelPedidoInsp(); }
}
