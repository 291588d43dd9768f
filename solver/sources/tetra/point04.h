// The pieces both TETRA forms build their internal forces from, at a point
// (the integration point of an element, or a node with its patch): the
// strain matrix of the Green-Lagrange strain rate, the constants of a
// section taken once per change of section, the elastic-plastic update of a
// type-1 point from its right Cauchy-Green tensor, and the report of a
// point whose deformation has no logarithmic strain.
//
// Layouts: cd(nn, 3) derivatives by columns (cd[(j-1) nn + (n-1)]); t and
// g(3, 3) by columns, column k the derivative of the position along axis k;
// bmat(3, nn, 6) direction fastest, then node, then strain component; r(3, 3)
// principal directions by columns. Strains of the stress carry twice the
// tensor components (engineering shears), stresses tensor components.
#pragma once

#include <string_view>

#include "auxil/farray.h"
#include "matdb/mat_dba.h"

namespace vosk::ele04_db {

// bmat(i, n, m): the rate of strain component m per unit velocity of node n
// in direction i, through the deformation gradient t.
void bmat04(const double* cd, double* bmat, const double* t, int nn);

// rl(3, nn) = bmat^T s, the nodal forces of the stress vector s (already
// times the point's volume), formed as g S cd^T without the strain matrix:
// column n of rl is (g S) cd(n, :)^T, S the symmetric tensor of s.
void force04(const double* cd, int nn, const double* g, const double* s, double* rl);

// g = sum over the nn points of x(:, n) cd(n, :), x(3, nn) by points.
void defgrad04(const double* x, const double* cd, int nn, double* g);

// U^2 = g^T g as (g1.g1, g2.g2, g3.g3, g1.g2, g1.g3, g2.g3).
void rcg04(const double* g, double* u2);

// Determinant of g(3, 3).
double det04(const double* g);

// The constants of one section (the cache of a force loop).
struct sec04 {
  int matno = -1;  // position of the section held (-1 none)
  const mat_dba::section* sec = nullptr;
  const mat_dba::mater* mat = nullptr;  // the base material (null for a layered section)
  int nvar = 0;                         // internal variables of a point
  int nlayr = 0;                        // 0: one material
  int mtype = 0;                        // type of the base material (0: layered)
  bool may_change = false;              // the points may change their internal variables
  // type 1
  double gm = 0.0, k3 = 0.0;  // shear modulus, three times the bulk modulus
  bool elonly = false;        // elastic only
  bool plast = false;         // the return mapping runs (before the end time of plasticity)
  bool yoshid = false;        // the Yoshida yield function
  double props[7] = {};       // hardening constants
  double fr[9] = {};          // quadratic yield function
  int is = 0, np = 0;         // hardening code, points of the hardening curve
  const rmat* curve = nullptr;
  // type 5: D1111 D1122 D1133 D2222 D2233 D3333 D1212 D1313 D2323
  double q[9] = {};
  // type 6
  const double* rub = nullptr;  // the twelve constants prope(7:18)
  int rmodel = 0;
  // type 92
  const mat_dba::mater* matm = nullptr;
  const mat_dba::mater* matf = nullptr;
  // layered
  double thick = 0.0, minstr = 0.0;
  bool lelonly = false;        // no layer keeps internal variables
  const double* d = nullptr;   // the homogenised matrix rprop(6:41) by columns

  // Fills the cache for the section at position pos at the time ttime;
  // elastic (gvar_db::elastic) turns the return mapping off.
  void load(int pos, double ttime, bool elastic);
};

// Whether a section may change the internal variables of its points.
bool may_change04(const mat_dba::section& sec);

// The nine stiffness entries of a material's 3-D matrix, by meaning.
void ortho04(const mat_dba::mater& m, double* q);
// s = D e with those entries.
void ortho_stress04(const double* q, const double* e, double* s);

// Green form of the full strain: ((u1 - 1)/2, (u2 - 1)/2, (u3 - 1)/2, u4, u5, u6).
void green04(const double* u2, double* e);

// What the update of a type-1 point gives.
struct upd04 {
  double t[6] = {};   // deviatoric Hencky stress (Green measure: its small-strain counterpart)
  double p = 0.0;     // pressure, positive in tension
  double lb[3] = {};  // principal stretches (equal stretches: the diagonal of U^2)
  double r[9] = {};   // principal directions
  double j3 = 0.0;    // ln(J) / 3 (its first-order value for equal stretches)
  int flag = 1;       // 1: equal stretches or the Green measure (no conversion)
  bool flowed = false;     // the point flowed plastically (v changed)
  bool distorted = false;  // U^2 has an eigenvalue that is not positive (ierr is 1)
};

// The type-1 update of a point with the constants s: u2(6) is U^2 (its
// copy is overwritten by the logarithmic strain), v(nvar) the internal
// variables (advanced in place on plastic flow). ierr = 1 when U^2 has a
// non-positive eigenvalue (out.distorted) or the return mapping did not
// converge.
void update04(const sec04& s, const double* u2, bool logarithmic, double* v, upd04& out, int& ierr);

// The run-log lines of a point whose U^2 has a non-positive eigenvalue or
// whose deformation turns it inside out, then the stop through runen3 with
// "RESV04: negative eigenvalues of U^2". nodes(n) the point's nodes, x(3, n)
// their coordinates; element: the four vertices on the line of U^2, else
// the patch nodes 20 to a line before it.
[[noreturn]] void distorted04(const int* nodes, int n, const double* u2, const double* x, bool element);

}  // namespace vosk::ele04_db
