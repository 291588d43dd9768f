#include "therm/ift_db.h"

#include <algorithm>

#include "auxil/chain.h"
#include "input/fio.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/curv_db.h"

namespace vosk::ift_db {

namespace {

constexpr int uout = 50;
constexpr int uin = 51;
constexpr int namelen = 30;

std::string_view set_key(std::string_view name) {
  return trim(name.substr(0, std::min<std::size_t>(name.size(), namelen)));
}

[[noreturn]] void damaged_ift() { runen3("REST_IFT: DAMAGED TEMPERATURE CONDITIONS IN THE RESTART FILE"); }

// The next record of the section, which must hold exactly bytes bytes.
fio::record_in ift_record(std::size_t bytes) {
  fio::record_in r = rrec(uin, "REST_IFT");
  if (r.length() != bytes) damaged_ift();
  return r;
}

// A count of the section: never negative.
int ift_count() {
  const int n = ift_record(4).i4();
  if (n < 0) damaged_ift();
  return n;
}

}  // namespace

// The lists are released in a loop: each step detaches the successor
// before the current record goes.
ift_nod::~ift_nod() { drop_chain(next); }
rpt_nod::~rpt_nod() { drop_chain(next); }
rpt_set::~rpt_set() { drop_chain(next); }

void ini_ift(std::unique_ptr<ift_nod>& h, ift_nod*& t) {
  h.reset();
  t = nullptr;
}

void add_ift(std::unique_ptr<ift_nod> rec, std::unique_ptr<ift_nod>& h, ift_nod*& t) {
  append_chain(h, t, std::move(rec));
}

void srch_ift(const std::unique_ptr<ift_nod>& h, ift_nod*& anter, ift_nod*& posic, int node, bool& found) {
  posic = find_chain(h, anter, [node](const ift_nod& r) { return r.ifix(1) == node; });
  found = posic != nullptr;
}

void del_ift(std::unique_ptr<ift_nod>& h, ift_nod*& t, ift_nod*& anter, ift_nod*& posic) {
  if (unlink_chain(h, t, anter, posic)) anter = posic = nullptr;
}

void ini_rptn(std::unique_ptr<rpt_nod>& h, rpt_nod*& t) {
  h.reset();
  t = nullptr;
}

void add_rptn(std::unique_ptr<rpt_nod> rec, std::unique_ptr<rpt_nod>& h, rpt_nod*& t) {
  append_chain(h, t, std::move(rec));
}

void ini_rpts(std::unique_ptr<rpt_set>& h, rpt_set*& t) {
  h.reset();
  t = nullptr;
}

void add_rpts(std::unique_ptr<rpt_set> set, std::unique_ptr<rpt_set>& h, rpt_set*& t) {
  append_chain(h, t, std::move(set));
}

void srch_rpts(const std::unique_ptr<rpt_set>& h, rpt_set*& anter, rpt_set*& posic, std::string_view lc,
               bool& found) {
  const std::string_view k = set_key(lc);
  posic = find_chain(h, anter, [k](const rpt_set& s) { return set_key(s.lc) == k; });
  found = posic != nullptr;
}

void del_rpts(std::unique_ptr<rpt_set>& h, rpt_set*& t, rpt_set*& anter, rpt_set*& posic) {
  if (unlink_chain(h, t, anter, posic)) anter = posic = nullptr;
}

void dalloc_rpts(std::unique_ptr<rpt_set>& set) { set.reset(); }

void store_rpt(const rpt_nod* h, rmat& vel, ivec& nods, int ndoft) {
  const int m = std::clamp(ndoft, 0, 3);
  int k = 0;
  for (const rpt_nod* p = h; p; p = p->next.get()) {
    ++k;
    nods(k) = p->node;
    for (int j = 1; j <= m; ++j) vel(j, k) = p->v(j);
  }
}

// The counts written are those of the lists as they stand, so the section
// always reads back whole.
void dump_ift() {
  const int nd = std::clamp(ctrl_db::ndoft, 1, 3);
  fio::record r;
  int n = 0;
  for (const ift_nod* p = head.get(); p; p = p->next.get()) ++n;
  wrec(uout, r.i4(n));
  for (const ift_nod* p = head.get(); p; p = p->next.get()) {
    r.clear();
    wrec(uout, r.ints(p->ifix_, nd + 1).reals(p->val_, nd));
  }
  int ns = 0;
  for (const rpt_set* s = headv.get(); s; s = s->next.get()) ++ns;
  r.clear();
  wrec(uout, r.i4(ns));
  for (const rpt_set* s = headv.get(); s; s = s->next.get()) {
    int nn = 0;
    for (const rpt_nod* p = s->head.get(); p; p = p->next.get()) ++nn;
    r.clear();
    wrec(uout, r.text(s->lc, namelen).r8(s->factor).i4(nn));
    for (const rpt_nod* p = s->head.get(); p; p = p->next.get()) {
      r.clear();
      wrec(uout, r.i4(p->node).reals(p->v_, nd));
    }
  }
  // The tables of the last numbering, which the heat step reads until the
  // next one: a restart inside a strategy goes on without renumbering.
  const auto n_of = [](const auto& a) { return a.allocated() ? int(a.size()) : 0; };
  const int nf = n_of(fxtem), nl = n_of(lctmp);
  const int pr = prtmp.allocated() ? int(prtmp.size(1)) : 0, pc = prtmp.allocated() ? int(prtmp.size(2)) : 0;
  r.clear();
  wrec(uout, r.i4(ntfix).i4(nprev).i4(nf).i4(nl).i4(pr).i4(pc));
  r.clear();
  if (nf > 0) r.reals(fxtem.data(), nf);
  if (nl > 0) r.ints(lctmp.data(), nl);
  if (pr * pc > 0) r.reals(prtmp.data(), std::ptrdiff_t(pr) * pc);
  wrec(uout, r);
}

void rest_ift() {
  // Records exist only for 1 to 3 temperatures a node (the readers refuse
  // others); empty lists read back whatever ndoft is.
  const int nd = ctrl_db::ndoft;
  const auto records_fit = [nd] {
    if (nd < 1 || nd > 3) damaged_ift();
  };
  ini_ift(head, tail);
  nift = 0;
  ini_rpts(headv, tailv);
  npret = 0;

  const int n = ift_count();
  if (n > 0) records_fit();
  for (int k = 1; k <= n; ++k) {
    fio::record_in r = ift_record(std::size_t(4 * (nd + 1) + 8 * nd));
    auto rec = std::make_unique<ift_nod>();
    r.ints(rec->ifix_, nd + 1);
    r.reals(rec->val_, nd);
    add_ift(std::move(rec), head, tail);
  }
  nift = n;

  const int ns = ift_count();
  if (ns > 0) records_fit();
  for (int i = 1; i <= ns; ++i) {
    fio::record_in r = ift_record(namelen + 8 + 4);
    auto s = std::make_unique<rpt_set>();
    s->lc = r.text(namelen);
    s->factor = r.r8();
    const int nn = r.i4();
    if (nn < 0) damaged_ift();
    for (int k = 1; k <= nn; ++k) {
      fio::record_in q = ift_record(std::size_t(4 + 8 * nd));
      auto p = std::make_unique<rpt_nod>();
      p->node = q.i4();
      q.reals(p->v_, nd);
      add_rptn(std::move(p), s->head, s->tail);
    }
    s->nrv = nn;
    add_rpts(std::move(s), headv, tailv);
  }
  npret = ns;

  // The tables: as many fixed values as fixed codes, one curve a set and
  // the prescribed rows of every set (or the single entry without sets).
  fio::record_in r = ift_record(6 * 4);
  const int tf = r.i4(), tp = r.i4(), nf = r.i4(), nl = r.i4(), pr = r.i4(), pc = r.i4();
  if (tf < 0 || tf > max_fixed || tp < 0 || nf != tf || (nl != 0 && nl != ns + 1)) damaged_ift();
  if (!((pr == 0 && pc == 0) || (ns == 0 && pr == 1 && pc == 1) || (ns > 0 && pr == tp + 1 && pc == ns + 1)))
    damaged_ift();
  r = rrec(uin, "REST_IFT");
  if (!r.counts_fit((long long)nf + (long long)pr * pc, 8) ||
      r.length() != std::size_t(nf) * 8 + std::size_t(nl) * 4 + std::size_t(pr) * std::size_t(pc) * 8)
    damaged_ift();
  ntfix = tf;
  nprev = tp;
  fxtem.deallocate();
  lctmp.deallocate();
  prtmp.deallocate();
  fxtem.allocate(nf);
  if (nf > 0) r.reals(fxtem.data(), nf);
  if (nl > 0) {
    lctmp.allocate(nl);
    r.ints(lctmp.data(), nl);
    for (int i = 1; i < nl; ++i)
      if (lctmp(i) < 1 || lctmp(i) > curv_db::nlcur) damaged_ift();
  }
  if (pr > 0) {
    prtmp.allocate(pr, pc);
    r.reals(prtmp.data(), std::ptrdiff_t(pr) * pc);
  }
}

void reset() {
  ini_ift(head, tail);
  ini_rpts(headv, tailv);
  nift = ntfix = npret = nprev = 0;
  fxtem.deallocate();
  lctmp.deallocate();
  prtmp.deallocate();
}

}  // namespace vosk::ift_db
