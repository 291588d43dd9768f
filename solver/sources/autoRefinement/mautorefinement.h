// Hexahedral auto-refinement: the single refinement object of the run. Only
// its switches, its count of refinements in the current strategy, the
// parameter getters that the contact surfaces read and the constant tables
// of the reference-length target factors exist so far.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vosk::mautorefinement {

// Reference-length target factors: column d holds the factors of the four
// curvature bands for mesh-density label d (1 "SFINE", 2 "FINE", 3 "MEDIUM",
// 4 "COARSE"); entry (k, d) is [d - 1][k - 1].
inline constexpr double referencelengthtargetfactorbyrefinementlevels[4][4] = {
    {4.0, 2.0, 1.0, 0.5}, {8.0, 4.0, 2.0, 1.0}, {12.0, 6.0, 3.0, 1.5}, {16.0, 8.0, 4.0, 2.0}};
// Upper limits of the curvature bands 1 to 3, degrees per length unit.
inline constexpr double curvaturesbyrefinementlevels[3] = {100.0, 1500.0, 5000.0};
// The finest mesh-density label among the refinement domains (4 while none
// is finer).
inline int labeloffinestmeshdentity = 4;

struct autorefinement_ {
  bool statusautorefinement = false;       // automatic refinement switched on
  bool isrequiredrefinement = false;       // the last check asked for a refinement
  int numberofrefinementinstrategy = 0;    // automatic refinements done in the current strategy

  bool isdebuggingautorefinement = false;  // refinement debugging switch
  bool isactivereflengthtargetfactor = true;  // target factors follow the curvature
  int domainnumbers = 0;                   // refinement domains (none while the refinement is not built)
  // Name (five characters, "REF_0") and neighbourhood width of each
  // refinement domain, 1..domainnumbers.
  struct refdomain {
    std::string name;
    int numberofneighborofhexahedral = 0;
  };
  std::vector<refdomain> domains;

  bool isactive() const { return statusautorefinement; }
  bool isrequired() const { return isrequiredrefinement; }
  bool isdebugging() const { return isdebuggingautorefinement; }
  // The integer parameter of the given name; 0 for a name it does not hold.
  int getvalueinteger(std::string_view name) const;

  // ---- parameter getters: true when the name is known; an unknown name
  // writes "Variable [name] not found in GET:..." and leaves the value ----
  bool getvaluelogical(bool& value, std::string_view name) const;
  // "domainNumbers", "numberOfRefLevelAllowed" (4),
  // "domainNumberOfNeighborOfHexahedral" of a refinement domain.
  bool getvalueinteger(int& value, std::string_view name, std::optional<int> domainid = std::nullopt,
                       std::optional<std::string_view> domainname = std::nullopt) const;
  // "refLengthFactorByCurvature" with a curvature: the factor of its band
  // for the finest mesh density in use.
  bool getvaluereal(double& value, std::string_view name, std::optional<int> domainid = std::nullopt,
                    std::optional<std::string_view> domainname = std::nullopt,
                    std::optional<double> curvature = std::nullopt) const;
  // "refLengthTargetFactorRangeFull": the factors of the four bands.
  bool getvaluerealdim(std::array<double, 4>& values, std::string_view name) const;
  // "domainName" of refinement domain domainid (five characters).
  bool getvaluechar(std::string& value, std::string_view name, std::optional<int> domainid = std::nullopt) const;
  // ---- end of the parameter getters ----

  // ---- switched on by the control cards (CONTROL keywords AREFI, AREFT) ----
  void activate() { statusautorefinement = true; }
  // Reads the refinement parameter file. The refinement itself is not built
  // yet, so asking for it stops the run instead of running without it.
  void readparametersall();
  // ---- end of the control cards' operations ----

  // Sets the integer parameter of the given name; a name it does not hold
  // is ignored.
  void setvalueinteger(std::string_view name, int value);
  // Performs a pending refinement of the marked hexahedra; may set istop.
  // Nothing is marked while the refinement itself is not part of the
  // program, so there is nothing to do.
  void refine(int& istop);

  // ---- used by the explicit step loop ----
  bool isrequiredcheckrefinement = false;  // the periodic refinement check is switched on
  bool isrequiredcheck() const { return isrequiredcheckrefinement; }
  // True when a refinement must be done now. Without the refinement
  // criteria no refinement is ever due.
  bool check() { return false; }
  // ---- end of the step loop's operations ----
};

inline autorefinement_ autorefinement;

// Completes the refinement domains of the object after the input of a
// strategy. No domain exists while the refinement is not part of the
// program, so there is nothing to complete.
void initialize_autorefinement_(autorefinement_& ar);

void reset();

// ---- restart and the restart reader's calls ----
// The refinement state on a restart unit: one record with a version number
// and the switches and counts of the object. Reading a record of another
// version stops the run.
void restartwrite_autorefinement_(const autorefinement_& ar, int unit);
void restartread_autorefinement_(autorefinement_& ar, int unit);
inline bool isactive_autorefinement_(const autorefinement_& ar) { return ar.isactive(); }
inline bool isdebugging_autorefinement_(const autorefinement_& ar) { return ar.isdebugging(); }
// Re-reads one key of the refinement parameter file. The file is read only
// while the refinement is active, which it cannot be yet: nothing to do.
void readparametersone_autorefinement_(autorefinement_& ar, std::string_view key);
// ---- end of the restart operations ----

}  // namespace vosk::mautorefinement
