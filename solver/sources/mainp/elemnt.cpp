// The element dispatcher and the table of the element types' dispatchers.
#include "mainp/elemnt.h"

#include <utility>

#include "beam2/elem11.h"
#include "beame/elemt8.h"
#include "bsq/elem25.h"
#include "bst/elem12.h"
#include "ele21/elem21.h"
#include "ele22/elem22.h"
#include "input/runend.h"
#include "lbst/elem14.h"
#include "mainp/ctrl_db.h"
#include "mainp/esets_db.h"
#include "mainp/npo_db.h"
#include "nbst/elem13.h"
#include "prism/elem16.h"
#include "quad4/elemt3.h"
#include "quadl/elem17.h"
#include "rbst/elem15.h"
#include "rigid/elem10.h"
#include "shelq/elemt6.h"
#include "shelt/elemt7.h"
#include "shrev/elemt9.h"
#include "solag/elem18.h"
#include "solid/elemt5.h"
#include "spot/elemt1.h"
#include "sprism/elem26.h"
#include "ssolag/elem23.h"
#include "tetra/elem04.h"
#include "tlbst/elem24.h"
#include "tr2d/elem20.h"
#include "truss/elemt2.h"
#include "tsolag/elem27.h"
#include "tssolag/elem28.h"
#include "ttr2d/elem19.h"

namespace vosk {

namespace {

// Serves both directions of translation by a linear scan, so the order of the rows carries no
// meaning. A new enumerator needs a row here: without it the text form of the task turns into
// unknown, although callers that pass the enumerator still work.
constexpr std::pair<std::string_view, etask> words[] = {
    {"NEW", etask::NEW},
    {"NSTRA1", etask::NSTRA1},
    {"NSTRA2", etask::NSTRA2},
    {"GAUSSC", etask::GAUSSC},
    {"RESVPL", etask::RESVPL},
    {"TRESID", etask::TRESID},
    {"INCDLT", etask::INCDLT},
    {"TINCDT", etask::TINCDT},
    {"LUMASS", etask::LUMASS},
    {"RIGBDY", etask::RIGBDY},
    {"SLUMAS", etask::SLUMAS},
    {"TLMASS", etask::TLMASS},
    {"DUMPIN", etask::DUMPIN},
    {"WRTPOS", etask::WRTPOS},
    {"OUTDYN", etask::OUTDYN},
    {"THICKN", etask::THICKN},
    {"OUTPUTVARIABLES", etask::OUTPUTVARIABLES},
    {"TESTER", etask::TESTER},
    {"UPDLON", etask::UPDLON},
    {"DELETE", etask::DELETE},
    {"SEARCH", etask::SEARCH},
    {"SURFAC", etask::SURFAC},
    {"NODSET", etask::NODSET},
    {"BOUNDA", etask::BOUNDA},
    {"SMOOTH", etask::SMOOTH},
    {"INIGAU", etask::INIGAU},
    {"INTVAR", etask::INTVAR},
    {"REALLO", etask::REALLO},
    {"SLNODS", etask::SLNODS},
    {"SNELEM", etask::SNELEM},
    {"SDV2SD", etask::SDV2SD},
    {"SLSIDE", etask::SLSIDE},
    {"REFINE", etask::REFINE},
    {"CUTTIN", etask::CUTTIN},
    {"EORDER", etask::EORDER},
    {"EXPORT", etask::EXPORT},
    {"SECDAT", etask::SECDAT},
    {"ELMDIS", etask::ELMDIS},
    {"MOVE_SET", etask::MOVE_SET},
    {"NEIGELE", etask::NEIGELE},
    {"COMPUTE_INIMINTHICKNESS", etask::COMPUTE_INIMINTHICKNESS},
    {"COMPUTE_GLOBAL_INITIALMINTHICKNESS", etask::COMPUTE_GLOBAL_INITIALMINTHICKNESS},
    {"AUTOREFINEMENT_INITIAL_COMPUTATION", etask::AUTOREFINEMENT_INITIAL_COMPUTATION},
    {"AUTOREFINEMENT_CHECK", etask::AUTOREFINEMENT_CHECK},
    {"AUTOREFINEMENT_REFINE", etask::AUTOREFINEMENT_REFINE},
    {"AUTOREFINEMENT_ELEMENTS_REFLENGTH", etask::AUTOREFINEMENT_ELEMENTS_REFLENGTH},
    {"AUTOREFINEMENT_ELEMENTS_REFLEVEL", etask::AUTOREFINEMENT_ELEMENTS_REFLEVEL},
    {"AUTOREFINEMENT_NODES_REFLEVEL", etask::AUTOREFINEMENT_NODES_REFLEVEL},
    {"GET_MAX_LENGTH_THICKNESS_RATIO", etask::GET_MAX_LENGTH_THICKNESS_RATIO},
    {"GET_INIMINTHICKNESS", etask::GET_INIMINTHICKNESS},
    {"GSPEFF", etask::GSPEFF},
    {"GAUCUT", etask::GAUCUT},
    {"GSP0", etask::GSP0},
    {"CLOSEF", etask::CLOSEF},
};

// The tasks that look for one named set: they end at the first type whose
// set answers.
constexpr bool first_answer(etask t) {
  // If sets of two types share a name, only the one with the lower type number is reached, since
  // the loop in elemnt ends there. Tasks that gather from all types, such as INCDLT, must stay out
  // of this list.
  switch (t) {
    case etask::BOUNDA:
    case etask::DELETE:
    case etask::INIGAU:
    case etask::NODSET:
    case etask::SEARCH:
    case etask::SMOOTH:
    case etask::SURFAC:
      return true;
    default:
      return false;
  }
}

// ---- the arguments each type's dispatcher takes ----
// Every dispatcher takes the task, the set counts of all types, the set
// name, the time increment, the time, the stop code, the integer list and
// the two flags; the extra arguments follow the family's needs.
using A = elemnt_args;
// Returns a reference to the shared counts, so a change in the number of sets shows at the next
// call.
const ivec& nelms() { return esets_db::nelms; }

// These adapters pass pointers on unchecked, null ones included. deltc and ttime share a type, as
// do flag1 and flag2, so swapping either pair would compile without complaint.
void t01(etask k, const A& a) { elemt1(k, nelms(), a.name, a.deltc, a.ttime, a.istop, a.ivect, a.flag1, a.flag2); }
void t02(etask k, const A& a) { elemt2(k, nelms(), a.name, a.deltc, a.ttime, a.istop, a.ivect, a.flag1, a.flag2); }
void t03(etask k, const A& a) {
  elemt3(k, nelms(), a.name, a.deltc, a.ttime, a.istop, a.ivect, a.lnod, a.flag1, a.flag2);
}
void t04(etask k, const A& a) {
  elem04(k, nelms(), a.name, a.deltc, a.ttime, a.istop, a.ivect, a.flag1, a.flag2, a.strvec);
}
void t05(etask k, const A& a) {
  elemt5(k, nelms(), a.name, a.deltc, a.ttime, a.istop, a.ivect, a.lnod, a.flag1, a.flag2);
}
void t06(etask k, const A& a) { elemt6(k, nelms(), a.name, a.deltc, a.ttime, a.istop, a.ivect, a.flag1, a.flag2); }
void t07(etask k, const A& a) { elemt7(k, nelms(), a.name, a.deltc, a.ttime, a.istop, a.ivect, a.flag1, a.flag2); }
void t08(etask k, const A& a) { elemt8(k, nelms(), a.name, a.deltc, a.ttime, a.istop, a.ivect, a.flag1, a.flag2); }
void t09(etask k, const A& a) { elemt9(k, nelms(), a.name, a.deltc, a.ttime, a.istop, a.ivect, a.flag1, a.flag2); }
void t10(etask k, const A& a) { elem10(k, nelms(), a.name, a.deltc, a.ttime, a.istop, a.ivect, a.flag1, a.flag2); }
void t11(etask k, const A& a) {
  elem11(k, nelms(), a.name, a.deltc, a.ttime, a.istop, a.ivect, a.flag1, a.flag2, a.strvec);
}
// Only types 12 and 14 are given igrav; for the others a SEARCH result can reach the caller only
// because elemnt writes the type number itself.
void t12(etask k, const A& a) {
  elem12(k, nelms(), a.name, a.deltc, a.ttime, a.istop, a.igrav, a.ivect, a.lnod, a.flag1, a.flag2, a.strvec);
}
void t13(etask k, const A& a) {
  elem13(k, nelms(), a.name, a.deltc, a.ttime, a.istop, a.ivect, a.flag1, a.flag2, a.strvec);
}
void t14(etask k, const A& a) {
  elem14(k, nelms(), a.name, a.deltc, a.ttime, a.istop, a.igrav, a.ivect, a.lnod, a.flag1, a.flag2, a.strvec, a.disp,
         a.vector);
}
void t15(etask k, const A& a) {
  elem15(k, nelms(), a.name, a.deltc, a.ttime, a.istop, a.ivect, a.flag1, a.flag2, a.strvec);
}
void t16(etask k, const A& a) {
  elem16(k, nelms(), a.name, a.deltc, a.ttime, a.istop, a.ivect, a.lnod, a.flag1, a.flag2, a.strvec);
}
void t17(etask k, const A& a) {
  elem17(k, nelms(), a.name, a.deltc, a.ttime, a.istop, a.ivect, a.lnod, a.flag1, a.flag2, a.strvec);
}
// raux1, disp and vector are all pointers to double, so their order here has to follow the
// parameter list of elem18 by hand. Type 14 takes the last two without raux1.
void t18(etask k, const A& a) {
  elem18(k, nelms(), a.name, a.deltc, a.ttime, a.istop, a.ivect, a.lnod, a.flag1, a.flag2, a.strvec, a.raux1, a.disp,
         a.vector);
}
// The real table rmat goes to types 19 and 20 only, between the node list and the flags.
void t19(etask k, const A& a) {
  elem19(k, nelms(), a.name, a.deltc, a.ttime, a.istop, a.ivect, a.lnod, a.rmat, a.flag1, a.flag2, a.strvec);
}
void t20(etask k, const A& a) {
  elem20(k, nelms(), a.name, a.deltc, a.ttime, a.istop, a.ivect, a.lnod, a.rmat, a.flag1, a.flag2, a.strvec);
}
void t21(etask k, const A& a) { elem21(k, nelms(), a.name, a.deltc, a.ttime, a.istop, a.ivect, a.flag1, a.flag2); }
void t22(etask k, const A& a) { elem22(k, nelms(), a.name, a.deltc, a.ttime, a.istop, a.ivect, a.flag1, a.flag2); }
void t23(etask k, const A& a) {
  elem23(k, nelms(), a.name, a.deltc, a.ttime, a.istop, a.ivect, a.lnod, a.flag1, a.flag2, a.strvec, a.raux1);
}
void t24(etask k, const A& a) {
  elem24(k, nelms(), a.name, a.deltc, a.ttime, a.istop, a.ivect, a.flag1, a.flag2, a.strvec);
}
void t25(etask k, const A& a) {
  elem25(k, nelms(), a.name, a.deltc, a.ttime, a.istop, a.ivect, a.lnod, a.flag1, a.flag2, a.strvec);
}
void t26(etask k, const A& a) {
  elem26(k, nelms(), a.name, a.deltc, a.ttime, a.istop, a.ivect, a.lnod, a.flag1, a.flag2, a.strvec);
}
void t27(etask k, const A& a) {
  elem27(k, nelms(), a.name, a.deltc, a.ttime, a.istop, a.ivect, a.lnod, a.flag1, a.flag2);
}
void t28(etask k, const A& a) {
  elem28(k, nelms(), a.name, a.deltc, a.ttime, a.istop, a.ivect, a.lnod, a.flag1, a.flag2, a.strvec, a.raux1);
}

// In ascending type number: 1 SPOT ... 28 TSSOLA.
constexpr elemnt_table::entry types[esets_db::ntypes] = {
    &t01, &t02, &t03, &t04, &t05, &t06, &t07, &t08, &t09, &t10, &t11, &t12, &t13, &t14,
    &t15, &t16, &t17, &t18, &t19, &t20, &t21, &t22, &t23, &t24, &t25, &t26, &t27, &t28,
};

// Thick sheets: before the internal forces the surface arrays take the sum
// of the offsets the elements add, and ifact counts the contributions.
void clear_surfaces() {
  // ifact is one counter for both surfaces: the same count per node later divides the top and the
  // bottom sums, so it is cleared once when either surface is active.
  if (ctrl_db::bottom) npo_db::coorb.fill(0.0);
  if (ctrl_db::top) npo_db::coort.fill(0.0);
  if (ctrl_db::bottom || ctrl_db::top) npo_db::ifact.fill(0);
}

// Surface position = current position + mean offset of the contributing
// elements; a node no element touched lies on its current position.
void average_surface(rmat& surf) {
  // On entry surf holds sums of offsets, on return coordinates, so it must run once per
  // accumulation. ifact is only read, which lets the second surface use the same counts.
  const int ndime = ctrl_db::ndime, npoin = ctrl_db::npoin;
  const double* x = npo_db::coora.data();
  const int* count = npo_db::ifact.data();
  double* s = surf.data();
  for (int n = 0; n < npoin; ++n) {
    const int c = count[n];
    for (int i = 0; i < ndime; ++i) {
      // Coordinates of a node lie next to each other: with ndime 3, n 2 and i 1 the index is 7.
      // The cast widens the product before it is formed, so a large model does not overflow int.
      const std::ptrdiff_t j = std::ptrdiff_t(n) * ndime + i;
      // A count of 3, an offset sum of 0.6 and a current position of 10.0 give 10.2. The test on c
      // also keeps untouched nodes from dividing zero by zero.
      s[j] = c < 1 ? x[j] : x[j] + s[j] / c;
    }
  }
}

void check_surface(const rmat& surf) {
  const int ndime = ctrl_db::ndime, npoin = ctrl_db::npoin;
  // The first extent must equal ndime exactly because average_surface uses ndime as the stride
  // through raw storage; the second may exceed npoin, as spare columns are never visited.
  if (surf.size(1) != ndime || surf.size(2) < npoin || npo_db::coora.size(1) != ndime ||
      npo_db::coora.size(2) < npoin || npo_db::ifact.size() < npoin)
    runen3("ELEMNT: THE SURFACE ARRAYS OF THICK SHEETS DO NOT MATCH THE NODES");
}

}  // namespace

// The comparison is exact, so a word in another case gives unknown, and so does an empty one.
etask elemnt_task(std::string_view word) {
  const std::string_view w = trim(word);
  for (const auto& [text, t] : words)
    if (text == w) return t;
  return etask::unknown;
}

// The view refers to a string literal of the table and stays valid for the whole run.
std::string_view elemnt_word(etask task) {
  for (const auto& [text, t] : words)
    if (t == task) return text;
  return {};
}

void elemnt(std::string_view task, const elemnt_args& a) { elemnt(elemnt_task(task), a); }

void elemnt(etask task, const elemnt_args& a) {
  const bool resvpl = task == etask::RESVPL;
  // With neither surface requested, RESVPL leaves coorb, coort and ifact alone, and their sizes
  // are not checked.
  const bool surfaces = resvpl && (ctrl_db::top || ctrl_db::bottom);
  if (surfaces) {
    // The shapes are checked before anything is cleared or accumulated.
    if (ctrl_db::bottom) check_surface(npo_db::coorb);
    if (ctrl_db::top) check_surface(npo_db::coort);
    clear_surfaces();
  }

  // The search tasks need an answer flag; a caller that passes none still
  // gets the search ended at the answering type.
  bool own_flag = false;
  // The copy lets flag2 be replaced without touching the caller's structure; the other pointers
  // still lead to the caller's variables, so results arrive there directly.
  elemnt_args args = a;
  const bool first = first_answer(task);
  if (first && !args.flag2) args.flag2 = &own_flag;
  // Clearing matters for the search tasks: a true left from an earlier call would end the loop
  // after the first type, whether or not its set matched. OUTDYN keeps the value the caller put
  // in.
  if (task != etask::OUTDYN && args.flag2) *args.flag2 = false;

  for (int k = 1; k <= esets_db::esets; ++k) {
    // k counts the types in use, t is the type number: with sets of types 3 and 12 only, the loop
    // makes two passes, with t equal to 3 and then 12.
    const int t = esets_db::eset(k);
    elemnt_table::elem(t)(task, args);
    // Testing first before the pointer is essential, as flag2 may be null for the other tasks; for
    // the search tasks it was given a target above.
    if (first && *args.flag2) {
      // When no set answers, igrav is left as it was, so the caller has to look at the flag before
      // using the type number.
      if (task == etask::SEARCH && args.igrav) *args.igrav = t;
      break;
    }
  }

  // The mean needs the contributions of all types, hence the place after the loop; RESVPL is not a
  // search task, so the loop has run to its end.
  if (surfaces) {
    if (ctrl_db::bottom) average_surface(npo_db::coorb);
    if (ctrl_db::top) average_surface(npo_db::coort);
  }
}

// The result comes back through the reference, and because it is a running minimum the caller must
// start deltc at an upper bound.
void elemnt(std::string_view task, double& deltc) { elemnt(elemnt_task(task), {.deltc = &deltc}); }

// found needs no initial value for the named-set tasks, as it is cleared before the first type is
// asked.
void elemnt(std::string_view task, std::string_view sname, bool& found) {
  elemnt(elemnt_task(task), {.name = sname, .flag2 = &found});
}

// Unlike found, ofram is not cleared on the way, so it keeps the caller's value unless a type's
// dispatcher writes it.
void elemnt(std::string_view task, std::string_view sname, bool& ofram, bool& found) {
  elemnt(elemnt_task(task), {.name = sname, .flag1 = &ofram, .flag2 = &found});
}

}  // namespace vosk

namespace vosk::elemnt_table {

// Type 1 maps to index 0 and type 28 to index 27, while 0 or 29 gives null. The initialiser of
// elem calls this at program start; types is constexpr and therefore ready by then.
entry built(int itype) { return itype >= 1 && itype <= esets_db::ntypes ? types[itype - 1] : nullptr; }

// Overwrites every entry, including replaced ones. A further type needs a larger ntypes, a new row
// in types and a larger size in the header's initialiser of elem, all together.
void reset() {
  for (int i = 1; i <= esets_db::ntypes; ++i) elem(i) = built(i);
}

}  // namespace vosk::elemnt_table
