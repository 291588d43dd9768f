// inisld: the sliding-node pass of the numbering. Master entries are written
// as node * 10 + degree of freedom (m.q below); rotations 4, 5, 6 are about
// t1, t2, t3 of the node's own system.
#include <algorithm>
#include <cmath>
#include <string>

#include "auxil/rotation_helpers.h"
#include "input/fio.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/kinc_db.h"
#include "mainp/nodal_rotations.h"
#include "mainp/npo_db.h"
#include "mainp/nsld_db.h"
#include "mainp/outp_db.h"

namespace vosk {

namespace {

void out(const std::string& s) { wline(lispa0::lures, s); }

double dot3(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// A node takes part with a nodal system of its own, built from its three
// Euler angles when it holds no matrix yet.
void set_up_system(int n) {
  npo_db::naeul(n) = true;
  double* e = npo_db::euler.ptr(1, n);
  for (int i = 3; i < 9; ++i)
    if (e[i] != 0.0) return;
  const double angles[3] = {e[0], e[1], e[2]};
  inrotm(angles, e);
}

// The slave entries of one slave degree of freedom.
struct slaves {
  pass_ivec& npsdf;
  pass_ivec& nesdf;
  pass_rvec& ftsdf;
  int& j;
  int p = 0;
  void begin(int node, int dof) {
    npo_db::ifpre(dof, node) = -j;
    p = npsdf(j);
  }
  void add(int node, int dof, double f) {
    nesdf(p) = node * 10 + dof;
    ftsdf(p) = f;
    ++p;
  }
  void end() {
    npsdf(j + 1) = p;
    ++j;
  }
};

}  // namespace

void inisld(pass_ivec& npsdf, pass_ivec& nesdf, pass_rvec& ftsdf, int& j) {
  using nsld_db::nnsld;
  const int ndime = ctrl_db::ndime, ndofn = ctrl_db::ndofn, npoin = ctrl_db::npoin;
  const bool echo = outp_db::iwrit == 1;
  if (ndime == 3 && ndofn < 6 && echo) out(" its not posible to have true sliding nodes in 3-D with only" + fmt::I(ndofn, 2) + " DOF");
  // The joint is written in translations and rotations 4 to 6 about the
  // nodal axes: without them the slave entries would name missing degrees
  // of freedom.
  if (ndime != 3 || ndofn < 6 || ctrl_db::neulr != 9)
    runend("INISLD: sliding nodes need a 3-D model with 6 DOF per node and nodal systems (NEULR)");
  rmat& x = npo_db::coora;
  rmat& euler = npo_db::euler;
  imat& ifpre = npo_db::ifpre;
  if (x.size(1) < 3 || x.size(2) < npoin || euler.size(1) < 9 || euler.size(2) < npoin ||
      npo_db::naeul.size() < npoin || ifpre.size(1) < ndofn || ifpre.size(2) < npoin)
    runen3("INISLD: THE NODAL ARRAYS ARE NOT SET UP");
  rmat& eule0 = npo_db::eule0;
  const bool keep_angles = eule0.size(1) >= 3 && eule0.size(2) >= npoin;
  const int n = int(std::min<std::ptrdiff_t>({nnsld, nsld_db::nsldat.size(2), nsld_db::nsldfg.size(2),
                                                kinc_db::sldnd.size(2), kinc_db::sldvl.size(2)}));

  if (echo) {
    out("");
    out("");
    out("   Slave/Master nodes Data");
    out("");
    out("   Slave Node     Master Node");
  }
  slaves w{npsdf, nesdf, ftsdf, j};
  for (int i = 1; i <= n; ++i) {
    const int ls = nsld_db::nsldat(1, i), lm = nsld_db::nsldat(2, i);
    const bool autom = nsld_db::nsldfg(1, i), nosld = nsld_db::nsldfg(2, i), norot = nsld_db::nsldfg(3, i);
    if (echo) out(fmt::I(ls, 10) + fmt::I(lm, 10));
    const int s = chnode(ls), m = chnode(lm);
    if (s == 0 || m == 0) {
      out(" Sliding node not found: " + std::to_string(s == 0 ? ls : lm));
      runend("Kinematic constraints: invalid data ");
    }
    const int type = nosld ? 2 : norot ? 3 : 1;
    kinc_db::sldnd(1, i) = s;
    kinc_db::sldnd(2, i) = m;
    kinc_db::sldnd(3, i) = autom ? -type : type;
    for (int q = 1; q <= ndofn; ++q) {
      if (ifpre(q, s) < 0) {
        out(" DOF already declared Slave:  Node" + fmt::I(ls, 6) + " DOF" + fmt::I(q, 2));
        runend("READPD: Inconsistent Input Data    ");
      }
    }
    const double d[3] = {x(1, s) - x(1, m), x(2, s) - x(2, m), x(3, s) - x(3, m)};

    set_up_system(m);
    if (!norot) set_up_system(s);
    const double* t1m = euler.ptr(1, m);
    const double* t2m = euler.ptr(4, m);
    const double* t3m = euler.ptr(7, m);

    // The slave's axis on the master's.
    double* es = euler.ptr(1, s);
    if (!npo_db::naeul(s)) {
      kinc_db::sldvl(2, i) = 0.0;
    } else {
      if (dot3(es, t1m) < 0.9999999) {
        fio::screen(fmt::ld(" directions 1 in nodes ", s, m, " NOT parallel, MODIFIED"));
        nsld_db::align_axis(es, t1m);
        if (keep_angles) angeul(es, eule0.ptr(1, s), true);
      }
      kinc_db::sldvl(2, i) = std::atan2(dot3(es + 3, t3m), dot3(es + 3, t2m));
    }

    // The slave on the master's axis.
    const double l = std::sqrt(dot3(d, d));
    double p = 0.0;
    if (l != 0.0) {
      p = dot3(d, t1m);
      if (std::abs(p / l) < 0.9999999) {
        fio::screen(fmt::ld(" nodes slave and master ", s, m, " NOT aligned, MODIFIED"));
        for (int k = 1; k <= 3; ++k) x(k, s) = x(k, m) + p * t1m[k - 1];
      }
    }
    kinc_db::sldvl(1, i) = p;

    // Translations.
    if (nosld) {
      // A rigid lever of length p along t1(m).
      for (int q = 1; q <= 3; ++q) {
        w.begin(s, q);
        w.add(m, q, 1.0);
        w.add(m, 5, -p * t3m[q - 1]);
        w.add(m, 6, p * t2m[q - 1]);
        w.end();
      }
    } else {
      // The slave's motion relative to its point of the axis stays along
      // t1(m): translation a is free, b and c follow it.
      int a = 1;
      if (autom)
        for (int q = 2; q <= 3; ++q)
          if (std::abs(t1m[q - 1]) > std::abs(t1m[a - 1])) a = q;
      if (t1m[a - 1] == 0.0)
        runend("INISLD: the axis of master node " + std::to_string(lm) + " has no component along translation " +
               std::to_string(a) + ", use AUTOM");
      int b = 0, c = 0;
      nsld_db::dependent_pair(a, b, c);
      for (const int q : {b, c}) {
        const double r = t1m[q - 1] / t1m[a - 1];
        w.begin(s, q);
        w.add(s, a, r);
        w.add(m, a, -r);
        w.add(m, q, 1.0);
        w.add(m, 5, p * (r * t3m[a - 1] - t3m[q - 1]));
        w.add(m, 6, p * (t2m[q - 1] - r * t2m[a - 1]));
        w.end();
      }
    }

    // Rotations.
    if (norot) {
      if (npo_db::naeul(s)) {
        for (int q = 4; q <= 6; ++q) {
          w.begin(s, q);
          w.add(m, q, 1.0);
          w.end();
        }
      }
    } else {
      // Rotation 4, about the common axis, stays free.
      const double cc = dot3(es + 3, t2m), g = dot3(es + 3, t3m);
      w.begin(s, 5);
      w.add(m, 5, cc);
      w.add(m, 6, g);
      w.end();
      w.begin(s, 6);
      w.add(m, 5, -g);
      w.add(m, 6, cc);
      w.end();
    }
  }
}

}  // namespace vosk
