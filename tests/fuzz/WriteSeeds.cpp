// Writes the seed corpus of the wire fuzzer into the folder given as its argument.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "tests/fuzz/WireDecoders.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::filesystem::create_directories(folder);
  for (const auto& [name, bytes] : WireSeeds()) {
    std::ofstream out(folder / name, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
      std::fprintf(stderr, "could not write %s\n", (folder / name).c_str());
      return 1;
    }
  }
  return 0;
}
