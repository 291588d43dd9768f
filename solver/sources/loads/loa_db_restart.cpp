// The loads section of the restart file: the counts of follower and
// centrifugal sets, then every load set with its point, edge, surface and
// follower loads, gravity, centrifugal load and temperatures, and at the end
// the temperatures that loaini installed (which set they follow, their kind,
// its factor and the tables), since loaini does not run again when a run is
// restarted inside its strategy.
#include <algorithm>
#include <string>

#include "input/fio.h"
#include "input/runend.h"
#include "loads/loa_db.h"
#include "mainp/ctrl_db.h"

namespace vosk::loa_db {

namespace {

constexpr int loa_uout = 50;
constexpr int loa_uin = 51;

// The follower parameters as one block of 96 bytes: the curve name, 2 zero
// bytes of padding, two integers and seven reals.
void put_flpar(fio::record& r, const loa_db::flpar& f) {
  const unsigned char pad[2] = {0, 0};
  r.text(f.ltcur, lbllen).bytes(pad, 2).i4(f.lc).i4(f.nodcen);
  r.r8(f.timini).r8(f.vol).r8(f.press).r8(f.kvol).r8(f.qref).r8(f.pext).r8(f.volin);
}

void take_flpar(fio::record_in& r, loa_db::flpar& f) {
  f.ltcur = r.text(lbllen);
  unsigned char pad[2];
  r.bytes(pad, 2);
  f.lc = r.i4();
  f.nodcen = r.i4();
  f.timini = r.r8();
  f.vol = r.r8();
  f.press = r.r8();
  f.kvol = r.r8();
  f.qref = r.r8();
  f.pext = r.r8();
  f.volin = r.r8();
}

[[noreturn]] void loa_bad_section(const std::string& what) {
  runen3("REST_LO: ERROR WHILE READING THE RESTART FILE: " + what);
}

// A count read from the file: not negative.
int loa_count(fio::record_in& r, const char* what) {
  const int n = r.i4();
  if (n < 0) loa_bad_section(std::string("negative number of ") + what);
  return n;
}

void dump_set(const loa_set& s, int ndime, int ndofn) {
  ndime = std::clamp(ndime, 0, 3);
  ndofn = std::clamp(ndofn, 0, 6);
  fio::record r;
  wrec(loa_uout, r.r8(s.factor).text(s.lbl, lbllen).i4(s.iplod));
  for (const loa_nod* p = s.headn.get(); p; p = p->next.get()) {
    r.clear();
    wrec(loa_uout, r.i4(p->node).reals(p->forc.data(), ndofn));
  }
  r.clear();
  wrec(loa_uout, r.i4(s.nedge));
  for (const edg_nod* e = s.heade.get(); e; e = e->next.get()) {
    r.clear();
    r.text(std::string(1, e->systm2), 1).i4(e->nn2).reals(e->xa.data(), ndime).ints(e->lnod2.data(), 3);
    for (int n = 0; n < 3; ++n) r.reals(e->press2[n].data(), ndime);
    wrec(loa_uout, r);
  }
  r.clear();
  wrec(loa_uout, r.i4(s.nsurf));
  for (const srf_nod* f = s.heads.get(); f; f = f->next.get()) {
    r.clear();
    r.text(std::string(1, f->systm3), 1).i4(f->nn3).reals(f->direc3.data(), ndime).ints(f->lnod3.data(), 6);
    wrec(loa_uout, r.reals(f->press3.data(), 6));
  }
  r.clear();
  r.i4(s.numfl).text(s.fltype, 6);
  put_flpar(r, s.flpar);
  wrec(loa_uout, r.l4(s.fluid));
  for (const foll_seg* g = s.headf.get(); g; g = g->next.get()) {
    r.clear();
    wrec(loa_uout, r.i4(g->nnode).ints(g->lnofl.data(), 4).r8(g->fload));
  }
  if (s.fltype == "HYDROF") {
    if (s.hydfl) {
      hydf_db::dump_hydfl(*s.hydfl);
    } else {
      // Not made by the input; an empty record keeps the section readable.
      std::unique_ptr<hydf_db::hydf_load> none;
      hydf_db::ini_hydfl(none, 3);
      hydf_db::dump_hydfl(*none);
    }
  }
  r.clear();
  wrec(loa_uout, r.i4(s.igrav).r8(s.gravy).reals(s.gvect.data(), 3));
  r.clear();
  wrec(loa_uout, r.i4(s.icent).r8(s.angvel).reals(s.apoin.data(), 3).reals(s.bpoin.data(), 3));
  r.clear();
  wrec(loa_uout, r.i4(s.entty).i4(s.tmlod));
  for (const loa_tmp* t = s.headt.get(); t; t = t->next.get()) {
    r.clear();
    wrec(loa_uout, r.i4(t->label).reals(t->tempe.data(), 2));
  }
  r.clear();
  wrec(loa_uout, r.i4(s.tmsld));
  for (const loa_tms* t = s.headv.get(); t; t = t->next.get()) {
    r.clear();
    wrec(loa_uout, r.text(t->setna, lbllen).reals(t->tempe.data(), 2));
  }
}

char loa_letter(fio::record_in& r) {
  const std::string c = r.text(1);
  return c.empty() ? ' ' : c[0];
}

// Reads one set written by dump_set; every index and count is checked
// against what it sizes before it is used.
std::unique_ptr<loa_set> rest_set(int ndime, int ndofn) {
  ndime = std::clamp(ndime, 0, 3);
  ndofn = std::clamp(ndofn, 0, 6);
  std::unique_ptr<loa_set> s = new_loas();
  const char* who = "REST_LO";
  fio::record_in r = rrec(loa_uin, who);
  s->factor = r.r8();
  s->lbl = r.text(lbllen);
  s->iplod = loa_count(r, "point loads");
  for (int k = 0; k < s->iplod; ++k) {
    r = rrec(loa_uin, who);
    auto p = std::make_unique<loa_nod>();
    p->node = r.i4();
    r.reals(p->forc.data(), ndofn);
    add_rec(std::move(p), s->headn, s->tailn);
  }
  r = rrec(loa_uin, who);
  s->nedge = loa_count(r, "edge loads");
  for (int k = 0; k < s->nedge; ++k) {
    r = rrec(loa_uin, who);
    auto e = std::make_unique<edg_nod>();
    e->systm2 = loa_letter(r);
    e->nn2 = r.i4();
    if (e->nn2 < 2 || e->nn2 > 3) loa_bad_section("an edge load of " + std::to_string(e->nn2) + " nodes");
    r.reals(e->xa.data(), ndime);
    r.ints(e->lnod2.data(), 3);
    for (int n = 0; n < 3; ++n) r.reals(e->press2[n].data(), ndime);
    add_rec(std::move(e), s->heade, s->taile);
  }
  r = rrec(loa_uin, who);
  s->nsurf = loa_count(r, "surface loads");
  for (int k = 0; k < s->nsurf; ++k) {
    r = rrec(loa_uin, who);
    auto f = std::make_unique<srf_nod>();
    f->systm3 = loa_letter(r);
    f->nn3 = r.i4();
    if (f->nn3 < 1 || f->nn3 > 6) loa_bad_section("a surface load of " + std::to_string(f->nn3) + " nodes");
    r.reals(f->direc3.data(), ndime);
    r.ints(f->lnod3.data(), 6);
    r.reals(f->press3.data(), 6);
    add_rec(std::move(f), s->heads, s->tails);
  }
  r = rrec(loa_uin, who);
  s->numfl = loa_count(r, "follower segments");
  s->fltype = r.text(6);
  take_flpar(r, s->flpar);
  s->fluid = r.l4();
  for (int k = 0; k < s->numfl; ++k) {
    r = rrec(loa_uin, who);
    auto g = std::make_unique<foll_seg>();
    g->nnode = r.i4();
    if (g->nnode < 2 || g->nnode > 4) loa_bad_section("a follower segment of " + std::to_string(g->nnode) + " nodes");
    r.ints(g->lnofl.data(), 4);
    for (int j = 0; j < g->nnode; ++j)
      if (g->lnofl[std::size_t(j)] < 1 || g->lnofl[std::size_t(j)] > ctrl_db::npoin)
        loa_bad_section("a follower segment on node " + std::to_string(g->lnofl[std::size_t(j)]));
    g->fload = r.r8();
    add_rec(std::move(g), s->headf, s->tailf);
  }
  if (s->fltype == "HYDROF") {
    hydf_db::ini_hydfl(s->hydfl, ndime);
    hydf_db::rest_hydfl(*s->hydfl);
  }
  if ((s->fltype == "INFLAT" || s->fltype == "TUBHYD") && (s->flpar.nodcen < 1 || s->flpar.nodcen > ctrl_db::npoin))
    loa_bad_section("a centre node " + std::to_string(s->flpar.nodcen));
  r = rrec(loa_uin, who);
  s->igrav = r.i4();
  s->gravy = r.r8();
  r.reals(s->gvect.data(), 3);
  r = rrec(loa_uin, who);
  s->icent = r.i4();
  s->angvel = r.r8();
  r.reals(s->apoin.data(), 3);
  r.reals(s->bpoin.data(), 3);
  r = rrec(loa_uin, who);
  s->entty = r.i4();
  if (s->entty < 0 || s->entty > 2) loa_bad_section("temperature label kind " + std::to_string(s->entty));
  s->tmlod = loa_count(r, "temperatures");
  for (int k = 0; k < s->tmlod; ++k) {
    r = rrec(loa_uin, who);
    auto t = std::make_unique<loa_tmp>();
    t->label = r.i4();
    r.reals(t->tempe.data(), 2);
    add_rec(std::move(t), s->headt, s->tailt);
  }
  r = rrec(loa_uin, who);
  s->tmsld = loa_count(r, "element-set temperatures");
  for (int k = 0; k < s->tmsld; ++k) {
    r = rrec(loa_uin, who);
    auto t = std::make_unique<loa_tms>();
    t->setna = r.text(lbllen);
    r.reals(t->tempe.data(), 2);
    add_rec(std::move(t), s->headv, s->tailv);
  }
  return s;
}

// The installed temperatures: one record of itloa, tltyp, tlfac and the
// sizes of the tables (0 for a table that does not exist), then one record
// each of the set names with their temperatures, the element labels and the
// label or node temperatures.
void dump_installed() {
  const int nsn = sntmp.allocated() ? int(sntmp.size()) : 0;
  const int nlb = lbtmp.allocated() ? int(lbtmp.size()) : 0;
  const int net = ettmp.allocated() ? int(ettmp.size(2)) : 0;
  fio::record r;
  wrec(loa_uout, r.i4(itloa).i4(tltyp).r8(tlfac).i4(nsn).i4(nlb).i4(net));
  r.clear();
  for (int i = 1; i <= nsn; ++i) r.text(sntmp(i), lbllen).r8(stemp(1, i)).r8(stemp(2, i));
  wrec(loa_uout, r);
  r.clear();
  if (nlb > 0) r.ints(lbtmp);
  wrec(loa_uout, r);
  r.clear();
  if (net > 0) r.reals(ettmp);
  wrec(loa_uout, r);
}

void rest_installed() {
  const char* who = "REST_LO";
  fio::record_in r = rrec(loa_uin, who);
  itloa = r.i4();
  tltyp = r.i4();
  tlfac = r.r8();
  const int nsn = r.i4(), nlb = r.i4(), net = r.i4();
  r = rrec(loa_uin, who);
  if (!r.counts_fit(nsn, lbllen + 16)) loa_bad_section("the element-set temperature table does not fit its record");
  sntmp.deallocate();
  stemp.deallocate();
  if (nsn > 0) {
    sntmp.allocate(nsn);
    stemp.allocate(2, nsn);
    for (int i = 1; i <= nsn; ++i) {
      sntmp(i) = r.text(lbllen);
      stemp(1, i) = r.r8();
      stemp(2, i) = r.r8();
    }
  }
  r = rrec(loa_uin, who);
  if (!r.counts_fit(nlb, 4)) loa_bad_section("the temperature label table does not fit its record");
  lbtmp.deallocate();
  if (nlb > 0) {
    lbtmp.allocate(nlb);
    r.ints(lbtmp);
  }
  index_lbtmp();
  r = rrec(loa_uin, who);
  if (!r.counts_fit(2LL * net, 8)) loa_bad_section("the temperature table does not fit its record");
  ettmp.deallocate();
  if (net > 0) {
    ettmp.allocate(2, net);
    r.reals(ettmp);
  }
}

}  // namespace

void dump_lo(int ndime, int ndofn, int nload) {
  fio::record r;
  wrec(loa_uout, r.i4(ifloa).i4(icloa));
  int k = 0;
  for (const loa_set* s = headls.get(); s && k < nload; s = s->next.get(), ++k) dump_set(*s, ndime, ndofn);
  dump_installed();
}

void rest_lo(int ndime, int ndofn, int nload) {
  fio::record_in r = rrec(loa_uin, "REST_LO");
  ifloa = r.i4();
  icloa = r.i4();
  drop_chain(headls);
  taills = nullptr;
  for (int k = 0; k < nload; ++k) add_loas(rest_set(ndime, ndofn), headls, taills);
  rest_installed();
  // The fluid-volume file gets its header once the result files kept with
  // the dump are back under the names of this run (wrtpos after a restart).
}

}  // namespace vosk::loa_db
