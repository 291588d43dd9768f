// Results of the TSOLAG sets: the set's block of the post-processing mesh
// file and the header of its history file (WRTPOS), the history and
// complete-result records at output times (OUTDYN).
//
// The mesh block on unit 17:
//   M1  27, nelem, set name (C30)
//   M2  ngaus, 8, 8 + nvarn, locax
//   M3  per element: numel, section number, labels of lnods(1:8)
//   M4  the set's default angles angdf(1:3)
//   M5  per element: its angles angle(1:3)
// nvarn is secdef(5) of the section of the set's first element (0 when not
// positive, or without elements). Every complete-result record of the set
// on unit 16 has 8 + nvarn reals, one per Gauss point of every element in
// list order: stint(1:6), the equivalent plastic strain, the von Mises
// stress, then nvarn zeros (a base material of type 4 has no damage
// values); the plastic strain is reported as 0 when the element's own
// section announces four values or more, the first of them standing in its
// place.
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "input/fio.h"
#include "input/fmt.h"
#include "tsolag/ele27_db.h"
#include "tsolag/thermal_solid_files.h"

namespace vosk::ele27_db {

namespace {

// Extra values per point that the set's records carry.
int out27_extra(const ele27* heade) {
  return heade ? std::max(thermal_solid::section_at(heade->matno, "WRTPOS").secdef(5), 0) : 0;
}

}  // namespace

void mase27(ele27_set& elset) {
  constexpr int u = thermal_solid::mesh_unit;
  fio::record r;
  wrec(u, r.i4(27).i4(elset.nelem).text(elset.sname, 30));
  r.clear();
  wrec(u, r.i4(elset.ngaus).i4(8).i4(8 + out27_extra(elset.head.get())).i4(elset.locax));
  thermal_solid::connectivity_records(elset.head.get());
  r.clear();
  wrec(u, r.reals(elset.angdf.data(), 3));
  for (const ele27* e = elset.head.get(); e; e = e->next.get()) {
    r.clear();
    wrec(u, r.reals(e->angle.data(), 3));
  }
  thermal_solid::history_header(elset, 27, "MASE27");
}

void outd27(const ele27_set& elset, bool b1, bool b2, int iwrit, double ttime) {
  if (b1) thermal_solid::history(elset, ttime);
  if (!b2) return;
  if (iwrit == 1) ele18_db::listing_head18(" ELEM G   S-XX");
  const int nout = out27_extra(elset.head.get());
  std::array<double, 64> small{};
  std::vector<double> large;
  double* v = small.data();
  if (8 + nout > int(small.size())) {
    large.assign(std::size_t(8 + nout), 0.0);
    v = large.data();
  }
  fio::record r;
  int matno = -1;
  bool yield = false, stands_in = false;
  for (const ele27* e = elset.head.get(); e; e = e->next.get()) {
    if (e->matno != matno) {
      matno = e->matno;
      const mat_dba::section& sec = thermal_solid::section_at(matno, "OUTD27");
      yield = thermal_solid::yields(sec);
      stands_in = sec.secdef(5) >= 4;
    }
    for (int g = 1; g <= elset.ngaus; ++g) {
      const double* st = &e->stint(1, g);
      for (int i = 0; i < 6; ++i) v[i] = st[i];
      v[6] = stands_in ? 0.0 : thermal_solid::plastic_strain(*e, g, yield);
      v[7] = ele18_db::vonmises18(st);
      for (int j = 0; j < nout; ++j) v[8 + j] = 0.0;
      r.clear();
      wrec(thermal_solid::results_unit, r.reals(v, 8 + nout));
      if (iwrit == 1) ele18_db::listing_line18(fmt::I(e->numel, 5) + fmt::I(g, 2), v, 8 + nout);
    }
  }
}

}  // namespace vosk::ele27_db
