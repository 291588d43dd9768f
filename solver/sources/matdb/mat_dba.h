// The material and section database: every material and every section of the
// model for the whole run, in two singly linked lists in input order, and the
// pointer arrays pmats/psecs through which element sets reach them by
// position. Element families keep a position (or a section number found once
// with sect_search) and read the property slots by position, so the slot
// layout of prope/propp/props and iprop/rprop is the contract with them.
//
// Records are owned by their lists (each record owns its successor); pmats,
// psecs and a section's mtbas only refer to them. Nothing is removed from the
// lists during a run, and their order never changes, so positions stay valid.
//
// The accessors, searches, get_nvar and the curve lookups below are read from
// the parallel element loops: they are inline, read-only and never allocate.
#pragma once

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "auxil/farray.h"

namespace vosk::mat_dba {

// One named tabulated curve of a material: val(1, j) abscissa, val(2, j)
// ordinate, val(3, j) slope of the segment that starts at point j (the last
// point repeats the slope before it). Curves read from cards end with an
// extension point (see rdmpcr).
struct curve {
  int np = 0;
  double temp = 0.0;  // temperature of a temperature-dependent stress-strain curve
  std::string name;   // up to 30 significant characters
  rmat val;           // (3, np)
  std::unique_ptr<curve> next;
};

// One material. matdef: 1 space dimension, 2 elasticity, 3 yield function,
// 4 isotropic hardening, 5 kinematic hardening, 6 rate dependence, 7 thermal
// coupling, 8 flow rule or a reader's model number, 9/10/11 the lengths of
// prope/propp/props, 12 the number of curves of the list.
struct mater {
  int matno = 0;
  int mtype = 0;
  ivec matdef = ivec(12);
  rvec prope, propp, props;
  std::unique_ptr<curve> chead;
  curve* ctail = nullptr;
  // The material's own table of temperature-dependent stress-strain curves:
  // ncurv curves were read by its temperature-curve block (the bound of the
  // name search), the sscur stress-strain curves among them have the
  // temperatures sstmp(1..sscur), ascending, in list order.
  int ncurv = 0;
  int sscur = 0;
  rvec sstmp;
  std::unique_ptr<mater> next;

  mater();
  ~mater();  // releases the successors one by one (no deep recursion)
};

// One post-process variable group of a section: type 0 scalar, 1 vector,
// 2 tensor; seven names of 15 characters.
struct postv {
  int type = 0;
  int dim = 0;
  std::array<std::string, 7> name;
  std::unique_ptr<postv> next;
  ~postv();
};

// One section. secty: 0 SOLID, 1 TRUSS, 2 SPOT, 11..15 SHELL1..SHELL5,
// 42 BEAM, 43 SHREV1. secdef: 1/2 the lengths of iprop/rprop, 3 a type
// code, 4 the number of post-process groups, 5 post-process scalar values.
struct section {
  int secno = 0;
  int secty = 0;
  int mabas = 0;  // number of the base material; -1 for sections without one
  ivec secdef = ivec(5);
  ivec iprop;
  rvec rprop;
  mater* mtbas = nullptr;  // the base material (not owned)
  std::unique_ptr<postv> postp;
  std::unique_ptr<section> next;

  section();
  ~section();
};

struct pmater {
  mater* p = nullptr;
};
struct psection {
  section* p = nullptr;
};

// The connector values of a SPOT section.
struct secspot {
  double afini = 0.0;   // axial force at the start of the working stroke
  double afend = 0.0;   // axial force at its end
  double stroke = 0.0;  // working stroke
  double stopst = 0.0;  // stop stroke
  double astiff = 0.0;  // axial stiffness
  double adampi = 0.0;  // axial damping
  double tmass = 0.0;   // translational mass
  void getprops(const section& sec) {
    afini = sec.rprop(9);
    afend = sec.rprop(10);
    stroke = sec.rprop(11);
    stopst = sec.rprop(12);
    astiff = sec.rprop(1);
    adampi = sec.rprop(3);
    tmass = sec.rprop(5);
  }
};

// ---- module state ----
inline std::unique_ptr<mater> mhead;
inline mater* mtail = nullptr;
inline std::unique_ptr<section> shead;
inline section* stail = nullptr;
inline int numats = 0;
inline int nusect = 0;
inline farray<pmater, 1> pmats = farray<pmater, 1>(0);
inline farray<psection, 1> psecs = farray<psection, 1>(0);
inline int nsmoothpoints = 52;     // smoothing window of the triaxiality output of SOLID sections
inline imat snn = imat(2, 20);     // (imported section number, section number in this model)

void reset();        // back to the start state (tests)
void empty_lists();  // empties the material and section lists and pointer arrays

// ---- records and lists ----
std::unique_ptr<mater> ini_mat();
std::unique_ptr<section> ini_sect();
void add_mat(std::unique_ptr<mater> m, std::unique_ptr<mater>& head, mater*& tail);
void add_sect(std::unique_ptr<section> s, std::unique_ptr<section>& head, section*& tail);
void add_cur(std::unique_ptr<curve> c, std::unique_ptr<curve>& head, curve*& tail);
// Rebuild pmats / psecs from the lists (entry i = the i-th record).
void set_pmats();
void set_psecs();

// First material (section) with the number; mid (sid) its 1-based position,
// left untouched when there is none.
inline void mat_search(int matno, bool& found, mater*& mat, int* mid = nullptr) {
  int k = 0;
  for (mater* m = mhead.get(); m; m = m->next.get()) {
    ++k;
    if (m->matno == matno) {
      found = true;
      mat = m;
      if (mid) *mid = k;
      return;
    }
  }
  found = false;
  mat = nullptr;
}
inline void sect_search(int secno, bool& found, section*& sect, int* sid = nullptr) {
  int k = 0;
  for (section* s = shead.get(); s; s = s->next.get()) {
    ++k;
    if (s->secno == secno) {
      found = true;
      sect = s;
      if (sid) *sid = k;
      return;
    }
  }
  found = false;
  sect = nullptr;
}

// ---- accessors (the section has a base material and the slots exist) ----
inline int get_mat_type(const section& sect) { return sect.mtbas->mtype; }
inline double get_thick(const section& sect) { return sect.rprop(1); }
inline double get_young(const section& sect) { return sect.mtbas->prope(1); }
inline double get_poiss(const section& sect) { return sect.mtbas->prope(2); }
inline double get_bulk(const section& sect) { return sect.mtbas->prope(4); }
inline double get_dens(const section& sect) { return sect.mtbas->prope(5); }
inline double get_dens(const section& sect, double scale) { return sect.mtbas->prope(5) * scale; }
inline int get_submodel(const section& sect) { return sect.mtbas->matdef(8); }
inline double get_myoung(const mater& mat) { return mat.prope(1); }
inline double get_mpoiss(const mater& mat) { return mat.prope(2); }
inline double get_hcapac(const section& sect) { return sect.mtbas->props(1); }
inline double get_hcond(const section& sect) { return sect.mtbas->props(2); }

// The 3-D elastic matrix of a material with directional elasticity (types 5
// and 7, as the material input stores it): prope(45..80), the 6 x 6 matrix
// by columns in the component order 11, 22, 33, 12, 13, 23. Every solid
// family reads it through these two.
inline double get_c6(const mater& mat, int i, int j) { return mat.prope(44 + i + 6 * (j - 1)); }
// The matrix is built: the material holds its 36 slots and a positive normal
// stiffness 33 (orthotropic data without the third direction leave it 0).
inline bool has_c6(const mater& mat) {
  return mat.prope.allocated() && mat.prope.size() >= 80 && get_c6(mat, 3, 3) > 0.0;
}

// Internal variables per integration point: ntype 0 three-dimensional stress
// state, 1 plane stress.
inline int get_nvar(const mater& mat, int ntype) {
  const ivec& d = mat.matdef;
  if (d(3) <= 1) return 0;
  const int t = mat.mtype;
  if (ntype == 0) {
    if (t == 9) return 7 * d(8);
    if (t == 91 || t == 92) return d(3);
    switch (d(5)) {
      case 2:
      case 3:
        return 13;
      case 6:
        return 28;
      default:
        return 7;
    }
  }
  if (ntype == 1) {
    switch (t) {
      case 1:
      case 4:
      case 5:
      case 6:
      case 7:
        return d(5) == 6 ? 16 : 4;
      case 2:
      case 3:
        return d(5) > 1 ? 7 : 4;
      case 9:
        return 4 * d(8);
      case 91:
      case 92:
        return d(3);
      default:
        return 0;
    }
  }
  return 0;
}

// Coefficient lb of a Hill-type yield function from r, s90 and s45 (Newton
// iteration); stops the run when the iteration does not converge.
void coef_l(double r, double s90, double s45, double& lb);

// ---- material and section input ----
void mat_inp();
void mtype_c(ivec& matdef, int& mtype);
void inp_tprops(rvec& tprops);
void minp_08(mater& mat);
void minp_20(mater& mat);

// Readers of the other material types and of the sections.
void minp_01(mater& mat);
void minp_02(mater& mat);
void minp_03(mater& mat);
void minp_04(mater& mat);
void minp_05(mater& mat);
void minp_06(mater& mat);
void minp_07(mater& mat);
void minp_09(mater& mat);
void minp_12(mater& mat);
void minp_30(mater& mat);
void minp_91(mater& mat);
void sc_solid(section& sec);
void sc_shel1(section& sec);
void sc_shel2(section& sec);
void sc_shel3(section& sec);
void sc_shel4(section& sec);
void sc_shel5(section& sec);
void sc_spot(section& sec);
void sc_truss(section& sec);
void sc_beam(section& sec);
void sc_shre1(section& sec);

// ---- layer stiffness of the layered sections ----
// The elastic matrix of a material: ntype 0 the 6x6 three-dimensional
// matrix (components 11, 22, 33, 12, 13, 23) in c(1..36) column by column,
// ntype 1 the plane-stress coefficients (C11, C12, C22, G) in c(1..4). A
// material that holds no such matrix gives zeros and a warning in the
// listing; any other ntype leaves c unchanged, with the warning.
void elastiff(rvec& c, const mater& mat, int ntype);
// The plane stiffness c = (C11, C12, C22, G) with orthogonal symmetry axes
// turned by the angle whose rr = (c^2, s^2, s c, 2 s c, c^2 - s^2): ce
// receives (Q11, Q12, Q16, Q22, Q26, Q66).
void rotortm(const rvec& c, const rvec& rr, rvec& ce);

// ---- elastic, plastic, damage and rubber constants ----
// The blocks of a material definition read into its property arrays, with
// the slot layout of matdb/prop_slots.h. Each reader grows the array it is
// given when the card asks for slots beyond its length (new entries 0), so
// a caller takes the length of the array afterwards.

// The elastic card by the elasticity kind def(2); writes def(8) for ORTHOT
// (engineering or tensor input) and RUBBER (number of Ogden terms).
void mat_ela(rvec& epr, ivec& def);
// Orthotropic derived constants: epr = prope(1..15), prop = prope(20..80)
// (61 values, zeroed by the caller), model = matdef(8).
void setm_05(rvec& epr, rvec& prop, int model);
// 6x6 stiffness (11, 22, 33, 12, 13, 23) from e = E1, E2, E3, nu12, nu13,
// nu23, G12, G13, G23 (nu21 = nu12 E2/E1).
void omat3d(rmat& c, const rvec& e);
// Plane-stress 3x3 stiffness (11, 22, 12) (nu21 = nu12 E1/E2).
void omat2d1(double e1, double e2, double nu12, double g12, rmat& c3);
// 4x4 stiffness (11, 22, 12, 33) from the inverted compliance, and the 3x3
// plane-stress matrix condensed from it.
void omat2d2(double e1, double e2, double e3, double nu12, double nu13, double nu23, double g12,
             rmat& c4, rmat& c3);
// The same from the tensor components D1111 ... D2323 (prope 7..15).
void omat2d3(const rvec& d, rmat& c3, rmat& c4);
// Isotropic constants as orthotropic engineering data: E, nu and G
// (epr(1..3)) copied to E1..E3, nu12, nu13, nu23 and G12..G23 (epr(7..15));
// def(2) becomes ORTHOT and def(8) the engineering-data code.
void iso2ort(rvec& epr, ivec& def);
// The plastic card (and, for hardening by points, its curve block).
void mat_pla(rvec& ppr, ivec& def);
void mat_pla(rvec& ppr, ivec& def, std::unique_ptr<curve>& chead, curve*& ctail, int& nc,
             const rvec& epr);
// The damage card of a damage material.
void mat_dam(int numat, rvec& ppr, ivec& def, double young);
// The hyperelastic cards of a rubber material; writes the model code to def(8).
void mat_rubber(rvec& epr, ivec& def);
// Converts a stress-strain curve val(3, npts) in place to effective plastic
// strain and Cauchy stress from the measures straim / stresm, and
// recomputes its slopes.
void conv_smeas(rmat& val, int npts, double young, std::string_view straim, std::string_view stresm);

// The curve block of a type-4 material after its CURVED card, up to ENDCUR:
// curves against temperature and stress-strain curves, appended to the
// material's list; sets its table (ncurv, sscur, sstmp). young is the
// modulus of the material card, 0 when it is the curve named cname (which
// must come before the stress-strain curves). yield and hards become the
// first stress and slope of the last stress-strain curve (unchanged without
// one); first_ss, when given, the list position of the first one.
void rdtmpc(mater& mat, double young, std::string_view cname, double& yield, double& hards,
            int* first_ss = nullptr);

// ---- material curves ----
// Reads one block of curves given by points up to ENDCUR into the list;
// namex/namey are the keywords of the abscissa and the ordinate.
void rdmpcr(std::unique_ptr<curve>& chead, curve*& ctail, int& nc, std::string_view namex,
            std::string_view namey);

// The first of the first nc curves of the list whose name is `name`
// (trailing blanks ignored), with its 1-based position k; nullptr when there
// is none. Never stops, so a parallel loop can use it.
inline const curve* srch_cr(const curve* chead, std::string_view name, int nc, int& k) {
  auto rt = [](std::string_view s) {
    const std::size_t e = s.find_last_not_of(' ');
    return e == std::string_view::npos ? std::string_view() : s.substr(0, e + 1);
  };
  const std::string_view want = rt(name);
  int j = 1;
  for (const curve* c = chead; c && j <= nc; c = c->next.get(), ++j) {
    if (rt(c->name) == want) {
      k = j;
      return c;
    }
  }
  return nullptr;
}
// The same, stopping the run (runen3) when the name is not found.
void find_cr(const curve* chead, const curve*& c, std::string_view name, int nc, int& k);
// The same over the material's own table (its ncurv curves).
inline void find_cr(const mater& mat, const curve*& c, std::string_view name, int& k) {
  find_cr(mat.chead.get(), c, name, mat.ncurv, k);
}

// When npos is not 0: point becomes the npos-th curve of the list and npos its
// number of points. Nothing changes when npos is 0.
inline void cur_point(int& npos, const curve* head, const curve*& point) {
  if (npos == 0) return;
  const curve* c = head;
  for (int j = 1; c && j < npos; ++j) c = c->next.get();
  if (!c) return;
  point = c;
  npos = c->np;
}

// Piecewise-linear value of the curve val(3, np) at t, constant beyond the
// ends; i (in/out) is the segment where the search starts and where the value
// was found (1 below the first point, np - 1 beyond the last).
inline double inte_cr(const rmat& val, int np, double t, int& i) {
  if (np < 2) {
    i = 1;
    return np == 1 ? val(2, 1) : 0.0;
  }
  int s = std::clamp(i, 1, np - 1);
  for (;;) {
    if (t >= val(1, s)) {
      if (t <= val(1, s + 1)) {
        i = s;
        return val(2, s) + (val(2, s + 1) - val(2, s)) * (t - val(1, s)) / (val(1, s + 1) - val(1, s));
      }
      if (++s == np) {
        i = np - 1;
        return val(2, np);
      }
    } else if (--s == 0) {
      i = 1;
      return val(2, 1);
    }
  }
}

// Yield stress and hardening slope at the plastic strain t and the
// temperature temp from the material's stress-strain curves, the first of
// which stands at list position poscr. Without such curves (or when the list
// holds fewer than the table says) yield and aprim keep their values.
inline void inte_sscr(const mater& mat, int poscr, double t, double temp, double& yield, double& aprim) {
  const int n = mat.sscur;
  if (n < 1) return;
  const curve* c = mat.chead.get();
  for (int j = 1; c && j < poscr; ++j) c = c->next.get();
  if (!c) return;
  // value and slope of one curve at t, the search started at segment 1
  auto at = [t](const curve& cv, double& y, double& a) {
    int s = 1;
    y = inte_cr(cv.val, cv.np, t, s);
    a = cv.np >= 2 ? cv.val(3, s) : 0.0;
  };
  if (n == 1) {
    at(*c, yield, aprim);
    return;
  }
  int k = 1;
  while (k < n && temp > mat.sstmp(k + 1)) {
    ++k;
    c = c->next.get();
    if (!c) return;
  }
  if (k == n || temp < mat.sstmp(k)) {  // beyond the table: the nearest curve alone
    at(*c, yield, aprim);
    return;
  }
  const curve* c2 = c->next.get();
  if (!c2) return;
  double y1, a1, y2, a2;
  at(*c, y1, a1);
  at(*c2, y2, a2);
  const double t1 = mat.sstmp(k), t2 = mat.sstmp(k + 1);
  yield = t2 > t1 ? y1 + (y2 - y1) * (temp - t1) / (t2 - t1) : y1;
  aprim = (a1 + a2) / 2;
}

// ---- restart ----
void dump_mate();  // writes the material and section section to unit 50
void rest_mate();  // reads it back from unit 51

}  // namespace vosk::mat_dba

namespace vosk {

// Inverts in place the n x n matrix a (leading dimension nmax, a's first
// extent) by Gauss-Jordan sweeps on the diagonal pivots, without exchanges.
void posin1(rmat& a, int n, int nmax);

}  // namespace vosk
