// The TSOLAG module: its set and element lists, the copy of a set's counts,
// the activation of its nodes, the set input (on SOLAG's options card and
// element cards) and the mesh services (on those of the solid-shell sets).
#include "tsolag/ele27_db.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "input/c_input.h"
#include "input/card_numbers.h"
#include "input/fio.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/gvar_db.h"
#include "mainp/import.h"
#include "mainp/npo_db.h"
#include "matdb/mat_dba.h"
#include "solag/hexahedron_geometry.h"
#include "solag/hexahedron_input.h"
#include "ssolag/solid_shell_sets.h"
#include "tsolag/thermal_activation.h"

namespace vosk::ele27_db {

void reset() {
  head.reset();
  tail = nullptr;
}

// ---- set list ----

void ini_ele27(std::unique_ptr<ele27_set>& head, ele27_set*& tail) {
  head.reset();
  tail = nullptr;
}

void add_ele27(std::unique_ptr<ele27_set> new_, std::unique_ptr<ele27_set>& head, ele27_set*& tail) {
  solid_shell::add_set(std::move(new_), head, tail);
}

void srch_ele27(const std::unique_ptr<ele27_set>& head, ele27_set*& anter, ele27_set*& posic, std::string_view name,
                bool& found) {
  found = solid_shell::find_set(head, anter, posic, name);
}

void del_ele27(std::unique_ptr<ele27_set>& head, ele27_set*& anter, ele27_set*& posic, ele27_set*& tail_) {
  solid_shell::delete_set(head, tail_, anter, posic);
}

// ---- element lists ----

void ini_ele27e(std::unique_ptr<ele27>& head, ele27*& tail) {
  head.reset();
  tail = nullptr;
}

void new_ele27e(std::unique_ptr<ele27>& elm) { elm = std::make_unique<ele27>(); }

void add_ele27e(std::unique_ptr<ele27> new_, std::unique_ptr<ele27>& head, ele27*& tail) {
  solid_shell::add_element(std::move(new_), head, tail);
}

void srch_ele27e(const std::unique_ptr<ele27>& head, ele27*& anter, ele27*& posic, int kelem, bool& found) {
  found = solid_shell::find_element(head, anter, posic, kelem);
}

void del_ele27e(std::unique_ptr<ele27>& head, ele27*& tail, ele27* anter, ele27*& posic) {
  solid_shell::delete_element(head, tail, anter, posic);
}

// ---- set operations ----

void comm27(int indic, int& nelem, int& nreqs, int& narch, std::string& elsnam, ele27_set& elset, int& ngaus) {
  solid_shell::comm(indic, nelem, nreqs, narch, elsnam, elset, ngaus);
}

void acvd27(imat& ifpre, const ele27* heade) { thermal_solid::activate(ifpre, heade, "ACVD27", "TSOLAG"); }

void elmd27(int& nelem, std::unique_ptr<ele27>& heade, ele27*& taile, int iwrit, int ngaus, bool shell, bool stabl) {
  hexahedron_input::element_cards<input_family>(nelem, heade, taile, iwrit, ngaus, shell, stabl);
}

// ---- the input description ----

void input_family::options_card_read() {
  if (!ctrl_db::therm) runend("TSOLAG: ONLY FOR THERMO-MECHAN PROB");
}

void input_family::shell_options(ele27_set& /*set*/, bool& /*offaut*/) {
  wline(lispa0::lures, std::string(9, ' ') + "SHELL option: Assumed transverse shear strains will be used");
}

void input_family::after_small(ele27_set& set) {
  set.bbar = !c_input::exists("NOBBAR");
  if (!set.bbar) wline(lispa0::lures, " BBAR formulation dissabled ");
}

// The forces take the element's properties from the base material.
void input_family::check_section(const mat_dba::section& sec) {
  if (sec.mabas < 0) runend("ELMD27: TSOLAG needs a base material of type 4");
  const int mtype = sec.mtbas ? sec.mtbas->mtype : 0;
  if (mtype != 4) runend("ELMD27: Invalid Mat. type for TSOLAG");
  const mat_dba::mater& m = *sec.mtbas;
  if (m.matdef(2) == 1) runend("ELMD27: TSOLAG cannot take a RIGID material");
  // The plastic strains and the equivalent plastic strain of each point.
  if (m.matdef(3) >= 2 && sec.iprop(2) < 7)
    runend("ELMD27: a plastic material needs 7 internal variables per point, the section has " +
           std::to_string(sec.iprop(2)));
}

std::unique_ptr<ele27> input_family::new_element(int ngaus, bool shell) {
  auto e = std::make_unique<ele27>();
  if (shell) {
    e->nfdas.allocate(2, 8, 4);  // SOLAG's layout: the mid-surface values in layer 1
    e->jacin.allocate(2, 2, ngaus);
  }
  return e;
}

// ---- set services ----

void surf27(const ele27* heade, int nelem) {
  solid_shell::boundary_faces(heade, nelem, solid_shell::hexahedron_faces, 6);
}

void nods27(int nelem, int nnode, const ele27* heade, const ivec& label) {
  solid_shell::node_labels(nelem, nnode, heade, label);
}

namespace {

// The node orders that put the shortest of the edges 1-2, 2-3 and 2-6
// between the nodes 1-4 and 5-8 (positions in the element's own list).
constexpr int shortest_edge_order[3][8] = {{1, 4, 8, 5, 2, 3, 7, 6}, {4, 3, 7, 8, 1, 2, 6, 5}, {1, 2, 3, 4, 5, 6, 7, 8}};

// The natural corner of each node.
constexpr int node_corner[8][3] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                                   {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};

double squared_edge(const ele27& e, int a, int b) {
  double s = 0.0;
  for (int i = 1; i <= 3; ++i) {
    const double d = npo_db::coord(i, e.lnods(b)) - npo_db::coord(i, e.lnods(a));
    s += d * d;
  }
  return s;
}

// The node order of the shortest edge at node 2 (0, 1 or 2); ties keep the
// earlier direction.
int shortest_edge(const ele27& e) {
  double shortest = squared_edge(e, 1, 2);
  if (!(shortest < std::numeric_limits<double>::infinity())) shortest = std::numeric_limits<double>::infinity();
  int dir = 0;
  const double l2 = squared_edge(e, 2, 3), l3 = squared_edge(e, 2, 6);
  if (shortest > l2) shortest = l2, dir = 1;
  if (shortest > l3) dir = 2;
  return dir;
}

// Hourglass mode m (1 to 4) at a corner: eta zeta, xi zeta, xi eta, xi eta zeta.
int mode_at(const int* c, int m) {
  switch (m) {
    case 1:
      return c[1] * c[2];
    case 2:
      return c[0] * c[2];
    case 3:
      return c[0] * c[1];
    default:
      return c[0] * c[1] * c[2];
  }
}

// How the stored data of an element follow a new node order (new node k
// is old node order[k]). The order turns the natural axes rigidly, so each
// Gauss point moves onto the place of the point that lies in the octant of
// the old node of the same corner (point[g] the old point of new point g,
// 0 when the rule has none there), and each hourglass mode becomes, up to
// its sign, one of the old ones (mode, sign).
struct renumbering {
  int point[maxgp] = {};
  int mode[4] = {};
  int sign[4] = {};
  bool points_follow = true;
};

renumbering renumbering_of(const int* order, int ngaus) {
  using hexahedron_geometry::point_signs;
  renumbering r;
  for (int g = 1; g <= ngaus; ++g) {
    const int* s = point_signs(ngaus, g);
    int k = 0;  // the node in whose octant the point lies
    while (node_corner[k][0] != s[0] || node_corner[k][1] != s[1] || node_corner[k][2] != s[2]) ++k;
    const int* c = node_corner[order[k] - 1];
    for (int h = 1; h <= ngaus && r.point[g - 1] == 0; ++h) {
      const int* t = point_signs(ngaus, h);
      if (t[0] == c[0] && t[1] == c[1] && t[2] == c[2]) r.point[g - 1] = h;
    }
    if (r.point[g - 1] == 0) r.points_follow = false;
  }
  for (int m = 1; m <= 4; ++m)
    for (int old = 1; old <= 4 && r.mode[m - 1] == 0; ++old)
      for (int sg : {1, -1}) {
        bool same = true;
        for (int k = 0; k < 8 && same; ++k)
          same = mode_at(node_corner[k], m) == sg * mode_at(node_corner[order[k] - 1], old);
        if (same) {
          r.mode[m - 1] = old;
          r.sign[m - 1] = sg;
          break;
        }
      }
  return r;
}

// The element's nodes in the new order and its stored data after them.
void renumber(ele27& e, const int* order, const renumbering& r, int ngaus) {
  const fvec<int, 8> lnods = e.lnods;
  for (int k = 1; k <= 8; ++k) e.lnods(k) = lnods(order[k - 1]);
  if (!r.points_follow) return;
  const auto cartd = e.cartd;
  const auto bmthg = e.bmthg;
  const auto dvol = e.dvol;
  const auto stint = e.stint;
  const auto pwork = e.pwork;
  const auto strpl = e.strpl;
  const auto stabe = e.stabe;
  for (int k = 1; k <= 8; ++k) {
    const int o = order[k - 1];
    for (int j = 1; j <= 3; ++j) {
      e.bmthg(k, j) = bmthg(o, j);
      for (int g = 1; g <= ngaus; ++g) e.cartd(k, j, g) = cartd(o, j, r.point[g - 1]);
    }
  }
  for (int g = 1; g <= ngaus; ++g) {
    const int q = r.point[g - 1];
    e.dvol(g) = dvol(q);
    for (int i = 1; i <= 6; ++i) e.stint(i, g) = stint(i, q);
    for (int i = 1; i <= 3; ++i) e.pwork(i, g) = pwork(i, q);
    for (int i = 1; i <= 7; ++i) e.strpl(i, g) = strpl(i, q);
  }
  if (e.gausv.allocated()) {
    const rmat gausv = e.gausv;
    const int nvar = int(gausv.size(1)), npt = std::min(ngaus, int(gausv.size(2)));
    for (int g = 1; g <= npt; ++g)
      for (int i = 1; i <= nvar; ++i) e.gausv(i, g) = gausv(i, r.point[g - 1]);
  }
  for (int m = 1; m <= 4; ++m)
    for (int i = 1; i <= 3; ++i) e.stabe(i, m) = r.sign[m - 1] * stabe(i, r.mode[m - 1]);
}

}  // namespace

void slno27(int nelem, int nnode, ele27* heade, imat& lnods, bool reorder, int ngaus) {
  if (reorder) {
    const int npt = ngaus == 4 || ngaus == 8 ? ngaus : 0;  // the rules the set-up knows
    renumbering turn[2];
    for (int d = 0; d < 2; ++d) turn[d] = renumbering_of(shortest_edge_order[d], npt);
    // First every element that would turn under data that cannot follow.
    int k = 0;
    for (const ele27* e = heade; e && k < nelem; e = e->next.get(), ++k) {
      const int dir = shortest_edge(*e);
      if (dir == 2 || !e->gauss) continue;
      if (e->nfdas.allocated() || !turn[dir].points_follow)
        runen3("SLNO27: TSOLAG ELEMENT " + std::to_string(e->numel) +
               " CANNOT BE REORDERED AFTER ITS GAUSS-POINT SET-UP");
    }
    k = 0;
    for (ele27* e = heade; e && k < nelem; e = e->next.get(), ++k) {
      const int dir = shortest_edge(*e);
      if (dir < 2) renumber(*e, shortest_edge_order[dir], turn[dir], npt);
    }
  }
  solid_shell::connectivity(nelem, heade, lnods, nnode);
}

void secd27(const ele27* heade, int nelem, ivec& secs) { solid_shell::sections(heade, nelem, secs); }

void updl27(ele27_set& elset, const ivec& oldlb) {
  const int removed = solid_shell::relabel(elset, oldlb, 8);
  if (removed > 0)
    wline(lispa0::lures, fmt::I(removed, 10) + " elements deleted" + fmt::I(elset.nelem, 10) + " remaining");
}

// ---- the dispatcher description ----

void family::geometry(ele27_set& set, int& istop) {
  gaus27(set.head.get(), npo_db::coord, istop, set.gauss, set.angdf, set.ngaus, set.shell, set.stabl, set.gpc,
         set.check, set.locax);
}

void family::activate(ele27_set& set) { acvd27(npo_db::ifpre, set.head.get()); }

void family::surface(ele27_set& set) { surf27(set.head.get(), set.nelem); }

void family::nodes(ele27_set& set) { nods27(set.nelem, 8, set.head.get(), npo_db::label); }

void family::connectivity(ele27_set& set, imat& lnods, bool reorder) {
  slno27(set.nelem, 8, set.head.get(), lnods, reorder, set.ngaus);
}

void family::sections(ele27_set& set, ivec& secs) { secd27(set.head.get(), set.nelem, secs); }

void family::relabel(ele27_set& set) { updl27(set, npo_db::oldlb); }

}  // namespace vosk::ele27_db

namespace vosk {

namespace {

using namespace ele27_db;

// INPUT: a new set from its options card and element cards, or more
// elements for an existing set of that name (no options card, no request
// card). nel follows the elements read. Elements appended to a set whose
// geometry exists lack theirs: the set's gauss flag drops, and the next
// GAUSSC computes only them.
void tsolag_input(int& nel, int iwrit, std::string_view elsnam, int& nelms) {
  std::string name = solid_shell::set_name(elsnam);
  int nelem = 0, nreqs = 0, narch = 0, ngaus = 0;
  ele27_set* anter = nullptr;
  ele27_set* set = nullptr;
  std::unique_ptr<ele27_set> fresh;
  bool found = false;
  srch_ele27(head, anter, set, name, found);
  if (found) {
    comm27(1, nelem, nreqs, narch, name, *set, ngaus);
    nel -= nelem;
  } else {
    fresh = std::make_unique<ele27_set>();
    set = fresh.get();
    bool offaut = false;
    hexahedron_input::options_card<input_family>(*set, ngaus, nreqs, offaut);
    ini_ele27e(set->head, set->tail);
    set->gpc.allocate(3, ngaus);
  }
  const int before = nelem;
  elmd27(nelem, set->head, set->tail, iwrit, ngaus, set->shell, set->stabl);
  if (nelem > before) set->gauss = false;
  set->plstr = 0;
  if (fresh) {
    c_input::rdreqs(ngaus, nreqs, set->ngrqs, iwrit);
    // as in SOLAG sets, a request counts the points through the set
    c_input::requests_in_set("INPD27", name, set->ngrqs.data(), nreqs, ngaus,
                             [&](int position) { return position <= nelem; });
    add_ele27(std::move(fresh), head, tail);
    ++nelms;
  }
  nel += nelem;
  comm27(0, nelem, nreqs, narch, name, *set, ngaus);
}

// RESTAR: a new set from its restart section (S4, S5, the elements and the
// requests); the count of TSOLAG sets is not changed.
void tsolag_restart(std::string_view elsnam) {
  std::string name = solid_shell::set_name(elsnam);
  auto fresh = std::make_unique<ele27_set>();
  ele27_set& set = *fresh;
  set.sname = name;
  ini_ele27e(set.head, set.tail);
  int nelem = 0, nreqs = 0, narch = 0, ngaus = 0;
  rest27_set(set, nelem, nreqs, narch, ngaus);
  rest27(nelem, nreqs, set.head, set.tail, set.ngrqs, ngaus, set.shell, set.stabl, set.gauss);
  add_ele27(std::move(fresh), head, tail);
  comm27(0, nelem, nreqs, narch, name, set, ngaus);
}

// IMPORT: a set from the export file on unit gvar_db::fimpo, whose B1 the
// import driver has read. A new set takes B2 (nelem, ngaus, angdf, small,
// shell, bbar, locax), no requests and no geometry yet (gauss false); over
// an existing set (OVERWR) B2 must give the set's element and Gauss-point
// counts, so that the blocks that follow are taken by as many elements as
// they describe. The set's check is false afterwards.
void tsolag_import(std::string_view elsnam, int& nel, int& nelms) {
  std::string name = solid_shell::set_name(elsnam);
  int nelem = 0, nreqs = 0, narch = 0, ngaus = 0;
  std::unique_ptr<ele27_set> fresh;
  ele27_set* set = nullptr;
  if (gvar_db::overw) {
    ele27_set* anter = nullptr;
    bool found = false;
    srch_ele27(head, anter, set, name, found);
    if (!found) runen2(" Old set to overwrite does not exist");
  }
  fio::record_in r = import_record(gvar_db::fimpo, "INPD27");
  if (r.length() != 48) runend("INPD27: THE SET RECORD OF THE EXPORT FILE IS NOT ONE OF A TSOLAG SET");
  const int file_nelem = r.i4(), file_ngaus = r.i4();
  if (set) {
    comm27(1, nelem, nreqs, narch, name, *set, ngaus);
    if (file_nelem != nelem || file_ngaus != ngaus)
      runend("INPD27: THE EXPORT FILE HOLDS " + std::to_string(file_nelem) + " ELEMENTS OF " +
             std::to_string(file_ngaus) + " GAUSS POINTS, THE SET " + name + " TO OVERWRITE " +
             std::to_string(nelem) + " OF " + std::to_string(ngaus));
  } else {
    fresh = std::make_unique<ele27_set>();
    set = fresh.get();
    nelem = file_nelem;
    ngaus = file_ngaus;
    if (nelem < 0) runend("INPD27: NEGATIVE ELEMENT COUNT IN THE EXPORT FILE");
    // An element takes at least its framed record E1 (10 integers, 3 reals).
    import_count(gvar_db::fimpo, nelem, 8 + 40 + 24, "INPD27", "ELEMENTS");
    if (ngaus != 4 && ngaus != 8) runend("TSOLAG: NGAUS must be 4 or 8");
    r.reals(set->angdf.data(), 3);
    set->small = r.l4();
    set->shell = r.l4();
    set->bbar = r.l4();
    set->locax = r.i4();
    if (set->locax < 0 || set->locax > 3) runend("INPD27: THE EXPORT FILE HOLDS A LOCAL AXIS OTHER THAN 0 TO 3");
    set->gauss = false;
    set->btscal = 1.0;
    ini_ele27e(set->head, set->tail);
    set->gpc.allocate(3, ngaus);
  }
  impo27(nelem, ngaus, set->head, set->tail, set->shell);
  set->check = false;
  comm27(0, nelem, nreqs, narch, name, *set, ngaus);
  if (fresh) {
    add_ele27(std::move(fresh), head, tail);
    nel += nelem;
    ++nelms;
  }
}

}  // namespace

void inpd27(std::string_view task, int& nel, int iwrit, std::string_view elsnam, int& nelms) {
  const std::string_view t = trim(task);
  if (t == "INPUT") {
    tsolag_input(nel, iwrit, elsnam, nelms);
  } else if (t == "RESTAR") {
    tsolag_restart(elsnam);
  } else if (t == "IMPORT") {
    tsolag_import(elsnam, nel, nelms);
  } else {
    runend("INPD27: NON-EXISTENT TASK .        ");
  }
}

}  // namespace vosk
