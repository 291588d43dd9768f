// What the force loops of the shells with rotations (SHELQ, SHELT) take of
// an element's section, loaded only when the section position changes from
// one element to the next, and the report of a point without a thickness
// ratio.
#pragma once

#include <string_view>

namespace vosk {

struct shell_section {
  int matno = -1;       // position in mat_dba::psecs of the values held
  int matty = 0;        // section kind (secdef(3))
  bool plast = false;   // elastic-plastic (kind below 3, a plastic base material)
  int nlayr = 1;        // layers
  double thico = 0.0;   // initial thickness
  const double* dmatx = nullptr;  // rprop from 5 on: the elastic section data
  const double* props = nullptr;  // rprop from 11 (kind 0) or 20 on: the constitutive data

  // The values of the section at position m (nothing when they are held).
  void load(int m);
};

// A point g of element numel whose thickness ratio has no value (the
// director in the surface, or vanished): one listing line naming the
// family, and istop = 1. The caller keeps the ratio of the last step.
void shell_collapsed_point(std::string_view family, int numel, int g, int& istop);

}  // namespace vosk
