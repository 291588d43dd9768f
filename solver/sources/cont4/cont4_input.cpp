// The contact-4 data block of a strategy: the control card, the blocks that
// modify, delete or add pairs and surfaces, the pair cards and the surface
// cards, the ties of every pair to its master and slave surfaces, the
// reversed copies of masters used from their reverse side and the offset of
// a surface along its normals.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "cont4/cont4_db.h"
#include "cont4/surface_kernels.h"
#include "input/c_input.h"
#include "input/fio.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "input/strip.h"
#include "mainp/contact_cards.h"
#include "mainp/ctrl_db.h"
#include "mainp/esets_db.h"
#include "mainp/npo_db.h"

namespace vosk {

namespace {

// The shared block reader works on the contact data through the adapter c4in_block, whose static
// functions give it this module's lists, card readers and closing step. Pair cards only store
// names and parameters; csinp4 later turns the names into ties. A tie stores the surface's
// position in the surface list in imast or islav and sizes the pair's arrays by the slave's node
// count. New pairs are tied first to surfaces that exist already, then to each surface as its
// cards are read. Positions count from 1 and depend on new surfaces going to the end of the list.
constexpr int c4in_runlog = 55;

void c4in_line(std::string_view text) { contact_cards::line(text); }
void c4in_blank(int n = 1) { contact_cards::blank(n); }

bool c4in_same(std::string_view a, std::string_view b) { return contact_cards::same(a, b); }

std::string c4in_cut(const std::string& s, std::size_t w) { return contact_cards::cut(s, w); }

// Node map of a surface: nr(lcnod(k)) = k, 0 elsewhere.
void c4in_nodemap(surf3_db& s, int npoin) {
  // A map that exists keeps its size, so the node numbers in lcnod must fit the npoin of its first
  // allocation. Clearing it first removes entries of an earlier node list.
  if (!s.nr.allocated()) s.nr.allocate(npoin);
  s.nr.fill(0);
  // With lcnod = 7, 3 this gives nr(7) = 1 and nr(3) = 2. A node listed twice keeps its later
  // position.
  for (int k = 1; k <= s.ncnod; ++k) s.nr(s.lcnod(k)) = k;
}

// Position (from 1) of the surface of that name among the first n of the
// list, with the surface; 0 and null when none.
int c4in_position(std::string_view name, int n, surf3_db*& s) {
  int pos = 0;
  // The caller's pointer is itself the loop variable, so at a match it already holds the surface.
  // The bound n keeps surfaces further down the list out: with n = 2 the third one is not
  // compared.
  for (s = cont4_db::shead.get(); s && pos < n; s = s->next.get()) {
    ++pos;
    if (c4in_same(s->sname, name)) return pos;
  }
  // When the bound ends the loop, s still points to surface n + 1, so it has to be cleared to
  // match the returned 0.
  s = nullptr;
  return 0;
}

// The slave side of a tie: arrays of the pair, and what the pair asks of
// the surface (pressure, self contact, areas for heat transfer).
void c4in_tie_slave(pair3_db& p, surf3_db& s, int pos, int npoin, bool heat) {
  // The surface's node count must be final here, because every per-node array of the pair is sized
  // from it. The nodal cut-offs start at 0; the initial check later fills them with the pair's
  // cut-off.
  p.islav = pos;
  cont4_db::slavearrays_pair3_db(p, s.ncnod, 0.0);
  if (p.press) s.press = true;
  if (p.auto_) {
    s.auto_ = true;
    // A self-contact pair needs the map from node number to list position. One that is already
    // there is kept.
    if (!s.nr.allocated()) c4in_nodemap(s, npoin);
  }
  if (ctrl_db::therm && heat) {
    // Areas come from triangles, so a slave surface given only as a node list cannot take part in
    // heat transfer. The array is only allocated here, not filled.
    if (s.nsegm <= 0) runend("csinp4: Surface connectivities are compulsory");
    if (!s.area.allocated()) s.area.allocate(s.ncnod);
  }
}

// The master side of a tie.
void c4in_tie_master(pair3_db& p, surf3_db& s, int pos) {
  p.imast = pos;
  // A negative mtsur selects the reverse side. The flag bottom is set by the copy routine, so
  // several pairs on one master share a single reversed copy.
  if (p.mtsur < 0 && !s.bottom) cont4_db::reversecopies_surf3_db(s, true);
  if (p.auto_) s.auto_ = true;
}

}  // namespace

// Gives a pair fresh per-node arrays for n slave nodes. Node histories in these arrays are not
// carried over, so calling it again for a pair in use restarts its contact state.
void cont4_db::slavearrays_pair3_db(pair3_db& p, int n, double cut) {
  p.ncnod = n;
  p.issdb.allocate(4, n);
  p.rssdb.allocate(5, n);
  p.prdat.allocate(11, n);
  p.isabletocontact.allocate(n);
  p.isabletocontact.fill(true);
  p.nodeborderintersection.allocate(2, n);
  p.dn.allocate(n);
  // The largest double is also what the grid builds put into dn, so a fresh array looks like one
  // just after a rebuild.
  p.dn.fill(std::numeric_limits<double>::max());
  p.cutoffnodal.allocate(n);
  p.cutoffnodal.fill(cut);
  // The optional arrays are dropped before their flag is tested, so that a pair tied again without
  // the flag does not keep an old array of another size.
  p.presn.deallocate();
  if (p.press) p.presn.allocate(n);
  p.mingp.deallocate();
  if (p.wrink) {
    p.mingp.allocate(n);
    p.mingp.fill(1.0e9);
  }
}

// A triangle 5, 8, 9 becomes 5, 9, 8, which turns its normal round while the original
// connectivities stay as they are. With withlcseb false the reversed connectivities are left alone
// and only the two side tables are copied.
void cont4_db::reversecopies_surf3_db(surf3_db& s, bool withlcseb) {
  // Exchanging vertices 2 and 3 of a triangle exchanges its sides 2 and 3.
  if (withlcseb) reversed_rows(s.lcseg, s.lcseb, s.nsegm);
  // These tables are indexed by triangle side, so their rows must be exchanged in step with the
  // vertices; otherwise side 2 would lead to what belongs to side 3.
  reversed_rows(s.nhseg, s.nhseb, s.nsegm);
  reversed_rows(s.nhsegside, s.nhsebside, s.nsegm);
  s.bottom = true;
}

void cont4_db::chksu4(int nsurm, imat& codes, farray<std::string, 1>& surname, int& tsurf) {
  surface_uses(headp.get(), nsurm, codes, surname, tsurf);
}

namespace {

// The normal damping of a pair card without NVISCO: it keeps a sheet drawn
// over a faceted radius from chattering on it, so that the friction follows
// the normal force.
constexpr double c4in_nvisco_default = 2.0;

// NVISCO of a pair card (default dflt), not negative.
void c4in_nvisco(pair3_db& p, double dflt) {
  p.nvisco = c_input::getrea("NVISCO", dflt, " Normal Viscosity coefficient .....");
  // The test is written as a negated condition so that a NaN or an infinite value also stops the
  // run. Zero is accepted.
  if (!(std::isfinite(p.nvisco) && p.nvisco >= 0.0))
    runend("CSPINP: PAIR " + std::string(trim(p.pname)) + ": NVISCO MUST NOT BE NEGATIVE, NOT " +
           contact_cards::shown(p.nvisco));
}

}  // namespace

// The names are read first because the error text of NVISCO quotes the pair's name.
void cont4_db::cspin4(pair3_db& p) {
  contact_cards::pair_names(p);
  contact_cards::pair_force_flag(p);

  p.npenal = c_input::getrea("NPENAL", 0.0, "!Normal penalty coeff .............");
  p.tpenal = c_input::getrea("TPENAL", 0.0, "!Tangential penalty coeff..........");
  c4in_nvisco(p, c4in_nvisco_default);
  p.static_ = c_input::getrea("STATIC", 0.0, "!Static Friction coefficient ......");
  // The static value just read is the default, so the order of these two lines matters: STATIC
  // 0.12 alone gives 0.12 for both coefficients.
  p.kinet = c_input::getrea("KINET", p.static_, " Kinetic Friction coefficient .....");
  contact_cards::pair_cutoff(p, 1.0e9, " CUT OFF value for penetration.....");
  contact_cards::pair_heat(p, 0.5);
  contact_cards::pair_window(p, nullptr);
  contact_cards::pair_flags(p);
}

// Reads one card per pair until ENDPAI. Each card must name a pair that is already in the list; an
// unknown name stops the run.
void cont4_db::inpco4() {
  c4in_blank(2);
  c4in_line("     Modified Contact Parameters");
  c4in_blank();
  c_input::listen("INPCO4");
  if (!c_input::exists("PAIRIN")) runend("inpco4: PAIR_INFO card expected !!!");
  for (;;) {
    c_input::listen("INPCO4");
    if (c_input::exists("ENDPAI")) break;
    const std::string name =
        c4in_cut(c_input::get_name("IPAIR", {.texts = "! PAIR to be modified ", .stype = "PAIR"}), 30);
    pair3_db* anter = nullptr;
    pair3_db* p = nullptr;
    bool found = false;
    srch_pair3(headp, anter, p, name, found);
    if (!found) {
      c4in_line(" pair " + std::string(trim(name)) + " DOES NOT exist ");
      runend("inpco4: Non-existing pair to modify");
    }
    // The pair's present damping is passed as the default, so a card without NVISCO leaves it
    // unchanged.
    contact_cards::modify_values(
        *p, "inpco4", [](pair3_db& q) { c4in_nvisco(q, q.nvisco); }, nullptr);
    // An allocated issdb shows that the pair is tied and ncnod is valid. An untied pair only gets
    // the flag here, and its array is allocated when it is tied. If a card holds both words, PRESS
    // wins.
    if (c_input::exists("PRESS")) {
      // Pressure switched on for a pair tied without it gets its array.
      if (!p->press && !p->presn.allocated() && p->issdb.allocated()) p->presn.allocate(p->ncnod);
      // Set after the allocation test, which needs the old value of the flag.
      p->press = true;
    } else if (c_input::exists("NOPRES") && p->press) {
      p->press = false;
      p->presn.deallocate();
    }
  }
}

// Runs in two stages: new pairs are matched with the first oldsr surfaces, then surface cards are
// read until a card without ISURF. A name not found in the first stage is left for the second, and
// check_links runs once both are done.
void cont4_db::csinp4(int maxve, int iwrit, int npoin, rmat& coord, int oldsr, int oldpr, imat& codes,
                      farray<std::string, 1>& surname, int& tsurf, int surdi) {
  // New pairs tied to the surfaces that exist already.
  {
    int k = 0;
    for (pair3_db* p = headp.get(); p; p = p->next.get()) {
      // Pairs from earlier blocks keep their ties: with oldpr = 2 the work starts at the third
      // pair.
      if (++k <= oldpr) continue;
      surf3_db* s = nullptr;
      if (const int pos = c4in_position(p->master, oldsr, s); pos > 0) {
        // An existing surface can take only the roles its own card declared, even if no pair used
        // them at that time.
        if (!s->imcod) {
          c4in_line("Surface" + std::string(trim(p->master)) + " Cannot be MASTER");
          runend("csinp4: Surface Cannot be MASTER   ");
        }
        c4in_tie_master(*p, *s, pos);
      }
      if (const int pos = c4in_position(p->slave, oldsr, s); pos > 0) {
        if (!s->iscod) {
          c4in_line("Surface" + std::string(trim(p->slave)) + " Cannot be SLAVE");
          runend("csinp4: Surface Cannot be SLAVE    ");
        }
        c4in_tie_slave(*p, *s, pos, npoin, p->hcont > 0.0);
      }
    }
  }

  for (;;) {
    if (iwrit > 0) {
      c4in_line("----------------");
      c4in_blank();
    }
    c_input::listen("CSINP4");
    if (!c_input::exists("ISURF")) {
      // The card belongs to the next reader, so it is put back to be read again.
      c_input::backs = true;
      break;
    }
    std::unique_ptr<surf3_db> s;
    new_surf3(s);
    s->sname = c4in_cut(c_input::get_name("ISURF", {.texts = " CONTACT SURFACE: ", .stype = "SURF"}), 128);
    surf3_db* old = nullptr;
    getpointertosurface_surf3_db(s->sname, old);
    if (old) runend("csinp4: Surface already defined !!!");
    const std::string name(trim(s->sname));

    int i = 1;
    while (i <= tsurf && !c4in_same(surname(i), name)) ++i;
    // The search leaves i at tsurf + 1 when no name matches: with three names in the table, i is 4
    // and becomes the new last entry if there is room.
    if (i > tsurf) {
      // A surface no pair names takes a free place of the table.
      if (tsurf >= surdi || tsurf >= surname.size()) runend("csinp4: More surfaces than expected");
      tsurf = i;
      surname(i) = c4in_cut(name, 30);
      // Zero uses make both roles false below and end both tie loops before they start.
      codes(1, i) = codes(2, i) = 0;
      c4in_line(" WARNING: surface " + name + " not defined in any pair");
    }
    // Row 1 of codes holds how many pairs use the surface as master, row 2 how many use it as
    // slave. The tie loops below count down from the same numbers.
    const bool asmaster = codes(1, i) > 0, asslave = codes(2, i) > 0;

    // The data card, its defaults following from the roles.
    c_input::listen("CSINP4");
    const auto say = [&](bool yes, const char* y, const char* n) {
      if (iwrit > 0) c4in_line(std::string(12, ' ') + (yes ? y : n));
    };
    // By default a surface used only as slave gets WRITE 0, NCNOD 1 and NSEGM 0; one used only as
    // master gets 1, 0 and 1; one used in both roles gets 0, 0 and 1.
    const int write = c_input::getint("WRITE", asmaster && !asslave ? 1 : 0, " Save surface for Post-Processing..");
    say(write == 1, "WILL be saved for post-Processing ", "WILL NOT be saved for post-Processing");
    const int ncnod = c_input::getint("NCNOD", asslave && !asmaster ? 1 : 0, " Nodes in the surface will be read .");
    say(ncnod > 0, "List of node will be read ", "No list of nodes expected");
    // This default looks at the values just read, not at the roles alone. A slave-only surface
    // whose card sets NCNOD to 0 therefore gets connectivities instead of a node list.
    const int nsegm =
        c_input::getint("NSEGM", asmaster || ncnod == 0 || write == 1 ? 1 : 0, " Segments of surface will be read..");
    say(nsegm > 0, "Connectivities will be read ", "No connectivities expected");
    const int imcod = c_input::getint("IMCOD", asmaster ? 1 : 0, " Code for master surface ..........");
    say(imcod == 1, "Will act as MASTER for some pair", "Will not act as MASTER for any pair");
    const int iscod = c_input::getint("ISCOD", asslave ? 1 : 0, " Code for slave surface ...........");
    say(iscod == 1, "Will act as SLAVE for some pair", "Will not act as SLAVE for any pair");
    s->density = c_input::getrea("DENSIT", 0.0, " Surface density for mass comput..");
    // 0 gives the surface no contact mass; a negative one would take mass away.
    if (!(s->density >= 0.0))
      runend("CSINP4: SURFACE " + name + ": DENSIT MUST NOT BE NEGATIVE, NOT " +
             std::string(strip(fmt::G(s->density, 14, 5))));
    const double offset = c_input::getrea("OFFSET", 0.0, " Offset along surface normal .....");
    s->curved = c_input::exists("CURVED");
    if (s->curved) c4in_line(std::string(12, ' ') + "Surface will be treated as CURVED");
    s->confor = c_input::exists("CONFOR");
    if (s->confor) c4in_line(std::string(12, ' ') + "Surface will be supposed CONFORMING");

    if (imcod == 1 && nsegm == 0) runend("CSINPT:IMCOD=1 requires nsegm > 0  ");
    // A role that a pair needs but the card denies stops the run. A role that the card grants and
    // no pair uses yet only gives a warning, since pairs of a later block may be tied to it.
    if (imcod != 1 && asmaster) {
      c4in_line(" Bad Master Code for surface" + name);
      runend("csinp4: Master Code Must be 1 !!!   ");
    }
    if (imcod == 1 && !asmaster) {
      c4in_line(" Warning Master Code for surface " + name + " set= 1");
      c4in_line(std::string(14, ' ') + "but is not as master in any pair");
    }
    if (iscod == 1 && !asslave) {
      c4in_line(" Warning SLAVE Code for surface" + name + " set= 1");
      c4in_line(std::string(14, ' ') + "but is not as SLAVE in any pair");
    }
    if (iscod != 1 && asslave) {
      c4in_line(" Bad SLAVE Code for surface" + name);
      runend("CSINPT: SLAVE Code Must be 1 !!!    ");
    }
    s->iwrit = write == 1;
    if (write == 1 && nsegm == 0) {
      c4in_line(" Sorry, NSEGM must be > 0 to save surface for visualization");
      s->iwrit = false;
    }
    // Stored before csdat4 is called, which receives them inside the surface.
    s->ncnod = ncnod;
    s->nsegm = nsegm;
    s->imcod = imcod == 1;
    s->iscod = iscod == 1;

    // Properties.
    c_input::listen("CSINP4");
    if (c_input::exists("PROPER")) {
      const auto prop = [](const char* kw) {
        return c4in_cut(c_input::get_name(kw, {.texts = " CONTACT SURFACE: "}), 30);
      };
      s->surfacetype = prop("TYPE");
      s->movement = prop("MOVEMENT");
      s->linkedto = prop("LINKEDTO");
      const std::string d = cont4_db::trimmed_both(prop("DEFORMABLE"));
      // Other text, including none, leaves the surface not deformable.
      s->deformable = d == "TRUE" || d == "YES";
    } else {
      // The card was not a PROPER card, so it is put back, and the type follows from the first
      // five letters of the name in upper case: blank_01 gives BLANK, punch gives TOOL.
      c_input::backs = true;
      std::string head = c4in_cut(name, 5);
      c_input::upcase(head);
      s->surfacetype = head == "BLANK" ? "BLANK" : "TOOL";
    }

    // Must come before the ties, which size the slave arrays from the node count and build the
    // node map from the node list.
    csdat4(maxve, iwrit, coord, *s);
    // The surface joins the list only at the end of this pass, but nsurf is already the position
    // it will get there, and the ties store that number.
    ++nsurf;

    // Ties of the pairs that use the surface.
    int left = codes(2, i);
    // The counter ends the walk as soon as all counted uses are tied. A self-contact pair is met
    // in both loops and so gets both ties to the same surface.
    for (pair3_db* p = headp.get(); p && left > 0; p = p->next.get())
      if (c4in_same(p->slave, name)) {
        --left;
        c4in_tie_slave(*p, *s, nsurf, npoin, p->hcont > 0.0 || p->rec > 0.0);
      }
    left = codes(1, i);
    for (pair3_db* p = headp.get(); p && left > 0; p = p->next.get())
      if (c4in_same(p->master, name)) {
        --left;
        c4in_tie_master(*p, *s, nsurf);
      }
    if (offset != 0.0) coffs4(offset, coord, *s, npoin);
    // The ties above may have set auto_, so this test has to follow them.
    if (s->auto_) c4in_nodemap(*s, npoin);
    // Ownership passes to the list here, so s must not be used after this line.
    add3_srf(std::move(s), shead, stail);
  }

  // Every pair has both its surfaces.
  contact_cards::check_links(headp.get(), nsurf);
}

// The surface is const here: only coordinates in x are changed, so node lists, connectivities and
// ties made earlier stay valid.
void cont4_db::coffs4(double offset, rmat& x, const surf3_db& surf, int np) {
  offset_surface_nodes(offset, npo_db::coora, surf.lcseg, surf.nsegm, np, x);
}

namespace {

// The module's lists, readers and texts for the shared block grammar.
struct c4in_block {
  using pair = pair3_db;
  using surf = surf3_db;
  static constexpr contact_cards::block_texts texts{
      .reader = "CINPU4",
      .algorithm = "          *** A L G O R I T H M   3  ***",
      .no_surface = "CINPU4:Specified surface doesn't exist :",
      .no_pair = "cinpu4:Specified pair doesn't exist: ",
      .in_use = "NINPU3: surface in use deleted     ",
      .pairs_header = "  C O N T A C T   S U R F A C E S   P A I R S   D A T A",
  };
  // The accessors return references, so the shared reader changes the module's own lists and
  // counters rather than copies.
  static std::unique_ptr<pair>& headp() { return cont4_db::headp; }
  static std::unique_ptr<surf>& shead() { return cont4_db::shead; }
  static int& npair() { return cont4_db::npair; }
  static int& nsurf() { return cont4_db::nsurf; }
  static double& oldis() { return cont4_db::oldis; }
  static double& ctime() { return cont4_db::ctime; }
  static bool& wear() { return cont4_db::wear; }
  static rvec& wwear() { return npo_db::wwear; }
  static bool& print_data() { return cont4_db::print_data; }
  static void ini_pairs() { cont4_db::ini_cont3(cont4_db::headp, cont4_db::tailp); }
  static void ini_surfs() { cont4_db::ini_srf3(cont4_db::shead, cont4_db::stail); }
  static void new_pair(std::unique_ptr<pair>& p) { cont4_db::new_pair3(p); }
  static void add_pair(std::unique_ptr<pair> p) { cont4_db::add_pair3(std::move(p), cont4_db::headp, cont4_db::tailp); }
  static void srch_pair(std::string_view name, pair*& anter, pair*& p, bool& found) {
    cont4_db::srch_pair3(cont4_db::headp, anter, p, name, found);
  }
  static void del_pair(pair* anter, pair*& p) { cont4_db::del_pair3(cont4_db::headp, cont4_db::tailp, anter, p); }
  static void srch_srf(std::string_view name, surf*& anter, surf*& s, bool& found) {
    cont4_db::srch3_srf(cont4_db::shead, anter, s, name, found);
  }
  static void del_srf(surf* anter, surf*& s) { cont4_db::del3_srf(cont4_db::shead, cont4_db::stail, anter, s); }
  static void chksu(int nsurm, imat& codes, farray<std::string, 1>& surname, int& tsurf) {
    cont4_db::chksu4(nsurm, codes, surname, tsurf);
  }
  static void cspin(pair& p) { cont4_db::cspin4(p); }
  static void inpco() { cont4_db::inpco4(); }
  static void csinp(int maxve, int iwrit, int npoin, rmat& coord, int oldsr, int oldpr, imat& codes,
                    farray<std::string, 1>& surname, int& tsurf, int surdi) {
    cont4_db::csinp4(maxve, iwrit, npoin, coord, oldsr, oldpr, codes, surname, tsurf, surdi);
  }
  // Contact 4 has nothing to do at this hook, but the shared reader's interface still asks for it.
  static void entry() {}
  static void finish(int npoin, bool& top, bool& bottom) {
    // The number of pairs may have changed in the block, so the table is rebuilt with one column
    // per pair and its old contents are dropped. Without pairs it stays unallocated.
    cont4_db::surtf.deallocate();
    if (cont4_db::npair != 0) {
      cont4_db::surtf.allocate(3, cont4_db::npair);
      contact_cards::mark_sides(cont4_db::headp.get(), top, bottom);
      // These flags cover all nodes of the model, unlike the pair's own array of the same name,
      // and start as true again after each block that leaves pairs.
      npo_db::isabletocontact.deallocate();
      npo_db::isabletocontact.allocate(npoin);
      npo_db::isabletocontact.fill(true);
    } else {
      c4in_line("No pair defined: PAIR_INFO CARD EXPECTED     ");
      // A contact block without pairs computes no contact and writes no
      // contact files: say so where the run's messages are read.
      const std::string w = " WARNING: contact block without pairs: no contact 4 is computed (PAIR_INFO card expected)";
      wline(c4in_runlog, w);
      fio::screen(w);
    }
    // Written in both cases, so a block that deletes the last pair also sets the count to zero.
    ctrl_db::nconp(5) = cont4_db::npair;
  }
};

}  // namespace

void cont4_db::cinpu4(int maxve, int iwrit, int npoin, rmat& coord, bool& top, bool& bottom) {
  contact_cards::read_block<c4in_block>(maxve, iwrit, npoin, coord, top, bottom);
}

}  // namespace vosk
