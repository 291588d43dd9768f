#include "mainp/ebal_db.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "auxil/loop_threads.h"
#include "input/fio.h"
#include "input/fmt.h"
#include "input/name_db.h"
#include "input/openfi.h"
#include "input/runend.h"
#include "loads/loa_db.h"
#include "mainp/ctrl_db.h"
#include "mainp/elemnt.h"
#include "mainp/esets_db.h"
#include "mainp/finite_state.h"
#include "mainp/gvar_db.h"
#include "mainp/kinc_db.h"
#include "mainp/npo_db.h"
#include "mainp/outp_db.h"
#include "remesh/meshmo_db.h"

namespace vosk::ebal_db {

namespace {

constexpr int ebal_run_log = 55;
constexpr int ebal_unit = 64;  // the energy history file
constexpr long long block = 1024;  // items of one fixed block of a sum
constexpr int prescribed_code = -10000000;

using sums = std::array<double, 5>;
std::vector<sums> partials;  // one per block, grown only with the model
rmat internal_only;          // the internal forces before the step's follower loads join them
bool with_follower = false;  // the step has follower or centrifugal loads in resid
double step_wint = 0.0;      // the internal work of the step so far

bool skip_before = true;     // the step after begin has no increment before it
double dkin_before = 0.0;    // kinetic energy before the damping of the step
double dwcon = 0.0, dwpre = 0.0, dwext = 0.0;  // the step's increments
bool file_open = false;
std::vector<double> set_kinetic;  // per element set, at the last output
double wrun = 0.0;     // internal work of the run's strategies before this one
int run_strategy = 0;  // the last strategy whose balance this run kept from its start (0: none)
bool store_lost = false;  // the run went on from a dump: the store of its start is not known
double erelease = 0.0;    // the most energy the internal forces released in the strategy
bool start_pending = false;  // the strategy's first step has its start forces to look at

// term(b, e, s) adds items [b, e) into s; the blocks of `block` items are
// summed on the update's threads, each into its own slot, and the slots are
// added in block order.
template <class Term>
sums block_sums(long long n, int per, Term&& term) {
  const long long nb = (n + block - 1) / block;
  if (std::ptrdiff_t(partials.size()) < nb) partials.resize(std::size_t(nb));
  in_update_blocks(nb, int(block) * std::max(per, 1), [&](long long bb, long long be) {
    for (long long k = bb; k < be; ++k) {
      sums s{0.0, 0.0, 0.0, 0.0, 0.0};
      term(k * block, std::min(n, (k + 1) * block), s);
      partials[std::size_t(k)] = s;
    }
  });
  sums t{0.0, 0.0, 0.0, 0.0, 0.0};
  for (long long k = 0; k < nb; ++k)
    for (int i = 0; i < 5; ++i) t[std::size_t(i)] += partials[std::size_t(k)][std::size_t(i)];
  return t;
}

// The sums of two terms in one region: term1's n1 items (of per1 values)
// and term2's n2 items (of per2), each in its blocks as block_sums takes
// them, into t1 and t2: the same sums as two calls of block_sums. Each
// thread takes its share of the blocks of either term (the same share of
// the nodes and of the equations as in the update's other loops).
template <class Term1, class Term2>
void block_sums2(long long n1, int per1, Term1&& term1, long long n2, int per2, Term2&& term2, sums& t1, sums& t2) {
  const long long nb1 = (n1 + block - 1) / block, nb2 = (n2 + block - 1) / block;
  if (std::ptrdiff_t(partials.size()) < nb1 + nb2) partials.resize(std::size_t(nb1 + nb2));
  const int nth = std::max(update_threads(n1, std::max(per1, 1)), update_threads(n2, std::max(per2, 1)));
  run_working(nth, [&](int tid, int nt) {
    for (long long k = nb1 * tid / nt; k < nb1 * (tid + 1) / nt; ++k) {
      sums s{0.0, 0.0, 0.0, 0.0, 0.0};
      term1(k * block, std::min(n1, (k + 1) * block), s);
      partials[std::size_t(k)] = s;
    }
    for (long long k = nb2 * tid / nt; k < nb2 * (tid + 1) / nt; ++k) {
      sums s{0.0, 0.0, 0.0, 0.0, 0.0};
      term2(k * block, std::min(n2, (k + 1) * block), s);
      partials[std::size_t(nb1 + k)] = s;
    }
  });
  t1 = t2 = sums{0.0, 0.0, 0.0, 0.0, 0.0};
  for (long long k = 0; k < nb1 + nb2; ++k)
    for (int i = 0; i < 5; ++i) (k < nb1 ? t1 : t2)[std::size_t(i)] += partials[std::size_t(k)][std::size_t(i)];
}

// Kinetic energy of the equations: 1/2 v^2 over the inverse masses (an
// equation without mass carries none); kinetic_terms the sum of the
// equations [b, e) into s[0], kinetic_equations those there are.
long long kinetic_equations() {
  const long long neq = ctrl_db::neq;
  return neq <= 0 || !npo_db::veloc.allocated() || !npo_db::ymass.allocated() ? 0 : neq;
}
void kinetic_terms(long long b, long long e, sums& s) {
  const double* v = npo_db::veloc.data();
  const double* y = npo_db::ymass.data();
  double t = s[0];  // a local sum stays in a register (a store to s might change the arrays)
  for (long long k = b; k < e; ++k)
    if (y[k] > 0.0) t += v[k] * v[k] / y[k];
  s[0] = t;
}
double kinetic() {
  const long long neq = kinetic_equations();
  if (neq <= 0) return 0.0;
  return 0.5 * block_sums(neq, 1, kinetic_terms)[0];
}

// The increment of degree of freedom j (> ndime, a rotation) of a node with
// code q: its equation's increment, a prescribed velocity over dt, or the
// combination of its masters'.
double rotation_increment(int q, double dt) {
  const rvec& dd = npo_db::ddisp;
  const int nvelr = kinc_db::nvelr;
  if (q > 0) return dd(q);
  if (q < prescribed_code) return kinc_db::velor(-q + prescribed_code, nvelr + 1) * dt;
  if (q < 0) {
    double r = 0.0;
    for (int e = kinc_db::npsdf(-q); e < kinc_db::npsdf(-q + 1); ++e) {
      const int m = kinc_db::nesdf(e);
      if (m > 0)
        r += kinc_db::ftsdf(e) * dd(m);
      else if (m < prescribed_code)
        r += kinc_db::ftsdf(e) * kinc_db::velor(-m + prescribed_code, nvelr + 1) * dt;
    }
    return r;
  }
  return 0.0;
}

// The nodal pass over the nodal increment (current less start-of-step
// coordinates, the rotations from the equations; dt the increment's time):
// the work of the internal forces (s[0]) and of the contact forces (s[1])
// over every degree of freedom, and of each at the prescribed degrees of
// freedom alone (s[2], s[3]); with the follower loads of the step added to
// the internal forces (use_loads), their work apart (s[4], in the sense of
// the internal forces).
// One pass over the nodes [b, e) (0-based) for the terms asked for: the
// internal forces (Internal), the contact forces (Contact), the follower
// loads apart from the internal forces (Apart); raw columns, so that the
// terms not asked for cost nothing.
struct nodal_arrays {
  const double *a, *c, *r, *ri, *fc;
  const int* codes;
  long long lda, ldr, ldf, ldq;
  int ndime, rows, crows;
  double dt;
};
template <bool Internal, bool Contact, bool Apart>
void nodal_terms(const nodal_arrays& m, long long b, long long e, sums& sum) {
  sums s = sum;  // local sums stay in registers (a store to sum might change the arrays)
  for (long long p = b; p < e; ++p) {
    const double* a = m.a + p * m.lda;
    const double* c = m.c + p * m.lda;
    const int* q = m.codes + p * m.ldq;
    for (int j = 0; j < m.rows; ++j) {
      const double d = j < m.ndime ? a[j] - c[j] : rotation_increment(q[j], m.dt);
      const bool held = q[j] < prescribed_code;
      if constexpr (Internal || Apart) {
        double f = m.r[p * m.ldr + j] * d;
        if constexpr (Apart) {
          const double fi = m.ri[p * m.ldr + j] * d;
          s[4] += f - fi;
          f = fi;
        }
        if constexpr (Internal) {
          s[0] += f;
          if (held) s[2] += f;
        }
      }
      if constexpr (Contact) {
        if (j < m.crows) {
          const double g = m.fc[p * m.ldf + j] * d;
          s[1] += g;
          if (held) s[3] += g;
        }
      }
    }
  }
  sum = s;
}

// The terms of the nodal pass of nodal_work, set up by nodal_pass_of.
struct nodal_pass {
  nodal_arrays m{};
  bool internal = false, contact = false, apart = false;
  void operator()(long long b, long long e, sums& s) const {
    if (internal) {
      if (contact)
        apart ? nodal_terms<true, true, true>(m, b, e, s) : nodal_terms<true, true, false>(m, b, e, s);
      else
        apart ? nodal_terms<true, false, true>(m, b, e, s) : nodal_terms<true, false, false>(m, b, e, s);
    } else {
      if (contact)
        apart ? nodal_terms<false, true, true>(m, b, e, s) : nodal_terms<false, true, false>(m, b, e, s);
      else if (apart)
        nodal_terms<false, false, true>(m, b, e, s);
    }
  }
};

// The pass of nodal_work over the nodes; false when it has nothing to sum.
bool nodal_pass_of(double dt, bool internal, bool use_loads, nodal_pass& pass) {
  const int ndofn = ctrl_db::ndofn, ndime = ctrl_db::ndime, npoin = ctrl_db::npoin;
  const rmat& a = npo_db::coora;
  const rmat& c = npo_db::coorc;
  const rmat& r = npo_db::resid;
  if (npoin <= 0 || !c.allocated() || c.size(1) != a.size(1) || a.size(1) < ndime || c.size(2) < npoin ||
      a.size(2) < npoin || !r.allocated() || r.size(2) < npoin || r.size(1) < ndofn ||
      npo_db::ifpre.size(1) < ndofn || npo_db::ifpre.size(2) < npoin)
    return false;
  const bool apart = use_loads && with_follower && internal_only.allocated() && internal_only.size(1) == r.size(1) &&
                     internal_only.size(2) == r.size(2);
  const rmat& fc = npo_db::fcont;
  const int crows =
      ctrl_db::numct > 0 && fc.allocated() && fc.size(2) >= npoin ? std::min(int(fc.size(1)), ndofn) : 0;
  nodal_arrays m{a.data(), c.data(), r.data(), apart ? internal_only.data() : nullptr, crows > 0 ? fc.data() : nullptr,
                 npo_db::ifpre.data(), a.size(1), r.size(1), crows > 0 ? fc.size(1) : 0, npo_db::ifpre.size(1),
                 ndime, ndofn > ndime && npo_db::ddisp.allocated() ? ndofn : ndime, crows, dt};
  const bool contact = crows > 0;
  if (!internal && !contact && !apart) return false;
  pass = {m, internal, contact, apart};
  return true;
}

sums nodal_work(double dt, bool internal, bool use_loads) {
  nodal_pass pass;
  if (!nodal_pass_of(dt, internal, use_loads, pass)) return {0.0, 0.0, 0.0, 0.0, 0.0};
  return block_sums(ctrl_db::npoin, ctrl_db::ndofn, pass);
}

// The work of the total load vector over the equation increments v dt.
double load_work(const double* total, const double* v, double dt) {
  const long long neq = ctrl_db::neq;
  return dt * block_sums(neq, 1, [&](long long b, long long e, sums& s) {
           for (long long k = b; k < e; ++k) s[0] += total[k] * v[k];
         })[0];
}

std::string e12(double v) { return fmt::ES(v, 12, 4); }

// Kinetic energy of each element set's nodes (from the nodal masses and
// velocities), in the registry's order of the element sets.
std::vector<std::pair<std::string, double>> kinetic_by_set() {
  std::vector<std::pair<std::string, double>> out;
  if (!npo_db::velnp.allocated() || !npo_db::emass.allocated()) return out;
  const int ndofn = std::min<int>(int(npo_db::velnp.size(1)), int(npo_db::emass.size(1)));
  const int keep_numpo = meshmo_db::numpo;
  const ivec keep_nodset = meshmo_db::nodset;
  for (const esets_db::set_label& l : esets_db::registry) {
    if (l.stype != 2) continue;
    meshmo_db::numpo = 0;
    meshmo_db::nodset = ivec(0);
    bool found = false;
    elemnt(etask::NODSET, {.name = l.sname, .flag2 = &found});
    double k = 0.0;
    if (found)
      for (int i = 1; i <= meshmo_db::numpo; ++i) {
        const int n = chnode(meshmo_db::nodset(i));
        if (n < 1 || n > npo_db::velnp.size(2) || n > npo_db::emass.size(2)) continue;
        for (int j = 1; j <= ndofn; ++j) k += 0.5 * npo_db::emass(j, n) * npo_db::velnp(j, n) * npo_db::velnp(j, n);
      }
    out.emplace_back(l.sname, k);
  }
  meshmo_db::numpo = keep_numpo;
  meshmo_db::nodset = keep_nodset;
  return out;
}

// The balance beyond its limit: the run stops, naming the time, the
// energies and the element set whose kinetic energy grew most since the
// last output.
[[noreturn]] void stop_for_balance() {
  const auto now = kinetic_by_set();
  std::string grown;
  double most = -std::numeric_limits<double>::max();
  for (std::size_t i = 0; i < now.size(); ++i) {
    const double before = i < set_kinetic.size() ? set_kinetic[i] : 0.0;
    if (now[i].second - before > most) {
      most = now[i].second - before;
      grown = now[i].first;
    }
  }
  std::string t = e12(ctrl_db::ttime);
  t.erase(0, t.find_first_not_of(' '));
  const std::string energies = "KINETIC" + e12(ekin) + ", INTERNAL" + e12(wint) + ", CONTACT" + e12(wcon) +
                               ", DAMPING" + e12(wdmp) + ", LOADS" + e12(wext) + ", PRESCRIBED" + e12(wpre);
  std::string msg = "THE ENERGY BALANCE FAILS AT TIME " + t + ": IMBALANCE" + e12(balance_error()) + " ABOVE EBTOL" +
                    e12(ctrl_db::ebtol) + " (" + energies + ")";
  if (!grown.empty()) msg += "; THE KINETIC ENERGY OF ELEMENT SET " + grown + " GREW MOST";
  msg += " (AN UNSTABLE TIME INCREMENT; TRY A SMALLER " + step_factor_name() + ")";
  runen3(msg);
}

// The energy of rounding: the whole mass moving a millionth of the model's
// size over the strategy's time. Energies below it (a model at rest whose
// forces are rounding errors) are no balance to test.
double rounding_energy() {
  const int ndime = ctrl_db::ndime, npoin = ctrl_db::npoin;
  const rmat& x = npo_db::coord;
  if (npoin <= 0 || !x.allocated() || x.size(2) < npoin) return 0.0;
  double d2 = 0.0;
  for (int j = 1; j <= std::min<int>(ndime, int(x.size(1))); ++j) {
    double lo = x(j, 1), hi = x(j, 1);
    for (int n = 2; n <= npoin; ++n) {
      lo = std::min(lo, x(j, n));
      hi = std::max(hi, x(j, n));
    }
    d2 += (hi - lo) * (hi - lo);
  }
  const double span = ctrl_db::endtm - ctrl_db::ttime;
  if (!(span > 0.0)) return 0.0;
  const double v = 1.0e-6 * std::sqrt(d2) / span;
  return 0.5 * std::max(outp_db::sumat, 0.0) * v * v;
}


// The balance error of the energies e (kinetic, internal, contact, damping,
// loads, prescribed).
double error_of(const std::array<double, 6>& e) {
  // Energy the internal forces release counts as put in up to the store,
  // and as made from nothing beyond it. The most they have released in the
  // strategy stays in play: a body that springs back and stores it again
  // (an elastic bar swinging through its unstrained length) keeps the
  // energy it moves with.
  const double released = std::max(0.0, -e[1]);
  erelease = std::max(erelease, released);
  const double beyond = std::isfinite(estore) ? std::max(0.0, released - estore) : 0.0;
  const double made = std::abs(e[0] + e[1] + e[2] + e[3] - e[4] - e[5] - ebase) + beyond;
  const double scale = std::max(einput + std::min(erelease, estore), efloor);
  // Without energy put in, nor a mass to measure rounding by, there is no
  // balance to test.
  if (made == 0.0 || !(scale > 0.0)) return 0.0;
  return made / scale;
}

std::array<double, 6> totals() { return {ekin, wint, wcon, wdmp, wext, wpre}; }

// The energies at the end of the step: the totals with the internal forces
// of the step's end over its increment, the trapezoidal rule's half that
// the next step adds.
std::array<double, 6> at_step_end() {
  std::array<double, 6> e = totals();
  if (skip_before) return e;
  const sums s = nodal_work(ctrl_db::dtime, true, false);
  e[1] += 0.5 * s[0];
  e[5] += 0.5 * s[2];
  return e;
}

void note_error(double err) {
  if (err > emaxer) {
    emaxer = err;
    etime = ctrl_db::ttime;
  }
}

}  // namespace

double balance_error() { return error_of(totals()); }

void begin(bool new_strategy) {
  ekin = kinetic();
  if (new_strategy) {
    // The store: none at the run's first strategy, the earlier strategies'
    // internal work where every strategy since the first kept its balance
    // in this run (one that did not, an implicit one, leaves it unknown).
    if (run_strategy > 0) wrun += wint;
    const bool chained = !store_lost && (run_strategy > 0 ? ctrl_db::nstra == run_strategy + 1 : ctrl_db::nstra == 1);
    estore = chained && !ctrl_db::therm && !ctrl_db::itemp && loa_db::itloa == 0 && !gvar_db::inter && !initial_state ? wrun
                                                                           : std::numeric_limits<double>::infinity();
    run_strategy = ctrl_db::nstra;
    erelease = 0.0;
    start_pending = ctrl_db::nstra == 1;
    wint = wcon = wdmp = wext = wpre = 0.0;
    ebase = ekin;
    einput = ekin;
    emaxer = etime = 0.0;
    efloor = rounding_energy();
  } else {
    // The balance as it stands is the start of what follows.
    ebase = ekin + wint + wcon + wdmp - wext - wpre;
  }
  skip_before = true;
  set_kinetic.clear();
}

void resume() { skip_before = false; }

// The weights that turn an increment of dt into one of the mean of the two
// steps, as the update's velocities take it (on the first step of a
// strategy, half the step).
double dt2() { return 0.5 * (ctrl_db::dtime + ctrl_db::dtold); }

// The run's first strategy starts with no store only where its internal
// forces at the start are nil: a prestress, springs that close a gap, an
// initial displacement field or a state brought in give forces at once.
void check_start_forces() {
  const rmat& r = with_follower && internal_only.allocated() ? internal_only : npo_db::resid;
  if (!r.allocated()) return;
  const double* f = r.data();
  const long long n = r.size();
  double most = 0.0;
  for (long long k = 0; k < n; ++k) most = std::max(most, std::abs(f[k]));
  if (most > 0.0 || loa_db::itloa > 0) estore = std::numeric_limits<double>::infinity();
}

void before_update() {
  dwcon = dwpre = dwext = 0.0;
  if (start_pending && estore == 0.0) check_start_forces();
  start_pending = false;
  if (skip_before || !(ctrl_db::dtold > 0.0)) return;
  const sums s = nodal_work(ctrl_db::dtold, true, true);
  // The internal forces of the step's start over the increment before it:
  // the second half of that increment's trapezoidal rule (and of their
  // reactions). The balance is complete to the step's start: it is tested.
  const double wi = 0.5 * s[0], wr = 0.5 * s[2];
  wint += wi;
  wpre += wr;
  einput += std::abs(wr);
  // In a coupled thermal analysis the heat strains the model: its internal
  // work is energy put in as much as taken.
  if (ctrl_db::therm) einput += std::abs(step_wint + wi);
  step_wint = 0.0;
  const double err = balance_error();
  note_error(err);
  if (ctrl_db::ebtol > 0.0 && err > ctrl_db::ebtol) stop_for_balance();
  // The contact forces of the step over the increment before it: the first
  // half of their midpoint work, and so for their reactions at the
  // prescribed degrees of freedom.
  const double w = 0.5 * dt2() / ctrl_db::dtold;
  dwcon += w * s[1];
  dwpre += w * s[3];
  dwext -= w * s[4];
}

void follower_loads_before() {
  // The internal forces alone, before the loads that follow the geometry
  // join them in resid.
  const rmat& r = npo_db::resid;
  if (!internal_only.allocated() || internal_only.size(1) != r.size(1) || internal_only.size(2) != r.size(2))
    internal_only.allocate(r.size(1), r.size(2));
  const double* src = r.data();
  double* dst = internal_only.data();
  in_update_blocks(r.size(), 1, [&](long long b, long long e) { std::copy(src + b, src + e, dst + b); });
  with_follower = true;
}

void loads_before(const double* total) {
  if (skip_before || ctrl_db::neq <= 0) return;
  dwext += 0.5 * load_work(total, npo_db::veloc.data(), dt2());
}

void damping_before() { dkin_before = kinetic(); }

void damping_after() { wdmp += dkin_before - kinetic(); }

void viscous_damping(const rvec& damp, const rvec& veloc, const rvec& force) {
  // The force the damping adds (in the sense of the internal forces) over
  // the step's increment at the velocity before it.
  const long long neq = ctrl_db::neq;
  const double* d = damp.data();
  const double* v = veloc.data();
  const double* f = force.data();
  wdmp += dt2() * block_sums(neq, 1, [&](long long b, long long e, sums& s) {
            for (long long k = b; k < e; ++k) s[0] += (v[k] >= 0.0 ? 1.0 : -1.0) * d[k] * std::abs(f[k]) * v[k];
          })[0];
}

void after_update(const double* total) {
  // The second half of the midpoint work of the step's forces, over its own
  // increment; the internal forces' first trapezoidal half.
  const double w = 0.5 * dt2() / ctrl_db::dtime;
  // The nodal pass and, when no load work comes between, the kinetic
  // energy of the new velocities in one region.
  nodal_pass pass;
  const bool nodal = nodal_pass_of(ctrl_db::dtime, true, true, pass);
  const bool loads = total != nullptr && ctrl_db::neq > 0;
  sums s{0.0, 0.0, 0.0, 0.0, 0.0}, k{0.0, 0.0, 0.0, 0.0, 0.0};
  if (!loads)
    block_sums2(nodal ? ctrl_db::npoin : 0, ctrl_db::ndofn, pass, kinetic_equations(), 1, kinetic_terms, s, k);
  else if (nodal)
    s = block_sums(ctrl_db::npoin, ctrl_db::ndofn, pass);
  wint += w * s[0];
  step_wint = w * s[0];
  dwcon += w * s[1];
  dwpre += w * (s[2] + s[3]);
  dwext -= w * s[4];
  with_follower = false;
  if (loads) {
    dwext += 0.5 * load_work(total, npo_db::veloc.data(), dt2());
    ekin = kinetic();
  } else {
    ekin = 0.5 * k[0];
  }
  skip_before = false;
}

void after_forces() {
  // The step's work joins the sums. (The internal forces of its end over
  // its increment, the trapezoidal rule's second half, come with the next
  // step, whose start they are.)
  wcon += dwcon;
  wpre += dwpre;
  wext += dwext;
  einput += std::abs(dwcon) + std::abs(dwpre) + std::abs(dwext);
  dwcon = dwpre = dwext = 0.0;
}

void write_output(double time) {
  const std::array<double, 6> e = at_step_end();
  const double err = error_of(e);
  note_error(err);
  const std::string line = " ENERGY BALANCE AT TIME" + e12(time) + ": KINETIC" + e12(e[0]) + " INTERNAL" + e12(e[1]) +
                           " CONTACT" + e12(e[2]) + " DAMPING" + e12(e[3]) + " LOADS" + e12(e[4]) + " PRESCRIBED" +
                           e12(e[5]) + " IMBALANCE" + e12(err);
  wline(ebal_run_log, line);
  if (!file_open || !fio::is_open(ebal_unit)) {
    // After a restart, the name the dump found the file open under (a
    // remeshed stage goes on in the file of the stage it began in).
    const std::string path =
        c_input::reopen_path(ebal_unit, c_input::dir_prefix() + std::string(trim(name_db::output)) + ".ebl");
    std::error_code ec;
    const bool exists = std::filesystem::exists(path, ec);
    // A restarted strategy goes on at the end of its file.
    const bool append = exists && ctrl_db::istepstrategy > 0;
    if (fio::open(ebal_unit, path,
                  {fio::form::formatted, append ? fio::status::unknown : fio::status::replace,
                   append ? fio::position::append : fio::position::asis}) != 0)
      runen3("ENERGY BALANCE: THE FILE " + path + " CANNOT BE OPENED: " + fio::last_error());
    file_open = true;
    if (!append)
      wline(ebal_unit, "        TIME      KINETIC     INTERNAL      CONTACT      DAMPING        LOADS   PRESCRIBED"
                       "    IMBALANCE");
  }
  wline(ebal_unit, e12(time) + e12(e[0]) + e12(e[1]) + e12(e[2]) + e12(e[3]) + e12(e[4]) + e12(e[5]) + e12(err));
  fio::flush(ebal_unit);
  const auto k = kinetic_by_set();
  set_kinetic.resize(k.size());
  for (std::size_t i = 0; i < k.size(); ++i) set_kinetic[i] = k[i].second;
}

void write_summary() {
  const std::array<double, 6> e = at_step_end();
  note_error(error_of(e));
  wline(ebal_run_log, "");
  wline(ebal_run_log, " ENERGY BALANCE OF THE STRATEGY: KINETIC" + e12(e[0]) + " INTERNAL" + e12(e[1]) + " CONTACT" +
                          e12(e[2]) + " DAMPING" + e12(e[3]) + " LOADS" + e12(e[4]) + " PRESCRIBED" + e12(e[5]));
  wline(ebal_run_log, " LARGEST IMBALANCE" + e12(emaxer) + " AT TIME" + e12(etime) + " (LIMIT EBTOL" +
                          e12(ctrl_db::ebtol) + ")");
  if (file_open) fio::close(ebal_unit);
  file_open = false;
}

void dump(fio::record& r) {
  r.r8(ekin).r8(wint).r8(wcon).r8(wdmp).r8(wext).r8(wpre).r8(ebase).r8(einput).r8(emaxer).r8(etime).r8(efloor).r8(step_wint);
  // The store of the strategy's start and what the run knows of it, last,
  // so that a dump written without them still reads.
  r.r8(estore).r8(erelease).r8(wrun).i4(run_strategy).l4(store_lost);
}

void restore(fio::record_in& r) {
  ekin = r.r8();
  wint = r.r8();
  wcon = r.r8();
  wdmp = r.r8();
  wext = r.r8();
  wpre = r.r8();
  ebase = r.r8();
  einput = r.r8();
  emaxer = r.r8();
  etime = r.r8();
  efloor = r.r8();
  step_wint = r.r8();
  if (r.remaining() >= 3 * 8 + 2 * 4) {
    estore = r.r8();
    erelease = r.r8();
    wrun = r.r8();
    run_strategy = r.i4();
    store_lost = r.l4();
  } else {
    // A dump without them: what the model stored before is not known.
    store_lost = true;
    estore = std::numeric_limits<double>::infinity();
    erelease = std::max(0.0, -wint);
    wrun = 0.0;
    run_strategy = 0;
  }
}

void reset() {
  ekin = wint = wcon = wdmp = wext = wpre = ebase = einput = emaxer = etime = efloor = estore = 0.0;
  initial_state = false;
  wrun = 0.0;
  run_strategy = 0;
  store_lost = false;
  erelease = 0.0;
  start_pending = false;
  skip_before = true;
  dkin_before = dwcon = dwpre = dwext = 0.0;
  if (file_open) fio::close(ebal_unit);
  file_open = false;
  set_kinetic.clear();
  partials.clear();
  internal_only.deallocate();
  with_follower = false;
  step_wint = 0.0;
}

}  // namespace vosk::ebal_db
