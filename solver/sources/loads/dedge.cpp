// Edge loads: the EDGE_LOAD block of a load set (dedge0) and the nodal
// forces of its edges (dedge1), the load interpolated along each line of 2
// or 3 nodes and integrated by Gauss points, in the global system or in the
// local frame of the edge, with the circumference of an axisymmetric model.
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

void edge_out(const std::string& s) { wline(lispa0::lures, s); }


// The system letter of a card: 'L' with a word beginning with L, else 'G'
// with one beginning with G, else dflt; pos receives the word's position (0
// when neither is there).
char edge_system(char dflt, int& pos) {
  pos = 0;
  if (c_input::exists("L", pos)) return 'L';
  if (c_input::exists("G", pos)) return 'G';
  return dflt;
}

// One edge card: the system, the nodes, the reference point and the load
// vectors.
std::unique_ptr<loa_db::edg_nod> edge_card(int nnode, char dflt, int ndime) {
  auto e = std::make_unique<loa_db::edg_nod>();
  int pw = 0;
  e->systm2 = edge_system(dflt, pw);
  int last = 0;  // position of the last item before the load values
  auto label_at = [](int pos) {
    if (pos < 1 || pos > lispa0::maxpos) runend("DEDGE0: NODE LABEL OUT OF RANGE");
    return loa_db::card_int(lispa0::param(pos), "DEDGE0: NODE LABEL OUT OF RANGE");
  };
  int p1 = 0;
  if (c_input::exists("N1", p1)) {
    int p2 = 0, p3 = 0;
    if (!c_input::exists("N2", p2)) runend("DEDGE0: Specifiy Second node N2");
    e->lnod2[0] = label_at(p1);
    e->lnod2[1] = label_at(p2);
    e->nn2 = 2;
    last = std::max(p1, p2);
    if (c_input::exists("N3", p3)) {
      e->lnod2[2] = label_at(p3);
      e->nn2 = 3;
      last = std::max(last, p3);
    }
  } else {
    e->nn2 = nnode;
    for (int k = 1; k <= nnode; ++k) e->lnod2[k - 1] = label_at(pw + k);
    last = pw + nnode;
  }
  if (ndime == 3 && e->systm2 == 'L') {
    const char* keys[3] = {"X", "Y", "Z"};
    for (int i = 0; i < 3; ++i) {
      int p = 0;
      double v = 0.0;
      if (c_input::exists(keys[i], p, v)) {
        e->xa[i] = v;
        last = std::max(last, p);
      }
    }
  }
  const int maxv = e->nn2 * ndime;
  rvec vals(maxv);
  int nv = std::max(0, std::min(lispa0::nwopa, lispa0::maxpos) - last);
  if (nv > maxv) runend("DEDGE0: MORE LOAD VALUES THAN THE EDGE NODES CAN TAKE");
  if (nv > 0) {
    for (int k = 1; k <= nv; ++k) vals(k) = lispa0::param(last + k);
  } else {
    c_input::rdfrre("DEDGE0", vals, nv, maxv);
    nv = std::min(nv, maxv);
  }
  for (int n = 0; n < e->nn2; ++n)
    for (int i = 0; i < ndime; ++i) {
      const int k = nv == ndime ? i + 1 : n * ndime + i + 1;
      e->press2[n][i] = k <= nv ? vals(k) : 0.0;
    }
  return e;
}

void edge_line(const int* nodes, int nn, const double* vecs, int ndime) {
  std::string l = " nodes ";
  for (int k = 0; k < nn; ++k) l += fmt::I(nodes[k], 7);
  for (int k = 0; k < nn * ndime; ++k) l += fmt::F(vecs[k], 10, 3);
  edge_out(l);
}

}  // namespace

void loa_block_defaults(int& nnode, char& dflt) {
  int pos = 0;
  double v = 0.0;
  if (c_input::exists("NNODE", pos, v)) nnode = loa_db::card_int(v, "LOADPL: NNODE OUT OF RANGE");
  dflt = c_input::exists("G") && !c_input::exists("L") ? 'G' : 'L';
}

void dedge0(int& nedge, int ndime, int iwrit, std::unique_ptr<loa_db::edg_nod>& heade, loa_db::edg_nod*& taile) {
  c_input::listen("DEDGE0");
  nedge = 0;
  if (!c_input::exists("EDGE")) {
    c_input::backs = true;
    return;
  }
  int nnode = 2;
  char dflt = 'L';
  loa_block_defaults(nnode, dflt);
  if (nnode != 2 && nnode != 3) runend("DEDGE0: AN EDGE HAS 2 OR 3 NODES");
  for (;;) {
    c_input::listen("DEDGE0");
    if (c_input::exists("ENDEDG")) break;
    loa_db::add_rec(edge_card(nnode, dflt, ndime), heade, taile);
    ++nedge;
  }
  if (iwrit == 1) {
    edge_out("List of Loaded Edges and Applied Loads");
    for (const loa_db::edg_nod* e = heade.get(); e; e = e->next.get()) {
      double vecs[9];
      for (int n = 0; n < e->nn2; ++n)
        for (int i = 0; i < ndime; ++i) vecs[n * ndime + i] = e->press2[n][i];
      edge_line(e->lnod2.data(), e->nn2, vecs, ndime);
    }
  }
}

void dedge1(int nedge, int ntype, int ndime, int ndofn, int npoin, int iwrit, const rmat& coord, double* loadv,
            const loa_db::edg_nod* heade) {
  (void)npoin;
  constexpr double twopi = 6.283185307179586;
  if (iwrit == 1) {
    edge_out(" Number of loaded edges " + fmt::I(nedge, 5));
    edge_out("List of Loaded Edges and Applied Loads");
  }
  for (const loa_db::edg_nod* e = heade; e; e = e->next.get()) {
    const int nn = e->nn2;
    double xa[3] = {};
    if (ndime == 3 && e->systm2 == 'L') std::copy(e->xa.begin(), e->xa.end(), xa);
    int nodes[3] = {};
    for (int k = 0; k < nn; ++k)
      nodes[k] = loa_node_number(e->lnod2[k], "ERROR IN EDGE LOAD INPUT DATA, non-existent",
                                 "LOADPL: EDGE LOAD NOT IN THE RANGE");
    double press[9] = {}, x[9] = {}, rload[9] = {};
    for (int k = 0; k < nn; ++k)
      for (int i = 0; i < ndime; ++i) {
        press[k * ndime + i] = e->press2[k][i];
        x[k * ndime + i] = coord(i + 1, nodes[k]);
      }
    if (iwrit == 1) edge_line(nodes, nn, press, ndime);

    double weigh[3], posgp[3], shape[9], deriv[9];
    shape9(weigh, posgp, shape, deriv, nn, nn);
    for (int g = 0; g < nn; ++g) {
      const double* sh = shape + g * nn;
      const double* dr = deriv + g * nn;
      double t[3] = {}, pg[3] = {}, gpcod[3] = {}, px[3] = {};
      for (int k = 0; k < nn; ++k)
        for (int i = 0; i < ndime; ++i) {
          t[i] += dr[k] * x[k * ndime + i];
          pg[i] += sh[k] * press[k * ndime + i];
          gpcod[i] += sh[k] * x[k * ndime + i];
        }
      double len = 0.0;
      vecuni(ndime, t, len);
      double dvolu = weigh[g] * len;
      if (ndime == 2) {
        if (e->systm2 == 'L') {
          // The first component along the tangent turned 90 degrees
          // counter-clockwise, the second along the tangent.
          px[0] = -pg[0] * t[1] + pg[1] * t[0];
          px[1] = pg[0] * t[0] + pg[1] * t[1];
        } else {
          px[0] = pg[0];
          px[1] = pg[1];
        }
        if (ntype == 3) dvolu *= twopi * gpcod[0];
      } else if (e->systm2 == 'L') {
        // e1 along the edge, e3 towards the reference point, e2 = e3 x e1.
        double e3[3] = {xa[0] - gpcod[0], xa[1] - gpcod[1], xa[2] - gpcod[2]};
        const double along = e3[0] * t[0] + e3[1] * t[1] + e3[2] * t[2];
        for (int i = 0; i < 3; ++i) e3[i] -= along * t[i];
        double m = 0.0;
        vecuni(3, e3, m);
        double e2[3];
        vecpro(e3, t, e2);
        for (int i = 0; i < 3; ++i) px[i] = pg[0] * t[i] + pg[1] * e2[i] + pg[2] * e3[i];
      } else {
        for (int i = 0; i < 3; ++i) px[i] = pg[i];
      }
      for (int k = 0; k < nn; ++k)
        for (int i = 0; i < ndime; ++i) rload[k * ndime + i] += sh[k] * px[i] * dvolu;
    }
    for (int k = 0; k < nn; ++k)
      for (int i = 0; i < ndime; ++i) loadv[std::size_t(nodes[k] - 1) * ndofn + i] += rload[k * ndime + i];
  }
}

}  // namespace vosk
