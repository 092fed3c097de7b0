// A COM program has no header: its first byte is its first instruction.
// The walk decodes the instructions that small programs begin with:
//
//   06 0E 07 1E 50 58 48 FA FB FC   push/pop, dec ax, cli/sti/cld        1 byte
//   2C 31 33 3B 72 73 74 75 8C 86   sub al, xor, cmp, jb/jae/je/jne,
//   8E B0 B2 B4                     mov with segments, mov al/dl/ah      2 bytes
//   CD nn                           int nn (21h and 20h end the walk)    2 bytes
//   2D 3D A1 B8 B9 BA BB BC BE BF   sub/cmp ax, mov ax,[m], mov of a
//                                   16-bit value to a register           3 bytes
//   2E 89 16 lo hi                  cs: mov [m],dx                       5 bytes
//   2E xx xx                        other cs: prefixed                   3 bytes
//   0B C0, 8B FB                    or ax,ax; mov di,bx                  2 bytes
//   E8 lo hi                        call: followed to its target
//   EB nn, E9 lo hi                 jmp: followed, counted from the start of
//                                   the file (the walk expects a jump only as
//                                   the first instruction)
// Any other byte ends the walk.
#include "exe/dos_com.h"

#include <initializer_list>

#include "notice/notice_search.h"
#include "support/cp850.h"
#include "support/file_access.h"
#include "support/io_error.h"
#include "support/text.h"

namespace kavelin::exe {

using support::IntText;

namespace {

constexpr int kMaxInstructions = 36;
// A walk that ends this early needs a jump or an INT 21h to count.
constexpr int kMinInstructions = 6;
constexpr int kInstructionRead = 6;
// Five equal bytes are filler, not code.
constexpr int kFillerBytes = 5;
constexpr std::int64_t kReadProbe = 2;

struct Trace {
  int count = 0;
  bool stop = false;
  bool int21 = false;
  bool int20 = false;
  bool jump = false;
};

bool IsOneOf(std::uint8_t byte, std::initializer_list<std::uint8_t> values) {
  for (std::uint8_t value : values) {
    if (byte == value) return true;
  }
  return false;
}

// The offset of the next instruction behind the one in b at offset.
std::int64_t Decode(const unsigned char* b, std::int64_t offset, std::int64_t size, Trace& trace) {
  const std::uint8_t op = b[0];
  const std::int64_t operand = b[1] + 256 * std::int64_t{b[2]};
  if (IsOneOf(op, {0x06, 0x0E, 0x07, 0x1E, 0x58, 0x48, 0xFA, 0xFB, 0xFC, 0x50})) {
    return offset + 1;
  }
  if (IsOneOf(op, {0x2C, 0x31, 0x33, 0x3B, 0x72, 0x73, 0x74, 0x75, 0x8C, 0x86, 0x8E, 0xB0,
                   0xB4, 0xB2})) {
    return offset + 2;
  }
  if (IsOneOf(op, {0x2D, 0x3D, 0xA1, 0xB8, 0xBB, 0xB9, 0xBA, 0xBE, 0xBF, 0xBC})) {
    return offset + 3;
  }
  switch (op) {
    case 0xCD:
      if (b[1] == 0x21) trace.int21 = trace.stop = true;
      if (b[1] == 0x20) trace.int20 = trace.stop = true;
      return offset + 2;
    case 0x2E:
      return offset + (b[1] == 0x89 && b[2] == 0x16 ? 5 : 3);
    case 0x0B:
    case 0x8B:
      if (b[1] == (op == 0x0B ? 0xC0 : 0xFB)) return offset + 2;
      break;
    case 0xE8: {
      const std::int64_t target = offset + 3 + operand;
      return target > size ? offset + 3 : target;
    }
    case 0xEB:
      trace.jump = true;
      return b[1] + 2;
    case 0xE9:
      trace.jump = true;
      return operand + 3;
    default:
      break;
  }
  trace.stop = true;
  return offset;
}

}  // namespace

bool TraceComCode(model::FileContext& info, std::int64_t start) {
  Trace trace;
  std::int64_t offset = start;
  do {
    ++trace.count;
    // Bytes beyond the end of the file read as zeros; only bytes that were
    // read can be filler.
    unsigned char b[kInstructionRead] = {};
    const int got = support::ReadAt(info.file, offset, b, kInstructionRead);
    if (got >= kFillerBytes && b[0] == b[1] && b[1] == b[2] && b[2] == b[3] && b[3] == b[4]) {
      return false;
    }
    if (got == 0) {
      support::TakeIoError(info.file);  // the end of the file ends the walk
      trace.stop = true;
    } else {
      offset = Decode(b, offset, info.entry.size, trace);
    }
  } while (trace.count < kMaxInstructions && !trace.stop);

  if (trace.count < kMinInstructions && !trace.jump && !trace.int21) return false;
  info.report.category = model::Category::Program;
  const support::Text count = IntText(trace.count);
  if (trace.int20) {
    info.report.description = support::Text("DOS (COM) (") + count + support::Text(CP850(") (ältere/older Version)"));
  } else if (trace.int21) {
    info.report.description = support::Text("DOS (COM) (") + count + ")";
  } else {
    info.report.description = support::Text("i80x86 (") + count + ")";
  }
  return true;
}

bool AnalyseDosCom(model::FileContext& info) {
  // A file too short for its first instructions is no program.
  support::ReadLongAt(info.file, kReadProbe);
  if (support::TakeIoError(info.file) != 0) return false;
  const bool code = TraceComCode(info, 0);
  if (notice::HeaderNotice(info)) return true;
  if (notice::NoticeSearch(info)) return true;
  return code;
}

}  // namespace kavelin::exe
