// The per-file flow: name column, header, signature table, result fields.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "ident/file_context.h"

namespace kavelin::ident {

constexpr int kHeaderSize = 120;
// Bytes past the end of a file shorter than the header read as this.
constexpr std::uint8_t kHeaderFill = 0xFE;

// The first bytes of the file, seen only by the signature table.
struct HeaderBuffer {
  std::array<unsigned char, kHeaderSize> bytes;
  int length = 0;  // bytes read: kHeaderSize, or the file size when smaller
};

// Examines one file of the current directory and prints its result line.
void ExamineFile(std::string_view dir, std::string_view name, std::string_view ext,
                 const DirEntry& entry);

// The three ways the signature table records a fixed outcome.
void SetResult(FileContext& info, std::uint8_t category, std::string_view description);
void SetResultQuoted(FileContext& info, std::uint8_t category, std::string_view description,
                     std::string_view quoted);
// Appends the header bytes at 1-based positions first..last (no further than
// the file size) in hexadecimal, then " Länge:" and the file size.
void DumpHeader(FileContext& info, const HeaderBuffer& header, int first, int last);

}  // namespace kavelin::ident
