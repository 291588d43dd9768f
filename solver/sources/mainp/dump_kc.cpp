/*
 * Writes the kinematic lists to the restart unit and rebuilds them from it. dump_kc and rest_kc
 * call matching pairs of helpers in the same order, and the records carry no tag, so a change of
 * order or fields on one side must be made on the other too. Counts precede the items they govern,
 * except those the caller passes in. The restore helpers replace the contents of the shared
 * databases, and a bad record or count stops the run through runen3.
 */
#include "mainp/dump_kc.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "input/fio.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/nar_db.h"
#include "mainp/ndp_db.h"
#include "mainp/nes_db.h"
#include "mainp/nsld_db.h"
#include "mainp/rfdp_db.h"
#include "mainp/rve_db.h"

namespace vosk {

namespace {

constexpr int uout = 50;
constexpr int uin = 51;
constexpr int namelen = 30;

// One record of the section; a record that cannot be read stops the run.
fio::record_in get(const char* what) {
  // The text in what only goes into the message; the record is not compared with it.
  fio::record_in r;
  if (fio::read_record(uin, r) != 0)
    runen3(std::string("REST_KC: THE RESTART FILE IS DAMAGED OR TRUNCATED IN THE ") + what + " OF THE KINEMATIC LISTS. " +
           fio::last_error());
  return r;
}

// Callers continue without a check after this call, so it relies on runen3 not returning.
[[noreturn]] void damaged(const char* what) {
  runen3(std::string("REST_KC: DAMAGED ") + what + " IN THE KINEMATIC LISTS OF THE RESTART FILE");
}

// ---- linear constraints (L1, L2) ----
void dump_nes() {
  using nes_db::nesdat;
  using nes_db::nnes;
  // The count is limited to the entries that exist: nnes of 5 with a table of 3 writes 3, and an
  // unallocated table writes 0.
  const int n = nnes > 0 && nesdat.allocated() ? std::min<int>(nnes, int(nesdat.size())) : 0;
  fio::record r;
  wrec(uout, r.i4(n));
  for (int i = 1; i <= n; ++i) {
    // The record object is reused, so it is emptied first; otherwise the fields of the previous
    // constraint would be written again.
    r.clear();
    wrec(uout, r.i4(nesdat(i).node).i4(nesdat(i).ndof).r8(nesdat(i).factor));
  }
}

void rest_nes() {
  fio::record_in r = get("CONSTRAINT COUNT");
  const int n = r.i4();
  if (n < 0) damaged("CONSTRAINT COUNT");
  // Entries are gathered record by record, so a wrong count runs into the
  // end of the file instead of allocating for it.
  std::vector<nes_db::nes_data> v;
  for (int i = 1; i <= n; ++i) {
    r = get("CONSTRAINTS");
    nes_db::nes_data e;
    e.node = r.i4();
    e.ndof = r.i4();
    e.factor = r.r8();
    v.push_back(e);
  }
  // The count and table in memory are replaced only after every constraint record has been read.
  nes_db::nnes = n;
  nes_db::nesdat.deallocate();
  if (n > 0) {
    nes_db::nesdat.allocate(n);
    for (int i = 1; i <= n; ++i) nes_db::nesdat(i) = v[std::size_t(i - 1)];
  }
}

// ---- prescribed-velocity sets (L6, L7) ----
void dump_rve(int nvelr, int ndofn) {
  // At most 6 values a node are written. rest_rve reads ndofn values and refuses sets with ndofn
  // above 6, so both sides agree on the record length.
  const int nv = std::min(ndofn, 6);
  int k = 0;
  for (const rve_db::rve_set* s = rve_db::headv.get(); s && k < nvelr; s = s->next.get(), ++k) {
    // The nodes are counted by walking the list instead of using s->nrv, so the count always
    // matches the node records that follow.
    int nrv = 0;
    for (const rve_db::rve_nod* p = s->head.get(); p; p = p->next.get()) ++nrv;
    fio::record r;
    wrec(uout, r.text(s->lc, namelen).r8(s->factor).i4(nrv).i4(s->dspflg));
    for (const rve_db::rve_nod* p = s->head.get(); p; p = p->next.get()) {
      r.clear();
      r.i4(p->node);
      r.reals(p->v.data(), nv);
      wrec(uout, r);
    }
  }
}

void rest_rve(int nvelr, int ndofn) {
  // Tested before any node is read, because ndofn values go straight into the storage of v.
  if (nvelr > 0 && ndofn > 6) damaged("VELOCITY SETS (MORE THAN 6 VALUES A NODE)");
  rve_db::ini_rves(rve_db::headv, rve_db::tailv);
  for (int k = 1; k <= nvelr; ++k) {
    fio::record_in r = get("VELOCITY SETS");
    auto s = std::make_unique<rve_db::rve_set>();
    s->lc = r.text(namelen);
    s->factor = r.r8();
    const int nrv = r.i4();
    s->dspflg = r.i4();
    if (nrv < 0) damaged("VELOCITY SET");
    for (int i = 1; i <= nrv; ++i) {
      r = get("VELOCITY SET NODES");
      auto n = std::make_unique<rve_db::rve_nod>();
      n->node = r.i4();
      r.reals(n->v.data(), ndofn);
      rve_db::add_rven(std::move(n), s->head, s->tail);
    }
    // Must be set before add_rves, since s gives up its set in the move.
    s->nrv = nrv;
    rve_db::add_rves(std::move(s), rve_db::headv, rve_db::tailv);
  }
}

// ---- hanging nodes (L3) and dependent pairs (L4, L5): columns of a label table ----
void dump_columns(const imat& t, int rows, int n) {
  for (int j = 1; j <= n; ++j) {
    fio::record r;
    // Positions outside the table are written as 0, so the file holds exactly n columns of rows
    // values, as rest_columns expects. With 2 columns stored and n of 3, the third record is all
    // zeros.
    for (int i = 1; i <= rows; ++i) r.i4(t.allocated() && j <= t.size(2) && i <= t.size(1) ? t(i, j) : 0);
    wrec(uout, r);
  }
}

// Gathered record by record, so that a wrong count runs into the end of the
// file instead of allocating for it.
void rest_columns(imat& t, int rows, int n, const char* what) {
  std::vector<int> v;
  for (int j = 1; j <= n; ++j) {
    fio::record_in r = get(what);
    for (int i = 1; i <= rows; ++i) v.push_back(r.i4());
  }
  t.deallocate();
  if (n > 0) {
    t.allocate(rows, n);
    // The values were gathered column after column, so with 3 rows the entry (2, 2) is v[4]; flat
    // has to run through the table in that same order.
    for (std::size_t k = 0; k < v.size(); ++k) t.flat(std::ptrdiff_t(k)) = v[k];
  }
}

// ---- rigid bodies (L13, L14) ----
void dump_rgb(int nrigb) {
  int k = 0;
  for (const ndp_db::rigid_body* b = ndp_db::head_rgb.get(); b && k < nrigb; b = b->next.get(), ++k) {
    fio::record r;
    // A negative slave count is written as 0, because rest_rgb treats a negative one as damage.
    const int n = std::max(b->nn_slaves, 0);
    wrec(uout, r.i4(b->master).l4(b->first).i4(n));
    r.clear();
    for (int i = 1; i <= n; ++i) r.i4(b->slaves.allocated() && i <= b->slaves.size() ? b->slaves(i) : 0);
    // Written even for a body without slaves, since rest_rgb reads two records for each body.
    wrec(uout, r);
  }
}

void rest_rgb(int nrigb) {
  if (nrigb <= 0) return;
  ndp_db::ini_rgb(ndp_db::head_rgb, ndp_db::tail_rgb);
  for (int k = 1; k <= nrigb; ++k) {
    fio::record_in r = get("RIGID BODIES");
    auto b = std::make_unique<ndp_db::rigid_body>();
    b->master = r.i4();
    b->first = r.l4();
    b->nn_slaves = r.i4();
    if (b->nn_slaves < 0) damaged("RIGID BODY");
    r = get("RIGID BODIES");
    // The count is tested against the record before it sizes the slave array.
    if (!r.counts_fit(b->nn_slaves, 4)) damaged("RIGID BODY");
    b->slaves.allocate(b->nn_slaves);
    if (b->nn_slaves > 0) r.ints(b->slaves.data(), b->nn_slaves);
    ndp_db::add_rgb(std::move(b), ndp_db::head_rgb, ndp_db::tail_rgb);
  }
}

// ---- tied nodes (L8, L9, L10) ----
void dump_rfdp(int ndime) {
  using namespace rfdp_db;
  // The slot count depends on planar, so the flag is written beside the node count for rest_rfdp
  // to derive the same m. In three dimensions m is 3 when planar and 6 otherwise.
  const int m = master_slots(ndime, planar);
  int n = 0;
  for (const rfdp_nod* p = rfd_head.get(); p; p = p->next.get()) ++n;
  fio::record r;
  wrec(uout, r.i4(n).l4(planar));
  for (const rfdp_nod* p = rfd_head.get(); p; p = p->next.get()) {
    r.clear();
    r.i4(p->slave);
    // Unused master slots are filled with 0 to keep the record at m labels, because the reader
    // takes m without knowing how many were stored.
    for (int k = 1; k <= m; ++k) r.i4(k <= p->lnods.size() ? p->lnods(k) : 0);
    wrec(uout, r);
    r.clear();
    for (int k = 1; k <= ndime; ++k) r.r8(k <= p->rfpar.size() ? p->rfpar(k) : 0.0);
    wrec(uout, r);
  }
}

void rest_rfdp(int ndime) {
  using namespace rfdp_db;
  fio::record_in r = get("TIED-NODE COUNT");
  const int n = r.i4();
  const bool pl = r.l4();
  if (n < 0) damaged("TIED-NODE COUNT");
  ini_rfdp(rfd_head, rfd_tail);
  // Set after the list is initialised and before master_slots, which needs the restored flag to
  // give the record length used by the dump.
  planar = pl;
  const int m = master_slots(ndime, planar);
  for (int i = 1; i <= n; ++i) {
    r = get("TIED NODES");
    auto rec = std::make_unique<rfdp_nod>();
    rec->slave = r.i4();
    rec->lnods.allocate(m);
    r.ints(rec->lnods.data(), m);
    r = get("TIED NODES");
    rec->rfpar.allocate(ndime);
    r.reals(rec->rfpar.data(), ndime);
    add_rfdp(std::move(rec), rfd_head, rfd_tail);
  }
}

// ---- sliding nodes (L11, L12) ----
void dump_sld() {
  using namespace nsld_db;
  // Each pair takes 2 entries of nsldat and 3 of nsldfg, and only pairs complete in both are
  // written. Sizes 8 and 9 allow min(4, 3) = 3 pairs, even if nnsld is 4.
  const int n = nnsld > 0 && nsldat.allocated() && nsldfg.allocated()
                    ? std::min<int>(nnsld, int(std::min(nsldat.size() / 2, nsldfg.size() / 3)))
                    : 0;
  fio::record r;
  wrec(uout, r.i4(n));
  for (int i = 1; i <= n; ++i) {
    r.clear();
    wrec(uout, r.i4(nsldat(1, i)).i4(nsldat(2, i)).l4(nsldfg(1, i)).l4(nsldfg(2, i)).l4(nsldfg(3, i)));
  }
}

void rest_sld() {
  using namespace nsld_db;
  fio::record_in r = get("SLIDING-NODE COUNT");
  const int n = r.i4();
  if (n < 0) damaged("SLIDING-NODE COUNT");
  std::vector<int> nodes;
  std::vector<bool> flags;
  for (int i = 1; i <= n; ++i) {
    r = get("SLIDING NODES");
    nodes.push_back(r.i4());
    nodes.push_back(r.i4());
    for (int k = 0; k < 3; ++k) flags.push_back(r.l4());
  }
  nnsld = n;
  nsldat.deallocate();
  nsldfg.deallocate();
  if (n > 0) {
    nsldat.allocate(2, n);
    nsldfg.allocate(3, n);
    for (int i = 1; i <= n; ++i) {
      // Pair i starts at position 2i - 2 of the gathered labels, so pair 2 takes positions 2 and
      // 3.
      nsldat(1, i) = nodes[std::size_t(2 * i - 2)];
      nsldat(2, i) = nodes[std::size_t(2 * i - 1)];
      // With k starting at 1, pair 1 takes flags 0 to 2 and pair 2 takes flags 3 to 5.
      for (int k = 1; k <= 3; ++k) nsldfg(k, i) = flags[std::size_t(3 * i - 4 + k)];
    }
  }
}

}  // namespace

void dump_kc(int naris, int nvelr, int nrigb, int ndofn) {
  fio::record r;
  dump_nes();                                   // L1, L2
  dump_columns(nar_db::nardat, 3, naris);       // L3
  // The limited count goes into both the count record and the column dump, so a negative nndp
  // gives a 0 and no columns.
  const int nndp = std::max(ndp_db::nndp, 0);
  wrec(uout, r.i4(nndp));                       // L4
  dump_columns(ndp_db::ndpdat, 2, nndp);        // L5
  dump_rve(nvelr, ndofn);                       // L6, L7
  dump_rfdp(ctrl_db::ndime);                    // L8, L9, L10
  dump_sld();                                   // L11, L12
  dump_rgb(nrigb);                              // L13, L14
}

void rest_kc(int naris, int nvelr, int nrigb, int ndofn, int ndime) {
  // Checked before the first record is read, so bad counts stop the run while the lists are still
  // unchanged.
  if (naris < 0 || nvelr < 0 || nrigb < 0 || ndofn < 0 || ndime < 1 || ndime > 3) damaged("COUNTS");
  rest_nes();
  rest_columns(nar_db::nardat, 3, naris, "HANGING NODES");
  fio::record_in r = get("DEPENDENT-PAIR COUNT");
  const int nndp = r.i4();
  if (nndp < 0) damaged("DEPENDENT-PAIR COUNT");
  rest_columns(ndp_db::ndpdat, 2, nndp, "DEPENDENT PAIRS");
  // Set once the pair table has been rebuilt, so the count and the table change together.
  ndp_db::nndp = nndp;
  rest_rve(nvelr, ndofn);
  rest_rfdp(ndime);
  rest_sld();
  rest_rgb(nrigb);
}

}  // namespace vosk
