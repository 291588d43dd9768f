// The pseudo-static relaxation loop: a stage of SSTEP equal steps, each
// relaxed by explicit pseudo-dynamic iterations with fictitious masses and
// velocity damping until the out-of-balance force and the kinetic energy
// are small. Three strategies share the loop: the followed solicitation
// (0), the load strategy (1) and the displacement strategy (2).
#include "mainp/pstatic.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <string>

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

// One stage call of the relaxation loop with its working values.
class pstatic_stage {
 public:
  pstatic_stage(int& ircon, int nrest, int& istop, std::string& actio, int ecdis)
      : ircon_(ircon), nrest_(nrest), istop_(istop), actio_(actio), ecdis_(ecdis) {}

  void run();

 private:
  void set_up_new_stage();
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
  double zero_ = 0.0;

  // The damping a stage without damping sets takes: every iteration the
  // velocities are multiplied by 1 - 2w, w the frequency (per iteration) of
  // the motion since the first iteration of the step, so that the mode the
  // relaxation is settling in is critically damped.
  bool adaptive_ = false;
  double vfac_ = 1.0;
  rmat x1_, r1_;  // positions and nodal forces of the previous iteration
};

void pstatic_stage::run() {
  using namespace static_db;
  if (nides < 1) runen3("PSTATIC: NIDES must be at least 1 in a pseudo-static strategy");
  if (nss < 1) runen3("PSTATIC: NSS must be at least 1 in a pseudo-static strategy");
  if (sstep < 1) runen3("PSTATIC: SSTEP must be at least 1 in a pseudo-static strategy");
  const bool restarted = trim(actio_) == "RESTAR";
  if (restarted)
    scale_ = 1.0;
  else
    set_up_new_stage();
  enter();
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
  if (ctrl_db::neulr == 9) {
    locsy.allocate(9, npoin);
    for (int n = 1; n <= npoin; ++n)
      for (int i = 1; i <= 9; ++i) locsy(i, n) = npo_db::euler(i, n);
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
  if (ctrl_db::nload > 0) facts_.allocate(ctrl_db::nload);
  if (kinc_db::nvelr > 0) factv_.allocate(kinc_db::nvelr);
  adaptive_ = damp_db::ndamp == 0 || !damp_db::damp.allocated();
  if (adaptive_) {
    x1_.allocate(std::max(ctrl_db::ndime, 1), std::max(npoin, 1));
    r1_.allocate(std::max(ctrl_db::ndime, 1), std::max(npoin, 1));
  }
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
    rebuilt = true;
  }
  if (kinc_db::naris + rfdp_db::nrfdp + kinc_db::ndepd + nsld_db::nnsld > 0 || rebuilt) smass_to_ymass();
  if (kinc_db::ndepd + kinc_db::naris + rfdp_db::nrfdp > 0) rebuild_load_vectors();

  // External load of the step (the load strategy keeps the last one).
  if (nload > 0 && str_type != 1) {
    rmat& force = npo_db::force;
    for (int l = 1; l <= nload; ++l) facts_(l) = functs(npo_db::loass(l), ttime) * force(neq + 1, l);
    combine_columns(force, neq, nload, facts_);
    if (loa_db::ifloa > 0) {
      rmat& resid = npo_db::resid;
      resid.fill(0.0);
      loadfl(ttime, istop_);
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
    if (adaptive_) adaptive_damping();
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

    if (itera_ >= nperi) convg_ = ps_converged(ittol, fr_ratio_, kr_ratio_, tol, tol * tol, false);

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
    convg_ = ps_converged(ittol, fr_ratio_, kr_ratio_, tolm, tolm * tol, convg_);
    if (!convg_ && str_type != 0 && kr_ratio_ * fr_ratio_ < tolm) {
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
  if (ctrl_db::neulr == 9) locsy.deallocate();
  actio_ = "NSTRA0";
  if (pcdis_ > 0 && fio::close(ps_cp_unit) != 0) runen2("");
  incdis_.deallocate();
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

// Contact forces with the displacements of the step where the explicit loop
// passes velocities.
void pstatic_stage::contact_forces() {
  if (ctrl_db::numct <= 0) return;
  timing(16, 1);
  npo_db::fcont.fill(0.0);
  const int ndime = ctrl_db::ndime;
  for (int n = 1; n <= ctrl_db::npoin; ++n)
    for (int d = 1; d <= ndime; ++d) incdis_(d, n) = npo_db::coora(d, n) - npo_db::coorc(d, n);
  contac(ctask::FORCES, outp_db::iwrit,
         {.dtcal = &zero_, .ttime = &ctrl_db::ttime, .neq = &ctrl_db::neq, .velnp = &incdis_});
  timing(16, 2);
}

// Nodal systems of the nodes that carry one (9 values per node only): back
// to the last commit, or kept as the new commit.
void pstatic_stage::nodal_systems_back() {
  if (ctrl_db::neulr != 9) return;
  for (int n = 1; n <= ctrl_db::npoin; ++n)
    if (npo_db::naeul(n))
      for (int i = 1; i <= 9; ++i) npo_db::euler(i, n) = static_db::locsy(i, n);
}
void pstatic_stage::nodal_systems_kept() {
  if (ctrl_db::neulr != 9) return;
  for (int n = 1; n <= ctrl_db::npoin; ++n)
    if (npo_db::naeul(n))
      for (int i = 1; i <= 9; ++i) static_db::locsy(i, n) = npo_db::euler(i, n);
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
  if (itera_ == 1) {
    vfac_ = 1.0;  // the step starts at rest
    return;
  }
  if (!(den > 0.0) || !std::isfinite(num)) return;  // no motion: keep the factor
  // A factor f keeps the relaxation stable up to the frequency
  // sqrt(2 (1 + f)); the fictitious masses bound the highest one by
  // 2 DTSCAL, so f stays above 2 DTSCAL^2 - 1 with a margin.
  const double w = std::sqrt(std::abs(num) / den);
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

}  // namespace vosk
