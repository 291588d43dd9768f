// eqnums: the equation numbering of a strategy, in a fixed order. A: the
// packed curves. B: the codes of every degree of freedom (element activity,
// the constraint passes, fixities, prescribed velocities), the equation
// numbers, the resolved masters and the nodal and equation-sized arrays.
// C: the temperature equations. D: damping and the reaction slave list.
#include "mainp/eqnums.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "input/fio.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "mainp/arisin.h"
#include "mainp/cmp_slist.h"
#include "mainp/ctrl_db.h"
#include "mainp/curv_db.h"
#include "mainp/damp_db.h"
#include "mainp/elemnt.h"
#include "mainp/esets_db.h"
#include "mainp/ifx_db.h"
#include "mainp/kinc_db.h"
#include "mainp/ndp_db.h"
#include "mainp/nes_db.h"
#include "mainp/nodal_rotations.h"
#include "mainp/npo_db.h"
#include "mainp/nsld_db.h"
#include "mainp/outp_db.h"
#include "mainp/rfdp_db.h"
#include "mainp/rve_db.h"
#include "therm/fixtem.h"
#include "therm/heat_db.h"
#include "therm/rdfsur.h"

namespace vosk {

void pass_table_fault(int i) {
  runen3("EQNUMS: CONSTRAINT TABLE POSITION " + std::to_string(i) + " OUT OF RANGE");
}

namespace {

constexpr int fixed_base = -10000000;  // fixed or prescribed row r: fixed_base - r
constexpr int max_slaves = 9999999;    // slave codes -1 .. -max_slaves

void out(const std::string& s) { wline(lispa0::lures, s); }

// Writes the values in fields of w columns, at most per_line to a line.
void out_fields(const std::vector<long long>& v, int w, int per_line) {
  std::string line;
  int n = 0;
  for (const long long x : v) {
    fmt::put_I(line, x, w);
    if (++n == per_line) {
      out(line);
      line.clear();
      n = 0;
    }
  }
  if (n > 0 || v.empty()) out(line);
}

// Numbers a code table node by node and, within a node, row by row: a code
// 0 becomes the next equation, a code 1 becomes 0 (unused), every other code
// is kept. Returns the number of equations.
int number_codes(imat& codes) {
  int neq = 0;
  for (int& c : codes) {
    if (c == 0)
      c = ++neq;
    else if (c == 1)
      c = 0;
  }
  return neq;
}

bool holds_matrix(const rmat& euler, int n) { return euler_holds_matrix(euler.ptr(1, n)); }

// The nodal and equation-sized arrays that a full numbering frees and
// allocates before the element activity (steps 1 to 3).
void allocate_nodal_arrays() {
  using namespace npo_db;
  const int npoin = ctrl_db::npoin, ndofn = ctrl_db::ndofn, ndime = ctrl_db::ndime;
  resid.allocate(ndofn, npoin);
  ifpre.allocate(ndofn, npoin);
  ifpre.fill(1);
  iffix.deallocate();
  emass.allocate(ndofn, npoin);
  if (ctrl_db::aemsc) {
    amass.allocate(ndofn, npoin);
    emsca.allocate(npoin);
    emsca.fill(1.0);
  }
  if (ctrl_db::numct >= 1)
    fcont.allocate(ctrl_db::ndimc, npoin);
  else
    fcont.allocate(1, 1);
  if (ctrl_db::numct >= 1 && (ctrl_db::top || ctrl_db::bottom)) {
    ifact.allocate(npoin);
    if (ctrl_db::bottom) coorb.allocate(ndime, npoin);
    if (ctrl_db::top) coort.allocate(ndime, npoin);
  }
  if (ctrl_db::itemp) {
    iftmp.allocate(ctrl_db::ndoft, npoin);
    iftmp.fill(1);
  }
  kinc_db::ndumn = 0;
  kinc_db::nrign = 0;
  if (ctrl_db::neulr != 0) naeul.allocate(npoin);
  skipnodes.allocate(outp_db::nskip >= 1 ? npoin : 1);
}

// Nodes flagged for a nodal system of their own get the matrix of their three
// Euler angles. A node that already holds a matrix (entries 4 to 9 not all
// zero) keeps it, so that a later strategy does not rebuild its system from
// the first three entries of the matrix.
void build_nodal_systems() {
  using npo_db::euler;
  using npo_db::naeul;
  const int n_nodes = int(std::min({std::ptrdiff_t(ctrl_db::npoin), naeul.size(), euler.size(2)}));
  if (euler.size(1) < 9) return;
  for (int n = 1; n <= n_nodes; ++n) {
    if (!naeul(n) || holds_matrix(euler, n)) continue;
    const double angles[3] = {euler(1, n), euler(2, n), euler(3, n)};
    inrotm(angles, euler.ptr(1, n));
  }
}

// Resolves the masters: each entry node*10+dof becomes the final code of
// that degree of freedom. A master that is itself a slave is reported for
// every such entry, and the run stops after all of them are checked.
void resolve_masters() {
  const imat& ifpre = npo_db::ifpre;
  ivec& nesdf = kinc_db::nesdf;
  const int last = kinc_db::npsdf(kinc_db::nsdof + 1) - 1;
  bool error = false;
  for (int i = 1; i <= last; ++i) {
    const int entry = nesdf(i);
    if (entry <= 0) continue;
    const int n = entry / 10, d = entry % 10;
    if (n < 1 || n > ifpre.size(2) || d < 1 || d > ifpre.size(1))
      runen3("EQNUMS: MASTER ENTRY " + std::to_string(entry) + " NAMES NO DEGREE OF FREEDOM");
    const int c = ifpre(d, n);
    if (c >= -max_slaves && c <= -1) {
      const std::string head = " ERROR, slave DOF depending on slave DOF";
      const std::string line = "  NODE" + fmt::I(npo_db::label(n), 10) + " DOF" + fmt::I(d, 10) + " Must NOT be slave";
      fio::screen(head);
      fio::screen(line);
      out(head);
      out(line);
      error = true;
      continue;
    }
    nesdf(i) = c;
  }
  if (error) runen3(" INVALID SLAVE-SLAVE association");
}

// The tables of the listing (output level 1): equation numbers, coordinates
// and nodal systems after generation.
void list_equations() {
  const int npoin = ctrl_db::npoin, ndofn = ctrl_db::ndofn, ndime = ctrl_db::ndime, neulr = ctrl_db::neulr;
  const ivec& label = npo_db::label;
  out("");
  out("");
  out("  Information Relative to the Equations Numbers ");
  if (ndime == 2)
    out("      Node         X         Y      Alfa");
  else
    out("      NODE         X         Y         Z      Alfa      Beta     Gamma");
  out("");
  std::vector<long long> row;
  for (int n = 1; n <= npoin; ++n) {
    row.assign(1, label(n));
    for (int i = 1; i <= ndofn; ++i) row.push_back(npo_db::ifpre(i, n));
    row.push_back(n);
    out_fields(row, 10, 8);
  }

  const rmat& x = npo_db::coord;
  const bool coords = x.size(1) >= ndime && x.size(2) >= npoin;
  const rmat& euler = npo_db::euler;
  if (ndime == 2) {
    const bool angle = neulr == 1 && euler.size(1) >= 1 && euler.size(2) >= npoin;
    out("");
    if (angle) {
      out(" Coordinates After Generation");
      out(" Node     X         Y        Alfa");
    } else {
      out("  Coordinates After Generation");
      out(" Node     X         Y");
    }
    for (int n = 1; coords && n <= npoin; ++n) {
      std::string line = fmt::I(label(n), 5) + fmt::F(x(1, n), 10, 5) + fmt::F(x(2, n), 10, 5);
      if (angle) line += fmt::F(euler(1, n), 10, 5);
      out(line);
    }
  } else {
    out("");
    out("  Coordinates After Generation");
    out("  Node     X         Y         Z");
    std::string text;
    for (int n = 1; coords && n <= npoin; ++n) {
      text.clear();
      fmt::put_I(text, label(n), 6);
      for (int d = 1; d <= 3; ++d) fmt::put_F(text, x(d, n), 10, 5);
      out(text);
    }
    if (neulr == 9 && euler.size(1) >= 9 && euler.size(2) >= npoin) {
      out("");
      out("  Nodal Systems After Generation");
      out("   Node  X1     X2     X3       Y1     Y2     Y3       Z1     Z2     Z3");
      const lvec& naeul = npo_db::naeul;
      for (int n = 1; n <= npoin; ++n) {
        if (n > naeul.size() || !naeul(n)) continue;
        std::string line = fmt::I(label(n), 7);
        for (int g = 0; g < 3; ++g) {
          line += fmt::X(2);
          for (int i = 1; i <= 3; ++i) line += fmt::F(euler(3 * g + i, n), 7, 4);
        }
        out(line);
      }
    }
  }
}

// Step B: everything but the temperature codes.
void full_numbering(const std::string& actio) {
  const int npoin = ctrl_db::npoin, ndofn = ctrl_db::ndofn, ndime = ctrl_db::ndime;
  const int iwrit = outp_db::iwrit;
  imat& ifpre = npo_db::ifpre;

  allocate_nodal_arrays();
  rigidb(actio);
  elemnt(actio);
  if (element_activity_hook) element_activity_hook(actio);
  if (actio != "NSTRA1" && ctrl_db::neulr == 9) build_nodal_systems();

  // The dependent-node, hanging-node and sliding-node tables.
  kinc_db::ndepd = ndp_db::nndp + kinc_db::ndumn + kinc_db::nrign;
  const int ndepd = kinc_db::ndepd, naris = kinc_db::naris, nnsld = nsld_db::nnsld;
  kinc_db::ftsdf.deallocate();
  kinc_db::nesdf.deallocate();
  kinc_db::npsdf.deallocate();
  kinc_db::distd.allocate(3, std::max(ndepd, 1));
  kinc_db::nndpd.allocate(3, std::max(ndepd + naris, 1));
  if (nnsld >= 1) {
    kinc_db::sldnd.allocate(3, nnsld);
    kinc_db::sldvl.allocate(2, nnsld);
  }

  out("");
  out("");
  out(" KINEMATIC CONDITIONS applied in this strategy");
  out("");

  // The scratch tables grow as the passes write them; the memory parameter
  // is still raised as the passes would need it, since it goes to the dump.
  const long long need = 40LL * (static_cast<long long>(nnsld) + ndepd + rfdp_db::nrfdp + naris);
  ctrl_db::memo = int(std::min<long long>(std::max<long long>(ctrl_db::memo, need), INT_MAX));
  pass_ivec npsdf, nesdf;
  pass_rvec ftsdf;
  npsdf(1) = 1;
  ftsdf(1) = 1.0;

  // The slave passes, in their fixed order. nsdof is the number of the next
  // slave while they run.
  kinc_db::nescv = 0;
  if (nes_db::nnes >= 1) reasdf(kinc_db::nescv, npsdf, nesdf, ftsdf);
  int& nsdof = kinc_db::nsdof;
  nsdof = kinc_db::nescv + 1;
  if (naris >= 1) arisin(naris, npsdf, nesdf, ftsdf, kinc_db::nndpd, ndepd, nsdof);
  if (ndepd >= 1) readpd(npsdf, nesdf, ftsdf, nsdof);
  if (rfdp_db::nrfdp >= 1) rdrfdp(npsdf, nesdf, ftsdf, nsdof);
  if (nnsld >= 1) inisld(npsdf, nesdf, ftsdf, nsdof);
  if (nsdof - 1 > max_slaves) runen3("EQNUMS: TOO MANY SLAVE DEGREES OF FREEDOM");

  // The slave tables, one master entry more than in use.
  kinc_db::npsdf.allocate(nsdof);
  for (int k = 1; k <= nsdof; ++k) kinc_db::npsdf(k) = npsdf.get(k);
  const int m = kinc_db::npsdf(nsdof);
  for (int k = 1; k < nsdof; ++k)
    if (kinc_db::npsdf(k) > kinc_db::npsdf(k + 1)) runen3("EQNUMS: INCONSISTENT SLAVE TABLES");
  if (m < 1) runen3("EQNUMS: INCONSISTENT SLAVE TABLES");
  kinc_db::nesdf.allocate(m);
  kinc_db::ftsdf.allocate(m);
  // Entry m is never referenced; it stays 0 (the restart writes it).
  for (int i = 1; i < m; ++i) {
    kinc_db::nesdf(i) = nesdf.get(i);
    kinc_db::ftsdf(i) = ftsdf.get(i);
  }
  --nsdof;

  // Fixities, then prescribed velocities.
  npo_db::iffix.allocate(esets_db::rot_free ? npoin : 1);
  fixval(iwrit, ndime, ndofn, ifpre, kinc_db::nvfix, esets_db::rot_free, npo_db::iffix, npo_db::label);
  rdvelr(kinc_db::nvelr, ndime, ndofn, npoin, iwrit, npo_db::label, ifpre, kinc_db::nvfix, kinc_db::lcvel,
         kinc_db::velor);

  // The equation numbers.
  const int neq = number_codes(ifpre);
  ctrl_db::neq = neq;

  // Nodal systems are needed wherever a rotation moves.
  if (ctrl_db::neulr != 0) {
    lvec& naeul = npo_db::naeul;
    for (int n = 1; n <= npoin; ++n) {
      if (naeul(n)) continue;
      for (int i = ndime + 1; i <= ndofn; ++i) {
        const int c = ifpre(i, n);
        if (c > 0 || c < fixed_base) {
          naeul(n) = true;
          break;
        }
      }
    }
  }

  resolve_masters();

  // The boundary codes of the hanging nodes for rotation-free shells. The
  // dependent-node pass may have dropped rigid-body nodes that an input pair
  // took over, moving the hanging-node columns up: the count is read again.
  if (esets_db::rot_free) {
    const int ndepd_now = kinc_db::ndepd;
    for (int k = ndepd_now + 1; k <= ndepd_now + naris; ++k) {
      const int n = std::abs(kinc_db::nndpd(1, k));
      if (n >= 1 && n <= npo_db::iffix.size()) npo_db::iffix(n) = -k;
    }
  }

  const int nload = ctrl_db::nload;
  if (nload != 0) {
    npo_db::force.allocate(neq + 1, std::max(nload + 1, 0));
    npo_db::loadv.allocate(ndofn, npoin, std::max(nload, 0));
    npo_db::loass.allocate(std::max(nload, 1));
  }

  if (iwrit == 1) list_equations();

  // The equation vectors; the velocities carried from the previous strategy.
  for (rvec* v : {&npo_db::ddisp, &npo_db::acelr, &npo_db::veloc, &npo_db::ymass, &npo_db::ddisp2})
    v->allocate(std::max(neq, 1));
  const rmat& velnp = npo_db::velnp;
  if (velnp.size(1) >= ndofn && velnp.size(2) >= npoin) {
    for (int n = 1; n <= npoin; ++n)
      for (int i = 1; i <= ndofn; ++i)
        if (ifpre(i, n) > 0) npo_db::veloc(ifpre(i, n)) = velnp(i, n);
  }
}

// Step C: the temperature codes and equations.
void thermal_numbering() {
  const int npoin = ctrl_db::npoin, ndoft = ctrl_db::ndoft;
  const int iwrit = outp_db::iwrit;
  out("");
  out("");
  out(" TEMPERATURE CONDITIONS applied in this strategy");
  out("");
  imat& iftmp = npo_db::iftmp;
  fixtem(iwrit, npoin, iftmp, npo_db::label);
  ctrl_db::neqt = number_codes(iftmp);

  if (ctrl_db::therm && iwrit == 1) {
    out("");
    out("");
    out("  Information Relative to the Equations Numbers ");
    if (ndoft == 1)
      out("      Node        TN");
    else if (ndoft == 2)
      out("      NODE        TI        TS");
    else
      out("      NODE        TN        TI        TS");
    std::vector<long long> row;
    for (int n = 1; n <= npoin; ++n) {
      row.assign(1, npo_db::label(n));
      for (int i = 1; i <= ndoft; ++i) row.push_back(iftmp(i, n));
      out_fields(row, 10, 7);
    }
  }
  if (heat_db::ncsur >= 1) rdfsur(iwrit, 2);  // may change neqt

  const int neqt = std::max(ctrl_db::neqt, 0);
  npo_db::trate.allocate(neqt);
  npo_db::tmass.allocate(neqt);
  npo_db::tresi.allocate(neqt);
}

}  // namespace

void eqnums(std::string_view actio_in) {
  const std::string actio(trim(actio_in));

  // A. The packed curves, and the curve that drives the output times.
  curv_db::gen_curpa();
  if (outp_db::ncdis < 0 && !trim(outp_db::cname).empty()) outp_db::ncdis = -curv_db::getcun(outp_db::cname);

  if (actio == "NSTRA0") {
    // The numbering of the previous strategy stays.
    const int n = int(std::min<std::ptrdiff_t>(ctrl_db::neq, npo_db::ddisp.size()));
    for (int i = 1; i <= n; ++i) npo_db::ddisp(i) = 0.0;
  } else {
    full_numbering(actio);
    if (ctrl_db::itemp) thermal_numbering();
  }

  // D. Always last.
  if (damp_db::ndamp >= 1) damp_db::gres_damp(ctrl_db::ndime, ctrl_db::ndofn, ctrl_db::neq, npo_db::ifpre);
  if (outp_db::nreql >= 1) cmp_slist();
}

}  // namespace vosk
