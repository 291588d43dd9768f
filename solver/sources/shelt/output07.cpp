// Results of SHELT sets: the post-processing mesh and the header of the
// Gauss-point history file (WRTPOS), the history records and the result
// records with the listing (OUTDYN). Each Gauss point gives eleven values:
// the eight resultants, two hardening values and the thickness ratio.
#include <algorithm>
#include <cmath>
#include <string>

#include "input/c_input.h"
#include "input/fio.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/openfi.h"
#include "input/runend.h"
#include "mainp/npo_db.h"
#include "matdb/mat_dba.h"
#include "shelt/ele07_db.h"

namespace vosk::ele07_db {

namespace {

constexpr int mesh_unit = 17;
constexpr int results_unit = 16;

void put(int unit, const fio::record& r) {
  if (fio::write_record(unit, r) != 0) runen2("");
}

void line(const std::string& s) {
  if (fio::write_line(lispa0::lures, s) != 0) runen2("");
}

// The element labelled numel, null when none.
const ele07* labelled(const ele07* heade, int numel) {
  const ele07* e = heade;
  while (e && e->numel != numel) e = e->next.get();
  return e;
}

// w1, w2 of point g: the layered history (rows 4, 5), the resultant one
// (row 1 and the root of row 2), 0 for an elastic element.
void hardening(const ele07& e, int g, double& w1, double& w2) {
  w1 = w2 = 0.0;
  if (e.stres.allocated()) {
    w1 = e.ehist(4, g);
    w2 = e.ehist(5, g);
  } else if (e.ehist.allocated()) {
    w1 = e.ehist(1, g);
    w2 = std::sqrt(e.ehist(2, g));
  }
}

void values(const ele07& e, int g, double* v) {
  for (int i = 1; i <= 8; ++i) v[i - 1] = e.strsg(i, g);
  hardening(e, g, v[8], v[9]);
  v[10] = e.ambda(2, g);
}

}  // namespace

void masel7(int nreqs, int nelem, const ele07* heade, const ivec& ngrqs, int& narch, double angle,
            std::string_view sname, int ngaus, std::vector<const ele07*>& reqel) {
  // every requested point must belong to an element of the set
  reqel.assign(std::size_t(std::max(nreqs, 0)), nullptr);
  for (int i = 1; i <= nreqs; ++i) {
    const int c = ngrqs(i);
    const int numel = c >= 1 ? (c - 1) / ngaus + 1 : 0;
    const ele07* e = c >= 1 ? labelled(heade, numel) : nullptr;
    if (!e)
      runen3("WRTPOS: SHELT SET " + std::string(trim(sname)) + ": REQUESTED POINT " + std::to_string(c) +
             " NAMES ELEMENT " + std::to_string(numel) + ", WHICH THE SET DOES NOT HOLD");
    reqel[std::size_t(i - 1)] = e;
  }
  const int shown = ngaus == 1 ? 3 : 6;
  fio::record r;
  put(mesh_unit, r.i4(7).i4(nelem).text(sname, 30));
  r.clear();
  put(mesh_unit, r.i4(shown).i4(ngaus).i4(11));
  int matno = -1, secno = 0;
  for (const ele07* e = heade; e; e = e->next.get()) {
    if (e->matno != matno) {
      matno = e->matno;
      secno = mat_dba::psecs(matno).p->secno;
    }
    r.clear();
    r.i4(secno);
    for (int i = 1; i <= shown; ++i) r.i4(npo_db::label(e->lnods(i)));
    put(mesh_unit, r);
  }
  for (const ele07* e = heade; e; e = e->next.get()) {
    r.clear();
    put(mesh_unit, r.r8(e->angle + angle));
  }
  if (nreqs <= 0) return;
  c_input::openfi(21, nullptr, &narch);
  r.clear();
  r.i4(nreqs).i4(11);
  for (int i = 1; i <= nreqs; ++i) r.i4(ngrqs(i));
  put(narch, r);
  r.clear();
  r.i4(7).text(sname, 30);
  for (const char* name :
       {"N_xx ", "N_yy ", "N_xy ", "M_xx ", "M_yy ", "M_xy ", "Q_x  ", "Q_y  ", "EPS_B", "EPS_T", "Th_rt"})
    r.text(name, 5);
  put(narch, r);
}

void outdy7(bool b1, bool b2, int nreqs, const ele07* heade, int narch, int iwrit, const ivec& ngrqs, double ttime,
            int ngaus, std::vector<const ele07*>& reqel) {
  double v[11];
  fio::record r;
  if (b1 && nreqs > 0) {
    if (int(reqel.size()) != nreqs) {
      // the list changed since WRTPOS: an element gone gives zeros
      reqel.assign(std::size_t(nreqs), nullptr);
      for (int i = 1; i <= nreqs; ++i) {
        const int c = ngrqs(i);
        if (c >= 1) reqel[std::size_t(i - 1)] = labelled(heade, (c - 1) / ngaus + 1);
      }
    }
    put(narch, r.r8(ttime));
    for (int i = 1; i <= nreqs; ++i) {
      const int c = ngrqs(i);
      const ele07* e = reqel[std::size_t(i - 1)];
      for (double& x : v) x = 0.0;
      if (e) values(*e, (c - 1) % ngaus + 1, v);
      r.clear();
      put(narch, r.reals(v, 11));
    }
  }
  if (!b2) return;
  if (iwrit == 1) {
    line("     STRESSES FOR SHELL ELEMENTS");
    line("");
  }
  for (const ele07* e = heade; e; e = e->next.get()) {
    for (int g = 1; g <= ngaus; ++g) {
      values(*e, g, v);
      r.clear();
      put(results_unit, r.reals(v, 11));
    }
    if (iwrit != 1) continue;
    line("");
    line("      Element No." + fmt::I(e->numel, 5));
    line("      " + std::string(16, '-'));
    line(" g.p.      N-xx         N-yy         N-xy        Eepd      Equi.Stres   Lambda");
    for (int g = 1; g <= ngaus; ++g) {
      values(*e, g, v);
      std::string s = fmt::I(g, 3) + "   ";
      for (int i = 0; i < 3; ++i) s += fmt::E(v[i], 13, 5);
      s += " " + fmt::E(v[8], 12, 5) + fmt::E(v[9], 12, 5) + fmt::F(v[10], 8, 5);
      line(s);
    }
    line(" G.p.     M-xx           M-yy           M-xy           Q-x            Q-y");
    for (int g = 1; g <= ngaus; ++g) {
      std::string s = fmt::I(g, 3) + " ";
      for (int i = 4; i <= 8; ++i) s += fmt::E(e->strsg(i, g), 15, 6);
      line(s);
    }
  }
}

}  // namespace vosk::ele07_db
