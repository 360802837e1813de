// Fonts speak byte codes in the ANSI code page (Windows-1252): 0x20-0x7E as
// ASCII, 0xA0-0xFF as Latin-1, 0x80-0x9F the page's own punctuation and
// letters, five codes there undefined.
#pragma once
#include <cstdint>
#include <string>

// The Unicode character of a byte code; 0 for control codes (below 0x20 and
// 0x7F) and the undefined codes.
uint32_t ansiToUnicode(uint8_t code);

// A text of byte codes as UTF-8 (names handed to the font matcher).
std::string ansiToUtf8(const std::string& text);
