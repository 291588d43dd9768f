// Results of the TSSOLA sets: the set's block of the post-processing mesh
// file and the header of its history file (WRTPOS), the history and
// complete-result records at output times (OUTDYN).
//
// The mesh block on unit 17, S the section of the set's first element and
// nv its secdef(4), the number of its post-process groups:
//   M1  28, nelem, set name (C30)
//   M2  2 (the two faces), 8, 8 + secdef(5) of S when nv > 0 else 8, locax
//   M2a nv                                    (nv > 0)
//   M2b per group: type, dim, seven names C15 (nv > 0)
//   M3  per element: numel, section number, labels of lnods(1:8)
//   M4  the set's angdf, 0.0, 0.0
//   M5  per element: its angle, 0.0, 0.0
// The complete-result records on unit 16 are two per element, one per face
// (isg, psg extrapolate the thickness points to the faces), of eight reals:
// stint(1:6), the equivalent plastic strain and the von Mises stress.
#include <string>
#include <vector>

#include "input/fio.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "tsolag/thermal_solid_files.h"
#include "tssolag/ele28_db.h"

namespace vosk::ele28_db {

void mase28(ele28_set& elset) {
  constexpr int u = thermal_solid::mesh_unit;
  fio::record r;
  wrec(u, r.i4(28).i4(elset.nelem).text(elset.sname, 30));
  const mat_dba::section* sec =
      elset.head ? &thermal_solid::section_at(elset.head->matno, "MASE28") : nullptr;
  const int nv = sec && sec->secdef(4) > 0 ? sec->secdef(4) : 0;
  r.clear();
  wrec(u, r.i4(2).i4(8).i4(nv > 0 ? 8 + sec->secdef(5) : 8).i4(elset.locax));
  if (nv > 0) {
    r.clear();
    wrec(u, r.i4(nv));
    int n = 0;
    for (const mat_dba::postv* p = sec->postp.get(); p && n < nv; p = p->next.get(), ++n) {
      r.clear();
      r.i4(p->type).i4(p->dim);
      for (const std::string& name : p->name) r.text(name, 15);
      wrec(u, r);
    }
  }
  thermal_solid::connectivity_records(elset.head.get());
  r.clear();
  wrec(u, r.r8(elset.angdf).r8(0.0).r8(0.0));
  for (const ele28* e = elset.head.get(); e; e = e->next.get()) {
    r.clear();
    wrec(u, r.r8(e->angle).r8(0.0).r8(0.0));
  }
  thermal_solid::history_header(elset, 28, "MASE28");
  if (elset.nreqs > 0) {
    std::vector<fmt::ld_item> items{elset.nreqs, 9};
    for (int i = 1; i <= elset.nreqs; ++i) items.emplace_back(elset.ngrqs(i));
    fio::screen(fmt::ld_list(items));
  }
}

void outd28(const ele28_set& elset, bool b1, bool b2, int iwrit, double ttime) {
  if (b1) thermal_solid::history(elset, ttime);
  if (!b2) return;
  if (iwrit == 1) ele18_db::listing_head18("      G   S-XX");
  fio::record r;
  int matno = -1;
  bool yield = false;
  for (const ele28* e = elset.head.get(); e; e = e->next.get()) {
    if (e->matno != matno) {
      matno = e->matno;
      yield = thermal_solid::yields(thermal_solid::section_at(matno, "OUTD28"));
    }
    if (iwrit == 1)
      wline(lispa0::lures, "elem = " + fmt::I(e->numel, 5) + " alpha= " + fmt::E(e->alpha, 12, 4));
    double face[2][8] = {};
    for (int g = 1; g <= elset.ngaus; ++g) {
      double v[8];
      const double* st = &e->stint(1, g);
      for (int i = 0; i < 6; ++i) v[i] = st[i];
      v[6] = thermal_solid::plastic_strain(*e, g, yield);
      v[7] = ele18_db::vonmises18(st);
      if (iwrit == 1) ele18_db::listing_line18(fmt::X(5) + fmt::I(g, 2), v, 8);
      for (int i = 1; i <= 2; ++i)
        for (int j = 1; j <= 2; ++j)
          if (elset.isg(j, i) == g)
            for (int k = 0; k < 8; ++k) face[i - 1][k] += elset.psg(j, i) * v[k];
    }
    for (int i = 0; i < 2; ++i) {
      r.clear();
      wrec(thermal_solid::results_unit, r.reals(face[i], 8));
      if (iwrit == 1) ele18_db::listing_line18(fmt::X(5) + fmt::I(i + 1, 2), face[i], 8);
    }
  }
}

}  // namespace vosk::ele28_db
