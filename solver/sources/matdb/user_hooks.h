// The hooks of the user-defined material (type 30). The delivered bodies
// implement an elastic-plastic plane-stress model with a quadratic yield
// function and a separate quadratic plastic potential (the shell hooks) and
// a 2-D solid model on the additive 2-D return mapping (ud_solid_3); a user
// replaces the bodies and keeps the interfaces.
//
// props of the shell hooks: 1..4 the elastic matrix C11, C12, C22, C33 (on
// the engineering shear), 5 the initial yield stress c0 (> 0: plastic), 6
// e0, 7 expn, 8 rfs, 9 the end time of plasticity, 10, 11 the kinematic
// switches (10 > 0 turns the plastic correction off), 12..15 the yield
// coefficients d1..d4, 18..21 the potential coefficients b1..b4. Hardening
// law: 4 if rfs > 0, else 3 if expn > 0, else 2 if e0 > 0, else 1.
//
// props of ud_solid_3: 1 gm, 2 the bulk modulus K, 3..6 the hardening
// constants c0..c3 (c0 > 0: plastic; law 4 if slot 6 > 0, else 3 if slot 5
// > 0, else 2 if slot 4 > 0, else 1), 8, 9 the kinematic switches, 10..16
// the seven yield coefficients of corr17.
//
// Slots beyond the length of props read as 0. The flags are derived from
// props at every call: several type-30 materials run in one parallel loop
// and the hooks keep nothing between calls. A failed return writes
// " Error in the constitutive equation at element" and the label (I7) to
// the run log, the listing and the screen as one block; a failed write of
// it stops the run through runen2 (through the caller's stop record inside
// a parallel region).
#pragma once

#include "auxil/farray.h"
#include "matdb/bst_cache.h"
#include "matdb/bst_return.h"
#include "matdb/mat_dba.h"

namespace vosk {

// Plane-stress return mapping with the yield function d(4) and the plastic
// potential b(4): st11..st12 the trial stress in, the returned stress out;
// efpst the effective plastic strain in, its increment out (0 when
// elastic); c(4) the elastic matrix, prop(4) = (c0, e0, expn, rfs), is the
// hardening law; dstpl(3) the plastic strain increment (written on a
// correction). Elastic while f - yield <= 0.0105 f; at most 15 passes to
// |f - yield|/yield <= 0.01, then the screen line and ierr = 1 with the
// arguments as they came in.
void ud_corr_30(double& st11, double& st22, double& st12, double& efpst, const double* c, const double* prop,
                const double* b, const double* d, int& ierr, int is, double* dstpl);

// Total-strain plane-stress hook of the rotation-free shells (and TR2D in
// plane stress): stran(3) the total strain, stres(3) out, gausv(1..3) the
// plastic strains, gausv(4) the effective plastic strain. newmt is not
// needed (nothing is kept); chead is not read.
void ud_shell_2(const double* stran, double* stres, double* gausv, double ttime, int ielem, int& ierr, bool newmt,
                int submo, const rvec& props, const mat_dba::curve* chead, stress_stop* stop = nullptr);

// 2-D solid hook: stres(4) = gm (stran - gausv(1..4)) returned by corr17
// (effective plastic strain gausv(5)), plus 3 K delta on the normal
// components. A failure of corr17 sets ierr = 1 and returns at once.
void ud_solid_3(const double* stran, double delta, double* stres, double* gausv, double ttime, int ielem, int& ierr,
                bool newmt, int submo, const rvec& props, const mat_dba::curve* chead);

}  // namespace vosk
