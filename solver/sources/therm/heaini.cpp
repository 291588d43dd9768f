// heaini: the heat sets of the strategy turned into reference nodal heats
// per thermal equation, once per strategy, from the initial coordinates.
#include <algorithm>
#include <cmath>
#include <string>

#include "input/fio.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/curv_db.h"
#include "mainp/npo_db.h"
#include "mainp/outp_db.h"
#include "therm/heat_db.h"
#include "therm/thermal.h"

namespace vosk {

namespace {

void heaini_out(const std::string& s) { wline(lispa0::lures, s); }

// A node label of a heat set that names no node stops the run.
[[noreturn]] void heaini_no_node(int lab, const char* what) {
  fio::screen("     ABNORMAL END OF EXECUTION   ");
  heaini_out("     ERROR IN HEAT INPUT DATA, non-existent node =" + fmt::I(lab, 5));
  heaini_out("     EXECUTION STOPPED");
  for (int k = 0; k < 3; ++k) heaini_out("");
  runend(std::string("HEAINI:") + what + " NOT IN THE RANGE");
}

// The internal number of a label; a label of 0 or less names no node.
int heaini_node(int lab, const char* what) {
  const int n = lab > 0 ? chnode_quiet(lab) : 0;
  if (n < 1 || n > ctrl_db::npoin) heaini_no_node(lab, what);
  return n;
}

// Adds p to column i at the equation of degree j of node n, if it has one.
void heaini_add(int j, int n, int i, double p) {
  const int e = npo_db::iftmp(j, n);
  if (e > 0) npo_db::heati(e, i) += p;
}

void heaini_points(const heat_db::heat_set& s, int i, bool echo) {
  const int ndoft = ctrl_db::ndoft;
  for (const heat_db::heat_nod* p = s.headn.get(); p; p = p->next.get()) {
    if (echo) {
      std::string line = fmt::X(5) + fmt::I(p->node, 5);
      for (int k = 1; k <= ndoft; ++k) line += fmt::G(p->source(k), 10, 3);
      heaini_out(line);
    }
    const int n = heaini_node(p->node, "POINT SOURCE");
    for (int k = 1; k <= ndoft; ++k) heaini_add(k, n, i, p->source(k));
  }
}

// Two-node edges of plane and axisymmetric models: the consistent heat of a
// flow varying linearly along the edge, on the one temperature of a node.
void heaini_edges(const heat_db::heat_set& s, int i, bool echo) {
  const rmat& x = npo_db::coord;
  const int ndime = ctrl_db::ndime;
  for (const heat_db::edg_nod* p = s.heade.get(); p; p = p->next.get()) {
    if (p->nn2 != 2)
      runend("HEAINI: EDGE FLOWS TAKE TWO NODES, AN EDGE OF HEAT SET " + std::string(trim(s.lbl)) + " HAS " +
             std::to_string(p->nn2));
    const int n1 = heaini_node(p->lnod2(1), "EDGE NODE"), n2 = heaini_node(p->lnod2(2), "EDGE NODE");
    double l2 = 0.0;
    for (int k = 1; k <= ndime; ++k) {
      const double d = x(k, n2) - x(k, n1);
      l2 += d * d;
    }
    double a = std::sqrt(l2) / 6.0;
    if (s.ntype == 3) a = a * thermal::twopi * (x(1, n1) + x(1, n2)) / 2.0;
    const double f1 = p->flow2(1), f2 = p->flow2(2);
    const double p1 = a * (2.0 * f1 + f2), p2 = a * (f1 + 2.0 * f2);
    if (echo) heaini_out(fmt::X(5) + fmt::I(n1, 5) + fmt::I(n2, 5) + fmt::G(p1, 10, 3) + fmt::G(p2, 10, 3));
    if (ctrl_db::ndoft == 1) {
      heaini_add(1, n1, i, p1);
      heaini_add(1, n2, i, p2);
    }
  }
}

// Three-node faces of sheets: a = area / 12 from the base 1-2 and the height
// of node 3 over it, on the top or bottom temperature of the face.
void heaini_faces(const heat_db::heat_set& s, int i, bool echo) {
  const rmat& x = npo_db::coord;
  const int ndime = ctrl_db::ndime, ndoft = ctrl_db::ndoft;
  for (const heat_db::srf_nod* p = s.heads.get(); p; p = p->next.get()) {
    int n[3];
    for (int k = 0; k < 3; ++k) n[k] = heaini_node(p->lnod3(k + 1), "FACE NODE");
    double l2 = 0.0, t2t2 = 0.0, t2t1 = 0.0;
    for (int k = 1; k <= ndime; ++k) {
      const double t1 = x(k, n[1]) - x(k, n[0]), t2 = x(k, n[2]) - x(k, n[1]);
      l2 += t1 * t1;
      t2t2 += t2 * t2;
      t2t1 += t2 * t1;
    }
    const double len = std::sqrt(l2);
    double a = 0.0;  // a face whose base has no length has no area
    if (len > 0.0) {
      const double proj = t2t1 / len;
      const double h = std::sqrt(std::max(t2t2 - proj * proj, 0.0));
      a = len * h / 24.0;
    }
    const double fsum = p->flow(1) + p->flow(2) + p->flow(3);
    double q[3];
    for (int k = 0; k < 3; ++k) q[k] = a * (fsum + p->flow(k + 1));
    if (echo) {
      std::string line = fmt::X(5);
      for (int k = 0; k < 3; ++k) line += fmt::I(n[k], 5);
      for (int k = 0; k < 3; ++k) line += fmt::G(q[k], 10, 3);
      heaini_out(line);
    }
    const int j = ndoft == 1 ? 1 : (p->pos ? ndoft : ndoft - 1);
    for (int k = 0; k < 3; ++k) heaini_add(j, n[k], i, q[k]);
  }
}

}  // namespace

void heaini(std::string_view /*actio*/) {
  using namespace ctrl_db;
  // The tables of an earlier strategy are replaced whatever the action.
  npo_db::heati.deallocate();
  npo_db::heata.deallocate();
  npo_db::heati.allocate(std::max(neqt, 0) + 1, std::max(nheat, 0) + 1);
  npo_db::heati.fill(0.0);
  npo_db::heata.allocate(std::max(nheat, 0));
  npo_db::heata.fill(1);
  if (nheat <= 0) return;

  const bool echo = outp_db::iwrit == 1;
  heaini_out("");
  heaini_out("  H E A T I N G    A P P L I E D   I N   T H E   P R E S E N T   S T R A T E G Y ");
  heaini_out("");
  if (echo) {
    heaini_out("");
    heaini_out("");
    heaini_out(" HEATING DATA ");
    heaini_out("");
    heaini_out("");
  }

  int i = 0;
  for (const heat_db::heat_set* s = heat_db::headhs.get(); s && i < nheat; s = s->next.get()) {
    ++i;
    npo_db::heati(neqt + 1, i) = s->factor;
    npo_db::heata(i) = curv_db::getcun(s->lbl);
    if (echo) {
      heaini_out("");
      heaini_out("");
      heaini_out(" REFERENCE Heating SET " + s->lbl.substr(0, std::min<std::size_t>(6, s->lbl.size())));
      heaini_out("");
      if (s->headn) {
        heaini_out("");
        heaini_out("");
        heaini_out(" Nodal Heats ");
        heaini_out("");
      }
    }
    heaini_points(*s, i, echo);
    if (s->heade) {
      if (echo) {
        heaini_out("");
        heaini_out("");
        heaini_out(" Segment Heats (2D solids) ");
        heaini_out("");
      }
      heaini_edges(*s, i, echo);
    }
    if (s->heads) {
      if (echo) {
        heaini_out("");
        heaini_out("");
        heaini_out(" Surface Heats (shells) ");
        heaini_out("");
      }
      heaini_faces(*s, i, echo);
    }
  }
}

}  // namespace vosk
