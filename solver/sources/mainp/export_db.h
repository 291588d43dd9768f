// Export of element sets to files that a later run (or the outside implicit
// solver) takes up again: the requests of a strategy's EXPORT block, their
// restart section, and the driver that writes one file per request at the
// end of the strategy.
//
// An export file holds one element set in one of two forms:
// - the card form (unit 10): lines of the data-file language (geometry, set
//   definition with the long element cards, kinematic and initial
//   conditions), taken into the data of a later run;
// - the binary form (unit 46): unformatted records, read back by the import.
// Binary records, in file order (flags of the request):
//    1 name (text 30)
//    2 cooro, matsc, bound, narin, displ, tempr, inter (7 logicals)
//    3 numpo, ndime, neulr
//    4 ndoft                                               tempr
//    5 per set node: label, x(ndime)[, a0(h), a(h)]        neulr 1 or 9
//      5a d(ndime)                                         displ
//      5b tempe(1..ndoft), dtemp(1..ndoft)                 tempr
//    6 nmat, nsec                                          matsc
//    7 per used material: matno, mtype, matdef(1..12)
//      7a prope(1..matdef(9)), propp(1..matdef(10)), props(1..matdef(11))
//      7b sscur (0 when not positive)                      matdef(12) >= 1
//      7c per curve: (temp, name(30)), (np), (val(1..3, 1..np))
//    8 per used section: secno, secty, mabas, secdef(1..5)
//      8a iprop(1..secdef(1)), rprop(1..secdef(2))
//      8b per post-process group: type, dim, 7 names (text 15)
//      8c the FLC named by iprop(3) (wrflc)   secdef(5) >= 3, iprop(3) > 0
//    9 numpo
//   10 the labels of the set nodes
//   11 element block (element task "EXPORT")
//   12 numpo, ndime, neulr                                 narin or bound
//   13 the labels of the set nodes
//   14 nnar; 15 nnar records (slave, master 1, master 2, slide code 1 / -1)
//   16 nbc, ncod; 17 nbc records (label, code(1..ncod))
// Angles are radians in the binary form and degrees in the card form.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vosk::export_db {

// One export request.
struct export_set {
  std::string name;    // element set (30 characters)
  std::string fname;   // file name, relative to the input directory (128 characters)
  bool ascii = false;  // card form; false: binary form
  bool cooro = true;   // reference coordinates; false: the coordinates of the stage
  bool matsc = false;  // materials and sections used by the set
  bool bound = false;  // boundary codes
  bool narin = false;  // hanging nodes
  bool displ = false;  // nodal displacements
  bool tempr = false;  // nodal temperatures
  bool inter = false;  // Gauss-point internal variables
};

// The requests of the current strategy in block order; its length is the
// capacity given on the EXPORT card, neset the number held.
inline std::vector<export_set> exp_d;
inline int neset = 0;

// Reads the EXPORT block of the strategy, if any (the card goes back to the
// next reader when it is not an EXPORT card).
void exp_data();
// Writes one export file per request, in request order. flag is a caller
// word: "spback" leaves the forming-limit curves out.
void export_(std::string_view flag = {});

void reset();

// ---- restart section (unit 50 / 51) ----
// (neset), then per request (name(30), fname(128), ascii, cooro, matsc,
// bound, narin, displ, tempr, inter).
void dump_exp_data();
void rest_exp_data();
// ---- end of the restart section ----

}  // namespace vosk::export_db
