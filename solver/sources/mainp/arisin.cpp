// arisi0 reads the NARISN block; arisin is the hanging-node pass of the
// numbering.
//
// Slave equations of hanging node s on the edge from m1 to m2, with t its
// fraction of the edge, d the unit edge direction and L the edge length:
//
//   fixed       every translation i        (m1, i): 1-t; (m2, i): t
//   sliding     each axis b other than     (m1, b): 1-t; (m2, b): t; (s, a): r;
//               the free axis a            (m1, a): -(1-t) r; (m2, a): -t r;  r = d_b / d_a
//   rotations   2-D dof 3                  (m1, 1..2):  (cos phi, sin phi) / L; (m2, 1..2): the negatives
//   (own axes)  3-D dof 4                  (m1, 1..3):  t2 / L; (m2, 1..3): -t2 / L
//               3-D dof 5                  (m1, 1..3): -t1 / L; (m2, 1..3):  t1 / L
//
// The free axis of a sliding node is the one along which the edge runs most
// (the later axis on a tie); the other axes are taken in increasing order.
// The step update arisfi relies on this layout.
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "input/c_input.h"
#include "input/card_numbers.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "mainp/arisin.h"
#include "mainp/ctrl_db.h"
#include "mainp/nar_db.h"
#include "mainp/nodal_rotations.h"
#include "mainp/npo_db.h"

namespace vosk {

namespace {

void out(const std::string& s) { wline(lispa0::lures, s); }

int card_int(double v) {
  const double t = std::trunc(v);
  if (!(t >= std::numeric_limits<int>::min() && t <= std::numeric_limits<int>::max()))
    runend("ARISI0: NUMBER TOO LARGE FOR AN INTEGER");
  return int(t);
}

// For each axis, the two other axes in increasing order.
constexpr int other_axes[3][2] = {{2, 3}, {1, 3}, {1, 2}};

int node_of(int label, const char* role) {
  const int n = label != 0 ? chnode(label) : 0;
  if (n < 1) runend(std::string("ARISIN: ") + role + " node " + std::to_string(label) + " not found");
  return n;
}

}  // namespace

void arisi0(int& naris, int iwrit, std::string& actio) {
  using namespace nar_db;
  out("");
  out("");
  out("   Slave Nodes Data");
  out("");

  std::unique_ptr<nar_nod> head;
  nar_nod* tail = nullptr;
  ini_nar(head, tail);
  auto append = [&](int slave, int mast01, int mast02) { add_nar(slave, mast01, mast02, head, tail); };
  if (c_input::exists("ADD")) {
    out("");
    out("   Kept from the previous strategy nodes slaved to arista.");
    out("");
    const int n = nardat.allocated() ? int(std::min<std::ptrdiff_t>(naris, nardat.size(2))) : 0;
    for (int i = 1; i <= n; ++i) append(nardat(1, i), nardat(2, i), nardat(3, i));
    naris = n;
  } else {
    naris = 0;
  }
  if (actio == "NSTRA0") actio = "NSTRA1";
  nardat.deallocate();

  if (iwrit == 1) {
    out("");
    out("   Slave Node                Side Nodes   Slide");
  }
  for (;;) {
    c_input::listen("ARISI0");
    if (c_input::exists("ENDNAR")) break;
    int slave = 0, mast01 = 0, mast02 = 0;
    bool slide = false;
    if (c_input::exists("SLAVE")) {
      slave = c_input::getint("SLAVE ", 0, "!Number of a Slave node ...........");
      mast01 = c_input::getint("MAST01", 0, "!Number of first Master node ......");
      mast02 = c_input::getint("MAST02", 0, "!Number of second  Master node ....");
      slide = c_input::exists("SLIDE");
    } else {
      // slave, the two side nodes and the slide flag, by position
      c_input::numbers_only("ARISI0", c_input::card_named("NODE"), 0, lispa0::maxpos);
      slave = card_int(lispa0::param(1));
      mast01 = card_int(lispa0::param(2));
      mast02 = card_int(lispa0::param(3));
      slide = card_int(lispa0::param(4)) == 1;
    }
    ++naris;
    if (iwrit == 1) out(fmt::I(slave, 10) + fmt::I(mast01, 10) + fmt::I(mast02, 10) + fmt::L(slide, 6));
    append(slide ? -slave : slave, mast01, mast02);
  }

  if (naris > 0) {
    nardat.allocate(3, naris);
    store_nar(head);
  }
  ini_nar(head, tail);
}

void arisin(int naris, pass_ivec& npsdf, pass_ivec& nesdf, pass_rvec& ftsdf, imat& nndpd, int ndepd, int& j) {
  const int ndime = ctrl_db::ndime, ndofn = ctrl_db::ndofn;
  imat& ifpre = npo_db::ifpre;
  rmat& x = npo_db::coora;
  const imat& nardat = nar_db::nardat;
  if (!nardat.allocated() || nardat.size(2) < naris)
    runen3("ARISIN: the hanging-node table holds fewer nodes than " + std::to_string(naris));

  struct term {
    int node, dof;
    double factor;
  };
  auto declare = [&](int n, int dof, const term* terms, int count) {
    ifpre(dof, n) = -j;
    int p = npsdf(j);
    for (int q = 0; q < count; ++q, ++p) {
      nesdf(p) = terms[q].node * 10 + terms[q].dof;
      ftsdf(p) = terms[q].factor;
    }
    npsdf(j + 1) = p;
    ++j;
  };

  out(" Slave Nodes Data");
  out("  Slave Node   Side Nodes");
  for (int i = 1; i <= naris; ++i) {
    const int h = nardat(1, i), l1 = nardat(2, i), l2 = nardat(3, i);
    out(fmt::I(h, 12) + fmt::I(l1, 10) + fmt::I(l2, 10));
    const int m1 = node_of(l1, "side"), m2 = node_of(l2, "side"), s = node_of(std::abs(h), "hanging");
    const bool slide = h < 0;
    if (s == m1 || s == m2 || m1 == m2)
      runend("ARISIN: hanging node " + std::to_string(std::abs(h)) + " needs two side nodes other than itself");

    for (int d = 1; d <= ndofn; ++d)
      if (ifpre(d, s) < 0) {
        out(" slave DOF already declared Node" + fmt::I(npo_db::label(s), 10) + " dof" + fmt::I(d, 2));
        runen3("ARISIN: Inconsistent Input Data    ");
      }
    nndpd(1, ndepd + i) = slide ? -s : s;
    nndpd(2, ndepd + i) = m1;
    nndpd(3, ndepd + i) = m2;

    // The node goes onto its edge at its projection, t not limited to 0..1.
    double d[3] = {0.0, 0.0, 0.0};
    double l2sum = 0.0, proj = 0.0;
    for (int a = 1; a <= ndime; ++a) {
      d[a - 1] = x(a, m2) - x(a, m1);
      l2sum += d[a - 1] * d[a - 1];
      proj += (x(a, s) - x(a, m1)) * d[a - 1];
    }
    if (!(l2sum > 0.0))
      runend("ARISIN: the side nodes of hanging node " + std::to_string(std::abs(h)) + " are at one point");
    const double L = std::sqrt(l2sum), t = proj / l2sum;
    for (int a = 1; a <= ndime; ++a) {
      x(a, s) = x(a, m1) + t * d[a - 1];
      d[a - 1] /= L;
    }

    if (!slide) {
      for (int a = 1; a <= ndime; ++a) {
        const term e[2] = {{m1, a, 1.0 - t}, {m2, a, t}};
        declare(s, a, e, 2);
      }
    } else {
      int a;
      if (ndime == 2) {
        a = std::abs(d[0]) > std::abs(d[1]) ? 1 : 2;
      } else {
        const int c2 = std::abs(d[2]) < std::abs(d[1]) ? 2 : 3;
        a = std::abs(d[0]) > std::abs(d[c2 - 1]) ? 1 : c2;
      }
      for (int q = 0; q < ndime - 1; ++q) {
        const int b = other_axes[a - 1][q];
        const double r = d[b - 1] / d[a - 1];
        const term e[5] = {{m1, b, 1.0 - t}, {m2, b, t}, {s, a, r}, {m1, a, -(1.0 - t) * r}, {m2, a, -t * r}};
        declare(s, b, e, 5);
      }
    }

    if (ctrl_db::neulr <= 0) continue;
    const bool own = npo_db::naeul(s) && ndofn >= 2 * ndime - 1;
    if (own) {
      if (ndime == 2) {
        const double c = std::clamp(d[1], -1.0, 1.0);
        npo_db::euler(1, s) = d[0] <= 0.0 ? std::acos(c) : -std::acos(c);
        const double cphi = std::cos(npo_db::euler(1, s)), sphi = std::sin(npo_db::euler(1, s));
        const term e[4] = {{m1, 1, cphi / L}, {m1, 2, sphi / L}, {m2, 1, -cphi / L}, {m2, 2, -sphi / L}};
        declare(s, 3, e, 4);
      } else {
        double* lambda = npo_db::euler.ptr(1, s);
        bool angles_only = true;
        for (int q = 3; q < 9; ++q) angles_only = angles_only && lambda[q] == 0.0;
        if (angles_only) {
          const double ang[3] = {lambda[0], lambda[1], lambda[2]};
          inrotm(ang, lambda);
        }
        const double* t3 = lambda + 6;
        const double e[3] = {t3[1] * d[2] - t3[2] * d[1], t3[2] * d[0] - t3[0] * d[2], t3[0] * d[1] - t3[1] * d[0]};
        double theta[3];
        for (int q = 0; q < 3; ++q) theta[q] = lambda[3 * q] * e[0] + lambda[3 * q + 1] * e[1] + lambda[3 * q + 2] * e[2];
        actrot(lambda, theta);
        const double* t1 = lambda;
        const double* t2 = lambda + 3;
        const term e4[6] = {{m1, 1, t2[0] / L},  {m1, 2, t2[1] / L},  {m1, 3, t2[2] / L},
                            {m2, 1, -t2[0] / L}, {m2, 2, -t2[1] / L}, {m2, 3, -t2[2] / L}};
        declare(s, 4, e4, 6);
        const term e5[6] = {{m1, 1, -t1[0] / L}, {m1, 2, -t1[1] / L}, {m1, 3, -t1[2] / L},
                            {m2, 1, t1[0] / L},  {m2, 2, t1[1] / L},  {m2, 3, t1[2] / L}};
        declare(s, 5, e5, 6);
      }
    } else {
      for (int d2 = ndime + 1; d2 <= ndofn; ++d2) ifpre(d2, s) = 1;
    }
  }
}

}  // namespace vosk
