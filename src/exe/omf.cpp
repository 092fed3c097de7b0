// OMF records:
//
//   +0  1  record type (80h module header, 88h comment)
//   +1  2  record length: the bytes that follow, checksum included
//   +3  .. contents; the last byte is the checksum, which makes the sum of
//          all the record's bytes 0 modulo 256
//
// The module header's contents begin with the module name, a length byte
// and the characters. A comment's contents are two class bytes and the
// comment text.
#include "exe/omf.h"

#include "support/bytes.h"
#include "support/file_access.h"
#include "support/io_error.h"
#include "texts/texts.h"

namespace kavelin::exe {

namespace {

constexpr int kRecordRead = 53;
constexpr int kRecordLength = 1;
constexpr std::int64_t kModuleName = 3;
constexpr std::int64_t kRecordOverhead = 3;  // type and length
constexpr std::uint8_t kModuleHeader = 0x80;
constexpr std::uint8_t kComment = 0x88;
constexpr std::uint16_t kMaxHeaderLength = 1000;
// Comments are shown from records that start within the first 51 bytes.
constexpr std::int64_t kLastRecordStart = 50;

// The byte sum of the record at offset 0, read one byte at a time.
bool ChecksumHolds(model::FileContext& info, std::uint16_t length) {
  unsigned sum = 0;
  for (std::int64_t at = 0; at <= length + 2; ++at) {
    unsigned char byte = 0;
    support::ReadAt(info.file, at, &byte, 1);
    sum += byte;
  }
  return sum % 256 == 0;
}

}  // namespace

bool AnalyseOmf(model::FileContext& info) {
  bool result = false;
  std::int64_t offset = 0;
  do {
    unsigned char record[kRecordRead] = {};
    if (support::ReadAt(info.file, offset, record, kRecordRead) == 0) break;
    const std::uint16_t length = support::Le16(record + kRecordLength);
    if (offset == 0) {
      if (record[0] != kModuleHeader || length > kMaxHeaderLength) return false;
      if (!ChecksumHolds(info, length)) {
        // A record that runs past the end of the file fails the sum; the
        // read error is this test's own and must not reach the later rows.
        support::TakeIoError(info.file);
        return false;
      }
      result = true;
      info.WriteBareWord(model::Category::Development);
      info.Write(" - Object-File (OBJ) \"");
      info.Write(support::ReadShortStringAt(info.file, kModuleName));
      info.Write("\"");
    }
    if (info.options.verbose && record[0] == kComment) {
      info.Write(" \"");
      info.Write(support::ReadWordLenStringAt(info.file, offset + kRecordLength));
      info.Write("\"");
    }
    // Every record moves the walk on by at least its 3 bytes.
    offset += length + kRecordOverhead;
  } while (offset <= kLastRecordStart);
  return result;
}

}  // namespace kavelin::exe
