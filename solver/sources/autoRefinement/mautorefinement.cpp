#include "autoRefinement/mautorefinement.h"

#include <string>

#include "input/fio.h"
#include "input/fmt.h"
#include "input/runend.h"

namespace vosk::mautorefinement {

namespace {

// "Variable [name] not found in GET:<kind>" on the standard output; false.
bool autorefinement_not_found(std::string_view name, std::string_view kind) {
  fio::screen(fmt::ld("Variable [", std::string(trim(name)), "] not found in GET:", kind));
  return false;
}

// The factor of curvature c's band (1..4) for mesh-density label d.
double autorefinement_band_factor(double c, int d) {
  int k = 1;
  while (k <= 3 && !(c <= curvaturesbyrefinementlevels[k - 1])) ++k;
  return referencelengthtargetfactorbyrefinementlevels[d - 1][k - 1];
}

}  // namespace

bool autorefinement_::getvaluelogical(bool& value, std::string_view name) const {
  if (trim(name) == "isActiveRefLengthTargetFactor") {
    value = isactivereflengthtargetfactor;
    return true;
  }
  return autorefinement_not_found(name, "LOGICALS");
}

bool autorefinement_::getvalueinteger(int& value, std::string_view name, std::optional<int> domainid,
                                      std::optional<std::string_view>) const {
  const std::string_view n = trim(name);
  if (n == "domainNumbers") {
    value = domainnumbers;
    return true;
  }
  if (n == "numberOfRefLevelAllowed") {
    value = 4;
    return true;
  }
  if (n == "numberOfRefinementInStrategy") {
    value = numberofrefinementinstrategy;
    return true;
  }
  if (n == "domainNumberOfNeighborOfHexahedral" && domainid && *domainid >= 1 &&
      *domainid <= int(domains.size())) {
    value = domains[std::size_t(*domainid - 1)].numberofneighborofhexahedral;
    return true;
  }
  return autorefinement_not_found(name, "INTEGERS");
}

bool autorefinement_::getvaluereal(double& value, std::string_view name, std::optional<int>,
                                   std::optional<std::string_view>, std::optional<double> curvature) const {
  if (trim(name) == "refLengthFactorByCurvature" && curvature) {
    value = autorefinement_band_factor(*curvature, labeloffinestmeshdentity);
    return true;
  }
  return autorefinement_not_found(name, "REALS");
}

bool autorefinement_::getvaluerealdim(std::array<double, 4>& values, std::string_view name) const {
  if (trim(name) == "refLengthTargetFactorRangeFull") {
    for (int k = 0; k < 4; ++k) values[std::size_t(k)] = referencelengthtargetfactorbyrefinementlevels[labeloffinestmeshdentity - 1][k];
    return true;
  }
  return autorefinement_not_found(name, "REALSDIM");
}

bool autorefinement_::getvaluechar(std::string& value, std::string_view name, std::optional<int> domainid) const {
  if (trim(name) == "domainName" && domainid && *domainid >= 1 && *domainid <= int(domains.size())) {
    value = domains[std::size_t(*domainid - 1)].name;
    value.resize(20, ' ');
    return true;
  }
  return autorefinement_not_found(name, "CHAR");
}

int autorefinement_::getvalueinteger(std::string_view name) const {
  if (name == "numberOfRefinementInStrategy") return numberofrefinementinstrategy;
  return 0;
}

void autorefinement_::readparametersall() {
  runend("READPARAMETERSALL: HEXAHEDRAL AUTO-REFINEMENT NOT AVAILABLE");
}

void autorefinement_::setvalueinteger(std::string_view name, int value) {
  if (name == "numberOfRefinementInStrategy") numberofrefinementinstrategy = value;
}

void autorefinement_::refine(int&) {}

void initialize_autorefinement_(autorefinement_&) {}

void reset() {
  autorefinement = autorefinement_{};
  labeloffinestmeshdentity = 4;
}

}  // namespace vosk::mautorefinement
