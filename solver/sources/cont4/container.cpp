// Marking, sizing and copying the sparse cell store of a box domain.
#include "cont4/container.h"

#include <algorithm>

#include "input/runend.h"

namespace vosk {

void container_::markhexa(std::string_view markas, const ivec& hexaids, const rvec& hexasreflengthtargetfactor) {
  const int n = hexaids.allocated() ? int(hexaids.size()) : 0;
  if (n == 0) return;
  const int i0 = hexaids.lbound(), f0 = hexasreflengthtargetfactor.lbound();
  int k = 0;
  for (int i = 0; i < n; ++i) {
    int& pos = poshexas(hexaids(i0 + i));
    // Writing the position at once lets a cell listed twice get only one record: with nhexa = 5
    // and new cells 7, 9, 7 the positions become 6, 7 and k ends at 2.
    if (pos == 0) pos = nhexa + ++k;
  }
  if (k > 0) {
    farray<hexa_, 1> grown(nhexa + k);
    // Old records keep their positions, so the entries already in poshexas stay valid; the new
    // ones start with both flags false.
    for (int l = 1; l <= nhexa; ++l) grown(l) = hexas(l);
    hexas = std::move(grown);
    nhexa += k;
  }
  const std::string_view word = trim(markas);
  const bool curve = word == "CURVE";
  const bool border = !curve && word == "BORDER";
  if (!curve && !border) return;
  // Every listed cell has a nonzero position by now, and the factors are read in step with the
  // ids, one per entry.
  for (int i = 0; i < n; ++i) {
    hexa_& h = hexas(poshexas(hexaids(i0 + i)));
    if (curve)
      h.curve = true;
    else
      h.border = true;
    h.reflengthtargetfactor = hexasreflengthtargetfactor(f0 + i);
  }
}

bool container_::initialize(int size) {
  nposhexa = size;
  poshexas.allocate(std::max(size, 0));
  nhexa = 0;
  hexas.deallocate();
  return true;
}

void container_::dalloc() {
  nposhexa = 0;
  nhexa = 0;
  poshexas.deallocate();
  hexas.deallocate();
}

void container_::assign_container_(const container_& other) {
  // Without this return a self-copy would be emptied by dalloc before it is read.
  if (this == &other) return;
  dalloc();
  nposhexa = other.nposhexa;
  nhexa = other.nhexa;
  poshexas = other.poshexas;
  hexas = other.hexas;
}

}  // namespace vosk
