#pragma once
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

// The reader a fuzz input goes to, by its first byte (modulo Count).
enum class WireReader : unsigned char { DataPacket, DeltaPacket, Items, Request, Response, Stream, Count };

// Runs one input through the reader its first byte picks; aborts when a reader breaks a promise
// (see WireDecoders.cpp). The entry point libFuzzer calls, and the regression test too.
extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size);

// Inputs made by the real encoders, one for each reader at least: named, with the reader's byte first.
std::vector<std::pair<std::string, std::string>> WireSeeds();
