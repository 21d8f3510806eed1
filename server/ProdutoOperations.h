#pragma once
#include "server/OperationRegistry.h"

namespace server {

// The product lookups of the request header: GetVdProduto, GetProduto, GetProdutoPorLote,
// GetVdProdutoPorLote (products of complete tree codes, optionally within one lot) and
// GetInfAdcProd, GetVdInfAdc (the EAN-13 and DUN-14 of one product).
void RegisterProdutoOperations(OperationRegistry& registry);

}  // namespace server
