// dBase III data files: the header that a file map of the type "dbase" writes and reads.
//
// The file begins with a 32-byte header (little-endian):
//   0      version: 0x03, or 0x83 when a field has the type 'M' (memo)
//   1-3    date of the last update as year - 1900, month, day: always 92, 1, 1
//   4-7    number of records
//   8-9    header length: 32 x (n + 1) + 1 for n fields
//   10-11  record length: the deletion flag byte and the fields' lengths
//   12-31  0
// then one 32-byte descriptor per field in map order (0-10 the name, upper-cased and filled
// with 0 bytes; 11 the type letter; 16 the length and 17 the decimal places, low 8 bits each; the
// rest 0) and the terminator 0x0D, the header's last byte. The records follow; every record
// begins with its deletion flag (a blank). No end-of-file byte (0x1A) is written.
#pragma once
#include <cstdint>
#include <string>
#include "lang/filemap.h"

inline constexpr uint32_t DBASE_HEADER = 32;
inline constexpr uint8_t DBASE_TERMINATOR = 0x0D;

// The header and descriptors of the record's map: empty when the map has no fields.
std::string dbase_header_bytes(const data_file_record* r);
// Writes the header at the file's position: false when the map has no fields or the write fails.
bool dbase_write_header(data_file_record* r);
// Reads the header: the record takes its header and record lengths; with append, the number of
// records goes up by one and the header is written back. False (error 222 for a file that is no
// dBase III file, a short one among them) when there is none.
bool dbase_read_header(bool append, data_file_record* r);
