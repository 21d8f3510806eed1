#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/fuzz/WireDecoders.h"

namespace {

void Decode(const std::string& bytes) {
  LLVMFuzzerTestOneInput(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

// The fuzzer's seeds keep every reader's promises in this build too; a broken promise aborts.
TEST(WireFuzzRegression, RealPacketsKeepTheReadersPromises) {
  for (const auto& [name, bytes] : WireSeeds()) {
    SCOPED_TRACE(name);
    Decode(bytes);
  }
}

// Every input the fuzzer ever found a fault with stays here, and must now pass.
TEST(WireFuzzRegression, InputsThatOnceFailedPass) {
  for (const auto& entry : std::filesystem::directory_iterator(MXT_FUZZ_REGRESSIONS)) {
    if (!entry.is_regular_file() || entry.path().filename().string().starts_with(".")) continue;
    SCOPED_TRACE(entry.path().filename().string());
    std::ifstream in(entry.path(), std::ios::binary);
    Decode(std::string(std::istreambuf_iterator<char>(in), {}));
  }
}

}  // namespace
