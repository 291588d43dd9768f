// Input of SHELT sets: the set's option card, its element cards, the
// placing of mid-side nodes and, on request, the nodal systems.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "auxil/rotation_helpers.h"
#include "auxil/shape_functions.h"
#include "auxil/vector_helpers.h"
#include "input/c_input.h"
#include "input/card_integer.h"
#include "input/card_numbers.h"
#include "input/fio.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "lbst/rf_cards.h"
#include "mainp/ctrl_db.h"
#include "mainp/gvar_db.h"
#include "mainp/import.h"
#include "mainp/npo_db.h"
#include "matdb/mat_dba.h"
#include "shelq/shell_kernels.h"
#include "shelt/ele07_db.h"

namespace vosk {

namespace {

using namespace ele07_db;

// Three coordinates, three translations and the two rotations of every
// node: a model without them stops before a SHELT element is built.
void shelt_model_check(std::string_view who) {
  npo_db::need_space_coordinates(who, "SHELT");
  if (ctrl_db::ndofn < 5)
    runend(std::string(who) + ": SHELT ELEMENTS NEED FIVE DEGREES OF FREEDOM A NODE (NDOFN = 5)");
}

// The cut to 30 characters comes before the trim, as in rest07_set, and dump07 writes the name in
// a field of the same width, so a set is found again under the name it was stored with.
std::string shelt_name(std::string_view elsnam) {
  return std::string(trim(elsnam.substr(0, std::min<std::size_t>(30, elsnam.size()))));
}

// An empty line, five blanks and the two texts, then two empty lines.
void shelt_notice(std::string_view a, std::string_view b) {
  wline(lispa0::lures, "");
  wline(lispa0::lures, "     " + std::string(a) + std::string(b));
  wline(lispa0::lures, "");
  wline(lispa0::lures, "");
}

// The option card of a new set. Returns NREQS; euler tells whether nodal
// systems are to be computed.
int shelt_options(ele07_set& set, bool& euler) {
  c_input::listen("INPDA7");
  c_input::stop_at_element_card("INPDA7");
  const int nreqs = c_input::getint("NREQS", 0, "!GAUSS PT FOR STRESS TIME HISTORY .");
  const int ngaus = c_input::getint("NGAUS", 3, " Number of integration points .....");
  const int stype = c_input::getint("STYPE", 0, " Formulation type for this set ....");
  // Both index tables of the formulation: other values have no meaning.
  if (ngaus != 1 && ngaus != 3)
    runend("INPDA7: NGAUS OF A SHELT SET IS 1 OR 3, NOT " + std::to_string(ngaus));
  // A one-point set passes with any STYPE from 0 up, since its value is cut to 1 further on; only
  // a three-point set stops above 3.
  if (stype < 0 || (ngaus == 3 && stype > 3))
    runend("INPDA7: STYPE OF A SHELT SET IS 0 TO 3, NOT " + std::to_string(stype));
  if (nreqs < 0) runend("INPDA7: NREQS OF A SHELT SET IS NOT NEGATIVE");
  set.ngaus = ngaus;
  if (ngaus == 3) {
    // ngamm sizes gamm0 and qbar of every element and is the column count of ap1: eight for three
    // points, three (one per side) for one point.
    set.ngamm = 8;
    set.nnode = 6;
    set.stype = stype;
  } else {
    set.stype = std::min(stype, 1);
    if (c_input::exists("QUAD")) {
      shelt_notice(" Quadratic approach for membrane ", "behavior Selected");
      // Entries 7 to 9 of lnods are for the patch nodes across the three sides, 0 where a side is
      // free. A count of 9 also makes alloc07 give each element its cd array.
      set.nnode = 9;
    } else {
      set.nnode = 6;
    }
    set.ngamm = 3;
    set.stabq = c_input::getrea("STABQ", 1.0, " Stabilization factor for shear    ");
  }
  set.ngrqs.deallocate();
  euler = c_input::exists("EULER");
  if (euler) shelt_notice(" Automatic Evaluation of Local ", "Nodal Systems Selected");
  set.angdf = c_input::getrea("ANGLE", 0.0, " Default angle between X1 and Ort_1");
  set.locax = rf_local_axis(3);
  return nreqs;
}

void shelt_input(int& nelem, rmat& eule0, rmat& euler, rmat& coord, int iwrit, std::string_view elsnam,
                 int& nelms) {
  std::string name = shelt_name(elsnam);
  int nreqs = 0, narch = 0, stype = 0, ngaus = 3, nnode = 6;
  bool nodal = false;
  // Owns a new set until add_ele07 takes it over. It stays null for a continued set, so it also
  // serves below as the test for a new one.
  std::unique_ptr<ele07_set> fresh;
  ele07_set* set = nullptr;
  ele07_set *anter = nullptr, *posic = nullptr;
  if (srch_ele07(head, anter, posic, name)) {
    // A continued set: element cards only; the new elements need their
    // geometry and, with QUAD, their neighbours.
    set = posic;
    // Fetches the stored values into the locals, so that nelem counts on from the elements already
    // there and the cards are read with the set's own ngaus, stype and nnode. The call with 0 near
    // the end stores them back.
    commv7(1, nelem, nreqs, narch, stype, ngaus, name, nnode, *set);
    set->gauss = false;
    set->lside = false;
  } else {
    fresh = std::make_unique<ele07_set>();
    set = fresh.get();
    nreqs = shelt_options(*set, nodal);
    stype = set->stype;
    ngaus = set->ngaus;
    nnode = set->nnode;
    narch = 0;
    nelem = 0;
    ini_ele07e(set->head, set->tail);
    // Needs ngaus and nnode, so it follows the option card.
    rule07(*set);
  }

  // The cards are read to the end before any node is placed. On a continued set nodxy7 walks the
  // whole list, the earlier elements included.
  elmda7(nelem, nnode, set->head, set->tail, stype, iwrit, ngaus, set->ngamm);
  nodxy7(nelem, set->head.get(), coord, eule0, euler, ngaus);

  if (fresh && nodal) {
    // Six rows do for a QUAD set too: only vertices and mid-side nodes count here, not the patch
    // nodes in entries 7 to 9.
    imat lnods(6, std::max(nelem, 0));
    int j = 0;
    for (const ele07* e = set->head.get(); e && j < nelem; e = e->next.get()) {
      ++j;
      for (int i = 1; i <= 6; ++i) lnods(i, j) = e->lnods(i);
    }
    // the mid-side nodes of three-shear-point sets; every node of six-node ones
    if (ngaus == 1)
      nodn03(nelem, lnods, coord, eule0, euler);
    else
      nodnor(nelem, 6, lnods.data(), coord, eule0, euler);
  }
  set->plstr = 0;
  if (fresh) {
    // Requests are read after the elements because the check looks their labels up in the set's
    // list.
    c_input::rdreqs(1, nreqs, set->ngrqs, iwrit);
    c_input::requests_in_set("INPDA7", name, set->ngrqs.data(), nreqs, ngaus,
                             [&](int label) { return c_input::holds_label(set->head, label); });
  }
  commv7(0, nelem, nreqs, narch, stype, ngaus, name, nnode, *set);
  if (fresh) {
    // The set joins the global list only when its elements, requests and stored counts are
    // complete.
    add_ele07(std::move(fresh), head, tail);
    ++nelms;
  }
}

// A set from the export file on unit gvar_db::fimpo, whose first record the
// import driver has read: S2 (nelem, nnode, ngaus, stype, angdf, stabq),
// then the elements (impo07). Over an existing set S2 only confirms the
// element count. A new set gets its geometry at the next GAUSSC.
void shelt_import(int& nelem, std::string_view elsnam, int& nelms) {
  const std::string name = shelt_name(elsnam);
  shelt_model_check("INPDA7");
  fio::record_in r = import_record(gvar_db::fimpo, "INPDA7");
  nelem = r.i4();
  const int nnode = r.i4(), ngaus = r.i4(), stype = r.i4();
  const double angdf = r.r8(), stabq = r.r8();
  if (gvar_db::overw) {
    ele07_set *anter = nullptr, *set = nullptr;
    if (!srch_ele07(head, anter, set, name)) runen3(" Old set to overwrite does not exist");
    // The node and point counts must agree as well, because they size the element arrays. The
    // stype, angdf and stabq of the file are not used on this path.
    if (nelem != set->nelem || nnode != set->nnode || ngaus != set->ngaus)
      runen3("INPDA7: THE EXPORT FILE HOLDS " + std::to_string(nelem) + " ELEMENTS OF " + std::to_string(nnode) +
             " NODES AND " + std::to_string(ngaus) + " POINTS, THE SET " + name + " TO OVERWRITE " +
             std::to_string(set->nelem) + " OF " + std::to_string(set->nnode) + " AND " +
             std::to_string(set->ngaus));
    impo07(*set, nelem);
    return;
  }
  if (nelem < 0) runen3("INPDA7: NEGATIVE ELEMENT COUNT IN THE EXPORT FILE");
  if (ngaus != 1 && ngaus != 3) runen3("INPDA7: NGAUS OF THE EXPORT FILE IS " + std::to_string(ngaus) + ", NOT 1 OR 3");
  if (nnode != 6 && !(nnode == 9 && ngaus == 1))
    runen3("INPDA7: THE EXPORT FILE GIVES " + std::to_string(nnode) + " NODES AN ELEMENT OF " +
           std::to_string(ngaus) + " POINTS");
  // The limits are those of the option card, but nothing is cut here: a one-point set with STYPE 2
  // stops.
  if (stype < 0 || stype > (ngaus == 3 ? 3 : 1))
    runen3("INPDA7: STYPE OF THE EXPORT FILE IS " + std::to_string(stype));
  // An element takes its record E1 of 2 + nnode integers and a real at least.
  import_count(gvar_db::fimpo, nelem, 8 + 4 * (2 + nnode) + 8, "INPDA7", "ELEMENTS");
  auto fresh = std::make_unique<ele07_set>();
  fresh->sname = name;
  fresh->nnode = nnode;
  fresh->ngaus = ngaus;
  fresh->ngamm = ngaus == 1 ? 3 : 8;
  fresh->stype = stype;
  fresh->angdf = angdf;
  fresh->stabq = stabq;
  // The record read above carries no local axis, so an imported set takes axis 3.
  fresh->locax = 3;
  rule07(*fresh);
  impo07(*fresh, nelem);
  fresh->nelem = nelem;
  add_ele07(std::move(fresh), head, tail);
  ++nelms;
}

int shelt_whole(int k) { return c_input::card_integer(lispa0::param(k), "ELMDA7"); }

}  // namespace

void inpda7(std::string_view task, int& nelem, rmat& eule0, rmat& euler, rmat& coord, int iwrit,
            std::string_view elsnam, int& nelms) {
  ele07_db::fill_tables();
  const std::string_view t = trim(task);
  if (t == "INPUT")
    shelt_input(nelem, eule0, euler, coord, iwrit, elsnam, nelms);
  else if (t == "RESTAR")
    ele07_db::rest07_set(elsnam);
  else if (t == "IMPORT")
    shelt_import(nelem, elsnam, nelms);
  else
    runend("INPD07: NON-EXISTENT TASK .");
}

namespace ele07_db {

// Fills the tables that all elements of the set share, from ngaus and nnode, which must be set
// before. They depend on no element, so one call serves a set of any length.
void rule07(ele07_set& set) {
  if (set.ngaus == 3) {
    set.posgp.allocate(2, 3);
    set.weigp.allocate(3);
    set.shape.allocate(set.nnode, 3);
    set.ap1.allocate(2, 8, 3);
    // The points are the middles of the three sides of the unit triangle. The weights add up to 3
    // / 6 = 1/2, the area of that triangle.
    const double p[3][2] = {{0.5, 0.0}, {0.5, 0.5}, {0.0, 0.5}};
    for (int g = 1; g <= 3; ++g) {
      set.posgp(1, g) = p[g - 1][0];
      set.posgp(2, g) = p[g - 1][1];
      set.weigp(g) = 1.0 / 6.0;
      double sh[6], de[12];
      shape7(p[g - 1][0], p[g - 1][1], sh, de);
      for (int n = 1; n <= 6; ++n) set.shape(n, g) = sh[n - 1];
      ap1tm7(&set.ap1(1, 1, g), p[g - 1][0], p[g - 1][1]);
    }
  } else {
    set.posgp.deallocate();
    set.weigp.deallocate();
    set.shape.deallocate();
    set.ap1.allocate(2, 3, set.ngaus);
    // Turns the three side values of gamma into two shear strains along L1 and L2. In these
    // coordinates the sides run (0,-1), (1,0), (-1,1), so a constant strain (p, q) gives the side
    // values -q, p, q - p. The first components return q/3 + 2p/3 - (q - p)/3 = p, the second ones
    // 2q/3 + p/3 + (q - p)/3 = q.
    const double c[3][2] = {{-1.0 / 3.0, -2.0 / 3.0}, {2.0 / 3.0, 1.0 / 3.0}, {-1.0 / 3.0, 1.0 / 3.0}};
    for (int g = 1; g <= set.ngaus; ++g)
      for (int j = 1; j <= 3; ++j) {
        set.ap1(1, j, g) = c[j - 1][0];
        set.ap1(2, j, g) = c[j - 1][1];
      }
  }
}

// Which arrays exist is information in itself: dump07, the restart reader and the output test
// ehist and stres with allocated() to tell elastic, plastic and layered elements apart. A change
// of the conditions here changes the records of the restart file.
void alloc07(ele07& e, int ngaus, int nnode, int ngamm, int stype, int kind, int nlayr, bool plast) {
  // gaus07 takes a zero in dvolu(1) as the sign that the geometry of the element is still to be
  // computed.
  e.dvolu.allocate(ngaus);
  e.jacin.allocate(2, 2, ngaus);
  e.stra0.allocate(6, ngaus);
  e.gamm0.allocate(ngamm);
  e.strsg.allocate(8, ngaus);
  e.qbar.allocate(ngamm);
  e.ambda.allocate(2, ngaus);
  if (ngaus == 3)
    e.cartd.allocate(nnode, 2, 3);
  else
    e.cartd.allocate(3, 2, ngaus);
  // Four nodes (the vertices and the patch node), two directions, three sides.
  if (nnode == 9) e.cd.allocate(4, 2, 3);
  if (stype > 1) e.beta.allocate(9);
  if (plast) {
    e.ehist.allocate(5, ngaus);
    if (layered_section(kind)) {
      e.strap.allocate(6 * nlayr, ngaus);
      e.stres.allocate(5, nlayr, ngaus);
    } else {
      e.strap.allocate(8, ngaus);
    }
  }
}

// Card: label, section, six node labels (vertices, then the mid-sides of
// 1-2, 2-3, 3-1), angle. The section is looked up only when it differs from
// the previous card's.
void elmda7(int& nelem, int nnode, std::unique_ptr<ele07>& heade, ele07*& taile, int rtype, int iwrit, int ngaus,
            int ngamm) {
  shelt_model_check("ELMDA7");
  if (iwrit == 1) {
    wline(lispa0::lures, "");
    wline(lispa0::lures, "");
    wline(lispa0::lures, "   Element  Secc            Node Numbers                  angle  ");
  }
  // osec alone can't tell that no section has been looked up yet: a first card with section 0
  // would equal it and skip the search.
  int osec = 0;
  bool first = true;
  int matno = 0, nlayr = 0, kind = 0;
  bool plast = false;
  for (;;) {
    c_input::listen("ELMDA7");
    if (c_input::closes_block("ENDELE", "ELMDA7", c_input::card_named("ELEMENT"))) return;
    // Eight numbers are label, section and six nodes; the ninth is the angle.
    c_input::numbers_only("ELMDA7", c_input::card_named("ELEMENT"), 8, 9);
    ++nelem;
    auto e = std::make_unique<ele07>();
    e->numel = shelt_whole(1);
    const int isec = shelt_whole(2);
    if (first || isec != osec) {
      bool found = false;
      mat_dba::section* sec = nullptr;
      mat_dba::sect_search(isec, found, sec, &matno);
      if (!found) runend("SHELQ:  Invalid Section Number used");
      if (sec->secty != 14) runend("SHELQ : Invalid sect. type for SHELQ");
      // kind, nlayr and plast stay valid for the following cards of the same section, which skip
      // this block.
      section_kind07(*sec, kind, nlayr, plast);
      // The through-thickness rule integrates one to five layers.
      if (layered_section(kind) && nlayr > 5)
        runend("ELMDA7: SECTION " + std::to_string(isec) + " HAS " + std::to_string(nlayr) +
               " LAYERS: A LAYERED SHELT SECTION HAS AT MOST 5");
      osec = isec;
      first = false;
    }
    e->matno = matno;
    e->lnods.allocate(nnode);
    for (int i = 1; i <= 6; ++i) e->lnods(i) = shelt_whole(2 + i);
    e->angle = lispa0::param(9);
    // Printed before the labels are converted and reordered, so the listing shows the nodes as
    // they stand on the card.
    if (iwrit == 1) {
      std::string line = fmt::I(e->numel, 10) + fmt::I(isec, 5);
      for (int i = 1; i <= 6; ++i) line += fmt::I(e->lnods(i), 6);
      wline(lispa0::lures, line + fmt::F(e->angle, 14, 4));
    }
    // From here on lnods holds node positions, the column numbers of coord and eule0, no longer
    // labels.
    for (int i = 1; i <= 6; ++i) e->lnods(i) = rf_vertex_node(e->lnods(i), e->numel, "ELMDA7");
    // The card gives the middles of 1-2, 2-3, 3-1. After the shift entry 4 is the middle of 2-3,
    // entry 5 of 3-1 and entry 6 of 1-2, the order in which nodxy7, nodn03 and stra07 pair sides
    // with directors.
    if (ngaus == 1) {  // mid-side entry j+3 opposite vertex j
      const int o4 = e->lnods(4), o5 = e->lnods(5), o6 = e->lnods(6);
      e->lnods(4) = o5;
      e->lnods(5) = o6;
      e->lnods(6) = o4;
    }
    // Layered sections go with STYPE 0 only; the restart reader holds to the same rule.
    if (layered_section(kind) && rtype != 0) runend("ELMDA7: Invalid mat.-Shell type com");
    alloc07(*e, ngaus, nnode, ngamm, rtype, kind, nlayr, plast);
    add_ele07e(std::move(e), heade, taile);
  }
}

void nodxy7(int nelem, const ele07* heade, rmat& coord, rmat& eule0, rmat& euler, int ngaus) {
  int k = 0;
  for (const ele07* e = heade; e && k < nelem; e = e->next.get(), ++k) {
    if (ngaus == 1) {
      // mid-side node j+3 at the middle of the side opposite vertex j
      const int pair[3][2] = {{2, 3}, {3, 1}, {1, 2}};
      for (int j = 1; j <= 3; ++j) {
        const int m = e->lnods(3 + j), a = e->lnods(pair[j - 1][0]), b = e->lnods(pair[j - 1][1]);
        // Placed whatever coordinates were given, since the one-point element has straight sides.
        // Two elements sharing the side compute the same point.
        for (int i = 1; i <= 3; ++i) coord(i, m) = (coord(i, a) + coord(i, b)) / 2.0;
      }
      continue;
    }
    for (int m = 1; m <= 3; ++m) {
      // Six-node sets keep the card order, so mid-side m lies between vertices m and m + 1, and m
      // = 3 wraps round to vertex 1.
      const int n = e->lnods(m + 3), a = e->lnods(m), b = e->lnods(m % 3 + 1);
      // Three exact zeros count as not given. A mid-side node with coordinates of its own keeps
      // them, so a side may be curved.
      if (coord(1, n) == 0.0 && coord(2, n) == 0.0 && coord(3, n) == 0.0) {
        for (int i = 1; i <= 3; ++i) {
          coord(i, n) = (coord(i, a) + coord(i, b)) / 2.0;
          // The copy in coora may be absent or smaller than coord, hence the bounds.
          if (npo_db::coora.allocated() && i <= npo_db::coora.size(1) && n <= npo_db::coora.size(2))
            npo_db::coora(i, n) = coord(i, n);
        }
      }
      if (eule0.size(1) < 3 || euler.size(1) < 3) continue;  // no nodal systems to place
      // Zero angles count as no system given: the node takes the mean of the angles of its two end
      // vertices, in both the initial and the current array.
      if (std::abs(eule0(1, n)) + std::abs(eule0(2, n)) + std::abs(eule0(3, n)) == 0.0) {
        for (int i = 1; i <= 3; ++i) {
          eule0(i, n) = (eule0(i, a) + eule0(i, b)) / 2.0;
          euler(i, n) = eule0(i, n);
        }
      }
    }
  }
}

}  // namespace ele07_db

// Builds a nodal system for each mid-side node from sums over the elements that share it: z from
// the normals, x from the side vectors. Vertices receive no contribution and are passed over in
// the second loop.
void nodn03(int nelem, const imat& lnods, const rmat& coord, rmat& eule0, rmat& euler) {
  int npoin = 0;
  for (int j = 1; j <= nelem; ++j)
    for (int i = 1; i <= 6; ++i) npoin = std::max(npoin, lnods(i, j));
  rmat vecnz(3, npoin), vecnx(3, npoin);
  for (int j = 1; j <= nelem; ++j) {
    const double* x1 = &coord(1, lnods(1, j));
    const double* x2 = &coord(1, lnods(2, j));
    const double* x3 = &coord(1, lnods(3, j));
    double s1[3], s2[3], s3[3];  // x3 - x2, x1 - x3, x2 - x1
    for (int i = 0; i < 3; ++i) {
      s1[i] = x3[i] - x2[i];
      s2[i] = x1[i] - x3[i];
      s3[i] = x2[i] - x1[i];
    }
    double n[3];
    vecpro(s1, s2, n);
    double a = 0.0;
    // The length returned in a is twice the element area, so the normals are averaged with the
    // areas as weights.
    vecuni(3, n, a);  // a A times the unit normal is n as it was
    const double* side[3] = {s1, s2, s3};
    for (int k = 1; k <= 3; ++k) {
      const int m = lnods(3 + k, j);
      for (int i = 1; i <= 3; ++i) {
        vecnz(i, m) += a * n[i - 1];
        // Two neighbours numbered in the same sense run along their common side in opposite
        // directions, so their vectors cancel: (2,0,0) and (-2,0,0) leave zero. On a free edge the
        // single side vector remains, which is how the edge is recognised below.
        vecnx(i, m) += side[k - 1][i - 1];
      }
    }
  }
  for (int p = 1; p <= npoin; ++p) {
    // Angles already given are kept.
    if (eule0(1, p) != 0.0 || eule0(2, p) != 0.0 || eule0(3, p) != 0.0) continue;
    double z[3] = {vecnz(1, p), vecnz(2, p), vecnz(3, p)};
    double lz = 0.0;
    vecuni(3, z, lz);
    // No normal was summed at this node, or the sum vanished: its angles stay zero.
    if (lz == 0.0) continue;
    double x[3] = {vecnx(1, p), vecnx(2, p), vecnx(3, p)}, y[3];
    double lx = 0.0;
    vecuni(3, x, lx);
    // On an edge x follows the edge exactly; z gives up its part along x and is normalised again,
    // so that the three axes are orthogonal.
    if (lx > 1.0e-8) {
      const double c = x[0] * z[0] + x[1] * z[1] + x[2] * z[2];
      for (int i = 0; i < 3; ++i) z[i] -= c * x[i];
      double l = 0.0;
      vecuni(3, z, l);
      vecpro(z, x, y);
    } else if (z[0] * z[0] + z[1] * z[1] < 1.0e-5) {
      x[0] = 1.0, x[1] = 0.0, x[2] = 0.0;
      y[0] = 0.0, y[1] = 1.0, y[2] = 0.0;
    } else {
      // x is the global Z axis crossed with z, hence horizontal, and y is z crossed with x. For z
      // = (1,0,0) this gives x = (0,1,0) and y = (0,0,1).
      x[0] = -z[1], x[1] = z[0], x[2] = 0.0;
      y[0] = -z[0] * z[2], y[1] = -z[1] * z[2], y[2] = z[0] * z[0] + z[1] * z[1];
      double l = 0.0;
      vecuni(3, x, l);
      vecuni(3, y, l);
    }
    double r[9], ang[3];
    for (int i = 0; i < 3; ++i) {
      // The axes go in one after the other with z in the last three places, where gaus07 reads the
      // director from the matrix inrotm builds.
      r[i] = x[i];
      r[3 + i] = y[i];
      r[6 + i] = z[i];
    }
    angeul(r, ang, true);
    for (int i = 1; i <= 3; ++i) {
      eule0(i, p) = ang[i - 1];
      euler(i, p) = ang[i - 1];
    }
  }
}

}  // namespace vosk
