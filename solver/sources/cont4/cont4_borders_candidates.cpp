// Border candidates of a pair search: a slave node below the plane of its
// master segment but beyond a border side of it (class 10) is treated as
// penetrating when a neighbour is in force contact or when a slave edge from
// it to a non-penetrated neighbour crosses a master triangle. The crossing
// found is remembered and tried first at the next examination. Runs serially
// between the two parallel loops of the search.
#include <cmath>

#include "cont4/cont4_pairsearch.h"
#include "cont4/geomlinearalgebra.h"
#include "input/fio.h"

namespace vosk::cont4_db {

namespace {

constexpr int bcand_maxlist = 40;  // partners of a node, segments tried per partner
constexpr int bcand_refresh = 200;  // refresh interval of the normals

// Marks of the master segments already tried for one partner. Only the
// marked entries are cleared after a partner, so the scratch is sized once
// per master size and never swept whole.
lvec bcand_marks;

inline bool bcand_in(const typeintersection3d& x) { return x.type[0] == 'i' && x.type[1] == 'n'; }
inline bool bcand_no(const typeintersection3d& x) { return x.type[0] == 'n' && x.type[1] == 'o'; }

inline typeintersection3d bcand_cross(const geoline& line, const imat& lcseg, const rmat& coorm, int t) {
  const geoplane plane = geomlinearalgebra::initializerby3dim_geoplane(
      coorm.ptr(1, lcseg(1, t)), coorm.ptr(1, lcseg(2, t)), coorm.ptr(1, lcseg(3, t)));
  return geomlinearalgebra::intersect_line_plane_mlinearalgebra(line, plane);
}

inline bool bcand_inside(dimin p, const imat& lcseg, const rmat& coorm, int t, dim& w) {
  return geomdim::isinside_1dimin3dim_withnormalizedareas_dim(p, coorm.ptr(1, lcseg(1, t)), coorm.ptr(1, lcseg(2, t)),
                                                              coorm.ptr(1, lcseg(3, t)), w);
}

// The segments a partner's search tries: starts with the node's segment
// (unmarked); appending marks. add() is false when the search must end (the
// segment was tried already or the list is full).
struct bcand_list {
  int seg[bcand_maxlist];
  int n = 0;
  bool add(int s) {
    if (bcand_marks(s) || n == bcand_maxlist) return false;
    bcand_marks(s) = true;
    seg[n++] = s;
    return true;
  }
  void clearmarks() {
    for (int i = 0; i < n; ++i) bcand_marks(seg[i]) = false;
  }
};

// The search of one partner for the master segment that the slave edge
// (line) crosses; the segment, or 0 when there is none.
int bcand_search(const geoline& line, int iseg, int ts, const imat& nhseg, const imat& lcseg, const rmat& coorm) {
  bcand_list l;
  l.seg[l.n++] = iseg;
  int found = 0;
  for (int ia = 0; ia < l.n; ++ia) {
    const int a = l.seg[ia];
    const typeintersection3d x = bcand_cross(line, lcseg, coorm, a);
    if (bcand_no(x)) {  // the edge runs parallel to a: try the partner's own segment
      if (ts >= 1 && !bcand_marks(ts) && !l.add(ts)) break;
      continue;
    }
    dim w;
    if (bcand_inside(x.point, lcseg, coorm, a, w)) {
      if (bcand_in(x)) found = a;
      break;
    }
    if (ts == iseg || ts == a) continue;
    // Across the side of the smallest area coordinate, then across the next
    // side that the point lies beyond.
    int j = 1;
    for (int k = 2; k <= 3; ++k)
      if (w[std::size_t(k - 1)] < w[std::size_t(j - 1)]) j = k;
    bool go = true;
    if (nhseg(j, a) != 0) go = l.add(nhseg(j, a));
    if (go) {
      const int j1 = counterclockwise(j), j2 = clockwise(j);
      if (w[std::size_t(j1 - 1)] < 0.0) {
        if (nhseg(j1, a) != 0) go = l.add(nhseg(j1, a));
      } else if (w[std::size_t(j2 - 1)] < 0.0) {
        if (nhseg(j2, a) != 0) go = l.add(nhseg(j2, a));
      }
    }
    if (!go) break;
  }
  l.clearmarks();
  return found;
}

inline double bcand_dot3(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

}  // namespace

void computeborderextensionvector(int iseg, const rmat& coor, const imat& lcseg, slavecolumn<double> prdat,
                                  surf3_db& master, dim& extensionvector) {
  const dim nm = master.getnormalatsegment(iseg, bcand_refresh);
  const double* v1 = coor.ptr(1, lcseg(1, iseg));
  const double* v2 = coor.ptr(1, lcseg(2, iseg));
  const double* v3 = coor.ptr(1, lcseg(3, iseg));
  const double *from, *to;  // s = to - from
  switch (int(prdat(10))) {
    case 0:
      fio::screen(" there is not extension id");
      return;
    case 1: from = v3, to = v2; break;
    case 2: from = v1, to = v3; break;
    case 3: from = v2, to = v1; break;
    case 4: from = v1, to = v2; break;
    case 5: from = v3, to = v1; break;
    case 6: from = v2, to = v3; break;
    default: return;
  }
  dim s{to[0] - from[0], to[1] - from[1], to[2] - from[2]};
  const double l = geomdim::norm_1dim_dim(s);
  s = {s[0] / l, s[1] / l, s[2] / l};
  extensionvector = geomdim::crossproduct_2dim_dim(nm, s);
}

void checkbordercandidates(int nrchk, const ivec& auxnodesrecheck, surf3_db& slave, surf3_db& master, int& ngap,
                           ivec& auxnodesgap, int& ngap2, ivec& auxnodesgap2, imat& borderneighbourswithgap,
                           rmat& prdat, rmat& rssdb, const imat& issdb, pair3_db& pair, const imat& nhseg,
                           const imat& lcseg, const rmat& coors, const rmat& coorm, int nelems, const ivec& /*lcnod*/) {
  if (bcand_marks.size() < nelems) {
    bcand_marks.allocate(nelems);
    bcand_marks.fill(false);
  }
  imat& nbi = pair.nodeborderintersection;
  const imat& nb = slave.neighboringnodes;
  dim ext{0.0, 0.0, 0.0};  // kept from node to node when a code gives none
  int partner[bcand_maxlist];

  for (int l = 1; l <= nrchk; ++l) {
    const int icnod = auxnodesrecheck(l);
    const double* xn = coors.ptr(1, slave.lcnod(icnod));
    const int nn = nb(1, icnod);
    // 1. The node's segment, its normal and the way out across its border.
    prdat(11, icnod) = 0.0;
    const int iseg = issdb(1, icnod);
    const dim nm = master.getnormalatsegment(iseg, bcand_refresh);
    computeborderextensionvector(iseg, coorm, lcseg, {prdat.ptr(1, icnod)}, master, ext);

    // 2. A neighbour in force contact promotes at once; the non-penetrated
    // neighbours are the partners (the first 40 in neighbour order).
    if (nn == 0) {
      nbi(1, icnod) = nbi(2, icnod) = 0;
      continue;
    }
    bool promote = false;
    int np = 0;
    for (int q = 2; q <= nn + 1 && !promote; ++q) {
      const int j = nb(q, icnod);
      const double k = prdat(7, j);
      if (k == 12.0 || k == 13.0)
        promote = true;
      else if ((k == 7.0 || k == 8.0) && np < bcand_maxlist)
        partner[np++] = j;
    }

    if (!promote) {
      // 3. A crossing of a slave edge with a master triangle.
      if (np == 0) {
        nbi(1, icnod) = nbi(2, icnod) = 0;
        continue;
      }
      const int kr = nbi(1, icnod), tr = nbi(2, icnod);
      if (kr >= 1 && tr >= 1) {  // the crossing found before
        const geoline line = geomlinearalgebra::initializerby2dim_geoline(xn, coors.ptr(1, slave.lcnod(kr)));
        const typeintersection3d x = bcand_cross(line, lcseg, coorm, tr);
        dim w;
        promote = bcand_in(x) && bcand_inside(x.point, lcseg, coorm, tr, w);
      }
      for (int p = 0; p < np && !promote; ++p) {
        const int j = partner[p];
        const geoline line = geomlinearalgebra::initializerby2dim_geoline(xn, coors.ptr(1, slave.lcnod(j)));
        const int t = bcand_search(line, iseg, issdb(1, j), nhseg, lcseg, coorm);
        if (t != 0) {
          nbi(1, icnod) = j;
          nbi(2, icnod) = t;
          promote = true;
        }
      }
      if (!promote) {
        pair.isabletocontact(icnod) = true;
        rssdb(3, icnod) = 0.0;
        nbi(1, icnod) = nbi(2, icnod) = 0;
        continue;
      }
    }

    // 4. Promotion to a border contact with the border cut-off.
    prdat(11, icnod) = 1.0;
    prdat(7, icnod) = 11.0;
    auxnodesgap(++ngap) = icnod;
    pair.cutoffnodal(icnod) = pair.cutoffborders;

    // 5. Neighbours on the inner side of the border, with master and slave
    // normals nearly parallel to the node's, get a second look.
    const dim sn = slave.getnormalatnode(icnod, bcand_refresh);
    for (int q = 2; q <= nn + 1; ++q) {
      const int j = nb(q, icnod);
      const double k = prdat(7, j);
      if (k != 7.0 && k != 8.0) continue;
      const double* xj = coors.ptr(1, slave.lcnod(j));
      dim u{xj[0] - xn[0], xj[1] - xn[1], xj[2] - xn[2]};
      const double un = geomdim::innerproduct_2dim_dim(u, nm);
      u = {u[0] - un * nm[0], u[1] - un * nm[1], u[2] - un * nm[2]};
      const double lu = geomdim::norm_1dim_dim(u);
      u = {u[0] / lu, u[1] / lu, u[2] / lu};
      if (!geomdim::areopposite_2dim_withrefvalue_dim(u, ext, 95.0)) continue;
      if (!(bcand_dot3(prdat.ptr(2, icnod), prdat.ptr(2, j)) > 0.8)) continue;
      const dim sj = slave.getnormalatnode(j, bcand_refresh);
      if (!(geomdim::innerproduct_2dim_dim(sn, sj) > 0.8)) continue;
      const int c = borderneighbourswithgap(1, j);
      if (c == 0) auxnodesgap2(++ngap2) = j;
      if (c >= 4) break;
      borderneighbourswithgap(1, j) = c + 1;
      borderneighbourswithgap(c + 2, j) = icnod;
    }
  }
}

}  // namespace vosk::cont4_db
