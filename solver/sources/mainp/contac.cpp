// The contact dispatcher, the input hand-over of one contact definition and
// the table of the contact algorithms.
#include "mainp/contac.h"

#include <utility>

#include "cont1/conta1.h"
#include "cont2/conta2.h"
#include "cont3/conta3.h"
#include "cont4/conta4.h"
#include "drawb/dbea3d.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/outp_db.h"

namespace vosk {

namespace {

constexpr std::pair<std::string_view, ctask> words[] = {
    {"NEW", ctask::NEW},       {"NSTRA0", ctask::NSTRA0}, {"NSTRA1", ctask::NSTRA1}, {"NSTRA2", ctask::NSTRA2},
    {"FORCES", ctask::FORCES}, {"LUMASS", ctask::LUMASS}, {"DUMPIN", ctask::DUMPIN}, {"RESTAR", ctask::RESTAR},
    {"UPDLON", ctask::UPDLON}, {"OUTDY1", ctask::OUTDY1}, {"OUTDY2", ctask::OUTDY2}, {"INITIA", ctask::INITIA},
    {"WRTSUR", ctask::WRTSUR}, {"UPDSEG", ctask::UPDSEG}, {"CUTMUL", ctask::CUTMUL},
};

// ---- the arguments each algorithm takes ----
// Codes 1, 2, 3 and 5 take (task, increment, time, echo code, equations,
// nodal velocities, memory parameter, surface name), contact 4 also flag1;
// the drawbeads take (task, increment, time, history interval, echo code).
using A = contac_args;
void code1(ctask k, int iwrit, const A& a) { conta1(k, a.dtcal, a.ttime, iwrit, a.neq, a.velnp, a.maxve, a.sname); }
void code2(ctask k, int iwrit, const A& a) { conta2(k, a.dtcal, a.ttime, iwrit, a.neq, a.velnp, a.maxve, a.sname); }
void code3(ctask k, int iwrit, const A& a) { conta3(k, a.dtcal, a.ttime, iwrit, a.neq, a.velnp, a.maxve, a.sname); }
void code4(ctask k, int iwrit, const A& a) { dbea3d(k, a.dtcal, a.ttime, a.toutd, iwrit, nullptr); }
void code5(ctask k, int iwrit, const A& a) {
  conta4(k, a.dtcal, a.ttime, iwrit, a.neq, a.velnp, a.maxve, a.sname, a.flag1);
}

constexpr contac_table::entry codes[5] = {&code1, &code2, &code3, &code4, &code5};

}  // namespace

ctask contac_task(std::string_view word) {
  const std::string_view w = trim(word);
  for (const auto& [text, t] : words)
    if (text == w) return t;
  return ctask::unknown;
}

void contact_codes() {
  using namespace ctrl_db;
  numct = 0;
  for (int k = 1; k <= 5; ++k)
    if (nconp(k) >= 1) ctype(++numct) = k;
  for (int i = numct + 1; i <= 5; ++i) ctype(i) = 0;
  ndimc = nconp(1) >= 1 ? 4 : ndime;
}

void coninp(std::string_view itask, int ncont, int iwrit, const contac_args& a) {
  coninp(contac_task(itask), ncont, iwrit, a);
}

void coninp(ctask itask, int ncont, int iwrit, const contac_args& a) {
  if (ncont < 1 || ncont > 5) runend(" Wrong contact algorithm code");
  // The input hand-over passes no flag1.
  contac_args args = a;
  args.flag1 = nullptr;
  contac_table::conta(ncont)(itask, iwrit, args);
}

void contac(std::string_view task, int iwrit, const contac_args& a) { contac(contac_task(task), iwrit, a); }

void contac(ctask task, int iwrit, const contac_args& a) {
  using namespace ctrl_db;
  if (task == ctask::DUMPIN || task == ctask::RESTAR || task == ctask::UPDLON) {
    contac_args args = a;
    args.flag1 = nullptr;
    for (int k = 1; k <= 5; ++k)
      if (cactive(k)) contac_table::conta(k)(task, iwrit, args);
    if (task != ctask::UPDLON) return;
    // After a renumbering only the codes that kept pairs stay defined.
    for (int k = 1; k <= 5; ++k) cactive(k) = nconp(k) >= 1;
    contact_codes();
    if (numct == 0) {
      // No contact forces any more: no contact-force history, no tracking of
      // the surfaces of thick sheets. The request list keeps its one entry,
      // as every empty history list does.
      outp_db::nreqc = 0;
      outp_db::nprqc = ivec(1);
      bottom = false;
      top = false;
    }
    return;
  }
  // Only the algorithms with pairs, in ascending code order.
  for (int i = 1; i <= numct; ++i) contac_table::conta(ctype(i))(task, iwrit, a);
}

}  // namespace vosk

namespace vosk::contac_table {

entry built(int code) { return code >= 1 && code <= 5 ? codes[code - 1] : nullptr; }

void reset() {
  for (int i = 1; i <= 5; ++i) conta(i) = built(i);
}

}  // namespace vosk::contac_table
