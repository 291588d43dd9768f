// Kinds of the geometry library: the reals, integers and logicals that its
// operations take and return, and a diagnostic that prints them.
#pragma once

#include <cstdint>

namespace vosk::geomkinds {

using geork = double;        // the library's reals (8 bytes)
using geoik = std::int32_t;  // its integers (4 bytes)
using geolk = bool;          // its logicals (1 byte)
using geor4 = float;         // 4-byte reals
using geor8 = double;        // 8-byte reals

// Prints each kind after its label and the values and sizes of a few sample
// variables to the standard output.
void testkinds();

}  // namespace vosk::geomkinds
