// Surface loads: the SURFACE_LOAD block of a load set (dsurf0) and the nodal
// forces of its faces (dsurf1): nodal pressures acting along one direction,
// given in the global system or in the local frame of the face, integrated
// exactly on flat triangles (6-node faces as four of them) and by 2 x 2
// Gauss points on quadrilaterals.
#include <algorithm>
#include <cmath>
#include <string>

#include "auxil/shape_functions.h"
#include "auxil/vector_helpers.h"
#include "input/c_input.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "loads/edge_surface.h"

namespace vosk {

namespace {

void face_out(const std::string& s) { wline(lispa0::lures, s); }


std::unique_ptr<loa_db::srf_nod> face_card(int nnode, char dflt, int ndime) {
  auto f = std::make_unique<loa_db::srf_nod>();
  int pw = 0;
  if (c_input::exists("L", pw))
    f->systm3 = 'L';
  else if (c_input::exists("G", pw))
    f->systm3 = 'G';
  else
    f->systm3 = dflt;
  int pn = 0;
  double v = 0.0;
  int nn = nnode;
  if (c_input::exists("NN", pn, v)) {
    nn = loa_db::card_int(v, "DSURF0: A FACE HAS AT MOST 6 NODES");
    pw = pn;
  }
  if (nn < 1 || nn > 6) runend("DSURF0: A FACE HAS AT MOST 6 NODES");
  f->nn3 = nn;
  const int npos = std::min(lispa0::nwopa, lispa0::maxpos);
  for (int k = 1; k <= nn; ++k) {
    const int p = pw + k;
    if (p > lispa0::maxpos || !lispa0::words(p).empty()) runend("DSURF0: ERROR reading face nodes");
    f->lnod3[k - 1] = loa_db::card_int(lispa0::param(p), "DSURF0: ERROR reading face nodes");
  }
  int last = pw + nn;
  const int nvert = nn <= 4 ? nn : nn / 2;

  double d[3] = {};
  const char* keys[3] = {"DX", "DY", "DZ"};
  for (int i = 0; i < 3; ++i) {
    int p = 0;
    double dv = 0.0;
    if (c_input::exists(keys[i], p, dv)) {
      d[i] = dv;
      last = std::max(last, p);
    }
  }
  double m = 0.0;
  vecuni(ndime, d, m);
  if (m == 0.0) {
    d[0] = d[1] = 0.0;
    d[2] = 1.0;
  }
  for (int i = 0; i < ndime; ++i) f->direc3[i] = d[i];

  rvec vals(6);
  int nv = std::max(0, npos - last);
  if (nv > nn) runend("DSURF0: MORE PRESSURES THAN FACE NODES");
  if (nv > 0) {
    for (int k = 1; k <= nv; ++k) vals(k) = lispa0::param(last + k);
  } else {
    c_input::rdfrre("DSURF0", vals, nv, nvert);
    nv = std::min(nv, nvert);
  }
  if (nv == 1) {
    for (int k = 0; k < nn; ++k) f->press3[k] = vals(1);
  } else {
    for (int k = 1; k <= nv; ++k) f->press3[k - 1] = vals(k);
    if (nn > nvert) {
      // Mid-side pressures from the vertices: side i runs from vertex i to
      // vertex i+1, the last side back to vertex 1.
      for (int i = 1; i < nvert; ++i) f->press3[nvert + i - 1] = (f->press3[i - 1] + f->press3[i]) / 2.0;
      f->press3[nn - 1] = (f->press3[nvert - 1] + f->press3[0]) / 2.0;
    }
  }
  return f;
}

void face_lines(int k, const loa_db::srf_nod& f, const int* nodes) {
  std::string l = " FACE" + fmt::I(k, 3) + " Sys= " + std::string(1, f.systm3) + " NN=" + fmt::I(f.nn3, 2) + " DIR";
  for (int i = 0; i < 3; ++i) l += fmt::F(f.direc3[i], 6, 3);
  l += " Nodes";
  for (int i = 0; i < f.nn3; ++i) l += fmt::I(nodes[i], 6);
  face_out(l);
  std::string p = " Nodal p ";
  for (int i = 0; i < f.nn3; ++i) p += fmt::E(f.press3[i], 12, 3);
  face_out(p);
}

// The load direction in the global system: for a local face the frame of
// the unit normal n (e3 = n, e1 horizontal, e2 = n x e1; the global x and y
// axes when n lies within the tolerance of the z axis).
void face_direction(char systm, const double* n, const double* direc, double* gldir) {
  if (systm != 'L') {
    std::copy(direc, direc + 3, gldir);
    return;
  }
  double e1[3], e2[3];
  const double h = n[0] * n[0] + n[1] * n[1];
  if (h < 1.0e-05) {
    e1[0] = 1.0, e1[1] = 0.0, e1[2] = 0.0;
    e2[0] = 0.0, e2[1] = 1.0, e2[2] = 0.0;
  } else {
    e1[0] = -n[1], e1[1] = n[0], e1[2] = 0.0;
    e2[0] = -n[0] * n[2], e2[1] = -n[1] * n[2], e2[2] = h;
    double m = 0.0;
    vecuni(3, e1, m);
    vecuni(3, e2, m);
  }
  for (int i = 0; i < 3; ++i) gldir[i] = direc[0] * e1[i] + direc[1] * e2[i] + direc[2] * n[i];
}

// A flat triangle a, b, c (indices into the face's nodes), exact for linear
// pressures: node i gets |(xb - xa) x (xc - xa)| / 24 (2 p_i + p_j + p_k).
void face_triangle(int a, int b, int c, const double* x, const double* p, char systm, const double* direc,
                   double* rload) {
  double u[3], w[3], n[3];
  for (int i = 0; i < 3; ++i) {
    u[i] = x[b * 3 + i] - x[a * 3 + i];
    w[i] = x[c * 3 + i] - x[a * 3 + i];
  }
  double area = 0.0;
  vecvet3(u, w, n, area);
  area /= 24.0;
  double gldir[3];
  face_direction(systm, n, direc, gldir);
  const int nd[3] = {a, b, c};
  for (int k = 0; k < 3; ++k) {
    const int i = nd[k], j = nd[(k + 1) % 3], l = nd[(k + 2) % 3];
    const double q = area * (2.0 * p[i] + p[j] + p[l]);
    for (int d = 0; d < 3; ++d) rload[i * 3 + d] += q * gldir[d];
  }
}

}  // namespace

void dsurf0(int& nsurf, int ndime, int iwrit, std::unique_ptr<loa_db::srf_nod>& heads, loa_db::srf_nod*& tails) {
  c_input::listen("DSURF0");
  nsurf = 0;
  if (!c_input::exists("SURF")) {
    c_input::backs = true;
    return;
  }
  if (ndime != 3) runend("DSURF0: SURFACE LOADS NEED A 3-D MODEL");
  int nnode = 3;
  char dflt = 'L';
  loa_block_defaults(nnode, dflt);
  for (;;) {
    c_input::listen("DSURF0");
    if (c_input::exists("ENDSUR")) break;
    loa_db::add_rec(face_card(nnode, dflt, ndime), heads, tails);
    ++nsurf;
  }
  if (iwrit == 1) {
    face_out("List of loaded Faces read in this strategy");
    int k = 0;
    for (const loa_db::srf_nod* f = heads.get(); f; f = f->next.get()) face_lines(++k, *f, f->lnod3.data());
  }
}

void dsurf1(int nsurf, int ndime, int ndofn, int npoin, int iwrit, const rmat& coord, double* loadv,
            const loa_db::srf_nod* heads) {
  (void)npoin;
  if (iwrit == 1) {
    face_out("No. of Loaded Surfaces =" + fmt::I(nsurf, 5));
    face_out("list of loaded Faces  and Applied loads");
  }
  int count = 0;
  for (const loa_db::srf_nod* f = heads; f; f = f->next.get()) {
    ++count;
    const int nn = f->nn3;
    if (nn != 3 && nn != 4 && nn != 6) runend("DSURF1:ERROR NN can be only 3 4 6");
    int nodes[6] = {};
    for (int k = 0; k < nn; ++k)
      nodes[k] = loa_node_number(f->lnod3[k], "ERROR IN SURFACE LOAD INPUT DATA, non-existent",
                                 "LOADPL: SURFACE LOAD NOT IN THE RANGE");
    double direc[3] = {};
    for (int i = 0; i < std::min(ndime, 3); ++i) direc[i] = f->direc3[i];
    double m = 0.0;
    vecuni(3, direc, m);
    if (m == 0.0) direc[2] = 1.0;
    const double* p = f->press3.data();
    if (iwrit == 1) face_lines(count, *f, nodes);

    double x[18] = {}, rload[18] = {};
    for (int k = 0; k < nn; ++k)
      for (int i = 0; i < std::min(ndime, 3); ++i) x[k * 3 + i] = coord(i + 1, nodes[k]);

    if (nn == 3) {
      face_triangle(0, 1, 2, x, p, f->systm3, direc, rload);
    } else if (nn == 6) {
      // Four flat sub-triangles (1, 6, 4), (2, 4, 5), (3, 5, 6), (4, 6, 5):
      // the corner of each with its neighbouring mid-side nodes, and the
      // middle one, all with the face's orientation.
      const int ii[4] = {5, 3, 4, 5}, kk[4] = {3, 4, 5, 4};
      for (int g = 0; g < 4; ++g) face_triangle(g, kk[g], ii[g], x, p, f->systm3, direc, rload);
    } else {
      const double gp = 0.577350269189626;
      const double s[2] = {-gp, gp};
      for (int jt = 0; jt < 2; ++jt)
        for (int js = 0; js < 2; ++js) {
          double shape[4], deriv[8];
          shape3(deriv, shape, s[js], s[jt], 4);
          double a1[3] = {}, a2[3] = {}, n[3];
          for (int k = 0; k < 4; ++k)
            for (int i = 0; i < 3; ++i) {
              a1[i] += deriv[k] * x[k * 3 + i];
              a2[i] += deriv[4 + k] * x[k * 3 + i];
            }
          double area = 0.0;
          vecvet3(a1, a2, n, area);
          double gldir[3];
          face_direction(f->systm3, n, direc, gldir);
          double pg = 0.0;
          for (int k = 0; k < 4; ++k) pg += shape[k] * p[k];
          for (int k = 0; k < 4; ++k)
            for (int d = 0; d < 3; ++d) rload[k * 3 + d] += shape[k] * pg * area * gldir[d];
        }
    }
    for (int k = 0; k < nn; ++k)
      for (int i = 0; i < std::min(ndime, 3); ++i) loadv[std::size_t(nodes[k] - 1) * ndofn + i] += rload[k * 3 + i];
  }
}

}  // namespace vosk
