// The contact-2 data block of a strategy: the control card, the blocks that
// modify, delete or add pairs and surfaces (the grammar shared by the
// contact readers, with contact 2's texts), the pair cards, the
// modification cards and the surface cards, with the set-up of every new
// surface and the links of every pair to its master and slave surfaces.
#include <algorithm>
#include <memory>
#include <string>

#include "cont2/cont2_db.h"
#include "cont2/csdata.h"
#include "cont4/surface_kernels.h"
#include "input/c_input.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "mainp/contact_cards.h"
#include "mainp/ctrl_db.h"

namespace vosk::cont2_db {

namespace {

namespace cc = contact_cards;

// The search marks a sleeping node by -(k 1000000 + s), s the segment: a
// master must number its segments below that.
constexpr int c2in_max_segments = 1000000;

constexpr const char* c2in_freq_stop = "CSPINP: FREQ MUST BE AT LEAST 1";

constexpr cc::surface_texts c2in_surface_texts{
    .nodes = " Nodes in the surface will be read ",
    .density = " Surface density for mass comput...",
    .no_segments = "CSINPT:IMCOD=2 requires nsegm > 0",
    .bad_master = "CSINP2: Master Code Must be 1 !!!",
    .bad_slave = "CSINPT: SLAVE Code Must be 1 !!!",
    .reader = "CSINP2",
};

// The normals of a self-contact surface, renewed by the step before its
// first search.
void c2in_self_arrays(surf2_db& s) {
  if (!s.tc.allocated()) s.tc.allocate(2, s.nsegm);
  if (!s.tn.allocated()) s.tn.allocate(2, s.ncnod);
}

// Pair p as master of surface s at list position k: a pair that uses the
// reversed side gets the reversed tables, made once per surface.
void c2in_link_master(pair2_db& p, surf2_db& s, int k) {
  p.imast = k;
  if (p.mtsur < 0 && !s.lcseb.allocated()) {
    s.lcseb.allocate(2, s.nsegm);
    s.nhseb.allocate(2, s.nsegm);
    for (int j = 1; j <= s.nsegm; ++j) {
      s.lcseb(1, j) = s.lcseg(2, j);
      s.lcseb(2, j) = s.lcseg(1, j);
      s.nhseb(1, j) = s.nhseg(2, j);
      s.nhseb(2, j) = s.nhseg(1, j);
    }
    s.bottom = true;
  }
}

// Pair p as slave of surface s at list position k: the pair's per-node
// arrays; heat (in a thermal analysis) needs segments and nodal areas.
void c2in_link_slave(pair2_db& p, surf2_db& s, int k, bool heat) {
  p.islav = k;
  p.ncnod = s.ncnod;
  p.issdb.allocate(3, s.ncnod);
  p.rssdb.allocate(2, s.ncnod);
  p.presn.deallocate();
  if (p.press) {
    p.presn.allocate(s.ncnod);
    s.press = true;
  }
  p.mingp.deallocate();
  if (p.wrink) {
    p.mingp.allocate(s.ncnod);
    p.mingp.fill(1.0e9);
  }
  if (ctrl_db::therm && heat) {
    if (s.nsegm <= 0) runend("CSINP2: Surface connectivities are compulsory");
    if (!s.area.allocated()) s.area.allocate(s.ncnod);
  }
}

// Position (from 1) of the surface of that name among the first n of the
// list, with the surface; 0 and null when none.
int c2in_position(std::string_view name, int n, surf2_db*& s) {
  int pos = 0;
  for (s = shead.get(); s && pos < n; s = s->next.get()) {
    ++pos;
    if (cc::same(s->sname, name)) return pos;
  }
  s = nullptr;
  return 0;
}

// GAPINC of a pair, stored negative; a value that is not positive takes a
// twentieth of the cut-off (none without one).
void c2in_gapinc(pair2_db& p, double defau) {
  p.gapinc = -c_input::getrea("GAPINC", defau, " Maximum Incremental Gap per Step..");
  if (p.gapinc >= 0.0) p.gapinc = p.cutoff == no_cutoff ? no_cutoff : p.cutoff / 20.0;
}

// CUTOFF of a modification card, defaulting to the current one: 0 stands
// for none (no_cutoff); a negative value would switch the pair off silently
// and stops, as on the pair card.
void c2in_modified_cutoff(pair2_db& p) {
  const double v = c_input::getrea("CUTOFF", -p.cutoff, " CUT OFF value for penetration.....");
  if (v < 0.0) runend("CSPINP: CUTOFF MUST NOT BE NEGATIVE");
  p.cutoff = -v;
  cc::cutoff_warning(p.pname, v);
  if (p.cutoff == 0.0) p.cutoff = no_cutoff;
}

// The module's lists, readers and texts for the shared block grammar.
struct c2in_block {
  using pair = pair2_db;
  using surf = surf2_db;
  static constexpr cc::block_texts texts{
      .reader = "CINPU2",
      .algorithm = "          *** A L G O R I T H M   2  ***",
      .no_surface = "CINPUT:Specified surface doesn't exist :",
      .no_pair = "CINPUT:Specified pair doesn't exist :",
      .in_use = "NINPU2: surface in use deleted     ",
      .pairs_header = "  C O N T A C T   S U R F A C E S   P A I R S   D A T A ",
      .surface_getter = nullptr,
      .surface_line = "Surface to delete: ",
      .pair_getter = " Pair to delete: ",
  };
  static std::unique_ptr<pair>& headp() { return cont2_db::headp; }
  static std::unique_ptr<surf>& shead() { return cont2_db::shead; }
  static int& npair() { return cont2_db::npair; }
  static int& nsurf() { return cont2_db::nsurf; }
  static double& oldis() { return cont2_db::oldis; }
  static double& ctime() { return cont2_db::ctime; }
  static bool& wear() { return cont2_db::wear; }
  static rvec& wwear() { return cont2_db::wwear; }
  static bool& print_data() { return cont2_db::print_data; }
  static void ini_pairs() { ini_cont2(cont2_db::headp, tailp); }
  static void ini_surfs() { ini_srf2(cont2_db::shead, stail); }
  static void new_pair(std::unique_ptr<pair>& p) { new_pair2(p); }
  static void add_pair(std::unique_ptr<pair> p) { add_pair2(std::move(p), cont2_db::headp, tailp); }
  static void srch_pair(std::string_view name, pair*& anter, pair*& p, bool& found) {
    srch_pair2(cont2_db::headp, anter, p, name, found);
  }
  static void del_pair(pair* anter, pair*& p) { del_pair2(cont2_db::headp, tailp, anter, p); }
  static void srch_srf(std::string_view name, surf*& anter, surf*& s, bool& found) {
    srch2_srf(cont2_db::shead, anter, s, name, found);
  }
  static void del_srf(surf* anter, surf*& s) { del2_srf(cont2_db::shead, stail, anter, s); }
  static void chksu(int nsurm, imat& codes, farray<std::string, 1>& surname, int& tsurf) {
    chksu2(nsurm, codes, surname, tsurf);
  }
  static void cspin(pair& p) { cspin2(p); }
  static void inpco() { inpco2(); }
  static void csinp(int maxve, int iwrit, int /*npoin*/, rmat& coord, int oldsr, int oldpr, imat& codes,
                    farray<std::string, 1>& surname, int tsurf, int surdi) {
    csinp2(maxve, iwrit, coord, oldsr, oldpr, codes, surname, tsurf, surdi);
  }
  // Node-to-segment contact in a plane: its segments and normals have two
  // components.
  static void entry() {
    if (ctrl_db::ndime != 2) runend("CINPU2: CONTACT 2 NEEDS TWO COORDINATE DIMENSIONS (NDIME = 2)");
  }
  static void finish(int /*npoin*/, bool& top, bool& bottom) {
    surtf.deallocate();
    if (cont2_db::npair == 0) {
      cc::line("No pair defined: PAIR_INFO CARD EXPECTED     ");
    } else {
      surtf.allocate(2, cont2_db::npair);
      cc::mark_sides(cont2_db::headp.get(), top, bottom);
    }
    ctrl_db::nconp(2) = cont2_db::npair;
  }
};

}  // namespace

void cinpu2(int maxve, int iwrit, int npoin, rmat& coord, bool& top, bool& bottom) {
  cc::read_block<c2in_block>(maxve, iwrit, npoin, coord, top, bottom);
}

void cspin2(pair2_db& p) {
  cc::pair_names(p);
  cc::pair_force_flag(p);
  p.npenal = c_input::getrea("NPENAL", 0.0, "!Normal penalty coeff .............");
  p.tpenal = c_input::getrea("TPENAL", 0.0, "!Tangential penalty coeff..........");
  p.static_ = c_input::getrea("STATIC", 0.0, "!Static Friction coefficient ......");
  p.kinet = c_input::getrea("KINET", p.static_, " Kinetic Friction coefficient .....");
  // Absent, the cut-off is 1e9 (and warned about); 0 means none (-1e9).
  cc::pair_cutoff(p, 1.0e9, " CUT OFF value for penetration.....");
  c2in_gapinc(p, -p.cutoff / 20.0);
  cc::pair_heat(p, 0.0);
  cc::pair_window(p, c2in_freq_stop);
  cc::pair_flags(p);
}

void inpco2() {
  cc::modify_block(
      "INPCO2",
      [](std::string_view name) {
        pair2_db* anter = nullptr;
        pair2_db* p = nullptr;
        bool found = false;
        srch_pair2(headp, anter, p, name, found);
        return p;
      },
      surface_at,
      [](pair2_db& p) {
        cc::modify_values(
            p, "INPCO2", c2in_modified_cutoff, [](pair2_db& q) { c2in_gapinc(q, -q.gapinc); }, c2in_freq_stop);
      });
}

void chksu2(int nsurm, imat& codes, farray<std::string, 1>& surname, int& tsurf) {
  surface_uses(headp.get(), nsurm, codes, surname, tsurf);
}

void csinp2(int maxve, int iwrit, rmat& coord, int oldsr, int oldpr, imat& codes, farray<std::string, 1>& surname,
            int tsurf, int surdi) {
  // Phase 1: new pairs linked to the surfaces that exist already.
  int k = 0;
  for (pair2_db* p = headp.get(); p; p = p->next.get()) {
    if (++k <= oldpr) continue;
    surf2_db* s = nullptr;
    if (const int pos = c2in_position(p->master, oldsr, s); pos > 0) {
      if (!s->imcod) {
        cc::line("Surface" + std::string(trim(p->master)) + " Cannot be MASTER");
        runend("CSINP2: Surface Cannot be MASTER");
      }
      c2in_link_master(*p, *s, pos);
    }
    if (const int pos = c2in_position(p->slave, oldsr, s); pos > 0) {
      if (!s->iscod) {
        cc::line("Surface" + std::string(trim(p->slave)) + " Cannot be SLAVE");
        runend("CSINP2: Surface Cannot be SLAVE");
      }
      // An existing slave gets nodal areas for conduction only: nothing
      // reads them without it.
      c2in_link_slave(*p, *s, pos, p->hcont > 0.0);
      if (p->auto_) {
        s->auto_ = true;
        c2in_self_arrays(*s);
      }
    }
  }

  // Phase 2: the surface cards.
  const int slots = std::min(surdi, int(surname.size()));
  for (;;) {
    c_input::listen("CSINP2");
    if (!c_input::exists("ISURF")) break;
    std::unique_ptr<surf2_db> s;
    new_surf2(s);
    s->sname = cc::cut(c_input::get_name("ISURF", {.texts = " CONTACT SURFACE: ", .stype = "SURF"}), 30);
    {
      surf2_db* anter = nullptr;
      surf2_db* old = nullptr;
      bool found = false;
      srch2_srf(shead, anter, old, s->sname, found);
      if (found) runend("CSINP2: Surface already defined !!!");
    }
    const std::string name(trim(s->sname));
    int i = 1;
    while (i <= tsurf && !cc::same(surname(i), name)) ++i;
    if (i > tsurf) {
      // A surface no pair names takes the next free slot, used by none.
      cc::line(" WARNING: surface " + name + " not defined in any pair");
      if (tsurf >= slots) runend("CSINP2: More surfaces than expected");
      i = ++tsurf;
      surname(i) = name;
      codes(1, i) = codes(2, i) = 0;
    }
    const int asmaster = codes(1, i), asslave = codes(2, i);

    // The options card; its defaults follow from the roles.
    c_input::listen("CSINP2");
    cc::surface_options(*s, name, asmaster, asslave, iwrit, c2in_surface_texts, [] {});

    csdat2(maxve, iwrit, coord, *s);
    if (s->imcod && s->nsegm >= c2in_max_segments) runend("CSINP2: MASTER SURFACE OF 1000000 SEGMENTS OR MORE");
    ++nsurf;

    // The pairs that use the new surface, in list order.
    int left = asslave;
    for (pair2_db* p = headp.get(); p && left > 0; p = p->next.get())
      if (cc::same(p->slave, name)) {
        --left;
        c2in_link_slave(*p, *s, nsurf, p->hcont > 0.0 || p->rec > 0.0);
      }
    left = asmaster;
    for (pair2_db* p = headp.get(); p && left > 0; p = p->next.get())
      if (cc::same(p->master, name)) {
        --left;
        c2in_link_master(*p, *s, nsurf);
        if (p->auto_) s->auto_ = true;
      }
    if (s->curved) curve2(coord, *s, ctrl_db::npoin);
    if (s->auto_) c2in_self_arrays(*s);
    add2_srf(std::move(s), shead, stail);
  }
  // The card that ended the surfaces is the caller's next.
  c_input::backs = true;

  // Phase 3: every pair has both its surfaces; all are reported first.
  cc::check_links(headp.get(), nsurf, "CSINP2: contact surface missing");
}

void csdat2(int maxve, int iprint, const rmat& coord, surf2_db& surf) {
  // Capacities of the reader: limits, not allocations (its lists grow only
  // as far as the surface needs).
  int ncnod = surf.ncnod, nsegm = surf.nsegm;
  int ncnxx, nsexx;
  if (nsegm < 1) {
    nsexx = 1;
    ncnxx = std::max(ncnod, maxve);
  } else {
    const int maxcc = std::max(maxve / 2, nsegm / 2 + 100);
    ncnxx = std::max(ncnod, maxcc);
    nsexx = std::max(nsegm, ncnxx);
  }
  ivec worknodes;
  imat workseg;
  csdata(ncnod, nsegm, ncnxx, nsexx, 2, worknodes, workseg, iprint, coord, surf.sname, surf.initialminthickness);

  surf.lcnod.deallocate();
  if (surf.iscod || surf.curved) {
    surf.lcnod.allocate(ncnod);
    for (int i = 1; i <= ncnod; ++i) surf.lcnod(i) = worknodes(i);
  }
  surf.lcseg.deallocate();
  if (nsegm > 0) {
    surf.lcseg.allocate(2, nsegm);
    for (int j = 1; j <= nsegm; ++j) {
      surf.lcseg(1, j) = workseg(1, j);
      surf.lcseg(2, j) = workseg(2, j);
    }
  }
  if (surf.imcod) {
    mastdb(nsegm, 2, surf.lcseg, surf.nhseg, surf.confor, &coord);
    surf.xc.allocate(2, nsegm);
    surf.cxc = false;
  }
  surf.ncnod = ncnod;
  surf.nsegm = nsegm;
}

}  // namespace vosk::cont2_db
