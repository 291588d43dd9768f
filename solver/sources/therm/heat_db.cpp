/*
 * Manages the lists of heat sets and of convection and radiation surfaces, and saves and restores
 * both through the restart file. The list functions are thin typed fronts for the shared chain
 * helpers, which take head and tail together so that the two stay in step. Deleting expects the
 * anter and posic pair that a search delivers. Restoring empties both lists, then reads records in
 * exactly the order they were written, checking lengths and ranges before the data is used.
 */
#include "therm/heat_db.h"

#include <algorithm>

#include "auxil/chain.h"
#include "input/fio.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"

namespace vosk::heat_db {

namespace {

constexpr int uout = 50;
constexpr int uin = 51;
constexpr int namelen = 30;

// Cuts a name to the 30 characters the restart file can hold before trimming, so names that differ
// only after that compare equal. The result is a view into the caller's characters and must not
// outlive them.
std::string_view heat_key(std::string_view name) {
  return trim(name.substr(0, std::min<std::size_t>(name.size(), namelen)));
}

[[noreturn]] void damaged_heat() { runen3("REST_HEAT: DAMAGED HEAT DATA IN THE RESTART FILE"); }

// The next record of the section, which must hold exactly bytes bytes.
fio::record_in heat_record(std::size_t bytes) {
  fio::record_in r = rrec(uin, "REST_HEAT");
  if (r.length() != bytes) damaged_heat();
  return r;
}

// A negative count would make the reading loops run zero times and pass unnoticed, so it is
// refused here.
int heat_count(int n) {
  if (n < 0) damaged_heat();
  return n;
}

// Record lengths in bytes, which must follow every change to the writes in dump_heat: 54 for a
// set, 28 for a point, 40 for an edge, 80 for a face and 362 for the scalars and slots of a
// surface.
constexpr std::size_t set_bytes = namelen + 8 + 4 * 4;
constexpr std::size_t point_bytes = 4 + 8 * 3;
constexpr std::size_t edge_bytes = 4 + 4 * 3 + 8 * 3;
constexpr std::size_t face_bytes = 4 + 4 + 4 * 6 + 8 * 6;
constexpr std::size_t surface_bytes = namelen + 4 * 4 + 4 * 4 + 8 * 6 + 8 * 6 + 4 * 6 + namelen * 6;

template <class T>
int chain_length(const T* p) {
  int n = 0;
  for (; p; p = p->next.get()) ++n;
  return n;
}

}  // namespace

// Each destructor hands its successors to drop_chain, as letting next destroy itself would nest
// one call per record.
heat_nod::~heat_nod() { drop_chain(next); }
edg_nod::~edg_nod() { drop_chain(next); }
srf_nod::~srf_nod() { drop_chain(next); }
heat_set::~heat_set() { drop_chain(next); }
srf_con::~srf_con() { drop_chain(next); }

void alloc_heats(std::unique_ptr<heat_set>& set) { set = std::make_unique<heat_set>(); }

void ini_heat(std::unique_ptr<heat_nod>& h, heat_nod*& t) {
  h.reset();
  t = nullptr;
}
void ini_edg(std::unique_ptr<edg_nod>& h, edg_nod*& t) {
  h.reset();
  t = nullptr;
}
void ini_srf(std::unique_ptr<srf_nod>& h, srf_nod*& t) {
  h.reset();
  t = nullptr;
}
void ini_heats(std::unique_ptr<heat_set>& h, heat_set*& t) {
  h.reset();
  t = nullptr;
}

void add_heat(std::unique_ptr<heat_nod> rec, std::unique_ptr<heat_nod>& h, heat_nod*& t) {
  append_chain(h, t, std::move(rec));
}
void add_edg(std::unique_ptr<edg_nod> rec, std::unique_ptr<edg_nod>& h, edg_nod*& t) {
  append_chain(h, t, std::move(rec));
}
void add_srf(std::unique_ptr<srf_nod> rec, std::unique_ptr<srf_nod>& h, srf_nod*& t) {
  append_chain(h, t, std::move(rec));
}
void add_heats(std::unique_ptr<heat_set> set, std::unique_ptr<heat_set>& h, heat_set*& t) {
  append_chain(h, t, std::move(set));
}

void ins_srf(std::unique_ptr<srf_nod> rec, srf_nod* top, srf_nod*& t) { insert_after_chain(top, t, std::move(rec)); }

void srch_heats(const std::unique_ptr<heat_set>& h, heat_set*& anter, heat_set*& posic, std::string_view lbl,
                bool& found) {
  const std::string_view k = heat_key(lbl);
  // The key is computed once for the wanted name and again for each stored label, so both sides
  // are cut and trimmed alike.
  posic = find_chain(h, anter, [k](const heat_set& s) { return heat_key(s.lbl) == k; });
  found = posic != nullptr;
}

void del_heats(std::unique_ptr<heat_set>& h, heat_set*& t, heat_set*& anter, heat_set*& posic) {
  // The returned owner is a temporary, so the record is already freed when the pointers are
  // cleared. If nothing was unlinked they stay as they were.
  if (unlink_chain(h, t, anter, posic)) anter = posic = nullptr;
}

void dalloc_heats(std::unique_ptr<heat_set>& set) { set.reset(); }

void ini_csr(std::unique_ptr<srf_con>& h, srf_con*& t) {
  h.reset();
  t = nullptr;
}

void add_csr(std::unique_ptr<srf_con> rec, std::unique_ptr<srf_con>& h, srf_con*& t) {
  append_chain(h, t, std::move(rec));
}

void ins_csr(std::unique_ptr<srf_con> rec, srf_con* top, srf_con*& t) { insert_after_chain(top, t, std::move(rec)); }

void srch_csr(const std::unique_ptr<srf_con>& h, srf_con*& anter, srf_con*& posic, std::string_view name,
              bool& found) {
  const std::string_view k = heat_key(name);
  posic = find_chain(h, anter, [k](const srf_con& s) { return heat_key(s.sname) == k; });
  found = posic != nullptr;
}

void del_csr(std::unique_ptr<srf_con>& h, srf_con*& t, srf_con*& anter, srf_con*& posic) {
  if (unlink_chain(h, t, anter, posic)) anter = posic = nullptr;
}

void dalloc_csr(std::unique_ptr<srf_con>& surface) { surface.reset(); }

// The counts written are those of the lists as they stand, so the section
// always reads back whole.
void dump_heat() {
  fio::record r;
  wrec(uout, r.i4(chain_length(headhs.get())));
  for (const heat_set* s = headhs.get(); s; s = s->next.get()) {
    r.clear();
    // The three list lengths close the set record, because the reader needs them to know how many
    // point, edge and face records follow.
    wrec(uout, r.text(s->lbl, namelen)
                   .r8(s->factor)
                   .i4(s->ntype)
                   .i4(chain_length(s->headn.get()))
                   .i4(chain_length(s->heade.get()))
                   .i4(chain_length(s->heads.get())));
    for (const heat_nod* p = s->headn.get(); p; p = p->next.get()) {
      // The same buffer serves every record, so it has to be emptied before each one is filled.
      r.clear();
      wrec(uout, r.i4(p->node).reals(p->source_, 3));
    }
    for (const edg_nod* p = s->heade.get(); p; p = p->next.get()) {
      r.clear();
      wrec(uout, r.i4(p->nn2).ints(p->lnod2_, 3).reals(p->flow2_, 3));
    }
    for (const srf_nod* p = s->heads.get(); p; p = p->next.get()) {
      r.clear();
      // All six places of both arrays are written whatever nn3 is, which keeps the face record at
      // a constant length.
      wrec(uout, r.l4(p->pos).i4(p->nn3).ints(p->lnod3_, 6).reals(p->flow_, 6));
    }
  }
  r.clear();
  wrec(uout, r.i4(chain_length(headsc.get())));
  for (const srf_con* s = headsc.get(); s; s = s->next.get()) {
    r.clear();
    r.text(s->sname, namelen).l4(s->conve).l4(s->radia).l4(s->solid).l4(s->carea);
    r.i4(s->nn).i4(s->nelem).i4(s->afreq).i4(s->mdof);
    r.reals(s->hf_, 6).reals(s->tf_, 6).ints(s->tcur_, 6);
    for (const std::string& l : s->lbl_) r.text(l, namelen);
    wrec(uout, r);
    // The face table and the areas are written even for a surface without faces, as empty records,
    // because the reader always expects two records after the scalars.
    r.clear();
    if (s->nelem > 0) r.ints(s->lnods.data(), std::ptrdiff_t(s->nn) * s->nelem);
    wrec(uout, r);
    r.clear();
    if (s->nelem > 0) r.reals(s->area.data(), s->nelem);
    wrec(uout, r);
  }
}

void rest_heat() {
  // Emptied first, since the records below are appended to whatever the lists hold.
  ini_heats(headhs, tailhs);
  ini_csr(headsc, tailsc);
  ncsur = 0;

  const int ns = heat_count(heat_record(4).i4());
  for (int i = 1; i <= ns; ++i) {
    fio::record_in r = heat_record(set_bytes);
    std::unique_ptr<heat_set> s;
    alloc_heats(s);
    s->lbl = r.text(namelen);
    s->factor = r.r8();
    s->ntype = r.i4();
    const int np = heat_count(r.i4());
    const int ne = heat_count(r.i4());
    const int nf = heat_count(r.i4());
    for (int k = 1; k <= np; ++k) {
      fio::record_in q = heat_record(point_bytes);
      auto p = std::make_unique<heat_nod>();
      p->node = q.i4();
      q.reals(p->source_, 3);
      add_heat(std::move(p), s->headn, s->tailn);
    }
    for (int k = 1; k <= ne; ++k) {
      fio::record_in q = heat_record(edge_bytes);
      auto p = std::make_unique<edg_nod>();
      p->nn2 = q.i4();
      // The count is checked against the three places of lnod2_ and flow2_, so later loops up to
      // nn2 stay inside them.
      if (p->nn2 < 2 || p->nn2 > 3) damaged_heat();
      q.ints(p->lnod2_, 3);
      q.reals(p->flow2_, 3);
      add_edg(std::move(p), s->heade, s->taile);
    }
    for (int k = 1; k <= nf; ++k) {
      fio::record_in q = heat_record(face_bytes);
      auto p = std::make_unique<srf_nod>();
      p->pos = q.l4();
      p->nn3 = q.i4();
      if (p->nn3 != 3) damaged_heat();
      q.ints(p->lnod3_, 6);
      q.reals(p->flow_, 6);
      add_srf(std::move(p), s->heads, s->tails);
    }
    // These counts are not in the file under their own names; they are set from the lengths just
    // read.
    s->ipsour = np;
    s->nedge = ne;
    s->nsurf = nf;
    add_heats(std::move(s), headhs, tailhs);
  }
  ctrl_db::nheat = ns;

  const int nc = heat_count(heat_record(4).i4());
  for (int i = 1; i <= nc; ++i) {
    fio::record_in r = heat_record(surface_bytes);
    auto s = std::make_unique<srf_con>();
    s->sname = r.text(namelen);
    s->conve = r.l4();
    s->radia = r.l4();
    s->solid = r.l4();
    s->carea = r.l4();
    s->nn = r.i4();
    s->nelem = r.i4();
    s->afreq = r.i4();
    s->mdof = r.i4();
    r.reals(s->hf_, 6);
    r.reals(s->tf_, 6);
    r.ints(s->tcur_, 6);
    for (std::string& l : s->lbl_) l = r.text(namelen);
    // Must come before the face table is read, as nn and nelem give its size and the allocation.
    if (s->nn < 1 || s->nn > 4 || s->nelem < 0 || s->afreq < 1 || s->mdof < 0 || s->mdof > 3) damaged_heat();
    for (const int c : s->tcur_)
      if (c < -1) damaged_heat();
    fio::record_in q = rrec(uin, "REST_HEAT");
    // The product is formed in 64 bits, where two int counts cannot overflow. Three nodes and 10
    // faces need exactly 3 * 10 * 4 = 120 bytes.
    if (!q.counts_fit((long long)(s->nn) * s->nelem, 4) || q.length() != std::size_t(s->nn) * s->nelem * 4)
      damaged_heat();
    if (s->nelem > 0) {
      s->lnods.allocate(s->nn, s->nelem);
      q.ints(s->lnods.data(), std::ptrdiff_t(s->nn) * s->nelem);
      // Surfaces hold internal node numbers, unlike the labels of the heat sets, so they can be
      // checked here; ctrl_db::npoin must therefore be set before this call.
      for (const int n : s->lnods)
        if (n < 1 || n > ctrl_db::npoin) damaged_heat();
    }
    // One real per face, so a surface without faces has a record of length 0.
    fio::record_in a = heat_record(std::size_t(s->nelem) * 8);
    if (s->nelem > 0) {
      s->area.allocate(s->nelem);
      a.reals(s->area.data(), s->nelem);
    }
    add_csr(std::move(s), headsc, tailsc);
  }
  // Set only after every surface has been read and appended.
  ncsur = nc;
}

void reset() {
  headhs.reset();
  tailhs = nullptr;
  headsc.reset();
  tailsc = nullptr;
  ncsur = 0;
}

}  // namespace vosk::heat_db
