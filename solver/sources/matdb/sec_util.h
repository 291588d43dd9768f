// What the section readers share: the base-material look-up with its stops,
// the sizing of the property arrays, guarded reads of material slots, the
// built-in post-process groups, the POSTPR ... ENDPOS block and the
// Gauss-Legendre abscissae of the shell layers.
#pragma once

#include <initializer_list>
#include <string_view>
#include <utility>

#include "auxil/farray.h"
#include "matdb/mat_dba.h"

namespace vosk::sec_util {

// Slot i of a material array; 0 where the array has no such slot, so that a
// reader never reads beyond what the material holds.
inline double slot(const rvec& a, int i) { return a.allocated() && i >= 1 && i <= a.size() ? a(i) : 0.0; }

// The material named by NUMAT on the current card (compulsory). Stops with
// `notfound` when no material has that number and with `badtype` when its
// type is not among `types`. numat receives the number, position (when given)
// the 1-based position of the material in the list.
mat_dba::mater& numat_material(int& numat, std::string_view notfound, std::string_view badtype,
                               std::initializer_list<int> types, int* position = nullptr);

// The same, filling mabas and mtbas of a section with one base material.
mat_dba::mater& base_material(mat_dba::section& sec, std::string_view notfound, std::string_view badtype,
                              std::initializer_list<int> types);

// secdef = (ni, nr, code, 0, 0); iprop and rprop allocated with ni and nr
// entries, all zero.
void size_arrays(mat_dba::section& sec, int ni, int nr, int code = 0);

// The fewest integer and real properties that the section card of type
// secty gives (a layered type with its fewest layers): the element families
// read these slots of any section of the type, so a section read from a
// file must hold at least as many. {0, 0} for a type no card makes.
std::pair<int, int> least_counts(int secty);

// Appends scalar groups (type 0, dim 1) with the given first and second
// names to the section's group list; secdef(4) and secdef(5) count them.
void attach_groups(mat_dba::section& sec,
                   std::initializer_list<std::pair<std::string_view, std::string_view>> names);

// The damage groups of SOLID sections (layered, or types 7 and 92).
void attach_damage_groups(mat_dba::section& sec);

// The POSTPR ... ENDPOS block whose POSTPR card is the current card. reader
// names the section type in the messages ("SHELL1", "SHELL2").
void read_postpr(mat_dba::section& sec, std::string_view reader);

// The n abscissae of the Gauss-Legendre rule on [-1, 1] in ascending order,
// into x(1..n), for n = 1 to 7; any other n stops the run.
void gauss_abscissae(int n, rvec& x);

}  // namespace vosk::sec_util
