// Results of the SOLAG sets (results18.h): the mesh block and the history
// header, the records at output times and the output-variables file. The
// effective plastic strain and the additional values of a Gauss point come
// from one rule (solag_point), so that the complete-result file and the
// output-variables file agree.
#include "solag/results18.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "input/fio.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/openfi.h"
#include "input/runend.h"
#include "lbst/rf_results.h"
#include "mainp/npo_db.h"
#include "mainp/outp_db.h"
#include "matdb/mat_dba.h"
#include "solag/records18.h"

namespace vosk::ele18_db {

namespace {

constexpr int solag_mesh_unit = 17;
constexpr int solag_results_unit = 16;
constexpr int solag_opv_unit = 500;
// The damage rule fills five additional values, the triaxiality rule three.
constexpr int solag_rule_values = 5;

using rf_results::stored_variable;

double solag_entry(const rvec& a, int k) { return k >= 1 && k <= a.size() ? a(k) : 0.0; }

// What the result passes read of an element's section, loaded when the
// section position changes from one element to the next.
struct solag_outsec {
  int matno = -1;
  const mat_dba::section* sec = nullptr;
  const mat_dba::mater* base = nullptr;  // the base material of a one-material section
  int nvarn = 0;                         // additional values the section declares
  int nlayr = 0;                         // 0 for a one-material section
  int mtype = 0;
  bool yields = false;
  double thick = 0.0;

  void load(int m) {
    if (m == matno) return;
    matno = m;
    sec = mat_dba::psecs(m).p;
    nvarn = std::max(sec->secdef(5), 0);
    nlayr = std::max(iprop(1), 0);
    base = nlayr > 0 ? nullptr : sec->mtbas;
    mtype = base ? base->mtype : 0;
    yields = base && base->matdef(3) > 1;
    thick = solag_entry(sec->rprop, 1);
  }
  int iprop(int k) const { return k >= 1 && k <= sec->iprop.size() ? sec->iprop(k) : 0; }
  // The material of layer il and the row of its first internal variable.
  const mat_dba::mater* layer_mat(int il) const {
    const int m = iprop(4 + il);
    return m >= 1 && m <= mat_dba::pmats.size() ? mat_dba::pmats(m).p : nullptr;
  }
  int layer_first(int il) const { return iprop(4 + nlayr + il); }
};

// The damage quantities of a material of type 7 or 92 whose variables
// start at row j0 + 1 (0 for a one-material section): value, flag, dfib,
// dmat; all 0 for the other types.
std::array<double, 4> solag_damage(const mat_dba::mater& mat, const ele18& e, int j0, int g) {
  std::array<double, 4> d{};
  if (mat.mtype == 7) {
    d[0] = stored_variable(e, j0 + 2, g);
  } else if (mat.mtype == 92) {
    const double dfib = stored_variable(e, j0 + 26, g);
    const double dmat = mat.matdef(7) > 1 ? stored_variable(e, j0 + 26 + mat.matdef(6), g) : 0.0;
    d[0] = solag_entry(mat.prope, 6) * dfib + solag_entry(mat.prope, 7) * dmat;
    d[1] = dfib != 0.0 || dmat != 0.0 ? 1.0 : 0.0;
    d[2] = dfib;
    d[3] = dmat;
  }
  return d;
}

// The layered rule: the thickness-weighted effective plastic strain of the
// yielding layers (types 7 and 92 excluded); with damage the five damage
// values into add (weighted value, largest value, damaged layers, weighted
// dfib and dmat) and the weighted value as the result.
double solag_layered(const solag_outsec& s, const ele18& e, int g, bool damage, double* add) {
  double strpl = 0.0;
  std::array<double, solag_rule_values> a{};
  for (int il = 1; il <= s.nlayr; ++il) {
    const mat_dba::mater* mat = s.layer_mat(il);
    if (!mat) continue;
    const double thlay = solag_entry(s.sec->rprop, 41 + il);
    const int j0 = s.layer_first(il);
    const std::array<double, 4> d = solag_damage(*mat, e, j0 - 1, g);
    if (mat->mtype != 7 && mat->mtype != 92 && mat->matdef(3) > 1) strpl += thlay * stored_variable(e, j0 + 6, g);
    if (!damage) continue;
    a[0] += thlay * d[0];
    a[1] = std::max(a[1], d[0]);
    a[2] += d[1];
    a[3] += thlay * d[2];
    a[4] += thlay * d[3];
  }
  if (s.thick != 0.0) {
    strpl /= s.thick;
    if (damage)
      for (int k : {0, 3, 4}) a[std::size_t(k)] /= s.thick;
  }
  if (!damage) return strpl;
  std::copy(a.begin(), a.end(), add);
  return a[0];
}

// The complete-result rule of point g: the effective plastic strain, and
// the additional values into add(0 .. 4), which the caller has zeroed.
double solag_point(const solag_outsec& s, const ele18& e, int g, double* add) {
  if (!e.gausv.allocated()) return 0.0;
  if (s.nlayr > 0) return solag_layered(s, e, g, s.nvarn >= solag_rule_values, add);
  if (!s.base) return 0.0;
  double strpl = 0.0;
  const std::array<double, 4> d = solag_damage(*s.base, e, 0, g);
  if (s.mtype != 7 && s.mtype != 92 && s.yields) strpl = stored_variable(e, 7, g);
  if (s.mtype == 1 && mat_dba::nsmoothpoints > 1 && outp_db::tfdpost) {
    // the smoothed triaxiality, the linear equivalent strain and the map
    // value, stored in the last rows of the section's variables
    const int ipos = s.iprop(2);
    add[0] = stored_variable(e, ipos - 4, g);
    add[1] = stored_variable(e, ipos - 2, g);
    add[2] = stored_variable(e, ipos - 1, g);
  }
  if (s.nvarn >= solag_rule_values) {
    add[0] = d[0];
    add[1] = d[0];
    add[2] = d[1];
    add[3] = d[2];
    add[4] = d[3];
    strpl = d[0];
  }
  return strpl;
}

// The effective plastic strain of a history record: row 7 of a yielding
// base material; a layered section (which has no base material) takes the
// thickness-weighted strain of its yielding layers.
double solag_history_strain(const solag_outsec& s, const ele18& e, int g) {
  if (!e.gausv.allocated()) return 0.0;
  if (s.nlayr > 0) return solag_layered(s, e, g, false, nullptr);
  return s.yields ? stored_variable(e, 7, g) : 0.0;
}

// Additional values per Gauss point that the set's mesh block announces.
int solag_nadd(const ele18_set& elset) {
  const ele18* first = elset.nelem >= 1 ? elset.pelems(1).p : nullptr;
  return first ? rf_results::nadd_of(*mat_dba::psecs(first->matno).p) : 0;
}

void solag_history(const ele18_set& elset, double ttime) {
  fio::record r;
  wrec(elset.narch, r.r8(ttime));
  const int nreqs = std::min(elset.nreqs, int(elset.ngrqs.size()));
  if (elset.ngaus < 1 || nreqs < 1) return;
  // The element of each request: the first position whose label is the
  // decoded one, found for all requests in one pass over the set (0 when
  // no element carries the label, or for a code below 1).
  std::array<int, 128> small{};
  std::vector<int> large;
  int* at = small.data();
  if (2 * nreqs > int(small.size())) {
    large.assign(2 * std::size_t(nreqs), 0);
    at = large.data();
  }
  int* want = at + nreqs;  // the decoded labels, 0 for a code below 1
  int missing = 0;
  for (int l = 0; l < nreqs; ++l) {
    const int code = elset.ngrqs(l + 1);
    at[l] = 0;
    want[l] = code >= 1 ? (code - 1) / elset.ngaus + 1 : 0;
    if (want[l] != 0) ++missing;
  }
  for (int k = 1; k <= elset.nelem && missing > 0; ++k) {
    const ele18* c = elset.pelems(k).p;
    if (!c) continue;
    const int numel = c->numel;
    for (int l = 0; l < nreqs; ++l) {
      if (want[l] != numel || want[l] == 0 || at[l] != 0) continue;
      at[l] = k;
      --missing;
    }
  }
  solag_outsec s;
  for (int l = 1; l <= nreqs; ++l) {
    // A point of an element split by the refinement, or of a label that
    // no element carries, has no record.
    if (at[l - 1] == 0) continue;
    const ele18* e = elset.pelems(at[l - 1]).p;
    if (!e->active) continue;
    const int g = (elset.ngrqs(l) - 1) % elset.ngaus + 1;
    s.load(e->matno);
    const double* st = &e->stint(1, g);
    r.clear();
    r.reals(st, 6).r8(solag_history_strain(s, *e, g)).r8(vonmises18(st)).r8(0.0);
    wrec(elset.narch, r);
  }
}

void solag_complete(const ele18_set& elset, int iwrit) {
  if (iwrit == 1) listing_head18(" ELEM G   S-XX");
  const int nout = solag_nadd(elset);
  // One record's values: 8 fixed, then the additional ones (a few, set by
  // the section's groups); the usual counts need no allocation.
  std::array<double, 64> small{};
  std::vector<double> large;
  double* v = small.data();
  if (8 + nout > int(small.size())) {
    large.assign(std::size_t(8 + nout), 0.0);
    v = large.data();
  }
  fio::record r;
  solag_outsec s;
  for (int k = 1; k <= elset.nelem; ++k) {
    const ele18* e = elset.pelems(k).p;
    if (!e || !e->active) continue;
    s.load(e->matno);
    const int kept = std::min({nout, s.nvarn, solag_rule_values});
    for (int g = 1; g <= elset.ngaus; ++g) {
      std::array<double, solag_rule_values> add{};
      const double strpl = solag_point(s, *e, g, add.data());
      for (int i = 1; i <= 6; ++i) v[i - 1] = e->st2pk(i, g);
      v[6] = strpl;
      v[7] = vonmises18(&e->stint(1, g));
      for (int j = 0; j < nout; ++j) v[8 + j] = j < kept ? add[std::size_t(j)] : 0.0;
      r.clear();
      wrec(solag_results_unit, r.reals(v, 8 + nout));
      if (iwrit == 1) listing_line18(fmt::I(e->numel, 5) + fmt::I(g, 2), v, 8 + nout);
    }
  }
}

}  // namespace

void listing_head18(std::string_view lead) {
  wline(lispa0::lures, fmt::X(5) + "STRESSES FOR 3-D SOLID ELEMENTS in MATERIAL AXES");
  wline(lispa0::lures, "");
  std::string head(lead);
  for (const char* w : {"S-YY", "S-ZZ", "S-XY", "S-XZ", "S-YZ", "EPST", "VMST"}) head += fmt::X(9) + w;
  wline(lispa0::lures, head);
}

void listing_line18(std::string line, const double* v, int n) {
  for (int k = 0; k < n; ++k) {
    if (k > 0 && k % 13 == 0) {
      wline(lispa0::lures, line);
      line = fmt::X(7);
    }
    line += fmt::E(v[k], 13, 4);
  }
  wline(lispa0::lures, line);
}

double vonmises18(const double* s) {
  const double p = (s[0] + s[1] + s[2]) / 3.0;
  const double a = s[0] - p, b = s[1] - p, c = s[2] - p;
  return std::sqrt(1.5 * (a * a + b * b + c * c + 2.0 * s[3] * s[3] + 2.0 * s[4] * s[4] + 2.0 * s[5] * s[5]));
}

void mase18(ele18_set& elset) {
  constexpr int u = solag_mesh_unit;
  int nactive = 0;
  for (int k = 1; k <= elset.nelem; ++k) {
    const ele18* e = elset.pelems(k).p;
    if (e && e->active) ++nactive;
  }
  fio::record r;
  wrec(u, r.i4(18).i4(nactive).text(elset.sname, 30));

  // The value layout and the groups come from the section of the element
  // at position 1; a set without elements has no groups.
  const ele18* first = elset.nelem >= 1 ? elset.pelems(1).p : nullptr;
  const mat_dba::section* sec = first ? mat_dba::psecs(first->matno).p : nullptr;
  const int ngrup = sec && sec->secdef(4) >= 1 ? sec->secdef(4) : 0;
  r.clear();
  wrec(u, r.i4(elset.ngaus).i4(8).i4(8 + (sec ? rf_results::nadd_of(*sec) : 0)).i4(elset.locax));
  if (ngrup > 0) {
    r.clear();
    wrec(u, r.i4(ngrup));
    int n = 0;
    for (const mat_dba::postv* p = sec->postp.get(); p && n < ngrup; p = p->next.get(), ++n) {
      r.clear();
      r.i4(p->type).i4(p->dim);
      for (const std::string& name : p->name) r.text(name, 15);
      wrec(u, r);
    }
  }

  int matno = -1, secno = 0;
  for (int k = 1; k <= elset.nelem; ++k) {
    const ele18* e = elset.pelems(k).p;
    if (!e || !e->active) continue;
    if (e->matno != matno) {
      matno = e->matno;
      secno = mat_dba::psecs(matno).p->secno;
    }
    r.clear();
    r.i4(e->numel).i4(secno);
    for (int i = 1; i <= 8; ++i) r.i4(e->lnods(i) > 0 ? npo_db::label(e->lnods(i)) : 0);
    wrec(u, r);
  }
  r.clear();
  wrec(u, r.text("Not_TOPBOTTOM", 30));
  r.clear();
  wrec(u, r.reals(elset.angdf.data(), 3));
  for (int k = 1; k <= elset.nelem; ++k) {
    const ele18* e = elset.pelems(k).p;
    if (!e || !e->active) continue;
    r.clear();
    wrec(u, r.reals(e->angle.data(), 3));
  }

  if (elset.nreqs < 1) return;
  c_input::openfi(21, nullptr, &elset.narch);
  r.clear();
  r.i4(elset.nreqs).i4(9);
  for (int i = 1; i <= elset.nreqs; ++i) r.i4(elset.ngrqs(i));
  wrec(elset.narch, r);
  r.clear();
  r.i4(18).text(elset.sname, 30);
  for (const char* name : {"S_xx ", "S_yy ", "S_zz ", "S_xy ", "S_xz ", "S_yz ", "Eps  ", "Eqs  ", "S_y  "})
    r.text(name, 5);
  wrec(elset.narch, r);
}

void outd18(const ele18_set& elset, bool b1, bool b2, int iwrit, double ttime) {
  if (b1 && elset.nreqs > 0) solag_history(elset, ttime);
  if (b2) solag_complete(elset, iwrit);
}

void outputvariables18(const ele18_set& elset) {
  constexpr int u = solag_opv_unit;
  wline(u, fmt::ld("SET"));
  wline(u, fmt::ld("  NAME=" + setname18(elset)));
  wline(u, fmt::ld("  GAUSS_VARIABLES"));
  wline(u, "#    ElementLabel GaussLabel EfPlasticStrain SXX SYY SZZ SXY SXZ SYZ (2do Piola Kirchhoff)");
  solag_outsec s;
  for (int k = 1; k <= elset.nelem; ++k) {
    const ele18* e = elset.pelems(k).p;
    if (!e || !e->active) continue;
    s.load(e->matno);
    for (int g = 1; g <= elset.ngaus; ++g) {
      std::array<double, solag_rule_values> add{};
      std::string line = fmt::X(4) + fmt::I(e->numel, 10) + fmt::X(1) + fmt::I(g, 1) + fmt::X(1) +
                         fmt::E(solag_point(s, *e, g, add.data()), 15, 7) + fmt::X(1);
      for (int i = 1; i <= 6; ++i) line += fmt::E(e->st2pk(i, g), 15, 7);
      wline(u, line);
    }
  }
  wline(u, fmt::ld("  END_GAUSS_VARIABLES"));
  wline(u, fmt::ld("END_SET"));
}

}  // namespace vosk::ele18_db
