// The reference load vectors of a strategy. Each load set's point, edge,
// surface and gravity loads are summed into its column block of
// npo_db::loadv (by node and degree of freedom), then assembled into its
// column of npo_db::force (by equation) with its factor in row neq+1; its
// time curve goes to npo_db::loass. The explicit step scales and sums the
// columns. The temperatures of a set are installed in the tables of loa_db,
// and a warning names what of them no element family turns into strain.
#include "loads/loaini.h"

#include <algorithm>
#include <string>
#include <type_traits>
#include <vector>

#include "input/fio.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "lbst/ele14_db.h"
#include "loads/edge_surface.h"
#include "loads/loa_db.h"
#include "loads/loadfl.h"
#include "mainp/ctrl_db.h"
#include "mainp/curv_db.h"
#include "mainp/elemnt.h"
#include "mainp/esets_db.h"
#include "mainp/explit.h"
#include "mainp/kinc_db.h"
#include "mainp/npo_db.h"
#include "mainp/outp_db.h"
#include "matdb/mat_dba.h"
#include "matdb/prop_slots.h"
#include "matdb/sec_util.h"
#include "nbst/ele13_db.h"
#include "solag/ele18_db.h"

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
    for (int j = 1; j <= m; ++j) {
      // A degree of freedom that no element of the node uses has no
      // equation: a load on it would vanish without a word.
      if (p->forc[j - 1] != 0.0 && npo_db::ifpre(j, n) == 0) {
        runend("LOADPL: THE POINT LOAD OF LOAD SET " + std::string(trim(s.lbl)) +
               (p->line > 0 ? " ON LINE " + std::to_string(p->line) : std::string()) + " ACTS ON DEGREE OF FREEDOM " +
               std::to_string(j) + " OF NODE " + std::to_string(p->node) +
               ", WHICH THE NODE DOES NOT HAVE: NO ELEMENT OF IT USES THAT DEGREE OF FREEDOM");
      }
      npo_db::loadv(j, n, il) += p->forc[j - 1];
    }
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
    index_lbtmp();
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

// ---- what the installed temperatures reach ----

constexpr int loaini_run_log = 55;

void thermal_warning(const std::string& text) {
  fio::screen(text);
  wline(loaini_run_log, text);
  lini_out(text);
}

// The element types whose internal forces read the temperature tables:
// NBST, LBST and SOLAG.
bool thermal_family(int itype) { return itype == 13 || itype == 14 || itype == 18; }

// A SOLAG element takes a thermal strain only with a one-material section
// of material type 1.
bool solag_thermal(const ele18_db::ele18& e) {
  const mat_dba::section& sec = *mat_dba::psecs(e.matno).p;
  return sec.iprop(1) == 0 && sec.mtbas && sec.mtbas->mtype == 1;
}

// The label of the first element of the SOLAG sets (all of them, or only
// the one named sname) that takes no thermal strain; 0 when none.
int solag_without_strain(std::string_view sname = {}) {
  for (const ele18_db::ele18_set* set = ele18_db::head.get(); set; set = set->next.get()) {
    if (!sname.empty() && trim(set->sname) != sname) continue;
    for (const ele18_db::ele18* e = set->head.get(); e; e = e->next.get())
      if (e->active && !solag_thermal(*e)) return e->numel;
  }
  return 0;
}

void solag_warning(const std::string& lbl, int numel) {
  if (numel == 0) return;
  thermal_warning("WARNING: TEMPERATURES OF LOAD SET " + lbl + " REACH SOLAG ELEMENTS WITHOUT A THERMAL STRAIN (" +
                  "ONLY A ONE-MATERIAL SECTION OF MATERIAL TYPE 1 HAS ONE), FIRST ELEMENT " + std::to_string(numel));
}

void family_warning(const std::string& lbl, int itype) {
  thermal_warning("WARNING: TEMPERATURES OF LOAD SET " + lbl + " ARE NOT APPLIED TO THE " +
                  std::string(trim(esets_db::elty(itype))) + " ELEMENTS: THAT FAMILY TAKES NO TEMPERATURE LOAD");
}

// The sorted labels of the elements of the families with a thermal path
// (all), and of the SOLAG elements without a thermal strain (cold).
void thermal_labels(std::vector<int>& all, std::vector<int>& cold) {
  for (const ele14_db::ele14_set* set = ele14_db::head.get(); set; set = set->next.get())
    for (const ele14_db::ele14* e = set->head.get(); e; e = e->next.get()) all.push_back(e->numel);
  for (const ele13_db::ele13_set* set = ele13_db::head.get(); set; set = set->next.get())
    for (const ele13_db::ele13* e = set->head.get(); e; e = e->next.get()) all.push_back(e->numel);
  for (const ele18_db::ele18_set* set = ele18_db::head.get(); set; set = set->next.get())
    for (const ele18_db::ele18* e = set->head.get(); e; e = e->next.get()) {
      all.push_back(e->numel);
      if (e->active && !solag_thermal(*e)) cold.push_back(e->numel);
    }
  std::sort(all.begin(), all.end());
  std::sort(cold.begin(), cold.end());
}

// The pre-integrated sections of the LBST and NBST elements reached (those
// of the sets named in names, or of every set when names is null) whose
// thermal strain is partial: one without layers (given coefficients) has
// none; an elastic one expands by the mean of its layers, without the
// bending of their different expansions.
void shell_section_warnings(const std::string& lbl, const std::vector<std::string>* names) {
  std::vector<int> seen;
  auto check = [&](std::string_view sname, int matno) {
    if (names && std::find(names->begin(), names->end(), trim(sname)) == names->end()) return;
    if (std::find(seen.begin(), seen.end(), matno) != seen.end()) return;
    seen.push_back(matno);
    const mat_dba::section& sec = *mat_dba::psecs(matno).p;
    if (sec.secty == 12) return;
    namespace s3 = slots::shell3;
    const int n = sec.iprop.allocated() && sec.iprop.size() >= 1 ? sec.iprop(1) : 0;
    const std::string head = "WARNING: TEMPERATURES OF LOAD SET " + lbl + " ON PRE-INTEGRATED SECTION " +
                             std::to_string(sec.secno);
    if (n <= 0) {
      thermal_warning(head + ", WHICH HAS NO LAYERS: NO THERMAL STRAIN");
      return;
    }
    if (sec.iprop.size() >= 3 && sec.iprop(3) != 0) return;  // layered: each layer its own expansion
    for (int l = 2; l <= n; ++l)
      if (sec_util::slot(sec.rprop, s3::rs_alpha(n, l)) != sec_util::slot(sec.rprop, s3::rs_alpha(n, 1))) {
        thermal_warning(head + ": ITS ELASTIC LAYERS EXPAND BY THEIR MEAN, THEIR DIFFERENT EXPANSIONS BEND IT NOT");
        return;
      }
  };
  for (const ele14_db::ele14_set* set = ele14_db::head.get(); set; set = set->next.get())
    for (const ele14_db::ele14* e = set->head.get(); e; e = e->next.get()) check(set->sname, e->matno);
  for (const ele13_db::ele13_set* set = ele13_db::head.get(); set; set = set->next.get())
    for (const ele13_db::ele13* e = set->head.get(); e; e = e->next.get()) check(set->sname, e->matno);
}

// Whether a section turns a temperature into a thermal strain at all: its
// material (or one of its layers) has an expansion coefficient ALPHAT.
bool section_expands(const mat_dba::section& sec) {
  using sec_util::slot;
  namespace s3 = slots::shell3;
  if (sec.secty != 13 || !sec.iprop.allocated() || sec.iprop.size() < 1)  // not pre-integrated (SHELL3)
    return sec.mtbas && slot(sec.mtbas->prope, slots::ela::alphat) != 0.0;
  const int n = sec.iprop(1);
  const bool elastic = sec.iprop.size() < 3 || sec.iprop(3) == 0;
  for (int l = 1; l <= n; ++l)
    if (slot(sec.rprop, elastic ? s3::rs_alpha(n, l) : s3::r_alpha(n, l)) != 0.0) return true;
  return n <= 0;  // a section without layers has its own warning
}

// A warning, once per set, for each LBST, NBST or SOLAG set that the
// temperatures reach (reached(set name, element) tells) and one of whose
// elements has a material without thermal expansion: the temperatures then
// change nothing there.
template <class Reached>
void expansion_warnings(const std::string& lbl, Reached reached) {
  auto warn = [&](std::string_view sname) {
    thermal_warning("WARNING: TEMPERATURES OF LOAD SET " + lbl + " REACH ELEMENT SET " + std::string(trim(sname)) +
                    ", WHOSE MATERIAL HAS NO THERMAL EXPANSION (ALPHAT): THEY STRAIN IT NOT");
  };
  auto scan = [&](const auto* set) {
    for (const auto* e = set->head.get(); e; e = e->next.get()) {
      if (!reached(set->sname, *e)) continue;
      if constexpr (std::is_same_v<std::decay_t<decltype(*e)>, ele18_db::ele18>)
        if (!e->active || !solag_thermal(*e)) continue;  // warned of as a SOLAG without a thermal strain
      if (!section_expands(*mat_dba::psecs(e->matno).p)) {
        warn(set->sname);
        return;
      }
    }
  };
  for (const ele14_db::ele14_set* set = ele14_db::head.get(); set; set = set->next.get()) scan(set);
  for (const ele13_db::ele13_set* set = ele13_db::head.get(); set; set = set->next.get()) scan(set);
  for (const ele18_db::ele18_set* set = ele18_db::head.get(); set; set = set->next.get()) scan(set);
}

// Whether node n carries a node temperature (by internal number).
bool heated_node(int n) {
  const rmat& t = loa_db::ettmp;
  return n >= 1 && n <= int(t.size(2)) && (t(1, n) != 0.0 || t(2, n) != 0.0);
}

// Whether the element set named sname has a heated node; true as well when
// its family does not hand out its connectivity (SLNODS).
bool set_heated(const std::string& sname) {
  imat conn;
  imat* table = &conn;
  bool reorder = false, found = false;
  elemnt(etask::SLNODS, {.name = sname, .lnod = &table, .flag1 = &reorder, .flag2 = &found});
  if (!found || !conn.allocated()) return true;
  return std::any_of(conn.data(), conn.data() + conn.size(), [](int n) { return heated_node(n); });
}

// Warnings, once per strategy, for the temperatures of set s (the set
// installed) that no element turns into a thermal strain: element sets that
// do not exist or are of a family without a thermal path, element labels of
// no element of such a family, and, for node temperatures, every family
// without one that has a heated node.
void temperature_reach(const loa_db::loa_set& s) {
  const std::string lbl(trim(s.lbl));
  if (s.tmlod > 0 && s.entty == 1) {
    std::vector<int> all, cold;
    thermal_labels(all, cold);
    int missing = 0, first = 0, numel = 0;
    for (const loa_db::loa_tmp* t = s.headt.get(); t; t = t->next.get()) {
      if (!std::binary_search(all.begin(), all.end(), t->label) && missing++ == 0) first = t->label;
      if (numel == 0 && std::binary_search(cold.begin(), cold.end(), t->label)) numel = t->label;
    }
    if (missing > 0)
      thermal_warning("WARNING: TEMPERATURES OF LOAD SET " + lbl + " ON " + std::to_string(missing) +
                      " ELEMENTS THAT ARE NOT NBST, LBST OR SOLAG ELEMENTS ARE NOT APPLIED, FIRST ELEMENT " +
                      std::to_string(first));
    solag_warning(lbl, numel);
    shell_section_warnings(lbl, nullptr);
    std::vector<int> labels;
    for (const loa_db::loa_tmp* t = s.headt.get(); t; t = t->next.get()) labels.push_back(t->label);
    std::sort(labels.begin(), labels.end());
    expansion_warnings(lbl, [&](std::string_view, const auto& e) {
      return std::binary_search(labels.begin(), labels.end(), e.numel);
    });
  } else if (s.tmlod > 0) {
    // Node temperatures: the element sets of the other families that have
    // a heated node (or whose nodes their family does not hand out).
    bool warned[esets_db::ntypes + 1] = {};
    for (const esets_db::set_label& r : esets_db::registry) {
      if (r.stype != 2) continue;
      bool found = false;
      int itype = 0;
      elemnt(etask::SEARCH, {.name = r.sname, .igrav = &itype, .flag2 = &found});
      if (!found || itype < 1 || itype > esets_db::ntypes || thermal_family(itype) || warned[itype]) continue;
      if (!set_heated(r.sname)) continue;
      family_warning(lbl, itype);
      warned[itype] = true;
    }
    int numel = 0;
    for (const ele18_db::ele18_set* set = ele18_db::head.get(); set && numel == 0; set = set->next.get())
      for (const ele18_db::ele18* e = set->head.get(); e; e = e->next.get())
        if (e->active && !solag_thermal(*e) &&
            std::any_of(e->lnods.data(), e->lnods.data() + 8, [](int n) { return heated_node(n); })) {
          numel = e->numel;
          break;
        }
    solag_warning(lbl, numel);
    shell_section_warnings(lbl, nullptr);
    expansion_warnings(lbl, [](std::string_view, const auto& e) {
      const int nn = std::is_same_v<std::decay_t<decltype(e)>, ele18_db::ele18> ? 8 : 3;
      for (int i = 1; i <= nn; ++i)
        if (heated_node(e.lnods(i))) return true;
      return false;
    });
  } else {
    bool warned[esets_db::ntypes + 1] = {};
    int numel = 0;
    std::vector<std::string> names;
    for (const loa_db::loa_tms* t = s.headv.get(); t; t = t->next.get()) {
      const std::string name(trim(t->setna));
      names.push_back(name);
      bool found = false;
      int itype = 0;
      elemnt(etask::SEARCH, {.name = name, .igrav = &itype, .flag2 = &found});
      if (!found) {
        thermal_warning("WARNING: TEMPERATURES OF LOAD SET " + lbl + " ON ELEMENT SET " + name +
                        ", WHICH DOES NOT EXIST, ARE NOT APPLIED");
      } else if (itype >= 1 && itype <= esets_db::ntypes && !thermal_family(itype)) {
        if (!warned[itype]) family_warning(lbl, itype);
        warned[itype] = true;
      } else if (itype == 18 && numel == 0) {
        numel = solag_without_strain(name);
      }
    }
    solag_warning(lbl, numel);
    shell_section_warnings(lbl, &names);
    expansion_warnings(lbl, [&](std::string_view sname, const auto&) {
      return std::find(names.begin(), names.end(), trim(sname)) != names.end();
    });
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
  // Only the temperatures of the last set that has any are applied.
  const loa_db::loa_set* applied = nullptr;
  int k = 0;
  for (const loa_db::loa_set* s = loa_db::headls.get(); s && k < il; s = s->next.get())
    if (++k == loa_db::itloa) applied = s;
  k = 0;
  for (const loa_db::loa_set* s = loa_db::headls.get(); s && applied && k < il; s = s->next.get(), ++k)
    if (s != applied && (s->tmlod > 0 || s->tmsld > 0))
      thermal_warning("WARNING: TEMPERATURES OF LOAD SET " + std::string(trim(s->lbl)) +
                      " ARE REPLACED BY THOSE OF LOAD SET " + std::string(trim(applied->lbl)));
  if (applied) temperature_reach(*applied);
  fio::flush(lispa0::lures);

  for (int l = 1; l <= il; ++l) {
    if (iwrit == 1) vector_table(l);
    ensve1(npoin * ndofn, npo_db::ifpre.data(), npo_db::loadv.ptr(1, 1, l), npo_db::force.ptr(1, l), kinc_db::npsdf,
           kinc_db::nesdf, kinc_db::ftsdf);
  }
}

}  // namespace vosk
