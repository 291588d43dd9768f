// The element dispatcher: the one door through which the rest of the program
// asks the element sets for something. A task word goes, with the same
// arguments, to the dispatcher of every element type that has a set in the
// model (esets_db::eset, ascending type number); each type's dispatcher loops
// over its own sets and does the work, or returns at once when the word is
// none of its tasks.
//
// The word is turned into an etask once per call; the types' dispatchers and
// the step loop work with the enumerator, so nothing compares texts per
// element or per step. The hot callers pass the enumerator directly.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "auxil/farray.h"

namespace vosk {

// Every task word that an element type answers, named as the word is
// written. unknown stands for any other word: it still reaches every type in
// use, and every type ignores it.
enum class etask : unsigned char {
  unknown,
  // action words of a strategy, sent by the equation numbering
  NEW,
  NSTRA1,
  NSTRA2,
  GAUSSC,
  RESVPL,
  TRESID,
  INCDLT,
  TINCDT,
  LUMASS,
  RIGBDY,
  SLUMAS,
  TLMASS,
  DUMPIN,
  WRTPOS,
  OUTDYN,
  THICKN,
  OUTPUTVARIABLES,
  TESTER,
  UPDLON,
  DELETE,
  SEARCH,
  SURFAC,
  NODSET,
  BOUNDA,
  SMOOTH,
  INIGAU,
  INTVAR,
  REALLO,
  SLNODS,
  SNELEM,
  SDV2SD,
  SLSIDE,
  REFINE,
  CUTTIN,
  EORDER,
  EXPORT,
  SECDAT,
  ELMDIS,
  MOVE_SET,
  NEIGELE,
  COMPUTE_INIMINTHICKNESS,
  COMPUTE_GLOBAL_INITIALMINTHICKNESS,
  AUTOREFINEMENT_INITIAL_COMPUTATION,
  AUTOREFINEMENT_CHECK,
  AUTOREFINEMENT_REFINE,
  AUTOREFINEMENT_ELEMENTS_REFLENGTH,
  AUTOREFINEMENT_ELEMENTS_REFLEVEL,
  AUTOREFINEMENT_NODES_REFLEVEL,
  GET_MAX_LENGTH_THICKNESS_RATIO,
  GET_INIMINTHICKNESS,
  GSPEFF,
  GAUCUT,
  GSP0,
  CLOSEF,  // closes the sets' history units; no part of the program sends it yet
};

// The enumerator of a task word, compared without trailing blanks; unknown
// for a word that no element type answers.
etask elemnt_task(std::string_view word);
// The word of an enumerator ("" for unknown).
std::string_view elemnt_word(etask task);

// The optional arguments of a task. A dispatcher touches only those its task
// uses; the caller leaves the others absent (null). Written with designated
// initialisers:
//   elemnt(etask::INCDLT, {.deltc = &deltc});
struct elemnt_args {
  std::string_view name = {};  // set name of the tasks that address one set (30; 128 for contact-4 surfaces)
  double* deltc = nullptr;     // time increment; for INCDLT and TINCDT the running minimum (in/out)
  double* ttime = nullptr;     // current time
  int* istop = nullptr;        // stop code (in/out), or an integer code of some tasks
  int* igrav = nullptr;        // integer result: for SEARCH the type number of the set found
  ivec* ivect = nullptr;       // integer list argument
  imat** lnod = nullptr;       // pointed at a connectivity or node list by the answering set
  vosk::rmat* rmat = nullptr;  // real table argument
  bool* flag1 = nullptr;       // task option or logical result
  bool* flag2 = nullptr;       // answer flag: set by the dispatcher whose set matched name
  std::vector<std::string>* strvec = nullptr;  // list of names
  double* raux1 = nullptr;                     // auxiliary real
  double* disp = nullptr;                      // auxiliary real (a displacement)
  double* vector = nullptr;                    // auxiliary vector of three reals
};

// Hands task to the element types in use. Before the types, RESVPL clears
// the top and bottom surface arrays of thick sheets and every task but
// OUTDYN clears flag2; the tasks BOUNDA, DELETE, INIGAU, NODSET, SEARCH,
// SMOOTH and SURFAC stop at the first type whose set answers (SEARCH returns
// that type in igrav); after the types, RESVPL turns the accumulated surface
// offsets into top and bottom surface coordinates.
void elemnt(etask task, const elemnt_args& a = {});
void elemnt(std::string_view task, const elemnt_args& a = {});

// The same with the time increment as the only argument ("INCDLT" and
// "TINCDT" lower deltc, a running minimum, to every set's critical increment).
void elemnt(std::string_view task, double& deltc);

// ---- tasks that name one element set ----
// "DELETE": the set named sname is deleted (or the elements of it that its
// type deletes); found tells whether a set of that name answered.
void elemnt(std::string_view task, std::string_view sname, bool& found);
// "INIGAU": the set named sname reads its block of initial Gauss-point
// values from the following cards and sets found; ofram false asks the
// caller to take the current coordinates as the initial ones.
void elemnt(std::string_view task, std::string_view sname, bool& ofram, bool& found);

}  // namespace vosk

namespace vosk::elemnt_table {

// The routine elemnt calls for one element type: it hands the task to the
// type's dispatcher with the arguments that dispatcher takes.
using entry = void (*)(etask task, const elemnt_args& a);

// The program's own routine of each type (1 to 28).
entry built(int itype);

// Per type number, the routine elemnt calls. Tests put a routine of their
// own in for a type, as they do for the element input.
inline farray<entry, 1> elem = [] {
  farray<entry, 1> t(28);
  for (int i = 1; i <= 28; ++i) t(i) = built(i);
  return t;
}();

void reset();  // the program's own routines (tests)

}  // namespace vosk::elemnt_table
