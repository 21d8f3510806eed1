#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace db::utf8 {

// Code points of a UTF-8 text; a malformed byte stands for itself (Latin-1), so nothing is lost.
std::u32string Decode(const std::string& s);
std::string Encode(const std::u32string& s);
std::string Encode(char32_t c);
int Length(const std::string& s);
// Characters [start, start + count) of a UTF-8 text, clamped to the text.
std::string Sub(const std::string& s, int start, int count = -1);
// Case of Latin letters, accented ones included (Latin-1 supplement and Latin extended A); other
// characters are kept.
char32_t ToUpper(char32_t c);
char32_t ToLower(char32_t c);
std::string Lower(const std::string& s);
// True when the bytes are well-formed UTF-8: no stray continuation byte, overlong form, surrogate
// or code point past U+10FFFF.
bool IsValid(std::string_view s);
// The text with each byte that starts no well-formed character replaced by U+FFFD.
std::string Repaired(std::string_view s);
// The text as a message quotes what a peer sent: each byte that starts no well-formed character
// becomes U+FFFD, a control character '?', and past `maxBytes` it is cut between characters and
// ends in "...". Always valid UTF-8 a person can read on one line.
std::string Quoted(std::string_view s, std::size_t maxBytes = 80);

}  // namespace db::utf8
