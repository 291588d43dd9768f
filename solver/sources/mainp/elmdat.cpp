// Element input dispatch: elmdat hands one element set to the input routine
// of its type, rest_el reads the element sets of a restart file back through
// the same dispatch.
#include <algorithm>
#include <string>

#include "beame/ele08_db.h"
#include "bsq/ele25_db.h"
#include "bst/ele12_db.h"
#include "ele21/ele21_db.h"
#include "ele22/ele22_db.h"
#include "input/fio.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "lbst/ele14_db.h"
#include "mainp/ctrl_db.h"
#include "mainp/esets_db.h"
#include "mainp/npo_db.h"
#include "mainp/outp_db.h"
#include "nbst/ele13_db.h"
#include "prism/ele16_db.h"
#include "quad4/ele03_db.h"
#include "quadl/ele17_db.h"
#include "rbst/ele15_db.h"
#include "rigid/ele10_db.h"
#include "shelt/ele07_db.h"
#include "shelq/ele06_db.h"
#include "shrev/ele09_db.h"
#include "solag/ele18_db.h"
#include "sprism/ele26_db.h"
#include "ssolag/ele23_db.h"
#include "tetra/ele04_db.h"
#include "solid/ele05_db.h"
#include "spot/ele01_db.h"
#include "tlbst/ele24_db.h"
#include "truss/ele02_db.h"
#include "beam2/ele11_db.h"
#include "tsolag/ele27_db.h"
#include "tr2d/elem20.h"
#include "ttr2d/elem19.h"
#include "tssolag/ele28_db.h"

namespace vosk {

namespace {

// The routine of each type, by type number. When a family is built, its entry
// becomes a small function that calls the family's input routine with the
// arguments it takes, iwrit being outp_db::iwrit and nelms esets_db::nelms(T):
//   1 SPOT    inpda1(task, ndime, neulr, nelem, iwrit, elsnam, nelms)
//   2 TRUSS   inpda2(task, ndime, nelem, iwrit, elsnam, nelms)
//   3 QUAD4   inpda3(task, ndime, ndofn, nelem, iwrit, elsnam, nelms)
//   4 TETRA   inpd04(task, iwrit, elsnam, nelms)
//   5 SOLID   inpda5(task, ndime, ndofn, nelem, iwrit, elsnam, nelms)
//   6 SHELQ   inpda6(task, nelem, npo_db::eule0, npo_db::euler, npo_db::coord, iwrit, elsnam, nelms)
//   7 SHELT   inpda7(task, nelem, eule0, euler, coord, iwrit, elsnam, nelms)
//   8 BEAM    inpda8(task, nelem, eule0, euler, coord, iwrit, elsnam, nelms)
//   9 SHREV   inpda9(task, nelem, eule0, euler, coord, iwrit, elsnam, nelms)
//  10 RIGID   inpd10(task, ndime, ndofn, nelem, npo_db::coord, iwrit, elsnam, nelms)
//  11 BEAM2 ... 20 TR2D, 23 SSOLAG ... 26 SPRISM, 28 TSSOLA
//             inpdNN(task, iwrit, elsnam, nelms)
//  21 HEAT2   inpd21(task, ndime, ndofn, nelem, nelms, iwrit, elsnam)
//  22 HEAT3   inpd22(task, ndime, ndofn, nelem, nelms, iwrit, elsnam)
//  27 TSOLAG  inpd27(task, nelem, iwrit, elsnam, nelms)
// (ndime, ndofn and neulr are those of ctrl_db.)
// 1 SPOT
void spot_set_input(std::string_view task, int nelem, std::string_view elsnam) {
  int nel = nelem;
  inpda1(task, ctrl_db::ndime, ctrl_db::neulr, nel, outp_db::iwrit, elsnam, esets_db::nelms(1));
}

// 2 TRUSS
void truss_set_input(std::string_view task, int nelem, std::string_view elsnam) {
  inpda2(task, ctrl_db::ndime, nelem, outp_db::iwrit, elsnam, esets_db::nelms(2));
}

// 3 QUAD4
void quad4_set_input(std::string_view task, int nelem, std::string_view elsnam) {
  int nel = nelem;
  inpda3(task, ctrl_db::ndime, ctrl_db::ndofn, nel, outp_db::iwrit, elsnam, esets_db::nelms(3));
}

// 11 BEAM2
void beam2_set_input(std::string_view task, int, std::string_view elsnam) {
  inpd11(task, outp_db::iwrit, elsnam, esets_db::nelms(11));
}

// 4 TETRA
void tetra_set_input(std::string_view task, int, std::string_view elsnam) {
  inpd04(task, outp_db::iwrit, elsnam, esets_db::nelms(4));
}

// 5 SOLID
void solid_set_input(std::string_view task, int nelem, std::string_view elsnam) {
  inpda5(task, ctrl_db::ndime, ctrl_db::ndofn, nelem, outp_db::iwrit, elsnam, esets_db::nelms(5));
}

// 10 RIGID
void rigid_input(std::string_view task, int nelem, std::string_view elsnam) {
  inpd10(task, ctrl_db::ndime, ctrl_db::ndofn, nelem, npo_db::coord, outp_db::iwrit, elsnam, esets_db::nelms(10));
}

// 7 SHELT
void shelt_input(std::string_view task, int nelem, std::string_view elsnam) {
  inpda7(task, nelem, npo_db::eule0, npo_db::euler, npo_db::coord, outp_db::iwrit, elsnam, esets_db::nelms(7));
}

// 8 BEAM
void beam_set_input(std::string_view task, int nelem, std::string_view elsnam) {
  int nel = nelem;
  inpda8(task, nel, npo_db::eule0, npo_db::euler, npo_db::coord, outp_db::iwrit, elsnam, esets_db::nelms(8));
}

// 6 SHELQ
void shelq_set_input(std::string_view task, int nelem, std::string_view elsnam) {
  inpda6(task, nelem, npo_db::eule0, npo_db::euler, npo_db::coord, outp_db::iwrit, elsnam, esets_db::nelms(6));
}

// 9 SHREV
void shrev_set_input(std::string_view task, int nelem, std::string_view elsnam) {
  int nel = nelem;
  inpda9(task, nel, npo_db::eule0, npo_db::euler, npo_db::coord, outp_db::iwrit, elsnam, esets_db::nelms(9));
}

// 12 BST
void bst_input(std::string_view task, int, std::string_view elsnam) {
  inpd12(task, outp_db::iwrit, elsnam, esets_db::nelms(12));
}

// 13 NBST
void nbst_input(std::string_view task, int, std::string_view elsnam) {
  inpd13(task, outp_db::iwrit, elsnam, esets_db::nelms(13));
}

// 14 LBST
void lbst_input(std::string_view task, int, std::string_view elsnam) {
  inpd14(task, outp_db::iwrit, elsnam, esets_db::nelms(14));
}

// 15 RBST
void rbst_input(std::string_view task, int, std::string_view elsnam) {
  inpd15(task, outp_db::iwrit, elsnam, esets_db::nelms(15));
}

// 16 PRISM
void prism_input(std::string_view task, int, std::string_view elsnam) {
  inpd16(task, outp_db::iwrit, elsnam, esets_db::nelms(16));
}

// 17 QUADL
void quadl_input(std::string_view task, int, std::string_view elsnam) {
  inpd17(task, outp_db::iwrit, elsnam, esets_db::nelms(17));
}

// 18 SOLAG
void solag_input(std::string_view task, int, std::string_view elsnam) {
  inpd18(task, outp_db::iwrit, elsnam, esets_db::nelms(18));
}

// A heat-conduction set conducts heat only in a coupled analysis; in a
// mechanical run it would do nothing at all (its temperatures never move).
void heat_set_needs_coupled(std::string_view task, std::string_view family, std::string_view elsnam) {
  if (trim(task) == "INPUT" && !ctrl_db::therm)
    runend("ELMDAT: " + std::string(family) + " SET " + std::string(trim(elsnam)) +
           " CONDUCTS HEAT ONLY IN A COUPLED ANALYSIS: COUPLED IS MISSING ON THE CONTROL CARD");
}

// 21 HEAT2
void heat2_set_input(std::string_view task, int nelem, std::string_view elsnam) {
  heat_set_needs_coupled(task, "HEAT2", elsnam);
  inpd21(task, ctrl_db::ndime, ctrl_db::ndofn, nelem, esets_db::nelms(21), outp_db::iwrit, elsnam);
}

// 22 HEAT3
void heat3_set_input(std::string_view task, int nelem, std::string_view elsnam) {
  heat_set_needs_coupled(task, "HEAT3", elsnam);
  inpd22(task, ctrl_db::ndime, ctrl_db::ndofn, nelem, esets_db::nelms(22), outp_db::iwrit, elsnam);
}

// 19 TTR2D
void ttr2d_input(std::string_view task, int, std::string_view elsnam) {
  inpd19(task, outp_db::iwrit, elsnam, esets_db::nelms(19));
}

// 20 TR2D
void tr2d_input(std::string_view task, int, std::string_view elsnam) {
  inpd20(task, outp_db::iwrit, elsnam, esets_db::nelms(20));
}

// 23 SSOLAG
void ssolag_input(std::string_view task, int, std::string_view elsnam) {
  inpd23(task, outp_db::iwrit, elsnam, esets_db::nelms(23));
}

// 24 TLBST
void tlbst_input(std::string_view task, int, std::string_view elsnam) {
  inpd24(task, outp_db::iwrit, elsnam, esets_db::nelms(24));
}

// 25 BSQ
void bsq_input(std::string_view task, int, std::string_view elsnam) {
  inpd25(task, outp_db::iwrit, elsnam, esets_db::nelms(25));
}

// 26 SPRISM
void sprism_input(std::string_view task, int, std::string_view elsnam) {
  inpd26(task, outp_db::iwrit, elsnam, esets_db::nelms(26));
}

// 27 TSOLAG
void tsolag_input(std::string_view task, int nelem, std::string_view elsnam) {
  int nel = nelem;
  inpd27(task, nel, outp_db::iwrit, elsnam, esets_db::nelms(27));
}

// 28 TSSOLA
void tssolag_input(std::string_view task, int, std::string_view elsnam) {
  inpd28(task, outp_db::iwrit, elsnam, esets_db::nelms(28));
}

constexpr esets_db::elm_input built[esets_db::ntypes] = {
    &spot_set_input,    &truss_set_input,   &quad4_set_input,   &tetra_set_input,   &solid_set_input,
    &shelq_set_input,   &shelt_input,       &beam_set_input,    &shrev_set_input,  &rigid_input,
    &beam2_set_input,   &bst_input, &nbst_input, &lbst_input, &rbst_input,
    &prism_input,       &quadl_input,       &solag_input, &ttr2d_input, &tr2d_input,
    &heat2_set_input,   &heat3_set_input,   &ssolag_input,      &tlbst_input,       &bsq_input,
    &sprism_input,      &tsolag_input,       &tssolag_input,
};

constexpr int uin = 51;

fio::record_in get() { return rrec(uin, "REST_EL"); }

}  // namespace

esets_db::elm_input esets_db::built_input(int itype) {
  return itype >= 1 && itype <= ntypes ? built[itype - 1] : nullptr;
}

void elmdat(std::string_view task, int nelem, std::string_view elsnam, int itype) {
  if (itype < 1 || itype > esets_db::ntypes || !esets_db::inpd(itype)) runend("ELMDAT: ELEMENT_TYPE NOT EXISTENT");
  esets_db::inpd(itype)(task, nelem, elsnam);
}

// Each set of the element section starts with the marker "ELSET ", then
// (type name, set name) and the element count; the type's own reader takes
// the rest. The section ends with "ENDSET".
void rest_el() {
  for (;;) {
    fio::record_in r = get();
    const std::string marker = r.text(std::min<int>(6, int(r.length())));
    if (marker == "ENDSET") return;
    // A record that is neither marker means the file is out of step with
    // this reader: reading on would take one set's data for another's.
    if (marker != "ELSET") runen3("REST_EL: ELEMENT SET MARKER EXPECTED AT RESTART");
    r = get();
    const std::string type = r.text(6);
    const std::string elsnam = r.text(30);
    r = get();
    const int nelem = r.i4();
    int itype = 0;
    for (int i = 1; i <= esets_db::ntypes; ++i) {
      if (esets_db::elty(i) == type) {
        itype = i;
        break;
      }
    }
    if (itype == 0) {
      wline(lispa0::lures, fmt::ld_list({" Unrecognizable element type ", pad(type, 6)}));
      runen3("REST_EL: NON-VALID ELEMNT TYPE READ AT RESTART");
    }
    elmdat("RESTAR", nelem, elsnam, itype);
  }
}

}  // namespace vosk
