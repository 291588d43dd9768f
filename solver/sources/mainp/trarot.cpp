// The rigid repositioning strategy: moves element sets and node sets rigidly
// between two other strategies, without time integration. Its cards are
// blocks of one transformation card (TRAVEC, ROTVEC, ROTANG, ROTPOI or
// ROTNOD), set cards (ELM_SET=name, SET=name) and END_SET; END_STRATEGY in
// place of a transformation card ends the strategy with the results of the
// stage and a restart dump.
#include "mainp/trarot.h"

#include <cmath>
#include <string>
#include <vector>

#include "auxil/vector_helpers.h"
#include "beame/expot8.h"
#include "input/c_input.h"
#include "input/fio.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/dumpin.h"
#include "mainp/elemnt.h"
#include "mainp/gvar_db.h"
#include "mainp/nodal_rotations.h"
#include "mainp/npo_db.h"
#include "mainp/nsets_db.h"
#include "mainp/outdyn.h"
#include "mainp/timing.h"
#include "mainp/wrtpos.h"
#include "mainp/wrtrpt.h"
#include "mainp/wrtst2_oif.h"
#include "remesh/meshmo_db.h"

namespace vosk {

namespace {

constexpr int trarot_run_log = 55;

void trarot_screen_log(std::string_view line) {
  fio::screen(line);
  if (fio::write_line(trarot_run_log, line) != 0) runen2("ERROR WHILE WRITING \"REP\" FILE.");
}

void trarot_listing(std::string_view line) {
  if (fio::write_line(lispa0::lures, line) != 0) runen2("ERROR WHILE WRITING \"RSN\" FILE.");
}

// The n numbers that follow keyword key on the current card (its own value
// first); false when the card does not hold the keyword.
bool trarot_numbers(std::string_view key, int n, double* v) {
  int p = 0;
  if (!c_input::exists(key, p)) return false;
  for (int i = 0; i < n; ++i) v[i] = p + i <= lispa0::maxpos ? lispa0::param(p + i) : 0.0;
  return true;
}

// The fixed point of a rotation: ROTPOI, or the current position of node
// ROTNOD; a rotation without either stops the run.
void trarot_fixed_point(int ndime, double* rpoi) {
  if (trarot_numbers("ROTPOI", ndime, rpoi)) return;
  double label = 0.0;
  if (!trarot_numbers("ROTNOD", 1, &label)) runend("TRAROT: a fixed point must be defined");
  const int rnod = chnode(int(label));
  if (rnod < 1) {
    trarot_listing(" Node " + std::to_string(int(label)) + " not found");
    runend("TRAROT: ROTNOD IS NOT A NODE OF THE MESH");
  }
  for (int i = 0; i < ndime; ++i) rpoi[i] = npo_db::coora(i + 1, rnod);
}

// The 2-D flip about the x or y axis with an angle other than 180 degrees.
void trarot_flip_warning() {
  const std::string lines[] = {"", "Warrning: Rotarion around X/Y axis is only permited for an angle of 180\xBA!",
                               "          The rotation will be done around z axis!", ""};
  for (const std::string& l : lines) {
    trarot_screen_log(l);
    trarot_listing(l);
  }
}

// One transformation: x' = p + R (x - p) + t for the nodes of its sets.
struct trarot_move {
  double tvec[3] = {0.0, 0.0, 0.0};  // translation
  double rvec[3] = {0.0, 0.0, 0.0};  // unit rotation axis (3-D)
  double rpoi[3] = {0.0, 0.0, 0.0};  // fixed point
  double rang = 0.0;                 // angle, degrees as read, then radians
  double lb[9] = {1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0};  // R (ndime x ndime, column-major)
  bool flipx = false, flipy = false;  // 2-D mirrors: y or x changes sign
};

// Reads the transformation card (the current card) and builds R.
trarot_move trarot_card(int ndime) {
  trarot_move m;
  trarot_numbers("TRAVEC", ndime, m.tvec);
  if (ndime == 3) {
    // The length of ROTVEC is the angle unless ROTANG gives it; without
    // ROTVEC nothing turns.
    if (trarot_numbers("ROTVEC", 3, m.rvec)) vecuni(3, m.rvec, m.rang);
    if (m.rang != 0.0) {
      trarot_numbers("ROTANG", 1, &m.rang);
      trarot_fixed_point(ndime, m.rpoi);
    }
  } else {
    if (trarot_numbers("ROTVEC", 3, m.rvec)) {
      double modul = 0.0;
      vecuni(3, m.rvec, modul);
      m.flipx = 1.0 - std::abs(m.rvec[0]) < 1.0e-6;
      m.flipy = 1.0 - std::abs(m.rvec[1]) < 1.0e-6;
    }
    trarot_numbers("ROTANG", 1, &m.rang);
    if ((m.flipx || m.flipy) && std::abs(m.rang) != 180.0) {
      m.flipx = m.flipy = false;
      trarot_flip_warning();
    }
    if (m.rang != 0.0) trarot_fixed_point(ndime, m.rpoi);
  }
  m.rang = m.rang * std::atan(1.0) / 45.0;

  if (ndime == 3) {
    const double v[3] = {m.rvec[0] * m.rang, m.rvec[1] * m.rang, m.rvec[2] * m.rang};
    expot8(v, m.lb);
  } else if (m.flipx) {
    m.lb[0] = 1.0, m.lb[1] = 0.0, m.lb[2] = 0.0, m.lb[3] = -1.0;
  } else if (m.flipy) {
    m.lb[0] = -1.0, m.lb[1] = 0.0, m.lb[2] = 0.0, m.lb[3] = 1.0;
  } else {
    // A positive angle turns the nodes clockwise in the x-y plane.
    const double c = std::cos(m.rang), s = std::sin(m.rang);
    m.lb[0] = c, m.lb[1] = -s, m.lb[2] = s, m.lb[3] = c;
  }
  return m;
}

// The internal number of a label of the node list; a label that is no node
// of the mesh stops the run.
int trarot_node(int label) {
  const int n = chnode(label);
  if (n < 1) {
    trarot_listing(" Node " + std::to_string(label) + " not found");
    runend("TRAROT: NODE OF A SET NOT FOUND IN THE MESH");
  }
  return n;
}

// Moves the nodes of meshmo_db::nodset: coorc from coora, so that a node
// listed twice in a block moves once, and turns their nodal systems, once a
// node and block (turned marks the nodes already turned).
void trarot_apply(const trarot_move& m, int ndime, std::vector<char>& turned) {
  using npo_db::coora;
  using npo_db::coorc;
  for (int k = 1; k <= meshmo_db::numpo; ++k) {
    const int n = trarot_node(meshmo_db::nodset(k));
    double q[3] = {0.0, 0.0, 0.0};
    for (int i = 0; i < ndime; ++i) q[i] = coora(i + 1, n) - m.rpoi[i];
    for (int i = 0; i < ndime; ++i) {
      double rq = 0.0;
      for (int j = 0; j < ndime; ++j) rq += m.lb[i + ndime * j] * q[j];
      coorc(i + 1, n) = m.rpoi[i] + rq + m.tvec[i];
    }
  }
  // Without a rotation the systems stay as they are.
  if (ctrl_db::neulr <= 0 || (m.rang == 0.0 && !m.flipx && !m.flipy)) return;
  for (int k = 1; k <= meshmo_db::numpo; ++k) {
    const int n = trarot_node(meshmo_db::nodset(k));
    if (turned[std::size_t(n)]) continue;
    turned[std::size_t(n)] = 1;
    double* e = &npo_db::euler(1, n);
    if (ndime == 3) {
      // A system still held as its Euler angles becomes its matrix first.
      if (!euler_holds_matrix(e)) {
        const double angles[3] = {e[0], e[1], e[2]};
        inrotm(angles, e);
      }
      proma1(e, m.lb, e, 3, 3, 3);
    } else if (m.flipx) {
      e[0] = -e[0];  // axis 1 (cos a, sin a) mirrored in y
    } else if (m.flipy) {
      e[0] = 4.0 * std::atan(1.0) - e[0];  // mirrored in x
    } else {
      e[0] -= m.rang;  // the clockwise turn of the nodes
    }
  }
}

// The set cards of one block, up to END_SET.
void trarot_sets(const trarot_move& m, int ndime) {
  const bool chk = gvar_db::actchk;
  std::vector<char> turned(std::size_t(ctrl_db::npoin) + 1, 0);
  for (;;) {
    c_input::listen("TRAROT");
    if (c_input::exists("ENDSET")) break;
    if (c_input::exists("ELMSET")) {
      const std::string name = c_input::get_name("ELMSET", {.stype = "ESET"});
      trarot_listing("");
      trarot_listing("element set name to translate and rotate: " + name);
      bool found = false;
      elemnt(etask::NODSET, {.name = name, .flag2 = &found});
      if (!found) runend("TRAROT:ELEMENT SET NOT FOUND");
    } else if (c_input::exists("SET")) {
      const std::string name = c_input::get_name("SET", {.stype = "NSET"});
      trarot_listing("");
      trarot_listing("nodes set name to translate and rotate: " + name);
      bool found = false;
      nsets_db::nset* ns = nullptr;
      nsets_db::nsdb_search(name, found, ns);
      if (!found) runend("TRAROT: NODE  SET NOT FOUND");
      if (!chk) {
        meshmo_db::numpo = nsets_db::get_length(*ns);
        meshmo_db::nodset = ivec(meshmo_db::numpo);
        int k = 0;
        for (nsets_db::ns_head(*ns); !nsets_db::end_ns(*ns) && k < meshmo_db::numpo; nsets_db::ns_next(*ns))
          meshmo_db::nodset(++k) = nsets_db::get_label(*ns);
        meshmo_db::numpo = k;
      }
    } else {
      runend("trarot: ELM_SET or SET name expected.");
    }
    if (!chk) trarot_apply(m, ndime, turned);
    meshmo_db::nodset.deallocate();
    meshmo_db::numpo = 0;
  }
  if (!chk) npo_db::coora = npo_db::coorc;
}

}  // namespace

void trarot(int ecdis, int& ircon) {
  using namespace ctrl_db;
  const bool chk = gvar_db::actchk;
  const std::string stage = inttoch(nstra, 0);
  const std::string b5(5, ' ');

  wrtrpt("STRSTR", wrtrpt_args{.text = text, .blflg = chk});
  trarot_screen_log("");
  trarot_screen_log(b5 + "***  BEGIN STAGE " + stage + ": " + pad(text, 99));
  trarot_screen_log("");
  wrtst2_oif::update_st2(0, stage, text);
  timing(11, 1);

  const std::string head = "    --- T R A N S L A T I N G   &   R O T A T I N G--";
  for (const std::string& l : {head, std::string(), std::string()}) {
    fio::screen(l);
    trarot_listing(l);
  }
  if (!chk) wrtpos(0);

  for (;;) {
    c_input::listen("TRAROT");
    if (c_input::exists("ENDSTR")) break;
    if (c_input::exists("ENDDAT")) runend("ENDSTR: END_STRATEGY CARD EXPECTED");
    const trarot_move m = trarot_card(ndime);
    if (!chk) npo_db::coorc = npo_db::coora;
    trarot_sets(m, ndime);
  }

  if (!chk) {
    timing(15, 1);
    int istop = 0;
    outdyn(false, true, ecdis, istop, true);
    wrtrpt("DUMPIN");
    dumpin(ircon, true, false, false);
    timing(15, 2);
  }
  timing(11, 2);
  wrtrpt("ENDSTR", wrtrpt_args{.blflg = chk});
  trarot_screen_log(b5 + "***  END OF STAGE " + stage + ": " + pad(text, 99));
  trarot_screen_log("");
  wrtst2_oif::update_st2(1, stage, text);
}

}  // namespace vosk
