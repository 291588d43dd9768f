#include "mainp/outp_db.h"

#include <algorithm>

#include "input/fio.h"
#include "input/restart_check.h"
#include "input/runend.h"
#include "mainp/cmp_slist.h"
#include "mainp/ctrl_db.h"
#include "mainp/esets_db.h"
#include "mainp/npo_db.h"
#include "outputVariables/moutputvariables.h"

namespace vosk::outp_db {

namespace {

constexpr int uout = 50;
constexpr int uin = 51;
constexpr int namelen = 30;

// The first n entries of an array, zeros where it has fewer.
void put_i(fio::record& r, const ivec& a, long long n) {
  const long long have = a.allocated() ? std::min<long long>(a.size(), n) : 0;
  if (have > 0) r.ints(a.data(), have);
  for (long long k = have; k < n; ++k) r.i4(0);
}
void put_r(fio::record& r, const rvec& a, long long n) {
  const long long have = a.allocated() ? std::min<long long>(a.size(), n) : 0;
  if (have > 0) r.reals(a.data(), have);
  for (long long k = have; k < n; ++k) r.r8(0.0);
}

fio::record_in get() { return rrec(uin, "REST_OUTP"); }

void need(const fio::record_in& r, long long n, std::size_t bytes) {
  if (!r.counts_fit(n, bytes)) runen3("REST_OUTP: THE RESTART FILE HOLDS FEWER OUTPUT DATA THAN ITS COUNTS ANNOUNCE");
}

// Number of stored output instants: toutp(1) + 1 (toutp(1) counts the instants).
int stored_instants() {
  const double t = toutp.allocated() && toutp.size() >= 1 ? toutp(1) : 0.0;
  return (t > -1.0e9 && t < 1.0e9 ? int(t) : 0) + 1;
}

// The seven history lists in the order of the restart section.
struct hist {
  int* count;
  ivec* list;
};
hist lists_in_file_order(int k) {
  static const hist h[7] = {{&nreqa, &nprqa}, {&nreqc, &nprqc}, {&nreqd, &nprqd}, {&nreql, &nprql},
                            {&nreqv, &nprqv}, {&nreqp, &nprqp}, {&nreqt, &nprqt}};
  return h[k];
}

}  // namespace

void dump_outp() {
  fio::record r;
  auto emit = [&] {
    wrec(uout, r);
    r.clear();
  };
  // The echo code carries the two post-processing switches.
  const int code = accel_writ ? iwrit + 20 : veloc_writ ? iwrit + 10 : iwrit;
  const int m = stored_instants();
  r.i4(code).i4(iener).i4(nreqa).i4(nreqc).i4(nreqd).i4(nreql).i4(nreqv).i4(nreqp).i4(nreqt).i4(ncdis).i4(m);
  r.text(cname, namelen);
  emit();  // 1
  for (int k = 0; k < 7; ++k) {
    const hist h = lists_in_file_order(k);
    put_i(r, *h.list, std::max(*h.count, 1));
  }
  emit();  // 2
  put_r(r, energ, 6LL * std::max(iener, 0));
  r.r8(sumat).text(postype, 1).r8(toutd);
  if (m >= 1) put_r(r, toutp, m);
  emit();  // 3
  put_r(r, time, 40);
  put_r(r, timed, 20);
  r.r8(cpui);
  emit();  // 4
  r.l4(tfdpost).l4(thick3d);
  emit();  // 5
  r.l4(isdumpedmesh);
  emit();  // 6
  r.text(outputold, 100).i4(stepinvrnfile);
  emit();  // 7
  r.i4(nskip);
  emit();  // 8
  const int ns = std::max(nskip, 1);
  for (int i = 1; i <= ns; ++i)
    r.text(skipnames.allocated() && i <= skipnames.size() ? std::string_view(skipnames(i)) : std::string_view(),
           namelen);
  // The result output's memory between two calls, so that a restarted run
  // decides its outputs as the uninterrupted one; then the run's
  // output-variables switch, which the control card of a strategy sets and
  // a restart inside that strategy does not read again.
  r.l4(lastst).r8(lasthist).l4(moutputvariables::isactive_outputvariables());
  emit();  // 9
}

void rest_outp() {
  fio::record_in r = get();  // 1
  const int code = r.i4();
  iener = r.i4();
  nreqa = r.i4();
  nreqc = r.i4();
  nreqd = r.i4();
  nreql = r.i4();
  nreqv = r.i4();
  nreqp = r.i4();
  nreqt = r.i4();
  ncdis = r.i4();
  const int m = r.i4();
  cname = r.text(namelen);
  if (iener < 0) runen3("REST_OUTP: NON-VALID ENERGY CODE READ AT RESTART");

  // The history lists hold internal node numbers.
  r = get();  // 2
  for (int k = 0; k < 7; ++k) {
    const hist h = lists_in_file_order(k);
    rest_range("REST_OUTP", "RECORD 1 OF THE OUTPUT CONTROL", "HISTORY NODE COUNT", *h.count, 0, 2147483647);
    const int n = std::max(*h.count, 1);
    need(r, n, 4);
    h.list->allocate(n);
    r.ints(*h.list);
    for (int i = 1; i <= *h.count; ++i)
      rest_range("REST_OUTP", "RECORD 2 OF THE OUTPUT CONTROL", "HISTORY NODE", (*h.list)(i), 1, ctrl_db::npoin);
  }

  r = get();  // 3
  if (iener > 0) {
    need(r, 6LL * iener, 8);
    energ.allocate(6 * iener);
    r.reals(energ);
  } else {
    energ.deallocate();
  }
  sumat = r.r8();
  postype = r.text(1);
  toutd = r.r8();
  if (m >= 1) {
    need(r, m, 8);
    toutp.allocate(m);
    r.reals(toutp);
  } else {
    // No instant stored: keep the count itself so that a later dump agrees.
    toutp.allocate(1);
    toutp(1) = m - 1;
  }
  // The record ends with the output instants: a count that leaves some of
  // them unread is damaged.
  rest_require(r.remaining() == 0, "REST_OUTP", "RECORD 3 OF THE OUTPUT CONTROL",
               "THE COUNT OF OUTPUT INSTANTS DOES NOT FIT THE RECORD");
  if (nreql > 0) cmp_slist();

  r = get();  // 4
  time.allocate(40);
  r.reals(time);
  timed.allocate(20);
  r.reals(timed);
  cpui = r.r8();

  r = get();  // 5
  tfdpost = r.l4();
  thick3d = r.l4();
  r = get();  // 6
  isdumpedmesh = r.l4();
  r = get();  // 7
  outputold = r.text(100);
  stepinvrnfile = r.i4();
  r = get();  // 8
  nskip = r.i4();
  r = get();  // 9
  const int ns = std::max(nskip, 1);
  need(r, ns, namelen);
  skipnames.allocate(ns);
  for (int i = 1; i <= ns; ++i) skipnames(i) = r.text(namelen);
  need(r, 1, 16);
  lastst = r.l4();
  lasthist = r.r8();
  if (r.l4())
    moutputvariables::activate_outputvariables();
  else
    moutputvariables::deactivate_outputvariables();

  if (code >= 20) {
    accel_writ = veloc_writ = true;
    iwrit = code - 20;
  } else if (code >= 10) {
    accel_writ = false;
    veloc_writ = true;
    iwrit = code - 10;
  } else {
    accel_writ = veloc_writ = false;
    iwrit = code;
  }
}

void thick_arrays() {
  // The thick solid sets: SOLAG, SSOLAG and SPRISM.
  const int nsolids = esets_db::nelms(18) + esets_db::nelms(23) + esets_db::nelms(26);
  if (nsolids <= 0) {
    thick_writ = false;
    smany = false;
  } else {
    thick_writ = thick3d;
    smany = nsolids >= 2;
  }
  if (!thick_writ) {
    nthick.reset();
    sthick.reset();
    return;
  }
  const int np = std::max(ctrl_db::npoin, 0);
  nthick = std::make_shared<rvec>(np);
  sthick = smany ? std::make_shared<rvec>(np) : nthick;
}

void updlon_outp(const ivec& oldlb) {
  // The lists in the order accelerations, contact forces, displacements,
  // internal forces, velocities, temperatures, pressures.
  const hist order[7] = {{&nreqa, &nprqa}, {&nreqc, &nprqc}, {&nreqd, &nprqd}, {&nreql, &nprql},
                         {&nreqv, &nprqv}, {&nreqt, &nprqt}, {&nreqp, &nprqp}};
  const bool skip = hist_renumbered;
  hist_renumbered = false;
  for (const hist& h : order) {
    ivec& l = *h.list;
    if (skip && h.list != &nprqt && h.list != &nprqp) continue;
    const int n = std::min<int>(*h.count, l.allocated() ? int(l.size()) : 0);
    int kept = 0;
    for (int j = 1; j <= n; ++j) {
      const int old = l(j);
      // An old number outside the old numbering stands for no node.
      const int nn = old >= 1 && old <= oldlb.size() ? chnode(oldlb(old)) : 0;
      if (nn > 0) l(++kept) = nn;
    }
    *h.count = kept;
    if (!l.allocated() || l.size() < 1) l.allocate(1);
    if (l.size() != std::max(kept, 1)) l.resize(std::max(kept, 1));
  }
  thick_arrays();
}

void reset() {
  iwrit = 0;
  hist_renumbered = false;
  iener = 0;
  accel_writ = veloc_writ = false;
  tfdpost = thick3d = true;
  thick_writ = smany = false;
  postype = "T";
  ncdis = 0;
  toutd = 0.0;
  toutp.deallocate();
  cname.clear();
  nskip = 0;
  skipnames.deallocate();
  isdumpedmesh = false;
  externhis = externvrn = true;
  outputold.clear();
  stepinvrnfile = 0;
  lastst = false;
  lasthist = 0.0;
  thickc = false;
  thick1 = thick2 = 1.0;
  nreqd = nreqv = nreqa = nreql = nreqc = nreqp = nreqt = nrequ = 0;
  for (ivec* l : {&nprqd, &nprqv, &nprqa, &nprql, &nprqc, &nprqp, &nprqt}) *l = ivec(1);
  nprqu.deallocate();
  energ.deallocate();
  sumat = 0.0;
  nthick.reset();
  sthick.reset();
  time = rvec(40);
  timed = rvec(20);
  cpui = 0.0;
  sl_chain.clear();
  res.deallocate();
}

}  // namespace vosk::outp_db
