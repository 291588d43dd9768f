// The pseudo-static relaxation loop: a stage of SSTEP equal steps, each
// relaxed by explicit pseudo-dynamic iterations with fictitious masses and
// velocity damping until the out-of-balance force and the kinetic energy
// are small. Three strategies share the loop: the followed solicitation
// (0), the load strategy (1) and the displacement strategy (2).
#include "mainp/pstatic.h"

#include <algorithm>
#include <cstdint>
#include <cmath>
#include <filesystem>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "input/c_input.h"
#include "input/fio.h"
#include "input/fmt.h"
#include "input/openfi.h"
#include "input/runend.h"
#include "loads/loa_db.h"
#include "loads/loadfl.h"
#include "mainp/byebye.h"
#include "mainp/contac.h"
#include "mainp/ctrl_db.h"
#include "mainp/damp_db.h"
#include "mainp/dumpin.h"
#include "mainp/elemnt.h"
#include "mainp/explit.h"
#include "mainp/functs.h"
#include "mainp/gvar_db.h"
#include "mainp/kinc_db.h"
#include "mainp/npo_db.h"
#include "mainp/nsld_db.h"
#include "mainp/outdyn.h"
#include "mainp/outp_db.h"
#include "mainp/coract.h"
#include "mainp/predic.h"
#include "mainp/rfdp_db.h"
#include "mainp/slmass.h"
#include "mainp/static_db.h"
#include "mainp/sxplit.h"
#include "mainp/timing.h"
#include "mainp/wrtrpt.h"

namespace vosk {

namespace {

constexpr int ps_run_log = 55;
constexpr int ps_cp_unit = 10;
constexpr int ps_debug_unit = 58;
constexpr const char* ps_cp_name = "disp_cp.prn";
constexpr const char* ps_deb_failed = "ERROR WHILE WRITING \"DEB\" FILE.";

void ps_log(std::string_view line) {
  if (fio::write_line(ps_run_log, line) != 0) runen2(ps_deb_failed);
}
void ps_both(std::string_view line) {
  fio::screen(line);
  ps_log(line);
}

// Each coefficient c of the per-equation damping array, entries 1 .. n,
// becomes the velocity factor 1 - 2c of the relaxation.
void ps_damping_factors(int n) {
  rvec& damp = damp_db::damp;
  if (!damp.allocated()) return;
  n = std::min<int>(n, int(damp.size()));
  for (int k = 1; k <= n; ++k) damp(k) = 1.0 - 2.0 * damp(k);
}

// to = from without a new allocation while the shapes agree (positions are
// copied back and forth in every iteration).
void ps_copy(rmat& to, const rmat& from) {
  if (!to.allocated() || to.size(1) != from.size(1) || to.size(2) != from.size(2))
    to.allocate(int(from.size(1)), int(from.size(2)));
  std::copy(from.begin(), from.end(), to.begin());
}

// The convergence measure ittol against its bound: 1 the force ratio fr,
// 2 the kinetic-energy ratio kr, both below t; 3 their product below t3;
// any other measure gives otherwise.
bool ps_converged(int ittol, double fr, double kr, double t, double t3, bool otherwise) {
  switch (ittol) {
    case 1:
      return fr < t;
    case 2:
      return kr < t;
    case 3:
      return kr * fr < t3;
    default:
      return otherwise;
  }
}

// Whether degree of freedom code c (npo_db::ifpre) holds its node: fixed or
// prescribed, or a slave none of whose masters is an equation.
bool ps_held(int c) {
  if (c > 0) return false;
  if (c == 0 || c <= -10000000) return true;
  const int k = -c;
  if (k + 1 > kinc_db::npsdf.size()) return true;
  for (int j = kinc_db::npsdf(k); j < kinc_db::npsdf(k + 1); ++j)
    if (kinc_db::nesdf(j) > 0) return false;
  return true;
}

// Eigenvalues (ascending on return in lam) and vectors (columns of v) of
// the symmetric n x n matrix a (n <= 6), by Jacobi rotations.
void ps_eigen(int n, double a[6][6], double v[6][6], double lam[6]) {
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 6; ++j) v[i][j] = i == j ? 1.0 : 0.0;
  for (int sweep = 0; sweep < 100; ++sweep) {
    double off = 0.0, diag = 0.0;
    for (int i = 0; i < n; ++i) {
      diag += a[i][i] * a[i][i];
      for (int j = i + 1; j < n; ++j) off += a[i][j] * a[i][j];
    }
    if (off <= 1e-30 * diag || off == 0.0) break;
    for (int p = 0; p < n; ++p)
      for (int q = p + 1; q < n; ++q) {
        if (a[p][q] == 0.0) continue;
        const double th = (a[q][q] - a[p][p]) / (2.0 * a[p][q]);
        const double t = (th >= 0.0 ? 1.0 : -1.0) / (std::abs(th) + std::sqrt(th * th + 1.0));
        const double c = 1.0 / std::sqrt(t * t + 1.0), sn = t * c;
        for (int k = 0; k < n; ++k) {
          const double akp = a[k][p], akq = a[k][q];
          a[k][p] = c * akp - sn * akq;
          a[k][q] = sn * akp + c * akq;
        }
        for (int k = 0; k < n; ++k) {
          const double apk = a[p][k], aqk = a[q][k];
          a[p][k] = c * apk - sn * aqk;
          a[q][k] = sn * apk + c * aqk;
        }
        for (int k = 0; k < n; ++k) {
          const double vkp = v[k][p], vkq = v[k][q];
          v[k][p] = c * vkp - sn * vkq;
          v[k][q] = sn * vkp + c * vkq;
        }
      }
  }
  for (int i = 0; i < n; ++i) lam[i] = a[i][i];
}

// The rigid-body motions of the model: translations then rotations (2-D:
// X, Y, RZ; 3-D: X, Y, Z, RX, RY, RZ) about the centre xc of the nodes of
// the elements, a rotation w moving node x by w x (x - xc) / len, len the
// distance of the farthest of them (tool and reference nodes that no
// element uses do not belong to the model, even where a contact surface
// gives them a mass).
struct ps_rigid {
  int nm = 0;
  double xc[3] = {0.0, 0.0, 0.0};
  double len = 1.0;
  std::vector<char> used;  // by node number: an element uses the node
  bool member(int n) const { return used[std::size_t(n)] != 0; }
  // Displacement u(1..ndime) of node n in motion m(0..nm-1).
  void motion(const double* m, int n, double* u) const {
    const int ndime = ctrl_db::ndime;
    double r[3] = {0.0, 0.0, 0.0};
    for (int d = 1; d <= ndime; ++d) r[d - 1] = (npo_db::coora(d, n) - xc[d - 1]) / len;
    if (ndime == 3) {
      u[0] = m[0] + m[4] * r[2] - m[5] * r[1];
      u[1] = m[1] + m[5] * r[0] - m[3] * r[2];
      u[2] = m[2] + m[3] * r[1] - m[4] * r[0];
    } else {
      u[0] = m[0] - m[2] * r[1];
      u[1] = m[1] + m[2] * r[0];
    }
  }
};

ps_rigid ps_rigid_frame(std::vector<char> used) {
  ps_rigid f;
  f.used = std::move(used);
  const int ndime = ctrl_db::ndime, npoin = ctrl_db::npoin;
  if (ndime != 2 && ndime != 3) return f;
  int count = 0;
  for (int n = 1; n <= npoin; ++n)
    if (f.member(n)) {
      for (int d = 1; d <= ndime; ++d) f.xc[d - 1] += npo_db::coora(d, n);
      ++count;
    }
  if (count == 0) return f;
  f.nm = ndime == 3 ? 6 : 3;
  for (int d = 0; d < ndime; ++d) f.xc[d] /= count;
  double len = 0.0;
  for (int n = 1; n <= npoin; ++n)
    if (f.member(n)) {
      double r2 = 0.0;
      for (int d = 1; d <= ndime; ++d) r2 += (npo_db::coora(d, n) - f.xc[d - 1]) * (npo_db::coora(d, n) - f.xc[d - 1]);
      len = std::max(len, std::sqrt(r2));
    }
  f.len = len > 0.0 ? len : 1.0;
  return f;
}

// The rigid-body motions that the kinematic conditions leave free: an
// orthonormal basis (columns 0 .. count-1 of basis) of the motions that
// move no held degree of freedom. A held translation of a node holds the
// motions that move it that way; a held rotation, or the clamping code of a
// rotation-free shell, holds the rotations.
//
// With press (ndime rows, npoin columns) a node on which a tool presses
// holds the motions that move it along the direction of that contact
// force, both ways (the load that presses it keeps it there); press is
// left out where no contact pair is.
int ps_kinematically_free(const ps_rigid& f, double basis[6][6], const rmat* press) {
  const int ndime = ctrl_db::ndime, ndofn = ctrl_db::ndofn, npoin = ctrl_db::npoin, nm = f.nm;
  double a[6][6] = {};
  auto add = [&](const double* row) {
    for (int i = 0; i < nm; ++i)
      for (int j = 0; j < nm; ++j) a[i][j] += row[i] * row[j];
  };
  const bool clamps = npo_db::iffix.size() >= npoin && ndofn == ndime;
  for (int n = 1; n <= npoin; ++n) {
    if (!f.member(n)) continue;
    for (int d = 1; d <= ndime; ++d) {
      if (!ps_held(npo_db::ifpre(d, n))) continue;
      // Row d of the motion of node n: the unit motions' components d.
      double row[6] = {};
      for (int k = 0; k < nm; ++k) {
        double m[6] = {}, u[3] = {};
        m[k] = 1.0;
        f.motion(m, n, u);
        row[k] = u[d - 1];
      }
      add(row);
    }
    if (press) {
      double l2 = 0.0;
      for (int d = 1; d <= ndime; ++d) l2 += (*press)(d, n) * (*press)(d, n);
      if (l2 > 0.0) {
        const double l = std::sqrt(l2);
        double row[6] = {};
        for (int k = 0; k < nm; ++k) {
          double m[6] = {}, u[3] = {};
          m[k] = 1.0;
          f.motion(m, n, u);
          for (int d = 1; d <= ndime; ++d) row[k] += u[d - 1] * (*press)(d, n) / l;
        }
        add(row);
      }
    }
    const bool rotations_held = ndofn == ndime && clamps && npo_db::iffix(n) != 0;
    for (int k = 1; k <= nm - ndime; ++k) {
      const int dof = ndime + k;  // the rotations follow the translations
      const bool held = rotations_held || (ndofn > ndime && dof <= ndofn && ps_held(npo_db::ifpre(dof, n)));
      if (!held) continue;
      double row[6] = {};
      row[ndime + k - 1] = 1.0;
      add(row);
    }
  }
  double v[6][6], lam[6];
  ps_eigen(nm, a, v, lam);
  int count = 0;
  for (int i = 0; i < nm; ++i)
    if (lam[i] <= 1e-9) {
      for (int k = 0; k < nm; ++k) basis[k][count] = v[k][i];
      ++count;
    }
  return count;
}

// Marks in named the components that take part in the motion m(0..nm-1).
void ps_motion_names(int nm, const double* m, bool* named) {
  double big = 0.0;
  for (int k = 0; k < nm; ++k) big = std::max(big, std::abs(m[k]));
  for (int k = 0; k < nm; ++k)
    if (std::abs(m[k]) > 0.25 * big) named[k] = true;
}

// One stage call of the relaxation loop with its working values.
class pstatic_stage {
 public:
  pstatic_stage(int& ircon, int nrest, int& istop, std::string& actio, int ecdis)
      : ircon_(ircon), nrest_(nrest), istop_(istop), actio_(actio), ecdis_(ecdis) {}

  void run();
  void data_check();
  void check_rigid_motions(bool stop = true);

 private:
  void set_up_new_stage();
  std::vector<char> element_nodes();
  void probe_forces(const ps_rigid& f, const rmat& base, const double* m, bool stretch, double eps, rmat& out);
  void enter();
  void open_control_point(bool restarted);
  void start_step();
  void iterate();
  bool judge();
  void accept();
  bool change_strategy();
  void keep_loop_state();
  void dump();
  void stage_end();

  void internal_forces();
  void contact_masses();
  void contact_forces();
  void nodal_systems_back();
  void nodal_systems_kept();
  void retune_damping(const damp_db::updt_dval_args& a);
  void adaptive_damping();
  void step_line() const;
  void iteration_line() const;
  void control_point_record() const;

  int& ircon_;
  int nrest_;
  int& istop_;
  std::string& actio_;
  int ecdis_;

  sxplit_state sx_;
  rvec facts_, factv_;
  rmat incdis_;
  double dlamb_ = 0.0;
  double dl2_ = 0.0;
  double fac_ = 1.0, auxv_ = 0.0, velfi_ = 0.0;
  double scale_ = 0.0;  // velocity scale S of the displacement strategy
  bool chkin_ = false, newid_ = true, modmp_ = false, convg_ = false;
  bool no_setup_ = false;  // the load strategy could not be set up
  int itera_ = 0, pcdis_ = 0, np_ = 1;
  double kem_i_ = 0.0, rfnor_i_ = 0.0;
  double fr_ratio_ = 0.0, kr_ratio_ = 0.0;
  double dr_ratio_ = 0.0;  // displacement increment of the iteration over that of the step
  double zero_ = 0.0;
  double unit_step_ = 1.0;  // the relaxation's step, for the contact
  rmat cmass_;              // the masses the contact takes (contact_masses)

  // The damping a stage without damping sets takes: every iteration the
  // velocities are multiplied by 1 - 2w, w the frequency (per iteration) of
  // the motion since the first iteration of the step, so that the mode the
  // relaxation is settling in is critically damped. With damping sets, w
  // bounds their factors instead (sxplit_state::least_factor).
  bool adaptive_ = false;
  double vfac_ = 1.0;
  rmat x1_, r1_;  // positions and nodal forces of the previous iteration
};

void pstatic_stage::data_check() {
  using namespace static_db;
  if (nides < 1) runen3("PSTATIC: NIDES must be at least 1 in a pseudo-static strategy");
  if (nss < 1) runen3("PSTATIC: NSS must be at least 1 in a pseudo-static strategy");
  if (sstep < 1) runen3("PSTATIC: SSTEP must be at least 1 in a pseudo-static strategy");
}

void pstatic_stage::run() {
  using namespace static_db;
  data_check();
  const bool restarted = trim(actio_) == "RESTAR";
  if (restarted)
    scale_ = 1.0;
  else
    set_up_new_stage();
  enter();
  // A model that may move as a rigid body has no static answer: its
  // relaxation drifts without bound while the forces stay balanced. The
  // stage stops before its first iteration, naming the free motions; the
  // tools of its contact pairs hold the model only where they press it.
  if (!restarted) check_rigid_motions();
  if (restarted) {
    chkin_ = saved.chkin;
    sx_.ready = saved.ready;
    sx_.lambda = saved.lambda;
    sx_.lind = saved.lind;
    sx_.fn = saved.fn;
    dl2_ = saved.dl2;
  }
  open_control_point(restarted);

  for (;;) {
    start_step();
    iterate();
    const bool accepted = judge();
    if (accepted) {
      accept();
    } else if (change_strategy()) {
      continue;  // the same step again in the new strategy
    } else {
      ctrl_db::ttime -= ctrl_db::dtime;
      istop_ = -2;
    }

    // Restart dump.
    bool actrst = false;
    if (nrest_ > 0)
      timerst(false, nrest_, actrst);
    else if (nrest_ < 0)
      actrst = sitep % (-nrest_) == 0;
    if (str_type != 0 && jstep == 1) actrst = true;
    if (actrst || istop_ != 0 || !accepted || sitep > sstep) dump();
    if (!accepted || istop_ != 0 || sitep > sstep) break;
  }
  stage_end();
}

// The motions that no kinematic condition holds are tried on the model:
// each moves the nodes by a small rigid motion, and the change of the
// internal forces shows whether an element (a spring to ground, a clamped
// side) holds it. Against the change of a stretch of the same size, a
// motion is free when its forces change by less than 3e-4 of it (a clamped
// sheet changes them by at least (thickness / element size)^2 / 12), or
// by less than a hundredth when that change is the turn of the forces of
// the present state with the motion (a stressed body turning freely): what
// is left once the turn is taken off is below a millionth, or mostly gone
// (an element that turns its stresses with the geometry of the middle of
// the increment, BST, takes only part of the turn). A spring to ground
// changes its forces as much as a stretch does.
//
// The tools of the contact pairs hold the model where they press it at the
// start of the stage: the contact forces of the unmoved model are formed
// (as the first iteration forms them) and each node that bears one, of
// more than a millionth of the largest, holds the motions along it (a
// contact force that is not finite holds nothing). A tool
// that only comes near, or touches without pressing, holds nothing, nor
// does friction across the contact force: a sheet that only a load of the
// stage will press onto a tool, or that only friction would keep in place,
// is stopped, and those directions are to be held by the strategy's
// boundary conditions.
void pstatic_stage::check_rigid_motions(bool stop) {
  const int ndime = ctrl_db::ndime, npoin = ctrl_db::npoin;
  if (ndime != 2 && ndime != 3) return;
  const ps_rigid f = ps_rigid_frame(element_nodes());
  if (f.nm == 0) return;
  const int nm = f.nm;
  rmat press;
  const bool contact = ctrl_db::numct > 0;
  if (contact) {
    contact_forces();
    press.allocate(ndime, npoin);
    press.fill(0.0);
    const rmat& fc = npo_db::fcont;
    double big = 0.0;
    if (fc.size(1) >= ndime && fc.size(2) >= npoin) {
      for (int n = 1; n <= npoin; ++n) {
        double l2 = 0.0;
        for (int d = 1; d <= ndime; ++d) l2 += fc(d, n) * fc(d, n);
        if (std::isfinite(l2)) big = std::max(big, l2);
      }
      for (int n = 1; n <= npoin; ++n) {
        double l2 = 0.0;
        for (int d = 1; d <= ndime; ++d) l2 += fc(d, n) * fc(d, n);
        if (big > 0.0 && std::isfinite(l2) && l2 > 1.0e-12 * big)
          for (int d = 1; d <= ndime; ++d) press(d, n) = fc(d, n);
      }
    }
  }
  double basis[6][6] = {};
  const int nfree = ps_kinematically_free(f, basis, contact ? &press : nullptr);
  if (nfree == 0) return;

  // The state to come back to.
  const rmat keep_x = npo_db::coora;
  const rmat keep_r = npo_db::resid;
  const bool keep_updiv = gvar_db::updiv;
  gvar_db::updiv = false;

  const double eps = 1.0e-6 * f.len;
  rmat r0(ndime, npoin), rs(ndime, npoin);
  std::vector<rmat> rm(std::size_t(nfree), rmat(ndime, npoin)), rt(rm);
  const double zero[6] = {};
  probe_forces(f, keep_x, zero, false, eps, r0);
  probe_forces(f, keep_x, zero, true, eps, rs);
  double stretch2 = 0.0;
  for (int n = 1; n <= npoin; ++n)
    if (f.member(n))
      for (int d = 1; d <= ndime; ++d) stretch2 += (rs(d, n) - r0(d, n)) * (rs(d, n) - r0(d, n));
  for (int j = 0; j < nfree; ++j) {
    double m[6] = {};
    for (int k = 0; k < nm; ++k) m[k] = basis[k][j];
    probe_forces(f, keep_x, m, false, eps, rm[std::size_t(j)]);
    // The change, and what is left of it once the forces of the present
    // state are turned with the motion.
    const double w[3] = {ndime == 3 ? m[3] : 0.0, ndime == 3 ? m[4] : 0.0, ndime == 3 ? m[5] : m[2]};
    const double sc = eps / f.len;
    for (int n = 1; n <= npoin; ++n) {
      const double r[3] = {r0(1, n), r0(2, n), ndime == 3 ? r0(3, n) : 0.0};
      const double turn[3] = {sc * (w[1] * r[2] - w[2] * r[1]), sc * (w[2] * r[0] - w[0] * r[2]),
                              sc * (w[0] * r[1] - w[1] * r[0])};
      for (int d = 1; d <= ndime; ++d) {
        rm[std::size_t(j)](d, n) -= r0(d, n);
        rt[std::size_t(j)](d, n) = rm[std::size_t(j)](d, n) - turn[d - 1];
      }
    }
  }
  npo_db::coora = keep_x;
  npo_db::resid = keep_r;
  gvar_db::updiv = keep_updiv;
  gvar_db::newiv = false;
  istop_ = 0;

  // The motions of the free space whose forces do not change.
  double g[6][6] = {};
  for (int i = 0; i < nfree; ++i)
    for (int j = 0; j < nfree; ++j) {
      double s = 0.0;
      for (int n = 1; n <= npoin; ++n)
        if (f.member(n))
          for (int d = 1; d <= ndime; ++d) s += rm[std::size_t(i)](d, n) * rm[std::size_t(j)](d, n);
      g[i][j] = s;
    }
  double v[6][6], lam[6];
  ps_eigen(nfree, g, v, lam);
  bool named[6] = {};
  bool any = false;
  for (int i = 0; i < nfree; ++i) {
    if (!(stretch2 > 0.0) || lam[i] > 1.0e-4 * stretch2) continue;
    double left = 0.0;  // the change less the turn
    for (int n = 1; n <= npoin; ++n)
      if (f.member(n))
        for (int d = 1; d <= ndime; ++d) {
          double c = 0.0;
          for (int j = 0; j < nfree; ++j) c += v[j][i] * rt[std::size_t(j)](d, n);
          left += c * c;
        }
    if (lam[i] > 1.0e-7 * stretch2 && left > std::max(1.0e-12 * stretch2, 0.64 * lam[i])) continue;
    double m[6] = {};
    for (int k = 0; k < nm; ++k)
      for (int j = 0; j < nfree; ++j) m[k] += basis[k][j] * v[j][i];
    // A turn about the line of a row of nodes moves none of them: it is
    // no motion where the nodes carry no rotations.
    if (ctrl_db::ndofn == ndime) {
      double moved = 0.0;
      int members = 0;
      for (int n = 1; n <= npoin; ++n) {
        if (!f.member(n)) continue;
        double u[3] = {0.0, 0.0, 0.0};
        f.motion(m, n, u);
        for (int d = 0; d < ndime; ++d) moved += u[d] * u[d];
        ++members;
      }
      if (moved <= 1.0e-12 * members) continue;
    }
    ps_motion_names(nm, m, named);
    any = true;
  }
  if (!any) return;
  const char* names3[6] = {"X", "Y", "Z", "RX", "RY", "RZ"};
  const char* names2[3] = {"X", "Y", "RZ"};
  std::string list;
  for (int k = 0; k < nm; ++k)
    if (named[k]) list += (list.empty() ? "" : ", ") + std::string(ndime == 3 ? names3[k] : names2[k]);
  if (stop)
    runend("PSTATIC: THE MODEL IS FREE TO MOVE AS A RIGID BODY IN " + list +
           ": HOLD THESE DIRECTIONS IN THE BOUNDARY_CONDITIONS OF THIS STRATEGY");
  const std::string note = " WARNING: PSTATIC: THE MODEL AS THE DATA FILE GIVES IT IS FREE TO MOVE AS A RIGID BODY IN " +
                           list + "; THE RUN STOPS AT THE START OF THIS STRATEGY IF THE STRATEGIES BEFORE LEAVE IT SO";
  fio::screen(note);
  wline(ps_run_log, note);
}

// The nodes that an element uses: every node with a mass is moved by a
// small displacement of its own (a different direction and size for each
// node), and those whose internal forces change are the elements' nodes;
// a tool's node, which no element adds to, keeps its force of 0.
std::vector<char> pstatic_stage::element_nodes() {
  const int ndime = ctrl_db::ndime, npoin = ctrl_db::npoin;
  std::vector<char> used(std::size_t(npoin) + 1, 0);
  rmat& x = npo_db::coora;
  double lo[3] = {0.0, 0.0, 0.0}, hi[3] = {0.0, 0.0, 0.0};
  bool any = false;
  for (int n = 1; n <= npoin; ++n) {
    if (!(npo_db::emass(1, n) > 0.0)) continue;
    for (int d = 1; d <= ndime; ++d) {
      lo[d - 1] = any ? std::min(lo[d - 1], x(d, n)) : x(d, n);
      hi[d - 1] = any ? std::max(hi[d - 1], x(d, n)) : x(d, n);
    }
    any = true;
  }
  if (!any) return used;
  double size = 0.0;
  for (int d = 0; d < ndime; ++d) size = std::max(size, hi[d] - lo[d]);
  if (!(size > 0.0)) size = 1.0;
  const rmat base = x;
  const bool keep_updiv = gvar_db::updiv;
  gvar_db::updiv = false;
  internal_forces();
  const rmat r0 = npo_db::resid;
  std::uint32_t h = 2463534242u;  // xorshift: the same displacements in every run
  for (int n = 1; n <= npoin; ++n) {
    if (!(npo_db::emass(1, n) > 0.0)) continue;
    for (int d = 1; d <= ndime; ++d) {
      h ^= h << 13;
      h ^= h >> 17;
      h ^= h << 5;
      x(d, n) += 1.0e-6 * size * (0.5 + double(h % 1000u) / 1000.0);
    }
  }
  internal_forces();
  for (int n = 1; n <= npoin; ++n)
    for (int d = 1; d <= ndime; ++d)
      if (npo_db::resid(d, n) != r0(d, n)) used[std::size_t(n)] = 1;
  x = base;
  npo_db::resid = r0;
  gvar_db::updiv = keep_updiv;
  gvar_db::newiv = false;
  istop_ = 0;
  return used;
}

// The nodal internal forces (translations) with every node of
// the model moved by eps times the rigid motion m, or by the stretch
// eps (x - xc) / len when stretch.
void pstatic_stage::probe_forces(const ps_rigid& f, const rmat& base, const double* m, bool stretch, double eps,
                                 rmat& out) {
  const int ndime = ctrl_db::ndime, npoin = ctrl_db::npoin;
  rmat& x = npo_db::coora;
  for (int n = 1; n <= npoin; ++n) {
    if (!f.member(n)) continue;
    double u[3] = {0.0, 0.0, 0.0};
    if (stretch)
      for (int d = 1; d <= ndime; ++d) u[d - 1] = (x(d, n) - f.xc[d - 1]) / f.len;
    else
      f.motion(m, n, u);
    for (int d = 1; d <= ndime; ++d) x(d, n) += eps * u[d - 1];
  }
  internal_forces();
  for (int n = 1; n <= npoin; ++n)
    for (int d = 1; d <= ndime; ++d) out(d, n) = npo_db::resid(d, n);
  x = base;  // back to the unmoved positions
}

// A new stage: increment, history, damping factors, norms, the followed
// solicitation and the start load factor.
void pstatic_stage::set_up_new_stage() {
  using namespace static_db;
  const int neq = ctrl_db::neq, nload = ctrl_db::nload, nvelr = kinc_db::nvelr;
  ctrl_db::dtime = (ctrl_db::endtm - ctrl_db::begtm) / sstep;
  // The stage starts from the present positions (an explicit stage before
  // it leaves coorc one increment behind).
  ps_copy(npo_db::coorc, npo_db::coora);
  disax.allocate(neq + 1, 3);
  resid_o.allocate(std::max(ctrl_db::ndime, 0), std::max(ctrl_db::npoin, 0));
  ps_damping_factors(int(damp_db::damp.allocated() ? damp_db::damp.size() : 0));
  rfnor = 0.0;
  kem = 0.0;
  sitep = 1;
  ++ctrl_db::istep;

  if (lovec > 0 && nload > 0)
    lovec = std::min(lovec, nload);
  else if (lovec < 0 && nvelr > 0)
    lovec = std::max(lovec, -nvelr);
  else if (nload > 0)
    lovec = 1;
  else if (nvelr > 0)
    lovec = -1;
  else if (spback)
    lovec = 0;
  else
    runen3(" No solicitation (LOAD OR VEL SET) are present ");

  if (lovec > 0) {
    olamb = functs(npo_db::loass(lovec), ctrl_db::ttime) * npo_db::force(neq + 1, lovec);
  } else if (lovec < 0) {
    lambd = olamb = 0.0;
  } else {
    lambd = olamb = ctrl_db::ttime;
  }
  str_type = 0;
  jstep = 1;
  scale_ = 0.0;
}

// Entry into the loop, for a new stage and a restarted one alike: the
// kinetic-peak watch, the nodal systems, the work arrays and the masses.
void pstatic_stage::enter() {
  using namespace static_db;
  const int npoin = ctrl_db::npoin;
  chkin_ = autod && sitep == 1;
  gvar_db::elastic = spback;
  if (ctrl_db::neulr == 9 || ctrl_db::neulr == 1) {
    const int ne = ctrl_db::neulr;
    locsy.allocate(ne, npoin);
    for (int n = 1; n <= npoin; ++n)
      for (int i = 1; i <= ne; ++i) locsy(i, n) = npo_db::euler(i, n);
  }
  incdis_.allocate(std::max(ctrl_db::ndime, 0), std::max(npoin, 0));
  eqres.allocate(std::max(ctrl_db::neq, 1));
  if (trim(actio_) == "RESTAR" && smass_restored) {
    // The fictitious mass of the dumped run, as the uninterrupted run has it.
    smass_to_ymass();
  } else {
    smass.allocate(ctrl_db::ndofn, npoin);
    slmass();
  }
  smass_restored = false;
  contact_masses();
  if (ctrl_db::nload > 0) facts_.allocate(ctrl_db::nload);
  if (kinc_db::nvelr > 0) factv_.allocate(kinc_db::nvelr);
  adaptive_ = damp_db::ndamp == 0 || !damp_db::damp.allocated();
  x1_.allocate(std::max(ctrl_db::ndime, 1), std::max(npoin, 1));
  r1_.allocate(std::max(ctrl_db::ndime, 1), std::max(npoin, 1));
  newid_ = true;
}

// The control point and its file. A restarted stage cuts the file
// back to what had been written when its dump was taken and goes on at its
// end, so that it holds what the uninterrupted run writes.
void pstatic_stage::open_control_point(bool restarted) {
  using namespace static_db;
  pcdis_ = 0;
  if (!(pcont > 10 || spback)) return;
  const int label = pcont / 10, j = pcont % 10;
  const int n = label > 0 ? chnode(label) : 0;
  int code = ctrl_db::neq;
  if (n > 0 && j > 0) code = j <= ctrl_db::ndofn ? npo_db::ifpre(j, n) : 0;
  pcdis_ = std::max(code, 0);
  np_ = std::max(nperi / 100, 1);
  if (pcdis_ <= 0) return;
  if (!restarted) {
    std::string name = ps_cp_name;
    c_input::openfi(ps_cp_unit, name);
    return;
  }
  const std::string path = c_input::dir_prefix() + ps_cp_name;
  std::error_code ec;
  if (std::filesystem::is_regular_file(path, ec) &&
      std::filesystem::file_size(path, ec) > std::uintmax_t(std::max(saved.cplen, 0LL)))
    std::filesystem::resize_file(path, std::uintmax_t(std::max(saved.cplen, 0LL)), ec);
  if (fio::open(ps_cp_unit, path, {fio::form::formatted, fio::status::unknown, fio::position::append}) != 0)
    runen3("PSTATIC: CANNOT OPEN \"" + std::string(ps_cp_name) + "\": " + fio::last_error());
}

// The start of a step: time, masses, loads, prescribed velocities,
// prediction, predicted position and the damping re-tuning.
void pstatic_stage::start_step() {
  using namespace static_db;
  const int neq = ctrl_db::neq, ndime = ctrl_db::ndime, ndofn = ctrl_db::ndofn, npoin = ctrl_db::npoin;
  const int nload = ctrl_db::nload, nvelr = kinc_db::nvelr, nvfix = kinc_db::nvfix;
  double& ttime = ctrl_db::ttime;
  const double dtime = ctrl_db::dtime;
  rvec& ddisp = npo_db::ddisp;
  rvec& veloc = npo_db::veloc;

  kem_i_ = kem;
  rfnor_i_ = rfnor;
  convg_ = false;
  gvar_db::updiv = false;
  ttime += dtime;

  bool rebuilt = false;
  if (ctrl_db::ncdlt > 0 && sitep % ctrl_db::ncdlt == 0) {
    slmass();
    contact_masses();
    rebuilt = true;
  }
  if (kinc_db::naris + rfdp_db::nrfdp + kinc_db::ndepd + nsld_db::nnsld > 0 || rebuilt) smass_to_ymass();
  if (kinc_db::ndepd + kinc_db::naris + rfdp_db::nrfdp > 0) rebuild_load_vectors();

  // External load of the step (the load strategy keeps the last one).
  if (nload > 0 && str_type != 1) {
    rmat& force = npo_db::force;
    for (int l = 1; l <= nload; ++l) facts_(l) = functs(npo_db::loass(l), ttime) * force(neq + 1, l);
    combine_columns(force, neq, nload, facts_);
    // Follower and centrifugal loads, formed on the present positions as
    // the explicit step forms them.
    if (loa_db::ifloa > 0 || loa_db::icloa > 0) {
      rmat& resid = npo_db::resid;
      resid.fill(0.0);
      if (loa_db::ifloa > 0) loadfl(ttime, istop_);
      if (loa_db::icloa > 0) loadce(ttime, istop_);
      for (double& r : resid) r = -r;
      ensve1(ndofn * npoin, npo_db::ifpre.data(), resid.data(), force.ptr(1, nload + 1), kinc_db::npsdf,
             kinc_db::nesdf, kinc_db::ftsdf);
    }
    if (lovec > 0) {
      lambd = facts_(lovec);
      dlamb_ = lambd - olamb;
    }
  }

  // Prescribed velocities at the middle of the step.
  if (nvelr > 0) {
    rmat& velor = kinc_db::velor;
    for (int k = 1; k <= nvelr; ++k)
      factv_(k) = functs(kinc_db::lcvel(k), ttime - dtime / 2.0) * velor(nvfix + 1, k);
    combine_columns(velor, nvfix, nvelr, factv_);
    if (lovec < 0) {
      lambd = lambd + factv_(-lovec) * dtime;
      dlamb_ = lambd - olamb;
    }
  }

  if (str_type == 2)
    fac_ = std::numbers::pi / nperi;
  else if (str_type == 0 && jstep == 1)
    fac_ = std::numbers::pi / (2.0 * nides);
  else
    fac_ = 1.0;
  auxv_ = fac_ * dtime;

  // Prediction.
  if (str_type == 0) {
    predic(jstep, neq, disax, ddisp, dlamb_, ipred);
    for (int i = 1; i <= neq; ++i) veloc(i) = 0.0;
  } else if (str_type == 1) {
    for (int i = 1; i <= neq; ++i) {
      ddisp(i) = -disax(i, 1);
      veloc(i) = 0.0;
    }
  } else {
    for (int i = 1; i <= neq; ++i) {
      veloc(i) = -disax(i, 1) * fac_ * scale_;
      ddisp(i) = veloc(i);
      disax(i, 3) = veloc(i);
    }
  }
  velfi_ = auxv_;
  const rmat& velor = kinc_db::velor;
  coract(velfi_, velor.allocated() ? velor.ptr(1, nvelr + 1) : nullptr, ddisp, npo_db::coora, npo_db::euler);
  for (int n = 1; n <= npoin; ++n)
    for (int d = 1; d <= ndime; ++d) incdis_(d, n) = npo_db::coora(d, n) - npo_db::coorc(d, n);

  const rmat& resid = npo_db::resid;
  if (autod) {
    if (jstep > 1)
      retune_damping({.fdamp = &fdamp, .resid = &resid, .resid_o = &resid_o, .incdis = &incdis_, .smass = &smass});
    if (sitep == 1 || jstep > 1)
      for (int n = 1; n <= npoin; ++n)
        for (int d = 1; d <= ndime; ++d) resid_o(d, n) = resid(d, n);
  }
  if (spback) {
    double s = 0.0;
    for (int n = 1; n <= npoin; ++n)
      for (int j = 1; j <= ndofn; ++j) s += resid(j, n) * resid(j, n);
    rfnor = std::sqrt(s);
    for (int n = 1; n <= npoin; ++n)
      for (int d = 1; d <= ndime; ++d) resid_o(d, n) = resid(d, n);
  }
}

// The iterations of one step.
void pstatic_stage::iterate() {
  using namespace static_db;
  const int neq = ctrl_db::neq, ndime = ctrl_db::ndime, npoin = ctrl_db::npoin;
  const double dtime = ctrl_db::dtime;
  rvec& ddisp = npo_db::ddisp;
  rvec& veloc = npo_db::veloc;
  no_setup_ = false;
  itera_ = 0;
  for (;;) {
    ++itera_;
    gvar_db::newiv = false;
    if (str_type == 2 && itera_ % nides == 0) gvar_db::updiv = true;

    internal_forces();
    contact_forces();  // reads the step displacements, not resid
    adaptive_damping();
    if (spback && itera_ < nperi) {
      // The stored residual is released along a quarter sine wave.
      const double w = std::sin(std::numbers::pi / 2.0 * itera_ / nperi) - 1.0;
      rmat& resid = npo_db::resid;
      for (int n = 1; n <= npoin; ++n)
        for (int d = 1; d <= ndime; ++d) resid(d, n) = resid(d, n) + w * resid_o(d, n);
    }

    timing(13, 1);
    if (!gvar_db::updiv) {
      ps_copy(npo_db::coora, npo_db::coorc);
      nodal_systems_back();
    } else {
      // Commit: the step goes on from the present position.
      ps_copy(npo_db::coorc, npo_db::coora);
      nodal_systems_kept();
      for (int i = 1; i <= neq; ++i) {
        disax(i, 3) = disax(i, 3) + ddisp(i);
        ddisp(i) = 0.0;
      }
      velfi_ = 0.0;
      gvar_db::updiv = false;
    }
    if (str_type == 0) {
      velfi_ = jstep == 1 && itera_ < nides ? std::sin(itera_ * fac_) * dtime : dtime;
    } else if (str_type == 1) {
      velfi_ = dtime;
    } else {
      velfi_ = itera_ <= nperi / 2 ? velfi_ + std::cos(itera_ * fac_) * auxv_ : 0.0;
    }
    if (adaptive_ && !chkin_)
      for (int i = 1; i <= neq; ++i) veloc(i) *= vfac_;
    const bool moved = sxplit(sx_, newid_, velfi_, eqres, str_type, lambd, chkin_, dl2_);
    timing(13, 2);
    if (!moved) {
      no_setup_ = true;
      break;
    }

    // Measures of the iteration.
    double ke2 = 0.0, fr2 = 0.0;
    for (int i = 1; i <= neq; ++i) {
      ke2 += veloc(i) * veloc(i) / npo_db::ymass(i);
      fr2 += eqres(i) * eqres(i);
    }
    const double ke = std::sqrt(ke2), fr = std::sqrt(fr2);
    kem = std::max(kem, ke);
    if (!spback && fr > rfnor) {
      if (rfnor == 0.0)
        rfnor = fr;
      else if (itera_ % nides == 0)
        rfnor = std::min(fr, 2.0 * rfnor);
    }
    fr_ratio_ = rfnor != 0.0 ? fr / rfnor : 0.0;
    kr_ratio_ = kem != 0.0 ? ke / kem : 0.0;

    // The first kinetic-energy peak of the stage stops the motion and
    // re-tunes the damping to its period.
    if (chkin_ && kr_ratio_ < 0.98 && itera_ > pmin / 4) {
      const std::string line = fmt::ld("maximum kinetic energy for ITERA", itera_);
      ps_log(line);
      fio::screen(line);
      for (int i = 1; i <= neq; ++i) veloc(i) = 0.0;
      const int it = std::min(itera_, pmax / 4);
      retune_damping({.fdamp = &fdamp, .itera = &it});
      chkin_ = false;
    }

    // The displacement increment of the iteration against that of the step:
    // a stage whose displacements still grow is not converged, however
    // balanced its forces (a drift as a rigid body has none).
    {
      double v2 = 0.0, u2 = 0.0;
      for (int i = 1; i <= neq; ++i) {
        const double u = str_type == 2 ? disax(i, 3) + ddisp(i) : ddisp(i);
        v2 += veloc(i) * veloc(i);
        u2 += u * u;
      }
      dr_ratio_ = v2 > 0.0 ? std::sqrt(v2 / u2) : 0.0;
      if (!std::isfinite(dr_ratio_)) dr_ratio_ = std::numeric_limits<double>::infinity();
    }
    if (itera_ >= nperi)
      convg_ = ps_converged(ittol, fr_ratio_, kr_ratio_, tol, tol * tol, false) && dr_ratio_ <= tol;

    if (itera_ == 1) step_line();
    if (itera_ % nides == 0) iteration_line();
    if (pcdis_ > 0 && itera_ % np_ == 0) control_point_record();
    if (itera_ >= miter || istop_ != 0 || convg_) break;
  }
}

// The step is accepted or not; at MITER the looser tolerance TOLMAX is
// applied.
bool pstatic_stage::judge() {
  using namespace static_db;
  if (fio::is_open(ps_debug_unit) && fio::write_line(ps_debug_unit, fmt::ld(rfnor, kem)) != 0) runen2("");
  if (no_setup_) return false;
  if (!convg_ && itera_ >= miter && istop_ == 0) {
    convg_ = ps_converged(ittol, fr_ratio_, kr_ratio_, tolm, tolm * tol, convg_) && dr_ratio_ <= tolm;
    if (!convg_ && str_type != 0 && kr_ratio_ * fr_ratio_ < tolm && dr_ratio_ <= tolm) {
      convg_ = true;
      if ((jstep + 1) / nss == nds) nds = 1;
    }
  }
  return convg_;
}

// The accepted step is committed, written and put into the history.
void pstatic_stage::accept() {
  using namespace static_db;
  const int neq = ctrl_db::neq;
  rvec& ddisp = npo_db::ddisp;
  ps_copy(npo_db::coorc, npo_db::coora);
  nodal_systems_kept();
  gvar_db::updiv = true;
  if (gvar_db::newiv) internal_forces();
  contact_forces();
  timing(15, 1);
  outdyn(false, false, ecdis_, istop_, sitep >= sstep);
  timing(15, 2);

  if (str_type == 0 || str_type == 1) {
    ps_log("Convergence in Istep =" + fmt::I(sitep, 5) + "    " + " in Iterations=" + fmt::I(itera_, 8) +
           (str_type == 1 ? " Load Strategy" : ""));
    if (str_type == 1) dlamb_ = lambd - olamb;
    ++sitep;
  } else {
    ps_log(" step " + fmt::I(jstep, 3) + " successfull with displacement strategy , at STEP " + fmt::I(sitep, 4));
    if (jstep % nss == 0) {
      ++sitep;
      if (jstep / nss == nds) {
        // Back to the followed solicitation with the stage's increment.
        str_type = 0;
        jstep = sitep - 1;
        ctrl_db::dtime = (ctrl_db::endtm - ctrl_db::begtm) / sstep;
      }
    }
    for (int i = 1; i <= neq; ++i) ddisp(i) = disax(i, 3);
    scale_ = 1.0;
  }
  ++ctrl_db::istep;
  ++jstep;

  for (int i = 1; i <= neq; ++i) {
    disax(i, 3) = disax(i, 2) - ddisp(i);
    disax(i, 2) = disax(i, 1) - ddisp(i);
    disax(i, 1) = -ddisp(i);
  }
  disax(neq + 1, 3) = disax(neq + 1, 2) - dlamb_;
  disax(neq + 1, 2) = disax(neq + 1, 1) - dlamb_;
  disax(neq + 1, 1) = -dlamb_;
  olamb = lambd;
  if (sitep > sstep) gvar_db::static_ = false;
}

// A failed step of the followed solicitation changes the strategy when it
// may; the step is then repeated from its start.
bool pstatic_stage::change_strategy() {
  using namespace static_db;
  const int nload = ctrl_db::nload, nvelr = kinc_db::nvelr;
  if (no_setup_ || sstop || sitep <= 1 || (nload > 0 && nvelr > 0) || str_type != 0) return false;
  ps_both(" No Convergence at Istep=" + fmt::I(ctrl_db::istep, 5) + "  Time=" + fmt::E(ctrl_db::ttime, 11, 4) +
          "  f-rat=" + fmt::F(fr_ratio_, 9, 6) + "  k-rat=" + fmt::F(kr_ratio_, 9, 6));
  rfnor = rfnor_i_;
  kem = kem_i_;
  llamb = lambd;
  ltime = ctrl_db::ttime;
  ctrl_db::ttime -= ctrl_db::dtime;
  if (nload > 0) {
    ps_both(" New strategy with load strategy, at STEP " + fmt::I(sitep, 4));
    str_type = 1;
    jstep = 1;
    scale_ = 1.0;
    newid_ = true;
  } else {
    ps_both(" New strategy with velocitites only, at STEP " + fmt::I(sitep, 4));
    str_type = 2;
    lambd = olamb;
    ctrl_db::dtime = ctrl_db::dtime / nss;
    scale_ = 1.0 / nss;
    jstep = 1;
  }
  ps_copy(npo_db::coora, npo_db::coorc);
  nodal_systems_back();
  istop_ = 0;
  return true;
}

void pstatic_stage::keep_loop_state() {
  static_db::loop_state& s = static_db::saved;
  s.chkin = chkin_;
  s.dl2 = dl2_;
  s.ready = sx_.ready;
  s.lambda = sx_.lambda;
  s.lind = sx_.lind;
  s.fn = sx_.fn;
}

// The restart dump.
void pstatic_stage::dump() {
  timing(15, 1);
  keep_loop_state();
  wrtrpt("DUMPIN");
  dumpin(ircon_, static_db::sitep > static_db::sstep, false, false);
  if (nrest_ > 0) {
    bool actrst = false;
    timerst(true, nrest_, actrst);
  }
  timing(15, 2);
}

// The end of the stage call.
void pstatic_stage::stage_end() {
  using namespace static_db;
  if (istop_ != 0) {
    if (gvar_db::newiv) {
      gvar_db::updiv = true;
      internal_forces();
    }
    ctrl_db::ttime += ctrl_db::dtime;
    timing(15, 1);
    outdyn(false, true, ecdis_, istop_, true);
    timing(15, 2);
    ps_both("");
    ps_both(std::string(12, ' ') + " NO CONVERGENCE IN ITERATIVE ALGORITHM : " + "PROGRAM STOPPED");
    ps_both(std::string(17, ' ') + " FINAL GEOMETRY SAVED FOR POSTPROCESSING!");
  }
  disax.deallocate();
  eqres.deallocate();
  smass.deallocate();
  if (locsy.allocated()) locsy.deallocate();
  actio_ = "NSTRA0";
  if (pcdis_ > 0 && fio::close(ps_cp_unit) != 0) runen2("");
  incdis_.deallocate();
  cmass_.deallocate();
  x1_.deallocate();
  r1_.deallocate();
  // Later strategies commit every evaluation and act plastically again.
  gvar_db::updiv = true;
  gvar_db::elastic = false;
}

void pstatic_stage::internal_forces() {
  timing(14, 1);
  npo_db::resid.fill(0.0);
  elemnt(etask::RESVPL, {.deltc = &zero_, .ttime = &ctrl_db::ttime, .istop = &istop_});
  timing(14, 2);
}

// The masses of the contact: in every row of a node the least of its
// fictitious masses along the translations. The contact takes the largest
// of a node's rows as its mass, right for the physical masses, which are
// the same along every direction; the fictitious masses of a family may
// not be (LBST's along the normal of a flat sheet are its bending share, a
// fraction of those in its plane), and a penalty on the largest would be
// too stiff for the relaxation along the contact normal.
void pstatic_stage::contact_masses() {
  if (ctrl_db::numct <= 0) return;
  const int ndofn = ctrl_db::ndofn, ndime = std::min(ctrl_db::ndime, ctrl_db::ndofn), npoin = ctrl_db::npoin;
  if (!cmass_.allocated() || cmass_.size(1) != ndofn || cmass_.size(2) != npoin) cmass_.allocate(ndofn, npoin);
  for (int n = 1; n <= npoin; ++n) {
    double least = static_db::smass(1, n);
    for (int d = 2; d <= ndime; ++d) least = std::min(least, static_db::smass(d, n));
    for (int d = 1; d <= ndofn; ++d) cmass_(d, n) = least;
  }
}

// Contact forces with the displacements of the step where the explicit loop
// passes velocities. The contact takes the relaxation's own unit step and
// its fictitious masses (contact_masses) in place of the physical ones:
// the penalty stiffness, the contact mass over twice the squared step, is
// then matched to the relaxation as the explicit one is to the explicit
// step (for the families without fictitious masses, whose masses are the
// physical ones over (DTSCAL dtc)^2, it is the explicit stiffness itself).
// A step of 0 would make it infinite.
void pstatic_stage::contact_forces() {
  if (ctrl_db::numct <= 0) return;
  timing(16, 1);
  npo_db::fcont.fill(0.0);
  const int ndime = ctrl_db::ndime;
  for (int n = 1; n <= ctrl_db::npoin; ++n)
    for (int d = 1; d <= ndime; ++d) incdis_(d, n) = npo_db::coora(d, n) - npo_db::coorc(d, n);
  struct masses_swapped {
    explicit masses_swapped(rmat& m) : m_(m) { npo_db::emass.swap(m_); }
    ~masses_swapped() { npo_db::emass.swap(m_); }
    masses_swapped(const masses_swapped&) = delete;
    masses_swapped& operator=(const masses_swapped&) = delete;
    rmat& m_;
  };
  {
    const masses_swapped relaxation_masses(cmass_);
    contac(ctask::FORCES, outp_db::iwrit,
           {.dtcal = &unit_step_, .ttime = &ctrl_db::ttime, .neq = &ctrl_db::neq, .velnp = &incdis_});
  }
  timing(16, 2);
}

// Nodal systems of the nodes that carry one (9 values per node, or the one
// angle of a plane model): back to the last commit, or kept as the new
// commit. Every iteration moves them from the step's start as it moves the
// positions, so that the angle of a plane model, which the update adds to,
// would otherwise take the sum of the iterations' increments.
void pstatic_stage::nodal_systems_back() {
  const int ne = ctrl_db::neulr;
  if (ne != 9 && ne != 1) return;
  for (int n = 1; n <= ctrl_db::npoin; ++n)
    if (npo_db::naeul(n))
      for (int i = 1; i <= ne; ++i) npo_db::euler(i, n) = static_db::locsy(i, n);
}
void pstatic_stage::nodal_systems_kept() {
  const int ne = ctrl_db::neulr;
  if (ne != 9 && ne != 1) return;
  for (int n = 1; n <= ctrl_db::npoin; ++n)
    if (npo_db::naeul(n))
      for (int i = 1; i <= ne; ++i) static_db::locsy(i, n) = npo_db::euler(i, n);
}

void pstatic_stage::retune_damping(const damp_db::updt_dval_args& a) {
  using namespace static_db;
  damp_db::updt_dval(ctrl_db::ndime, pmin, pmax, modmp_, a);
  if (modmp_) {
    damp_db::gres_damp(ctrl_db::ndime, ctrl_db::ndofn, ctrl_db::neq, npo_db::ifpre);
    ps_damping_factors(ctrl_db::neq);
  }
}

// The velocity factor of the stage without damping sets, from the
// Rayleigh quotient of the motion of the last iteration:
// w^2 = dx.dr / dx.M dx over the translations, dx the change of the
// positions and dr that of the internal (and contact) forces, before any
// release of a stored residual. The motion that is left once the stiff
// modes have been damped out is the slow one the relaxation settles in, so
// w tends to its frequency (per iteration), and the factor 1 - 2w damps it
// critically.
//
// With damping sets the same w bounds their factors from below by (1 - w)^2,
// the factor that damps a motion of frequency w critically in the unit step
// of the relaxation: a set's coefficient c, a velocity factor 1 - 2c meant
// for the quick motions, would otherwise overdamp the slow ones (a sheet's
// bending, whose frequency per iteration is a thousandth, hardly moves at
// ALPHA = 0.2), and a damping heavier than critical only slows a
// relaxation. The bound is taken only while the motion is slower than one
// radian an iteration. Neither damping takes a factor that would let the
// quickest motion the masses allow grow (nor one below 0, which would
// reverse the velocities).
void pstatic_stage::adaptive_damping() {
  const int ndime = ctrl_db::ndime, npoin = ctrl_db::npoin;
  const rmat& x = npo_db::coora;
  const rmat& r = npo_db::resid;
  const bool contact = ctrl_db::numct > 0 && npo_db::fcont.size(1) >= ndime && npo_db::fcont.size(2) >= npoin;
  double num = 0.0, den = 0.0;
  for (int n = 1; n <= npoin; ++n)
    for (int d = 1; d <= ndime; ++d) {
      const double f = r(d, n) + (contact ? npo_db::fcont(d, n) : 0.0);
      const double u = x(d, n) - x1_(d, n);
      num += u * (f - r1_(d, n));
      den += u * u * static_db::smass(d, n);
      x1_(d, n) = x(d, n);
      r1_(d, n) = f;
    }
  // A factor f keeps the relaxation stable up to the frequency
  // sqrt(2 (1 + f)); the fictitious masses bound the highest one by
  // 2 DTSCAL, so f stays above 2 DTSCAL^2 - 1 (the default with a margin).
  const double stable = std::max(0.0, 2.0 * ctrl_db::dtscal * ctrl_db::dtscal - 1.0);
  if (itera_ == 1) {
    vfac_ = 1.0;  // the step starts at rest
    sx_.least_factor = stable;
    return;
  }
  if (!(den > 0.0) || !std::isfinite(num)) return;  // no motion: keep the factor
  const double w = std::sqrt(std::abs(num) / den);
  if (!adaptive_) {
    const double slow = 1.0 - std::min(w, 1.0);
    sx_.least_factor = std::max(slow * slow, stable);
    return;
  }
  const double fmin = std::min(std::max(0.5, 2.0 * ctrl_db::dtscal * ctrl_db::dtscal - 0.9), 0.95);
  vfac_ = std::clamp(1.0 - 2.0 * w, fmin, 1.0);
}

void pstatic_stage::step_line() const {
  const std::string tail = " FR=" + fmt::F(fr_ratio_, 9, 6) + "  KR=" + fmt::F(kr_ratio_, 9, 6);
  const std::string head = " Istep=" + fmt::I(ctrl_db::istep, 6);
  if (static_db::spback) {
    fio::screen(head + "  Time=" + fmt::E(ctrl_db::ttime, 11, 4) + tail);
  } else {
    ps_both(head + "  DelT=" + fmt::E(ctrl_db::dtime, 10, 3) + "  Time=" + fmt::E(ctrl_db::ttime, 11, 4) + tail);
  }
}

void pstatic_stage::iteration_line() const {
  const std::string tail = "  FR=" + fmt::F(fr_ratio_, 9, 6) + " KR=" + fmt::F(kr_ratio_, 9, 6);
  const std::string it = "  Itera=" + fmt::I(itera_, 6);
  if (static_db::spback) {
    const double cp = pcdis_ > 0 ? npo_db::ddisp(pcdis_) : 0.0;
    fio::screen("+" + it + "  cp_disp=" + fmt::E(cp, 13, 4) + tail);
  } else {
    const std::string line = it + "  Lambda=" + fmt::E(static_db::lambd, 13, 4) + tail;
    fio::screen("+" + line);
    ps_log(line);
  }
}

void pstatic_stage::control_point_record() const {
  double u = npo_db::ddisp(pcdis_);
  int w = 6;
  if (static_db::str_type == 2) {
    u = static_db::disax(pcdis_, 3) + u;
    w = 4;
  }
  wline(ps_cp_unit, fmt::I(itera_, 6) + fmt::E(u, 20, 8) + fmt::E(kr_ratio_, 20, 8) + fmt::E(fr_ratio_, 20, 8) +
                        fmt::I(ctrl_db::istep, w));
}

}  // namespace

void pstatic(int& ircon, int nrest, int& istop, std::string& actio, int ecdis) {
  pstatic_stage stage(ircon, nrest, istop, actio, ecdis);
  stage.run();
}

void pstatic_data_check() {
  int ircon = 0, istop = 0;
  std::string actio = "NEW";
  pstatic_stage stage(ircon, 0, istop, actio, 0);
  stage.data_check();
  // A data check moves nothing: past the first strategy the model is not
  // where the strategies before would leave it (a drawn strip holds motions
  // that the flat one does not), so a free motion only warns there.
  if (ctrl_db::numct == 0) stage.check_rigid_motions(ctrl_db::nstra == 1);
}

}  // namespace vosk
