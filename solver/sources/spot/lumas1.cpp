// Lumped masses (task LUMASS), the fictitious masses of a pseudo-static
// stage (task SLUMAS) and the critical time step (task INCDLT) of the SPOT
// sets.
#include <algorithm>
#include <cmath>
#include <vector>

#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "matdb/mat_dba.h"
#include "matdb/prop_slots.h"
#include "spot/ele01_db.h"

namespace vosk::ele01_db {

// Half the section's translational and rotational mass on each node; a
// grounded spot counts its whole mass in the total, though its second half
// has no node to go to.
void lumas1(int ndime, int ndofn, int nelem, const ele01* heade, rmat& emass, int iwrit, double& sumat,
            bool fmass) {
  namespace s = slots::spot;
  double total = 0.0;
  if (!fmass) {
    int osec = -1;
    double m = 0.0, mr = 0.0;
    int k = 0;
    for (const ele01* e = heade; e && k < nelem; e = e->next.get(), ++k) {
      if (e->matno != osec) {
        const mat_dba::section& sec = *mat_dba::psecs(e->matno).p;
        m = sec.rprop(s::r_tmass) / 2.0;
        mr = sec.rprop(s::r_rmass) / 2.0;
        osec = e->matno;
      }
      for (int j = 1; j <= 2; ++j) {
        const int n = e->lnods(j);
        if (n <= 0) continue;
        for (int i = 1; i <= ndime; ++i) emass(i, n) += m;
        if (e->rot)
          for (int i = ndime + 1; i <= ndofn; ++i) emass(i, n) += mr;
      }
      total += 2.0 * m;
    }
  }
  if (iwrit == 1) {
    wline(lispa0::lures, "");
    wline(lispa0::lures, "");
    wline(lispa0::lures, "  total mass for SPOT  element :" + fmt::E(total, 15, 7));
  }
  sumat += total;
}

// The step of a spot set bounds the highest frequency of the springs at its
// nodes against the nodal masses they join. A spring of stiffness k whose
// force acts on node i with the weight a_i (1 at both nodes of a two-node
// spot; a grounded spot has one node; a six-node weld pulls its weld points
// on the two triangles, its nodes weighted by their area coordinates, by
// the axial stiffness A E over its reference length, above its shear A G)
// adds k |a_i| sum_j |a_j| to row i of the stiffness: omega^2 <= max_i s_i /
// m_i, s_i the sum over the springs at node i (Gershgorin's bound, exact
// for one spring between equal masses and for a grounded spring), and the
// step is 2 / omega. The sums run over the springs of every SPOT set, so
// that sets sharing a node (welds and springs given apart) bound their
// springs together. Of a node's mass the spots' own masses (TMASS, RMASS)
// count whole and the rest, which the elements of other families bring and
// bound their own stiffness against, counts half: a spring without mass of
// its own between two sheets takes its share of the sheets' masses, not
// the whole that the sheets count too. A spot that acts on the rotations
// adds its rotational stiffness RSTIFF to the rows of the nodes' rotations
// alike, against their smallest rotational mass. A set with MASSFI takes
// the section's masses TMASS and RMASS, half on each node, in place of the
// nodal masses. A node without mass is left out (no inertia of its own to
// set a frequency).
namespace {

// By node n: at 4 n the row sum of the translations, 4 n + 1 that of the
// rotations, 4 n + 2 and 4 n + 3 the spots' own translational and
// rotational masses there; zero between calls (only the entries a call
// touches are set and cleared again).
std::vector<double> spot_rows;

// body(nodes, a, nn, k, kr, tmass, rmass, turns) for every spot of the set
// whose nodes lie within the table's last node, the weights a of its nn
// nodes, its stiffnesses and its section's masses.
template <class F>
void each_spot(const ele01_set& set, int ndime, int last, F&& body) {
  namespace s = slots::spot;
  const int nnode = set.nnode;
  int osec = -1, n = 0;
  double ks = 0.0, kr = 0.0, tmass = 0.0, rmass = 0.0;  // ASTIFF (or A E of a weld), RSTIFF
  for (const ele01* e = set.head.get(); e && n < set.nelem; e = e->next.get(), ++n) {
    if (e->matno != osec) {
      const mat_dba::section& sec = *mat_dba::psecs(e->matno).p;
      ks = nnode == 2 ? sec.rprop(s::r_astiff) : sec.rprop(s::r_area) * sec.mtbas->prope(1);
      tmass = sec.rprop(s::r_tmass);
      kr = nnode == 2 ? sec.rprop(s::r_rstiff) : 0.0;
      rmass = sec.rprop(s::r_rmass);
      osec = e->matno;
    }
    const double k = nnode == 2 ? ks : ks / e->gausv(11);
    double a[6];
    int nodes[6], nn = 0;
    if (nnode == 2) {
      const bool grounded = e->lnods(2) <= 0;
      nn = grounded ? 1 : 2;
      for (int j = 0; j < nn; ++j) {
        nodes[j] = e->lnods(j + 1);
        a[j] = 1.0;
      }
    } else {
      const rvec& g = e->gausv;
      const double lam[6] = {g(1), g(2), 1.0 - g(1) - g(2), g(3), g(4), 1.0 - g(3) - g(4)};
      nn = 6;
      for (int j = 0; j < 6; ++j) {
        nodes[j] = e->lnods(j + 1);
        a[j] = std::abs(lam[j]);
      }
    }
    const bool turns = e->rot && kr > 0.0 && last > ndime;
    body(nodes, a, nn, k, kr, tmass, rmass, turns);
  }
}

}  // namespace

void slumas1(const ele01_set& set, int ndime, int ndofn, rmat& smass, double dtscal) {
  if (!(dtscal > 0.0)) return;
  const double f = 1.0 / (4.0 * dtscal * dtscal);
  each_spot(set, ndime, ndofn, [&](const int* nodes, const double* a, int nn, double k, double kr, double, double,
                                   bool turns) {
    double asum = 0.0;
    for (int j = 0; j < nn; ++j) asum += a[j];
    for (int j = 0; j < nn; ++j) {
      const int n = nodes[j];
      if (n <= 0) continue;
      for (int i = 1; i <= ndime; ++i) smass(i, n) += f * k * a[j] * asum;
      if (turns)
        for (int i = ndime + 1; i <= ndofn; ++i) smass(i, n) += f * kr * a[j] * asum;
    }
  });
}

void deltc1(const ele01_set& set, int ndime, double& deltc, const rmat& emass) {
  const std::size_t rows = 4 * (std::size_t(emass.ubound(2)) + 1);
  if (spot_rows.size() < rows) spot_rows.assign(rows, 0.0);
  const int last = emass.ubound(1);  // the nodes' last degree of freedom
  const double mscal = ctrl_db::mscal;
  // Every SPOT set of the model, or the set alone when it is not among them.
  bool listed = false;
  for (const ele01_set* t = ele01_db::head.get(); t; t = t->next.get()) listed = listed || t == &set;
  const auto every_set = [&](auto&& f) {
    if (!listed) {
      f(set);
      return;
    }
    for (const ele01_set* t = ele01_db::head.get(); t; t = t->next.get()) f(*t);
  };

  // The rows and the spots' own masses of every set.
  every_set([&](const ele01_set& t) {
    each_spot(t, ndime, last, [&](const int* nodes, const double* a, int nn, double k, double kr, double tmass,
                                  double rmass, bool turns) {
      double asum = 0.0;
      for (int j = 0; j < nn; ++j) asum += a[j];
      for (int j = 0; j < nn; ++j) {
        double* r = spot_rows.data() + 4 * std::size_t(nodes[j]);
        r[0] += k * a[j] * asum;
        if (turns) r[1] += kr * a[j] * asum;
        // the half a two-node spot lumps on each node (a weld and a set with
        // MASSFI lump none)
        if (!t.fmass && t.nnode == 2) {
          r[2] += 0.5 * tmass * mscal;
          if (turns) r[3] += 0.5 * rmass * mscal;
        }
      }
    });
  });

  // The frequencies at the set's own nodes: the spots' own mass whole, the
  // rest of the node's half.
  const auto share = [](double node, double own) { return own + 0.5 * std::max(node - own, 0.0); };
  double w2 = 0.0;
  each_spot(set, ndime, last, [&](const int* nodes, const double*, int nn, double, double, double tmass,
                                  double rmass, bool turns) {
    for (int j = 0; j < nn; ++j) {
      const double* r = spot_rows.data() + 4 * std::size_t(nodes[j]);
      const double m = set.fmass ? 0.5 * tmass : share(emass(1, nodes[j]), r[2]);
      if (m > 0.0) w2 = std::max(w2, r[0] / m);
      if (turns) {
        double mr = set.fmass ? 0.5 * rmass : emass(ndime + 1, nodes[j]);
        for (int i = ndime + 2; i <= last && !set.fmass; ++i) mr = std::min(mr, emass(i, nodes[j]));
        if (!set.fmass) mr = share(mr, r[3]);
        if (mr > 0.0) w2 = std::max(w2, r[1] / mr);
      }
    }
  });

  // Cleared again for the next call.
  every_set([&](const ele01_set& t) {
    each_spot(t, ndime, last, [&](const int* nodes, const double*, int nn, double, double, double, double, bool) {
      for (int j = 0; j < nn; ++j) {
        double* r = spot_rows.data() + 4 * std::size_t(nodes[j]);
        r[0] = r[1] = r[2] = r[3] = 0.0;
      }
    });
  });
  if (w2 > 0.0) deltc = std::min(deltc, 2.0 / std::sqrt(w2));
}

}  // namespace vosk::ele01_db
