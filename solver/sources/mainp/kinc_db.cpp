#include "mainp/kinc_db.h"

#include <algorithm>
#include <limits>

#include "input/fio.h"
#include "input/restart_check.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"

namespace vosk::kinc_db {

namespace {

constexpr int uout = 50;
constexpr int uin = 51;

// Appends the first count entries of a, zeros where a holds fewer (a table
// that was never built is written with the shape it would have).
template <class A>
void put_ints(fio::record& r, const A& a, long long count) {
  const long long have = std::min<long long>(a.size(), count);
  if (have > 0) r.ints(a.data(), have);
  for (long long i = have; i < count; ++i) r.i4(0);
}

template <class A>
void put_reals(fio::record& r, const A& a, long long count) {
  const long long have = std::min<long long>(a.size(), count);
  if (have > 0) r.reals(a.data(), have);
  for (long long i = have; i < count; ++i) r.r8(0.0);
}

fio::record_in get() { return rrec(uin, "REST_KINC"); }

[[noreturn]] void damaged() { runen3("REST_KINC: DAMAGED KINEMATIC TABLES IN THE RESTART FILE"); }

// Checks that count items of item_bytes bytes remain in the record and that
// count fits an array extent.
void need(const fio::record_in& r, long long count, std::size_t item_bytes) {
  if (count > std::numeric_limits<int>::max() || !r.counts_fit(count, item_bytes)) damaged();
}

}  // namespace

void dump_kinc(int nnsld) {
  const long long n = nesdf.allocated() ? nesdf.size() : 1;
  fio::record r;
  r.i4(naris).i4(nfib).i4(ndepd).i4(ndumn).i4(nrigb).i4(nrign).i4(nescv).i4(nrpla).i4(nsdof).i4(nvelr).i4(nvfix)
      .i4(nnsld).i4(int(n));
  wrec(uout, r);

  r.clear();
  put_ints(r, lcvel, nvelr + 1LL);
  put_ints(r, nndpd, 3LL * std::max(ndepd + naris, 1));
  put_ints(r, npsdf, nsdof + 1LL);
  wrec(uout, r);

  r.clear();
  put_ints(r, nesdf, n);
  wrec(uout, r);

  r.clear();
  put_reals(r, distd, 3LL * std::max(ndepd, 1));
  put_reals(r, ftsdf, n);
  wrec(uout, r);

  if (nnsld >= 1) {
    r.clear();
    put_ints(r, sldnd, 3LL * nnsld);
    put_reals(r, sldvl, 2LL * nnsld);
    wrec(uout, r);
  }

  r.clear();
  put_reals(r, velor, (nvfix + 1LL) * (nvelr + 1LL));
  wrec(uout, r);
}

void rest_kinc(int /*ndime*/, int& nnsld) {
  fio::record_in r = get();
  need(r, 13, 4);
  naris = r.i4();
  nfib = r.i4();
  ndepd = r.i4();
  ndumn = r.i4();
  nrigb = r.i4();
  nrign = r.i4();
  nescv = r.i4();
  nrpla = r.i4();
  nsdof = r.i4();
  nvelr = r.i4();
  nvfix = r.i4();
  nnsld = r.i4();
  const int n = r.i4();
  for (int c : {naris, ndepd, ndumn, nrigb, nrign, nescv, nsdof, nvelr, nvfix, nnsld, n})
    if (c < 0) damaged();
  if (nsdof == std::numeric_limits<int>::max() || nvelr == std::numeric_limits<int>::max() ||
      nvfix == std::numeric_limits<int>::max())
    damaged();

  const long long ncol = std::max<long long>(1LL * naris + ndepd, 1);
  r = get();
  need(r, nvelr + 1LL, 4);
  lcvel.allocate(nvelr + 1);
  r.ints(lcvel);
  need(r, 3 * ncol, 4);
  nndpd.allocate(3, int(ncol));
  r.ints(nndpd);
  need(r, nsdof + 1LL, 4);
  npsdf.allocate(nsdof + 1);
  r.ints(npsdf);

  r = get();
  need(r, n, 4);
  nesdf.allocate(n);
  if (n > 0) r.ints(nesdf);
  // Slave list s runs over nesdf(npsdf(s)) .. nesdf(npsdf(s+1)-1); an entry
  // is an equation or, below -10000000, a prescribed velocity.
  constexpr std::string_view who = "REST_KINC";
  // The starts ascend from 1 to the entry past the last list, the last entry
  // of nesdf (without slave lists nothing is indexed through them).
  for (int s = 1; nsdof >= 1 && s <= nsdof + 1; ++s) {
    rest_range(who, "RECORD 2 OF THE KINEMATIC TABLES", "SLAVE LIST START", npsdf(s), s == 1 ? 1 : npsdf(s - 1),
               s == nsdof + 1 ? std::max(n, 1) : n);
  }
  for (int e = 1; e <= n; ++e) {
    const int m = nesdf(e);
    if (m > 0) rest_range(who, "RECORD 3 OF THE KINEMATIC TABLES", "EQUATION", m, 1, ctrl_db::neq);
    if (m < -10000000)
      rest_range(who, "RECORD 3 OF THE KINEMATIC TABLES", "PRESCRIBED VELOCITY", -(m + 10000000), 1, nvfix);
  }

  r = get();
  const int nd = std::max(ndepd, 1);
  need(r, 3LL * nd, 8);
  distd.allocate(3, nd);
  r.reals(distd);
  need(r, n, 8);
  ftsdf.allocate(n);
  if (n > 0) r.reals(ftsdf);

  sldnd.deallocate();
  sldvl.deallocate();
  if (nnsld > 0) {
    r = get();
    need(r, 3LL * nnsld, 4);
    sldnd.allocate(3, nnsld);
    r.ints(sldnd);
    need(r, 2LL * nnsld, 8);
    sldvl.allocate(2, nnsld);
    r.reals(sldvl);
  }

  r = get();
  need(r, (nvfix + 1LL) * (nvelr + 1LL), 8);
  velor.allocate(nvfix + 1, nvelr + 1);
  r.reals(velor);
}

void reset() {
  naris = ndepd = ndumn = nrign = nrigb = nescv = nsdof = nvelr = nvfix = nrpla = nfib = 0;
  npsdf.deallocate();
  nesdf.deallocate();
  ftsdf.deallocate();
  nndpd.deallocate();
  distd.deallocate();
  sldnd.deallocate();
  sldvl.deallocate();
  velor.deallocate();
  lcvel.deallocate();
}

}  // namespace vosk::kinc_db
