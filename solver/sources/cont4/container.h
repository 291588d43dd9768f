// The sparse store of per-cell marks of a box domain: a dense table of one
// integer per cell pointing into a short array of cell records that grows
// only as cells are marked.
#pragma once

#include <string_view>

#include "auxil/farray.h"

namespace vosk {

// The information of one marked cell.
struct hexa_ {
  bool curve = false;                  // marked with "CURVE"
  bool border = false;                 // marked with "BORDER"
  double reflengthtargetfactor = 0.0;  // factor of the last marking (shared by both flags)
};

struct container_ {
  int nposhexa = 0;        // cells addressed
  int nhexa = 0;           // records held
  ivec poshexas;           // per cell: 0 without a record, else its position in hexas
  farray<hexa_, 1> hexas;  // the records, in the order their cells were first marked

  // Gives every listed cell (1..nposhexa) a record, with one reallocation of
  // the records per call, then sets the curve ("CURVE") or border ("BORDER")
  // flag and the factor of every listed cell; the later entry of a cell wins.
  // Any other word only makes the records.
  void markhexa(std::string_view markas, const ivec& hexaids, const rvec& hexasreflengthtargetfactor);
  // An empty container for `size` cells (no table entry for a negative size).
  bool initialize(int size);
  // Empties the container and releases both arrays.
  void dalloc();
  // Deep copy of other.
  void assign_container_(const container_& other);
};

namespace container {
inline hexa_ initializerbydefault_hexa_() { return hexa_{}; }
}  // namespace container

}  // namespace vosk
