// Element-set registry: the table of the 28 element types with the number of
// sets of each, the list of the types in use (the order in which every
// element task visits them), and the registry of object names, which keeps
// one name from being used twice for objects of one kind.
//
// Beside it, elmdat hands the input of one element set to the input routine
// of its type, and rest_el reads the element sets of a restart file back
// through the same dispatch.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "auxil/farray.h"

namespace vosk::esets_db {

inline constexpr int ntypes = 28;

// Type names by type number (significant characters; six-character fields in files).
inline const farray<std::string, 1> elty = [] {
  farray<std::string, 1> t(ntypes);
  const char* n[ntypes] = {"SPOT",  "TRUSS", "QUAD4", "TETRA",  "SOLID", "SHELQ", "SHELT",  "BEAM",  "SHREV", "RIGID",
                           "BEAM2", "BST",   "NBST",  "LBST",   "RBST",  "PRISM", "QUADL",  "SOLAG", "TTR2D", "TR2D",
                           "HEAT2", "HEAT3", "SSOLAG", "TLBST", "BSQ",   "SPRISM", "TSOLAG", "TSSOLA"};
  for (int i = 1; i <= ntypes; ++i) t(i) = n[i - 1];
  return t;
}();

inline ivec nelms = ivec(ntypes);  // element sets of each type
inline ivec eset = ivec(ntypes);   // types with sets, ascending, zero-filled behind
inline int esets = 0;              // valid entries of eset
inline bool rot_free = false;      // sets of the rotation-free types 11-15, 24 or 25 exist

// Kind names of the registry (kind 0 is the wildcard of search_name).
inline const farray<std::string, 1> snames = [] {
  farray<std::string, 1> t(10);
  const char* n[10] = {"node set",      "element set", "velocity set", "contact pair", "contact surface",
                       "drawbead line", "load set",    "heat set",     "group set",    "cutting line"};
  for (int i = 1; i <= 10; ++i) t(i) = n[i - 1];
  return t;
}();

// One registered name: the name (significant characters, at most 30) and its kind.
struct set_label {
  std::string sname;
  int stype = 0;
};

// The registry in registration order (head first); n_names is its length.
inline std::vector<set_label> registry;
inline int n_names = 0;

// Rebuilds eset, esets and rot_free from nelms.
void elsets();

// Registers name (compared without trailing blanks, case kept; kept to 30
// characters) for kind stype; a name already registered for that kind stops
// the run with "same name used for different objects".
void add_name(std::string_view name, int stype);
// Removes the entry of that name and exactly that kind; iostat (when given)
// receives 1 when an entry was removed, -1 when none matched.
void delete_name(std::string_view name, int stype, int* iostat = nullptr);
// found tells whether the name is registered: for kind stype, or, with stype
// 0, for any kind, whose number is then returned in stype.
void search_name(std::string_view name, bool& found, int& stype);

// Registry and type tables in the restart file (units 50 / 51).
void dump_esets();
void rest_esets();

// Input routine of one element type as elmdat calls it: the task word
// ("INPUT", "RESTAR" or "IMPORT"), the element count announced on the card
// and the set name. The entry of a type passes on the type's own arguments
// (dimensions, nodal arrays, the echo code and its set count) as the type's
// routine takes them.
using elm_input = void (*)(std::string_view task, int nelem, std::string_view elsnam);

// The routine of each type that is built into this program; a family not
// built yet answers with a stop naming the type.
elm_input built_input(int itype);

// Per type number, the routine elmdat calls.
inline farray<elm_input, 1> inpd = [] {
  farray<elm_input, 1> t(ntypes);
  for (int i = 1; i <= ntypes; ++i) t(i) = built_input(i);
  return t;
}();

void reset();  // counts zero, registry empty, the built routines (tests)

}  // namespace vosk::esets_db

namespace vosk {

// Reads one element set through the input routine of type itype (1 to 28).
void elmdat(std::string_view task, int nelem, std::string_view elsnam, int itype);

// Reads the element sets of the restart file (unit 51) up to "ENDSET".
void rest_el();

}  // namespace vosk
