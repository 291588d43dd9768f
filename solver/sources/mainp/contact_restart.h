// What the restart sections of the contact algorithms of pairs and
// surfaces (contacts 2 and 3) share: the head of a pair record (names,
// positions, codes, coefficients, window and flags), the head of a surface
// record (name, flags, counts, density and the area flag) and the checks of
// what they hold. Each algorithm writes its own arrays around them.
#pragma once

#include <limits>
#include <string_view>

#include <memory>

#include "auxil/farray.h"
#include "input/fio.h"
#include "input/restart_check.h"
#include "input/restart_section.h"

namespace vosk::contact_restart {

inline constexpr int big = 999999999;

// Bytes of a pair head: 3 names of 30, 9 integers, 12 reals, 5 flags.
inline constexpr long long pair_head_bytes = 3 * 30 + 9 * 4 + 12 * 8 + 5 * 4;
// Bytes of a surface head: a name, 3 flags, ncnod, a flag, nsegm, 4 flags,
// the density and the area flag.
inline constexpr long long surface_head_bytes = 30 + 3 * 4 + 4 + 4 + 4 + 4 * 4 + 8 + 4;

template <class Pair>
void put_pair_head(fio::record& r, const Pair& p) {
  r.text(p.pname, 30).text(p.master, 30).text(p.slave, 30);
  r.i4(p.imast).i4(p.islav).i4(p.indcon).i4(p.ncnod).i4(p.mtsur).i4(p.slsur).i4(p.mtdof).i4(p.sldof).i4(p.freq);
  r.r8(p.npenal).r8(p.tpenal).r8(p.static_).r8(p.kinet).r8(p.cutoff).r8(p.gapinc).r8(p.hcont).r8(p.econt);
  r.r8(p.hv).r8(p.rec).r8(p.start).r8(p.end);
  r.l4(p.prev).l4(p.press).l4(p.cpress).l4(p.auto_).l4(p.wrink);
}

// Reads a pair head and checks the positions of its surfaces (1 to nsurf),
// its force code and its search frequency and temperature rows; returns
// its node count, checked against npoin.
template <class Pair>
int take_pair_head(fio::record_in& r, Pair& p, std::string_view who, int nsurf, int npoin) {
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
  p.gapinc = r.r8();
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
  rest_range(who, "P1", "IMAST", p.imast, 1, nsurf);
  rest_range(who, "P1", "ISLAV", p.islav, 1, nsurf);
  rest_range(who, "P1", "INDCON", p.indcon, 0, 2);
  rest_range(who, "P1", "FREQ", p.freq, 1, big);
  rest_range(who, "P1", "MTDOF", p.mtdof, 0, big);
  rest_range(who, "P1", "SLDOF", p.sldof, 0, big);
  return rest_range(who, "P1", "NCNOD", p.ncnod, 0, npoin);
}

template <class Surf>
void put_surface_head(fio::record& r, const Surf& s, bool areaflag) {
  r.text(s.sname, 30).l4(s.cxc).l4(s.bottom).l4(s.auto_).i4(s.ncnod).l4(s.curved).i4(s.nsegm);
  r.l4(s.iwrit).l4(s.imcod).l4(s.iscod).l4(s.press).r8(s.density).l4(areaflag);
}

// Reads a surface head, its node count checked against npoin; returns the
// area flag.
template <class Surf>
bool take_surface_head(fio::record_in& r, Surf& s, std::string_view who, int npoin) {
  s.sname = r.text(30);
  s.cxc = r.l4();
  s.bottom = r.l4();
  s.auto_ = r.l4();
  s.ncnod = rest_range(who, "S1", "NCNOD", r.i4(), 0, npoin);
  s.curved = r.l4();
  s.nsegm = rest_range(who, "S1", "NSEGM", r.i4(), 0, big);
  s.iwrit = r.l4();
  s.imcod = r.l4();
  s.iscod = r.l4();
  s.press = r.l4();
  s.density = r.r8();
  return r.l4();
}

// A segment held by a node record: 0, a segment, or a waiting code
// -(k wait + segment) whose segment part names one of nsegm.
inline void node_segment(std::string_view who, int v, int nsegm, int wait) {
  rest_require(v != std::numeric_limits<int>::min(), who, "P2", "A SEGMENT CODE IS OUT OF RANGE");
  const int s = v < 0 && -v > wait ? -v % wait : v < 0 ? -v : v;
  rest_range(who, "P2", "SEGMENT", s, 0, nsegm);
}

// The whole section: H1 (nsurf, npair, oldis, ctime, wear), H2 (wwear)
// with wear, the pairs, the surfaces, and X1 (istep, timpr and the ncomp x
// npair force totals). M describes the algorithm's module: its counts,
// lists, values, ncomp, and dump_pair, dump_surface, read_pair,
// read_surface, new_pair, add_pair, new_surf, add_surf, empty_lists and
// check_pairs.
template <class M>
void dump(const restart_section& io, int npoin) {
  fio::record r;
  r.i4(M::nsurf()).i4(M::npair()).r8(M::oldis()).r8(M::ctime()).l4(M::wear());
  io.put(r);
  if (M::wear()) io.reals(r, M::wwear(), npoin > 0 ? npoin : 0);
  int k = 0;
  for (const auto* p = M::headp().get(); p && k < M::npair(); p = p->next.get(), ++k) M::dump_pair(*p);
  k = 0;
  for (const auto* s = M::shead().get(); s && k < M::nsurf(); s = s->next.get(), ++k) M::dump_surface(*s, npoin);
  // X1: the step count, the contact time and the force totals since the
  // last history record.
  r.i4(M::istep()).r8(M::timpr());
  const rmat& surtf = M::surtf();
  const int nc = M::ncomp, npair = M::npair();
  const bool totals = surtf.allocated() && surtf.size(1) == nc && surtf.size(2) >= npair;
  for (int j = 1; j <= npair; ++j)
    for (int i = 1; i <= nc; ++i) r.r8(totals ? surtf(i, j) : 0.0);
  io.put(r);
}

template <class M>
void read(const restart_section& io, int npoin) {
  {
    fio::record_in r = io.take("H1", 1, 28);
    M::nsurf() = rest_range(io.who, "H1", "NSURF", r.i4(), 0, big);
    M::npair() = rest_range(io.who, "H1", "NPAIR", r.i4(), 0, big);
    M::oldis() = r.r8();
    M::ctime() = r.r8();
    M::wear() = r.l4();
  }
  const int np = npoin > 0 ? npoin : 0;
  rvec& wwear = M::wwear();
  wwear.deallocate();
  if (M::wear()) {
    fio::record_in r = io.take("H2", np, 8);
    wwear.allocate(np);
    r.reals(wwear);
  }
  M::empty_lists();
  for (int k = 0; k < M::npair(); ++k) {
    auto p = M::new_pair();
    M::read_pair(*p, np);
    M::add_pair(std::move(p));
  }
  for (int k = 0; k < M::nsurf(); ++k) {
    auto s = M::new_surf();
    M::read_surface(*s, np);
    M::add_surf(std::move(s));
  }
  M::check_pairs();
  {
    const int nc = M::ncomp, npair = M::npair();
    fio::record_in r = io.take("X1", 1, 12 + 8LL * nc * npair);
    M::istep() = rest_range(io.who, "X1", "ISTEP", r.i4(), 0, 2147483647);
    M::timpr() = r.r8();
    rmat& surtf = M::surtf();
    surtf.deallocate();
    surtf.allocate(nc, npair);
    if (npair > 0) r.reals(surtf);
  }
}

}  // namespace vosk::contact_restart
