// What the node-to-segment contact algorithms share in reading their data
// blocks: the side word of a surface on a pair card, the cut-off warning,
// the checks of a pair's values, the keywords of a pair's modification
// card, and the block grammar itself (control card, modification block,
// deletion blocks of surfaces and pairs, new pairs and their surface
// cards), with each algorithm's lists, readers and texts as parameters.
//
// Pair records of every algorithm carry the fields used here under the
// same names (pname, master, slave, indcon, npenal, tpenal, static_, kinet,
// hcont, econt, hv, rec, start, end, cutoff, freq, mtsur, slsur, next).
#pragma once

#include <cmath>
#include <memory>
#include <string>
#include <string_view>

#include "auxil/farray.h"
#include "input/c_input.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "input/strip.h"
#include "mainp/ctrl_db.h"
#include "mainp/esets_db.h"

namespace vosk::contact_cards {

inline void line(std::string_view text) { wline(lispa0::lures, text); }
inline void blank(int n = 1) {
  for (int i = 0; i < n; ++i) wline(lispa0::lures, "");
}
inline bool same(std::string_view a, std::string_view b) { return trim(a) == trim(b); }
inline std::string cut(const std::string& s, std::size_t w) { return s.substr(0, std::min(s.size(), w)); }

// The side code of the word that follows the surface name of the keyword at
// word position pos of the current card, with the word it is shown as:
// BOTTOM -2, REVERS -1, TOP 2 (six characters decide, so only TOP itself
// is TOP), anything else (no word too) 1, shown as CENTER.
int side_code(int pos, std::string& shown);

// The cut-off warning of pair pname, on the listing, the run log and the
// screen, when its CUTOFF value v is at least a hundredth of the model's
// size (the largest extent of its nodes; 0.01 in a model without nodes).
void cutoff_warning(std::string_view pname, double v);

// A real shown in a stop message.
std::string shown(double v);

// Values that no pair can work with stop at its card, naming the pair: a
// normal penalty that is not positive pulls the surfaces together or lets
// them pass through each other, a tangential one that is not positive
// drives the slip or divides by zero, a negative friction coefficient
// drives the slip, a window that ends before it starts leaves the pair
// never active. who names the reader in the message.
template <class P>
void check_pair(const P& p, const std::string& who) {
  const std::string in = who + ": PAIR " + std::string(trim(p.pname)) + ": ";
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

// The head of a pair card: IPAIR (registered as a contact pair, kind 4,
// which stops on a duplicate), SLAVE and MASTER with their side words and
// echo lines, and the self-contact flag (same name and same side).
template <class P>
void pair_names(P& p) {
  p.pname = cut(c_input::get_name("IPAIR", {.texts = "!  PAIR NAME:", .stype = "PAIR"}), 30);
  esets_db::add_name(p.pname, 4);
  int pos = 0;
  std::string side;
  if (!c_input::exists("SLAVE", pos)) runend("CSPINP: Slave surface not defined !");
  p.slave = cut(c_input::get_name("SLAVE", {.stype = "SURF"}), 30);
  p.slsur = side_code(pos, side);
  line(std::string(9, ' ') + "Slave surface :" + std::string(trim(p.slave)) + "  Surface posit.:" + side);
  if (!c_input::exists("MASTER", pos)) runend("CSPINP: Master surface not defined!");
  p.master = cut(c_input::get_name("MASTER", {.stype = "SURF"}), 30);
  p.mtsur = side_code(pos, side);
  line("         Master surface:" + std::string(trim(p.master)) + "         Surface posit.:" + side);
  p.auto_ = same(p.master, p.slave) && p.mtsur == p.slsur;
}

// INDCON of a pair card (compulsory): self contact takes its forces on
// both surfaces, and so does any value other than 1 and 2.
template <class P>
void pair_force_flag(P& p) {
  const std::string in(15, ' ');
  p.indcon = c_input::getint("INDCON", 0, "!Contact forces flag ..............");
  if (p.auto_ && p.indcon != 0) {
    p.indcon = 0;
    line(in + "WARNING For SELF Contact Forces must be applied");
    line(in + " on BOTH surfaces, CHANGED");
  }
  if (p.indcon == 1) {
    line(in + "Contact Forces applied on SLAVE surface ONLY");
  } else if (p.indcon == 2) {
    line(in + "Contact Forces applied on MASTER surface ONLY");
  } else {
    p.indcon = 0;
    line(in + "Contact Forces applied on BOTH surfaces");
  }
}

// CUTOFF of a pair card, stored negative; 0 means none (-1e9). A negative
// value would be stored as a positive cut-off, which classes every
// penetration as beyond it and silently switches the pair off: it stops.
// Returns the value read.
template <class P>
double pair_cutoff(P& p, double defau, const char* text) {
  const double v = c_input::getrea("CUTOFF", defau, text);
  if (v < 0.0) runend("CSPINP: CUTOFF MUST NOT BE NEGATIVE");
  p.cutoff = -v;
  cutoff_warning(p.pname, v);
  if (p.cutoff == 0.0) p.cutoff = -1.0e9;
  return v;
}

// The heat keywords of a pair card, read in a thermal analysis only (all 0
// otherwise); effus is the default of EFFUS.
template <class P>
void pair_heat(P& p, double effus) {
  if (ctrl_db::therm) {
    p.hcont = c_input::getrea("HCONT", 0.0, " H factor for heat conduction......");
    p.econt = c_input::getrea("EHCON", 1.0, " Exponent for heat conduction......");
    p.hv = c_input::getrea("VICKH", 1.0, " Vickers  hardness ................");
    p.rec = c_input::getrea("EFFUS", effus, " Relative Effusivity (Slave).......");
  } else {
    p.hcont = p.econt = p.hv = p.rec = 0.0;
  }
}

// START, END and FREQ of a pair card (FREQ 1000 for self contact, else
// 10000), then the checks of its values. freq_stop, when given, is the
// stop of a FREQ below 1.
template <class P>
void pair_window(P& p, const char* freq_stop) {
  p.start = c_input::getrea("START", 0.0, " Activation time ..................");
  p.end = c_input::getrea("END", 1.0e9, " Deactivation time  ...............");
  p.freq = c_input::getint("FREQ", p.auto_ ? 1000 : 10000, " Frequency of global search .......");
  if (freq_stop && p.freq < 1) runend(freq_stop);
  check_pair(p, "CSPINP");
}

// The tail of a pair card: the flags CPRESS, PRESS (also set by CPRESS) and
// WRINKL with their echo lines; the pair is not processed yet (prev).
template <class P>
void pair_flags(P& p) {
  p.cpress = c_input::exists("CPRESS");
  p.press = c_input::exists("PRESS") || p.cpress;
  if (p.press) line(std::string(15, ' ') + "Contact pressure will be computed");
  p.wrink = c_input::exists("WRINKL");
  if (p.wrink) line(std::string(15, ' ') + "Wrinkle control will be performed");
  p.prev = false;
  blank(3);
}

// The keywords of a modification card of pair p, each defaulting to the
// current value: INDCON, NPENAL, TPENAL, STATIC (which first sets KINET),
// KINET, the heat keywords in a thermal analysis, START, END, CUTOFF
// (warned about from 0.01 on, none when not positive), then whatever gap
// reads (the algorithm's own keywords), then FREQ. freq_stop, when given,
// is the stop of a FREQ below 1. The values are checked (check_pair, who).
template <class P, class Cut, class Gap>
void modify_values(P& p, const std::string& who, Cut cutoff, Gap gap, const char* freq_stop);

template <class P, class Gap>
void modify_values(P& p, const std::string& who, Gap gap, const char* freq_stop) {
  modify_values(
      p, who,
      [](P& q) {
        const double cutv = c_input::getrea("CUTOFF", -q.cutoff, " CUT OFF value for penetration.....");
        q.cutoff = -cutv;
        cutoff_warning(q.pname, cutv);
        if (q.cutoff >= 0.0) q.cutoff = -1.0e9;
      },
      gap, freq_stop);
}

// The same with the CUTOFF keyword read by cutoff (the algorithm's own
// rule) in its place.
template <class P, class Cut, class Gap>
void modify_values(P& p, const std::string& who, Cut cutoff, Gap gap, const char* freq_stop) {
  p.indcon = c_input::getint("INDCON", p.indcon, " Contact formulation flag .........");
  line(std::string(12, ' ') + "0 flexible-flexible ");
  line(std::string(12, ' ') + "1 flexible-rigid    ");
  p.npenal = c_input::getrea("NPENAL", p.npenal, " Normal penalty coeff .............");
  p.tpenal = c_input::getrea("TPENAL", p.tpenal, " Tangential penalty coeff..........");
  const bool newstatic = c_input::exists("STATIC");
  p.static_ = c_input::getrea("STATIC", p.static_, " Static Friction coefficient ......");
  if (newstatic) p.kinet = p.static_;
  p.kinet = c_input::getrea("KINET", p.kinet, " Kinetic Friction coefficient .....");
  if (ctrl_db::therm) {
    p.hcont = c_input::getrea("HCONT", p.hcont, " H factor for heat conduction......");
    p.econt = c_input::getrea("EHCON", p.econt, " Exponent for heat conduction......");
    p.hv = c_input::getrea("VICKH", p.hv, " Vickers  hardness ................");
    p.rec = c_input::getrea("EFFUS", p.rec, " Relative Effusivity (Slave).......");
  }
  p.start = c_input::getrea("START", p.start, " Activation time ..................");
  p.end = c_input::getrea("END", p.end, " Deactivation time  ...............");
  cutoff(p);
  gap(p);
  p.freq = c_input::getint("FREQ", p.freq, " Frequency of global search .......");
  if (freq_stop && p.freq < 1) runend(freq_stop);
  check_pair(p, who);
}

// The modification block after MODIFY, reader naming the reader in its
// messages: a PAIR_INFO card, then one card per pair up to END_PAIR_INFO.
// find(name) is the pair of that name (null when none), values(pair) reads
// the card's values. PRESS switches the pressures on (a pair already linked
// to its slave gets its field of ncnod zeros now, since the forces add into
// it, and the slave surface_at(islav) is marked as one that writes them),
// NOPRES switches them off.
template <class Find, class SurfaceAt, class Values>
void modify_block(const std::string& reader, Find find, SurfaceAt surface_at, Values values) {
  blank(2);
  line("     Modified Contact Parameters");
  blank();
  c_input::listen(reader);
  if (!c_input::exists("PAIRIN")) runend(reader + ": PAIR_INFO card expected !!!");
  for (;;) {
    c_input::listen(reader);
    if (c_input::exists("ENDPAI")) break;
    const std::string name = cut(c_input::get_name("IPAIR", {.texts = "! PAIR to be modified ", .stype = "PAIR"}), 30);
    auto* p = find(name);
    if (!p) {
      line(" pair " + std::string(trim(name)) + " DOES NOT exist ");
      runend(reader + ": Non-existing pair to modify");
    }
    values(*p);
    if (c_input::exists("PRESS")) {
      if (!p->press && p->issdb.allocated()) {
        p->presn.deallocate();
        p->presn.allocate(p->ncnod);
        if (auto* s = surface_at(p->islav)) {
          if constexpr (requires { s->press; }) s->press = true;
        }
      }
      p->press = true;
    } else if (c_input::exists("NOPRES") && p->press) {
      p->press = false;
      p->presn.deallocate();
    }
  }
}

// The texts in which the algorithms' blocks differ.
struct block_texts {
  const char* reader;        // the reader's name given to c_input::listen
  const char* algorithm;     // the second header line of the control card
  const char* no_surface;    // a surface to delete that does not exist (listing)
  const char* no_pair;       // a pair to delete that does not exist (listing)
  const char* in_use;        // the stop of a deleted surface that a pair still uses
  const char* pairs_header;  // the heading of the new pairs
  // The getter texts of the names to delete (nullptr: the getter echoes
  // nothing), and a listing line written before each surface name to
  // delete (nullptr: none).
  const char* surface_getter = "! Surface to delete ";
  const char* surface_line = nullptr;
  const char* pair_getter = "! Pair to delete ";
};

// The contact block of one algorithm, read in its fixed order, each part
// optional: a control card (CONTRO), a modification block (MODIFY, read by
// Db::inpco), a surface deletion block (DELSUR ... ENDDEL), a pair deletion
// block (DELPAI ... ENDDEL), an ADDCON marker and the new pairs (PAIRIN ...
// ENDPAI, each card read by Db::cspin) followed by the surface cards
// (Db::csinp). A card a part does not recognise is handed to the next; the
// card that ends the block is left for the contact input. After deletions
// the surface positions in the pairs are renewed. Db gives the module's
// lists and counts (references), its list operations, its readers, the
// check made on entry (Db::entry) and the end of the block
// (Db::finish, which makes the force totals and sets top and bottom); an
// algorithm with friction work also gives Db::wear, Db::wwear and
// Db::oldis (without them WEARIN is not looked at).
template <class Db>
void read_block(int maxve, int iwrit, int npoin, rmat& coord, bool& top, bool& bottom) {
  using pair = typename Db::pair;
  using surf = typename Db::surf;
  const block_texts& t = Db::texts;
  std::unique_ptr<pair>& headp = Db::headp();
  std::unique_ptr<surf>& shead = Db::shead();
  int& npair = Db::npair();
  int& nsurf = Db::nsurf();

  if (npair == 0) Db::ini_pairs();
  if (nsurf == 0) Db::ini_surfs();
  if constexpr (requires { Db::oldis(); })
    if (npair == 0 || nsurf == 0) Db::oldis() = 0.0;

  Db::entry();

  // Control card.
  c_input::listen(t.reader);
  if (c_input::exists("CONTRO")) {
    if (iwrit != 0) {
      blank(2);
      line("          *** D A T A   F O R   C O N T A C T ***");
      blank();
      line(t.algorithm);
      blank(2);
    }
    double& ctime = Db::ctime();
    ctime = 0.0;
    if (c_input::exists("DTIME")) {
      ctime = c_input::getrea("DTIME", 0.0, " Dtime to compute penalty param. ..");
      if (ctime == 0.0) ctime = -1.0;
    }
    // An algorithm without friction work (no Db::wear) ignores WEARIN.
    if constexpr (requires { Db::wear(); }) {
      Db::wear() = c_input::exists("WEARIN");
      if (Db::wear()) line(std::string(15, ' ') + "Work due to Friction will be computed");
      rvec& wwear = Db::wwear();
      wwear.deallocate();
      wwear.allocate(npoin > 0 ? npoin : 0);
    }
    int pos = 0;
    double value = 0.0;
    Db::print_data() = c_input::exists("IWRIC", pos, value) && value == 1.0;
  } else {
    c_input::backs = true;
  }

  c_input::listen(t.reader);
  if (c_input::exists("MODIFY"))
    Db::inpco();
  else
    c_input::backs = true;

  const int surfaces_before = nsurf;
  bool deleted = false;
  c_input::listen(t.reader);
  if (c_input::exists("DELSUR")) {
    line(" Deleted surfaces ");
    blank();
    for (;;) {
      c_input::listen(t.reader);
      if (c_input::exists("ENDDEL")) break;
      c_input::name_args which{.posin = 1, .stype = "SURF"};
      if (t.surface_getter) which.texts = t.surface_getter;
      const std::string name = cut(c_input::get_name("", which), 30);
      if (t.surface_line) line(t.surface_line + std::string(trim(name)));
      surf* anter = nullptr;
      surf* s = nullptr;
      bool found = false;
      Db::srch_srf(name, anter, s, found);
      if (found) {
        Db::del_srf(anter, s);
        --nsurf;
        int st = 0;
        esets_db::delete_name(name, 5, &st);
        deleted = true;
      } else {
        line(fmt::ld(t.no_surface, std::string(trim(name))));
      }
    }
  } else {
    c_input::backs = true;
  }

  c_input::listen(t.reader);
  if (c_input::exists("DELPAI")) {
    line(" Deleted pairs ");
    blank();
    for (;;) {
      c_input::listen(t.reader);
      if (c_input::exists("ENDDEL")) break;
      c_input::name_args which{.posin = 1, .stype = "PAIR"};
      if (t.pair_getter) which.texts = t.pair_getter;
      const std::string name = cut(c_input::get_name("", which), 30);
      pair* anter = nullptr;
      pair* p = nullptr;
      bool found = false;
      Db::srch_pair(name, anter, p, found);
      if (found) {
        Db::del_pair(anter, p);
        --npair;
        int st = 0;
        esets_db::delete_name(name, 4, &st);
        deleted = true;
      } else {
        line(fmt::ld(t.no_pair, std::string(trim(name))));
      }
    }
  } else {
    c_input::backs = true;
  }

  // Positions of the surfaces in the pairs, renewed only after both
  // deletion blocks: a pair and its surfaces may go in the same strategy.
  const int oldpr = npair, oldsr = nsurf;
  imat codes;
  farray<std::string, 1> surname;
  int tsurf = 0;
  if (deleted) {
    Db::chksu(surfaces_before, codes, surname, tsurf);
    for (int k = 1; k <= tsurf; ++k) {
      int pos = 1;
      const surf* s = shead.get();
      while (s && pos <= nsurf && !same(s->sname, surname(k))) {
        s = s->next.get();
        ++pos;
      }
      if (!s || pos > nsurf) runend(t.in_use);
      int left = codes(2, k);
      for (pair* p = headp.get(); p && left > 0; p = p->next.get())
        if (same(p->slave, surname(k))) {
          --left;
          p->islav = pos;
        }
      left = codes(1, k);
      for (pair* p = headp.get(); p && left > 0; p = p->next.get())
        if (same(p->master, surname(k))) {
          --left;
          p->imast = pos;
        }
    }
  }

  c_input::listen(t.reader);
  if (c_input::exists("ADDCON")) c_input::listen(t.reader);
  if (c_input::exists("PAIRIN")) {
    blank();
    line(t.pairs_header);
    blank();
    for (;;) {
      c_input::listen(t.reader);
      if (c_input::exists("ENDPAI")) break;
      std::unique_ptr<pair> p;
      Db::new_pair(p);
      Db::cspin(*p);
      Db::add_pair(std::move(p));
      ++npair;
    }
    const int surdi = nsurf + 2 * (npair - oldpr);
    Db::chksu(surdi, codes, surname, tsurf);
    Db::csinp(maxve, iwrit, npoin, coord, oldsr, oldpr, codes, surname, tsurf, surdi);
  } else {
    c_input::backs = true;
  }

  Db::finish(npoin, top, bottom);
}

// The texts in which the algorithms' surface option cards differ.
struct surface_texts {
  const char* nodes;        // description of NCNOD
  const char* density;      // description of DENSIT
  const char* no_segments;  // the stop of a master without segments
  const char* bad_master;   // the stop of a surface that must be a master
  const char* bad_slave;    // the stop of a surface that must be a slave
  const char* reader;       // the reader named in the stop of a negative density
};

// The options card (the current card) of new surface s, named name, used
// as master by asmaster pairs and as slave by asslave pairs: WRITE, NCNOD
// and NSEGM (request flags left in s.ncnod and s.nsegm), IMCOD and ISCOD
// with their checks, the correction of a saved surface without segments,
// DENSIT (negative stops), then extra() for the algorithm's own keywords,
// then CURVED and CONFOR (where the surface has them). The defaults follow
// from the roles; iwrit > 0 echoes the choices.
template <class S, class Extra>
void surface_options(S& s, const std::string& name, int asmaster, int asslave, int iwrit, const surface_texts& t,
                     Extra extra) {
  const auto say = [&](bool yes, const char* y, const char* n) {
    if (iwrit > 0) line(std::string(12, ' ') + (yes ? y : n));
  };
  const int write =
      c_input::getint("WRITE", asmaster > 0 && asslave == 0 ? 1 : 0, " Save surface for Post-Processing..");
  say(write == 1, "WILL be saved for post-Processing ", "WILL NOT be saved for post-Processing");
  const int ncnod = c_input::getint("NCNOD", asmaster == 0 && asslave != 0 ? 1 : 0, t.nodes);
  say(ncnod >= 1, "List of node will be read ", "No list of nodes expected");
  const int nsegm = c_input::getint("NSEGM", asmaster > 0 || ncnod == 0 || write == 1 ? 1 : 0,
                                    " Segments of surface will be read..");
  say(nsegm >= 1, "Connectivities will be read ", "No connectivities expected");
  const int imdef = asmaster > 0 ? 1 : 0;
  const bool imcod = c_input::getint("IMCOD", imdef, " Code for master surface ..........") == 1;
  if (imcod && nsegm == 0) runend(t.no_segments);
  say(imcod, "Will act as MASTER for some pair", "Will not act as MASTER for any pair");
  if (!imcod && imdef == 1) {
    line(" Bad Master Code for surface" + name);
    runend(t.bad_master);
  }
  if (imcod && imdef == 0) {
    line(" Warning Master Code for surface " + name + " set= 1");
    line(std::string(14, ' ') + "but is not as master in any pair");
  }
  const int isdef = asslave > 0 ? 1 : 0;
  const bool iscod = c_input::getint("ISCOD", isdef, " Code for slave surface ...........") == 1;
  say(iscod, "Will act as SLAVE for some pair", "Will not act as SLAVE for any pair");
  if (!iscod && isdef == 1) {
    line(" Bad SLAVE Code for surface" + name);
    runend(t.bad_slave);
  }
  if (iscod && isdef == 0) {
    line(" Warning SLAVE Code for surface" + name + " set= 1");
    line(std::string(14, ' ') + "but is not as SLAVE in any pair");
  }
  s.iwrit = write == 1;
  if (s.iwrit && nsegm == 0) {
    line(" Sorry, NSEGM must be > 0 to save surface for visualization");
    s.iwrit = false;
  }
  s.density = c_input::getrea("DENSIT", 0.0, t.density);
  // 0 gives the surface no contact mass; a negative one would take mass away.
  if (!(s.density >= 0.0))
    runend(std::string(t.reader) + ": SURFACE " + name + ": DENSIT MUST NOT BE NEGATIVE, NOT " + shown(s.density));
  extra();
  // Only surfaces that can be curved or conforming (fields curved and
  // confor) read those keywords.
  if constexpr (requires { s.curved; }) {
    s.curved = c_input::exists("CURVED");
    if (s.curved) line(std::string(12, ' ') + "Surface will be treated as CURVED");
  }
  if constexpr (requires { s.confor; }) {
    s.confor = c_input::exists("CONFOR");
    if (s.confor) line(std::string(12, ' ') + "Surface will be supposed CONFORMING");
  }
  s.ncnod = ncnod;
  s.nsegm = nsegm;
  s.imcod = imcod;
  s.iscod = iscod;
}

// Every pair of the list has both its surfaces (positions 1..nsurf): each
// pair without one is reported on the listing and the run log, and when
// any was, the run stops after all were reported.
template <class P>
void check_links(const P* head, int nsurf, const char* stop = "CSINPT: contact surface missing   ") {
  constexpr int runlog = 55;
  bool missing = false;
  for (const P* p = head; p; p = p->next.get()) {
    const std::string pn(trim(p->pname));
    if (p->imast < 1 || p->imast > nsurf) {
      missing = true;
      const std::string m(trim(p->master));
      line(" master surface " + m + " asssociated to pair " + pn + " does NOT exists");
      wline(runlog, " master surface" + m + " associated to pair" + pn + " does NOT exists");
    }
    if (p->islav < 1 || p->islav > nsurf) {
      missing = true;
      const std::string l =
          " slave surface " + std::string(trim(p->slave)) + " associated to pair " + pn + " does NOT exists";
      line(l);
      wline(runlog, l);
    }
  }
  if (missing) runend(stop);
}

// top and bottom set when some pair of the list uses that side (codes 2
// and -2); never cleared.
template <class P>
void mark_sides(const P* head, bool& top, bool& bottom) {
  for (const P* p = head; p; p = p->next.get()) {
    if (p->mtsur == 2 || p->slsur == 2) top = true;
    if (p->mtsur == -2 || p->slsur == -2) bottom = true;
  }
}

}  // namespace vosk::contact_cards
