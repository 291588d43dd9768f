// The reference load vectors of a strategy. Each load set's point, edge,
// surface and gravity loads are summed into its column block of
// npo_db::loadv (by node and degree of freedom), then assembled into its
// column of npo_db::force (by equation) with its factor in row neq+1; its
// time curve goes to npo_db::loass. The explicit step scales and sums the
// columns. The temperatures of a set are installed in the tables of loa_db.
#include "loads/loaini.h"

#include <algorithm>
#include <string>

#include "input/fio.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "loads/edge_surface.h"
#include "loads/loa_db.h"
#include "loads/loadfl.h"
#include "mainp/ctrl_db.h"
#include "mainp/curv_db.h"
#include "mainp/explit.h"
#include "mainp/kinc_db.h"
#include "mainp/npo_db.h"
#include "mainp/outp_db.h"

namespace vosk {

namespace {

void lini_out(const std::string& s) { wline(lispa0::lures, s); }

void point_loads(const loa_db::loa_set& s, int il, int iwrit) {
  const int ndofn = ctrl_db::ndofn, m = std::min(ndofn, 6);
  if (iwrit == 1 && s.iplod > 0) lini_out(" Nodal loads ");
  for (const loa_db::loa_nod* p = s.headn.get(); p; p = p->next.get()) {
    if (iwrit == 1) {
      std::string l = fmt::X(5) + fmt::I(p->node, 5);
      for (int j = 0; j < m; ++j) l += fmt::F(p->forc[j], 10, 3);
      lini_out(l);
    }
    const int n = loa_node_number(p->node, "ERROR IN LOAD INPUT DATA, non-existent", "LOADPL:POINT LOAD NOT IN THE RANGE");
    for (int j = 1; j <= m; ++j) npo_db::loadv(j, n, il) += p->forc[j - 1];
  }
}

// Weight of the unscaled nodal masses: the lumped masses carry the mass
// scaling factor, so the acceleration is divided by it.
void gravity(const loa_db::loa_set& s, int il, int iwrit) {
  const int ndime = ctrl_db::ndime;
  if (iwrit == 1) {
    lini_out(" Gravitational loading code   " + fmt::I(s.igrav, 8));
    lini_out(" Gravitational constant       " + fmt::F(s.gravy, 15, 7));
  }
  if (s.igrav == 0 || s.gravy == 0.0) return;
  if (iwrit == 1) {
    lini_out(" Gravitation direction");
    std::string h, v;
    const char* heads[3] = {"X-comp.", "Y-comp.", "Z-comp."};
    for (int i = 0; i < ndime; ++i) {
      h += fmt::A(heads[i], 15);
      v += fmt::F(s.gvect[i], 15, 7);
    }
    lini_out(h);
    lini_out(v);
  }
  const double mscal = ctrl_db::mscal > 0.0 ? ctrl_db::mscal : 1.0;
  double acc[3] = {};
  for (int i = 0; i < ndime; ++i) acc[i] = s.gravy * s.gvect[i] / mscal;
  for (int n = 1; n <= ctrl_db::npoin; ++n) {
    double mass = 0.0;
    for (int i = 1; i <= ndime; ++i) mass += npo_db::emass(i, n);
    mass /= ndime;
    if (mass > 0.0)
      for (int i = 1; i <= ndime; ++i) npo_db::loadv(i, n, il) += mass * acc[i - 1];
  }
}

// The temperatures of set il replace the installed ones; element and node
// temperatures win over element-set temperatures.
void temperatures(const loa_db::loa_set& s, int il, int iwrit) {
  using namespace loa_db;
  if (s.tmlod > 0) {
    itloa = il;
    tlfac = s.factor;
    tltyp = s.entty;
    if (iwrit == 1) lini_out(s.entty == 1 ? " Element temperature loads " : "  Nodal temperature loads  ");
    if (s.entty == 1) {
      lbtmp.allocate(s.tmlod);
      ettmp.allocate(2, s.tmlod);
    } else {
      ettmp.allocate(2, std::max(ctrl_db::npoin, 0));
    }
    int i = 0;
    for (const loa_tmp* t = s.headt.get(); t; t = t->next.get()) {
      ++i;
      if (iwrit == 1) lini_out(fmt::I(t->label, 10) + fmt::F(t->tempe[0], 12, 4) + fmt::F(t->tempe[1], 12, 4));
      if (s.entty == 1) {
        lbtmp(i) = t->label;
        ettmp(1, i) = t->tempe[0];
        ettmp(2, i) = t->tempe[1];
      } else {
        const int n = loa_node_number(t->label, "ERROR IN TEMPERATURE NODAL LOAD INPUT DATA, non-existent",
                                "LOADPL: TEMPERATURE LOAD NOT IN THE RANGE");
        ettmp(1, n) = t->tempe[0];
        ettmp(2, n) = t->tempe[1];
      }
    }
  } else if (s.tmsld > 0) {
    itloa = il;
    tlfac = s.factor;
    tltyp = 0;
    if (iwrit == 1) lini_out(" Element set temperature loads ");
    sntmp.allocate(s.tmsld);
    stemp.allocate(2, s.tmsld);
    int i = 0;
    for (const loa_tms* t = s.headv.get(); t; t = t->next.get()) {
      ++i;
      sntmp(i) = std::string(trim(t->setna));
      stemp(1, i) = t->tempe[0];
      stemp(2, i) = t->tempe[1];
      if (iwrit == 1) lini_out(fmt::A(sntmp(i), 30) + fmt::F(t->tempe[0], 12, 4) + fmt::F(t->tempe[1], 12, 4));
    }
  }
}

void vector_table(int il) {
  const int ndime = ctrl_db::ndime, ndofn = ctrl_db::ndofn;
  lini_out(" REFERENCE Loads, for SET " + fmt::I(il, 5));
  lini_out("  Nodal Load Vector ");
  std::string h = ndime == 2 ? " Node     X" : " node     X";
  const char* rest2[] = {"Y", "Rz"};
  const char* rest3[] = {"Y", "Z", "Rx", "Ry", "Rz"};
  const int nh = std::min(ndofn, ndime == 2 ? 3 : 6) - 1;
  for (int i = 0; i < nh; ++i) h += fmt::A(ndime == 2 ? rest2[i] : rest3[i], 12);
  lini_out(h);
  for (int n = 1; n <= ctrl_db::npoin; ++n) {
    bool any = false;
    for (int i = 1; i <= ndofn; ++i) any = any || npo_db::loadv(i, n, il) != 0.0;
    if (!any) continue;
    std::string l = fmt::I(npo_db::label(n), 5);
    for (int i = 1; i <= ndofn; ++i) l += fmt::F(npo_db::loadv(i, n, il), 12, 4);
    lini_out(l);
  }
}

}  // namespace

int loa_node_number(int label, const std::string& what, const std::string& message) {
  const int n = chnode(label);
  if (n >= 1 && n <= ctrl_db::npoin) return n;
  fio::screen("     ABNORMAL END OF EXECUTION   ");
  lini_out(what);
  lini_out(" node =" + fmt::I(label, 8));
  lini_out("EXECUTION STOPPED");
  runend(message);
}

void loaini() {
  using namespace ctrl_db;
  if (nload == 0) return;
  const int iwrit = outp_db::iwrit;
  lini_out("  L O A D   A P P L I E D   I N   T H E   P R E S E N T   S T R A T E G Y");

  if (!npo_db::force.allocated() || npo_db::force.size(1) != neq + 1 || npo_db::force.size(2) != nload + 1)
    npo_db::force.allocate(neq + 1, nload + 1);
  if (!npo_db::loadv.allocated() || npo_db::loadv.size(1) != ndofn || npo_db::loadv.size(2) != npoin ||
      npo_db::loadv.size(3) != nload)
    npo_db::loadv.allocate(ndofn, npoin, nload);
  if (!npo_db::loass.allocated() || npo_db::loass.size() != std::max(nload, 1))
    npo_db::loass.allocate(std::max(nload, 1));
  npo_db::loadv.fill(0.0);
  npo_db::force.fill(0.0);
  npo_db::loass.fill(1);
  loa_db::itloa = 0;

  lini_out(" REFERENCE Load SETS ");
  int il = 0;
  for (loa_db::loa_set* s = loa_db::headls.get(); s && il < nload; s = s->next.get()) {
    ++il;
    npo_db::force(neq + 1, il) = s->factor;
    npo_db::loass(il) = curv_db::getcun(s->lbl);
    if (s->fltype == "INFLAT" || s->fltype == "TUBHYD" || s->numfl > 0) s->flpar.lc = curv_db::getcun(s->flpar.ltcur);
    if (s->fltype == "WATERB") {
      waterb_ini(s->numfl, ndime, s->flpar, s->headf.get());
      // The level moves by steps divided by the reference volume.
      if (s->numfl > 0 && s->flpar.volin == 0.0)
        runend("LOAINI: THE WATER BAG OF LOAD SET " + std::string(trim(s->lbl)) + " ENCLOSES NO VOLUME");
    }
    if (s->numfl > 0) loa_db::flat_foll(*s);
    lini_out(" REFERENCE Load SET " + std::string(trim(s->lbl)));
    point_loads(*s, il, iwrit);
    double* block = npo_db::loadv.ptr(1, 1, il);
    if (s->nedge > 0) dedge1(s->nedge, ntype, ndime, ndofn, npoin, iwrit, npo_db::coord, block, s->heade.get());
    if (s->nsurf > 0) dsurf1(s->nsurf, ndime, ndofn, npoin, iwrit, npo_db::coord, block, s->heads.get());
    gravity(*s, il, iwrit);
    temperatures(*s, il, iwrit);
  }
  fio::flush(lispa0::lures);

  for (int l = 1; l <= il; ++l) {
    if (iwrit == 1) vector_table(l);
    ensve1(npoin * ndofn, npo_db::ifpre.data(), npo_db::loadv.ptr(1, 1, l), npo_db::force.ptr(1, l), kinc_db::npsdf,
           kinc_db::nesdf, kinc_db::ftsdf);
  }
}

}  // namespace vosk
