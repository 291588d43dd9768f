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
#include "mainp/ctrl_db.h"
#include "mainp/esets_db.h"
#include "mainp/npo_db.h"

namespace vosk {

namespace {

constexpr int c4in_runlog = 55;

void c4in_line(std::string_view text) { wline(lispa0::lures, text); }
void c4in_blank(int n = 1) {
  for (int i = 0; i < n; ++i) wline(lispa0::lures, "");
}

bool c4in_same(std::string_view a, std::string_view b) { return trim(a) == trim(b); }

std::string c4in_cut(const std::string& s, std::size_t w) { return s.substr(0, std::min(s.size(), w)); }

// The side code of the word that follows the surface name of keyword kw on
// the current card, with the word it is shown as: BOTTOM -2, REVERS -1,
// TOP 2, anything else (no word too) 1, shown as CENTER.
int c4in_side(int pos, std::string& shown) {
  // A quoted or numeric name sits in the keyword's own number slot; a plain
  // word name is the word after the keyword.
  const int at = lispa0::param(pos) != 0.0 ? pos + 1 : pos + 2;
  std::string w = at <= lispa0::nwopa && at <= lispa0::maxpos ? lispa0::words(at) : std::string();
  w = c4in_cut(w, 6);
  if (w == "BOTTOM" || w == "REVERS" || w == "TOP") {
    shown = w;
    return w == "BOTTOM" ? -2 : w == "REVERS" ? -1 : 2;
  }
  shown = "CENTER";
  return 1;
}

// The cut-off warning, on the listing, the run log and the screen.
void c4in_cutoff_warning(const pair3_db& p) {
  const std::string w = " Warning: CUTOFF value is bigger than 10mm in pair: " + std::string(trim(p.pname)) +
                        ". Please check it.";
  wline(lispa0::lures, w);
  wline(c4in_runlog, w);
  fio::screen(w);
}

// Values that no pair can work with stop at its card, naming the pair: a
// normal penalty that is not positive pulls the surfaces together or lets
// them pass through each other, a tangential one that is not positive
// drives the slip or divides by zero, a negative friction coefficient
// drives the slip, and a window that ends before it starts leaves the pair
// never active.
void c4in_check_pair(const pair3_db& p, const std::string& who) {
  const std::string in = who + ": PAIR " + std::string(trim(p.pname)) + ": ";
  const auto shown = [](double v) { return std::string(strip(fmt::G(v, 14, 5))); };
  const auto positive = [&](const char* key, double v) {
    if (!(std::isfinite(v) && v > 0.0)) runend(in + key + " MUST BE POSITIVE, NOT " + shown(v));
  };
  const auto not_negative = [&](const char* key, double v) {
    if (!(std::isfinite(v) && v >= 0.0)) runend(in + key + " MUST NOT BE NEGATIVE, NOT " + shown(v));
  };
  positive("NPENAL", p.npenal);
  positive("TPENAL", p.tpenal);
  not_negative("STATIC", p.static_);
  not_negative("KINET", p.kinet);
  if (p.end < p.start) runend(in + "END " + shown(p.end) + " IS BEFORE START " + shown(p.start));
}

// Node map of a surface: nr(lcnod(k)) = k, 0 elsewhere.
void c4in_nodemap(surf3_db& s, int npoin) {
  if (!s.nr.allocated()) s.nr.allocate(npoin);
  s.nr.fill(0);
  for (int k = 1; k <= s.ncnod; ++k) s.nr(s.lcnod(k)) = k;
}

// Position (from 1) of the surface of that name among the first n of the
// list, with the surface; 0 and null when none.
int c4in_position(std::string_view name, int n, surf3_db*& s) {
  int pos = 0;
  for (s = cont4_db::shead.get(); s && pos < n; s = s->next.get()) {
    ++pos;
    if (c4in_same(s->sname, name)) return pos;
  }
  s = nullptr;
  return 0;
}

// The slave side of a tie: arrays of the pair, and what the pair asks of
// the surface (pressure, self contact, areas for heat transfer).
void c4in_tie_slave(pair3_db& p, surf3_db& s, int pos, int npoin, bool heat) {
  p.islav = pos;
  cont4_db::slavearrays_pair3_db(p, s.ncnod, 0.0);
  if (p.press) s.press = true;
  if (p.auto_) {
    s.auto_ = true;
    if (!s.nr.allocated()) c4in_nodemap(s, npoin);
  }
  if (ctrl_db::therm && heat) {
    if (s.nsegm <= 0) runend("csinp4: Surface connectivities are compulsory");
    if (!s.area.allocated()) s.area.allocate(s.ncnod);
  }
}

// The master side of a tie.
void c4in_tie_master(pair3_db& p, surf3_db& s, int pos) {
  p.imast = pos;
  if (p.mtsur < 0 && !s.bottom) cont4_db::reversecopies_surf3_db(s, true);
  if (p.auto_) s.auto_ = true;
}

}  // namespace

void cont4_db::slavearrays_pair3_db(pair3_db& p, int n, double cut) {
  p.ncnod = n;
  p.issdb.allocate(4, n);
  p.rssdb.allocate(5, n);
  p.prdat.allocate(11, n);
  p.isabletocontact.allocate(n);
  p.isabletocontact.fill(true);
  p.nodeborderintersection.allocate(2, n);
  p.dn.allocate(n);
  p.dn.fill(std::numeric_limits<double>::max());
  p.cutoffnodal.allocate(n);
  p.cutoffnodal.fill(cut);
  p.presn.deallocate();
  if (p.press) p.presn.allocate(n);
  p.mingp.deallocate();
  if (p.wrink) {
    p.mingp.allocate(n);
    p.mingp.fill(1.0e9);
  }
}

void cont4_db::reversecopies_surf3_db(surf3_db& s, bool withlcseb) {
  // Exchanging vertices 2 and 3 of a triangle exchanges its sides 2 and 3.
  if (withlcseb) reversed_rows(s.lcseg, s.lcseb, s.nsegm);
  reversed_rows(s.nhseg, s.nhseb, s.nsegm);
  reversed_rows(s.nhsegside, s.nhsebside, s.nsegm);
  s.bottom = true;
}

void cont4_db::chksu4(int nsurm, imat& codes, farray<std::string, 1>& surname, int& tsurf) {
  surface_uses(headp.get(), nsurm, codes, surname, tsurf);
}

void cont4_db::cspin4(pair3_db& p) {
  p.pname = c4in_cut(c_input::get_name("IPAIR", {.texts = "!  PAIR NAME:", .stype = "PAIR"}), 30);
  esets_db::add_name(p.pname, 4);

  int pos = 0;
  std::string shown;
  if (!c_input::exists("SLAVE", pos)) runend("CSPINP: Slave surface not defined !");
  p.slave = c4in_cut(c_input::get_name("SLAVE", {.stype = "SURF"}), 30);
  p.slsur = c4in_side(pos, shown);
  c4in_line(std::string(9, ' ') + "Slave surface :" + std::string(trim(p.slave)) + "  Surface posit.:" + shown);
  if (!c_input::exists("MASTER", pos)) runend("CSPINP: Master surface not defined!");
  p.master = c4in_cut(c_input::get_name("MASTER", {.stype = "SURF"}), 30);
  p.mtsur = c4in_side(pos, shown);
  c4in_line("         Master surface:" + std::string(trim(p.master)) + "         Surface posit.:" + shown);

  p.auto_ = c4in_same(p.master, p.slave) && p.mtsur == p.slsur;
  p.indcon = c_input::getint("INDCON", 0, "!Contact forces flag ..............");
  if (p.auto_ && p.indcon != 0) {
    p.indcon = 0;
    c4in_line(std::string(15, ' ') + "WARNING For SELF Contact Forces must be applied");
    c4in_line(std::string(15, ' ') + " on BOTH surfaces, CHANGED");
  }
  if (p.indcon == 1) {
    c4in_line(std::string(15, ' ') + "Contact Forces applied on SLAVE surface ONLY");
  } else if (p.indcon == 2) {
    c4in_line(std::string(15, ' ') + "Contact Forces applied on MASTER surface ONLY");
  } else {
    p.indcon = 0;
    c4in_line(std::string(15, ' ') + "Contact Forces applied on BOTH surfaces");
  }

  p.npenal = c_input::getrea("NPENAL", 0.0, "!Normal penalty coeff .............");
  p.tpenal = c_input::getrea("TPENAL", 0.0, "!Tangential penalty coeff..........");
  p.static_ = c_input::getrea("STATIC", 0.0, "!Static Friction coefficient ......");
  p.kinet = c_input::getrea("KINET", p.static_, " Kinetic Friction coefficient .....");
  const double cut = c_input::getrea("CUTOFF", 1.0e9, " CUT OFF value for penetration.....");
  // A negative value would be stored as a positive cut-off, which classes
  // every penetration as beyond it and silently switches the pair off.
  if (cut < 0.0) runend("CSPINP: CUTOFF MUST NOT BE NEGATIVE");
  p.cutoff = -cut;
  if (cut >= 0.01) c4in_cutoff_warning(p);
  if (p.cutoff == 0.0) p.cutoff = -1.0e9;

  if (ctrl_db::therm) {
    p.hcont = c_input::getrea("HCONT", 0.0, " H factor for heat conduction......");
    p.econt = c_input::getrea("EHCON", 1.0, " Exponent for heat conduction......");
    p.hv = c_input::getrea("VICKH", 1.0, " Vickers  hardness ................");
    p.rec = c_input::getrea("EFFUS", 0.5, " Relative Effusivity (Slave).......");
  } else {
    p.hcont = p.econt = p.hv = p.rec = 0.0;
  }
  p.start = c_input::getrea("START", 0.0, " Activation time ..................");
  p.end = c_input::getrea("END", 1.0e9, " Deactivation time  ...............");
  p.freq = c_input::getint("FREQ", p.auto_ ? 1000 : 10000, " Frequency of global search .......");
  c4in_check_pair(p, "CSPINP");

  p.cpress = c_input::exists("CPRESS");
  p.press = c_input::exists("PRESS") || p.cpress;
  if (p.press) c4in_line(std::string(15, ' ') + "Contact pressure will be computed");
  p.wrink = c_input::exists("WRINKL");
  if (p.wrink) c4in_line(std::string(15, ' ') + "Wrinkle control will be performed");
  p.prev = false;
  c4in_blank(3);
}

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
    p->indcon = c_input::getint("INDCON", p->indcon, " Contact formulation flag .........");
    c4in_line(std::string(12, ' ') + "0 flexible-flexible ");
    c4in_line(std::string(12, ' ') + "1 flexible-rigid    ");
    p->npenal = c_input::getrea("NPENAL", p->npenal, " Normal penalty coeff .............");
    p->tpenal = c_input::getrea("TPENAL", p->tpenal, " Tangential penalty coeff..........");
    const bool newstatic = c_input::exists("STATIC");
    p->static_ = c_input::getrea("STATIC", p->static_, " Static Friction coefficient ......");
    if (newstatic) p->kinet = p->static_;
    p->kinet = c_input::getrea("KINET", p->kinet, " Kinetic Friction coefficient .....");
    if (ctrl_db::therm) {
      p->hcont = c_input::getrea("HCONT", p->hcont, " H factor for heat conduction......");
      p->econt = c_input::getrea("EHCON", p->econt, " Exponent for heat conduction......");
      p->hv = c_input::getrea("VICKH", p->hv, " Vickers  hardness ................");
      p->rec = c_input::getrea("EFFUS", p->rec, " Relative Effusivity (Slave).......");
    }
    p->start = c_input::getrea("START", p->start, " Activation time ..................");
    p->end = c_input::getrea("END", p->end, " Deactivation time  ...............");
    const double cut = c_input::getrea("CUTOFF", -p->cutoff, " CUT OFF value for penetration.....");
    p->cutoff = -cut;
    if (cut >= 0.01) c4in_cutoff_warning(*p);
    if (p->cutoff >= 0.0) p->cutoff = -1.0e9;
    p->freq = c_input::getint("FREQ", p->freq, " Frequency of global search .......");
    c4in_check_pair(*p, "inpco4");
    if (c_input::exists("PRESS")) {
      // Pressure switched on for a pair tied without it gets its array.
      if (!p->press && !p->presn.allocated() && p->issdb.allocated()) p->presn.allocate(p->ncnod);
      p->press = true;
    } else if (c_input::exists("NOPRES") && p->press) {
      p->press = false;
      p->presn.deallocate();
    }
  }
}

void cont4_db::csinp4(int maxve, int iwrit, int npoin, rmat& coord, int oldsr, int oldpr, imat& codes,
                      farray<std::string, 1>& surname, int& tsurf, int surdi) {
  // New pairs tied to the surfaces that exist already.
  {
    int k = 0;
    for (pair3_db* p = headp.get(); p; p = p->next.get()) {
      if (++k <= oldpr) continue;
      surf3_db* s = nullptr;
      if (const int pos = c4in_position(p->master, oldsr, s); pos > 0) {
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
    if (i > tsurf) {
      // A surface no pair names takes a free place of the table.
      if (tsurf >= surdi || tsurf >= surname.size()) runend("csinp4: More surfaces than expected");
      tsurf = i;
      surname(i) = c4in_cut(name, 30);
      codes(1, i) = codes(2, i) = 0;
      c4in_line(" WARNING: surface " + name + " not defined in any pair");
    }
    const bool asmaster = codes(1, i) > 0, asslave = codes(2, i) > 0;

    // The data card, its defaults following from the roles.
    c_input::listen("CSINP4");
    const auto say = [&](bool yes, const char* y, const char* n) {
      if (iwrit > 0) c4in_line(std::string(12, ' ') + (yes ? y : n));
    };
    const int write = c_input::getint("WRITE", asmaster && !asslave ? 1 : 0, " Save surface for Post-Processing..");
    say(write == 1, "WILL be saved for post-Processing ", "WILL NOT be saved for post-Processing");
    const int ncnod = c_input::getint("NCNOD", asslave && !asmaster ? 1 : 0, " Nodes in the surface will be read .");
    say(ncnod > 0, "List of node will be read ", "No list of nodes expected");
    const int nsegm = c_input::getint("NSEGM", asmaster || ncnod == 0 || write == 1 ? 1 : 0,
                                      " Segments of surface will be read..");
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
      s->deformable = d == "TRUE" || d == "YES";
    } else {
      c_input::backs = true;
      std::string head = c4in_cut(name, 5);
      c_input::upcase(head);
      s->surfacetype = head == "BLANK" ? "BLANK" : "TOOL";
    }

    csdat4(maxve, iwrit, coord, *s);
    ++nsurf;

    // Ties of the pairs that use the surface.
    int left = codes(2, i);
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
    if (s->auto_) c4in_nodemap(*s, npoin);
    add3_srf(std::move(s), shead, stail);
  }

  // Every pair has both its surfaces.
  bool missing = false;
  for (const pair3_db* p = headp.get(); p; p = p->next.get()) {
    const std::string pn(trim(p->pname));
    if (p->imast < 1 || p->imast > nsurf) {
      missing = true;
      const std::string m(trim(p->master));
      c4in_line(" master surface " + m + " asssociated to pair " + pn + " does NOT exists");
      wline(c4in_runlog, " master surface" + m + " associated to pair" + pn + " does NOT exists");
    }
    if (p->islav < 1 || p->islav > nsurf) {
      missing = true;
      const std::string line = " slave surface " + std::string(trim(p->slave)) + " associated to pair " + pn +
                               " does NOT exists";
      c4in_line(line);
      wline(c4in_runlog, line);
    }
  }
  if (missing) runend("CSINPT: contact surface missing   ");
}

void cont4_db::coffs4(double offset, rmat& x, const surf3_db& surf, int np) {
  offset_surface_nodes(offset, npo_db::coora, surf.lcseg, surf.nsegm, np, x);
}

void cont4_db::cinpu4(int maxve, int iwrit, int npoin, rmat& coord, bool& top, bool& bottom) {
  if (npair == 0) ini_cont3(headp, tailp);
  if (nsurf == 0) ini_srf3(shead, stail);
  if (npair == 0 || nsurf == 0) oldis = 0.0;

  // Control card.
  c_input::listen("CINPU4");
  if (c_input::exists("CONTRO")) {
    if (iwrit != 0) {
      c4in_blank(2);
      c4in_line("          *** D A T A   F O R   C O N T A C T ***");
      c4in_blank();
      c4in_line("          *** A L G O R I T H M   3  ***");
      c4in_blank(2);
    }
    ctime = 0.0;
    if (c_input::exists("DTIME")) {
      ctime = c_input::getrea("DTIME", 0.0, " Dtime to compute penalty param. ..");
      if (ctime == 0.0) ctime = -1.0;
    }
    wear = c_input::exists("WEARIN");
    if (wear) c4in_line(std::string(15, ' ') + "Work due to Friction will be computed");
    npo_db::wwear.deallocate();
    npo_db::wwear.allocate(npoin);
    int pos = 0;
    double value = 0.0;
    print_data = c_input::exists("IWRIC", pos, value) && value == 1.0;
  } else {
    c_input::backs = true;
  }

  c_input::listen("CINPU4");
  if (c_input::exists("MODIFY"))
    inpco4();
  else
    c_input::backs = true;

  const int surfaces_before = nsurf;
  bool deleted = false;
  c_input::listen("CINPU4");
  if (c_input::exists("DELSUR")) {
    c4in_line(" Deleted surfaces ");
    c4in_blank();
    for (;;) {
      c_input::listen("CINPU4");
      if (c_input::exists("ENDDEL")) break;
      const std::string name =
          c4in_cut(c_input::get_name("", {.texts = "! Surface to delete ", .posin = 1, .stype = "SURF"}), 30);
      surf3_db* anter = nullptr;
      surf3_db* s = nullptr;
      bool found = false;
      srch3_srf(shead, anter, s, name, found);
      if (found) {
        del3_srf(shead, stail, anter, s);
        --nsurf;
        int st = 0;
        esets_db::delete_name(name, 5, &st);
        deleted = true;
      } else {
        c4in_line(fmt::ld("CINPU4:Specified surface doesn't exist :", std::string(trim(name))));
      }
    }
  } else {
    c_input::backs = true;
  }

  c_input::listen("CINPU4");
  if (c_input::exists("DELPAI")) {
    c4in_line(" Deleted pairs ");
    c4in_blank();
    for (;;) {
      c_input::listen("CINPU4");
      if (c_input::exists("ENDDEL")) break;
      const std::string name =
          c4in_cut(c_input::get_name("", {.texts = "! Pair to delete ", .posin = 1, .stype = "PAIR"}), 30);
      pair3_db* anter = nullptr;
      pair3_db* p = nullptr;
      bool found = false;
      srch_pair3(headp, anter, p, name, found);
      if (found) {
        std::unique_ptr<pair3_db>& link = anter ? anter->next : headp;
        std::unique_ptr<pair3_db> gone = std::move(link);
        link = std::move(gone->next);
        if (tailp == p) tailp = anter;
        dalloc_pair3(gone);
        --npair;
        int st = 0;
        esets_db::delete_name(name, 4, &st);
        deleted = true;
      } else {
        c4in_line(fmt::ld("cinpu4:Specified pair doesn't exist: ", std::string(trim(name))));
      }
    }
  } else {
    c_input::backs = true;
  }

  // Positions of the surfaces in the pairs, after deletions.
  const int oldpr = npair, oldsr = nsurf;
  imat codes;
  farray<std::string, 1> surname;
  int tsurf = 0;
  if (deleted) {
    chksu4(surfaces_before, codes, surname, tsurf);
    for (int k = 1; k <= tsurf; ++k) {
      surf3_db* s = nullptr;
      const int pos = c4in_position(surname(k), nsurf, s);
      if (pos == 0) runend("NINPU3: surface in use deleted     ");
      int left = codes(2, k);
      for (pair3_db* p = headp.get(); p && left > 0; p = p->next.get())
        if (c4in_same(p->slave, surname(k))) {
          --left;
          p->islav = pos;
        }
      left = codes(1, k);
      for (pair3_db* p = headp.get(); p && left > 0; p = p->next.get())
        if (c4in_same(p->master, surname(k))) {
          --left;
          p->imast = pos;
        }
    }
  }

  c_input::listen("CINPU4");
  if (c_input::exists("ADDCON")) c_input::listen("CINPU4");
  if (c_input::exists("PAIRIN")) {
    c4in_blank();
    c4in_line("  C O N T A C T   S U R F A C E S   P A I R S   D A T A");
    c4in_blank();
    for (;;) {
      c_input::listen("CINPU4");
      if (c_input::exists("ENDPAI")) break;
      std::unique_ptr<pair3_db> p;
      new_pair3(p);
      cspin4(*p);
      add_pair3(std::move(p), headp, tailp);
      ++npair;
    }
    const int surdi = nsurf + 2 * (npair - oldpr);
    chksu4(surdi, codes, surname, tsurf);
    csinp4(maxve, iwrit, npoin, coord, oldsr, oldpr, codes, surname, tsurf, surdi);
  } else {
    c_input::backs = true;
  }

  surtf.deallocate();
  if (npair != 0) {
    surtf.allocate(3, npair);
    for (const pair3_db* p = headp.get(); p; p = p->next.get()) {
      if (p->mtsur == 2 || p->slsur == 2) top = true;
      if (p->mtsur == -2 || p->slsur == -2) bottom = true;
    }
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
  ctrl_db::nconp(5) = npair;
}

}  // namespace vosk
