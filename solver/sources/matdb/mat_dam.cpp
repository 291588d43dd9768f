// The damage card of a damage material (type 7).
#include <string>

#include "input/c_input.h"
#include "input/fio.h"
#include "input/fmt.h"
#include "input/runend.h"
#include "matdb/mat_dba.h"
#include "matdb/prop_slots.h"

namespace vosk::mat_dba {

// Keywords are read only when they are on the card, so the compulsory flag of
// SIGAS only shapes its echo. The tensile strength is sigma_c / n; the
// default fracture energy and the check of a linear law divide by n and E.
void mat_dam(int numat, rvec& ppr, ivec& def, double young) {
  namespace D = slots::dam;
  using c_input::exists;
  using c_input::getrea;
  if (def(slots::md::yield) == 1) return;
  c_input::listen("MATDAM");
  if (exists("ENDMAT") || exists("SECTIO") || exists("DEFINI")) {
    c_input::backs = true;
    def(slots::md::yield) = 1;
    return;
  }
  if (ppr.size() < D::npropp) ppr.resize(D::npropp);
  ppr(D::sigas) = 1000.0 * young;
  ppr(D::ene) = 1.0;
  ppr(D::nindi) = 1.0;
  for (int k = D::dslop; k <= D::frict; ++k) ppr(k) = 0.0;
  if (exists("SIGAS")) ppr(D::sigas) = getrea("SIGAS", 0.0, "!Maxim. compression stress ........");
  if (exists("ENE")) ppr(D::ene) = getrea("ENE", 1.0, " Max compress str/Max tensile str .");
  if (exists("NINDI")) ppr(D::nindi) = getrea("NINDI", 1.0, " Type of damage (1=lin/2=exp) .....");
  if (exists("DSLOP")) ppr(D::dslop) = getrea("DSLOP", 0.0, " Initial damage slope .............");
  if (young == 0.0 || ppr(D::ene) == 0.0)
    runend("MATDAM: Young modulus and ENE must not be zero for a damage material");
  double gt = getrea("GDTEN", 0.0, " Fracture energy of the material ..");
  const double st = ppr(D::sigas) / ppr(D::ene);
  if (gt == 0.0) gt = 1000.0 * st * st / young;
  ppr(D::gdten) = gt;
  if (exists("MATLEN")) ppr(D::matlen) = getrea("MATLEN", 0.0, " Element fracture length ..........");
  if (exists("FRICT")) ppr(D::frict) = getrea("FRICT", 0.0, " Friction residual stress .........");

  if (ppr(D::nindi) == 1.0 && ppr(D::dslop) == 0.0 && st * st / (2.0 * young * gt) > 1.0) {
    const std::string lines[] = {
        fmt::ld_list({"WARNING from the damage model: Check fracture energy!"}),
        fmt::ld_list({"MATERIAL NUMBER: ", numat}),
        fmt::ld_list({"Actual tensile fracture energy: Gten = ", gt}),
        fmt::ld_list({"        Gten > ", st * st / (2.0 * young)}),
        std::string(),  // an empty output statement writes an empty line
    };
    for (const std::string& l : lines) {
      fio::screen(l);
      wline(55, l);
    }
  }
}

}  // namespace vosk::mat_dba
