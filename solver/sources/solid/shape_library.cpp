// Shape functions, Jacobian, lumped masses and boundary faces of the 3-D
// solid families (see shape_library.h).
#include "solid/shape_library.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "auxil/loop_threads.h"
#include "input/fio.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "mainp/surf_db.h"
#include "matdb/mat_dba.h"

namespace vosk {

namespace {

// A failed write of the jacob5 report inside a parallel loop, made after it.
std::atomic<bool> jacob5_pending{false};

// The zero-volume report of jacob5, one write to each unit so that the
// lines of several threads never interleave.
void jacob5_report(const double* elcod, int nnode, int ielem) {
  const std::string text = zero_volume_report("jacob5", ielem, "", elcod, nnode);
  fio::screen(text);
  if (fio::write_line(lispa0::lures, text) == 0) return;
  if (in_parallel_loop()) {
    jacob5_pending.store(true);
    return;
  }
  runen2("");
}

// Corner signs of the hexahedron nodes in (s, t, q).
constexpr int hex_corner[8][3] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                                  {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};

// Face tables of the boundary search (node positions inside the element, each
// face ordered for an outward normal) and the largest face size.
constexpr int tet_faces[4][4] = {{1, 3, 2, 0}, {1, 2, 4, 0}, {2, 3, 4, 0}, {1, 4, 3, 0}};
constexpr int hex_faces[6][4] = {{1, 4, 3, 2}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 4, 8, 7}, {4, 1, 5, 8}, {5, 6, 7, 8}};

// The nodes of face j of element e collapsed to its distinct nodes in cyclic
// order (a node already taken is dropped); returns their number.
int face_nodes(const imat& lnods, int e, const int (*faces)[4], int nns, int j, int* nf) {
  int nnf = 0;
  for (int k = 0; k < nns; ++k) {
    const int n = lnods(faces[j][k], e);
    bool seen = false;
    for (int i = 0; i < nnf; ++i) seen = seen || nf[i] == n;
    if (!seen) nf[nnf++] = n;
  }
  return nnf;
}

}  // namespace

std::string zero_volume_report(std::string_view routine, int ielem, std::string_view tail, const double* elcod,
                               int nnode) {
  std::string text = "\n\n PROGRAM halted in SUBROUTINE " + std::string(routine) + "\n";
  text += fmt::X(11) + " zero or negative volume\n";
  text += fmt::X(10) + " element number " + fmt::I(ielem, 5) + std::string(tail) + "\n\n\n";
  text += fmt::X(5) + "coordinates of element nodes";
  for (int n = 1; n <= nnode; ++n) {
    text += '\n' + fmt::X(5) + fmt::I(n, 5);
    for (int i = 0; i < 3; ++i) text += fmt::E(elcod[(n - 1) * 3 + i], 15, 8);
  }
  return text;
}

void shape5(double* deriv, double* shape, double s, double t, double q, int nnode) {
  if (nnode == 4) {
    shape[0] = 1.0 - s - t - q;
    shape[1] = s;
    shape[2] = t;
    shape[3] = q;
    static constexpr double d[3][4] = {{-1, 1, 0, 0}, {-1, 0, 1, 0}, {-1, 0, 0, 1}};
    for (int j = 0; j < 3; ++j)
      for (int n = 0; n < 4; ++n) deriv[j * 4 + n] = d[j][n];
  } else if (nnode == 8) {
    // half-sums (1 -+ s)/2 ... by the sign of each corner coordinate
    const double hs[2] = {(1.0 - s) / 2.0, (1.0 + s) / 2.0};
    const double ht[2] = {(1.0 - t) / 2.0, (1.0 + t) / 2.0};
    const double hq[2] = {(1.0 - q) / 2.0, (1.0 + q) / 2.0};
    for (int n = 0; n < 8; ++n) {
      const int is = hex_corner[n][0] > 0, it = hex_corner[n][1] > 0, iq = hex_corner[n][2] > 0;
      shape[n] = hs[is] * ht[it] * hq[iq];
      deriv[n] = hex_corner[n][0] * ht[it] * hq[iq] / 2.0;
      deriv[8 + n] = hex_corner[n][1] * hs[is] * hq[iq] / 2.0;
      deriv[16 + n] = hex_corner[n][2] * hs[is] * ht[it] / 2.0;
    }
  }
}

bool jacob5_quiet(double* cartd, const double* deriv, double& jac, const double* elcod, int nnode) {
  double a[3][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};  // a[i][j] = d x_i / d xi_j
  for (int n = 0; n < nnode; ++n)
    for (int j = 0; j < 3; ++j) {
      const double d = deriv[j * nnode + n];
      for (int i = 0; i < 3; ++i) a[i][j] += elcod[n * 3 + i] * d;
    }
  // cofactors along the first column, then the rest of the adjugate
  const double c11 = a[1][1] * a[2][2] - a[1][2] * a[2][1];
  const double c21 = a[1][2] * a[2][0] - a[1][0] * a[2][2];
  const double c31 = a[1][0] * a[2][1] - a[1][1] * a[2][0];
  jac = a[0][0] * c11 + a[0][1] * c21 + a[0][2] * c31;
  if (!(jac > 0.0)) return false;
  const double r = 1.0 / jac;
  double b[3][3];  // b = J^-1
  b[0][0] = c11 * r;
  b[1][0] = c21 * r;
  b[2][0] = c31 * r;
  b[0][1] = (a[0][2] * a[2][1] - a[0][1] * a[2][2]) * r;
  b[1][1] = (a[0][0] * a[2][2] - a[0][2] * a[2][0]) * r;
  b[2][1] = (a[0][1] * a[2][0] - a[0][0] * a[2][1]) * r;
  b[0][2] = (a[0][1] * a[1][2] - a[0][2] * a[1][1]) * r;
  b[1][2] = (a[0][2] * a[1][0] - a[0][0] * a[1][2]) * r;
  b[2][2] = (a[0][0] * a[1][1] - a[0][1] * a[1][0]) * r;
  for (int n = 0; n < nnode; ++n) {
    const double d0 = deriv[n], d1 = deriv[nnode + n], d2 = deriv[2 * nnode + n];
    for (int k = 0; k < 3; ++k) cartd[k * nnode + n] = d0 * b[0][k] + d1 * b[1][k] + d2 * b[2][k];
  }
  return true;
}

void jacob5(double* cartd, const double* deriv, double& jac, const double* elcod, int nnode, int ielem, int& istop) {
  if (jacob5_quiet(cartd, deriv, jac, elcod, nnode)) return;
  jacob5_report(elcod, nnode, ielem);
  note_failed_element(ielem);
  istop = 1;
}

void jacob5_pending_stop() {
  if (!jacob5_pending.exchange(false)) return;
  runen2("");
}

void lumas5(int /*ndofn*/, int /*npoin*/, int nelem, int ngaus, int nnode, const imat& lnods, const ivec& matno,
            const rmat& coord, rmat& emass, const rvec& weigp, const rmat& shape, const rarr3& deriv, int iwrit,
            double& sumat) {
  const std::size_t nn = std::size_t(std::max(nnode, 0));
  std::vector<double> diagm(nn), elcod(3 * nn), cartd(3 * nn);
  int osec = -1;
  double dens = 0.0;
  double total = 0.0;
  for (int e = 1; e <= nelem; ++e) {
    const int isec = matno(e);
    if (isec == 0) continue;
    if (isec != osec) {
      if (isec < 1 || isec > int(mat_dba::psecs.size()) || !mat_dba::psecs(isec).p ||
          !mat_dba::psecs(isec).p->mtbas)
        runen3("LUMAS5: no section with a material at position " + std::to_string(isec));
      dens = mat_dba::get_dens(*mat_dba::psecs(isec).p);
      osec = isec;
    }
    if (dens == 0.0) continue;
    std::fill(diagm.begin(), diagm.end(), 0.0);
    for (int i = 1; i <= nnode; ++i)
      for (int d = 1; d <= 3; ++d) elcod[std::size_t((i - 1) * 3 + d - 1)] = coord(d, lnods(i, e));
    double vol = 0.0;
    for (int g = 1; g <= ngaus; ++g) {
      double jac = 0.0;
      int istop = 0;
      jacob5(cartd.data(), deriv.ptr(1, 1, g), jac, elcod.data(), nnode, e, istop);
      if (istop == 1) {
        const stop_element at({}, e);
        runen3("LUMAS5: zero or negative volume" + element_here());
      }
      const double dvol = jac * weigp(g);
      if (nnode == 8) {
        for (int i = 1; i <= nnode; ++i) diagm[std::size_t(i - 1)] += shape(i, g) * dvol;
      } else {
        for (int i = 1; i <= nnode; ++i) diagm[std::size_t(i - 1)] = dvol / nnode;
      }
      vol += dvol;
    }
    const double mass = vol * dens;
    total += mass;
    double sum = 0.0;
    for (double m : diagm) sum += m;
    const double f = mass / sum;
    for (int i = 1; i <= nnode; ++i) {
      const int n = lnods(i, e);
      for (int d = 1; d <= 3; ++d) emass(d, n) += f * diagm[std::size_t(i - 1)];
    }
  }
  if (iwrit == 1) wline(lispa0::lures, "\n\n Total Mass of Element 5:" + fmt::E(total, 15, 7));
  sumat += total;
}

void surf05(const imat& lnods, int nelem, int nnode) {
  const bool tet = nnode == 4;
  const int nface = tet ? 4 : 6, nns = tet ? 3 : 4;
  const int(*faces)[4] = tet ? tet_faces : hex_faces;

  // Every face with three or more distinct nodes, keyed by its sorted nodes.
  // Sorting by key, then element and face, lists the faces that share a key in the
  // order in which the element-by-element search would meet them.
  struct face_rec {
    std::array<int, 4> key;  // sorted distinct nodes, unused entries 0
    int e, j;
  };
  std::vector<face_rec> recs;
  recs.reserve(std::size_t(std::max(nelem, 0)) * std::size_t(nface));
  for (int e = 1; e <= nelem; ++e)
    for (int j = 0; j < nface; ++j) {
      int nf[4] = {0, 0, 0, 0};
      const int nnf = face_nodes(lnods, e, faces, nns, j, nf);
      if (nnf <= 2) continue;
      face_rec r{{nf[0], nf[1], nf[2], nf[3]}, e, j};
      for (int a = 1; a < nnf; ++a)  // insertion sort of the few nodes
        for (int b = a; b > 0 && r.key[std::size_t(b - 1)] > r.key[std::size_t(b)]; --b)
          std::swap(r.key[std::size_t(b - 1)], r.key[std::size_t(b)]);
      recs.push_back(r);
    }
  // (the records were made in element and face order, which a stable sort keeps)
  std::stable_sort(recs.begin(), recs.end(), [](const face_rec& a, const face_rec& b) { return a.key < b.key; });

  // interior(j, e): the face pairs with another. In face order, an unpaired
  // face takes the first unpaired face of a later element with its nodes.
  std::vector<std::uint8_t> interior(std::size_t(std::max(nelem, 0)) * std::size_t(nface), 0);
  auto at = [nface](int e, int j) { return std::size_t(e - 1) * std::size_t(nface) + std::size_t(j); };
  for (std::size_t g = 0; g < recs.size();) {
    std::size_t h = g + 1;
    while (h < recs.size() && recs[h].key == recs[g].key) ++h;
    for (std::size_t a = g; a < h; ++a) {
      if (interior[at(recs[a].e, recs[a].j)]) continue;
      for (std::size_t b = a + 1; b < h; ++b)
        if (recs[b].e > recs[a].e && !interior[at(recs[b].e, recs[b].j)]) {
          interior[at(recs[a].e, recs[a].j)] = interior[at(recs[b].e, recs[b].j)] = 1;
          break;
        }
    }
    g = h;
  }

  if (!surf_db::surfa) surf_db::surfa = surf_db::new_srf();
  cont_srf& s = *surf_db::surfa;
  surf_db::delete_seg(s.head, s.tail);
  int nseg = 0;
  for (int e = 1; e <= nelem; ++e)
    for (int j = 0; j < nface; ++j) {
      int nf[4] = {0, 0, 0, 0};
      const int nnf = face_nodes(lnods, e, faces, nns, j, nf);
      if (nnf <= 2 || interior[at(e, j)]) continue;
      auto seg = surf_db::new_seg();
      for (int k = 0; k < nnf; ++k) seg->nodes(k + 1) = nf[k];
      surf_db::add_seg(std::move(seg), s.head, s.tail);
      ++nseg;
    }
  s.nelem = nseg;
}

void hexa_heights(const double* elcod, double (&hv)[3][3], double (&h2)[3]) {
  // Vector areas S = (x3 - x1) x (x4 - x2) / 2 of the six faces, each
  // ordered for an outward normal, and the volume as the flux of x through
  // them: V = sum of centroid . S / 3, exact for bilinear faces.
  auto x = [elcod](int n, int i) { return elcod[(n - 1) * 3 + i]; };
  double area[6][3], vol = 0.0;
  for (int f = 0; f < 6; ++f) {
    const int* nf = hex_faces[f];
    double d1[3], d2[3], c[3];
    for (int i = 0; i < 3; ++i) {
      d1[i] = x(nf[2], i) - x(nf[0], i);
      d2[i] = x(nf[3], i) - x(nf[1], i);
      c[i] = 0.25 * (x(nf[0], i) + x(nf[1], i) + x(nf[2], i) + x(nf[3], i));
    }
    area[f][0] = 0.5 * (d1[1] * d2[2] - d1[2] * d2[1]);
    area[f][1] = 0.5 * (d1[2] * d2[0] - d1[0] * d2[2]);
    area[f][2] = 0.5 * (d1[0] * d2[1] - d1[1] * d2[0]);
    vol += c[0] * area[f][0] + c[1] * area[f][1] + c[2] * area[f][2];
  }
  vol /= 3.0;
  // face pairs of the hex_faces table: bottom and top, 2 and 4, 3 and 5
  static constexpr int pairs[3][2] = {{0, 5}, {1, 3}, {2, 4}};
  for (int p = 0; p < 3; ++p) {
    const double* a = area[pairs[p][0]];
    const double* b = area[pairs[p][1]];
    const double na = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
    const double nb = std::sqrt(b[0] * b[0] + b[1] * b[1] + b[2] * b[2]);
    const double* big = na >= nb ? a : b;
    const double top = std::max(na, nb);
    h2[p] = 0.0;
    for (int i = 0; i < 3; ++i) hv[p][i] = 0.0;
    if (!(vol > 0.0) || !(top > 0.0)) continue;
    const double h = vol / top;
    h2[p] = h * h;
    for (int i = 0; i < 3; ++i) hv[p][i] = big[i] / top * h;
  }
}

void compare_faces(int nnf, const int* nf, const int* nf2, bool& flag) {
  for (int i = 0; i < nnf; ++i) {
    bool found = false;
    for (int k = 0; k < nnf && !found; ++k) found = nf[i] == nf2[k];
    if (!found) {
      flag = false;
      return;
    }
  }
  flag = true;
}

}  // namespace vosk
