// The single-byte encodings the parser reads and the writers write besides
// UTF-8 and UTF-16, known by the names their declarations give them.
#pragma once

#include <cstddef>
#include <cstdint>

enum class quorvel_byte_encoding { unicode, ascii, latin1, cp1252, other };

// The encoding a declaration's name (length bytes, any ASCII case) names:
// unicode for the UTF-8 and UTF-16 names, other for a name not known here.
quorvel_byte_encoding quorvel_encoding_named(const char* name, size_t length);

// Whether two NUL-terminated names are equal but for ASCII case (the
// locale's case rules never enter).
bool quorvel_ascii_iequal(const char* a, const char* b);

// windows-1252's characters for the bytes 0x80 to 0x9F (0 where the byte
// is unassigned); the other bytes are Latin-1's.
extern const uint16_t kQuorvelCp1252High[32];
