/*
 * Turns the boundary of a remesh set into a sequence of mesher commands, written in the order they
 * are to be carried out. The contours and fixity codes are checked before unit 53 is opened.
 * Points and lines come first, then line conditions, surfaces, the merging and division of a
 * zone's sides, and last the mesh generation. The table t ties these steps together: it is filled
 * as lines are created, gives the surfaces their line numbers, and is rewritten when short sides
 * are merged, so the surfaces have to be written before that.
 */
#include "remesh/prenuq.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "input/c_input.h"
#include "input/fio.h"
#include "input/fmt.h"
#include "input/name_db.h"
#include "input/openfi.h"
#include "input/runend.h"
#include "mainp/npo_db.h"
#include "remesh/bound_lines.h"
#include "remesh/meshmo_db.h"

namespace vosk {

namespace {

constexpr int lu = 53;
const std::string esc4 = "escape escape escape escape ";
const std::string line_cond = esc4 + "data cond assign Line-Constraints change ";
const std::string point_cond = esc4 + "data cond assign Point-Constraints change ";

void put(const std::string& s) { wline(lu, s); }

// Condition text of a pair of fixity codes (single digits, checked before
// the file is written).
std::string cond_text(int cx, int cy) {
  // Codes 1 and 0 give "1 0.0 0 0.0 0 0.0"; the third pair is fixed.
  return std::to_string(cx) + " 0.0 " + std::to_string(cy) + " 0.0 0 0.0";
}

// One coordinate in E25.15; a magnitude below 1e-99 is written as 0.
std::string coord(double v) { return fmt::E(std::abs(v) < 1e-99 ? 0.0 : v, 25, 15); }

// Polyline table, one column per polyline: first point, last point, mesher
// line (0 once gone), free-side flag, codes in x and y.
struct ptab {
  std::vector<std::array<int, 6>> c;
  int& operator()(int row, int k) { return c[std::size_t(k - 1)][std::size_t(row - 1)]; }
};

}  // namespace

std::string prenuq_workdir() {
  std::error_code ec;
  std::filesystem::path d = std::filesystem::absolute(c_input::dir_prefix(), ec);
  std::string s = d.lexically_normal().generic_string();
  std::replace(s.begin(), s.end(), '\\', '/');
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s + "/";
}

void prenuq(double scale, int nnode, int nelbnd, const rmat& cdbnd, const ivec& nlbnd, const imat& ifx_b) {
  namespace mm = meshmo_db;
  int ncont = int(nlbnd.size(1));
  std::vector<int> first(std::size_t(ncont) + 1), last(std::size_t(ncont) + 1);
  // Points are numbered through all contours: with 4 and 3 points, contour 1 holds 1 to 4 and
  // contour 2 holds 5 to 7.
  for (int l = 1, s = 1; l <= ncont; s += nlbnd(l), ++l) {
    first[std::size_t(l)] = s;
    last[std::size_t(l)] = s + nlbnd(l) - 1;
  }
  if (!mm::lstrt.allocated() || mm::lstrt.size(1) < ncont || ifx_b.size(1) < 2 || ifx_b.size(2) < nelbnd)
    runen3("PRENUQ: BOUNDARY CONTOURS NOT PREPARED");
  // A condition text takes one digit per code: refuse others before writing.
  for (int j = 1; j <= nelbnd; ++j)
    for (int k = 1; k <= std::min(2, int(ifx_b.size(1))); ++k)
      if (ifx_b(k, j) < 0 || ifx_b(k, j) > 9) {
        // The message gives the node's label where the point leads to a node, else the point's
        // number on the boundary.
        int node = mm::lnbnd.allocated() && j <= mm::lnbnd.size(1) ? mm::lnbnd(j) : 0;
        int lab = node >= 1 && node <= npo_db::label.size(1) ? npo_db::label(node) : j;
        runen3("PRENUQ: FIXITY CODE " + std::to_string(ifx_b(k, j)) +
               " CANNOT BE GIVEN TO THE MESHER, NODE " + std::to_string(lab));
      }
  for (auto* p = mm::headp.get(); p; p = p->next.get())
    if (p->ifix[0] < 0 || p->ifix[0] > 9 || p->ifix[1] < 0 || p->ifix[1] > 9)
      runen3("PRENUQ: FIXITY CODE CANNOT BE GIVEN TO THE MESHER, POLYLINE " + std::to_string(p->nfirst) +
             ":" + std::to_string(p->nlast));

  c_input::openfi(lu);
  std::string base(trim(name_db::output));
  std::string wd = prenuq_workdir();
  std::string ptype;
  if (const char* e = std::getenv("REMESH_PROBLEM_TYPE")) ptype = std::string(e).substr(0, 128);
  ptype = std::string(trim(ptype));
  if (ptype.empty()) ptype = "dravost_remesh";

  for (const char* h : {"*****SAVE MARK ", "*****SAVE STATE ", "MeshUntilEnd 1 ", "AllowAutomaticStructured 0 ",
                        "MaintainOldMesh 1 ", "NoMeshFrozenLayers 1 ", "AutomaticCorrectSizes 0 ",
                        "HighQualitySmoothing 0 ", "SizeTransitionsFactor 0.900000 ", "SurfaceMesher 1 ",
                        "VolumeMesher 0 ", "*****END SAVE STATE "})
    put(h);
  put(esc4 + "data defaults ProblemType " + ptype + " escape ");
  put(esc4 + "Files SaveAs ");
  put(wd + base + ".nuq");
  put("*****SAVE MARK .\\nuq\\" + base);

  // Boundary points, contour by contour from its start point.
  for (int l = 1; l <= ncont; ++l) {
    int s = first[std::size_t(l)], e = last[std::size_t(l)];
    mm::nstart = mm::lstrt(l);
    // With ltype 1 the contour becomes connected straight lines, closed by the Join below;
    // otherwise only points are made here, and the NURBS lines connect them later.
    put(esc4 + (mm::ltype == 1 ? "geometry create line " : "geometry create point "));
    auto point = [&](int j) { put(coord(cdbnd(1, j) * scale) + coord(cdbnd(2, j) * scale) + coord(0.0)); };
    // A contour with points 5 to 8 that starts at 7 is written as 7, 8, 5, 6.
    for (int j = mm::nstart; j <= e; ++j) point(j);
    for (int j = s; j < mm::nstart; ++j) point(j);
    if (mm::ltype == 1) put("Join " + fmt::I(s, 5));
  }

  std::vector<const mm::pline*> pl;
  for (auto* p = mm::headp.get(); p; p = p->next.get()) pl.push_back(p);
  // The smaller count keeps every index into pl and t within range.
  int np = std::min(mm::nplins, int(pl.size()));
  ptab t;
  t.c.assign(std::size_t(np), {});

  // The codes of the first point of every polyline that has a line: a
  // corner held in more directions than the lines that meet there keeps
  // them on its new node.
  auto point_conditions = [&] {
    for (int k = 1; k <= np; ++k) {
      // Row 3 is 0 for a side merged into another, so its vanished first point gets no condition.
      if (t(3, k) == 0) continue;
      int p = t(1, k);
      if (p < 1 || p > nelbnd) continue;
      if (ifx_b(1, p) != 0 || ifx_b(2, p) != 0) {
        put(point_cond + cond_text(ifx_b(1, p), ifx_b(2, p)));
        put(fmt::ld(p));
        put("escape ");
      }
    }
  };

  if (mm::ltype == 1) {
    int counter = 0;
    for (int l = 1; l <= ncont; ++l) counter += nlbnd(l);
    for (int k = 1; k <= np; ++k) {
      const auto* p = pl[std::size_t(k - 1)];
      put("escape ");
      put(esc4 + "geometry create polyline ");
      put(fmt::ld(std::to_string(p->nfirst) + ":" + std::to_string(p->nlast)));
      put("escape ");
      t(1, k) = p->nfirst;
      t(2, k) = p->nlast;
      t(3, k) = p->nfirst == p->nlast ? p->nfirst : ++counter;
      t(4, k) = p->fside ? 1 : 0;
    }
    for (int k = 1; k <= np; ++k) {
      const auto* p = pl[std::size_t(k - 1)];
      // All seven codes are tested although only two are passed on, so a polyline held only in a
      // later code still gets a condition, with zeros. A skipped one keeps 0 in rows 5 and 6.
      if (std::all_of(p->ifix, p->ifix + 7, [](int c) { return c == 0; })) continue;
      put(line_cond + cond_text(p->ifix[0], p->ifix[1]));
      put(fmt::ld(t(3, k)));
      put("escape ");
      t(5, k) = p->ifix[0];
      t(6, k) = p->ifix[1];
    }
    // In a zone this waits until the short sides are merged.
    if (!mm::r_elm_zone) point_conditions();
    if (np == 1) {
      put("escape ");
      put("escape escape escape utilities collapse model yes ");
      put("escape ");
      put("escape escape escape geometry delete point 1: ");
    }
  } else {
    int l = 1;
    for (int k = 1; k <= np; ++k) {
      const auto* p = pl[std::size_t(k - 1)];
      put("escape ");
      put(esc4 + "geometry create NurbsLine ");
      put("Join ");
      for (int j = p->nfirst; j <= p->nlast; ++j) put(fmt::ld(j));
      t(1, k) = p->nfirst;
      t(2, k) = p->nlast;
      // No lines exist before these, so line k is polyline k. Rows 4 to 6 stay 0; only the zone
      // steps read them, and the reader of the REMESH block sets ltype to 1 for a zone.
      t(3, k) = k;
      int closing = 0;
      // The last polyline of a contour ends at the contour's start point, any other at the first
      // point of the next polyline. With points 1 to 6 starting at 1, polylines 1:3 and 4:6 end at
      // 4 and 1.
      if (l <= ncont && p->nlast == last[std::size_t(l)]) {
        closing = mm::lstrt(l);
        ++l;
      } else {
        closing = k < np ? pl[std::size_t(k)]->nfirst : pl[0]->nfirst;
      }
      put("LastPoint ");
      put(fmt::ld(closing));
      put("escape ");
    }
    for (int k = 1; k <= np; ++k) {
      const auto* p = pl[std::size_t(k - 1)];
      put(line_cond + cond_text(p->ifix[0], p->ifix[1]));
      put(fmt::ld(k));
      put("escape ");
    }
  }

  // Surfaces: a contour whose box lies strictly inside another's joins its
  // surface when it lies on the inner side of that contour's tangent at the
  // closest pair of points.
  put("escape escape escape ");
  put(esc4 + "geometry create NurbsSurface ");
  std::vector<int> surf(std::size_t(ncont) + 1, 0);
  std::vector<char> done(std::size_t(ncont) + 1, 0);
  struct box {
    double x0, x1, y0, y1;
  };
  auto box_of = [&](int l) {
    box b{cdbnd(1, first[std::size_t(l)]), cdbnd(1, first[std::size_t(l)]), cdbnd(2, first[std::size_t(l)]),
          cdbnd(2, first[std::size_t(l)])};
    for (int j = first[std::size_t(l)]; j <= last[std::size_t(l)]; ++j) {
      b.x0 = std::min(b.x0, cdbnd(1, j));
      b.x1 = std::max(b.x1, cdbnd(1, j));
      b.y0 = std::min(b.y0, cdbnd(2, j));
      b.y1 = std::max(b.y1, cdbnd(2, j));
    }
    return b;
  };
  auto inside = [](const box& a, const box& b) { return a.x0 > b.x0 && a.x1 < b.x1 && a.y0 > b.y0 && a.y1 < b.y1; };
  int nsurf = 0;
  for (int i = 1; i <= ncont; ++i) {
    if (done[std::size_t(i)]) continue;
    surf[std::size_t(i)] = ++nsurf;
    done[std::size_t(i)] = 1;
    box bi = box_of(i);
    int si = first[std::size_t(i)], ei = last[std::size_t(i)];
    for (int j = 1; j <= ncont; ++j) {
      if (j == i) continue;
      box bj = box_of(j);
      if (!inside(bi, bj) && !inside(bj, bi)) continue;
      double best = -1.0, dx = 0.0, dy = 0.0;
      int a = si;
      // Tries every pair of points; a keeps the nearest point on contour i and (dx, dy) the step
      // from it to contour j.
      for (int p = si; p <= ei; ++p)
        for (int q = first[std::size_t(j)]; q <= last[std::size_t(j)]; ++q) {
          double ex = cdbnd(1, q) - cdbnd(1, p), ey = cdbnd(2, q) - cdbnd(2, p);
          double d = std::sqrt(ex * ex + ey * ey);
          if (best < 0.0 || d < best) {
            best = d;
            dx = ex;
            dy = ey;
            a = p;
          }
        }
      int nx = a == ei ? si : a + 1, pv = a == si ? ei : a - 1;
      // The mean of the two sides meeting at a, which is half the step from the point before to
      // the point after.
      double tx = ((cdbnd(1, nx) - cdbnd(1, a)) + (cdbnd(1, a) - cdbnd(1, pv))) / 2.0;
      double ty = ((cdbnd(2, nx) - cdbnd(2, a)) + (cdbnd(2, a) - cdbnd(2, pv))) / 2.0;
      // Negative means that contour j lies to the right of contour i's direction. With tangent (2,
      // 0) and step (0, -1) the value is -2 and they share a surface; with step (0, 1) it is 2 and
      // they do not.
      if (tx * dy - ty * dx < 0.0) {
        if (done[std::size_t(j)]) {
          // The number first given to contour i may then belong to no contour, which is why the
          // output loop below tests for any.
          surf[std::size_t(i)] = surf[std::size_t(j)];
        } else {
          surf[std::size_t(j)] = surf[std::size_t(i)];
          done[std::size_t(j)] = 1;
        }
      }
    }
  }
  for (int e = 1; e <= nsurf; ++e) {
    bool any = false;
    for (int l = 1; l <= ncont; ++l) {
      if (surf[std::size_t(l)] != e) continue;
      any = true;
      for (int k = 1; k <= np; ++k) {
        if (t(1, k) < mm::lstrt(l)) continue;
        // Leaving the loop here relies on polylines listed in rising point order. A contour of 4
        // points starting at 5 takes those within 5 to 8.
        if (t(2, k) >= mm::lstrt(l) + nlbnd(l)) break;
        put(fmt::ld(t(3, k)));
      }
    }
    if (any) put("escape ");
  }

  if (mm::r_elm_zone) {
    // One polyline per side: polyline k is the side from point k.
    auto row_ok = [&](int k) { return k >= 1 && k <= np; };
    auto dist = [&](int a, int b) {
      double ex = cdbnd(1, b) - cdbnd(1, a), ey = cdbnd(2, b) - cdbnd(2, a);
      return std::sqrt(ex * ex + ey * ey);
    };
    auto exists = [&](int k) { return row_ok(k) && t(3, k) != 0; };
    auto same = [&](int a, int b) { return t(5, a) == t(5, b) && t(6, a) == t(6, b); };
    auto cond_of = [&](int k) {
      if (t(5, k) != 0 || t(6, k) != 0) {
        put(line_cond + cond_text(t(5, k), t(6, k)));
        put(fmt::ld(t(3, k)));
        put("escape ");
      }
    };
    // This size and cdbnd are both unscaled, so their ratios need no scale.
    const double size = mm::r_elm_size;
    int counter = nelbnd;
    // Run order of a contour: from its start point to its last point, then
    // from its first point to the point before the start.
    auto run_of = [&](int l) {
      std::vector<int> r;
      for (int j = mm::lstrt(l); j <= last[std::size_t(l)]; ++j) r.push_back(j);
      for (int j = first[std::size_t(l)]; j < mm::lstrt(l); ++j) r.push_back(j);
      return r;
    };
    for (int l = 1; l <= ncont; ++l) {
      int s = first[std::size_t(l)], e = last[std::size_t(l)];
      auto nxt = [&](int j) { return j == e ? s : j + 1; };
      auto prv = [&](int j) { return j == s ? e : j - 1; };
      auto run = run_of(l);
      std::vector<int> pos(std::size_t(e) + 1, 0);
      for (std::size_t i = 0; i < run.size(); ++i) pos[std::size_t(run[i])] = int(i);
      for (std::size_t i = 0; i < run.size(); ++i) {
        int w = run[i];
        if (!exists(w) || t(4, w) != 1) continue;
        int n = nxt(w);
        bool shortside = dist(w, n) / size < 0.75;
        // A short free side is merged with the next one by removing the point n between them,
        // provided that both are free with equal codes and vertex() does not mark n as a corner.
        if (shortside && n != w && exists(n) && t(4, n) == 1 && !vertex(cdbnd, w, n, nxt(n)) && same(n, w)) {
          put("escape ");
          put(esc4 + "utilities Collapse points ");
          put(fmt::ld(n));
          t(1, n) = t(2, n) = t(3, n) = 0;
          int removed = 1, lastr = n, u = nxt(n);
          // Further points go while they lie within 1.25 sizes of w. With size 1 and points every
          // 0.5 along a straight line, the points at 0.5 and 1.0 go, the one at 1.5 stays, and
          // side w then runs from 0 to 1.5.
          while (u != w && dist(w, u) / size <= 1.25 && exists(u) && t(4, u) == 1 &&
                 !vertex(cdbnd, lastr, u, nxt(u)) && same(u, lastr)) {
            put(fmt::ld(u));
            t(1, u) = t(2, u) = t(3, u) = 0;
            ++removed;
            lastr = u;
            u = nxt(u);
          }
          put("escape ");
          counter += removed;
          t(3, w) = counter;
          t(2, w) = u;
          t(1, w) = w;
          cond_of(w);
          // A last removed point that comes before w in the run means the merging went round past
          // the start, so the contour is finished. Otherwise the loop resumes just after that
          // point.
          if (pos[std::size_t(lastr)] < pos[std::size_t(w)]) break;
          i = std::size_t(pos[std::size_t(lastr)]);
        } else if (shortside && !vertex(cdbnd, prv(w), w, n) && prv(w) != w && exists(prv(w)) &&
                   t(4, prv(w)) == 1 && same(prv(w), w)) {
          // The next side could not be joined, so the side before w absorbs this one: with w = 4,
          // point 4 goes and side 3 runs on to point 5.
          put("escape ");
          put(esc4 + "utilities Collapse points ");
          put(fmt::ld(w));
          t(1, w) = t(2, w) = t(3, w) = 0;
          put("escape ");
          int k = prv(w);
          while (!exists(k) && k != w) k = prv(k);
          if (exists(k)) {
            // The merged side has a new line number, so cond_of assigns its fixity condition
            // again.
            t(3, k) = ++counter;
            t(1, k) = k;
            t(2, k) = n;
            cond_of(k);
          }
        }
      }
    }
    point_conditions();
    put("escape ");
    put(esc4 + "Meshing Structured Lines ");
    for (int l = 1; l <= ncont; ++l) {
      int s = first[std::size_t(l)], e = last[std::size_t(l)];
      for (int w : run_of(l)) {
        if (!exists(w)) continue;
        int ndiv = 1;
        // A side that is not free keeps one division, so no new node is put on it.
        if (t(4, w) != 0) {
          int end = t(2, w) != t(1, w) ? t(2, w) : (w == e ? s : w + 1);
          // Rounded to the nearest count but at least 1: with size 1, a length of 2.6 gives 3
          // divisions and 0.4 gives 1.
          long r = std::lround(dist(w, end) / size);
          ndiv = r < 2 ? 1 : int(r);
        }
        put(fmt::ld(ndiv));
        put(fmt::ld(t(3, w)));
        put("escape ");
      }
    }
  }

  put("escape ");
  put(esc4 + (nnode == 4 ? "Meshing ElemType Quadril 1: " : "Meshing ElemType Triangle 1: "));
  put("escape ");
  put("escape ");
  put(esc4 + "Meshing Generate ");
  // Scaled like the coordinates, so that size and geometry agree.
  put(fmt::ld(mm::r_elm_size * scale));
  put(esc4 + "Files WriteCalcFile ");
  // run_nuq deletes a file of this same name before it starts the mesher, so the two names must
  // stay equal.
  put(wd + base + ".nms");
  put(esc4 + "Quit ");
  put("Yes");
  fio::close(lu);
}

}  // namespace vosk
