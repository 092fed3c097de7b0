/*
 * Assembles RAR 4, RAR 5, ISO 9660 and dex images in memory for tests to write as fixtures. Each
 * builder appends to a Bytes object through chained calls and returns its data string, and Crc32
 * supplies the checksums that the RAR headers and members carry. Rar4Block and Rar5Header wrap a
 * finished header with its CRC, and each file header is followed directly by the member's stored
 * bytes. IsoImage plans the sectors of its files first, because the volume descriptor it writes
 * later needs the total.
 */
#include "e2e/today_fixtures.h"

#include "e2e/run_program.h"

namespace kavelin::e2e {

std::uint32_t Crc32(const std::string& bytes) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char byte : bytes) {
    crc ^= byte;
    // Works bit by bit, lowest bit first, folding in the polynomial constant whenever a one drops
    // out; empty input gives 0, because the final inversion undoes the start value.
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
  }
  return crc ^ 0xFFFFFFFFu;
}

namespace {

// A RAR 1.5-4 block: the CRC (low 16 bits of the CRC-32 of the rest) in
// front of the type, flags, size and fields.
std::string Rar4Block(const std::string& rest) {
  // Only the low 16 bits fit the field, and rest must already hold the type, flags and size, since
  // the CRC covers them.
  return Bytes().Le16(Crc32(rest) & 0xFFFF).Text(rest).data;
}

// A RAR 5 variable-length integer.
std::string Vint(std::uint64_t value) {
  Bytes bytes;
  // Packs seven bits per byte, lowest first, with 0x80 set on all but the last byte: 300 gives AC
  // 02, and the do-while still writes one zero byte for 0.
  do {
    unsigned byte = value & 0x7F;
    value >>= 7;
    bytes.Byte(value != 0 ? byte | 0x80 : byte);
  } while (value != 0);
  return bytes.data;
}

// A RAR 5 header: CRC-32 of the size and the fields, the size, the fields.
std::string Rar5Header(const std::string& fields) {
  std::string sized = Vint(fields.size()) + fields;
  return Bytes().Le32(Crc32(sized)).Text(sized).data;
}

constexpr std::size_t kSector = 2048;

// Both byte orders of a 16 or 32-bit number, as ISO 9660 stores them.
Bytes& Both16(Bytes& bytes, std::uint32_t value) { return bytes.Le16(value).Be16(value); }
Bytes& Both32(Bytes& bytes, std::uint32_t value) { return bytes.Le32(value).Be32(value); }

std::string DirectoryRecord(std::uint32_t extent, std::uint32_t length, bool directory,
                            const std::string& name) {
  Bytes record;
  // Keeps the record length even: 33 fixed bytes plus the name, plus one more when the name length
  // is even, so a one-byte name gives 34.
  const std::size_t size = 33 + name.size() + (name.size() % 2 == 0 ? 1 : 0);
  record.Byte(static_cast<unsigned>(size)).Byte(0);
  Both32(record, extent);
  Both32(record, length);
  record.Raw({96, 5, 4, 12, 0, 0, 0}).Byte(directory ? 2 : 0).Byte(0).Byte(0);
  Both16(record, 1);
  record.Byte(static_cast<unsigned>(name.size())).Text(name);
  return record.PadTo(size).data;
}

std::string Padded(std::string text, std::size_t size) {
  text.resize(size, ' ');
  return text;
}

}  // namespace

std::string Rar4Archive(const std::vector<StoredMember>& members) {
  Bytes archive;
  archive.Text("Rar!\x1A\x07").Byte(0);
  // This header is 13 bytes: CRC 2, type 1, flags 2, size 2, then reserved fields of 2 and 4.
  archive.Text(Rar4Block(Bytes().Byte(0x73).Le16(0).Le16(13).Le16(0).Le32(0).data));
  for (const StoredMember& member : members) {
    Bytes header;
    // The 32 counts the fixed fields from the CRC through the attributes, and the packed and
    // unpacked sizes match because the members are stored.
    header.Byte(0x74).Le16(0x8000).Le16(static_cast<std::uint32_t>(32 + member.name.size()))
        .Le32(static_cast<std::uint32_t>(member.data.size()))
        .Le32(static_cast<std::uint32_t>(member.data.size())).Byte(3).Le32(Crc32(member.data))
        .Le32(0x20A46000).Byte(20).Byte(0x30).Le16(static_cast<std::uint32_t>(member.name.size()))
        .Le32(0x81A4).Text(member.name);
    archive.Text(Rar4Block(header.data)).Text(member.data);
  }
  archive.Text(Rar4Block(Bytes().Byte(0x7B).Le16(0x4000).Le16(7).data));
  return archive.data;
}

std::string Rar5Archive(const std::vector<StoredMember>& members) {
  Bytes archive;
  archive.Text("Rar!\x1A\x07\x01").Byte(0);
  archive.Text(Rar5Header(Vint(1) + Vint(0) + Vint(0)));  // main header, no flags
  for (const StoredMember& member : members) {
    // File header with a data area: file flags 4 (CRC-32 present), unpacked
    // size, attributes, CRC-32, compression 0 (stored), host 1 (Unix), name.
    std::string fields = Vint(2) + Vint(2) + Vint(member.data.size()) + Vint(4) +
                         Vint(member.data.size()) + Vint(0644) +
                         Bytes().Le32(Crc32(member.data)).data + Vint(0) + Vint(1) +
                         Vint(member.name.size()) + member.name;
    archive.Text(Rar5Header(fields)).Text(member.data);
  }
  archive.Text(Rar5Header(Vint(5) + Vint(0) + Vint(0)));  // end of archive
  return archive.data;
}

std::string IsoImage(const std::string& volume, const std::vector<StoredMember>& files) {
  // Sectors: 16 of system area, the primary volume descriptor, the closing
  // descriptor, the two path tables, the root directory, then the files.
  const std::uint32_t rootSector = 20;
  // Files start right after the root directory and each takes whole sectors, so members of 1280
  // and 3 bytes start at sectors 21 and 22, which makes total 23.
  std::uint32_t next = rootSector + 1;
  // These are the self and parent entries, with names 0 and 1; for the root, both point at the
  // root itself.
  std::string root = DirectoryRecord(rootSector, kSector, true, std::string(1, '\0')) +
                     DirectoryRecord(rootSector, kSector, true, std::string(1, '\1'));
  std::vector<std::uint32_t> starts;
  for (const StoredMember& file : files) {
    starts.push_back(next);
    root += DirectoryRecord(next, static_cast<std::uint32_t>(file.data.size()), false, file.name);
    next += static_cast<std::uint32_t>((file.data.size() + kSector - 1) / kSector);
  }
  const std::uint32_t total = next;

  Bytes image;
  image.Zeros(16 * kSector);
  Bytes pvd;
  pvd.Byte(1).Text("CD001").Byte(1).Byte(0).Text(Padded("LINUX", 32)).Text(Padded(volume, 32))
      .Zeros(8);
  Both32(pvd, total);
  pvd.Zeros(32);
  Both16(pvd, 1);
  Both16(pvd, 1);
  Both16(pvd, kSector);
  Both32(pvd, 10);
  // The little-endian path table goes in sector 18 and the big-endian one in 19; the size of 10
  // set above is their single 10-byte root entry.
  pvd.Le32(18).Le32(0).Be32(19).Be32(0);
  pvd.Text(DirectoryRecord(rootSector, kSector, true, std::string(1, '\0')));
  // Fills four 128-byte and three 37-byte identifier fields with 623 blanks.
  pvd.Text(Padded("", 128 * 4 + 37 * 3));
  for (int date = 0; date < 4; ++date) pvd.Text("1996050412000000").Byte(0);
  pvd.Byte(1);
  image.Text(pvd.PadTo(kSector).data);
  image.Text(Bytes().Byte(255).Text("CD001").Byte(1).PadTo(kSector).data);
  image.Text(Bytes().Raw({1, 0}).Le32(rootSector).Le16(1).Raw({0, 0}).PadTo(kSector).data);
  image.Text(Bytes().Raw({1, 0}).Be32(rootSector).Be16(1).Raw({0, 0}).PadTo(kSector).data);
  image.Text(Bytes().Text(root).PadTo(kSector).data);
  for (std::size_t i = 0; i < files.size(); ++i) {
    image.PadTo(std::size_t{starts[i]} * kSector).Text(files[i].data);
  }
  return image.PadTo(std::size_t{total} * kSector).data;
}

std::string DexFile(const std::string& version, std::uint32_t classes) {
  Bytes dex;
  // A three-character version keeps the later fields in place: both sizes of 0x70 land at 0x20 and
  // 0x24, and the byte order tag at 0x28.
  dex.Text("dex\n").Text(version).Byte(0).Le32(0).Zeros(20).Le32(0x70).Le32(0x70).Le32(0x12345678);
  // The class count goes at 0x60, and the result is exactly the 0x70-byte header.
  return dex.PadTo(0x60).Le32(classes).PadTo(0x70).data;
}

}  // namespace kavelin::e2e
