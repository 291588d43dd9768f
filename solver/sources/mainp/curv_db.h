// Time curves of the model: named time functions of one of twelve types
// (constant, harmonic, curves defined by points, ramps, ...), referred to by
// name from prescribed velocities and temperatures, loads, heat data, output
// control and tool motions.
//
// While the data file is read the curves are a list in reading order; once
// per strategy (at equation numbering) gen_curpa packs them into a name table
// and one flat array of reals, and from then on a curve is addressed by its
// position in that table (getcun). The packed form is what the restart file
// holds.
//
// Parameters of every curve (1-based): 1 the type, 2 the use code of the
// caller (-1 velocities and temperatures, 1 loads and heat, 0 control and
// output), 3 the start time, 4 the end time, 5 and up the type's own values.
// A curve defined by points (type 3) holds in slot 5 the index at which the
// evaluator starts its search and its samples from slot 6 on as pairs
// (time, value).
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "auxil/farray.h"

namespace vosk::curv_db {

inline constexpr int namelen = 30;

// One curve of the list.
struct curpar {
  std::string name;  // significant characters, at most 30
  int dim = 0;       // number of parameters
  rvec vec;          // (dim) the parameters
  std::unique_ptr<curpar> next;

  // True when the curve acts somewhere in [begintime, endtime] (see
  // isactive_curpar).
  bool isactive(double begintime, double endtime) const;

  curpar() = default;
  curpar(const curpar&) = delete;
  curpar& operator=(const curpar&) = delete;
  ~curpar();  // releases the rest of the chain without deep recursion
};

// ---- the list, in reading order ----
inline std::unique_ptr<curpar> headcp;
inline curpar* tailcp = nullptr;  // the curve read last
inline int nlcur = 0;             // curves read (recounted by gen_curpa)

// ---- the packed form, rebuilt by gen_curpa ----
// curpa(1..nlcur) hold, as reals, the index in curpa where each curve's
// parameters begin; the parameters of curve 1, 2, ... follow back to back.
inline farray<std::string, 1> curnam;  // (nlcur) names in list order
inline rvec curpa;                     // (numpac)
inline int numpac = 0;                 // nlcur + the sum of all dims

// Appends c to the list given by head and tail; its next is cleared.
void add_cur(std::unique_ptr<curpar> c, std::unique_ptr<curpar>& head, curpar*& tail);
// Removes the curve of that name (first 30 characters, trimmed, exact) from
// the module list; an absent name only writes a line to the run log. nlcur
// is left for the next gen_curpa to recount.
void del_cur(std::string_view curname);
// Releases a whole list.
void dalloc_cur(std::unique_ptr<curpar>& head, curpar*& tail);
// Rebuilds curnam, curpa, nlcur and numpac from the list.
void gen_curpa();
// Position (1-based) of the curve named cnam in the packed table; an absent
// name stops the run.
int getcun(std::string_view cnam);
// Walks the list from the head: k is the position and aux the record of the
// curve called name; a name not among the first kmax curves stops the run.
void find_curv(std::string_view name, int& k, curpar*& aux, int kmax);
// The record at list position npos; null when npos is outside 1..nlcur.
void curv_pointer(int npos, curpar*& point);
// True when endtime > the start time, begintime < the end time and the
// sample values (the pairs from slot 6 on) whose time lies in
// [begintime, endtime] are not all zero. A curve with fewer than six
// parameters is never active by this test.
bool isactive_curpar(const curpar& c, double begintime, double endtime);

// Restart records of the packed form (unit 50 / 51); rest_curv rebuilds the
// list from them.
void dump_curv();
void rest_curv();

void reset();  // an empty list and packed table (tests)

}  // namespace vosk::curv_db

namespace vosk {

// Reads one curve definition (a CURVE_DATA card and, for a curve defined by
// points, its sample cards) and appends it to the curve list under curname.
// stype is the caller's use: "VELOC", "FORCE" or "COUTP".
void rdcurv(std::string_view stype, std::string_view curname);

}  // namespace vosk
