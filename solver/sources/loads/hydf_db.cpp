// The hydroforming record: its lifecycle, the node tables of its faces, the
// inside test against the sealing line and the forces of a step, the remap
// after a renumbering and the two face and pressure writers.
#include "loads/hydf_db.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "input/fio.h"
#include "input/fmt.h"
#include "input/runend.h"
#include "loads/loadfl.h"
#include "mainp/ctrl_db.h"
#include "mainp/functs.h"
#include "mainp/npo_db.h"

namespace vosk::hydf_db {

namespace {

[[noreturn]] void hydf_write_failed() { runen2(" error while writing data to disk "); }

void hydf_put(int unit, const fio::record& r) {
  if (fio::write_record(unit, r) != 0) hydf_write_failed();
}

// Distance from (x, y) to polygon vertex j.
inline double hydf_dist(const double* xl, const double* yl, int j, double x, double y) {
  const double dx = x - xl[j - 1], dy = y - yl[j - 1];
  return std::sqrt(dx * dx + dy * dy);
}

}  // namespace

void hydmsg(std::string_view what, int value) {
  const std::string line = " ERROR, " + std::string(what) + fmt::I(value, 8);
  fio::screen(line);
  wline(55, line);
}

void ini_hydfl(std::unique_ptr<hydf_load>& hydfl, int ndime) {
  hydfl = std::make_unique<hydf_load>();
  hydfl->nnode = ndime == 3 ? 4 : ndime;
}

void del_hydfl(std::unique_ptr<hydf_load>& hydfl) { hydfl.reset(); }

void countn(hydf_load& h) {
  const int npoin = ctrl_db::npoin;
  std::vector<char> seen(std::size_t(std::max(npoin, 0)) + 1, 0);
  std::vector<int> found;
  for (int e = 1; e <= h.nelem; ++e)
    for (int k = 1; k <= h.nnode; ++k) {
      const int n = h.lnods(k, e);
      if (n < 1 || n > npoin || seen[std::size_t(n)]) continue;
      seen[std::size_t(n)] = 1;
      found.push_back(n);
    }
  h.numps = int(found.size());
  h.nodes.allocate(h.numps);
  std::copy(found.begin(), found.end(), h.nodes.data());
  std::sort(h.nodes.begin(), h.nodes.end());
  h.insidn.allocate(h.numps);
  h.xs.allocate(h.numps);
  h.ys.allocate(h.numps);
}

void localn(hydf_load& h) {
  const int* first = h.nodes.data();
  const int* last = first + h.numps;
  for (int e = 1; e <= h.nelem; ++e)
    for (int k = 1; k <= h.nnode; ++k) {
      int& slot = h.lnods(k, e);
      if (slot == 0) continue;  // no node (reported where the slot was filled)
      if (slot < 0) {
        hydmsg("invalid node labeld:", slot);
        slot = 0;
        continue;
      }
      const int* p = std::lower_bound(first, last, slot);
      if (p == last || *p != slot) {
        hydmsg("node label not found:", slot);
        slot = 0;
        continue;
      }
      slot = int(p - first) + 1;
    }
}

void srch0(const rvec& yds, const rvec& zds, const rvec& ydm, const rvec& zdm, ivec& ilocs, int numps, int npoic) {
  const double* xl = ydm.data();
  const double* yl = zdm.data();
  for (int i = 1; i <= numps; ++i) {
    const double x = yds(i), y = zds(i);
    int near = 1;
    double d = hydf_dist(xl, yl, 1, x, y);
    for (int j = 2; j <= npoic && d != 0.0; ++j) {
      const double dj = hydf_dist(xl, yl, j, x, y);
      if (dj <= d) {
        near = j;
        d = dj;
      }
    }
    ilocs(i) = near;
  }
}

void srch1(const rvec& yds, const rvec& zds, const rvec& ydm, const rvec& zdm, ivec& ilocs, ivec& insidn,
           int numps, int npoic) {
  if (npoic < 1) return;
  const double* xl = ydm.data();
  const double* yl = zdm.data();
  const auto prev = [npoic](int j) { return j == 1 ? npoic : j - 1; };
  const auto next = [npoic](int j) { return j == npoic ? 1 : j + 1; };
  for (int i = 1; i <= numps; ++i) {
    if (insidn(i) == 1) continue;  // an inside node is never reset
    const double x = yds(i), y = zds(i);
    // Walk to a vertex that is as near as both its neighbours; the distance
    // falls strictly at every move, so the walk ends.
    int v = ilocs(i);
    double d = hydf_dist(xl, yl, v, x, y);
    double dp = hydf_dist(xl, yl, prev(v), x, y);
    if (dp < d) {
      do {
        v = prev(v);
        d = dp;
        dp = hydf_dist(xl, yl, prev(v), x, y);
      } while (dp < d);
    } else {
      double dn = hydf_dist(xl, yl, next(v), x, y);
      while (dn < d) {
        v = next(v);
        d = dn;
        dn = hydf_dist(xl, yl, next(v), x, y);
      }
    }
    ilocs(i) = v;

    // The polygon edge at v on the side of the node: (P(v), P(next)) when
    // the node lies ahead of v along the chord from P(prev) to P(next),
    // else (P(prev), P(v)). Inside is to the right of the edge.
    const int jp = prev(v), jn = next(v);
    const double cx = xl[jn - 1] - xl[jp - 1], cy = yl[jn - 1] - yl[jp - 1];
    int ja = jp, jb = v;
    if (cx * (x - xl[v - 1]) + cy * (y - yl[v - 1]) > 0.0) {
      ja = v;
      jb = jn;
    }
    const double ex = xl[jb - 1] - xl[ja - 1], ey = yl[jb - 1] - yl[ja - 1];
    const double len = std::sqrt(ex * ex + ey * ey);
    if (!(len > 0.0)) continue;  // a zero-length edge marks nothing
    if (((x - xl[ja - 1]) * -ey + (y - yl[ja - 1]) * ex) / len < 0.0) insidn(i) = 1;
  }
}

void hydins(hydf_load& h) {
  if (h.npoic < 1) {
    h.insidn.fill(1);
    return;
  }
  const rmat& x = npo_db::coora;
  for (int i = 1; i <= h.numps; ++i) {
    h.xs(i) = x(h.ix, h.nodes(i));
    h.ys(i) = x(h.iy, h.nodes(i));
  }
  if (!h.ilocs.allocated()) {
    // First search of the nearest vertices (over the whole polygon).
    h.ilocs.allocate(h.numps);
    srch0(h.xs, h.ys, h.xl, h.yl, h.ilocs, h.numps, h.npoic);
    if (!h.keepin) h.insidn.fill(0);
    h.keepin = false;
  }
  srch1(h.xs, h.ys, h.xl, h.yl, h.ilocs, h.insidn, h.numps, h.npoic);
}

void hydflo(hydf_load& h, int lc, double factor) {
  hydins(h);
  const double press = functs(lc, ctrl_db::ttime) * factor * h.press;
  const double* c = npo_db::coora.data();
  const std::ptrdiff_t ldc = npo_db::coora.size(1);
  double* r = npo_db::resid.data();
  const std::ptrdiff_t ldr = npo_db::resid.size(1);
  const int nn = h.nnode;
  const int* lnods = h.lnods.data();
  const int* nodes = h.nodes.data();
  const int* insidn = h.insidn.data();
  for (int e = 0; e < h.nelem; ++e) {
    const int* slot = lnods + std::ptrdiff_t(e) * nn;
    bool loaded = false;
    for (int k = 0; k < nn && !loaded; ++k) loaded = slot[k] > 0 && insidn[slot[k] - 1] == 1;
    if (!loaded) continue;
    if (nn != 3 && nn != 4) runend("Hydflo: not implem. for this number of nodes");
    // Slot coordinates as x(3, nn); a slot without a node repeats the
    // nearest slot before it round the face, so the face is spanned by the
    // nodes it has.
    double x[12];
    for (int k = 0; k < nn; ++k) {
      int s = slot[k];
      for (int m = 1; s < 1 && m < nn; ++m) s = slot[(k + nn - m) % nn];
      const double* p = s > 0 ? c + std::ptrdiff_t(nodes[s - 1] - 1) * ldc : nullptr;
      for (int i = 0; i < 3; ++i) x[3 * k + i] = p ? p[i] : 0.0;
    }
    double f[3];
    if (nn == 4) {
      double area = 0.0, vn[3];
      areaq(x, area, vn);
      for (int i = 0; i < 3; ++i) f[i] = press * area / 4.0 * vn[i];
    } else {
      double trans[9], area2 = 0.0;
      axepld(x, trans, nullptr, nullptr, area2, false);
      for (int i = 0; i < 3; ++i) f[i] = press * area2 * 0.5 / 3.0 * trans[6 + i];
    }
    for (int k = 0; k < nn; ++k) {
      const int s = slot[k];
      if (s < 1 || insidn[s - 1] != 1) continue;
      double* rn = r + std::ptrdiff_t(nodes[s - 1] - 1) * ldr;
      for (int i = 0; i < 3; ++i) rn[i] -= f[i];
    }
  }
}

void mrhyd12(std::string_view sname, int newel, const imat& nwlnd, hydf_load& h) {
  if (trim(sname) != trim(h.sname)) return;
  h.nelem = std::max(newel, 0);
  h.lnods.allocate(h.nnode, h.nelem);
  for (int e = 1; e <= h.nelem; ++e)
    for (int k = 1; k <= h.nnode; ++k) h.lnods(k, e) = nwlnd(k, e);
  countn(h);
  localn(h);
  h.ilocs.deallocate();
  h.keepin = false;
}

void updhyd(hydf_load& h, const ivec& oldlb) {
  // The new internal number of a node known by its old one; 0 when it
  // vanished (chnode kept quiet: the vanished nodes are expected).
  const bool echo = ctrl_db::echo_chnode;
  ctrl_db::echo_chnode = false;
  const auto renumbered = [&oldlb](int old) { return old >= 1 && old <= oldlb.size() ? chnode(oldlb(old)) : 0; };
  std::vector<int> now(std::size_t(std::max(h.numps, 0)) + 1, 0);
  for (int i = 1; i <= h.numps; ++i) now[std::size_t(i)] = renumbered(h.nodes(i));
  ctrl_db::echo_chnode = echo;

  // The inside flags by new node number.
  std::vector<char> inside(std::size_t(std::max(ctrl_db::npoin, 0)) + 1, 0);
  for (int i = 1; i <= h.numps; ++i)
    if (now[std::size_t(i)] > 0 && h.insidn(i) == 1) inside[std::size_t(now[std::size_t(i)])] = 1;

  // The faces whose nodes all survive, on the new numbers (an empty slot
  // stays empty).
  imat faces(h.nnode, std::max(h.nelem, 1));
  int kept = 0;
  for (int e = 1; e <= h.nelem; ++e) {
    bool gone = false;
    for (int k = 1; k <= h.nnode && !gone; ++k) {
      const int p = h.lnods(k, e);
      faces(k, kept + 1) = p > 0 ? now[std::size_t(p)] : 0;
      gone = p > 0 && faces(k, kept + 1) == 0;
    }
    if (!gone) ++kept;
  }
  h.nelem = kept;
  h.lnods.allocate(h.nnode, kept);
  for (int e = 1; e <= kept; ++e)
    for (int k = 1; k <= h.nnode; ++k) h.lnods(k, e) = faces(k, e);
  countn(h);
  localn(h);
  for (int i = 1; i <= h.numps; ++i) h.insidn(i) = inside[std::size_t(h.nodes(i))];
  h.ilocs.deallocate();
  h.keepin = true;
}

void hdwrtfl0(std::string_view lbl, hydf_load& h) {
  const auto face = [&h](int e) {
    fio::record r;
    for (int k = 1; k <= h.nnode; ++k) {
      const int s = h.lnods(k, e);
      r.i4(s > 0 ? h.nodes(s) : 0);
    }
    return r;
  };
  hydf_put(53, fio::record().i4(h.nelem));
  hydf_put(53, fio::record().i4(h.nnode).text(lbl, 30));
  for (int e = 1; e <= h.nelem; ++e) hydf_put(53, face(e));
  if (!fio::is_open(117)) return;
  hydf_put(117, fio::record().text("LOADSURF", 8));
  hydf_put(117, fio::record().text(h.sname, 30));
  hydf_put(117, fio::record().i4(h.nnode).i4(h.nelem));
  for (int e = 1; e <= h.nelem; ++e) hydf_put(117, face(e));
}

void outhyd(hydf_load& h, int lc, double factor, double /*dtime*/, double ttime) {
  hydins(h);
  const double press = functs(lc, ttime) * factor * h.press;
  for (int e = 1; e <= h.nelem; ++e) {
    fio::record r;
    for (int k = 1; k <= h.nnode; ++k) {
      const int s = h.lnods(k, e);
      r.r8(s > 0 && h.insidn(s) == 1 ? press : 0.0);
    }
    hydf_put(16, r);
  }
}

}  // namespace vosk::hydf_db
