#include "mainp/outdyn.h"

#include <cmath>
#include <limits>
#include <string>
#include <string_view>

#include "auxil/rotation_helpers.h"
#include "auxil/text_lines.h"
#include "input/del_old_files.h"
#include "input/fio.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "loads/wrtfl.h"
#include "mainp/contac.h"
#include "mainp/ctrl_db.h"
#include "mainp/ebal_db.h"
#include "mainp/elemnt.h"
#include "mainp/finite_state.h"
#include "mainp/functs.h"
#include "mainp/gvar_db.h"
#include "mainp/kinc_db.h"
#include "mainp/npo_db.h"
#include "mainp/outp_db.h"
#include "mainp/timing.h"
#include "mainp/wrtpos.h"
#include "mainp/wrtst2_oif.h"

namespace vosk {

namespace {

constexpr int run_log = 55;
constexpr int fixed_code = -10000000;

using fmt::E;
using fmt::I;
using fmt::X;

// Entry of kinc_db::velor holding the current value of prescribed code k.
double prescribed(int k) { return kinc_db::velor(-k + fixed_code, kinc_db::nvelr + 1); }

// The value of a degree of freedom with code k, from the equation values of
// vals: free, vals(k); prescribed, the current prescribed value; dependent,
// the factor-weighted sum of its masters (a fixed or dependent master
// contributes nothing); fixed, 0.
double dof_value(int k, const rvec& vals) {
  if (k >= 1) return vals(k);
  if (k < fixed_code) return prescribed(k);
  if (k <= -1 && k > fixed_code) {
    using namespace kinc_db;
    double s = 0.0;
    const int d = -k;
    for (int j = npsdf(d); j < npsdf(d + 1); ++j) {
      const int m = nesdf(j);
      if (m >= 1)
        s += ftsdf(j) * vals(m);
      else if (m < fixed_code)
        s += ftsdf(j) * prescribed(m);
    }
    return s;
  }
  return 0.0;
}

// The value measured for output and the tolerance around an output instant.
void measure(int ecdis, double& v, double& tol) {
  using namespace ctrl_db;
  if (ecdis < 0) {
    v = functs(-ecdis, ttime);
    // The tolerance is half the change of the function over the coming step,
    // whichever way the function runs.
    tol = std::abs(functs(-ecdis, ttime + dtime) - v) * 1.0000000001 * 0.5;
    return;
  }
  if (ecdis <= 10) {
    v = ttime;
    tol = dtime * 1.0001 * 0.5;
    return;
  }
  const int n = ecdis / 10, d = ecdis % 10;
  if (n < 1 || n > npoin || d < 1 || d > ndime)
    runen3("OUTDYN: the node and direction that control the output do not exist");
  v = std::abs(npo_db::coora(d, n) - npo_db::coord(d, n));
  const int k = npo_db::ifpre(d, n);
  const bool stat = gvar_db::static_;
  if (k >= 1) {
    tol = stat ? std::abs(npo_db::ddisp(k)) * 1.2 * 0.5 : std::abs(npo_db::veloc(k)) * dtime * 1.05 * 0.5;
  } else if (k < fixed_code) {
    tol = std::abs(prescribed(k)) * dtime * 1.01 * 0.5;
  } else if (k <= -1 && k > fixed_code) {
    const double s = dof_value(k, stat ? npo_db::ddisp : npo_db::veloc);
    tol = stat ? std::abs(s) * 1.2 * 0.5 : std::abs(s) * dtime * 1.05 * 0.5;
  } else {
    tol = 0.0;
  }
}

// v lies within tol of a multiple of the interval p.
bool near_multiple(double v, double p, double tol) {
  if (!(p > 0.0)) return false;
  const double r = v - p * std::floor(v / p);
  return p < tol + r || r < tol;
}

// Real items of a record at the given precision.
void put(fio::record& r, double v, bool single) {
  if (single)
    put_r4(r, v);
  else
    r.r8(v);
}

// Acceleration of dof code k: the equation's value for a free dof, else 0.
double accel(int k) { return k >= 1 ? npo_db::acelr(k) : 0.0; }

// The three Euler angles of node n's system (radians or degrees).
void euler_angles(int n, double* a, bool rad) {
  angeul(&npo_db::euler(1, n), a, rad);
}

// ---- listing lines ----
void lst(std::string_view s) { wline(lispa0::lures, s); }

// The listing lines of the output nodes, nv values each (value(n, j) the
// j-th of node n, 1-based): label and values, made on the threads
// (text_lines), then written in node order.
template <class Value>
void node_lines(text_lines& lines, int nv, Value value) {
  const int npoin = ctrl_db::npoin;
  lines.make(npoin, [&](int i, std::string& s) {
    const int n = i + 1;
    if (!output_node(n)) return;
    s.append(5, ' ');
    fmt::put_I(s, npo_db::label(n), 5);
    for (int j = 1; j <= nv; ++j) fmt::put_E(s, value(n, j), 13, 5);
  });
  for (int n = 1; n <= npoin; ++n)
    if (output_node(n)) lst(lines.at(n - 1));
}

void step_heading(const std::string& what, double t) {
  lst("");
  lst("");
  lst(X(5) + what + " at time step " + I(ctrl_db::istep, 10) + X(5) + "Time " + E(t, 20, 11));
}

// ---- history output ----
void history_records(double t, bool dynamic) {
  using namespace ctrl_db;
  using namespace outp_db;
  double vals[16];  // one node's values (ndofn, ndoft <= 16)
  if (nreqd > 0) {
    fio::record r;
    r.r8(t);
    for (int i = 1; i <= nreqd; ++i) {
      const int n = nprqd(i);
      for (int j = 0; j < ndofn; ++j) vals[j] = 0.0;
      for (int j = 1; j <= ndime; ++j) vals[j - 1] = npo_db::coora(j, n) - npo_db::coord(j, n);
      if (neulr > 0) {
        if (ndime == 2) {
          vals[ndofn - 1] = npo_db::euler(1, n);
        } else if (npo_db::naeul(n)) {
          double a[3];
          euler_angles(n, a, true);
          for (int j = 0; j < 3 && ndime + j < ndofn; ++j) vals[ndime + j] = a[j];
        }
      }
      for (int j = 0; j < ndofn; ++j) r.r8(vals[j]);
    }
    wrec(11, r);
  }
  if (dynamic) {
    if (nreqv > 0) {
      fio::record r;
      r.r8(t);
      for (int i = 1; i <= nreqv; ++i)
        for (int j = 1; j <= ndofn; ++j) r.r8(dof_value(npo_db::ifpre(j, nprqv(i)), npo_db::veloc));
      wrec(19, r);
    }
    if (nreqa > 0) {
      fio::record r;
      r.r8(t);
      for (int i = 1; i <= nreqa; ++i)
        for (int j = 1; j <= ndofn; ++j) r.r8(accel(npo_db::ifpre(j, nprqa(i))));
      wrec(20, r);
    }
  }
  if (nreql > 0) {
    if (res.size(1) != ndofn || res.size(2) != nreql) res.allocate(ndofn, nreql);
    for (int i = 1; i <= nreql; ++i)
      for (int j = 1; j <= ndofn; ++j) res(j, i) = npo_db::resid(j, nprql(i));
    if (kinc_db::nsdof > 0) {
      // The reactions of dependent dofs go to their masters: one chain entry
      // per requested node and dof, node-major.
      std::size_t c = 0;
      for (int i = 1; i <= nreql && c < sl_chain.size(); ++i)
        for (int j = 1; j <= ndofn && c < sl_chain.size(); ++j, ++c) {
          const slave_list& e = sl_chain[c];
          for (int m = 1; m <= e.nvalues; ++m)
            res(j, i) += npo_db::resid(e.deps(1, m), e.deps(2, m)) * kinc_db::ftsdf(e.deps(3, m));
        }
    }
    fio::record r;
    r.r8(t).reals(res.data(), std::ptrdiff_t(ndofn) * nreql);
    wrec(12, r);
  }
  if (numct > 0) {
    if (nreqc > 0) {
      fio::record r;
      r.r8(t);
      for (int i = 1; i <= nreqc; ++i)
        for (int j = 1; j <= ndime; ++j) r.r8(npo_db::fcont(j, nprqc(i)));
      wrec(14, r);
    }
    double dt = dtime, tt = ttime;
    contac(ctask::OUTDY1, 0, {.dtcal = &dt, .ttime = &tt});
  }
  if (iener != 0 && dynamic) {
    // Kinetic energy of the translations (and of all dofs with nodal
    // systems) and the work of the current external load.
    // ymass holds inverse masses; a dof without mass carries no energy.
    auto kin = [](int k) {
      const double y = npo_db::ymass(k);
      return y > 0.0 ? npo_db::veloc(k) * npo_db::veloc(k) / y : 0.0;
    };
    double et = 0.0, w = 0.0;
    const bool loads = nload > 0;
    for (int n = 1; n <= npoin; ++n)
      for (int j = 1; j <= ndime; ++j) {
        const int k = npo_db::ifpre(j, n);
        if (k < 1) continue;
        et += kin(k);
        if (loads) w += (npo_db::coora(j, n) - npo_db::coord(j, n)) * npo_db::force(k, nload + 1);
      }
    et *= 0.5;
    double e = et, er = 0.0;
    if (neulr >= 1) {
      e = 0.0;
      for (int k = 1; k <= neq; ++k) e += kin(k);
      e *= 0.5;
      er = e - et;
    }
    auto en = [](int i) { return energ.size() >= i ? energ(i) : 0.0; };
    const double den = en(2) + e - en(3);
    const double q = den == 0.0 ? 0.0 : 1.0 - en(1) / den;
    const double vmean = sumat > 0.0 ? std::sqrt(2.0 * et / sumat) : 0.0;
    fio::record r;
    r.r8(t).r8(e).r8(vmean).r8(dtime).r8(et).r8(er).r8(en(1)).r8(en(2)).r8(q).r8(e - en(3)).r8(en(5)).r8(w);
    wrec(15, r);
  }
  wrtfl1(ttime);
  if (nreqt > 0) {
    fio::record r;
    r.r8(t);
    for (int i = 1; i <= nreqt; ++i)
      for (int j = 1; j <= ndoft; ++j) r.r8(npo_db::tempe(j, nprqt(i)));
    wrec(70, r);
  }
}

// ---- thickness check ----
// Returns false when the largest nodal thickness stops the run.
bool thickness_check(int& istop) {
  const std::string start = X(5) + "3D Thickness measurement initiated...";
  fio::screen(start);
  wline(run_log, start);
  double maxth = -std::numeric_limits<double>::max();
  double minth = std::numeric_limits<double>::max();
  if (outp_db::nthick) {
    rvec& th = *outp_db::nthick;
    th.fill(0.0);
    elemnt(etask::THICKN);
    for (std::ptrdiff_t i = 1; i <= th.size(); ++i) {
      maxth = std::max(maxth, th(i));
      if (th(i) > std::numeric_limits<double>::min()) minth = std::min(minth, th(i));
    }
  } else {
    elemnt(etask::THICKN);
  }
  fio::screen(X(7) + "INFO: Minimum thickness found: " + fmt::EN(1000.0 * minth, 12, 2) + " mm");
  fio::screen(X(13) + "Maximum thickness found: " + fmt::EN(1000.0 * maxth, 12, 2) + " mm");
  if (maxth < 100.0) return true;
  fio::screen("");
  fio::screen(X(7) + "ERROR: Maximum thickness found: " + fmt::EN(1000.0 * maxth, 12, 2) + " mm");
  const std::string stop = X(5) + "**** ERROR DETECTED - ABNORMAL END OF SIMULATION ****";
  for (const std::string& l : {std::string(), stop}) {
    fio::screen(l);
    wline(run_log, l);
  }
  istop = 1;
  return false;
}

// ---- complete output: the nodal blocks of .f17 ----
void nodal_blocks(double tout, bool dynamic, bool zeroc) {
  using namespace ctrl_db;
  using namespace outp_db;
  const int f17 = 17;
  const bool echo = iwrit == 1;
  text_lines lines;  // the listing lines of a block
  fio::record r;     // a node's record

  for (int n = 1; n <= npoin; ++n) {
    if (!output_node(n)) continue;
    r.clear();
    for (int j = 1; j <= ndime; ++j) put(r, npo_db::coora(j, n) - npo_db::coord(j, n), true);
    wrec(f17, r);
  }
  if (echo) {
    step_heading("Displacements", ttime);
    lst(X(5) + "Nnode" + X(3) + "X-disp" + X(6) + "Y-disp" + X(6) + "Z-disp");
    lst("");
    node_lines(lines, ndime, [](int n, int j) { return npo_db::coora(j, n) - npo_db::coord(j, n); });
  }

  if (neulr > 0) {
    for (int n = 1; n <= npoin; ++n) {
      if (!output_node(n)) continue;
      r.clear();
      if (ndime == 2) {
        put_r4(r, npo_db::euler(1, n));
      } else {
        double a[3] = {0.0, 0.0, 0.0};
        if (npo_db::naeul(n)) euler_angles(n, a, false);
        for (double x : a) put_r4(r, x);
      }
      wrec(f17, r);
    }
    if (echo) {
      lst("");
      lst("");
      lst(ndime == 2 ? "  Nodal angles " : "  Nodal cartesyan systems (Euler angles in rads) ");
      lst("");
      for (int n = 1; n <= npoin; ++n) {
        if (!output_node(n) || !npo_db::naeul(n)) continue;
        if (ndime == 2) {
          lst(I(npo_db::label(n), 7) + X(3) + E(npo_db::euler(1, n), 15, 7));
        } else {
          double a[3];
          euler_angles(n, a, true);
          std::string s = X(1) + I(npo_db::label(n), 10) + X(1);
          for (double x : a) s += fmt::F(x, 8, 4);
          lst(s);
        }
      }
    }
  }

  if (dynamic) {
    wrec(f17, fio::record().l4(veloc_writ));
    if (veloc_writ) {
      for (int n = 1; n <= npoin; ++n) {
        if (!output_node(n)) continue;
        r.clear();
        for (int j = 1; j <= ndofn; ++j) put_r4(r, npo_db::velnp(j, n));
        wrec(f17, r);
      }
    }
    if (echo) {
      step_heading("Velocity", ttime);
      lst("");
      lst(ndime == 2 ? X(5) + "Nnode" + X(3) + "X-vel" + X(7) + "Y-vel" + X(7) + "Omega"
                     : X(5) + "Nnode" + X(3) + "X-vel" + X(7) + "Y-vel" + X(7) + "Z-vel" + X(6) + "Omega-1" +
                           X(5) + "Omega-2" + X(5) + "Omega-3");
      lst("");
      node_lines(lines, ndofn, [](int n, int j) { return npo_db::velnp(j, n); });
    }
    wrec(f17, fio::record().l4(accel_writ));
    if (accel_writ) {
      for (int n = 1; n <= npoin; ++n) {
        if (!output_node(n)) continue;
        r.clear();
        for (int j = 1; j <= ndofn; ++j) put_r4(r, accel(npo_db::ifpre(j, n)));
        wrec(f17, r);
      }
    }
    if (echo) {
      step_heading("Acceleration", ttime);
      lst("");
      lst(ndime == 2 ? X(5) + "Nnode" + X(3) + "X-accel" + X(6) + "Y-accel" + X(6) + "Alpha"
                     : X(5) + "nnode" + X(3) + "X-accel" + X(6) + "Y-accel" + X(6) + "Z-accel" + X(6) +
                           "Alpha-1" + X(6) + "Alpha-2" + X(6) + "Alpha-3");
      lst("");
      node_lines(lines, ndofn, [](int n, int j) { return accel(npo_db::ifpre(j, n)); });
    }
  }

  if (numct > 0) {
    double dt = dtime, tt = tout;
    bool zc = zeroc;
    contac(ctask::OUTDY2, 0, {.dtcal = &dt, .ttime = &tt, .flag1 = &zc});
  }

  if (itemp) {
    for (int n = 1; n <= npoin; ++n) {
      if (!output_node(n)) continue;
      r.clear();
      for (int j = 1; j <= ndoft; ++j) put_r4(r, npo_db::tempe(j, n));
      wrec(f17, r);
    }
    if (echo) {
      step_heading("Temperatures", (ttime - begtm) * tscal);
      lst(X(5) + "Nnode" + X(3) + "Temperatures");
      node_lines(lines, ndoft, [](int n, int j) { return npo_db::tempe(j, n); });
    }
  }

  wrec(f17, fio::record().l4(thick_writ));
  if (thick_writ) {
    const rvec* th = nthick.get();
    auto thick = [th](int n) { return th && th->size() >= n ? (*th)(n) : 0.0; };
    for (int n = 1; n <= npoin; ++n) {
      if (!output_node(n)) continue;
      r.clear();
      put_r4(r, thick(n));
      wrec(f17, r);
    }
    if (echo) node_lines(lines, 1, [&thick](int n, int) { return thick(n); });
  }
}

}  // namespace

// The measured value of the last history output by time or by travel lives
// in outp_db::lasthist, so that a restarted run decides as the dumped one.
void reset_outdyn() { outp_db::lasthist = 0.0; }

void outdyn(bool inicia, bool foutp, int ecdis, int& istop, bool /*endst*/, bool zeroc) {
  using namespace outp_db;
  const bool dynamic = !gvar_db::static_;

  // The call after a complete output writes nothing, unless forced.
  if (lastst && !foutp) {
    lastst = false;
    return;
  }

  double v = 0.0, tol = 0.0;
  measure(ecdis, v, tol);

  bool hist = near_multiple(v, toutd, tol);
  if (hist && ecdis >= 0) {
    hist = gvar_db::static_ || std::abs(v - lasthist) / toutd > 0.5;
    if (hist) lasthist = v;
  }

  bool comp = false;
  const int npt = toutp.size() >= 1 ? int(toutp(1)) : 0;
  if (npt == 1) {
    comp = toutp.size() >= 2 && near_multiple(v, toutp(2), tol);
  } else if (npt >= 2) {
    for (int i = 1; i <= npt && i + 1 <= toutp.size() && !comp; ++i) comp = std::abs(v - toutp(i + 1)) < tol;
  }
  if (foutp || inicia) hist = true;
  if (foutp) comp = true;

  const double ttime = ctrl_db::ttime;
  double tout = ttime;
  // Nothing that is not finite reaches the files: the run stops first, the
  // results already written intact.
  if (hist || comp) {
    check_finite_state(ctrl_db::ttime);
    wrtpos(0);
  }

  if (hist) history_records(ttime, dynamic);
  if (hist && dynamic) ebal_db::write_output(ttime);
  if (dynamic) lastst = comp;

  if (comp) {
    // Step labels increase strictly within a strategy.
    if (tout > 0.0 && tout - ctrl_db::stgtm >= 0.0001 * tout)
      ctrl_db::oldtm = ctrl_db::stgtm;
    else
      tout = ctrl_db::stgtm + 0.000001;
    ctrl_db::stgtm = tout;

    if (thick_writ && !thickness_check(istop)) return;

    lst("");
    lst("");
    lst("Results are reported for postprocess at:");
    lst(X(10) + "Istep= " + I(ctrl_db::istep, 8) + X(5) + "Ttime= " + E(ttime, 15, 7));
    lst("");

    wrec(17, fio::record().i4(ctrl_db::istep).r8(tout).text("T", 1));
    ++wrtst2_oif::istep_oif;
    wrtst2_oif::update_oif(std::string(trim(inttoch(wrtst2_oif::istep_oif, 0, 11))), tout);
    nodal_blocks(tout, dynamic, zeroc);
  }

  if (hist || comp) {
    if (iwrit == 1 && comp) {
      lst("");
      lst(X(10) + "Stresses ");
    }
    double dt = ctrl_db::dtime;
    bool f1 = hist, f2 = comp;
    elemnt(etask::OUTDYN, {.deltc = &dt, .ttime = &tout, .flag1 = &f1, .flag2 = &f2});
    if (iwrit == 1 && fio::flush(lispa0::lures) != 0) runen2("");
    if (comp) {
      if (fio::flush(16) != 0 || fio::flush(17) != 0) runen2("");
      c_input::del_old_files(0);
      const std::string done = X(5) + "Results have been reported for postprocess";
      fio::screen("");
      fio::screen(done);
      wline(run_log, done);
    }
  }
}

}  // namespace vosk
