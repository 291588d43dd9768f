/*
 * Keeps the node list of a free-surface condition, reads its two coefficients from the input and
 * carries it through the restart file. The record owns the chain through head, while tail, posic
 * and anter only point into it, so appending and deleting must update them together. Restart
 * writing and reading follow the same record order, and reading rebuilds the list through the
 * ordinary append.
 */
#include "therm/fsurf_tbc_db.h"

#include "auxil/chain.h"
#include "input/c_input.h"
#include "input/fio.h"
#include "input/runend.h"

namespace vosk::fsurf_tbc_db {

namespace {

[[noreturn]] void damaged_fsurf() { runen3("REST_FSURF_TBC: DAMAGED FREE-SURFACE CONDITION IN THE RESTART FILE"); }

fio::record_in fsurf_record(std::size_t bytes) {
  fio::record_in r = rrec(51, "REST_FSURF_TBC");
  if (r.length() != bytes) damaged_fsurf();
  return r;
}

}  // namespace

node::~node() { drop_chain(next); }

std::unique_ptr<node> m_alloc(int label, std::unique_ptr<node> next) {
  auto n = std::make_unique<node>();
  n->label = label;
  n->next = std::move(next);
  return n;
}

// Releases the whole chain behind n as well, not just the one record.
void m_free(std::unique_ptr<node>& n) {
  if (n) drop_chain(n->next);
  n.reset();
}

void fstbc_ini(std::unique_ptr<fsurf_tbc>& rec) { rec = std::make_unique<fsurf_tbc>(); }

void l_head(fsurf_tbc& rec) {
  rec.posic = rec.head.get();
  rec.anter = nullptr;
}

void l_next(fsurf_tbc& rec, int* status) {
  if (!rec.posic) {
    if (status) *status = -1;
    return;
  }
  rec.anter = rec.posic;
  rec.posic = rec.posic->next.get();
  if (status) *status = 0;
}

int get_node(const fsurf_tbc& rec, int* status) {
  if (status) *status = rec.posic ? 0 : -1;
  return rec.posic ? rec.posic->label : 0;
}

int get_nnods(const fsurf_tbc& rec) { return rec.nnods; }
bool empty(const fsurf_tbc& rec) { return rec.nnods == 0; }
bool eol(const fsurf_tbc& rec) { return rec.posic == nullptr; }

void add_nd_at_end(fsurf_tbc& rec, int label) {
  // Taken before the append moves the tail; it is null for an empty list, which is what anter must
  // be at the head.
  node* last = rec.tail;
  rec.posic = append_chain(rec.head, rec.tail, m_alloc(label));
  rec.anter = last;
  ++rec.nnods;
}

void delete_nd(fsurf_tbc& rec, int* status) {
  if (!rec.posic) {
    if (status) *status = -1;
    return;
  }
  // The unlinked node stays alive in gone until the function returns; the cursor is then set from
  // its predecessor, or from head when the first node went.
  std::unique_ptr<node> gone = unlink_chain(rec.head, rec.tail, rec.anter, rec.posic);
  rec.posic = rec.anter ? rec.anter->next.get() : rec.head.get();
  --rec.nnods;
  if (status) *status = 0;
}

void dalloc_fsurf_tbc(fsurf_tbc& rec) {
  rec.head.reset();
  rec.tail = rec.posic = rec.anter = nullptr;
  rec.nnods = 0;
}

void rd_fsurf_tbc(std::unique_ptr<fsurf_tbc>& rec) {
  if (rec) dalloc_fsurf_tbc(*rec);
  fstbc_ini(rec);
  rec->hc = c_input::getrea("HC", 0.0, "!Convection on free surface .......");
  rec->tamb = c_input::getrea("TAMB", 0.0, "!Ambient temperature ..............");
  c_input::listen("RD_FSU");
  if (!c_input::exists("ENDFRE")) runend("RD_FSU: Unexpected data read");
}

void put_fsurf_tbc(std::unique_ptr<fsurf_tbc>& rec) {
  if (!rec) return;
  for (l_head(*rec); !eol(*rec); l_next(*rec)) {
  }
}

void dump_fsurf_tbc(fsurf_tbc& rec) {
  fio::record r;
  int n = 0;
  // Counted from the chain itself, so the count always matches the labels that follow.
  for (const node* p = rec.head.get(); p; p = p->next.get()) ++n;
  wrec(50, r.i4(n));
  r.clear();
  wrec(50, r.r8(rec.hc).r8(rec.tamb));
  for (const node* p = rec.head.get(); p; p = p->next.get()) {
    r.clear();
    wrec(50, r.i4(p->label));
  }
  rec.posic = nullptr;
  rec.anter = rec.tail;
}

void rest_fsurf_tbc(std::unique_ptr<fsurf_tbc>& rec) {
  fstbc_ini(rec);
  // Fixed lengths: 4 bytes for the count, 16 for the two reals, 4 per label. The appends restore
  // nnods and leave the cursor on the last node.
  const int n = fsurf_record(4).i4();
  if (n < 0) damaged_fsurf();
  fio::record_in v = fsurf_record(16);
  rec->hc = v.r8();
  rec->tamb = v.r8();
  for (int k = 1; k <= n; ++k) add_nd_at_end(*rec, fsurf_record(4).i4());
}

}  // namespace vosk::fsurf_tbc_db
