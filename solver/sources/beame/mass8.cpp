// Lumped masses of the BEAM sets (task LUMASS).
//
// Each node takes rho A times its share of the element length,
// trmas(n) = sum_g N_n(g) jac(g) w(g), on its translations, and on its
// rotations the inertias per length times the same share: torsion
// rho (I2 + I3), bending 4 rho I2 and 4 rho I3. An element that is long
// against its section (c jac(1) >= 1, c = sqrt(A / (2 I))) takes
// jac(1)^2 rho A / 2 for a bending inertia instead, which keeps the
// rotations from setting a shorter critical step than the translations.
#include <algorithm>
#include <cmath>

#include "beame/ele08_db.h"
#include "mainp/step_setter.h"
#include "solid/nodal_step.h"
#include "mainp/ctrl_db.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "matdb/mat_dba.h"
#include "matdb/prop_slots.h"

namespace vosk::ele08_db {

namespace {

// The masses per length of a section, its density enlarged by mscal: rho A
// and the rotational inertias per length of bending about the local axes 2
// and 3 of an element of Jacobian j1 (see the head of this file), with
// rhoi = rho I and c = sqrt(A / (2 I)).
struct beam_inertia8 {
  double rhoa = 0.0, rhoi2 = 0.0, rhoi3 = 0.0, c2 = 0.0, c3 = 0.0;
  void load(const rvec& p, double mscal) {
    namespace s = slots::beam;
    const double rho = p(s::r_dens) * mscal / p(s::r_young);
    rhoa = p(s::r_ea) * rho;
    rhoi2 = p(s::r_ei2) * rho;
    rhoi3 = p(s::r_ei3) * rho;
    c2 = std::sqrt(0.5 * p(s::r_ea) / p(s::r_ei2));
    c3 = std::sqrt(0.5 * p(s::r_ea) / p(s::r_ei3));
  }
  static double bending(double j1, double rhoa, double rhoi, double c) {
    return c * j1 >= 1.0 ? j1 * j1 * rhoa * 0.5 : rhoi;
  }
  double i2(double j1) const { return bending(j1, rhoa, rhoi2, c2); }
  double i3(double j1) const { return bending(j1, rhoa, rhoi3, c3); }
};

// The shares of the element's length of its nodes, sum_g N_n jac w, and
// the length.
double length_shares8(const ele08& e, int ngaus, int nnode, const rvec& weigh, const rmat& shape,
                      double (&share)[beam_most_nodes]) {
  double length = 0.0;
  for (int g = 1; g <= ngaus; ++g) {
    const double dl = e.jac(g) * weigh(g);
    length += dl;
    for (int n = 1; n <= nnode; ++n) share[n - 1] += shape(n, g) * dl;
  }
  return length;
}

}  // namespace

void lumas8(int ndime, int nelem, int iwrit, int nnode, int ngaus, int axesc, const std::unique_ptr<ele08>& heade,
            const rvec& weigh, rmat& emass, const rmat& shape, double& sumat) {
  int osec = -1;
  beam_inertia8 in;
  double total = 0.0;
  const int nrot = 6 - ndime;
  int k = 0;
  for (const ele08* e = heade.get(); e && k < nelem; e = e->next.get(), ++k) {
    if (e->matno != osec) {
      in.load(mat_dba::psecs(e->matno).p->rprop, 1.0);
      osec = e->matno;
    }
    const double j1 = e->jac(1);
    const double i2 = in.i2(j1), i3 = in.i3(j1), rhoa = in.rhoa;
    double trmas[beam_most_nodes] = {};
    const double length = length_shares8(*e, ngaus, nnode, weigh, shape, trmas);
    for (int n = 1; n <= nnode; ++n) {
      const double rotms[3] = {(i2 + i3) * trmas[n - 1], 4.0 * i2 * trmas[n - 1], 4.0 * i3 * trmas[n - 1]};
      double inert[3];
      if (axesc < 1) {
        std::copy(rotms, rotms + 3, inert);
      } else {
        // the row sums of L diag(rotms) L^T, L the node's local system
        const double* l = &e->llbd(1, 1, std::min(axesc, n));
        for (int j = 0; j < 3; ++j) {
          inert[j] = 0.0;
          for (int c = 0; c < 3; ++c) inert[j] += l[j + 3 * c] * rotms[c] * (l[3 * c] + l[1 + 3 * c] + l[2 + 3 * c]);
        }
      }
      const int node = e->lnods(n);
      for (int i = 1; i <= ndime; ++i) emass(i, node) += rhoa * trmas[n - 1];
      for (int i = 1; i <= nrot; ++i) emass(ndime + i, node) += inert[i - 1];
    }
    total += rhoa * length;
  }
  if (iwrit == 1) {
    wline(lispa0::lures, "");
    wline(lispa0::lures, "");
    wline(lispa0::lures, "  Total mass for Beam element :" + fmt::E(total, 15, 7));
  }
  sumat += total;
}

// The stable increment of each element, 2 / omega, from a bound of its
// highest frequency with the masses lumas8 gives its nodes: m_n = rho A s_n
// on the translations, on the rotations J_n = 4 i s_n (bending about each
// local axis, i that axis's inertia per length) and (i2 + i3) s_n
// (torsion), s_n = sum_g N_n jac w its share of the length. Each strain of
// a point g is a row a_g of derivatives, so a rigidity k over the length
// dl_g = jac w stores k dl_g (a_g . u)^2 / 2, and the highest frequency of
// that part is at most sum_g k dl_g sum_n a_gn^2 / M_n (the trace of its
// M^-1 K): with b_n = dN_n / ds,
//   axial    EA sum_g dl_g sum_n b_n^2 / m_n,
//   torsion  GJ sum_g dl_g sum_n b_n^2 / Jt_n,
//   bending  EI sum_g dl_g sum_n b_n^2 / J_n, and its shear, whose strain
//            is w' - theta: GA sum_g dl_g sum_n (b_n^2 / m_n + N_n^2 / J_n).
// For the straight element these parts are independent, so omega^2 is at
// most the largest of the axial, the torsional and, about each axis,
// bending plus shear (the larger shear rigidity of the two). A two-node
// element of one point gets exactly its stretch and its shear, so that the
// bound follows the rotational inertia where it governs (a short or stocky
// element's shear against its rotations); the three-node element's trace
// is 1.5 times its highest axial frequency squared (its step 0.82 of the
// element's own). An element whose tangent stands off its section axis 1
// (stran(1:3) = L^T x' not along axis 1: a chain bent at its nodes, its
// elements sharing the nodal triads) has rotations in its axial strain,
// of weight sin a, a that angle: the bound adds EA sin^2 a
// sum_g dl sum_n N_n^2 / J_n, the smaller bending inertia's, to the
// largest part (the axial part then shares rotations with the bending and
// shear). The lengths follow the
// current chord: the derivatives scale by chord0 / chord, the lengths by its
// inverse. The density is enlarged by the mass-scaling factor. Each
// element's step then grows with its shares of its nodes' masses (its
// translational masses and its smaller bending inertias, each kind sharing
// apart, the smaller growth taken, and of that the root; solid/nodal_step.h):
// a short element amid long ones, whose nodes carry their masses, is no
// longer held to its own (a helix of unequal elements ran stable to 1.28
// times its step, a short element between long ones to 1.34).
void deltc8(int nelem, int ndime, int nnode, int ngaus, double& deltc, const std::unique_ptr<ele08>& heade,
            const rmat& coord, const rvec& weigh, const rmat& shape, const rmat& deriv) {
  namespace s = slots::beam;
  int osec = -1;
  double ea = 0.0, gj = 0.0, ei2 = 0.0, ei3 = 0.0, ga = 0.0;
  beam_inertia8 in;
  thread_local nodal_step_shares shares;
  shares.start(int(coord.size(2)));
  // pass 0 gathers the nodes' masses and demands, pass 1 takes each
  // element's step grown by its shares of them
  for (int pass = 0; pass < 2; ++pass) {
    int k = 0;
    for (const ele08* e = heade.get(); e && k < nelem; e = e->next.get(), ++k) {
      if (e->matno != osec) {
        const rvec& p = mat_dba::psecs(e->matno).p->rprop;
        in.load(p, ctrl_db::mscal);
        ea = p(s::r_ea);
        gj = p(s::r_gj);
        ei2 = p(s::r_ei2);
        ei3 = p(s::r_ei3);
        ga = std::max(p(s::r_ga2), p(s::r_ga3));
        osec = e->matno;
      }
      const double j1 = e->jac(1);
      if (!(j1 > 0.0)) continue;  // not set up
      const double i2 = in.i2(j1), i3 = in.i3(j1), rhoa = in.rhoa;
      double share[beam_most_nodes] = {};
      const double length = length_shares8(*e, ngaus, nnode, weigh, shape, share);
      const int a = e->lnods(1), b = e->lnods(nnode);
      double l2 = 0.0;
      for (int i = 1; i <= ndime; ++i) l2 += (coord(i, b) - coord(i, a)) * (coord(i, b) - coord(i, a));
      // the chord of the set-up geometry is the length of its straight element
      const double stretch = std::sqrt(l2) / length;
      if (!(stretch > 0.0)) continue;
      double ax = 0.0, rot = 0.0, tors = 0.0, b2 = 0.0, b3 = 0.0;  // the sums over the points
      double s2 = 0.0;  // the largest sin^2 of the angle between a point's tangent and its section axis 1
      for (int g = 1; g <= ngaus; ++g) {
        const double dl = e->jac(g) * weigh(g);
        const double t1 = e->stran(1, g), t2 = e->stran(2, g), t3 = e->stran(3, g);
        const double tt = t1 * t1 + t2 * t2 + t3 * t3;
        if (tt > 0.0) s2 = std::max(s2, (t2 * t2 + t3 * t3) / tt);
        for (int n = 1; n <= nnode; ++n) {
          if (!(share[n - 1] > 0.0)) continue;
          const double d = deriv(n, g) / e->jac(g), nn = shape(n, g);
          ax += dl * d * d / (rhoa * share[n - 1]);
          tors += dl * d * d / ((i2 + i3) * share[n - 1]);
          b2 += dl * d * d / (4.0 * i2 * share[n - 1]);
          b3 += dl * d * d / (4.0 * i3 * share[n - 1]);
          rot += dl * nn * nn / share[n - 1];
        }
      }
      // the derivatives' terms scale by 1 / stretch, the shape functions' by stretch
      const double inv = 1.0 / stretch;
      const double shear_ax = ga * ax * inv;
      double w = std::max(ea * ax, gj * tors) * inv;
      w = std::max(w, ei2 * b2 * inv + shear_ax + ga * rot * stretch / (4.0 * i2));
      w = std::max(w, ei3 * b3 * inv + shear_ax + ga * rot * stretch / (4.0 * i3));
      // A tangent off the section axis 1 (a chain bent at its nodes, whose
      // nodal triads the elements share) turns the axial strain by the
      // rotations too, weighted by that angle's sine: the axial part gains
      // its rotational trace, and it no longer stands apart from the
      // bending and shear, which share those rotations.
      w += ea * s2 * rot * stretch / (4.0 * std::min(i2, i3));
      if (!(w > 0.0)) continue;
      const double dt2 = 4.0 / w;
      // the translational masses, and the smaller bending inertia's
      double mt[beam_most_nodes], mr[beam_most_nodes];
      int nodes[beam_most_nodes];
      for (int n = 0; n < nnode; ++n) {
        nodes[n] = e->lnods(n + 1);
        mt[n] = rhoa * share[n];
        mr[n] = 4.0 * std::min(i2, i3) * share[n];
      }
      if (pass == 0) {
        for (int n = 0; n < nnode; ++n) {
          shares.add(nodes[n], 0, mt[n], dt2);
          shares.add(nodes[n], 1, mr[n], dt2);
        }
        continue;
      }
      // half the growth of the squared step (its root): a short element
      // between long ones, the whole growth taken, ran unstable 1 % below
      // its step
      const double grown =
          std::min(shares.grown_step2(nodes, mt, nnode, 0, dt2), shares.grown_step2(nodes, mr, nnode, 1, dt2));
      step_setter::lower(deltc, std::sqrt(dt2 * std::sqrt(grown / dt2)), e->numel);
    }
  }
}

}  // namespace vosk::ele08_db
