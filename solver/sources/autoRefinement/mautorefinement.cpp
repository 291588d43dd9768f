#include "autoRefinement/mautorefinement.h"

#include <algorithm>
#include <string>

#include "input/fio.h"
#include "input/fmt.h"
#include "input/runend.h"
#include "input/strip.h"
#include "mainp/ctrl_db.h"
#include "mainp/elemnt.h"

namespace vosk::mautorefinement {

namespace {

// " Variable [name] not found in <kind>" on the standard output; false.
bool autorefinement_not_found(std::string_view name, std::string_view kind) {
  fio::screen(fmt::ld("Variable [" + std::string(name) + "] not found in " + std::string(kind)));
  return false;
}

// Label (1 to 4) of a mesh density by its stripped name, 0 when it is none
// of the four.
int autorefinement_density_label(std::string_view density) {
  const std::string_view d = strip(density);
  for (std::size_t l = 0; l < nameofmeshdentities.size(); ++l)
    if (d == nameofmeshdentities[l]) return int(l) + 1;
  return 0;
}

// Target-length factor of a curvature for the finest mesh density: the
// first class whose upper bound reaches the curvature, else class 4.
double autorefinement_curvature_factor(double c) {
  int k = 1;
  while (k <= 3 && !(curvaturesbyrefinementlevels[k - 1] >= c)) ++k;
  return referencelengthtargetfactorbyrefinementlevels[labeloffinestmeshdentity - 1][k - 1];
}

[[noreturn]] void autorefinement_needs(std::string_view getter, std::string_view name, std::string_view what) {
  runen3(std::string(getter) + ": " + std::string(name) + " NEEDS " + std::string(what));
}

}  // namespace

void autorefinement_::activate() { statusautorefinement = ctrl_db::isactiveautorefinement = true; }

void autorefinement_::deactivate() { statusautorefinement = ctrl_db::isactiveautorefinement = false; }

bool autorefinement_::initialize() {
  if (domainnumbers < 1) {
    double two = 0.0;
    getvaluereal(two, "minLengthThicknessRatioToUseTwoRefDmains");
    domains.clear();
    domains.push_back({"REF_0", 1, 2.0, {0.0, 0.0, 0.0}});
    if (!(maxlengththicknessratio < two)) domains.push_back({"REF_1", 1, 4.0, {0.0, 0.0, 0.0}});
    domainnumbers = int(domains.size());
  }
  // A list shorter than its count gets blank definitions, so that every
  // position 1..domainnumbers exists.
  if (int(domains.size()) < domainnumbers) domains.resize(std::size_t(domainnumbers));
  for (int i = 1; i <= domainnumbers; ++i) {
    domainrefinement_& d = domains[std::size_t(i - 1)];
    const double h = d.sizeratioofhexahedral * maxinitialthickness;
    d.hexahedralsize = {h, h, h};
  }
  writeparameters();
  return false;
}

bool autorefinement_::computemeshproperties(std::string_view meshdensity, int& maxreflevel,
                                            double& minlengththicknessratio, double lengththicknessratio) {
  const int label = autorefinement_density_label(meshdensity);
  if (label == 0)
    runen3("COMPUTEMESHPROPERTIES: THE MESH DENSITY " + std::string(strip(meshdensity)) +
           " IS NONE OF SFINE, FINE, MEDIUM, COARSE");
  std::vector<double> band;
  getvaluerealdim(band, "lengthThicknessRatiosByMeshDentities", std::nullopt, std::nullopt, meshdensity);
  int nmax = 0;
  getvalueinteger(nmax, "maxRefinementLevelAllowed");
  const double r1 = band[0], r2 = band[1];

  // Halve the ratio until it lies in the band, never below its lower bound
  // and at most nmax times; the last halving leaves the upper bound as the
  // smallest ratio allowed.
  double x = lengththicknessratio;
  int n = 0;
  for (;;) {
    if (n >= nmax) {
      if (x > minlengththicknessratio) minlengththicknessratio = 1.05 * x;
      break;
    }
    if (r1 <= x && x <= r2) break;
    if (r1 >= x / 2.0) break;
    ++n;
    x = x / 2.0;
    minlengththicknessratio = r2;
  }
  maxreflevel = n;
  labeloffinestmeshdentity = std::min(labeloffinestmeshdentity, label);
  return true;
}

int autorefinement_::finddomain(std::string_view getter, std::optional<int> domainid,
                                std::optional<std::string_view> domainname) const {
  int k = 0;
  if (domainid) {
    if (*domainid < 1 || *domainid > domainnumbers || *domainid > int(domains.size()))
      runen3(std::string(getter) + ": DOMAIN ID " + std::to_string(*domainid) + " OUTSIDE 1 TO " +
             std::to_string(domainnumbers));
    k = *domainid;
  }
  if (domainname) {
    const std::string_view want = trim(*domainname);
    for (int i = 1; i <= std::min(domainnumbers, int(domains.size())); ++i)
      if (trim(domains[std::size_t(i - 1)].name) == want) return i;
  }
  return k;
}

bool autorefinement_::getvalueinteger(int& value, std::string_view name_in, std::optional<int> domainid,
                                      std::optional<std::string_view> domainname) const {
  const std::string_view name = strip(name_in);
  if (name == "minNumberOfNodesToRefine") {
    value = minnumberofnodestorefine;
  } else if (name == "numberOfStepToCheckForRefinement") {
    value = numberofsteptocheckforrefinement;
  } else if (name == "numberOfStepToUpdateAngleAtNode") {
    value = numberofsteptoupdateangleatnode;
  } else if (name == "maxNumberOfRefinementInLoop") {
    value = maxnumberofrefinementinloop;
  } else if (name == "domainNumbers") {
    value = domainnumbers;
  } else if (name == "maxRefinementLevelAllowed") {
    value = maxrefinementlevelallowed;
  } else if (name == "numberOfRefLevelAllowed") {
    value = 4;
  } else if (name == "numberOfRefinementInStrategy") {
    value = numberofrefinementinstrategy;
  } else if (name == "domainNumberOfNeighborOfHexahedral") {
    const int k = finddomain("GETVALUEINTEGER", domainid, domainname);
    if (k == 0) return autorefinement_not_found(name, "GET:INTEGERS");
    value = domains[std::size_t(k - 1)].numberofneighborofhexahedral;
  } else if (name == "domainId") {
    if (!domainname) autorefinement_needs("GETVALUEINTEGER", name, "A DOMAIN NAME");
    const int k = finddomain("GETVALUEINTEGER", std::nullopt, domainname);
    if (k == 0) return autorefinement_not_found(name, "GET:INTEGERS");
    value = k;
  } else {
    return autorefinement_not_found(name, "GET:INTEGERS");
  }
  return true;
}

bool autorefinement_::getvaluelogical(bool& value, std::string_view name_in) const {
  const std::string_view name = strip(name_in);
  struct entry {
    std::string_view name;
    bool autorefinement_::*field;
  };
  static constexpr entry switches[] = {
      {"debugAutoRefinement", &autorefinement_::debugautorefinement},
      {"markNeighborNodesToRefine", &autorefinement_::markneighbornodestorefine},
      {"useMinNumberOfNodesToRefine", &autorefinement_::useminnumberofnodestorefine},
      {"checkForRefinementViaToolCurvature", &autorefinement_::checkforrefinementviatoolcurvature},
      {"checkForRefinementViaBlankCurvature", &autorefinement_::checkforrefinementviablankcurvature},
      {"isActive_IsRequiredCheckingForRefinement", &autorefinement_::isactive_isrequiredcheckingforrefinement},
      {"isActiveHexaCurve", &autorefinement_::isactivehexacurve},
      {"isActiveHexaBorder", &autorefinement_::isactivehexaborder},
      {"isActiveRefLengthTargetFactor", &autorefinement_::isactivereflengthtargetfactor},
  };
  for (const entry& e : switches)
    if (name == e.name) {
      value = this->*e.field;
      return true;
    }
  return autorefinement_not_found(name, "GET:LOGICALS");
}

bool autorefinement_::getvaluereal(double& value, std::string_view name_in, std::optional<int> domainid,
                                   std::optional<std::string_view> domainname,
                                   std::optional<double> curvature) const {
  const std::string_view name = strip(name_in);
  if (name == "maxInitialThickness") {
    value = maxinitialthickness;
  } else if (name == "tolerAngleBlankDef") {
    value = tolerangleblankdef;
  } else if (name == "minLengthThicknessRatioToUseTwoRefDmains") {
    value = 10.0;
  } else if (name == "maxLengthThicknessRatio") {
    value = maxlengththicknessratio;
  } else if (name == "refLengthFactorByCurvature") {
    if (!curvature) autorefinement_needs("GETVALUEREAL", name, "A CURVATURE");
    value = autorefinement_curvature_factor(*curvature);
  } else if (name == "domainSizeRatioOfHexahedral") {
    const int k = finddomain("GETVALUEREAL", domainid, domainname);
    if (k == 0) return autorefinement_not_found(name, "GET:REALS");
    value = domains[std::size_t(k - 1)].sizeratioofhexahedral;
  } else {
    return autorefinement_not_found(name, "GET:REALS");
  }
  return true;
}

bool autorefinement_::getvaluechar(std::string& value, std::string_view name_in, std::optional<int> domainid) const {
  const std::string_view name = strip(name_in);
  if (name == "domainName") {
    if (!domainid) autorefinement_needs("GETVALUECHAR", name, "A DOMAIN ID");
    value = domains[std::size_t(finddomain("GETVALUECHAR", domainid, std::nullopt) - 1)].name;
    return true;
  }
  return autorefinement_not_found(name, "GET:CHAR");
}

bool autorefinement_::getvaluerealdim(std::vector<double>& value, std::string_view name_in,
                                      std::optional<int> domainid, std::optional<std::string_view> domainname,
                                      std::optional<std::string_view> meshdensity) const {
  const std::string_view name = strip(name_in);
  if (name == "lengthThicknessRatiosByMeshDentities") {
    if (!meshdensity) autorefinement_needs("GETVALUEREALDIM", name, "A MESH DENSITY");
    const int l = autorefinement_density_label(*meshdensity);
    if (l == 0) return autorefinement_not_found(name, "GET:REAL_DIM");
    value.assign({elementlengthandblankticknessratiosbymeshdentities[l - 1],
                  elementlengthandblankticknessratiosbymeshdentities[l]});
  } else if (name == "refLengthTargetFactorRangeFull") {
    const double* column = referencelengthtargetfactorbyrefinementlevels[labeloffinestmeshdentity - 1];
    value.assign(column, column + 4);
  } else if (name == "domainHexahedralSize") {
    const int k = finddomain("GETVALUEREALDIM", domainid, domainname);
    if (k == 0) return autorefinement_not_found(name, "GET:REAL_DIM");
    const auto& h = domains[std::size_t(k - 1)].hexahedralsize;
    value.assign(h.begin(), h.end());
  } else {
    return autorefinement_not_found(name, "GET:REAL_DIM");
  }
  return true;
}

bool autorefinement_::setvalueinteger(int value, std::string_view name_in) {
  const std::string_view name = strip(name_in);
  if (name == "numberOfRefinementInStrategy") {
    numberofrefinementinstrategy = value;
    return true;
  }
  return autorefinement_not_found(name, "SET:INTEGERS");
}

bool autorefinement_::setvaluereal(double value, std::string_view name_in) {
  const std::string_view name = strip(name_in);
  if (name == "maxInitialThickness") {
    maxinitialthickness = value;
  } else if (name == "maxLengthThicknessRatio") {
    maxlengththicknessratio = value;
  } else {
    return autorefinement_not_found(name, "SET:REALS");
  }
  return true;
}

bool autorefinement_::check() {
  if (!isrequiredcheck()) {
    isrequiredrefinement = ctrl_db::isrequiredrefinement = false;
    return false;
  }
  bool answer = false;
  elemnt(etask::AUTOREFINEMENT_CHECK, {.flag1 = &answer});
  isrequiredrefinement = ctrl_db::isrequiredrefinement = answer;
  return answer;
}

bool autorefinement_::refine(int& istop) {
  if (!isactive() || !isrequired()) return false;
  // The offsets of the Gauss-point state are formed before the split and
  // cut back after it; no element type of the program acts on these words
  // yet, they keep their place for those that will.
  bool answer = false;
  elemnt(etask::GSPEFF, {.istop = &istop});
  elemnt(etask::AUTOREFINEMENT_REFINE, {.flag1 = &answer});
  elemnt(etask::GAUCUT, {.istop = &istop});
  elemnt(etask::GSP0, {.istop = &istop});
  isrequiredrefinement = ctrl_db::isrequiredrefinement = false;
  return answer;
}

void reset() {
  autorefinement = autorefinement_{};
  labeloffinestmeshdentity = 4;
}

}  // namespace vosk::mautorefinement
