// The DRAWBEAD block of a strategy's contact block: the punch travel, the
// pairs to delete, the new pairs (INTERFACE) and, for each of them, its
// drawbead line and its sheet surface (SEGMENT). Line and sheet are given by
// node labels and stored as internal node numbers.
#include <cstdio>
#include <string>

#include "drawb/db3_db.h"
#include "input/c_input.h"
#include "input/card_numbers.h"
#include "input/card_integer.h"
#include "input/fio.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "input/strip.h"
#include "mainp/ctrl_db.h"
#include "mainp/elemnt.h"
#include "mainp/esets_db.h"
#include "mainp/line_db.h"
#include "mainp/npo_db.h"
#include "mainp/outp_db.h"
#include "mainp/surf_db.h"

namespace vosk {

namespace {

constexpr int drawbead_kind = 6;  // "drawbead line" in the object-name registry

void db3_out(const std::string& s) { wline(lispa0::lures, s); }

// The name given as the first item of the current card.
std::string db3_first_name(std::string_view prefix) {
  return c_input::get_name("", {.posin = 1, .stype = prefix}).substr(0, 30);
}

// The DELETE part: each card names a pair of an earlier strategy.
void db3_delete() {
  using namespace db3_db;
  db3_out(" Deleted drawbead pairs ");
  db3_out("");
  for (;;) {
    c_input::listen("DB3INP");
    if (c_input::exists("ENDDEL")) break;
    const std::string name = db3_first_name("DBEA");
    db3_out("Pair to delete: " + std::string(trim(name)));
    db3pair_db* anter = nullptr;
    db3pair_db* posic = nullptr;
    bool found = false;
    srch_db3pair(headp, anter, posic, name, found);
    if (!found) {
      const std::string w = "WARNING while deleting drawbeads: Specified pair does not exist: " + name;
      fio::screen(w);
      db3_out(w);
      continue;
    }
    del_db3pair(headp, tailp, anter, posic);
    --ndbea;
    esets_db::delete_name(name, drawbead_kind);
  }
}

// The SEGMENT part: one group per pair, up to END_SEGMENT.
void db3_segments() {
  using namespace db3_db;
  const int npoin = ctrl_db::npoin;
  ivec iwork(npoin);
  for (;;) {
    c_input::listen("DB3INP");
    if (c_input::exists("ENDSEG")) break;
    const std::string name = db3_first_name("DBEA");
    db3_out("Drawbead pair: " + std::string(trim(name)));
    db3pair_db* anter = nullptr;
    db3pair_db* p = nullptr;
    bool found = false;
    srch_db3pair(headp, anter, p, name, found);
    if (!found) runend("Dbea3d: Unknown drawbead pair !");
    // A pair has one line: a second group would leave the first one's
    // elements in its arrays.
    if (p->iparm(1) > 0) runend("Dbea3d: Second SEGMENT group given for drawbead pair " + std::string(trim(name)));
    const int nnode = p->iparm(5);
    std::unique_ptr<cont_srf> surface = surf_db::new_srf();
    int ndbpoin = 0, nelem = 0, flag = 0;
    inidb0(ndbpoin, nnode, nelem, 1, npo_db::label, surface, flag);
    p->iparm(8) = flag;
    p->iparm(1) = ndbpoin;
    p->sname = surface->sname;
    alloc_db3(*p, 0, 0, 0, ndbpoin, 0, 1);
    int nrtm = 0;
    ivec icode;
    inidb0a(npoin, nelem, npo_db::coora, iwork, ndbpoin, nrtm, icode, p->xl, surface->head.get(), puncht, p->lnd);
    alloc_db3(*p, 0, 0, nrtm, 0, 0, 2);
    p->iparm(2) = nrtm;
    int nmn = 0;
    inidb1(npoin, iwork, nrtm, nmn, p->irect, surface->head.get(), icode);
    p->iparm(3) = nmn;
    alloc_db3(*p, 0, nmn, 0, 0, 0, 3);
    surf_db::dalloc_srf(surface);
  }
}

// A node label of the line or the sheet as an internal number; a label that
// names no node stops the input.
int db3_node(int label, const char* who, const char* what) {
  const bool echo = ctrl_db::echo_chnode;
  ctrl_db::echo_chnode = false;  // an unknown label is reported below
  const int n = chnode(label);
  ctrl_db::echo_chnode = echo;
  if (n < 1 || n > ctrl_db::npoin)
    runend(std::string(who) + ": " + what + " NODE " + std::to_string(label) + " DOES NOT EXIST");
  return n;
}

}  // namespace

namespace db3_db {

void db3inp(int ndold) {
  c_input::listen("DB3INP");
  if (c_input::exists("DRAWBE")) {
    c_input::listen("DB3INP");
    if (c_input::exists("PUNCHT")) {
      puncht = c_input::getrea("PUNCHT", 1.0e10, "!Maximum punch travel .............");
    } else {
      c_input::backs = true;
      puncht = 1.0e10;
    }
    c_input::listen("DB3INP");
    if (c_input::exists("DELETE"))
      db3_delete();
    else
      c_input::backs = true;
  } else {
    c_input::backs = true;
  }

  c_input::listen("DB3INP");
  if (c_input::exists("INTERF"))
    db3con();
  else
    c_input::backs = true;
  c_input::listen("DB3INP");
  if (c_input::exists("SEGMEN"))
    db3_segments();
  else
    c_input::backs = true;
  c_input::listen("DB3INP");
  if (!c_input::exists("ENDDRA")) c_input::backs = true;

  // Every pair has its line, and the count is that of the whole list (the
  // first ndold pairs and those behind them), so that the dump, the file
  // headers and the output see every pair.
  ndbea = ndold;
  int k = 0;
  for (const db3pair_db* p = headp.get(); p; p = p->next.get()) {
    if (p->iparm(1) < 1) runend("Dbea3d: No SEGMENT group given for drawbead pair " + std::string(trim(p->pname)));
    if (++k > ndold) ++ndbea;
  }
  ctrl_db::nconp(4) = ndbea;
}

void db3con() {
  db3_out("");
  db3_out("");
  db3_out("    D r a w b e a d s   i n f o r m a t i o n");
  db3_out("");
  for (;;) {
    c_input::listen("DB3CON");
    if (c_input::exists("ENDINT")) break;
    std::unique_ptr<db3pair_db> p = new_db3();
    p->pname = c_input::get_name("PAIR", {.texts = "! Drawbead Pair name:    ", .stype = "DBEA"}).substr(0, 30);
    p->rparm(1) = c_input::getrea("TMAX", 0.0, "!Maximum drawbead force ...........");
    // The restraining force is a magnitude: a negative one is a typing fault.
    if (p->rparm(1) < 0.0)
      runend("DB3CON: DRAWBEAD " + std::string(trim(p->pname)) + ": TMAX MUST NOT BE NEGATIVE, NOT " +
             std::string(strip(fmt::G(p->rparm(1), 14, 5))));
    p->rparm(2) = c_input::getrea("ELMOD", 0.0, "!Elastic modulus of the drawbd ....");
    // The stiffness turns the sheet's sliding into the restraint: 0 gives no
    // restraint, a negative one pushes the sheet on.
    if (!(p->rparm(2) > 0.0))
      runend("DB3CON: DRAWBEAD " + std::string(trim(p->pname)) + ": ELMOD MUST BE POSITIVE, NOT " +
             std::string(strip(fmt::G(p->rparm(2), 14, 5))));
    p->iparm(5) = c_input::getint("NNODE", 4, "?Number of nodes per sheet elements");
    p->iparm(6) = c_input::getint("IDBFOU", 0, "!Control code of history output ...");
    // A sheet segment has three or four corners.
    if (p->iparm(5) != 3 && p->iparm(5) != 4) runend("DB3CON: NNODE MUST BE 3 OR 4");
    const std::string name = p->pname;
    add_db3pair(std::move(p), headp, tailp);
    esets_db::add_name(name, drawbead_kind);
  }
}

void inidb0(int& ndbpoin, int nnode, int& nelem, int /*iwrit*/, const ivec& label, std::unique_ptr<cont_srf>& surface,
            int& flag) {
  c_input::listen("INIDB0");
  if (!c_input::exists("DRAWB")) runend("Inidb0:DRAWBEAD_LINE card expected ");
  line_db::ini_lsg(line_db::headli, line_db::tailli);
  ndbpoin = 0;
  for (;;) {
    c_input::listen("INIDB0");
    if (c_input::exists("ENDDRA")) break;
    ++ndbpoin;
    const int n1 = c_input::card_integer(lispa0::param(1), "INIDB0");
    const int n2 = c_input::card_integer(lispa0::param(2), "INIDB0");
    line_db::add_lsg(std::make_unique<lsg>(n1, n2), line_db::headli, line_db::tailli);
  }
  bool sorted = false, closed = false;
  line_db::sort_lsg(line_db::headli, line_db::tailli, sorted, closed);
  if (!sorted) runend("Inidb0:Check the drawbead line nums");
  if (closed) runend("Inidb0:Closed line given for drawbe");
  ++ndbpoin;

  c_input::listen("INIDB0");
  if (!c_input::exists("SURFAC")) runend("Inidb0:Surface name expected       ");
  const std::string name = c_input::get_name("SURFAC", {.stype = "ESET"}).substr(0, 30);
  db3_out("");
  db3_out("Surface (element set) name ass. with db_line: " + std::string(trim(name)));

  // The element set of that name, if there is one, hands its faces over
  // through the scratch surface.
  surf_db::dalloc_srf(surf_db::surfa);
  surf_db::surfa = std::move(surface);
  bool found = false;
  elemnt(etask::SURFAC, {.name = name, .flag2 = &found});
  surface = std::move(surf_db::surfa);
  if (!surface) surface = surf_db::new_srf();

  if (found) {
    chnums(surface->head.get(), nelem, label);
    c_input::listen("INIDB0");
    if (!c_input::exists("ENDSUR")) runend("RDSURF:END_SURFACE EXPECTED        ");
    flag = 1;
  } else {
    c_input::listen("INIDB0");
    if (!c_input::exists("ELEMEN")) runend("Inidb0:ELEMENT_DESCRIPTION expected");
    rdsegs(nnode, *surface);
    nelem = surface->nelem;
    flag = 0;
  }
  surface->sname = name;
}

void inidb0a(int npoin, int nelem, const rmat& coora, ivec& iwork, int ndbpoin, int& nrt, ivec& icode, rmat& xl,
             srf_seg* head, double dtol, imat& lnd) {
  db3lin(ndbpoin, lnd, xl, coora);
  iwork.fill(0);
  for (srf_seg* s = head; s; s = s->next.get()) {
    for (int k = 1; k <= 4; ++k) {
      if (s->nodes(k) == 0 && k < 4) db3_node(0, "INIDB0A", "SHEET");
      if (s->nodes(k) == 0) continue;
      s->nodes(k) = db3_node(s->nodes(k), "INIDB0A", "SHEET");
      iwork(s->nodes(k)) = 1;
    }
    if (s->nodes(4) == 0) s->nodes(4) = s->nodes(3);
  }
  // Sheet nodes farther than the punch travel from every line point are
  // left out, and with them every segment that touches them.
  for (int n = 1; n <= npoin; ++n) {
    if (iwork(n) == 0) continue;
    double dmin = 1.0e30;
    for (int i = 1; i <= ndbpoin; ++i) {
      const double d = length(coora(1, n), coora(2, n), xl(1, i), xl(2, i));
      if (d < dmin) dmin = d;
    }
    if (dmin > dtol) iwork(n) = 0;
  }
  icode.allocate(nelem);
  icode.fill(1);
  nrt = 0;
  int j = 0;
  for (const srf_seg* s = head; s && j < nelem; s = s->next.get()) {
    ++j;
    for (int k = 1; k <= 4; ++k)
      if (iwork(s->nodes(k)) == 0) icode(j) = 0;
    nrt += icode(j);
  }
}

void db3lin(int ndbpoin, imat& lnd, rmat& xl, const rmat& coora) {
  const bool echo = outp_db::iwrit == 1;
  db3_out("");
  db3_out(" Drawbead-sheet pair definition");
  db3_out("");
  db3_out(" Number of drawbead line nodes ..." + fmt::I(ndbpoin, 8));
  if (echo) {
    db3_out("");
    db3_out(" List of drawbead line nodes ");
    db3_out("");
  }
  int i = 0;
  for (const lsg* s = line_db::headli.get(); s && i < ndbpoin - 1; s = s->next.get()) {
    ++i;
    lnd(1, i) = db3_node(s->nods(1), "DB3LIN", "DRAWBEAD LINE");
    lnd(2, i) = db3_node(s->nods(2), "DB3LIN", "DRAWBEAD LINE");
    xl(1, i) = coora(1, lnd(1, i));
    xl(2, i) = coora(2, lnd(1, i));
    if (echo) db3_out(fmt::I(s->nods(1), 8) + fmt::I(s->nods(2), 8));
  }
  xl(1, ndbpoin) = coora(1, lnd(2, ndbpoin - 1));
  xl(2, ndbpoin) = coora(2, lnd(2, ndbpoin - 1));
  for (i = 1; i < ndbpoin; ++i) {
    if (xl(1, i) != xl(1, i + 1) || xl(2, i) != xl(2, i + 1)) continue;
    // i and i + 1 are positions along the line.
    const std::string lines[] = {"", "", "        **********  Fatal error ********** ",
                                 " Nodes" + fmt::I(i, 8) + " and" + fmt::I(i + 1, 8) + " have the same coordinates.",
                                 "", ""};
    for (const std::string& l : lines) {
      std::fputs((l + "\n").c_str(), stderr);
      db3_out(l);
    }
    std::fflush(stderr);
    runen3("DB3LIN: TWO CONSECUTIVE DRAWBEAD LINE POINTS HAVE THE SAME X AND Y");
  }
}

void inidb1(int /*npoin*/, ivec& iwork, int nrt, int& nmn, imat& irect, srf_seg* head, ivec& icode) {
  int k = 0, j = 0;
  for (const srf_seg* s = head; s && k < nrt; s = s->next.get()) {
    ++j;
    if (icode(j) != 1) continue;
    ++k;
    for (int m = 1; m <= 3; ++m) irect(m, k) = s->nodes(m);
    irect(4, k) = s->nodes(4) != 0 ? s->nodes(4) : s->nodes(3);
  }
  if (outp_db::iwrit == 1) {
    for (const char* l : {"", "", "", " Sheet elements associated with a drawbead", "", "",
                          "  Element Node1 Node2 Node3 Node4"})
      db3_out(l);
    for (k = 1; k <= nrt; ++k)
      db3_out(fmt::I(k, 7) + fmt::I(irect(1, k), 6) + fmt::I(irect(2, k), 6) + fmt::I(irect(3, k), 6) +
              fmt::I(irect(4, k), 6));
  }
  // Distinct nodes by marks; the marks of the filter are cleared first and
  // the array is left cleared.
  iwork.fill(0);
  nmn = 0;
  for (k = 1; k <= nrt; ++k)
    for (int m = 1; m <= 4; ++m)
      if (iwork(irect(m, k)) == 0) {
        iwork(irect(m, k)) = 1;
        ++nmn;
      }
  for (k = 1; k <= nrt; ++k)
    for (int m = 1; m <= 4; ++m) iwork(irect(m, k)) = 0;
  icode.deallocate();
}

}  // namespace db3_db

void rdsegs(int nnode, cont_srf& surface) {
  surf_db::delete_seg(surface.head, surface.tail);
  int count = 0;
  for (;;) {
    c_input::listen("RDSEGS");
    if (c_input::closes_block("ENDELE", "RDSEGS", "A SEGMENT CARD")) break;
    c_input::numbers_only("RDSEGS", "A SEGMENT CARD", 0, lispa0::maxpos);
    std::unique_ptr<srf_seg> s = surf_db::new_seg();
    std::string line = "  ";
    for (int k = 1; k <= nnode && k <= 4; ++k) {
      s->nodes(k) = c_input::card_integer(lispa0::param(k), "RDSEGS");
      line += fmt::I(s->nodes(k), 8);
    }
    if (s->nodes(4) == 0 || nnode == 3) s->nodes(4) = s->nodes(3);
    ++count;
    db3_out(fmt::I(count, 8) + line);
    surf_db::add_seg(std::move(s), surface.head, surface.tail);
  }
  surface.nelem = count;
  c_input::listen("RDSEGS");
  if (!c_input::exists("ENDSUR")) runend("RDSEGS:END_SURFACE CARD EXPECTED   ");
}

}  // namespace vosk
