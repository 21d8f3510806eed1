#pragma once

// The module's exported entry points, with C names so the host finds them with dlsym.
extern "C" {

// The host opens the module through this: it opens the maintenance window and runs the filter.
void IniProc();
void CriaPedidoInsp();
void CriaFiltroPedIns();
void CriaRelPedidoInsp();
}
