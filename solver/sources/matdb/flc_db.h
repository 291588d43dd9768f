// Forming-limit curves of the run: each a list of points (minor strain,
// major strain) with a label, the kind of strain it was given in and four
// limit values. Sections refer to a curve by its label; label 0 is the
// built-in curve, made by the first MATERIAL block of a run. The list keeps
// creation order; a curve that replaces one of the same label goes to its
// tail.
#pragma once

#include <memory>

#include "auxil/farray.h"

namespace vosk::flc_db {

struct flc_tp {
  int lbl = 0;
  int sttyp = 1;  // 1 fraction, 2 percent (PORCEN), 3 logarithmic (LOGARI)
  int npt = 0;
  rmat cv;  // (2, npt): minor, major engineering strain in fraction
  double lmm = 0.0;   // a fraction
  double lmps = 0.0;  // an angle in radians
  double lmls = 0.0;  // a strain
  double lmt = 0.0;   // a fraction
  std::unique_ptr<flc_tp> next;
  ~flc_tp();
};

inline std::unique_ptr<flc_tp> hpflc;
inline flc_tp* tpflc = nullptr;
inline int nflc = 0;

void reset();  // empties the list (tests; start of a run)

void ini_flc_db();  // appends the built-in curve, nflc + 1
std::unique_ptr<flc_tp> new_flc();
void add_flc(std::unique_ptr<flc_tp> r, std::unique_ptr<flc_tp>& head, flc_tp*& tail);
void srch_flc(const std::unique_ptr<flc_tp>& head, int lbl, bool& found, flc_tp*& flc);
// Unlinks and releases the first curve with elm's label; elm becomes empty.
// nflc is left to the caller.
void del_flc(flc_tp*& elm, std::unique_ptr<flc_tp>& head, flc_tp*& tail);

void dump_flc();  // restart section, unit 50
void rest_flc();  // restart section, unit 51

}  // namespace vosk::flc_db

namespace vosk {

// Reads an optional FLCDEF block; lbl is the label the caller expects and on
// return the label of the block read.
void rdflc(int& lbl);

}  // namespace vosk
