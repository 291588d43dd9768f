// New mid-side nodes of a refined shell set.
#include "remesh/rfnods.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/ndinf_db.h"
#include "mainp/npo_db.h"
#include "mainp/nsets_db.h"
#include "mainp/outp_db.h"
#include "mainp/rdcoor.h"
#include "remesh/meshmo_db.h"

namespace vosk {

namespace {

// Next corner of a triangle, 1 to 2, 2 to 3, 3 to 1; entry 0 is filler so that corners can be
// counted from 1.
constexpr int dispcrv_nxn[4] = {0, 2, 3, 1};

// Scales v to length one in place. A zero vector stays zero, so a node that gathered no normal
// ends with no correction.
void dispcrv_unit(double* v) {
  const double l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  if (l > 0.0)
    for (int i = 0; i < 3; ++i) v[i] /= l;
}

}  // namespace

// One pass over the old triangles gathers normals at the old nodes (tn) and at the new nodes (tw)
// and notes the free sides. A second pass over the new nodes gets the arc height from the tn of
// the side's two ends and lays it along tw.
void dispcrv(int npoin, int nelem, const imat& lnods, const imat& lside, const imat& ldv2sd, const imat& nodcre,
             const imat& nwlnd, const ivec& lindi, const rmat& cd, rmat& cvdisp) {
  // Column 0 of nodcre holds counts, the new nodes and then the child rows; columns from 1 on hold
  // the two end nodes of each split side.
  const int newnds = nodcre(1, 0), newel = nodcre(2, 0);
  cvdisp.fill(0.0);
  // A coordinate set not (yet) held for every node gets no correction.
  if (!cd.allocated() || cd.size(1) < 3 || cd.size(2) < npoin || newnds == 0) return;

  rmat tn(3, npoin), tw(3, newnds);
  std::vector<char> actnd(std::size_t(npoin) + 1, 0);
  ivec bnod1(npoin), bnod2(npoin);
  // Adds t to the new node that starts child row "row". New nodes are numbered from npoin + 1, so
  // a row that starts with an old node is passed over.
  auto add_t = [&](const double* t, int row) {
    const int k = nwlnd(1, row) - npoin;
    if (k >= 1 && k <= newnds)
      for (int i = 1; i <= 3; ++i) tw(i, k) += t[i - 1];
  };

  // The rows of one parent are consecutive; the second child of a merged
  // pair has none and uses those of the first child.
  int pos = 1, first = 1, count = 0;
  for (int e = 1; e <= nelem; ++e) {
    const int n1 = lnods(1, e), n2 = lnods(2, e), n3 = lnods(3, e);
    actnd[std::size_t(n1)] = actnd[std::size_t(n2)] = actnd[std::size_t(n3)] = 1;
    double u[3], v[3], t[3];
    for (int i = 1; i <= 3; ++i) {
      u[i - 1] = cd(i, n2) - cd(i, n1);
      v[i - 1] = cd(i, n3) - cd(i, n2);
    }
    // The cross product of two sides: its length is twice the area and its direction follows the
    // corner order, so neighbours must run the same way round for their normals to add up.
    t[0] = u[1] * v[2] - u[2] * v[1];
    t[1] = u[2] * v[0] - u[0] * v[2];
    t[2] = u[0] * v[1] - u[1] * v[0];
    const double area = 0.5 * std::sqrt(t[0] * t[0] + t[1] * t[1] + t[2] * t[2]);
    // The unit normal divided by the area; a degenerate triangle adds nothing.
    const double w = area > 0.0 ? 1.0 / (2.0 * area * area) : 0.0;
    for (double& x : t) x *= w;
    for (int n : {n1, n2, n3})
      for (int i = 1; i <= 3; ++i) tn(i, n) += t[i - 1];
    // A side without a neighbour is free. Its ends are noted in both directions because nodcre may
    // name them in either order.
    for (int k = 1; k <= 3; ++k)
      if (lside(k, e) == 0) {
        const int a = lnods(k, e), b = lnods(dispcrv_nxn[k], e);
        bnod1(a) = b;
        bnod2(b) = a;
      }

    int nr = 0;
    while (pos + nr <= newel && lindi(pos + nr) == e) ++nr;
    // No rows of its own means the second child of a merged pair. It reuses first and count, so no
    // other parent with rows may stand between it and its partner.
    const bool second = nr == 0;
    if (!second) {
      first = pos;
      count = nr;
      pos += nr;
    }
    const int r = first - 1;  // row j of the parent is r + j
    // The number of child rows tells how the parent was split, and so which rows start with a new
    // node on a side of e. With one row nothing was split.
    switch (count) {
      case 2:
        add_t(t, r + 2);
        break;
      case 4:
        // A plain triangle cut in four has its three new nodes at the start of rows 2 to 4; in a
        // merged pair each child supplies the normal for one row.
        if (ldv2sd(3, e) != 0) {
          add_t(t, r + 2);
          add_t(t, r + 3);
          add_t(t, r + 4);
        } else {
          add_t(t, second ? r + 4 : r + 3);
        }
        break;
      case 5:
        // Row 3 starts with M1 (node 2 of row 1) when the second child is
        // bisected, with M3 when the first one is.
        if (nwlnd(1, r + 3) == nwlnd(2, r + 1)) {
          if (second) {
            add_t(t, r + 5);
            add_t(t, r + 4);
          } else {
            add_t(t, r + 3);
          }
        } else {
          if (second) {
            add_t(t, r + 3);
          } else {
            add_t(t, r + 4);
            add_t(t, r + 5);
          }
        }
        break;
      case 6:
        add_t(t, second ? r + 5 : r + 3);
        add_t(t, second ? r + 6 : r + 4);
        break;
      default:
        break;
    }
  }

  for (int n = 1; n <= npoin; ++n)
    if (actnd[std::size_t(n)]) dispcrv_unit(tn.ptr(1, n));

  for (int k = 1; k <= newnds; ++k) {
    const int a = nodcre(1, k), b = nodcre(2, k);
    dispcrv_unit(tw.ptr(1, k));
    if (b == bnod1(a) || b == bnod2(a)) continue;  // a free side: no correction
    double d[3];
    for (int i = 1; i <= 3; ++i) d[i - 1] = cd(i, b) - cd(i, a);
    const double l = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    if (!(l > 0.0)) continue;
    double c = 0.0;
    // For unit normals on a circular arc of angle A over the chord, c is 2 sin(A/2), positive
    // where the normals spread apart from a to b.
    for (int i = 1; i <= 3; ++i) c += (tn(i, b) - tn(i, a)) * d[i - 1] / l;
    // This is the squared cosine of A/2. Rounding can take it just below zero when the normals are
    // opposed, which would spoil the root below.
    double s = 1.0 - 0.25 * c * c;
    if (!(s > 0.0)) s = 0.0;
    // The arc's rise over its chord, l/2 times tan(A/4). With l = 1 and normals 60 degrees apart,
    // c = 1, s = 0.75 and h is about 0.134.
    double h = std::sqrt((1.0 - std::sqrt(s)) / (std::sqrt(s) + 1.0)) * l * 0.5;
    // Normals that lean towards each other mean a hollow side, so the node moves against its
    // normal.
    if (c < 0.0) h = -h;
    for (int i = 1; i <= 3; ++i) cvdisp(i, k) = h * tw(i, k);
  }
}

// Writes old and new nodes as records into one list, then releases the nodal arrays and builds
// them again from it. Whatever is read from the old arrays must be read before that release.
void rfnods(int maxve, std::string_view refset, const imat& nodcre, const rmat& cvdspd, const rmat& cvdspc,
            const rmat& cvdspa, const rmat& cvdsps) {
  namespace np = npo_db;
  const int newnds = nodcre(1, 0);
  const int ndime = ctrl_db::ndime, ndofn = ctrl_db::ndofn, ndoft = std::min(ctrl_db::ndoft, 3);
  const int nv = std::min(ndofn, 6);
  const int npoio = ctrl_db::npoin;
  ctrl_db::npoio = npoio;
  np::oldlb = ivec(std::max(npoio, 0));
  for (int n = 1; n <= npoio; ++n) np::oldlb(n) = np::label(n);

  // The post-process coordinates are not carried by the node records.
  const bool post = np::coors.allocated() && np::coors.size(1) >= ndime && np::coors.size(2) >= npoio;
  // Taken before the release, as the loops after build_arrays still need the old values.
  const rmat old_coors = post ? np::coors : rmat();

  ndinf_db::list_ndata ndi;
  load_existing_nodes(ndi);
  ctrl_db::npoin = npoio + newnds;

  int maxnn = npoio > 0 ? np::oldlb(npoio) : 0;
  for (int n = 1; n <= npoio; ++n) maxnn = std::max(maxnn, np::oldlb(n));
  // New labels start one above this base: with a largest label of 1200 and minlbl 5000, the first
  // new node is 5001.
  meshmo_db::maxnn = std::max(maxnn, meshmo_db::minlbl);

  // The node set that mirrors the element set: same name, same node count.
  nsets_db::nset* ns = nullptr;
  // A set of the same name but another length is passed over; with no match the new nodes join no
  // set.
  for (nsets_db::nset* s = nsets_db::nsdb.head; s; s = s->next)
    if (trim(s->name) == trim(refset) && s->length == meshmo_db::numpo) {
      ns = s;
      break;
    }

  const int u = lispa0::lures;
  const bool iwrit = outp_db::iwrit == 1;
  wline(u, "");
  wline(u, "Number of nodes before remeshing: " + std::to_string(npoio));
  wline(u, std::string(70, '-'));
  wline(u, "");
  if (iwrit) wline(u, fmt::ld("NEW NODES CREATED "));

  const bool heat = ctrl_db::therm && np::tempe.allocated() && np::tempe.size(2) >= npoio;
  const bool velo = np::velnp.allocated() && np::velnp.size(1) >= nv && np::velnp.size(2) >= npoio;
  int count = npoio;
  for (int k = 1; k <= newnds; ++k) {
    const int a = nodcre(1, k), b = nodcre(2, k);
    if (++count > maxve) runen3("EXNODS: Max. number of nodes EXCEDED !!!!!!");
    ndinf_db::ndata d;
    d.label = meshmo_db::maxnn + k;
    if (ns) nsets_db::add_at_end(*ns, d.label);
    for (int i = 1; i <= ndime; ++i) {
      d.coord(i) = (np::coord(i, a) + np::coord(i, b)) * 0.5 + cvdspd(i, k);
      d.coorc(i) = (np::coorc(i, a) + np::coorc(i, b)) * 0.5 + cvdspc(i, k);
      d.coora(i) = (np::coora(i, a) + np::coora(i, b)) * 0.5 + cvdspa(i, k);
      d.coors(i) = post ? (old_coors(i, a) + old_coors(i, b)) * 0.5 + cvdsps(i, k) : d.coora(i);
    }
    if (velo)
      for (int i = 1; i <= nv; ++i) d.veloc(i) = (np::velnp(i, a) + np::velnp(i, b)) * 0.5;
    // A new node takes the mean temperature of its side's ends.
    if (heat)
      for (int i = 1; i <= ndoft; ++i) {
        d.temp(i) = (np::tempe(i, a) + np::tempe(i, b)) * 0.5;
        d.dtmp(i) = (np::dtemp(i, a) + np::dtemp(i, b)) * 0.5;
      }
    if (iwrit) {
      std::string line = fmt::I(d.label, 10);
      for (int i = 1; i <= ndime; ++i) line += fmt::E(d.coora(i), 15, 5);
      wline(u, line);
    }
    ndinf_db::add_nd_at_end(ndi, d);
  }

  release_nodal_arrays();
  build_arrays(ndi);
  const int npoin = ctrl_db::npoin;
  // This and the next loop count on the rebuilt arrays keeping the order of the list, old nodes
  // first and new node k at npoio + k.
  for (int n = 1; n <= npoio; ++n)
    for (int i = 1; i <= ndime; ++i) np::coors(i, n) = post ? old_coors(i, n) : np::coora(i, n);
  for (int k = 1; k <= newnds; ++k)
    for (int i = 1; i <= ndime; ++i) {
      const int a = nodcre(1, k), b = nodcre(2, k);
      np::coors(i, npoio + k) = post ? (old_coors(i, a) + old_coors(i, b)) * 0.5 + cvdsps(i, k) : np::coora(i, npoio + k);
    }
  // Nodal loads and contact forces are formed again by the preliminary
  // computations that follow; they only need their new length.
  if (ctrl_db::numct >= 1 && ctrl_db::ndimc > 0) np::fcont.allocate(ctrl_db::ndimc, npoin);
  if (ctrl_db::nload > 0) np::loadv.allocate(ndofn, npoin, ctrl_db::nload);
}

}  // namespace vosk
