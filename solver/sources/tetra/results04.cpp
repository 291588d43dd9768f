// Results of the TETRA sets: the set's mesh records and the header of its
// stress-history file (WRTPOS), the history records and the results of an
// output time (OUTDYN).
//
// The mesh records on unit 17:
//   M1  5, nelem, set name (30 characters)
//   M2  points per element (1; 5 in a nodal-averaged set), 4 (nodes),
//       8 + n_add (values per point), 0
//   M3  number of post-process groups            (only with groups)
//   M4  per group: type, dim, seven names (15)    (only with groups)
//   M5  per element: label, section number, the labels of its four nodes
//   M6  the set's default angles
//   M7  per element: its angles
//   H1  nreqs, 9, the requested labels            (history unit)
//   H2  4, set name (30), the nine value names (5)
// n_add is that of the first element's section, 0 when that section has no
// post-process groups; every result record of the set has 8 + n_add
// values: the six stresses, the equivalent plastic strain, the equivalent
// stress and the additional values of the element's section (0 beyond
// what its section gives).
// A nodal-averaged set keeps its stress at the nodes: each element writes
// its own value (the mean of its four nodes') and then the values of its
// four nodes in the order of M5, so that a user can compare the nodal
// stresses themselves with the yield stress.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "input/fio.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/openfi.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "matdb/mat_dba.h"
#include "tetra/ele04_db.h"

namespace vosk::ele04_db {

namespace {

constexpr int results04_mesh = 17;
constexpr int results04_unit = 16;

// Additional output values of a section: those its post-process groups
// describe, none without groups.
int results04_nadd(const mat_dba::section& sec) { return sec.secdef(4) > 0 ? std::max(sec.secdef(5), 0) : 0; }

double results04_var(const ele04& e, int k) {
  return e.gausv.allocated() && k >= 1 && k <= e.gausv.size() ? e.gausv(k) : 0.0;
}

// What the result passes read of an element's section, loaded when the
// section position changes from one element to the next.
struct results04_sec {
  int matno = -1;
  const mat_dba::section* sec = nullptr;
  const mat_dba::mater* base = nullptr;  // null for a section without base material
  int nvarn = 0, nlayr = 0;

  void load(int m) {
    if (m == matno) return;
    matno = m;
    sec = mat_dba::psecs(m).p;
    nvarn = std::max(sec->secdef(5), 0);
    nlayr = sec->iprop.allocated() && sec->iprop.size() >= 1 ? std::max(sec->iprop(1), 0) : 0;
    base = sec->mabas >= 0 ? sec->mtbas : nullptr;
  }
  const mat_dba::mater* layer(int l) const {
    const int m = sec->iprop(4 + l);
    return m >= 1 && m <= mat_dba::pmats.size() ? mat_dba::pmats(m).p : nullptr;
  }
};

// The mean equivalent plastic strain of the four nodes of an element of a
// nodal-averaged set (a node without internal variables adds nothing).
double results04_nodal(const ele04& e) {
  if (!built) return 0.0;
  double sum = 0.0;
  for (int a = 1; a <= 4; ++a) {
    const int n = e.lnods(a);
    if (n >= 1 && n <= ngset.size() && ngset(n) == 1 && ngptr(n + 1) - ngptr(n) >= 7) sum += ngauv(ngptr(n) + 6);
  }
  return 0.25 * sum;
}

// The equivalent plastic strain of one node of the nodal-averaged build (0
// while it has not flowed).
double results04_node_strain(int n) {
  if (!built || n < 1 || n > ngset.size() || ngset(n) != 1 || ngptr(n + 1) - ngptr(n) < 7) return 0.0;
  return ngauv(ngptr(n) + 6);
}

// The stress of one node of the nodal-averaged build in the element's
// output measure: its deviatoric Hencky stress plus its pressure on the
// diagonal (zero before the first force pass).
void results04_node_stress(int n, double* s) {
  for (int k = 0; k < 6; ++k) s[k] = 0.0;
  if (!built || n < 1 || n > varn.ubound(2)) return;
  for (int k = 0; k < 6; ++k) s[k] = varn(8 + k, n);
  for (int k = 0; k < 3; ++k) s[k] += varn(7, n);
}

// The equivalent plastic strain of an element and, for a layered section
// with two or more additional values, those values into add (zeroed by the
// caller).
double results04_strain(const results04_sec& s, const ele04& e, bool nodal, double* add) {
  if (nodal && s.nlayr == 0) return results04_nodal(e);
  if (!e.gausv.allocated()) return 0.0;
  if (s.nlayr == 0) {
    if (!s.base) return 0.0;
    if (s.base->mtype == 7) return results04_var(e, 2);
    if (s.base->mtype == 92) return results04_var(e, 25);
    return s.base->matdef(3) >= 2 ? results04_var(e, 7) : 0.0;
  }
  const int nl = s.nlayr;
  if (s.nvarn == 0) {
    double sum = 0.0;
    for (int l = 1; l <= nl; ++l) {
      const mat_dba::mater* m = s.layer(l);
      if (m && m->mtype != 7 && m->mtype != 92 && m->matdef(3) >= 2)
        sum += results04_var(e, s.sec->iprop(4 + nl + l) + 6);
    }
    return sum / nl;
  }
  if (s.nvarn == 1) return 0.0;
  double mean = 0.0, largest = 0.0;
  for (int l = 1; l <= nl; ++l) {
    const mat_dba::mater* m = s.layer(l);
    const int off = s.sec->iprop(4 + nl + l);
    double v = 0.0;
    if (m && m->mtype == 7) v = results04_var(e, off + 1);
    if (m && m->mtype == 92) v = results04_var(e, off + 24);
    mean += v / nl;
    largest = std::max(largest, v);
  }
  add[0] = mean;
  add[1] = largest;
  return mean;
}

// The list positions of the requested elements, found once; a label that
// no element of the set carries stops the run.
void results04_requests(ele04_set& elset) {
  const int nreqs = std::min(elset.nreqs, int(elset.ngrqs.size()));
  if (int(elset.reqpos.size()) == nreqs) return;
  elset.reqpos.assign(std::size_t(nreqs), 0);
  for (int l = 1; l <= nreqs; ++l) {
    const int want = elset.ngrqs(l);
    for (int k = 1; k <= int(elset.elems.size()); ++k)
      if (elset.elem(k).numel == want) {
        elset.reqpos[std::size_t(l - 1)] = k;
        break;
      }
    if (elset.reqpos[std::size_t(l - 1)] == 0)
      runen3("MASE04: THE STRESS HISTORY OF ELEMENT " + std::to_string(want) + " IS REQUESTED, BUT THE TETRA SET " +
             std::string(trim(elset.sname)) + " HOLDS NO SUCH ELEMENT");
  }
}

void results04_history(ele04_set& elset, double ttime) {
  results04_requests(elset);
  fio::record r;
  wrec(elset.narch, r.r8(ttime));
  results04_sec s;
  for (const int k : elset.reqpos) {
    const ele04& e = elset.elem(k);
    s.load(e.matno);
    double eps = 0.0;
    if (elset.nodvo)
      eps = results04_nodal(e);
    else if (s.nlayr == 0 && s.base && s.base->matdef(3) >= 2)
      eps = results04_var(e, 7);
    r.clear();
    r.reals(e.stint.data(), 6).r8(eps).r8(vonmises04(e.stint.data())).r8(0.0);
    wrec(elset.narch, r);
  }
}

void results04_complete(const ele04_set& elset, int iwrit) {
  if (iwrit == 1) {
    wline(lispa0::lures, fmt::X(5) + "STRESSES FOR 3-D SOLID ELEMENTS in MATERIAL AXES");
    wline(lispa0::lures, "");
    std::string head = " ELEM   S-XX";
    for (const char* w : {"S-YY", "S-ZZ", "S-XY", "S-XZ", "S-YZ", "EPST", "VMST"}) head += fmt::X(9) + w;
    wline(lispa0::lures, head);
  }
  const int nout = elset.elems.empty() ? 0 : results04_nadd(*mat_dba::psecs(elset.elem(1).matno).p);
  std::vector<double> v(std::size_t(8 + nout), 0.0);
  fio::record r;
  results04_sec s;
  for (const ele04& e : elset.elems) {
    s.load(e.matno);
    double add[2] = {0.0, 0.0};
    const double eps = results04_strain(s, e, elset.nodvo, add);
    for (int k = 0; k < 6; ++k) v[std::size_t(k)] = e.stint(k + 1);
    v[6] = eps;
    v[7] = vonmises04(e.stint.data());
    for (int j = 0; j < nout; ++j) v[std::size_t(8 + j)] = j < std::min(s.nvarn, 2) ? add[j] : 0.0;
    r.clear();
    wrec(results04_unit, r.reals(v.data(), 8 + nout));
    if (iwrit == 1) {
      std::string line = fmt::I(e.numel, 5);
      for (double x : v) line += fmt::E(x, 13, 4);
      wline(lispa0::lures, line);
    }
    if (!elset.nodvo) continue;
    std::fill(v.begin(), v.end(), 0.0);
    for (int a = 1; a <= 4; ++a) {
      const int n = e.lnods(a);
      results04_node_stress(n, v.data());
      v[6] = results04_node_strain(n);
      v[7] = vonmises04(v.data());
      r.clear();
      wrec(results04_unit, r.reals(v.data(), 8 + nout));
    }
  }
  if (iwrit != 1 || !elset.nodvo) return;
  // The stresses the nodal-averaged set keeps, once for each of its nodes
  // in the order the elements first name them.
  wline(lispa0::lures, "");
  wline(lispa0::lures, fmt::X(5) + "NODAL STRESSES OF THE NODAL-AVERAGED SET " + std::string(trim(elset.sname)) +
                           " (EACH ELEMENT ABOVE HOLDS THE MEAN OF ITS FOUR NODES)");
  wline(lispa0::lures, "");
  std::string head = " NODE   S-XX";
  for (const char* w : {"S-YY", "S-ZZ", "S-XY", "S-XZ", "S-YZ", "EPST", "VMST"}) head += fmt::X(9) + w;
  wline(lispa0::lures, head);
  std::vector<char> listed(std::size_t(std::max(ctrl_db::npoin, 0) + 1), 0);
  for (const ele04& e : elset.elems)
    for (int a = 1; a <= 4; ++a) {
      const int n = e.lnods(a);
      if (n < 1 || std::size_t(n) >= listed.size() || listed[std::size_t(n)]) continue;
      listed[std::size_t(n)] = 1;
      double t[8];
      results04_node_stress(n, t);
      t[6] = results04_node_strain(n);
      t[7] = vonmises04(t);
      std::string line = fmt::I(npo_db::label(n), 5);
      for (double x : t) line += fmt::E(x, 13, 4);
      wline(lispa0::lures, line);
    }
}

}  // namespace

double vonmises04(const double* s) {
  const double p = (s[0] + s[1] + s[2]) / 3.0;
  const double a = s[0] - p, b = s[1] - p, c = s[2] - p;
  return std::sqrt(1.5 * (a * a + b * b + c * c + 2.0 * s[3] * s[3] + 2.0 * s[4] * s[4] + 2.0 * s[5] * s[5]));
}

void mase04(ele04_set& elset) {
  constexpr int u = results04_mesh;
  const int nelem = int(elset.elems.size());
  fio::record r;
  wrec(u, r.i4(5).i4(nelem).text(elset.sname, 30));
  const mat_dba::section* sec = nelem > 0 ? mat_dba::psecs(elset.elem(1).matno).p : nullptr;
  const int ngrup = sec && sec->secdef(4) >= 1 ? sec->secdef(4) : 0;
  r.clear();
  wrec(u, r.i4(elset.nodvo ? 5 : 1).i4(4).i4(8 + (sec ? results04_nadd(*sec) : 0)).i4(0));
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
  for (const ele04& e : elset.elems) {
    if (e.matno != matno) {
      matno = e.matno;
      secno = mat_dba::psecs(matno).p->secno;
    }
    r.clear();
    r.i4(e.numel).i4(secno);
    for (int i = 1; i <= 4; ++i) r.i4(npo_db::label(e.lnods(i)));
    wrec(u, r);
  }
  r.clear();
  wrec(u, r.reals(elset.angdf.data(), 3));
  for (const ele04& e : elset.elems) {
    r.clear();
    wrec(u, r.reals(e.angle.data(), 3));
  }

  if (elset.nreqs < 1) return;
  elset.reqpos.clear();
  results04_requests(elset);
  c_input::openfi(21, nullptr, &elset.narch);
  r.clear();
  r.i4(elset.nreqs).i4(9);
  for (int i = 1; i <= elset.nreqs; ++i) r.i4(elset.ngrqs(i));
  wrec(elset.narch, r);
  r.clear();
  r.i4(4).text(elset.sname, 30);
  for (const char* name : {"S_xx ", "S_yy ", "S_zz ", "S_xy ", "S_xz ", "S_yz ", "Eps  ", "Eqs  ", "S_y  "})
    r.text(name, 5);
  wrec(elset.narch, r);
}

void outd04(bool b1, bool b2, int iwrit, ele04_set& elset, double ttime) {
  if (b1 && elset.nreqs > 0) results04_history(elset, ttime);
  if (b2) results04_complete(elset, iwrit);
}

}  // namespace vosk::ele04_db
