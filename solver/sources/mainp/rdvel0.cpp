// rdvel0: the prescribed-velocity block of a strategy. Its parts, each
// optional but the closing card: DELETE ... ENDDEL and MODIFY ... ENDMOD
// (only when sets exist), PARAMETERS ... ENDPAR (auxiliary curves), new sets
// (a VELSET card, its curve, its node cards up to ENDVEL), ENDPRE.
#include <string>

#include "input/c_input.h"
#include "input/fio.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "mainp/curv_db.h"
#include "mainp/rve_db.h"

namespace vosk {

namespace {

void rdvel0_out(const std::string& s) { wline(lispa0::lures, s); }

std::string set_name() {
  const std::string n = c_input::get_name("VELSET", {.texts = "!PRESCRIBED VELOCITY SET ..........", .stype = "VELS"});
  return std::string(trim(std::string_view(n).substr(0, std::min<std::size_t>(n.size(), 30))));
}

// Participation factor and kind of curve of a set card.
void read_kind(rve_db::rve_set& s) {
  s.factor = c_input::getrea("FACTOR", 1.0, " Participation factor of this set .");
  s.dspflg = 0;
  if (c_input::exists("DISPLA")) s.dspflg = c_input::exists("INCREM") ? 2 : 1;
}

// The conversion of a displacement curve asked for on the set card.
std::string conversion_word() {
  if (c_input::exists("CONSTA")) return "CONSTA";
  if (c_input::exists("SMOOTH")) return "SMOOTH";
  if (c_input::exists("AUTOSM")) return "AUTOSM";
  std::string w = "CONSTA";
  for (const char* k : {"SMOOT2", "SMOOT3", "SIMPLE", "LINACC"})
    if (c_input::exists(k)) w = k;
  return w;
}

void kind_caption(int dspflg) {
  rdvel0_out(dspflg == 0 ? "RIGID BODY VELOCITIES"
                  : (dspflg == 1 ? "RIGID BODY DISPLACEMENT" : "RIGID BODY INCREMENTAL DISPLACEMENT"));
}

void delete_part(std::string& actio, int& nvelr) {
  rdvel0_out(" Deleting prescribed velocity sets ");
  if (actio == "NSTRA0") actio = "NSTRA1";
  for (;;) {
    c_input::listen("RDVEL0");
    if (c_input::exists("ENDDEL")) break;
    const std::string name = set_name();
    rve_db::rve_set *anter = nullptr, *posic = nullptr;
    bool found = false;
    rve_db::srch_rves(rve_db::headv, anter, posic, name, found);
    if (!found) {
      rdvel0_out(" Warning! Prescribed Velocity Set name " + name + " does not exist");
      continue;
    }
    rve_db::del_rves(rve_db::headv, rve_db::tailv, anter, posic);
    curv_db::del_cur(name);
    --nvelr;
  }
}

void modify_part() {
  rdvel0_out(" Modifying prescribed velocity curves ");
  for (;;) {
    c_input::listen("RDVEL0");
    if (c_input::exists("ENDMOD")) break;
    const std::string name = set_name();
    rve_db::rve_set *anter = nullptr, *posic = nullptr;
    bool found = false;
    rve_db::srch_rves(rve_db::headv, anter, posic, name, found);
    if (!found) {
      rdvel0_out(" ERROR!!! Prescribed Velocity Set name" + name + " does not exist");
      runend("Prescribed velocity set not found");
    }
    curv_db::del_cur(name);
    read_kind(*posic);
    std::string word;
    if (posic->dspflg != 0) {
      word = conversion_word();
      rdvel0_out(" Info: Prescribed Displacement set name" + name + " will use curve type: " + word);
      fio::screen(" Info: Prescribed Displacement set name " + name + " will use curve type: " + word);
    }
    rdcurv("VELOC", name);
    if (posic->dspflg != 0) ch_d2v(posic->dspflg, word);
  }
}

// Auxiliary curves: every card of the part that names a curve on its
// CURVE_DATA keyword is read again by the curve reader; other cards are
// passed over.
void parameter_part() {
  rdvel0_out(" PARAMETERS_DEFINITION curves reading. ");
  for (;;) {
    c_input::listen("RDVEL0");
    if (c_input::exists("ENDPAR")) break;
    int pos = 0;
    if (!c_input::exists("CURVED", pos) || lispa0::param(pos) >= 0.0) continue;
    const std::string name = c_input::get_name("", {.posin = pos});
    c_input::backs = true;
    rdcurv("VELOC", name);
  }
}

void new_set(int iwrit, int ndime, int ndofn, std::string& actio, int& nvelr) {
  auto s = std::make_unique<rve_db::rve_set>();
  s->lc = set_name();
  read_kind(*s);
  std::string word;
  if (s->dspflg != 0) {
    word = conversion_word();
    const std::string info = " Info: Prescribed Displacement set name " + s->lc + " will use curve type: " + word;
    rdvel0_out(info);
    fio::screen(info);
  }
  rve_db::rve_set *anter = nullptr, *posic = nullptr;
  bool found = false;
  rve_db::srch_rves(rve_db::headv, anter, posic, s->lc, found);
  if (found) runend("RDVEL0: Set using this name already");
  rdcurv("VELOC", s->lc);
  if (s->dspflg != 0) ch_d2v(s->dspflg, word);
  if (iwrit == 1) {
    kind_caption(s->dspflg);
    rve_db::echo_heading(ndime, ndofn, s->dspflg);
  }
  if (actio == "NSTRA0") actio = "NSTRA1";
  rdvels(iwrit, s->head, s->tail, s->nrv, ndofn);
  rve_db::add_rves(std::move(s), rve_db::headv, rve_db::tailv);
  ++nvelr;
}

}  // namespace

void rdvel0(int iwrit, int ndime, int ndofn, std::string& actio, int& nvelr) {
  rdvel0_out("");
  rdvel0_out("");
  rdvel0_out(" P R E S C R I B E D   V E L O C I T I E S ");

  if (nvelr >= 1) {
    c_input::listen("RDVEL0");
    if (c_input::exists("DELETE"))
      delete_part(actio, nvelr);
    else
      c_input::backs = true;
  }
  if (nvelr >= 1) {
    c_input::listen("RDVEL0");
    if (c_input::exists("MODIFY"))
      modify_part();
    else
      c_input::backs = true;
  }
  c_input::listen("RDVEL0");
  if (c_input::exists("PARAME"))
    parameter_part();
  else
    c_input::backs = true;

  for (;;) {
    c_input::listen("RDVEL0");
    if (!c_input::exists("VELSET")) break;
    new_set(iwrit, ndime, ndofn, actio, nvelr);
  }
  if (!c_input::exists("ENDPRE")) runend("RDVEL0:end_prescribed_veloci expc.");
}

}  // namespace vosk
