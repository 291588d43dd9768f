// The restart section of the damping data: the type and the number of sets,
// the per-equation arrays of the type, then every set with its node labels
// and node-set names, one record each.
#include <vector>

#include "input/fio.h"
#include "input/runend.h"
#include "mainp/damp_db.h"

namespace vosk::damp_db {

namespace {

constexpr int damp_dump_unit = 50;
constexpr int damp_rest_unit = 51;

// Entry k of an equation array, 0 where the array holds none (a dump taken
// before the first numbering).
double damp_eq_value(const rvec& a, int k) { return a.allocated() && k <= a.size() ? a(k) : 0.0; }
double damp_eq_value(const rmat& a, int k, int j) { return a.allocated() && k <= a.size(1) ? a(k, j) : 0.0; }

fio::record_in next_damp_record() { return rrec(damp_rest_unit, "REST_DAMP"); }

// n doubles from a record of its own into a, sized n.
void read_damp_array(rvec& a, int n) {
  fio::record_in r = next_damp_record();
  if (!r.counts_fit(n, 8)) runen3("REST_DAMP: SHORT DAMPING RECORD AT RESTART");
  a.allocate(n);
  r.reals(a.data(), n);
}

}  // namespace

void dump_damp(int neq) {
  fio::record r;
  r.i4(dtype).i4(ndamp);
  wrec(damp_dump_unit, r);
  if (ndamp == 0) return;
  if (dtype == 3) {
    r.clear();
    for (int k = 1; k <= neq; ++k) r.r8(damp_eq_value(dampr, k, 1)).r8(damp_eq_value(dampr, k, 2));
    wrec(damp_dump_unit, r);
    r.clear();
    for (int k = 1; k <= neq; ++k) r.r8(damp_eq_value(dispr, k));
    wrec(damp_dump_unit, r);
    r.clear();
    for (int k = 1; k <= neq; ++k) r.r8(damp_eq_value(stifr, k));
    wrec(damp_dump_unit, r);
  } else if (dtype == 1 || dtype == 2) {
    r.clear();
    for (int k = 1; k <= neq; ++k) r.r8(damp_eq_value(damp, k));
    wrec(damp_dump_unit, r);
  }
  for (const damp_set* ds = headd.get(); ds; ds = ds->next.get()) {
    r.clear();
    r.text(ds->name, 30).r8(ds->xitat[0]).r8(ds->xitat[1]).i4(ds->numpn).i4(ds->numst);
    wrec(damp_dump_unit, r);
    for (const damp_nod* p = ds->headn.get(); p; p = p->next.get()) {
      r.clear();
      wrec(damp_dump_unit, r.i4(p->node));
    }
    for (const damp_nds* s = ds->heads.get(); s; s = s->next.get()) {
      r.clear();
      wrec(damp_dump_unit, r.text(s->name, 30));
    }
  }
}

void rest_damp(int neq) {
  fio::record_in head = next_damp_record();
  const int type = head.i4();
  const int nsets = head.i4();
  if (nsets < 0) runen3("REST_DAMP: NEGATIVE NUMBER OF DAMPING SETS READ AT RESTART");
  if (neq < 0) neq = 0;
  del_all_damps();
  damp.deallocate();
  dampr.deallocate();
  dispr.deallocate();
  stifr.deallocate();
  dtype = type;
  if (nsets == 0) return;

  if (type == 3) {
    fio::record_in r = next_damp_record();
    if (!r.counts_fit(2LL * neq, 8)) runen3("REST_DAMP: SHORT DAMPING RECORD AT RESTART");
    dampr.allocate(neq, 2);
    for (int k = 1; k <= neq; ++k) {
      dampr(k, 1) = r.r8();
      dampr(k, 2) = r.r8();
    }
    read_damp_array(dispr, neq);
    read_damp_array(stifr, neq);
  } else if (type == 1 || type == 2) {
    read_damp_array(damp, neq);
  }

  for (int i = 1; i <= nsets; ++i) {
    fio::record_in r = next_damp_record();
    std::unique_ptr<damp_set> ds = alloc_damps();
    ds->name = r.text(30);
    ds->xitat[0] = r.r8();
    ds->xitat[1] = r.r8();
    const int numpn = r.i4();
    const int numst = r.i4();
    if (numpn < 0 || numst < 0) runen3("REST_DAMP: NEGATIVE NUMBER OF DAMPING NODES READ AT RESTART");
    // One record per entry: a count larger than the file stops at its end.
    for (int j = 1; j <= numpn; ++j) add_dampn(*ds, next_damp_record().i4());
    for (int j = 1; j <= numst; ++j) add_dampns(*ds, next_damp_record().text(30));
    ds->numpn = numpn;
    ds->numst = numst;
    add_damps(std::move(ds));
    ndamp = i;
  }
}

}  // namespace vosk::damp_db
