// The MATERIAL and SECTION blocks of a strategy: material definitions with
// their model keywords and type readers, section definitions with their
// readers, the optional forming-limit curve after ENDSEC; and the readers of
// material types 8 and 20 and of the thermal constants.
#include <array>
#include <string>
#include <string_view>

#include "input/c_input.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "matdb/flc_db.h"
#include "matdb/mat_check.h"
#include "matdb/mat_dba.h"

namespace vosk::mat_dba {

namespace {

// Builds the material and section lists from the input cards of a strategy. mat_inp reads the
// materials first and then the sections; for each definition it checks that the number is new,
// lets a type reader fill the record, checks the constants and only then hands the record to its
// list. Control between readers rests on the current card: listen replaces it, and setting backs
// leaves it for the next reader. The pointer arrays are rebuilt once their list is complete.
// mtype_c supplies the model codes in matdef that the material readers then test or override.
void blank_line() { wline(lispa0::lures, ""); }

// Compares at most six characters, so key must not be longer than that. The word is marked as
// taken only on a match; otherwise the card is left as it was for whoever reads it next.
bool first_word_is(std::string_view key) {
  if (std::string_view(lispa0::words(1)).substr(0, 6) != key) return false;
  c_input::take(1);
  return true;
}

// The type number decides which reader runs, independently of the model keywords; a reader may
// reject or change the matdef codes that do not suit it. Types 91 and 92 share one reader, which
// can tell them apart by mat.mtype.
void read_material_type(mater& mat) {
  switch (mat.mtype) {
    case 1: minp_01(mat); break;
    case 2: minp_02(mat); break;
    case 3: minp_03(mat); break;
    case 4: minp_04(mat); break;
    case 5: minp_05(mat); break;
    case 6: minp_06(mat); break;
    case 7: minp_07(mat); break;
    case 8: minp_08(mat); break;
    case 9: minp_09(mat); break;
    case 12: minp_12(mat); break;
    case 20: minp_20(mat); break;
    case 30: minp_30(mat); break;
    case 91:
    case 92: minp_91(mat); break;
    default: runend("INPMAT: VERIFY MATERIAL TYPE CODES");
  }
}

// The name must already be cut to six characters and trimmed, as mat_inp does. An empty name
// matches nothing and ends the run.
void read_section_type(std::string_view type, section& sec) {
  if (type == "SOLID") return sc_solid(sec);
  if (type == "SHELL1") return sc_shel1(sec);
  if (type == "SHELL2") return sc_shel2(sec);
  if (type == "SHELL3") return sc_shel3(sec);
  if (type == "SHELL4") return sc_shel4(sec);
  if (type == "SHELL5") return sc_shel5(sec);
  if (type == "SPOT") return sc_spot(sec);
  if (type == "TRUSS") return sc_truss(sec);
  if (type == "BEAM") return sc_beam(sec);
  if (type == "SHREV1") return sc_shre1(sec);
  runend("INPMAT: VERIFY SECTION TYPE CODES");
}

}  // namespace

void mat_inp() {
  c_input::listen("INPDAT");
  if (!first_word_is("MATERI")) {
    if (numats > 0) {  // no new materials: the caller reads this card again
      // Without a MATERI card, a strategy that already has materials keeps both lists unchanged,
      // and no section cards are read either.
      c_input::backs = true;
      return;
    }
    runend("INPDAT: No materials defined.");
  }
  c_input::listen("INPMAT");
  if (flc_db::nflc == 0) flc_db::ini_flc_db();

  // materials, up to ENDMAT or directly the SECTION card
  while (!c_input::exists("ENDMAT") && !c_input::exists("SECTIO")) {
    if (!c_input::exists("DEFINI")) runend("INPMAT: DEFINITION CARD EXPECTED");
    blank_line();
    blank_line();
    const int matno = c_input::getint("MATNO", 0, "!MATERIAL NUMBER .................");
    bool found = false;
    mater* old = nullptr;
    // The search covers the whole list, so a number used in an earlier strategy is refused as well
    // as a repeat within this block.
    mat_search(matno, found, old);
    if (found) runend("INPMAT: MATERIAL ALREADY DEFINED");
    auto mat = ini_mat();
    mat->matno = matno;
    // The model codes and the type number come from the DEFINI card, so they must be taken before
    // the type reader moves on to its own cards.
    mtype_c(mat->matdef, mat->mtype);
    read_material_type(*mat);
    check_material_constants(*mat);
    // Ownership passes to the list here and mat is empty afterwards, so reading and checking have
    // to be finished first.
    add_mat(std::move(mat), mhead, mtail);
    ++numats;
    c_input::listen("INPMAT");
  }
  set_pmats();

  // After ENDMAT the SECTIO card is still to come and is read here; when the loop stopped on
  // SECTIO itself, reading again would skip the first section.
  if (!c_input::exists("SECTIO")) {
    c_input::listen("INPMAT");
    if (!c_input::exists("SECTIO")) runend("INPMAT: SECTION definition expected");
  }

  // sections, up to ENDSEC
  for (;;) {
    c_input::listen("INPMAT");
    if (c_input::exists("ENDSEC")) {
      // ENDSEC is the only normal way out of this loop. psecs is rebuilt here from the full list,
      // so sections from earlier strategies keep their positions and new ones follow.
      int lbl = 0;
      rdflc(lbl);  // an FLCDEF block here defines the curve of label 0
      set_psecs();
      return;
    }
    if (!c_input::exists("DEFINI")) runend("INPMAT: DEFINITION CARD EXPECTED");
    int pos = 0;
    if (!c_input::exists("SECTYP", pos)) runend(" Unknown section type: ");
    std::string type;
    // The type name is the word after SECTYP. The bound avoids reading past the word table when
    // SECTYP stands in the last place; type then stays empty and read_section_type ends the run.
    if (pos < lispa0::maxpos) {
      type = lispa0::words(pos + 1).substr(0, 6);
      c_input::take(pos + 1);
    }
    type = std::string(trim(type));
    blank_line();
    blank_line();
    const int secno = c_input::getint("SECNO", 0, "!SECTION NUMBER ...................");
    wline(lispa0::lures, std::string(9, ' ') + "SECTION TYPE  ......................... SEC_TYP = " + type);
    bool found = false;
    section* old = nullptr;
    sect_search(secno, found, old);
    if (found) runend("INPMAT: SECTION  ALREADY DEFINED");
    auto sec = ini_sect();
    sec->secno = secno;
    read_section_type(type, *sec);
    check_section_constants(*sec);
    add_sect(std::move(sec), shead, stail);
    ++nusect;
  }
}

// The model-keyword table: row r gives matdef(r + 1) the position (1..8) of
// the word found on the definition card; "------" marks an empty place.
void mtype_c(ivec& matdef, int& mtype) {
  // The column is the stored code, so the order of words is a contract: RUBBER in column 4 is case
  // 4 in mat_ela. A card with ORTHOT, HILL48 and IHLINE gives matdef(2) = 3, matdef(3) = 3 and
  // matdef(4) = 2. New words belong in empty places, not between existing ones.
  static constexpr std::array<std::array<std::string_view, 8>, 7> table = {{
      {"RIGID", "ISOTRO", "ORTHOT", "RUBBER", "POINTS", "NONCOM", "ELASYU", "------"},
      {"ELASTI", "MISES", "HILL48", "HILL79", "HILL90", "BBC03", "NORM", "YOSHID"},
      {"IHNONE", "IHLINE", "IHLUDW", "IHSATU", "IHPOIN", "IHHOLO", "IHVOCE", "------"},
      {"KHNONE", "KHLINE", "KHSATU", "KHPOIN", "KINDAM", "YOSUEM", "------", "------"},
      {"VISCOU", "ELAPLA", "ELVIPL", "------", "------", "------", "------", "------"},
      {"THERMA", "------", "------", "------", "------", "------", "------", "------"},
      {"ASSOCI", "NONASO", "------", "------", "------", "------", "------", "------"},
  }};
  matdef(1) = c_input::getint("NDIME", ctrl_db::ndime, " Material Space Dimension ........");
  std::string summary;
  for (int r = 1; r <= 7; ++r) {
    int count = 0, found = 0;
    std::string words;
    for (int j = 1; j <= 8; ++j) {
      const std::string_view w = table[r - 1][j - 1];
      if (w == "------" || !c_input::exists(w)) continue;
      ++count;
      found = j;
      words += std::string(w) + " ";
    }
    // Words in one row exclude each other: MISES with HILL48 ends the run after both are listed. A
    // row with no word leaves its matdef entry untouched, so a type reader can see 0 and choose
    // its own default.
    if (count > 1) {
      wline(lispa0::lures, "Invalid combination for one material " + words);
      runend("MTYPE_C:Invalid combination for one material");
    }
    if (count == 1) {
      matdef(r + 1) = found;
      summary += std::string(table[r - 1][found - 1]) + " & ";
    }
  }
  summary = summary.substr(0, std::min<std::size_t>(summary.size(), 63));
  wline(lispa0::lures, "         Material Definition " + std::string(trim(summary)));
  mtype = c_input::getint("MATYPE", 0, "!MATERIAL TYPE ..................");
}

// Replaces any earlier array with one of 20 slots, of which three are set. get_hcapac and
// get_hcond read slots 1 and 2. matdef(11), the length of props, is not updated here and is left
// to the caller.
void inp_tprops(rvec& tprops) {
  tprops = rvec(20);
  tprops(1) = c_input::getrea("HCAPC", 0.0, " Heat capacity          ...........");
  tprops(2) = c_input::getrea("HCOND", 0.0, " Heat conductivity      ...........");
  tprops(11) = c_input::getrea("HPLFA", 0.0, " Taylor Quinney coeff.  ...........");
}

// Type 8: isotropic elastic (or rigid) material with a viscosity parameter.
// prope: 1..4 E, nu, G, K; 5 density; 6 thermal expansion; 7..10 the
// plane-stress constants; 11 VISCO; 12 zero.
void minp_08(mater& mat) {
  ivec& d = mat.matdef;
  // With no elasticity keyword the material is isotropic. This must precede the tests below, which
  // tell rigid (1) from isotropic (2) and refuse the rest.
  if (d(2) == 0) d(2) = 2;
  if (d(2) > 2) runend("MINP08: mtype =08 must be ISOTROPIC");
  // Clearing the yield code for a rigid material comes before the next test, so a yield keyword on
  // such a card is ignored rather than refused.
  if (d(2) == 1) d(3) = 0;
  if (d(3) > 1) runend("MINP08: mtype =08 can be Elastic only");
  if (d(4) > 1 || d(5) > 1) runend("MINP08: mtype =08 No Hardening function allowed");
  // The rate code is forced to the position of VISCOU whatever the card said, and the length in
  // d(9) must match the array allocated next.
  d(6) = 1;
  d(9) = 12;
  mat.prope = rvec(12);
  rvec& p = mat.prope;

  // the elastic card
  c_input::listen("MATELA");
  // A rigid material writes only density and viscosity; its moduli are not asked for.
  if (d(2) == 1) {
    p(5) = c_input::getrea("DENS", 1.0, "!DENSITY ..........................");
  } else {
    double e, nu, g, k;
    if (c_input::exists("YOUNG") && c_input::exists("POISS")) {
      e = c_input::getrea("YOUNG", 0.0, "!YOUNG MODULUS ....................");
      nu = c_input::getrea("POISS", 0.0, "!POISSON RATIO ....................");
      g = e / (2.0 * (1.0 + nu));
      k = e / (3.0 * (1.0 - 2.0 * nu));
    } else if (c_input::exists("SHEAR") && c_input::exists("BULK")) {
      g = c_input::getrea("SHEAR", 0.0, "!SHEAR MODULUS ....................");
      k = c_input::getrea("BULK", 0.0, "!BULK MODULUS .....................");
      nu = (3.0 * k - 2.0 * g) / (6.0 * k + 2.0 * g);
      e = 9.0 * g * k / (3.0 * k + g);
      wline(lispa0::lures, "COMPUTED YOUNG MODULUS ............... YOUNG  = " + fmt::E(e, 14, 5));
      wline(lispa0::lures, "COMPUTED POISSON RATIO ............... POISS  = " + fmt::F(nu, 14, 7));
    } else {
      runend("MATELA:YOUNG & POISS or SHEAR & BULK compulsory");
    }
    p(1) = e;
    p(2) = nu;
    p(3) = g;
    p(4) = k;
    p(5) = c_input::getrea("DENS", 1.0, "!DENSITY ..........................");
    p(6) = c_input::getrea("ALPHAT", 0.0, " Thermical Dilatation Coeff........");
    // Plane-stress stiffness in the order C11, C12, C22, G. For E = 210 and nu = 0.3, c = 210 /
    // 0.91 = 230.8, so slots 7..10 hold 230.8, 69.2, 230.8 and 80.8.
    const double c = e / (1.0 - nu * nu);
    p(7) = c;
    p(8) = nu * c;
    p(9) = c;
    p(10) = e / (2.0 * (1.0 + nu));
  }
  p(11) = c_input::getrea("VISCO", 0.0, "!Viscosity parameter ...............");
  p(12) = 0.0;
  // This type has no plastic or thermal constants, but both arrays still get one slot so that they
  // exist and agree with d(10) and d(11).
  d(10) = 1;
  mat.propp = rvec(1);
  d(11) = 1;
  mat.props = rvec(1);
}

// Type 20: spot-weld and connector material. prope: 1 E, 2 nu, 3 G, 4 K,
// 5 density, 6 zero; an optional block of named curves (VALUEX, VALUEY).
void minp_20(mater& mat) {
  ivec& d = mat.matdef;
  mat.prope = rvec(6);
  d(9) = 6;
  rvec& p = mat.prope;
  c_input::listen("MINP20");
  if (c_input::exists("YOUNG")) p(1) = c_input::getrea("YOUNG", 0.0, " YOUNG MODULUS ...................");
  if (c_input::exists("POISS")) p(2) = c_input::getrea("POISS", 0.0, " POISSON RATIO ...................");
  // G and K are first derived from E and nu, then replaced if the card gives them, so this order
  // matters. E = 210 and nu = 0.25 give G = 84 and K = 140. E and nu are not recomputed from a
  // given SHEAR or BULK.
  p(3) = p(1) / (p(2) + 1.0) * 0.5;
  if (c_input::exists("SHEAR")) p(3) = c_input::getrea("SHEAR", 0.0, " SHEAR MODULUS ...................");
  p(4) = p(1) / (1.0 - 2.0 * p(2)) / 3.0;
  if (c_input::exists("BULK")) p(4) = c_input::getrea("BULK", 0.0, " BULK MODULUS ....................");
  if (c_input::exists("DENS")) p(5) = c_input::getrea("DENS", 0.0, " DENSITY .........................");
  d(10) = 1;
  mat.propp = rvec(1);
  d(11) = 1;
  mat.props = rvec(1);

  c_input::listen("MINP20");
  if (!c_input::exists("CURVED")) {
    // The card read to look for CURVED belongs to the next reader when there is no curve block;
    // without handing it back, mat_inp would miss the next DEFINI or ENDMAT.
    c_input::backs = true;
    d(12) = 0;
    return;
  }
  int nc = 0;
  rdmpcr(mat.chead, mat.ctail, nc, "VALUEX", "VALUEY");
  d(12) = nc;
}

}  // namespace vosk::mat_dba
