// Positioned readers of the examined file.
//
// All offsets are absolute; all values little-endian. A read that gets
// nothing leaves the pending I/O error 100 (io_error.h); the readers that
// say so below take the pending error (and so also one left earlier).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/files.h"
#include "support/io_error.h"
#include "support/text.h"

namespace kavelin::support {

// An open file with its own pending error: a read that failed leaves its
// code here, and it stays until the reader takes it. Each examined file has
// its own, so files examined side by side keep their errors apart.
struct File : platform::FileHandle {
  IoFailure failure;
};

// Leaves a code pending on the file (0 does nothing), with the system's
// errno and path when the platform layer just gave that code.
void SetIoError(File& file, int code);
inline bool IoErrorPending(const File& file) { return file.failure.code != 0; }
// Returns the file's pending error with its details and clears it.
IoFailure TakeIoFailure(File& file);
// Returns the file's pending code and clears it.
inline int TakeIoError(File& file) { return IoErrorPending(file) ? TakeIoFailure(file).code : 0; }

// Size of the read-ahead block of ReadTextAt.
constexpr int kTextBlockSize = 100;

// Positions and reads up to count bytes. 0 bytes read
// leaves error 100. Returns the number read.
int ReadAt(File& file, std::int64_t offset, void* buffer, std::uint16_t count);
// Reads count bytes at offset only when they lie inside the file of the
// given size; false (and nothing read, no error left) when they do not, or
// when fewer arrive.
bool ReadInside(File& file, std::int64_t fileSize, std::int64_t offset, void* buffer,
                std::size_t count);
// A block read at the current position; a system failure is left pending.
void ReadBlock(File& file, void* buffer, std::uint16_t count, int& done);

std::uint8_t ReadByteAt(File& file, std::int64_t offset);
char ReadCharAt(File& file, std::int64_t offset);
std::uint16_t ReadWordAt(File& file, std::int64_t offset);
std::uint32_t ReadLongAt(File& file, std::int64_t offset);
// n bytes (at most 255); the text has length n even after a short read.
Text ReadStringAt(File& file, std::int64_t offset, int n);
// A string with a length byte; empty when an error is pending afterwards.
Text ReadShortStringAt(File& file, std::int64_t offset);
// A string with a 16-bit length (only its low byte counts); as above.
Text ReadWordLenStringAt(File& file, std::int64_t offset);
// Zero-terminated, at most 255 characters; stops at the end of the file.
Text ReadZStringAt(File& file, std::int64_t offset);
void FetchZString(File& file, std::int64_t offset, Text& text);
// As FetchZString; returns the offset just after the terminating zero.
std::int64_t ReadZStringNext(File& file, std::int64_t offset, Text& text);
void SkipZString(File& file, std::int64_t& offset);
// Up to CR, LF or 1Ah, at most 101 characters; takes the pending error.
Text ReadLineAt(File& file, std::int64_t offset);
// The characters before the terminator, which must come within 255 bytes;
// else empty.
Text ReadUntilChar(File& file, std::int64_t offset, char terminator);
// Printable text: runs of blanks shrink to one, a control byte (or any byte
// past scanLimit) stops the scan; with breaks, CR LF and TAB become blanks;
// with wide, 16-bit characters. Takes the pending error.
Text ReadTextAt(File& file, std::int64_t offset, std::int64_t scanLimit, int maxLength,
                bool breaks, bool wide);

// Printable text of a zero-terminated string in memory (8 or 16-bit).
Text BufferText(const unsigned char* p, int maxCount);
// 0-based position of the pattern in the buffer, or -1.
int FindInBuffer(const unsigned char* buffer, int length, std::string_view pattern);
// 1-based index of the first of n bytes from start outside 20h..7Ah, or -1.
int FirstNonText(const unsigned char* buffer, int start, int n);
// 0-based index of the first ASCII letter within n + 1 bytes, or 0; 0 at
// once without fullInfo (-b).
int FirstLetter(const unsigned char* p, int n, bool fullInfo);
std::int64_t MinLong(std::int64_t a, std::int64_t b);
// Value of n octal digits (blanks skipped), -1 for any other character.
std::int64_t OctalValue(const char* p, int n);
Text HexByte(std::uint8_t value);
Text HexWord(std::uint16_t value);
// 8 digits; empty for a negative value.
Text HexLong(std::int32_t value);
// Without leading and trailing characters up to 20h.
Text TrimBlanks(std::string_view text);

}  // namespace kavelin::support
