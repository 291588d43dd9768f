// The section data of the complete-result file: the sections in use with
// the forming-limit and fracture curves they name, as the post-processor
// reads them after the nodes of the mesh.
#pragma once

namespace vosk::mat_dba {

// Writes the section block to unit 17 (open, unformatted):
//   (flcs(1..nusect), nfl)      the FLC label of every section in psecs order
//                               (0 for types without one and for sections
//                               without a base material), then the number of
//                               distinct labels (0 counts as one)
//   nfl FLC blocks (wrflc)      one per distinct label, in order of first use
//   per section, psecs order:
//     (secno, secty, secdef(1), secdef(2), secdef(3))
//     (iprop(1..secdef(1)))     empty record when there are none
//     (rprop(1..secdef(2)))     empty record when there are none
//     its TFC block (wrtfc)     when the curve it names exists
void wrt_mat_db();

}  // namespace vosk::mat_dba

namespace vosk {

// One forming-limit curve on unit iout, in the strain measure it was read in:
//   (lbl, sttyp, npt)
//   (lmm, lmps, lmls, lmt)          lmls as percent (2) or logarithmic (3)
//   (cv(1,i), cv(2,i), i=1..npt)    as percent (2) or logarithmic (3)
// A strain type other than 1 to 3 writes the first record only. A label
// without a curve writes the empty curve (lbl, 1, 0), (0, 0, 0, 0), (), so
// that a reader counting the labels stays aligned with the records.
void wrflc(int lbl, int iout);

// One triaxiality-fracture curve on unit iout: (lbl, npt), (lmm, lmps, lmls,
// lmt), (cv(1,i), cv(2,i), i=1..npt). Nothing when no curve has the label.
void wrtfc(int lbl, int iout);

}  // namespace vosk
