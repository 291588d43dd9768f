// The contact dispatcher: every contact operation after the input goes, by
// task word, to the contact algorithms. Algorithm codes: 1 contact
// algorithm 1 (conta1), 2 contact algorithm 2 (conta2), 3 contact
// algorithm 3 (conta3), 4 drawbeads (dbea3d), 5 contact 4 (conta4).
//
// "DUMPIN", "RESTAR" and "UPDLON" go to every code that was ever defined
// (ctrl_db::cactive), in code order, so that an algorithm whose pairs were
// all removed still dumps, reads and renumbers its data; every other task
// goes to the codes with pairs (ctrl_db::ctype(1..numct)), ascending.
//
// coninp hands the input of one contact definition to its algorithm; the
// contact block itself is read by conini (mainp/conini.h).
#pragma once

#include <string>
#include <string_view>

#include "auxil/farray.h"

namespace vosk {

// The words the contact algorithms answer: the action words of a strategy
// (the input task) and the contact task words; unknown for any other word,
// which reaches the algorithms all the same and is ignored by them.
enum class ctask : unsigned char {
  unknown,
  NEW,
  NSTRA0,
  NSTRA1,
  NSTRA2,
  FORCES,
  LUMASS,
  DUMPIN,
  RESTAR,
  UPDLON,
  OUTDY1,
  OUTDY2,
  INITIA,
  WRTSUR,
  UPDSEG,
  CUTMUL,
};

// The enumerator of a word, compared without trailing blanks.
ctask contac_task(std::string_view word);

// True for the action words, with which an algorithm reads its input.
constexpr bool contact_input(ctask t) {
  return t == ctask::NEW || t == ctask::NSTRA0 || t == ctask::NSTRA1 || t == ctask::NSTRA2;
}

// The optional arguments of a contact task; absent ones are null.
struct contac_args {
  double* dtcal = nullptr;       // time increment of the step
  double* ttime = nullptr;       // current time
  double* toutd = nullptr;       // history output interval (drawbeads)
  int* neq = nullptr;            // number of equations
  rmat* velnp = nullptr;         // nodal velocities, when allocated
  int* maxve = nullptr;          // memory parameter ctrl_db::memo: a limit, not a work-array size
  std::string* sname = nullptr;  // a surface name
  bool* flag1 = nullptr;         // contact 4 only, and only for the tasks of the algorithms in use
};

// Routes task to the contact algorithms (see above). After "UPDLON" the
// codes in use are rebuilt from the pair counts; when none is left, the
// contact-force history requests are dropped and the top and bottom surface
// tracking of thick sheets stops.
void contac(ctask task, int iwrit, const contac_args& a = {});
void contac(std::string_view task, int iwrit, const contac_args& a = {});

// Calls the algorithm of code ncont (1 to 5) with itask; any other code stops
// the run with " Wrong contact algorithm code".
void coninp(ctask itask, int ncont, int iwrit, const contac_args& a = {});
void coninp(std::string_view itask, int ncont, int iwrit, const contac_args& a = {});

// ctrl_db::ctype and numct from the pair counts nconp (codes with pairs,
// ascending; the entries behind numct are 0), and ndimc: 4 when contact
// algorithm 1 has pairs, else ndime.
void contact_codes();

}  // namespace vosk

namespace vosk::contac_table {

// The routine called for one algorithm code: it hands the task to the
// algorithm with the arguments that algorithm takes.
using entry = void (*)(ctask task, int iwrit, const contac_args& a);

// The program's own routine of each code (1 to 5).
entry built(int code);

// Per code, the routine coninp and contac call. Tests put routines of their
// own in.
inline farray<entry, 1> conta = [] {
  farray<entry, 1> t(5);
  for (int i = 1; i <= 5; ++i) t(i) = built(i);
  return t;
}();

void reset();  // the program's own routines (tests)

}  // namespace vosk::contac_table
