// A module for the loader's tests: answers the number of arguments and echoes the first one back.
#include "platform/db/Variant.h"

extern "C" void ExecutaBPL(db::VariantList* args) {
  if (args->empty()) return;
  (*args)[0] = db::Variant("eco: " + (*args)[0].AsString());
  args->push_back(db::Variant(static_cast<int>(args->size())));
}
