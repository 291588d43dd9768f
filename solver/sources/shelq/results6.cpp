// Results of the SHELQ sets: the mesh records and the header of the
// Gauss-point history file (WRTPOS), the history records, the result
// records and the listing of an output time (OUTDYN).
//
// The mesh records on unit 17:
//   M1  6, nelem, set name (30 characters)
//   M2  4 (nodes), 4 (points), 11 (values a point)
//   M3  per element: section number, the labels of its four nodes
//   M4  per element: its angle plus the set's default angle (degrees)
//   H1  nreqs, 11, the requested codes 4 (label - 1) + point  (history unit)
//   H2  6, set name (30), the eleven value names (5 characters)
// The eleven values of a point: N11, N22, N12, M11, M22, M12, Q1, Q2, the
// equivalent plastic strain, the equivalent stress (0 for an element
// without history) and the thickness ratio.
#include <cmath>
#include <string>

#include "input/fio.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/openfi.h"
#include "input/runend.h"
#include "mainp/npo_db.h"
#include "matdb/mat_dba.h"
#include "shelq/ele06_db.h"

namespace vosk::ele06_db {

namespace {

constexpr int results6_mesh = 17;
constexpr int results6_unit = 16;

// The eleven values of point g. The equivalent stress of a resultant
// section is the root of its stored square; a layered section stores the
// thickness average of the layers' equivalent stresses itself.
void point_values(const ele06& e, int g, double* v) {
  for (int k = 0; k < 8; ++k) v[k] = e.strsg(k + 1, g);
  v[8] = v[9] = 0.0;
  if (e.ehist.allocated()) {
    v[8] = e.ehist(1, g);
    v[9] = e.stres.allocated() ? e.ehist(2, g) : std::sqrt(e.ehist(2, g));
  }
  v[10] = e.ambda(2, g);
}

// The list position of the element of each request, found once; a code
// whose label no element of the set carries stops the run.
void find_requests(ele06_set& elset) {
  const int nreqs = std::min(elset.nreqs, int(elset.ngrqs.size()));
  if (int(elset.reqpos.size()) == nreqs) return;
  elset.reqpos.assign(std::size_t(nreqs), 0);
  for (int r = 1; r <= nreqs; ++r) {
    const int label = (elset.ngrqs(r) - 1) / 4 + 1;
    for (int k = 1; k <= int(elset.elems.size()); ++k)
      if (elset.elem(k).numel == label) {
        elset.reqpos[std::size_t(r - 1)] = k;
        break;
      }
    if (elset.reqpos[std::size_t(r - 1)] == 0)
      runen3("MASEL6: THE HISTORY OF A GAUSS POINT OF ELEMENT " + std::to_string(label) +
             " IS REQUESTED, BUT THE SHELQ SET " + std::string(trim(elset.sname)) + " HOLDS NO SUCH ELEMENT");
  }
}

}  // namespace

void masel6(ele06_set& elset) {
  constexpr int u = results6_mesh;
  const int nelem = int(elset.elems.size());
  fio::record r;
  wrec(u, r.i4(6).i4(nelem).text(elset.sname, 30));
  r.clear();
  wrec(u, r.i4(4).i4(4).i4(11));
  int matno = -1, secno = 0;
  for (const ele06& e : elset.elems) {
    if (e.matno != matno) {
      matno = e.matno;
      secno = mat_dba::psecs(matno).p->secno;
    }
    r.clear();
    r.i4(secno);
    for (int i = 1; i <= 4; ++i) r.i4(npo_db::label(e.lnods(i)));
    wrec(u, r);
  }
  for (const ele06& e : elset.elems) {
    r.clear();
    wrec(u, r.r8(e.angle + elset.angdf));
  }

  if (elset.nreqs < 1) return;
  elset.reqpos.clear();
  find_requests(elset);
  c_input::openfi(21, nullptr, &elset.narch);
  r.clear();
  r.i4(elset.nreqs).i4(11).ints(elset.ngrqs.data(), elset.nreqs);
  wrec(elset.narch, r);
  r.clear();
  r.i4(6).text(elset.sname, 30);
  for (const char* name : {"N_xx ", "N_yy ", "N_xy ", "M_xx ", "M_yy ", "M_xy ", "Q_x  ", "Q_y  ", "EPS_B", "EPS_T",
                           "Th_rt"})
    r.text(name, 5);
  wrec(elset.narch, r);
}

void outdy6(bool b1, bool b2, ele06_set& elset, int iwrit, double ttime) {
  fio::record r;
  double v[11];
  if (b1 && elset.nreqs > 0) {
    find_requests(elset);
    wrec(elset.narch, r.r8(ttime));
    for (int q = 1; q <= int(elset.reqpos.size()); ++q) {
      const ele06& e = elset.elem(elset.reqpos[std::size_t(q - 1)]);
      point_values(e, (elset.ngrqs(q) - 1) % 4 + 1, v);
      r.clear();
      wrec(elset.narch, r.reals(v, 11));
    }
  }
  if (!b2) return;
  const int lu = lispa0::lures;
  if (iwrit == 1) wline(lu, "     STRESSES FOR SHELL ELEMENTS");
  for (const ele06& e : elset.elems) {
    for (int g = 1; g <= 4; ++g) {
      point_values(e, g, v);
      r.clear();
      wrec(results6_unit, r.reals(v, 11));
    }
    if (iwrit != 1) continue;
    wline(lu, "");
    wline(lu, "      Element No." + fmt::I(e.numel, 5));
    wline(lu, "      " + std::string(16, '-'));
    wline(lu, " g.p." + fmt::X(6) + "N-xx" + fmt::X(9) + "N-yy" + fmt::X(9) + "N-xy" + fmt::X(8) + "Eepd" + fmt::X(6) +
                  "Equi.Stres" + fmt::X(3) + "Lambda");
    for (int g = 1; g <= 4; ++g) {
      point_values(e, g, v);
      std::string line = fmt::I(g, 3) + fmt::X(3);
      for (int k = 0; k < 3; ++k) line += fmt::E(v[k], 13, 5);
      line += fmt::X(1) + fmt::E(v[8], 12, 5) + fmt::E(v[9], 12, 5) + fmt::F(v[10], 8, 5);
      wline(lu, line);
    }
    wline(lu, " G.p." + fmt::X(5) + "M-xx" + fmt::X(11) + "M-yy" + fmt::X(11) + "M-xy" + fmt::X(11) + "Q-x" + fmt::X(12) +
                  "Q-y");
    for (int g = 1; g <= 4; ++g) {
      point_values(e, g, v);
      std::string line = fmt::I(g, 3) + fmt::X(1);
      for (int k = 3; k < 8; ++k) line += fmt::E(v[k], 15, 6);
      wline(lu, line);
    }
  }
}

}  // namespace vosk::ele06_db
