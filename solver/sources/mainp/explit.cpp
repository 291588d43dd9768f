#include "mainp/explit.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <span>

#include "auxil/loop_threads.h"

#include "mainp/coract.h"
#include "mainp/ctrl_db.h"
#include "mainp/damp_db.h"
#include "mainp/ebal_db.h"
#include "mainp/dampin.h"
#include "mainp/ensmal.h"
#include "mainp/functs.h"
#include "mainp/gyroscopic.h"
#include "mainp/kinc_db.h"
#include "mainp/npo_db.h"
#include "mainp/nsld_db.h"
#include "mainp/rfdp_db.h"
#include "mainp/sms_db.h"
#include "mainp/tmom_db.h"

namespace vosk {

namespace {

// Contact code table: the degree-of-freedom codes themselves when the
// contact forces have as many rows as the nodes have degrees of freedom,
// else a copy of their first ndimc rows (rows beyond ndofn get no equation).
imat id_copy;
const imat* id = nullptr;

// Current multipliers of the load sets and of the prescribed-velocity sets;
// sized when the number of sets changes, that is once per strategy.
rvec facts;
rvec factv;

// The step's assembly of the internal and of the contact forces into the
// equations, on the threads.
equation_gather resid_sums, contact_sums;

void size_to(rvec& v, int n) {
  if (!v.allocated() || v.size() != n) v.allocate(n);
}

// Gives a nodal array the shape (rows, cols), keeping what fits; allocates
// only when the shape changed (a new numbering).
void shape_to(rmat& a, int rows, int cols) {
  if (!a.allocated() || a.size(1) != rows || a.size(2) != cols) a.resize(rows, cols);
}

// Load vectors and equation masses again from the nodal arrays: the
// dependency factors of moving constraints change with the geometry.
void reassemble() {
  const int neq = ctrl_db::neq, ndofn = ctrl_db::ndofn, npoin = ctrl_db::npoin;
  const int n = ndofn * npoin;
  const int* codes = npo_db::ifpre.data();
  rebuild_load_vectors();

  rvec& ymass = npo_db::ymass;
  for (int k = 1; k <= neq; ++k) ymass(k) = 0.0;
  const rmat* masses = &npo_db::emass;
  if (ctrl_db::aemsc) {
    rmat& amass = npo_db::amass;
    shape_to(amass, ndofn, npoin);
    for (int p = 1; p <= npoin; ++p)
      for (int i = 1; i <= ndofn; ++i) amass(i, p) = npo_db::emass(i, p) * npo_db::emsca(p);
    masses = &amass;
  }
  ensmal(n, neq, codes, masses->data(), ymass, kinc_db::npsdf, kinc_db::nesdf, kinc_db::ftsdf);
  if (sms_db::selective_mass_scaling) sms_db::fibre_mass(*masses);
  for (int k = 1; k <= neq; ++k) ymass(k) = 1.0 / ymass(k);
  tmom_db::invalidate();
}

}  // namespace

void explit(bool& flag) {
  const int neq = ctrl_db::neq, ndofn = ctrl_db::ndofn, ndime = ctrl_db::ndime, npoin = ctrl_db::npoin;
  const int nload = ctrl_db::nload, nvelr = kinc_db::nvelr, nvfix = kinc_db::nvfix;
  const double dtime = ctrl_db::dtime, ttime = ctrl_db::ttime;
  const double dt2 = (dtime + ctrl_db::dtold) / 2.0;
  ++ctrl_db::jstep;

  // The contact code table, once per call of the step loop (and whenever it
  // is missing while contact pairs exist).
  if ((flag || id == nullptr) && ctrl_db::numct > 0) {
    id = contact_code_map(id_copy);
    flag = false;
  }

  if (kinc_db::ndepd + rfdp_db::nrfdp + kinc_db::naris + nsld_db::nnsld >= 1 && ctrl_db::jstep % 20 == 0)
    reassemble();

  // The energy balance takes the step's contact forces and reactions over
  // the increment before it while that is still at hand.
  ebal_db::before_update();

  rvec& ddisp = npo_db::ddisp;
  rvec& veloc = npo_db::veloc;
  rvec& acelr = npo_db::acelr;
  const rvec& ymass = npo_db::ymass;
  double* dd = ddisp.data();

  // Rayleigh damping keeps the total displacement of each equation.
  if (damp_db::ndamp > 0 && damp_db::dtype == 3)
    for (int k = 1; k <= neq; ++k) damp_db::dispr(k) += ddisp(k);

  // Out-of-balance force: internal forces ...
  resid_sums.assign(ndofn * npoin, npo_db::ifpre.data(), npo_db::resid.data(), dd, ddisp.size(), kinc_db::npsdf,
                    kinc_db::nesdf, kinc_db::ftsdf);

  // ... minus the load sets times their curve values.
  if (nload > 0) {
    rmat& force = npo_db::force;
    size_to(facts, nload);
    for (int l = 1; l <= nload; ++l) facts(l) = functs(npo_db::loass(l), ttime) * force(neq + 1, l);
    combine_columns(force, neq, nload, facts);
    const double* total = force.ptr(1, nload + 1);
    for (int k = 0; k < neq; ++k) dd[k] -= total[k];
  }

  // Prescribed velocities of the step.
  rmat& velor = kinc_db::velor;
  if (nvelr > 0) {
    size_to(factv, nvelr);
    for (int i = 1; i <= nvelr; ++i) factv(i) = functs(kinc_db::lcvel(i), ttime) * velor(nvfix + 1, i);
    combine_columns(velor, nvfix, nvelr, factv);
  }

  // Damping (its work for the energy balance: the kinetic energy it takes
  // from the velocities, or the work of the force it adds).
  if (damp_db::ndamp > 0) {
    switch (damp_db::dtype) {
      case 1:
        ebal_db::damping_before();
        dampin(neq, damp_db::damp, veloc, dtime);
        ebal_db::damping_after();
        break;
      case 2:
        ebal_db::viscous_damping(damp_db::damp, veloc, ddisp);
        nvdamp(neq, damp_db::damp, veloc, ddisp);
        break;
      case 3:
        ebal_db::damping_before();
        dampir(neq, damp_db::dampr, ymass, ddisp, damp_db::dispr, damp_db::stifr, veloc, dtime);
        ebal_db::damping_after();
        break;
      default:
        break;
    }
  }
  const double* load_total = nload > 0 ? npo_db::force.ptr(1, nload + 1) : nullptr;
  if (load_total != nullptr) ebal_db::loads_before(load_total);

  // Base excitation: the mass times the base acceleration, in the sense of
  // the internal forces. Without accelerogram samples it contributes 0.
  if (ctrl_db::ifunc == 0) {
    const rmat& acceg = npo_db::acceg;
    for (int d = 1; d <= ndime; ++d) {
      if (ctrl_db::ifixd != 0 && ctrl_db::ifixd != d) continue;
      double a = 0.0;
      if (ctrl_db::nacce > 0 && acceg.allocated() && acceg.size(1) >= ctrl_db::nacce && acceg.size(2) >= d)
        a = ctrl_db::a0 * functa(std::span<const double>(acceg.ptr(1, d), std::size_t(ctrl_db::nacce)),
                                  ctrl_db::dtrec, ctrl_db::nacce, ttime - ctrl_db::tbega);
      if (a != 0.0)
        for (int n = 1; n <= npoin; ++n) {
          const int k = npo_db::ifpre(d, n);
          if (k > 0) ddisp(k) += a / ymass(k);
        }
      rvec& xbase = ctrl_db::xbase;
      xbase(1) = a;
      xbase(2) = xbase(2) + a * dt2;
      xbase(3) = xbase(3) + xbase(2) * dtime;
    }
  }

  // Contact forces, stored in the sense of the internal forces.
  if (ctrl_db::numct > 0)
    contact_sums.add(ctrl_db::ndimc * npoin, id->data(), npo_db::fcont.data(), dd, kinc_db::npsdf, kinc_db::nesdf,
                     kinc_db::ftsdf);

  // Accelerations, then the mid-step velocities with the mean of the last
  // two increments, and the increments of the step: equation by equation,
  // in blocks of equations on the threads. Selective mass scaling adds the
  // mean force of each fibre over the fibre mass to the scaled relative
  // accelerations of its nodes in between.
  const double* ym = ymass.data();
  double* ac = acelr.data();
  double* ve = veloc.data();
  const auto accelerations = [&](long long b, long long e) {
    for (long long k = b; k < e; ++k) ac[k] = -dd[k] * ym[k];
  };
  const auto velocities = [&](long long b, long long e) {
    for (long long k = b; k < e; ++k) {
      ve[k] = ve[k] + ac[k] * dt2;
      dd[k] = ve[k] * dtime;
    }
  };
  // The sets with scaled element masses keep their unscaled mass in their
  // translation (tmom_db): a correction of every set's accelerations by its
  // whole force, between the two passes.
  const bool scaled_sets = ctrl_db::aemsc && !tmom_db::current().den.empty();
  if (sms_db::selective_mass_scaling || scaled_sets) {
    in_update_blocks(neq, 1, accelerations);
    if (sms_db::selective_mass_scaling) fibre_correction(ddisp, acelr);
    if (scaled_sets) tmom_db::correct(dd, ac);
    in_update_blocks(neq, 1, velocities);
  } else {
    in_update_blocks(neq, 1, [&](long long b, long long e) {
      accelerations(b, e);
      velocities(b, e);
    });
  }
  // Euler's equations of the nodes that turn in their own axes.
  gyroscopic(dtime, ymass, veloc, ddisp);

  // Positions: the start of the step is kept, then the nodes move (one
  // pass).
  rmat& coora = npo_db::coora;
  rmat& coorc = npo_db::coorc;
  shape_to(coorc, int(coora.size(1)), int(coora.size(2)));
  // The nodal velocities (which read no position) in the runs of the
  // position update, node by node after each node's move.
  const double* fixvl = velor.allocated() ? velor.ptr(1, nvelr + 1) : nullptr;
  shape_to(npo_db::velnp, ndofn, npoin);
  const nodal_velocities nv(ndofn, nvelr, npo_db::ifpre, kinc_db::nesdf, kinc_db::npsdf, kinc_db::ftsdf, velor, veloc,
                            npo_db::velnp);
  const node_work alongside{[](const void* self, long long b, long long e) {
                              (*static_cast<const nodal_velocities*>(self))(b, e);
                            },
                            &nv};
  coract(dtime, fixvl, ddisp, coora, npo_db::euler, &coorc, &alongside);
  ebal_db::after_update(load_total);

  ctrl_db::dtold = dtime;
}

const imat* contact_code_map(imat& copy) {
  const int ndofn = ctrl_db::ndofn, ndimc = ctrl_db::ndimc, npoin = ctrl_db::npoin;
  if (ndimc == ndofn) {
    copy.deallocate();
    return &npo_db::ifpre;
  }
  copy.allocate(ndimc, npoin);
  for (int n = 1; n <= npoin; ++n)
    for (int i = 1; i <= std::min(ndimc, ndofn); ++i) copy(i, n) = npo_db::ifpre(i, n);
  return &copy;
}

void rebuild_load_vectors() {
  const int neq = ctrl_db::neq, n = ctrl_db::ndofn * ctrl_db::npoin, nload = ctrl_db::nload;
  rmat& force = npo_db::force;
  for (int l = 1; l <= nload; ++l) {
    double* col = force.ptr(1, l);
    std::fill(col, col + neq, 0.0);
    ensve1(n, npo_db::ifpre.data(), npo_db::loadv.ptr(1, 1, l), col, kinc_db::npsdf, kinc_db::nesdf,
           kinc_db::ftsdf);
  }
}

void combine_columns(rmat& table, int rows, int nsets, const rvec& factors) {
  double* total = table.ptr(1, nsets + 1);
  std::fill(total, total + rows, 0.0);
  for (int l = 1; l <= nsets; ++l) {
    const double* col = table.ptr(1, l);
    const double f = factors(l);
    for (int k = 0; k < rows; ++k) total[k] += col[k] * f;
  }
}

void fibre_correction(const rvec& force, rvec& acelr) {
  using namespace sms_db;
  const int ndime = ctrl_db::ndime;
  sms_faux.fill(0.0);
  for (int f = 1; f <= sms_nf; ++f) {
    for (int j = 1; j <= sms_nnf; ++j) {
      const int node = sms_fibre(j, f);
      if (node == 0) break;
      for (int d = 1; d <= ndime; ++d) {
        const int k = npo_db::ifpre(d, node);
        if (k > 0) sms_faux(d, f) -= force(k);
      }
    }
    for (int d = 1; d <= ndime; ++d) sms_faux(d, f) /= sms_mf(1, f);
    for (int j = 1; j <= sms_nnf; ++j) {
      const int node = sms_fibre(j, f);
      if (node == 0) break;
      for (int d = 1; d <= ndime; ++d) {
        const int k = npo_db::ifpre(d, node);
        if (k > 0) acelr(k) = acelr(k) * sms_mf(2, f) + sms_faux(d, f);
      }
    }
  }
}

void ensve1(int n, const int* lm, const double* locvc, double* glovc, const ivec& npsdf, const ivec& nesdf,
            const rvec& ftsdf) {
  for (int i = 0; i < n; ++i) {
    const int q = lm[i];
    if (q > 0) {
      glovc[q - 1] += locvc[i];
    } else if (q < 0 && q >= -9999999) {
      const int s = -q;
      for (int e = npsdf(s); e < npsdf(s + 1); ++e) {
        const int m = nesdf(e);
        if (m > 0) glovc[m - 1] += locvc[i] * ftsdf(e);
      }
    }
  }
}

void equation_gather::add(int n, const int* lm, const double* locvc, double* glovc, const ivec& npsdf,
                          const ivec& nesdf, const rvec& ftsdf) {
  gather(n, lm, locvc, glovc, 0, false, npsdf, nesdf, ftsdf);
}

void equation_gather::assign(int n, const int* lm, const double* locvc, double* glovc, long long nglo,
                             const ivec& npsdf, const ivec& nesdf, const rvec& ftsdf) {
  gather(n, lm, locvc, glovc, nglo, true, npsdf, nesdf, ftsdf);
}

void equation_gather::gather(int n, const int* lm, const double* locvc, double* glovc, long long nglo, bool clear,
                             const ivec& npsdf, const ivec& nesdf, const rvec& ftsdf) {
  if (update_threads(std::max<long long>(n, nglo), 1) <= 1) {
    if (clear) std::fill(glovc, glovc + nglo, 0.0);
    ensve1(n, lm, locvc, glovc, npsdf, nesdf, ftsdf);
    return;
  }
  // Equation m + 1 starts from 0 (a cleared vector: 0 + x as ensve1 adds x
  // to the cleared entry) or from its value, and adds its entries in order;
  // thread tid of nt sums its block of the equations.
  const auto sums = [&](int tid, int nt) {
    const int* ptr = ptr_.data();
    const int* src = src_.data();
    const int* dsrc = dsrc_.data();
    const double* dfac = dfac_.data();
    const long long top = top_, all = clear ? std::max(nglo, top) : top;
    for (long long m = all * tid / nt; m < all * (tid + 1) / nt; ++m) {
      double r = clear ? 0.0 : glovc[m];
      if (m < top)
        for (int p = ptr[m]; p < ptr[m + 1]; ++p) {
          const int s = src[p];
          if (s >= 0)
            r += locvc[s];
          else
            r += locvc[dsrc[-1 - s]] * dfac[-1 - s];
        }
      glovc[m] = r;
    }
  };
  // The table is built again when the codes or the dependencies changed (a
  // new numbering). The codes are compared in the region of the sums, in the
  // update's blocks, before them; the sums wait for a new table when they
  // differ.
  const int nth = update_threads(std::max<long long>(n, nglo), 1);
  std::atomic<bool> differs{!same_shape(n, npsdf, nesdf, ftsdf)};
  if (!differs.load(std::memory_order_relaxed)) {
    const int* kept = lm_.data();
    run_on_threads(kept_team(nth), [&](int tid, int nt) {
      const int work = std::min(nth, nt);
      if (tid < work) {
        const long long b = n * tid / work, e = n * (tid + 1) / work;
        if (std::memcmp(kept + b, lm + b, sizeof(int) * std::size_t(e - b)) != 0)
          differs.store(true, std::memory_order_relaxed);
      }
#pragma omp barrier
      if (tid < work && !differs.load(std::memory_order_relaxed)) sums(tid, work);
    });
    if (!differs.load(std::memory_order_relaxed)) return;
  }
  build(n, lm, npsdf, nesdf, ftsdf);
  run_working(nth, sums);
}

bool equation_gather::same_shape(int n, const ivec& npsdf, const ivec& nesdf, const rvec& ftsdf) const {
  const auto same = [](const auto& kept, const auto* p, std::ptrdiff_t size) {
    return std::ptrdiff_t(kept.size()) == size && (size == 0 || std::memcmp(kept.data(), p, sizeof(*p) * std::size_t(size)) == 0);
  };
  return built_ && std::ptrdiff_t(lm_.size()) == n && same(npsdf_, npsdf.data(), npsdf.size()) &&
         same(nesdf_, nesdf.data(), nesdf.size()) && same(ftsdf_, ftsdf.data(), ftsdf.size());
}

void equation_gather::build(int n, const int* lm, const ivec& npsdf, const ivec& nesdf, const rvec& ftsdf) {
  // Every addition ensve1 makes, as (equation, value, factor) in its order.
  const auto each = [&](auto&& take) {
    for (int i = 0; i < n; ++i) {
      const int q = lm[i];
      if (q > 0) {
        take(q, i, 0);
      } else if (q < 0 && q >= -9999999) {
        const int s = -q;
        for (int e = npsdf(s); e < npsdf(s + 1); ++e)
          if (nesdf(e) > 0) take(nesdf(e), i, e);
      }
    }
  };
  top_ = 0;
  long long nent = 0, ndep = 0;
  each([&](int m, int, int e) {
    top_ = std::max<long long>(top_, m);
    ++nent;
    ndep += e != 0;
  });
  ptr_.assign(std::size_t(top_) + 1, 0);
  each([&](int m, int, int) { ++ptr_[std::size_t(m)]; });
  for (std::size_t m = 1; m < ptr_.size(); ++m) ptr_[m] += ptr_[m - 1];
  src_.assign(std::size_t(nent), 0);
  dsrc_.assign(std::size_t(ndep), 0);
  dfac_.assign(std::size_t(ndep), 0.0);
  std::vector<int> next(ptr_.begin(), ptr_.end() - 1);
  int d = 0;
  each([&](int m, int i, int e) {
    const int p = next[std::size_t(m - 1)]++;
    if (e == 0) {
      src_[std::size_t(p)] = i;
    } else {
      dsrc_[std::size_t(d)] = i;
      dfac_[std::size_t(d)] = ftsdf(e);
      src_[std::size_t(p)] = -1 - d++;
    }
  });
  lm_.assign(lm, lm + n);
  npsdf_.assign(npsdf.data(), npsdf.data() + npsdf.size());
  nesdf_.assign(nesdf.data(), nesdf.data() + nesdf.size());
  ftsdf_.assign(ftsdf.data(), ftsdf.data() + ftsdf.size());
  built_ = true;
  ++builds_;
}

void ensve2(int ndof, int npoin, const imat& lm, const rmat& locvc, double* glovc, const ivec& npsdf,
            const ivec& nesdf, const rvec& ftsdf) {
  for (int n = 1; n <= npoin; ++n)
    for (int i = 1; i <= ndof; ++i) {
      const int q = lm(i, n);
      if (q > 0) {
        glovc[q - 1] += locvc(i, n);
      } else if (q < 0 && q >= -9999999) {
        const int s = -q;
        for (int e = npsdf(s); e < npsdf(s + 1); ++e) {
          const int m = nesdf(e);
          if (m > 0) glovc[m - 1] += locvc(i, n) * ftsdf(e);
        }
      }
    }
}

nodal_velocities::nodal_velocities(int ndofn, int nvelr, const imat& ifpre, const ivec& nesdf, const ivec& npsdf,
                                   const rvec& ftsdf, const rmat& velor, const rvec& veloc, rmat& velnp)
    : ndofn_(ndofn), nvelr_(nvelr), nesdf_(nesdf), npsdf_(npsdf), ftsdf_(ftsdf), velor_(velor), veloc_(veloc),
      codes_(ifpre.data()), cstride_(ifpre.size(1)), vn_(velnp.data()), vstride_(velnp.size(1)), ve_(veloc.data()) {
  w_ = ctrl_db::vefac;
  w1_ = w_ + 1.0;
  // The mean of the last value (weight w) and the new one; a division by 1
  // (no smoothing) gives its dividend, so it is left out.
  divide_ = w1_ != 1.0;
}

void nodal_velocities::operator()(long long nb, long long ne) const {
  const auto mean = [this](double last, double now) {
    const double r = last * w_ + now;
    return divide_ ? r / w1_ : r;
  };
  // Node by node (each writes its own values); the columns through plain
  // pointers.
  for (long long n = nb; n < ne; ++n) {
    const int* code = codes_ + n * cstride_;
    double* v = vn_ + n * vstride_;
    for (int i = 0; i < ndofn_; ++i) {
      const int q = code[i];
      if (q > 0) {
        v[i] = mean(v[i], ve_[q - 1]);
      } else if (q < 0 && q >= -9999999) {
        const int s = -q;
        double dv = 0.0;
        for (int e = npsdf_(s); e < npsdf_(s + 1); ++e) {
          const int m = nesdf_(e);
          if (m > 0)
            dv += ftsdf_(e) * veloc_(m);
          else if (m < -10000000)
            dv += ftsdf_(e) * velor_(-m - 10000000, nvelr_ + 1);
        }
        v[i] = mean(v[i], dv);
      } else if (q < -10000000) {
        v[i] = velor_(-q - 10000000, nvelr_ + 1);
      } else {
        v[i] = 0.0;  // no equation (and the unused code -10000000)
      }
    }
  }
}

void velnpo(int ndofn, int npoin, int nvelr, const imat& ifpre, const ivec& nesdf, const ivec& npsdf,
            const rvec& ftsdf, const rmat& velor, const rvec& veloc, rmat& velnp) {
  // In blocks of nodes on the threads.
  const nodal_velocities nv(ndofn, nvelr, ifpre, nesdf, npsdf, ftsdf, velor, veloc, velnp);
  in_update_blocks(npoin, ndofn, nv);
}

void reset_explit() {
  id = nullptr;
  id_copy.deallocate();
  facts.deallocate();
  factv.deallocate();
  resid_sums = equation_gather();
  contact_sums = equation_gather();
}

}  // namespace vosk
