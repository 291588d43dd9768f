// Remeshing of one QUAD4 or TR2D set. The files of one remeshing (the batch
// file ".bnx", the mesh file ".nms", the mesher's project folder ".nuq") lie
// in the working folder of the run, named by the output base name; the
// mesher runs there as a process of its own and is waited for.
#include "remesh/solrem.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "input/fio.h"
#include "input/lispa0.h"
#include "input/name_db.h"
#include "input/openfi.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/elemnt.h"
#include "mainp/npo_db.h"
#include "mainp/rdcoor.h"
#include "mainp/ifx_db.h"
#include "mainp/rve_db.h"
#include "mainp/surf_db.h"
#include "matdb/mat_dba.h"
#include "quad4/ele03_db.h"
#include "remesh/bound_lines.h"
#include "remesh/exnods.h"
#include "remesh/meshmo_db.h"
#include "remesh/nuqrun.h"
#include "remesh/prenuq.h"
#include "remesh/remesh_checks.h"
#include "remesh/rnmesh.h"
#include "remesh/spr_constants.h"
#include "remesh/stress_integrals.h"
#include "remesh/transf.h"
#include "remesh/transf1.h"
#include "remesh/transf_g.h"
#include "tr2d/ele20_db.h"
#include "tr2d/tri2d_remesh.h"

namespace vosk {

namespace {

// Coordinates and the element size are multiplied by it on the way to the
// mesher and divided by it on the way back.
constexpr double scale = 10000.0;

// The mesher's files are named from the output base name in the working
// folder, and its project folder is removed as a whole: a base name that
// leads out of that folder is refused.
void check_base_name() {
  const std::string base(trim(name_db::output));
  if (base.empty() || base.find('/') != std::string::npos || base.find('\\') != std::string::npos ||
      base.find("..") != std::string::npos)
    runen3("SOLREM: THE OUTPUT BASE NAME \"" + base +
           "\" HOLDS A FOLDER OR \"..\": THE MESHER'S FILES MUST LIE IN THE WORKING FOLDER");
}

// Gauss points per element of the QUAD4 set name (1 or 4); 4 when none.
int quad4_points(std::string_view name) {
  for (const ele03_db::ele03_set* s = ele03_db::head.get(); s; s = s->next.get())
    if (trim(s->sname) == trim(name)) return s->ngaus * s->ngaus;
  return 4;
}

// Where the set's transferred values hold the mean stress; none when they
// hold no stress that a shift of it keeps admissible: a material without a
// carried state, the Eulerian form of TR2D (its values are a metric), the
// hyperelastic QUAD4 material (its pressure follows the volume change from
// the new reference), and plane stress (the out-of-plane stress stays 0).
std::optional<stress_layout> mean_stress_layout(std::string_view name, int nnode) {
  if (ctrl_db::ntype == 1) return std::nullopt;
  if (nnode == 4) {
    for (const ele03_db::ele03_set* s = ele03_db::head.get(); s; s = s->next.get()) {
      if (trim(s->sname) != trim(name)) continue;
      if (!s->matno.allocated() || s->matno.size() < 1) return std::nullopt;
      const mat_dba::mater* mt = ele03_db::section_at3(s->matno(1) % 1000, "SOLREM").mtbas;
      if (!mt || mt->mtype != 3 || mt->prope.size(1) < 2) return std::nullopt;
      const double young = mt->prope(1), poiss = mt->prope(2);
      const double bulk = young / (1.0 - 2.0 * poiss) / 3.0;
      if (!(bulk > 0.0) || !std::isfinite(bulk)) return std::nullopt;
      return stress_layout{.vector = false, .bulk = bulk, .shear = young / (2.0 * (1.0 + poiss)),
                           .mean_pressure = s->matno(1) < 1000};
    }
    return std::nullopt;
  }
  for (const ele20_db::ele20_set* s = ele20_db::head.get(); s; s = s->next.get()) {
    if (trim(s->sname) != trim(name)) continue;
    if (s->eulrf || s->elems.empty()) return std::nullopt;
    if (tri2d::vector_kind(tri2d::tr2d, tri2d::material_of(s->elems.front().matno)) == 0) return std::nullopt;
    // the new elements take the first element's material axes and section
    const int matno = s->elems.front().matno;
    const bool mises = tri2d::vector_kind(tri2d::tr2d, tri2d::material_of(matno)) == 1;
    return stress_layout{.vector = true, .angle = s->angdf + s->elems.front().angle,
                         .mises_section = mises ? matno : 0};
  }
  return std::nullopt;
}

// A Gauss-point array of ng * ne columns; none when the count is below 1.
rmat new_values(int nvarg, int columns) {
  rmat a;
  if (nvarg >= 1 && columns >= 1) a.allocate(nvarg, columns);
  else a.allocate(0, 0);
  return a;
}

void stop_on(int istop, const char* task) {
  if (istop != 0)
    runen3(std::string("SOLREM: THE ELEMENT TASK ") + task +
           " FOUND AN ELEMENT WITH A NON-POSITIVE JACOBIAN: THE SET CANNOT BE REMESHED");
}

// The prescribed velocities of the replaced boundary nodes pass to the new
// nodes that the mesher put on the same boundary: a new node on an old
// boundary point takes that node's values, one on the side between two
// points whose nodes are both in a set takes the values interpolated along
// the side. Without it the sets would lose their replaced nodes in the
// renumbering and a moving tool edge would stop. The records of the
// replaced nodes leave the sets. Runs after the node
// exchange (old labels in npo_db::oldlb, new node k labelled maxnn + k).
void carry_velocity_sets() {
  namespace mm = meshmo_db;
  if (!rve_db::headv || mm::nelbnd < 1 || mm::numpn < 1) return;
  const int nb = mm::nelbnd;
  const double tol = boundary_tolerance(mm::cdbnd, nb);
  std::vector<int> succ(std::size_t(nb) + 1), blab(std::size_t(nb) + 1);
  for (int l = 1, s = 1; l <= mm::nlbnd.size(); s += mm::nlbnd(l), ++l)
    for (int j = s; j < s + mm::nlbnd(l); ++j) succ[std::size_t(j)] = j + 1 < s + mm::nlbnd(l) ? j + 1 : s;
  for (int j = 1; j <= nb; ++j) {
    const int n = mm::lnbnd(j);
    blab[std::size_t(j)] = n >= 1 && n <= npo_db::oldlb.size() ? npo_db::oldlb(n) : 0;
  }
  std::vector<int> kept;  // labels of new nodes that took over an old label (zone)
  std::vector<int> taken;  // the old labels they took over
  if (mm::r_elm_zone && mm::nodlb.allocated())
    for (int p = 1; p <= mm::nodlb.size(2); ++p)
      if (mm::nodlb(2, p) > 0) {
        kept.push_back(mm::nodlb(1, p));
        taken.push_back(mm::nodlb(2, p));
      }
  // The labels of the replaced nodes that no new node took over. A new node
  // may be given such a label (a whole set remeshed labels its new nodes
  // from the same base again): a record left on it would drive that node.
  std::vector<int> gone;
  for (int i = 1; i <= mm::numpo && i <= mm::nodset.size(); ++i)
    if (std::find(taken.begin(), taken.end(), mm::nodset(i)) == taken.end()) gone.push_back(mm::nodset(i));
  std::sort(gone.begin(), gone.end());
  auto drop_gone = [&gone](rve_db::rve_set& set) {
    rve_db::rve_nod* last = nullptr;
    int nrv = 0;
    std::unique_ptr<rve_db::rve_nod>* link = &set.head;
    while (*link) {
      if (std::binary_search(gone.begin(), gone.end(), (*link)->node)) {
        std::unique_ptr<rve_db::rve_nod> out = std::move(*link);
        *link = std::move(out->next);
      } else {
        last = link->get();
        ++nrv;
        link = &(*link)->next;
      }
    }
    set.nrv = nrv;
    set.tail = last;
  };

  for (rve_db::rve_set* set = rve_db::headv.get(); set; set = set->next.get()) {
    std::unordered_map<int, const rve_db::rve_nod*> at;
    for (const rve_db::rve_nod* r = set->head.get(); r; r = r->next.get()) at.emplace(r->node, r);
    // Only the boundary points of the set's nodes can give a new node
    // values: the point itself and the side from it.
    std::vector<int> mine;
    for (int j = 1; j <= nb; ++j)
      if (at.count(blab[std::size_t(j)])) mine.push_back(j);
    std::vector<std::unique_ptr<rve_db::rve_nod>> added;
    for (int k = 1; k <= mm::numpn && !mine.empty(); ++k) {
      const int lab = mm::maxnn + k;
      if (std::find(kept.begin(), kept.end(), lab) != kept.end()) continue;
      const double x = mm::coorn(1, k), y = mm::coorn(2, k);
      std::array<double, 6> v{};
      bool on = false;
      for (const int j : mine) {
        const int q = succ[std::size_t(j)];
        const auto a = at.find(blab[std::size_t(j)]), b = at.find(blab[std::size_t(q)]);
        const double ax = mm::cdbnd(1, j), ay = mm::cdbnd(2, j);
        if (std::hypot(x - ax, y - ay) <= tol) {
          v = a->second->v;
          on = true;
          break;
        }
        if (b == at.end()) continue;
        const double dx = mm::cdbnd(1, q) - ax, dy = mm::cdbnd(2, q) - ay, len2 = dx * dx + dy * dy;
        if (len2 <= 0.0) continue;
        const double t = ((x - ax) * dx + (y - ay) * dy) / len2;
        if (t < 0.0 || t > 1.0) continue;
        if (std::abs((x - ax) * dy - (y - ay) * dx) / std::sqrt(len2) > tol) continue;
        for (std::size_t i = 0; i < v.size(); ++i) v[i] = (1.0 - t) * a->second->v[i] + t * b->second->v[i];
        on = true;
        break;
      }
      if (!on) continue;
      auto r = std::make_unique<rve_db::rve_nod>();
      r->node = lab;
      r->v = v;
      added.push_back(std::move(r));
    }
    drop_gone(*set);
    for (auto& r : added) {
      rve_db::add_rven(std::move(r), set->head, set->tail);
      ++set->nrv;
    }
  }
}

// The holds of every boundary point of the old mesh (remesh_checks.h):
// bit k - 1 when its fixity code k is not zero, else bit k + 7 when a
// prescribed velocity holds it in k.
holds old_holds(const imat& ifx_b) {
  namespace mm = meshmo_db;
  const std::vector<unsigned> vel = prescribed_dofs(mm::nelbnd, mm::lnbnd);
  holds h(std::size_t(std::max(mm::nelbnd, 0)) + 1, 0u);
  for (int j = 1; j <= mm::nelbnd; ++j) {
    unsigned fixed = 0u;
    for (int k = 1; k <= std::min(int(ifx_b.size(1)), 6); ++k)
      if (ifx_b(k, j) != 0) fixed |= 1u << (k - 1);
    h[std::size_t(j)] = fixed | ((vel[std::size_t(j)] & ~fixed) << 8);
  }
  return h;
}

// The holds of the new nodes k = 1 .. numpn (labelled maxnn + k) after
// their fixities were read and the prescribed velocities carried over.
holds new_holds() {
  namespace mm = meshmo_db;
  holds h(std::size_t(std::max(mm::numpn, 0)) + 1, 0u);
  auto slot = [&](int label) -> unsigned* {
    const int k = label - mm::maxnn;
    return k >= 1 && k <= mm::numpn ? &h[std::size_t(k)] : nullptr;
  };
  for (const ifx_db::ifx_nod* r = ifx_db::head.get(); r; r = r->next.get())
    if (unsigned* s = slot(r->ifix(1)))
      for (int k = 1; k <= std::min(ifx_db::nd1, 6); ++k)
        if (r->ifix(k + 1) != 0) *s |= 1u << (k - 1);
  for (const rve_db::rve_set* set = rve_db::headv.get(); set; set = set->next.get())
    for (const rve_db::rve_nod* r = set->head.get(); r; r = r->next.get())
      if (unsigned* s = slot(r->node))
        for (int k = 0; k < 6; ++k)
          if (r->v[std::size_t(k)] != 0.0) *s |= 1u << k;
  return h;
}

// The old boundary points that bear an outside force at the remesh: a
// contact force of the step just done, or a load in any load set.
std::vector<char> outside_forces() {
  namespace mm = meshmo_db;
  std::vector<char> on(std::size_t(std::max(mm::nelbnd, 0)) + 1, 0);
  const rmat& fc = npo_db::fcont;
  const rarr3& lv = npo_db::loadv;
  for (int j = 1; j <= mm::nelbnd; ++j) {
    const int n = mm::lnbnd(j);
    if (n < 1) continue;
    bool bears = false;
    if (ctrl_db::numct > 0 && fc.allocated() && n <= fc.size(2))
      for (int i = 1; i <= fc.size(1); ++i) bears = bears || fc(i, n) != 0.0;
    if (lv.allocated() && n <= lv.size(2))
      for (int l = 1; l <= lv.size(3); ++l)
        for (int i = 1; i <= lv.size(1); ++i) bears = bears || lv(i, n, l) != 0.0;
    on[std::size_t(j)] = bears ? 1 : 0;
  }
  return on;
}

// While the new mesh is read the card reader's unit is the mesh file; a
// stop then must still find the data file in lispa0::ludat, so that the
// stop removes the copy of it that the run made.
struct reader_unit {
  int saved;
  explicit reader_unit(int unit) : saved(lispa0::ludat) { lispa0::ludat = unit; }
  ~reader_unit() { lispa0::ludat = saved; }
  reader_unit(const reader_unit&) = delete;
  reader_unit& operator=(const reader_unit&) = delete;
};

}  // namespace

void spread_one_point(rarr3& sg) {
  const int nvar = int(sg.size(1)), ne = int(sg.size(3));
  rarr3 out(nvar, 4, ne);
  for (int e = 1; e <= ne; ++e)
    for (int g = 1; g <= 4; ++g)
      for (int v = 1; v <= nvar; ++v) out(v, g, e) = sg(v, 1, e);
  sg = std::move(out);
}

void mean_of_four(rmat& sg) {
  const int nvar = int(sg.size(1)), ne = int(sg.size(2)) / 4;
  rmat out = new_values(nvar, ne);
  for (int e = 1; e <= ne; ++e)
    for (int v = 1; v <= nvar; ++v) {
      double s = 0.0;
      for (int g = 1; g <= 4; ++g) s += sg(v, (e - 1) * 4 + g);
      out(v, e) = 0.25 * s;
    }
  sg = std::move(out);
}

void solrem(std::string_view refset) {
  namespace mm = meshmo_db;
  // 1.
  const bool axisym = ctrl_db::ntype == 3;
  check_base_name();

  // 2. The old set: its node labels and connectivity (not reordered).
  int istop = 0;
  bool found = false;
  elemnt(etask::NODSET, {.name = refset, .istop = &istop, .flag2 = &found});
  imat l_old;
  imat* table = &l_old;
  elemnt(etask::SLNODS, {.name = refset, .lnod = &table, .flag2 = &found});
  const int nnode = int(l_old.size(1));
  // One section only: the new elements all take the first element's.
  {
    ivec secs(std::max(int(l_old.size(2)), 1));
    secs.fill(0);
    elemnt(etask::SECDAT, {.name = refset, .ivect = &secs, .flag2 = &found});
    check_one_section(refset, mm::ntrmstra, secs);
  }
  // The set's part of the model's mass may change by as much as its
  // elements' volumes changed from their reference (the new mesh takes the
  // current configuration as its reference).
  mm::r_mass_allowed += std::abs(mm::r_mass_before) *
                        volume_change_fraction(npo_db::coord, npo_db::coora, l_old, int(l_old.size(2)), axisym);

  // 3. Its boundary as closed contours, their fixities and polylines.
  surf_db::surfa = surf_db::new_srf();
  elemnt(etask::BOUNDA, {.name = refset, .flag2 = &found});
  rmctrln(surf_db::surfa->nelem, surf_db::surfa->head.get(), mm::nelbnd, mm::cdbnd, mm::lnbnd, mm::nlbnd, mm::fside);
  surf_db::dalloc_srf(surf_db::surfa);
  imat ifx_b;
  qloop(mm::nelbnd, mm::cdbnd, mm::nlbnd);
  get_ifxb(mm::nelbnd, mm::lnbnd, ifx_b);
  if (!mm::r_elm_zone) start_at_break(mm::nelbnd, mm::cdbnd, mm::lnbnd, mm::nlbnd, mm::fside, ifx_b);
  plines(mm::nelbnd, mm::cdbnd, mm::nlbnd, mm::fside, ifx_b);
  const holds held_before = old_holds(ifx_b);

  // 4. The batch file and the mesher run (which removes the project folder).
  prenuq(scale, nnode, mm::nelbnd, mm::cdbnd, mm::nlbnd, ifx_b);
  mm::delete_pline(mm::headp, mm::tailp);
  run_nuq(refset, mm::ntrmstra);

  // 5. The new mesh, read through the card reader from unit 54, once it is
  // known to be whole.
  check_mesh_file(refset, mm::ntrmstra,
                  c_input::dir_prefix() + std::string(trim(name_db::output)) + ".nms");
  c_input::openfi(54);
  std::optional<reader_unit> reading(std::in_place, 54);
  rnmesh(scale, axisym);
  // The new mesh must fill what the boundary sent to the mesher encloses
  // (a zone's boundary may lose points that the mesher collapses: the
  // whole set's boundary only).
  if (!mm::r_elm_zone) {
    check_new_region(refset, mm::ntrmstra, contour_measure(mm::cdbnd, mm::nlbnd, axisym),
                     mesh_measure(mm::coorn, mm::l_new, mm::ne_new, axisym), axisym);
    check_new_place(refset, mm::ntrmstra, mm::cdbnd, int(mm::cdbnd.size(2)), mm::coorn, mm::numpn);
  }

  // 6, 7. Velocities and Gauss-point values onto the new mesh. A one-point
  // QUAD4 set takes one value per new element: its centre with nodal
  // averaging, the mean of the four recovered points with patch recovery.
  const int ng = nnode == 3 ? 1 : 4;
  const int ng_set = nnode == 4 ? quad4_points(refset) : 1;
  // A dump of an earlier run may ask for the transfer by element kind:
  // nodal averaging for triangles, patch recovery for quadrilaterals.
  const int transfer = mm::itransf == 3 ? (nnode == 4 ? 1 : 2) : mm::itransf;
  if (transfer == 2) {
    transf(mm::numpn, mm::coorn, npo_db::coora, l_old, npo_db::velnp, mm::v_new);
    istop = 0;
    elemnt(etask::SMOOTH, {.name = refset, .istop = &istop, .flag2 = &found});
    stop_on(istop, "SMOOTH");
    const int nvarg = int(mm::strnd.size(1));
    spr_constants::nvarg = nvarg;
    const int ngt = nnode == 4 && ng_set == 1 ? 1 : ng;
    mm::sg_new = new_values(nvarg, ngt * mm::ne_new);
    transf1(mm::ne_new, nnode, ngt, mm::coorn, npo_db::coora, l_old, mm::l_new, mm::sg_new, mm::strnd);
  } else if (transfer == 1) {
    transf(mm::numpn, mm::coorn, npo_db::coora, l_old, npo_db::velnp, mm::v_new);
    istop = 0;
    elemnt(etask::INTVAR, {.name = refset, .istop = &istop, .flag2 = &found});
    stop_on(istop, "INTVAR");
    if (nnode == 4 && mm::sg_old.size(2) == 1) spread_one_point(mm::sg_old);
    const int nvarg = int(mm::sg_old.size(1));
    spr_constants::nvarg = nvarg;
    mm::sg_new = new_values(nvarg, ng * mm::ne_new);
    transf_g(mm::numpn, mm::coorn, npo_db::coora, l_old, mm::sg_old, mm::l_new, mm::sg_new);
    if (nnode == 4 && ng_set == 1) mean_of_four(mm::sg_new);
  } else {
    // No Gauss-point transfer: the velocities still follow the new nodes.
    transf(mm::numpn, mm::coorn, npo_db::coora, l_old, npo_db::velnp, mm::v_new);
  }

  // The new points start balanced, with the old mesh's integral of the mean
  // stress and the old reaction of each held stretch of the boundary
  // (stress_integrals.h). The old internal forces are those of the step just
  // done, taken before the node exchange renumbers the model; the balance
  // itself waits for the new nodes' fixities and velocities, and the new
  // elements for the balance. A zone's new mesh covers only the zone, and
  // the old values are those of the whole set: not for a zone.
  std::optional<stress_layout> lay;
  double target = 0.0;
  std::vector<held_run> runs;
  if (transfer != 0 && !mm::r_elm_zone) lay = mean_stress_layout(refset, nnode);
  if (lay) {
    if (transfer == 2) {
      istop = 0;
      elemnt(etask::INTVAR, {.name = refset, .istop = &istop, .flag2 = &found});
      stop_on(istop, "INTVAR");
    }
    const int nvo = int(mm::sg_old.size(1)), ngo = int(mm::sg_old.size(2)), neo = int(mm::sg_old.size(3));
    const rvec vol_old = point_volumes(npo_db::coora, l_old, neo, ngo, axisym);
    target = mean_stress_integral(mm::sg_old.data(), nvo, ngo * neo, vol_old, *lay);
    runs = held_runs(mm::cdbnd, mm::nlbnd, mm::lnbnd, held_before, outside_forces(), mm::coorn, mm::numpn,
                     npo_db::resid);
  }

  // 8. The node exchange, the new fixities and velocities, the balance and
  // the new elements.
  exnods(refset, true);
  newfix();
  carry_velocity_sets();
  const holds held_after = new_holds();
  if (lay) equilibrate(mm::sg_new, mm::coorn, mm::l_new, mm::ne_new, axisym, target, runs, held_after, *lay);
  elemnt(etask::REALLO, {.name = refset, .flag2 = &found});

  // 9.
  fio::close(54, true);
  reading.reset();

  // Every held point of the old boundary is held in the new mesh (the
  // labels of a zone remeshing are not the new nodes' numbers: not checked).
  if (!mm::r_elm_zone)
    check_held_points(refset, mm::ntrmstra, mm::cdbnd, mm::nlbnd, mm::lnbnd, held_before, mm::coorn, held_after);

  // 10. The work arrays of this remeshing (lstrt stays for the next one).
  mm::coorn.deallocate();
  mm::lnbnd.deallocate();
  mm::cdbnd.deallocate();
  mm::nlbnd.deallocate();
  mm::fside.deallocate();
  l_old.deallocate();
  ifx_b.deallocate();
  mm::nodlb.deallocate();
  mm::l_new.deallocate();
  mm::nodset.deallocate();
  mm::elemp.deallocate();
  mm::strnd.deallocate();
  mm::sg_new.deallocate();
  mm::sg_old.deallocate();
  mm::v_new.deallocate();
  mm::p_new.deallocate();

  // 11. Every holder of node numbers follows the new numbering; the nodes
  // that are gone are dropped without a warning.
  ctrl_db::echo_chnode = false;
  relabel_databases();
  ctrl_db::echo_chnode = true;
}

}  // namespace vosk
