// The contact-3 data block of a strategy: the control card, the blocks that
// modify, delete or add pairs and surfaces (the grammar shared by the
// contact readers), the pair cards, the modification cards and the surface
// cards, with the links of every pair to its master and slave surfaces.
#include <memory>
#include <string>

#include "cont3/cont3_db.h"
#include "cont4/surface_kernels.h"
#include "input/c_input.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "mainp/contact_cards.h"
#include "mainp/ctrl_db.h"

namespace vosk::cont3_db {

namespace {

namespace cc = contact_cards;

// The search marks a node it leaves out by -(k 1000000 + s), s the
// segment: a master must number its triangles below that.
constexpr int c3in_max_segments = 1000000;

// The self-contact arrays of a surface: segment and nodal normals, and the
// position of every node in lcnod (0 off the surface).
void c3in_self_arrays(surf3_db& s, int npoin) {
  if (!s.tc.allocated()) s.tc.allocate(3, s.nsegm);
  if (!s.tn.allocated()) s.tn.allocate(3, s.ncnod);
  if (!s.nr.allocated()) s.nr.allocate(npoin);
  s.nr.fill(0);
  for (int i = 1; i <= s.ncnod; ++i) s.nr(s.lcnod(i)) = i;
}

// Pair p as master of surface s at list position k: a pair that uses the
// reversed side gets the reversed tables, made once per surface.
void c3in_link_master(pair3_db& p, surf3_db& s, int k) {
  p.imast = k;
  if (p.mtsur < 0 && !s.bottom) {
    reversed_rows(s.lcseg, s.lcseb, s.nsegm);
    reversed_rows(s.nhseg, s.nhseb, s.nsegm);
    s.bottom = true;
  }
}

// Pair p as slave of surface s at list position k: the pair's per-node
// arrays; heat (in a thermal analysis) needs triangles and nodal areas.
void c3in_link_slave(pair3_db& p, surf3_db& s, int k, bool heat) {
  p.islav = k;
  p.ncnod = s.ncnod;
  p.issdb.allocate(3, s.ncnod);
  p.rssdb.allocate(3, s.ncnod);
  p.vscdb.allocate(2, s.ncnod);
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
    if (s.nsegm <= 0) runend("CSINP3: Surface connectivities are compulsory");
    if (!s.area.allocated()) s.area.allocate(s.ncnod);
  }
}

// Position (from 1) of the surface of that name among the first n of the
// list, with the surface; 0 and null when none.
int c3in_position(std::string_view name, int n, surf3_db*& s) {
  int pos = 0;
  for (s = shead.get(); s && pos < n; s = s->next.get()) {
    ++pos;
    if (cc::same(s->sname, name)) return pos;
  }
  s = nullptr;
  return 0;
}

// The module's lists, readers and texts for the shared block grammar.
struct c3in_block {
  using pair = pair3_db;
  using surf = surf3_db;
  static constexpr cc::block_texts texts{
      .reader = "CINPU3",
      .algorithm = "          *** A L G O R I T H M   3  ***",
      .no_surface = "CINPU4:Specified surface doesn't exist :",
      .no_pair = "CINPU3:Specified pair doesn't exist:",
      .in_use = "NINPU3: surface in use deleted     ",
      .pairs_header = "  C O N T A C T   S U R F A C E S   P A I R S   D A T A ",
  };
  static std::unique_ptr<pair>& headp() { return cont3_db::headp; }
  static std::unique_ptr<surf>& shead() { return cont3_db::shead; }
  static int& npair() { return cont3_db::npair; }
  static int& nsurf() { return cont3_db::nsurf; }
  static double& oldis() { return cont3_db::oldis; }
  static double& ctime() { return cont3_db::ctime; }
  static bool& wear() { return cont3_db::wear; }
  static rvec& wwear() { return cont3_db::wwear; }
  static bool& print_data() { return cont3_db::print_data; }
  static void ini_pairs() { ini_cont3(cont3_db::headp, tailp); }
  static void ini_surfs() { ini_srf3(cont3_db::shead, stail); }
  static void new_pair(std::unique_ptr<pair>& p) { new_pair3(p); }
  static void add_pair(std::unique_ptr<pair> p) { add_pair3(std::move(p), cont3_db::headp, tailp); }
  static void srch_pair(std::string_view name, pair*& anter, pair*& p, bool& found) {
    srch_pair3(cont3_db::headp, anter, p, name, found);
  }
  static void del_pair(pair* anter, pair*& p) { del_pair3(cont3_db::headp, tailp, anter, p); }
  static void srch_srf(std::string_view name, surf*& anter, surf*& s, bool& found) {
    srch3_srf(cont3_db::shead, anter, s, name, found);
  }
  static void del_srf(surf* anter, surf*& s) { del3_srf(cont3_db::shead, stail, anter, s); }
  static void chksu(int nsurm, imat& codes, farray<std::string, 1>& surname, int& tsurf) {
    chksu3(nsurm, codes, surname, tsurf);
  }
  static void cspin(pair& p) { cspin3(p); }
  static void inpco() { inpco3(); }
  static void csinp(int maxve, int iwrit, int npoin, rmat& coord, int oldsr, int oldpr, imat& codes,
                    farray<std::string, 1>& surname, int tsurf, int surdi) {
    csinp3(maxve, iwrit, npoin, coord, oldsr, oldpr, codes, surname, tsurf, surdi);
  }
  // Node-to-triangle contact lives in space.
  static void entry() {
    if (ctrl_db::ndime != 3) runend("CINPU3: CONTACT 3 NEEDS THREE COORDINATE DIMENSIONS (NDIME = 3)");
  }
  static void finish(int /*npoin*/, bool& top, bool& bottom) {
    surtf.deallocate();
    if (cont3_db::npair == 0) {
      cc::line("No pair defined: PAIR_INFO CARD EXPECTED     ");
    } else {
      surtf.allocate(3, cont3_db::npair);
      cc::mark_sides(cont3_db::headp.get(), top, bottom);
    }
    ctrl_db::nconp(3) = cont3_db::npair;
  }
};

// GAPINC of a pair, stored negative; a value that is not positive takes
// the cut-off divided by div.
void c3in_gapinc(pair3_db& p, double defau, double div) {
  p.gapinc = -c_input::getrea("GAPINC", defau, " Maximum Incremental Gap per Step..");
  if (p.gapinc >= 0.0) p.gapinc = p.cutoff / div;
}

// A negative viscosity feeds energy into the contact.
void c3in_check_viscosity(const pair3_db& p) {
  const std::string in = "CSPINP: PAIR " + std::string(trim(p.pname)) + ": ";
  if (!(p.nvisco >= 0.0)) runend(in + "NVISCO MUST NOT BE NEGATIVE, NOT " + cc::shown(p.nvisco));
  if (!(p.tvisco >= 0.0)) runend(in + "TVISCO MUST NOT BE NEGATIVE, NOT " + cc::shown(p.tvisco));
}

constexpr const char* c3in_freq_stop = "CSPINP: FREQ MUST BE AT LEAST 1";

// The normal viscosity of a pair card without NVISCO: the damping of the
// penalty that keeps a node drawn over a faceted tool from chattering on
// it, so that its friction follows the normal force.
constexpr double c3in_nvisco = 2.0;

constexpr cc::surface_texts c3in_surface_texts{
    .nodes = " Nodes in the surface will be read .",
    .density = " Surface density for mass comput..",
    .no_segments = "CSINPT:IMCOD=1 requires nsegm > 0  ",
    .bad_master = "CSINP3: Master Code Must be 1 !!!   ",
    .bad_slave = "CSINPT: SLAVE Code Must be 1 !!!    ",
    .reader = "CSINP3",
};

}  // namespace

void cinpu3(int maxve, int iwrit, int npoin, rmat& coord, bool& top, bool& bottom) {
  cc::read_block<c3in_block>(maxve, iwrit, npoin, coord, top, bottom);
}

void cspin3(pair3_db& p) {
  cc::pair_names(p);
  cc::pair_force_flag(p);
  p.npenal = c_input::getrea("NPENAL", 0.0, "!Normal penalty coeff .............");
  p.tpenal = c_input::getrea("TPENAL", 0.0, "!Tangential penalty coeff .........");
  p.static_ = c_input::getrea("STATIC", 0.0, "!Static Friction coefficient ......");
  p.kinet = c_input::getrea("KINET", 0.0, "!Kinetic Friction coefficient .....");
  p.nvisco = c_input::exists("NVISCO") ? c_input::getrea("NVISCO", c3in_nvisco, "!Normal Viscosity coefficient .....")
                                        : c3in_nvisco;
  p.tvisco = c_input::exists("TVISCO") ? c_input::getrea("TVISCO", 0.0, "!Tangential Viscosity coefficient .") : 0.0;
  c3in_check_viscosity(p);
  cc::pair_cutoff(p, 0.0, "!CUT OFF value for penetration ....");
  c3in_gapinc(p, -p.cutoff / 10.0, 10.0);
  cc::pair_heat(p, 0.0);
  cc::pair_window(p, c3in_freq_stop);
  cc::pair_flags(p);
}

void inpco3() {
  cc::modify_block(
      "INPCO3",
      [](std::string_view name) {
        pair3_db* anter = nullptr;
        pair3_db* p = nullptr;
        bool found = false;
        srch_pair3(headp, anter, p, name, found);
        return p;
      },
      surface_at,
      [](pair3_db& p) {
        cc::modify_values(
            p, "INPCO3", [](pair3_db& q) { c3in_gapinc(q, -q.gapinc, 20.0); }, c3in_freq_stop);
      });
}

void csinp3(int maxve, int iwrit, int npoin, rmat& coord, int oldsr, int oldpr, imat& codes,
            farray<std::string, 1>& surname, int tsurf, int /*surdi*/) {
  // Step 1: new pairs linked to the surfaces that exist already.
  if (oldpr < npair) {
    int k = 0;
    for (pair3_db* p = headp.get(); p; p = p->next.get()) {
      if (++k <= oldpr) continue;
      surf3_db* s = nullptr;
      if (const int pos = c3in_position(p->master, oldsr, s); pos > 0) {
        if (!s->imcod) {
          cc::line("Surface" + std::string(trim(p->master)) + " Cannot be MASTER");
          runend("CSINP3: Surface Cannot be MASTER   ");
        }
        c3in_link_master(*p, *s, pos);
      }
      if (const int pos = c3in_position(p->slave, oldsr, s); pos > 0) {
        if (!s->iscod) {
          cc::line("Surface" + std::string(trim(p->slave)) + " Cannot be SLAVE");
          runend("CSINP3: Surface Cannot be SLAVE    ");
        }
        c3in_link_slave(*p, *s, pos, p->hcont > 0.0);
        if (p->auto_) {
          s->auto_ = true;
          c3in_self_arrays(*s, npoin);
        }
      }
    }
  }

  // Step 2: the surface cards.
  for (;;) {
    if (iwrit > 0) {
      cc::line("----------------");
      cc::blank();
    }
    c_input::listen("CSINP3");
    if (!c_input::exists("ISURF")) {
      c_input::backs = true;
      break;
    }
    std::unique_ptr<surf3_db> s;
    new_surf3(s);
    s->sname = cc::cut(c_input::get_name("ISURF", {.texts = " CONTACT SURFACE: ", .stype = "SURF"}), 30);
    {
      surf3_db* anter = nullptr;
      surf3_db* old = nullptr;
      bool found = false;
      srch3_srf(shead, anter, old, s->sname, found);
      if (found) runend("CSINP3: Surface already defined !!!");
    }
    const std::string name(trim(s->sname));
    int i = 1;
    while (i <= tsurf && !cc::same(surname(i), name)) ++i;
    if (i > tsurf) {
      cc::line(" WARNING: surface " + name + " not defined in any pair");
      runend("CSINP3: More surfaces than expected");
    }
    const int asmaster = codes(1, i), asslave = codes(2, i);

    // The surface parameter card; its defaults follow from the roles.
    c_input::listen("CSINP3");
    double offset = 0.0;
    cc::surface_options(*s, name, asmaster, asslave, iwrit, c3in_surface_texts,
                        [&] { offset = c_input::getrea("OFFSET", 0.0, " Offset along surface normal ....."); });

    csdat3(maxve, iwrit, coord, *s);
    if (s->imcod && s->nsegm >= c3in_max_segments) runend("CSINP3: MASTER SURFACE OF 1000000 TRIANGLES OR MORE");
    ++nsurf;

    // The pairs that use the new surface, in list order.
    int left = asslave;
    for (pair3_db* p = headp.get(); p && left > 0; p = p->next.get())
      if (cc::same(p->slave, name)) {
        --left;
        c3in_link_slave(*p, *s, nsurf, p->hcont > 0.0 || p->rec > 0.0);
      }
    left = asmaster;
    for (pair3_db* p = headp.get(); p && left > 0; p = p->next.get())
      if (cc::same(p->master, name)) {
        --left;
        c3in_link_master(*p, *s, nsurf);
        if (p->auto_) s->auto_ = true;
      }
    if (offset != 0.0) coffs3(offset, coord, *s, npoin);
    if (s->curved) curve3(coord, *s, npoin);
    if (s->auto_) c3in_self_arrays(*s, npoin);
    add3_srf(std::move(s), shead, stail);
  }

  // Step 3: every pair has both its surfaces; all are reported first.
  contact_cards::check_links(headp.get(), nsurf);
}

}  // namespace vosk::cont3_db
