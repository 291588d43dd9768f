// The contact-4 section of the restart file (written on unit 50, read on
// unit 51): module record M1 (28 bytes), M2 (nodal wear, with wear); per
// pair P1 (266 bytes, the last 8 the normal damping; 258 in a dump without
// it), P2 (automatic penalty, 32 bytes), P3 issdb, P4 rssdb, P5 presn, P6 mingp; per surface S1 (180 bytes), S2 lcnod, S3
// lcseg, S4 lcseb, S5 area, S6-S9 the tool properties, S10-S12 the
// refinement data of a blank. Arrays are written column by column.
//
// So that a continued run repeats the uninterrupted one, records follow
// their owners' records with what the search keeps between steps:
//   M3  print_data, the sample generator, the search memory (budget, cube
//       limits, walk-list lengths, model size), surtf (3, npair) and the
//       contact time summed since the last force-history record;
//   P7  cutoffborders, gmax, amin, amax, touch, update, the grid scalars
//       and the lengths of cubpos and of the cube-list block;
//   P8  prdat; P9 cutoffnodal; P10 isabletocontact; P11
//       nodeborderintersection; P12 dn; P13 cubpos; P14 the cube records
//       (id, nelem, count, contactcolor, marker, reflength); P15 the block;
//   S13 confor, update, tobeswap, id, initialminthickness and the
//       domain-check counters; S14-S19 the six geometry caches (switch,
//       count, then value and stamp of each entry; count -1 when absent).
// While the refinement is on, every surface ends with its refinement state,
// so that a continued run marks the cells and nodes of the dumped one:
//   S10 minelementlengthallowed, S11 ismarkedtoberefined and S12
//       reflengthtarget (blanks only);
//   S20 the edge counts (curved, border; -1 when absent) and the number of
//       domains; S21 edgescurved, S22 edgesborder (2 x count each);
//   per domain D1 id, nhexa, ndiv, nhexabd, ndivbd, myhexabd,
//       refdefinition, the name's length and the name; D2 pmin, pmax,
//       sides, pminbd, pmaxbd and the eight cached factors; D3 the cell
//       count and record count of its marks; D4 poshexas; D5 the records
//       (curve, border, reflengthtargetfactor).
// The reader rebuilds each surface through the set-up sequence, then puts
// the caches, edges and domains back as they were dumped.
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "cont4/cont4_db.h"
#include "cont4/cont4_search.h"
#include "cont4/ini_cont4.h"
#include "input/fio.h"
#include "input/restart_check.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"

namespace vosk {

namespace {

constexpr int c4rs_uout = 50;
constexpr int c4rs_uin = 51;
constexpr const char* c4rs_who = "CREST4";
constexpr int c4rs_big = 999999999;

void c4rs_put(fio::record& r) {
  wrec(c4rs_uout, r);
  r.clear();
}

// The next record, whose length must be exactly n items of `bytes` bytes.
fio::record_in c4rs_take(const char* rec, long long n, std::size_t bytes) {
  fio::record_in r = rrec(c4rs_uin, c4rs_who);
  rest_require(n >= 0 && r.length() == static_cast<unsigned long long>(n) * bytes, c4rs_who, rec,
               "THE RECORD LENGTH DOES NOT FIT ITS COUNTS");
  return r;
}

void c4rs_logicals(fio::record& r, const lvec& a) {
  for (int i = 1; i <= a.size(); ++i) r.l4(a(i));
}

bool c4rs_blank(const surf3_db& s) { return pad(s.surfacetype, 30) == pad("BLANK", 30); }

// The area flag of a surface.
bool c4rs_areaflag(const surf3_db& s) { return s.area.allocated() && ctrl_db::therm; }

// ---- geometry caches ----

template <class V>
void c4rs_put_value(fio::record& r, const V& v) {
  if constexpr (std::is_same_v<V, bool>)
    r.l4(v);
  else if constexpr (std::is_same_v<V, double>)
    r.r8(v);
  else
    r.reals(v.data(), std::ptrdiff_t(v.size()));
}

template <class V>
constexpr std::size_t c4rs_value_bytes() {
  if constexpr (std::is_same_v<V, bool>)
    return 4;
  else if constexpr (std::is_same_v<V, double>)
    return 8;
  else
    return 8 * std::tuple_size_v<V>;
}

template <class V>
void c4rs_dump_cache(const stamped_cache<V>& c) {
  fio::record r;
  r.l4(c.isnecessarytoupdate).i4(c.allocated() ? c.size() : -1);
  for (int i = 1; c.allocated() && i <= c.size(); ++i) {
    c4rs_put_value(r, c.value(i));
    r.i4(c.laststepupdated(i));
  }
  c4rs_put(r);
}

template <class V>
void c4rs_read_cache(const char* rec, stamped_cache<V>& c, int expected) {
  fio::record_in r = rrec(c4rs_uin, c4rs_who);
  rest_require(r.length() >= 8, c4rs_who, rec, "THE RECORD IS TOO SHORT");
  c.isnecessarytoupdate = r.l4();
  const int n = r.i4();
  if (n < 0) {
    rest_require(r.remaining() == 0, c4rs_who, rec, "THE RECORD LENGTH DOES NOT FIT ITS COUNTS");
    c.deallocate();
    return;
  }
  rest_range(c4rs_who, rec, "ENTRIES", n, expected, expected);
  rest_require(r.remaining() == std::size_t(n) * (c4rs_value_bytes<V>() + 4), c4rs_who, rec,
               "THE RECORD LENGTH DOES NOT FIT ITS COUNTS");
  c.entries.allocate(n);
  for (int i = 1; i <= n; ++i) {
    V& v = c.value(i);
    if constexpr (std::is_same_v<V, bool>)
      v = r.l4();
    else if constexpr (std::is_same_v<V, double>)
      v = r.r8();
    else
      r.reals(v.data(), std::ptrdiff_t(v.size()));
    c.laststepupdated(i) = r.i4();
  }
}

// ---- pairs ----

void c4rs_dump_pair(const pair3_db& p) {
  const int n = p.ncnod;
  fio::record r;
  r.text(p.pname, 30).text(p.master, 30).text(p.slave, 30);
  r.i4(p.imast).i4(p.islav).i4(p.indcon).i4(n).i4(p.mtsur).i4(p.slsur).i4(p.mtdof).i4(p.sldof).i4(p.freq);
  r.r8(p.npenal).r8(p.tpenal).r8(p.static_).r8(p.kinet).r8(p.cutoff).r8(p.hcont).r8(p.econt).r8(p.hv).r8(p.rec);
  r.r8(p.start).r8(p.end);
  r.l4(p.prev).l4(p.press).l4(p.cpress).l4(p.auto_).l4(p.wrink);
  r.r8(p.d_hard).r8(p.gapdisabledmax).r8(p.deltagapadmisible).r8(p.nvisco);
  c4rs_put(r);
  if (ctrl_db::flag_autopnlt) {
    const autopnlt_& a = p.autopnlt;
    r.r8(a.gincralpha).r8(a.alpha).r8(a.previousmaxgap).r8(a.slope_factor);
    c4rs_put(r);
  }
  // A pair whose slave lost all its nodes has no arrays: empty records.
  const auto ints = [&](const auto& a, long long len) {
    if (a.allocated()) r.ints(a.data(), len);
    c4rs_put(r);
  };
  const auto reals = [&](const auto& a, long long len) {
    if (a.allocated()) r.reals(a.data(), len);
    c4rs_put(r);
  };
  const bool arrays = p.issdb.allocated();
  ints(p.issdb, 4LL * n);
  reals(p.rssdb, 5LL * n);
  if (p.press) reals(p.presn, n);
  if (p.wrink) reals(p.mingp, n);

  // P7: what the search keeps between steps.
  r.r8(p.cutoffborders).r8(p.autopnlt.gmax).r8(p.autopnlt.amin).r8(p.autopnlt.amax);
  r.l4(p.touch).l4(p.update).l4(arrays);
  r.reals(p.pmin.data(), 3).reals(p.pmax.data(), 3).r8(p.ri).r8(p.rimax).r8(p.de);
  r.i4(p.nx).i4(p.ny).i4(p.nz).i4(p.ncubes).i4(p.cubposl).i4(p.ncubfill);
  r.reals(p.pmint.data(), 3).reals(p.pmaxt.data(), 3).ints(p.nt.data(), 3).i4(p.mcub).reals(p.pminp.data(), 3);
  r.i4(p.ifreq).i4(p.freqe).i4(p.nodemaxd).i4(p.counter).i4(p.every).l4(p.flexible).l4(p.rmck);
  r.i4(p.cubpos.allocated() ? p.cubpos.size() : -1).i4(p.ce.allocated() ? p.ce.size() : -1);
  r.i4(p.ceblock.allocated() ? p.ceblock.size() : 0);
  c4rs_put(r);
  const long long m = arrays ? n : 0;
  reals(p.prdat, 11 * m);
  reals(p.cutoffnodal, m);
  if (arrays) c4rs_logicals(r, p.isabletocontact);
  c4rs_put(r);
  ints(p.nodeborderintersection, 2 * m);
  reals(p.dn, m);
  ints(p.cubpos, p.cubpos.allocated() ? p.cubpos.size() : 0);
  for (int l = 1; p.ce.allocated() && l <= p.ce.size(); ++l) {
    const cube_& c = p.ce(l);
    r.i4(c.id).i4(c.nelem).i4(c.count).i4(c.contactcolor).l4(c.refmarkercurvedmaster).r8(c.reflength);
    // Where the cube's list starts in the block (-1: no list).
    r.i4(c.elems ? int(c.elems - p.ceblock.data()) : -1);
  }
  c4rs_put(r);
  ints(p.ceblock, p.ceblock.allocated() ? p.ceblock.size() : 0);
}

void c4rs_read_pair(pair3_db& p, int npoin) {
  {
    // The pair's normal damping closes the record; a record without it
    // is a pair of a dump that had none (no damping).
    fio::record_in r = rrec(c4rs_uin, c4rs_who);
    rest_require(r.length() == 258 || r.length() == 266, c4rs_who, "P1", "THE RECORD LENGTH DOES NOT FIT ITS COUNTS");
    p.pname = r.text(30);
    p.master = r.text(30);
    p.slave = r.text(30);
    p.imast = r.i4();
    p.islav = r.i4();
    p.indcon = r.i4();
    p.ncnod = r.i4();
    p.mtsur = r.i4();
    p.slsur = r.i4();
    p.mtdof = r.i4();
    p.sldof = r.i4();
    p.freq = r.i4();
    p.npenal = r.r8();
    p.tpenal = r.r8();
    p.static_ = r.r8();
    p.kinet = r.r8();
    p.cutoff = r.r8();
    p.hcont = r.r8();
    p.econt = r.r8();
    p.hv = r.r8();
    p.rec = r.r8();
    p.start = r.r8();
    p.end = r.r8();
    p.prev = r.l4();
    p.press = r.l4();
    p.cpress = r.l4();
    p.auto_ = r.l4();
    p.wrink = r.l4();
    p.d_hard = r.r8();
    p.gapdisabledmax = r.r8();
    p.deltagapadmisible = r.r8();
    p.nvisco = r.remaining() >= 8 ? r.r8() : 0.0;
  }
  rest_require(std::isfinite(p.nvisco) && p.nvisco >= 0.0, c4rs_who, "P1", "A NORMAL VISCOSITY THAT IS NOT ONE");
  rest_range(c4rs_who, "P1", "IMAST", p.imast, 1, cont4_db::nsurf);
  rest_range(c4rs_who, "P1", "ISLAV", p.islav, 1, cont4_db::nsurf);
  const int n = rest_range(c4rs_who, "P1", "NCNOD", p.ncnod, 0, npoin);
  if (ctrl_db::flag_autopnlt) {
    fio::record_in r = c4rs_take("P2", 4, 8);
    p.autopnlt.gincralpha = r.r8();
    p.autopnlt.alpha = r.r8();
    p.autopnlt.previousmaxgap = r.r8();
    p.autopnlt.slope_factor = r.r8();
  }
  fio::record_in r3 = rrec(c4rs_uin, c4rs_who);
  fio::record_in r4 = rrec(c4rs_uin, c4rs_who);
  // A pair closed for lack of slave nodes holds no arrays: both empty.
  const bool empty = r3.length() == 0 && r4.length() == 0;
  rest_require(empty || (r3.length() == 16ULL * n && r4.length() == 40ULL * n), c4rs_who, "P3",
               "THE RECORD LENGTH DOES NOT FIT ITS COUNTS");
  cont4_db::slavearrays_pair3_db(p, n, p.cutoff);
  if (!empty) {
    r3.ints(p.issdb);
    r4.reals(p.rssdb);
  }
  p.cutoffborders = p.gapdisabledmax * 50.0 * 0.75;
  if (p.press) {
    fio::record_in r = c4rs_take("P5", empty ? 0 : n, 8);
    if (!empty) r.reals(p.presn);
  }
  if (p.wrink) {
    fio::record_in r = c4rs_take("P6", empty ? 0 : n, 8);
    if (!empty) r.reals(p.mingp);
  }

  // P7 and the arrays after it.
  // 4 reals, 3 logicals, 9 reals, 6 integers, 6 reals, 4 integers, 3
  // reals, 5 integers and 2 logicals, 3 integers.
  fio::record_in r = c4rs_take("P7", 1, 32 + 12 + 72 + 24 + 48 + 16 + 24 + 28 + 12);
  p.cutoffborders = r.r8();
  p.autopnlt.gmax = r.r8();
  p.autopnlt.amin = r.r8();
  p.autopnlt.amax = r.r8();
  p.touch = r.l4();
  p.update = r.l4();
  const bool arrays = r.l4();
  rest_require(arrays != empty || n == 0, c4rs_who, "P7", "THE ARRAYS FLAG DOES NOT FIT P3");
  r.reals(p.pmin.data(), 3);
  r.reals(p.pmax.data(), 3);
  p.ri = r.r8();
  p.rimax = r.r8();
  p.de = r.r8();
  p.nx = rest_range(c4rs_who, "P7", "NX", r.i4(), 1, c4rs_big);
  p.ny = rest_range(c4rs_who, "P7", "NY", r.i4(), 1, c4rs_big);
  p.nz = rest_range(c4rs_who, "P7", "NZ", r.i4(), 1, c4rs_big);
  p.ncubes = rest_range(c4rs_who, "P7", "NCUBES", r.i4(), 0, c4rs_big);
  p.cubposl = rest_range(c4rs_who, "P7", "CUBPOSL", r.i4(), 0, c4rs_big);
  p.ncubfill = rest_range(c4rs_who, "P7", "NCUBFILL", r.i4(), 0, c4rs_big);
  r.reals(p.pmint.data(), 3);
  r.reals(p.pmaxt.data(), 3);
  r.ints(p.nt.data(), 3);
  p.mcub = r.i4();
  r.reals(p.pminp.data(), 3);
  p.ifreq = r.i4();
  p.freqe = r.i4();
  p.nodemaxd = rest_range(c4rs_who, "P7", "NODEMAXD", r.i4(), -1, npoin);
  p.counter = r.i4();
  p.every = r.i4();
  p.flexible = r.l4();
  p.rmck = r.l4();
  const int ncubpos = rest_range(c4rs_who, "P7", "CUBPOS", r.i4(), -1, c4rs_big);
  const int nce = rest_range(c4rs_who, "P7", "CE", r.i4(), -1, p.ncubfill);
  const int nblock = rest_range(c4rs_who, "P7", "CEBLOCK", r.i4(), 0, c4rs_big);
  rest_range(c4rs_who, "P7", "NCUBFILL", p.ncubfill, 0, ncubpos > 0 ? ncubpos : 0);

  const long long m = arrays ? n : 0;
  fio::record_in r8 = c4rs_take("P8", 11 * m, 8), r9 = c4rs_take("P9", m, 8), r10 = c4rs_take("P10", m, 4),
                 r11 = c4rs_take("P11", 2 * m, 4), r12 = c4rs_take("P12", m, 8),
                 r13 = c4rs_take("P13", ncubpos > 0 ? ncubpos : 0, 4), r14 = c4rs_take("P14", nce > 0 ? nce : 0, 32),
                 r15 = c4rs_take("P15", nblock, 4);
  if (arrays) {
    r8.reals(p.prdat);
    r9.reals(p.cutoffnodal);
    for (int i = 1; i <= n; ++i) p.isabletocontact(i) = r10.l4();
    r11.ints(p.nodeborderintersection);
    r12.reals(p.dn);
  } else {
    // Closed for lack of slave nodes: the pair holds no per-node arrays.
    p.issdb.deallocate();
    p.rssdb.deallocate();
    p.prdat.deallocate();
    p.isabletocontact.deallocate();
    p.nodeborderintersection.deallocate();
    p.dn.deallocate();
    p.cutoffnodal.deallocate();
    p.presn.deallocate();
    p.mingp.deallocate();
  }
  if (ncubpos >= 0) {
    p.cubpos.allocate(ncubpos);
    r13.ints(p.cubpos);
    for (int k = 1; k <= ncubpos; ++k) rest_range(c4rs_who, "P13", "CUBPOS", p.cubpos(k), 0, p.ncubfill);
  }
  if (nblock > 0 || nce >= 0) {
    p.ceblock.allocate(nblock);
    r15.ints(p.ceblock);
  }
  if (nce >= 0) {
    p.ce.allocate(nce);
    for (int l = 1; l <= nce; ++l) {
      cube_& c = p.ce(l);
      c.id = rest_range(c4rs_who, "P14", "ID", r14.i4(), 1, p.ncubes > 0 ? p.ncubes : ncubpos);
      c.nelem = rest_range(c4rs_who, "P14", "NELEM", r14.i4(), -1, nblock);
      c.count = r14.i4();
      c.contactcolor = r14.i4();
      c.refmarkercurvedmaster = r14.l4();
      c.reflength = r14.r8();
      const int at = r14.i4();
      if (at < 0) {
        c.elems = nullptr;
      } else {
        rest_range(c4rs_who, "P14", "LIST START", at, 0, nblock);
        rest_require(c.nelem >= 0 && at + c.nelem <= nblock, c4rs_who, "P14", "A CUBE LIST LEAVES THE BLOCK");
        c.elems = p.ceblock.data() + at;
      }
    }
  }
}

// ---- refinement edges and domains of a surface ----

int c4rs_columns(const imat& a) { return a.allocated() ? int(a.size(2)) : -1; }

void c4rs_dump_edges(const imat& a) {
  fio::record r;
  if (a.allocated()) {
    const int n = int(a.size(2));
    for (int j = 1; j <= n; ++j) r.i4(a(1, j)).i4(a(2, j));
  }
  c4rs_put(r);
}

void c4rs_dump_domain(const domain_& d) {
  fio::record r;
  r.i4(d.id).i4(d.nhexa).ints(d.ndiv.data(), 3).i4(d.nhexabd).ints(d.ndivbd.data(), 3).i4(d.myhexabd);
  r.i4(d.refdefinition).i4(int(d.name.size())).text(d.name, int(d.name.size()));
  c4rs_put(r);
  r.reals(d.pmin.data(), 3).reals(d.pmax.data(), 3).reals(d.sides.data(), 3).reals(d.pminbd.data(), 3);
  r.reals(d.pmaxbd.data(), 3).r8(d.raux1).r8(d.raux2).r8(d.raux3).r8(d.raux4).r8(d.raux5).r8(d.raux6);
  r.r8(d.raux7).r8(d.raux8);
  c4rs_put(r);
  const container_& c = d.info;
  const int npos = c.poshexas.allocated() ? int(c.poshexas.size()) : 0;
  c4rs_put(r.i4(npos).i4(c.nhexa));
  if (npos > 0) r.ints(c.poshexas.data(), npos);
  c4rs_put(r);
  for (int k = 1; k <= c.nhexa; ++k) r.l4(c.hexas(k).curve).l4(c.hexas(k).border).r8(c.hexas(k).reflengthtargetfactor);
  c4rs_put(r);
}

void c4rs_dump_refinement(const surf3_db& s) {
  int nd = 0;
  for (const domain_* d = s.domainhead.get(); d; d = d->next.get()) ++nd;
  fio::record r;
  c4rs_put(r.i4(c4rs_columns(s.edgescurved)).i4(c4rs_columns(s.edgesborder)).i4(nd));
  c4rs_dump_edges(s.edgescurved);
  c4rs_dump_edges(s.edgesborder);
  for (const domain_* d = s.domainhead.get(); d; d = d->next.get()) c4rs_dump_domain(*d);
}

void c4rs_read_edges(const char* rec, imat& a, int n, const surf3_db& s) {
  fio::record_in r = c4rs_take(rec, n < 0 ? 0 : 2LL * n, 4);
  a.deallocate();
  if (n < 0) return;
  a.allocate(2, n);
  r.ints(a);
  for (int j = 1; j <= n; ++j)
    for (int k = 1; k <= 2; ++k) rest_range(c4rs_who, rec, "EDGE NODE", a(k, j), 1, s.ncnod);
}

std::unique_ptr<domain_> c4rs_read_domain() {
  auto d = std::make_unique<domain_>();
  {
    fio::record_in r = rrec(c4rs_uin, c4rs_who);
    rest_require(r.length() >= 48, c4rs_who, "D1", "THE RECORD IS TOO SHORT");
    d->id = r.i4();
    d->nhexa = rest_range(c4rs_who, "D1", "NHEXA", r.i4(), 0, 2147483647);
    r.ints(d->ndiv.data(), 3);
    d->nhexabd = r.i4();
    r.ints(d->ndivbd.data(), 3);
    d->myhexabd = r.i4();
    d->refdefinition = rest_range(c4rs_who, "D1", "DEFINITION", r.i4(), 0, 2147483647);
    const int len = r.i4();
    rest_require(len >= 0 && r.remaining() == std::size_t(len), c4rs_who, "D1",
                 "THE RECORD LENGTH DOES NOT FIT ITS COUNTS");
    d->name = std::string(r.text(len));
    long long cells = 1;
    for (int k = 0; k < 3; ++k) {
      rest_range(c4rs_who, "D1", "NDIV", d->ndiv[std::size_t(k)], 0, 2147483647);
      cells *= d->ndiv[std::size_t(k)];
    }
    rest_require(cells == d->nhexa, c4rs_who, "D1", "THE CELL COUNT DOES NOT FIT THE DIVISIONS");
  }
  {
    fio::record_in r = c4rs_take("D2", 23, 8);
    for (auto* p : {&d->pmin, &d->pmax, &d->sides, &d->pminbd, &d->pmaxbd}) r.reals(p->data(), 3);
    for (double* p : {&d->raux1, &d->raux2, &d->raux3, &d->raux4, &d->raux5, &d->raux6, &d->raux7, &d->raux8})
      *p = r.r8();
  }
  container_& c = d->info;
  int npos = 0, nrec = 0;
  {
    fio::record_in r = c4rs_take("D3", 2, 4);
    npos = rest_range(c4rs_who, "D3", "CELLS", r.i4(), 0, d->nhexa);
    nrec = rest_range(c4rs_who, "D3", "RECORDS", r.i4(), 0, npos);
  }
  {
    // The record holds its cells before anything is allocated for them.
    fio::record_in r = c4rs_take("D4", npos, 4);
    c.initialize(npos);
    if (npos > 0) r.ints(c.poshexas);
  }
  {
    fio::record_in r = c4rs_take("D5", nrec, 16);
    const int n = nrec;
    c.nhexa = n;
    c.hexas.allocate(n);
    for (int k = 1; k <= n; ++k) {
      c.hexas(k).curve = r.l4();
      c.hexas(k).border = r.l4();
      c.hexas(k).reflengthtargetfactor = r.r8();
    }
    for (int i = 1; i <= npos; ++i) rest_range(c4rs_who, "D4", "CELL RECORD", c.poshexas(i), 0, n);
  }
  return d;
}

void c4rs_read_refinement(surf3_db& s) {
  fio::record_in r = c4rs_take("S20", 3, 4);
  const int nc = rest_range(c4rs_who, "S20", "CURVED EDGES", r.i4(), -1, 2147483647);
  const int nb = rest_range(c4rs_who, "S20", "BORDER EDGES", r.i4(), -1, 2147483647);
  const int nd = rest_range(c4rs_who, "S20", "DOMAINS", r.i4(), 0, 2147483647);
  c4rs_read_edges("S21", s.edgescurved, nc, s);
  c4rs_read_edges("S22", s.edgesborder, nb, s);
  s.domainhead.reset();
  s.domaintail = nullptr;
  for (int k = 0; k < nd; ++k) mdomain::add_domain_(c4rs_read_domain(), s.domainhead, s.domaintail);
}

// ---- surfaces ----

void c4rs_dump_surface(const surf3_db& s) {
  const bool areaflag = c4rs_areaflag(s);
  fio::record r;
  r.text(s.sname, 128).l4(false).l4(s.bottom).l4(s.auto_).i4(s.ncnod).l4(s.curved).i4(s.nsegm);
  r.l4(s.iwrit).l4(s.imcod).l4(s.iscod).l4(s.press).r8(s.density).l4(areaflag);
  c4rs_put(r);
  if (s.lcnod.allocated()) r.ints(s.lcnod.data(), s.ncnod);
  c4rs_put(r);
  if (s.nsegm > 0) {
    r.ints(s.lcseg.data(), 3LL * s.nsegm);
    c4rs_put(r);
  }
  if (s.bottom) {
    if (s.nsegm > 0) r.ints(s.lcseb.data(), 3LL * s.nsegm);
    c4rs_put(r);
  }
  if (areaflag) {
    r.reals(s.area.data(), s.ncnod);
    c4rs_put(r);
  }
  r.text(s.surfacetype, 30);
  c4rs_put(r);
  r.text(s.movement, 30);
  c4rs_put(r);
  r.l4(s.deformable);
  c4rs_put(r);
  r.text(s.linkedto, 30);
  c4rs_put(r);
  if (ctrl_db::isactiveautorefinement && c4rs_blank(s)) {
    r.r8(s.minelementlengthallowed);
    c4rs_put(r);
    for (int i = 1; i <= s.ncnod; ++i) r.l4(s.ismarkedtoberefined.allocated() && s.ismarkedtoberefined(i));
    c4rs_put(r);
    for (int i = 1; i <= s.ncnod; ++i)
      r.r8(s.reflengthtarget.allocated() ? s.reflengthtarget(i) : std::numeric_limits<double>::max());
    c4rs_put(r);
  }
  r.l4(s.confor).l4(s.update).l4(s.tobeswap).i4(s.id).r8(s.initialminthickness);
  r.i4(s.nodemaxdist).i4(s.ifreq).r8(s.dist);
  c4rs_put(r);
  c4rs_dump_cache(s.normalatsegments);
  c4rs_dump_cache(s.angleatnodes);
  c4rs_dump_cache(s.curvatureatnodes);
  c4rs_dump_cache(s.normalatnodes);
  c4rs_dump_cache(s.nodescurved);
  c4rs_dump_cache(s.curvaturesatsegments);
  if (ctrl_db::isactiveautorefinement) c4rs_dump_refinement(s);
}

// The reversed neighbour tables of a restarted surface whose reversed
// triangles were read.
void c4rs_afterorient(surf3_db& s) {
  if (!s.bottom) return;
  cont4_db::reversecopies_surf3_db(s, false);
}

// The refinement arrays of a restarted blank, read before the set-up.
lvec c4rs_marked;
rvec c4rs_target;
bool c4rs_required = false;  // the blank arrays were read

void c4rs_blankarrays(surf3_db& s) {
  const int n = s.ncnod;
  if (c4rs_required) {
    s.ismarkedtoberefined = c4rs_marked;
    s.reflengthtarget = c4rs_target;
  } else {
    s.ismarkedtoberefined.allocate(n);
    s.reflengthtarget.allocate(n);
    s.reflengthtarget.fill(std::numeric_limits<double>::max());
  }
  s.iscandidatetoberefined.allocate(n);
  s.auxbag.allocate(n);
}

void c4rs_read_surface(surf3_db& s, int npoin) {
  bool areaflag = false;
  {
    fio::record_in r = c4rs_take("S1", 1, 180);
    s.sname = r.text(128);
    r.l4();  // spare
    s.bottom = r.l4();
    s.auto_ = r.l4();
    s.ncnod = rest_range(c4rs_who, "S1", "NCNOD", r.i4(), 0, npoin);
    s.curved = r.l4();
    s.nsegm = rest_range(c4rs_who, "S1", "NSEGM", r.i4(), 0, c4rs_big);
    s.iwrit = r.l4();
    s.imcod = r.l4();
    s.iscod = r.l4();
    s.press = r.l4();
    s.density = r.r8();
    areaflag = r.l4();
  }
  const int n = s.ncnod, ns = s.nsegm;
  {
    fio::record_in r = c4rs_take("S2", n, 4);
    s.lcnod.allocate(n);
    r.ints(s.lcnod);
    for (int i = 1; i <= n; ++i) rest_range(c4rs_who, "S2", "LCNOD", s.lcnod(i), 1, npoin);
  }
  s.nr.deallocate();
  s.nr.allocate(npoin);
  for (int i = 1; i <= n; ++i) {
    rest_require(s.nr(s.lcnod(i)) == 0, c4rs_who, "S2", "A NODE IS LISTED TWICE");
    s.nr(s.lcnod(i)) = i;
  }
  // Triangle corners must be nodes of the surface.
  const auto corners = [&](const char* rec, imat& t) {
    fio::record_in r = c4rs_take(rec, 3LL * ns, 4);
    t.allocate(3, ns);
    r.ints(t);
    for (int j = 1; j <= ns; ++j)
      for (int k = 1; k <= 3; ++k) {
        rest_range(c4rs_who, rec, "NODE", t(k, j), 1, npoin);
        rest_require(s.nr(t(k, j)) != 0, c4rs_who, rec, "A TRIANGLE NODE IS NOT ON THE SURFACE");
      }
  };
  if (ns > 0) corners("S3", s.lcseg);
  if (s.bottom) corners("S4", s.lcseb);
  if (areaflag) {
    fio::record_in r = c4rs_take("S5", n, 8);
    s.area.allocate(n);
    r.reals(s.area);
  }
  s.surfacetype = c4rs_take("S6", 1, 30).text(30);
  s.movement = c4rs_take("S7", 1, 30).text(30);
  s.deformable = c4rs_take("S8", 1, 4).l4();
  s.linkedto = c4rs_take("S9", 1, 30).text(30);
  c4rs_required = false;
  if (ctrl_db::isactiveautorefinement && c4rs_blank(s)) {
    s.minelementlengthallowed = c4rs_take("S10", 1, 8).r8();
    c4rs_required = true;
    fio::record_in r11 = c4rs_take("S11", n, 4);
    c4rs_marked.allocate(n);
    for (int i = 1; i <= n; ++i) c4rs_marked(i) = r11.l4();
    fio::record_in r12 = c4rs_take("S12", n, 8);
    c4rs_target.allocate(n);
    r12.reals(c4rs_target);
  }
  {
    fio::record_in r = c4rs_take("S13", 1, 3 * 4 + 4 + 8 + 2 * 4 + 8);
    s.confor = r.l4();
    const bool update = r.l4();
    const bool tobeswap = r.l4();
    const int id = r.i4();
    const double thick = r.r8();
    s.nodemaxdist = rest_range(c4rs_who, "S13", "NODEMAXDIST", r.i4(), -1, npoin);
    s.ifreq = r.i4();
    s.dist = r.r8();
    s.update = update;
    s.tobeswap = tobeswap;
    s.id = id;
    s.initialminthickness = thick;
  }

  // Everything the section does not store, in the set-up order; a surface
  // without triangles goes through it with an empty table.
  if (ns == 0) s.lcseg.allocate(3, 0);
  cont4_db::setupsurface_surf3_db(
      s, {.orient = true, .coord = &npo_db::coora, .afterorient = &c4rs_afterorient, .blankarrays = &c4rs_blankarrays});
  if (ns == 0) s.lcseg.deallocate();
  c4rs_marked.deallocate();
  c4rs_target.deallocate();

  // The caches as the run left them.
  c4rs_read_cache("S14", s.normalatsegments, ns);
  c4rs_read_cache("S15", s.angleatnodes, n);
  c4rs_read_cache("S16", s.curvatureatnodes, n);
  c4rs_read_cache("S17", s.normalatnodes, n);
  c4rs_read_cache("S18", s.nodescurved, n);
  c4rs_read_cache("S19", s.curvaturesatsegments, ns);
  if (ctrl_db::isactiveautorefinement) c4rs_read_refinement(s);
}

}  // namespace

void cont4_db::cdump4(int npoin) {
  fio::record r;
  r.i4(nsurf).i4(npair).r8(oldis).r8(ctime).l4(wear);
  c4rs_put(r);
  if (wear) {
    r.reals(npo_db::wwear.data(), npoin);
    c4rs_put(r);
  }
  // M3: the search memory shared by the pairs and the pair totals.
  r.l4(print_data);
  r.i4(int(std::uint32_t(searchrandom_state))).i4(int(std::uint32_t(searchrandom_state >> 32)));
  r.r8(ini_cont4::contmem).i4(ini_cont4::ncubesmax).r8(ini_cont4::ri).l4(ini_cont4::set_cont4);
  r.i4(ncubesmax).i4(cubposlt).i4(lkedges).i4(lkpedges).reals(lt.data(), 3);
  const bool totals = surtf.allocated() && surtf.size(2) == npair;
  for (int j = 1; j <= npair; ++j)
    for (int i = 1; i <= 3; ++i) r.r8(totals ? surtf(i, j) : 0.0);
  r.r8(timpr);
  c4rs_put(r);

  int k = 0;
  for (const pair3_db* p = headp.get(); p && k < npair; p = p->next.get(), ++k) c4rs_dump_pair(*p);
  k = 0;
  for (const surf3_db* s = shead.get(); s && k < nsurf; s = s->next.get(), ++k) c4rs_dump_surface(*s);
}

void cont4_db::crest4(int npoin) {
  {
    fio::record_in r = c4rs_take("M1", 1, 28);
    nsurf = rest_range(c4rs_who, "M1", "NSURF", r.i4(), 0, c4rs_big);
    npair = rest_range(c4rs_who, "M1", "NPAIR", r.i4(), 0, c4rs_big);
    oldis = r.r8();
    ctime = r.r8();
    wear = r.l4();
  }
  if (wear) {
    fio::record_in r = c4rs_take("M2", npoin, 8);
    npo_db::wwear.deallocate();
    npo_db::wwear.allocate(npoin);
    r.reals(npo_db::wwear);
  }
  {
    fio::record_in r = c4rs_take("M3", 1, 4 + 8 + 8 + 4 + 8 + 4 + 4 * 4 + 3 * 8 + 24LL * npair + 8);
    print_data = r.l4();
    const std::uint32_t lo = std::uint32_t(r.i4()), hi = std::uint32_t(r.i4());
    searchrandom_state = std::uint64_t(lo) | (std::uint64_t(hi) << 32);
    ini_cont4::contmem = r.r8();
    ini_cont4::ncubesmax = r.i4();
    ini_cont4::ri = r.r8();
    ini_cont4::set_cont4 = r.l4();
    ncubesmax = r.i4();
    cubposlt = r.i4();
    lkedges = r.i4();
    lkpedges = r.i4();
    r.reals(lt.data(), 3);
    surtf.deallocate();
    surtf.allocate(3, npair);
    if (npair > 0) r.reals(surtf);
    timpr = r.r8();
  }

  ini_cont3(headp, tailp);
  for (int k = 0; k < npair; ++k) {
    std::unique_ptr<pair3_db> p;
    new_pair3(p);
    c4rs_read_pair(*p, npoin);
    add_pair3(std::move(p), headp, tailp);
  }
  ini_srf3(shead, stail);
  for (int k = 0; k < nsurf; ++k) {
    std::unique_ptr<surf3_db> s;
    new_surf3(s);
    c4rs_read_surface(*s, npoin);
    add3_srf(std::move(s), shead, stail);
  }

  // Segment numbers held by the pairs name triangles of their masters.
  for (const pair3_db* p = headp.get(); p; p = p->next.get()) {
    int pos = 0;
    const surf3_db* m = shead.get();
    while (m && ++pos < p->imast) m = m->next.get();
    const int nseg = m ? m->nsegm : 0;
    for (int i = 1; p->issdb.allocated() && i <= p->ncnod; ++i)
      for (int row = 1; row <= 2; ++row) rest_range(c4rs_who, "P3", "SEGMENT", p->issdb(row, i), 0, nseg);
    for (int i = 1; p->ceblock.allocated() && i <= p->ceblock.size(); ++i)
      rest_range(c4rs_who, "P15", "SEGMENT", p->ceblock(i), 1, nseg);
  }
}

}  // namespace vosk
