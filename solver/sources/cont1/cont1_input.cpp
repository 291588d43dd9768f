// The contact-1 data block of a strategy: the control card, the blocks that
// modify, delete or add pairs and surfaces (the grammar shared by the
// contact readers, with contact 1's texts and without friction work or
// side words), the pair cards, the modification cards and the surface
// cards, with the set-up of every new line surface, the links of every pair
// to its master and slave lines and the laying of beams onto their skins.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "cont1/cont1_db.h"
#include "cont2/csdata.h"
#include "cont4/surface_kernels.h"
#include "input/c_input.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "mainp/contact_cards.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"

namespace vosk::cont1_db {

namespace {

namespace cc = contact_cards;

constexpr cc::surface_texts c1in_surface_texts{
    .nodes = " Nodes in the surface will be read ",
    .density = " line density for mass comput...",
    .no_segments = "CSINPT:IMCOD=1 requires nsegm > 0",
    .bad_master = "CSINP1: Master Code Must be 1 !!!",
    .bad_slave = "CSINPT: SLAVE Code Must be 1 !!!",
    .reader = "CSINP1",
};

constexpr const char* c1in_no_master = "CSINP1: INITIA=1 SURFACE WITHOUT MASTER LINE";

// The normal viscosity of a pair card without NVISCO: the damping of the
// wall penalty that keeps a wire pressed round a bend from bouncing on it.
constexpr double c1in_nvisco = 2.0;

// Pair p as slave of surface s at list position k: fresh, zeroed per-node
// state sized by the surface's nodes.
void c1in_link_slave(pair1_db& p, const surf1_db& s, int k) {
  p.islav = k;
  p.ncnod = s.ncnod;
  p.issdb.allocate(3, s.ncnod);
  p.issdb.fill(0);
  p.rssdb.allocate(2, s.ncnod);
  p.rssdb.fill(0.0);
  p.presn.deallocate();
  if (p.press) {
    p.presn.allocate(s.ncnod);
    p.presn.fill(0.0);
  }
}

// Position (from 1) of the surface of that name among the first n of the
// list, with the surface; 0 and null when none.
int c1in_position(std::string_view name, int n, surf1_db*& s) {
  int pos = 0;
  for (s = shead.get(); s && pos < n; s = s->next.get()) {
    ++pos;
    if (cc::same(s->sname, name)) return pos;
  }
  s = nullptr;
  return 0;
}

pair1_db* c1in_find_pair(std::string_view name) {
  pair1_db* anter = nullptr;
  pair1_db* p = nullptr;
  bool found = false;
  srch_pair1(headp, anter, p, name, found);
  return found ? p : nullptr;
}

// The module's lists, readers and texts for the shared block grammar.
// Contact 1 has no friction work (no wear, wwear or oldis), no side words
// and no top or bottom flags.
struct c1in_block {
  using pair = pair1_db;
  using surf = surf1_db;
  static constexpr cc::block_texts texts{
      .reader = "CINPU1",
      .algorithm = "          ****  T U B E - S K I N  ****",
      .no_surface = "CINPUT:Specified surface doesn't exist :",
      .no_pair = "CINPUT:Specified pair doesn't exist :",
      .in_use = "NINPU1: surface in use deleted     ",
      .pairs_header = "  C O N T A C T   S U R F A C E S   P A I R S   D A T A ",
      .surface_getter = nullptr,
      .surface_line = "Surface to delete: ",
      .pair_getter = " Pair to delete: ",
  };
  static std::unique_ptr<pair>& headp() { return cont1_db::headp; }
  static std::unique_ptr<surf>& shead() { return cont1_db::shead; }
  static int& npair() { return cont1_db::npair; }
  static int& nsurf() { return cont1_db::nsurf; }
  static double& ctime() { return cont1_db::ctime; }
  static bool& print_data() { return cont1_db::print_data; }
  static void ini_pairs() { ini_cont1(cont1_db::headp, tailp); }
  static void ini_surfs() { ini_srf1(cont1_db::shead, stail); }
  static void new_pair(std::unique_ptr<pair>& p) { new_pair1(p); }
  static void add_pair(std::unique_ptr<pair> p) { add_pair1(std::move(p), cont1_db::headp, tailp); }
  static void srch_pair(std::string_view name, pair*& anter, pair*& p, bool& found) {
    srch_pair1(cont1_db::headp, anter, p, name, found);
  }
  static void del_pair(pair* anter, pair*& p) { del_pair1(cont1_db::headp, tailp, anter, p); }
  static void srch_srf(std::string_view name, surf*& anter, surf*& s, bool& found) {
    srch1_srf(cont1_db::shead, anter, s, name, found);
  }
  static void del_srf(surf* anter, surf*& s) { del1_srf(cont1_db::shead, stail, anter, s); }
  static void chksu(int nsurm, imat& codes, farray<std::string, 1>& surname, int& tsurf) {
    chksu1(nsurm, codes, surname, tsurf);
  }
  static void cspin(pair& p) { cspin1(p); }
  static void inpco() { inpco1(); }
  static void csinp(int maxve, int iwrit, int /*npoin*/, rmat& /*coord*/, int oldsr, int oldpr, imat& codes,
                    farray<std::string, 1>& surname, int tsurf, int surdi) {
    csinp1(maxve, iwrit, oldsr, oldpr, codes, surname, tsurf, surdi);
  }
  static void entry() {}
  static void finish(int /*npoin*/, bool& /*top*/, bool& /*bottom*/) {
    surtf.deallocate();
    if (cont1_db::npair == 0) {
      cc::line("No pair defined: PAIR_INFO CARD EXPECTED     ");
    } else {
      surtf.allocate(3, cont1_db::npair);
      surtf.fill(0.0);
    }
    ctrl_db::nconp(1) = cont1_db::npair;
  }
};

}  // namespace

void cinpu1(int maxve, int iwrit) {
  // The shared grammar's node count, coordinates and side flags are not
  // used by contact 1.
  bool top = false, bottom = false;
  cc::read_block<c1in_block>(maxve, iwrit, ctrl_db::npoin, npo_db::coord, top, bottom);
}

void cspin1(pair1_db& p) {
  p.pname = cc::cut(c_input::get_name("IPAIR", {.texts = "!  PAIR NAME:", .stype = "PAIR"}), 30);
  esets_db::add_name(p.pname, 4);
  // A word after a surface name is not a side: like any other word that is
  // no keyword of the card it is ignored.
  if (!c_input::exists("SLAVE")) runend("CSPINP: Slave surface not defined !");
  p.slave = cc::cut(c_input::get_name("SLAVE", {.stype = "SURF"}), 30);
  cc::line(std::string(9, ' ') + "Slave surface :" + std::string(trim(p.slave)));
  if (!c_input::exists("MASTER")) runend("CSPINP: Master surface not defined!");
  p.master = cc::cut(c_input::get_name("MASTER", {.stype = "SURF"}), 30);
  cc::line("         Master surface:" + std::string(trim(p.master)));

  // A line in contact with itself needs no special handling here: INDCON
  // is kept as given.
  const std::string in(15, ' ');
  p.indcon = c_input::getint("INDCON", 0, "!Contact forces flag ..............");
  if (p.indcon == 1) {
    cc::line(in + "Contact Forces applied on SLAVE surface ONLY");
  } else if (p.indcon == 2) {
    cc::line(in + "Contact Forces applied on MASTER surface ONLY");
  } else {
    p.indcon = 0;
    cc::line(in + "Contact Forces applied on BOTH surfaces");
  }
  p.npenal = c_input::getrea("NPENAL", 0.0, "!Normal penalty coeff .............");
  p.tpenal = c_input::getrea("TPENAL", 0.0, "!Tangential penalty coeff..........");
  p.static_ = c_input::getrea("STATIC", 0.0, "!Static Friction coefficient ......");
  p.kinet = c_input::getrea("KINET", p.static_, " Kinetic Friction coefficient .....");
  p.start = c_input::getrea("START", 0.0, " Activation time ..................");
  p.end = c_input::getrea("END", 1.0e9, " Deactivation time  ...............");
  p.nvisco = c_input::getrea("NVISCO", c1in_nvisco, " Normal Viscosity coefficient .....");
  cc::check_pair(p, "CSPINP");
  if (!(std::isfinite(p.nvisco) && p.nvisco >= 0.0))
    runend("CSPINP: PAIR " + std::string(trim(p.pname)) + ": NVISCO MUST NOT BE NEGATIVE, NOT " + cc::shown(p.nvisco));
  p.press = c_input::exists("PRESS");
  if (p.press) cc::line(in + "Contact pressure will be computed");
  p.prev = false;
  cc::blank(3);
}

void inpco1() {
  cc::modify_block("INPCO1", c1in_find_pair, surface_at, [](pair1_db& p) {
    p.indcon = c_input::getint("INDCON", p.indcon, " Contact formulation flag .........");
    cc::line(std::string(12, ' ') + "0 flexible-flexible ");
    cc::line(std::string(12, ' ') + "1 flexible-rigid    ");
    p.npenal = c_input::getrea("NPENAL", p.npenal, " Normal penalty coeff .............");
    p.tpenal = c_input::getrea("TPENAL", p.tpenal, " Tangential penalty coeff..........");
    const bool newstatic = c_input::exists("STATIC");
    p.static_ = c_input::getrea("STATIC", p.static_, " Static Friction coefficient ......");
    if (newstatic) p.kinet = p.static_;
    p.kinet = c_input::getrea("KINET", p.kinet, " Kinetic Friction coefficient .....");
    p.start = c_input::getrea("START", p.start, " Activation time ..................");
    p.end = c_input::getrea("END", p.end, " Deactivation time  ...............");
    p.nvisco = c_input::getrea("NVISCO", p.nvisco, " Normal Viscosity coefficient .....");
    cc::check_pair(p, "INPCO1");
    if (!(std::isfinite(p.nvisco) && p.nvisco >= 0.0))
      runend("INPCO1: PAIR " + std::string(trim(p.pname)) + ": NVISCO MUST NOT BE NEGATIVE, NOT " + cc::shown(p.nvisco));
  });
}

void chksu1(int nsurm, imat& codes, farray<std::string, 1>& surname, int& tsurf) {
  surface_uses(headp.get(), nsurm, codes, surname, tsurf);
}

void csinp1(int maxve, int iwrit, int oldsr, int oldpr, imat& codes, farray<std::string, 1>& surname, int tsurf,
            int surdi) {
  // Step 1: new pairs linked to the surfaces that exist already.
  int k = 0;
  for (pair1_db* p = headp.get(); p; p = p->next.get()) {
    if (++k <= oldpr) continue;
    surf1_db* s = nullptr;
    if (const int pos = c1in_position(p->master, oldsr, s); pos > 0) {
      if (!s->imcod) {
        cc::line("Surface" + std::string(trim(p->master)) + " Cannot be MASTER");
        runend("CSINP1: Surface Cannot be MASTER");
      }
      p->imast = pos;
    }
    if (const int pos = c1in_position(p->slave, oldsr, s); pos > 0) {
      if (!s->iscod) {
        cc::line("Surface" + std::string(trim(p->slave)) + " Cannot be SLAVE");
        runend("CSINP1: Surface Cannot be SLAVE");
      }
      c1in_link_slave(*p, *s, pos);
    }
  }

  // Step 2: the surface cards.
  const int slots = std::min(surdi, int(surname.size()));
  for (;;) {
    c_input::listen("CSINP1");
    if (!c_input::exists("ISURF")) break;
    std::unique_ptr<surf1_db> s;
    new_surf1(s);
    s->sname = cc::cut(c_input::get_name("ISURF", {.texts = " CONTACT SURFACE: ", .stype = "SURF"}), 30);
    {
      surf1_db* anter = nullptr;
      surf1_db* old = nullptr;
      bool found = false;
      srch1_srf(shead, anter, old, s->sname, found);
      if (found) runend("CSINP1: Surface already defined !!!");
    }
    const std::string name(trim(s->sname));
    int j = 1;
    while (j <= tsurf && !cc::same(surname(j), name)) ++j;
    if (j > tsurf) {
      // A surface no pair names takes the next free slot, used by none.
      cc::line(" WARNING: surface " + name + " not defined in any pair");
      if (tsurf >= slots) runend("CSINP1: More surfaces than expected");
      j = ++tsurf;
      surname(j) = name;
      codes(1, j) = codes(2, j) = 0;
    }
    const int asmaster = codes(1, j), asslave = codes(2, j);

    // The options card; its defaults follow from the roles.
    c_input::listen("CSINP1");
    bool initia = false;
    cc::surface_options(*s, name, asmaster, asslave, iwrit, c1in_surface_texts, [&] {
      s->diam = c_input::getrea("DIAMET", 0.0, " surface diameter ..............");
      if (!(s->diam >= 0.0))
        runend("CSINP1: SURFACE " + name + ": DIAMET MUST NOT BE NEGATIVE, NOT " + cc::shown(s->diam));
      initia = c_input::getint("INITIA", 0, " Compute intial beam displacements ") == 1;
    });
    // The options are stored when their card is done: its values decide.
    if (initia) {
      if (s->nsegm == 0) runend("CSINPT:INITIA=1 requires nsegm > 0");
      if (!s->iscod) runend("CSINPT:INITIA=1 can only be required for slave surfaces");
      if (ctrl_db::ndime != 3) runend("CSINPT:INITIA=1 requires a three-dimensional model");
      if (iwrit > 0) cc::line(std::string(12, ' ') + "Inital displacements will be computed");
    }

    csdat1(maxve, iwrit, *s);
    ++nsurf;

    // The pairs that use the new surface, in list order.
    int left = asslave;
    for (pair1_db* p = headp.get(); p && left > 0; p = p->next.get())
      if (cc::same(p->slave, name)) {
        --left;
        c1in_link_slave(*p, *s, nsurf);
      }
    left = asmaster;
    for (pair1_db* p = headp.get(); p && left > 0; p = p->next.get())
      if (cc::same(p->master, name)) {
        --left;
        p->imast = nsurf;
      }
    // Marks the surface for the laying of its beam below.
    if (initia) s->ncnod = -s->ncnod;
    add1_srf(std::move(s), shead, stail);
  }
  // The card that ended the surfaces is the caller's next.
  c_input::backs = true;

  // Step 3: the beams of the marked surfaces laid onto the master line of
  // their first pair, once all lines are known.
  int pos = 0;
  for (surf1_db* s = shead.get(); s; s = s->next.get()) {
    if (++pos <= oldsr || s->ncnod >= 0) continue;
    s->ncnod = -s->ncnod;
    const pair1_db* p = headp.get();
    while (p && !cc::same(p->slave, s->sname)) p = p->next.get();
    surf1_db* m = nullptr;
    if (p) {
      surf1_db* anter = nullptr;
      bool found = false;
      srch1_srf(shead, anter, m, p->master, found);
      if (!found) m = nullptr;
    }
    if (!m || m->nsegm < 1) runend(c1in_no_master);
    if (s->nsegm < 1) runend("CSINPT:INITIA=1 requires nsegm > 0");
    beam_ini(s->nsegm, m->nsegm, s->lcseg, m->lcseg, iwrit);
  }

  // Step 4: every pair has both its surfaces; all are reported first.
  cc::check_links(headp.get(), nsurf, "CSINP1: contact surface missing");

  // The wire runs inside the tube: a tube without a diameter, or a wire not
  // thinner than its tube, has no gap to slide in and would be thrown
  // across the axis by the penalty. A line in contact with itself is left
  // as it is.
  k = 0;
  for (const pair1_db* p = headp.get(); p; p = p->next.get()) {
    if (++k <= oldpr || p->imast == p->islav) continue;
    const surf1_db* m = surface_at(p->imast);
    const surf1_db* sl = surface_at(p->islav);
    const std::string in = "CSINP1: PAIR " + std::string(trim(p->pname)) + ": ";
    if (!(m->diam > 0.0))
      runend(in + "MASTER SURFACE " + std::string(trim(m->sname)) + " HAS NO DIAMETER (DIAMET)");
    if (!(sl->diam < m->diam))
      runend(in + "SLAVE DIAMETER " + cc::shown(sl->diam) + " OF " + std::string(trim(sl->sname)) +
             " IS NOT SMALLER THAN MASTER DIAMETER " + cc::shown(m->diam) + " OF " + std::string(trim(m->sname)));
  }
}

void csdat1(int maxve, int iprint, surf1_db& surf) {
  // Capacities of the reader: limits, not allocations (its lists grow only
  // as far as the surface needs).
  int ncnod = surf.ncnod, nsegm = surf.nsegm;
  int ncnxx, nsexx;
  if (nsegm < 1) {
    nsexx = 1;
    ncnxx = std::max(ncnod, maxve);
  } else {
    ncnxx = std::max(ncnod, std::max(maxve / 2, nsegm / 2 + 100));
    nsexx = std::max(nsegm, ncnxx);
  }
  ivec worknodes;
  imat workseg;
  csdata(ncnod, nsegm, ncnxx, nsexx, 2, worknodes, workseg, iprint, npo_db::coord, surf.sname,
         surf.initialminthickness);

  surf.lcnod.deallocate();
  if (surf.iscod) {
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
  surf.ncnod = ncnod;
  surf.nsegm = nsegm;
}

}  // namespace vosk::cont1_db
