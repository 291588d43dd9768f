// Conversion of a stress-strain curve given by points to the measures of the
// hardening routines: effective plastic strain and Cauchy stress.
#include <cmath>

#include "input/runend.h"
#include "matdb/mat_dba.h"

namespace vosk::mat_dba {

// Strain measures: LOGARI (logarithmic total strain) and ENGINE (engineering
// total strain) lose their elastic part sigma/E; any other name (EFFPLA) is
// already the plastic strain. Stress measure NOMINA (nominal stress) becomes
// Cauchy stress through the converted strain; any other name is kept.
// Removing the elastic part needs a positive modulus and must leave the
// strains increasing, else the slopes would be infinite or of the wrong sign.
void conv_smeas(rmat& val, int npts, double young, std::string_view straim, std::string_view stresm) {
  const std::string_view sn = trim(straim), tn = trim(stresm);
  const bool total = sn == "LOGARI" || sn == "ENGINE";
  if (total && !(young > 0.0)) runend("CONV_SMEAS: a total strain curve needs a positive Young modulus");
  for (int j = 1; j <= npts; ++j) {
    if (sn == "LOGARI") {
      val(1, j) = val(1, j) - val(2, j) / young;
    } else if (sn == "ENGINE") {
      val(1, j) = std::log(1.0 + val(1, j)) - val(2, j) / young;
    }
  }
  if (tn == "NOMINA")
    for (int j = 1; j <= npts; ++j) val(2, j) = val(2, j) * std::exp(val(1, j));
  if (total)
    for (int j = 2; j <= npts; ++j)
      if (!(val(1, j) > val(1, j - 1))) runend("CONV_SMEAS: plastic strains of the curve must increase");
  if (npts < 2) return;
  for (int j = 1; j <= npts - 1; ++j) val(3, j) = (val(2, j + 1) - val(2, j)) / (val(1, j + 1) - val(1, j));
  val(3, npts) = val(3, npts - 1);
}

}  // namespace vosk::mat_dba
