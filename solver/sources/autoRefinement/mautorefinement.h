// Hexahedral auto-refinement: the single refinement object of the run with
// every parameter of the refinement and its default, the refinement domain
// definitions that the tool surfaces turn into box domains, and the constant
// tables of mesh densities, curvature classes and target-length factors.
//
// Every other part of the system reads the parameters through the getters
// by their camel-case names and changes the few changeable ones through the
// setters. A name is stripped of leading and trailing blanks and compared
// whole and case-sensitively; a name that is not in a getter's or setter's
// list leaves the value alone, answers false and writes
// " Variable [name] not found in GET:<kind>" on the standard output.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vosk::mautorefinement {

// Mesh densities; the label of a density is its position (1 to 4).
inline constexpr std::array<std::string_view, 4> nameofmeshdentities{"SFINE", "FINE", "MEDIUM", "COARSE"};
// Element-length-to-thickness bands: density i spans entries i to i + 1.
inline constexpr double elementlengthandblankticknessratiosbymeshdentities[5] = {0.0, 0.75, 1.25, 1.75, 2.25};
// Upper bounds of the curvature classes 1 to 3; class 4 lies above 5000.
inline constexpr double curvaturesbyrefinementlevels[3] = {100.0, 1500.0, 5000.0};
// Target-length factors, entry (class i, density label L) = L * 2^(3 - i),
// stored column by column: entry (i, L) is [L - 1][i - 1].
inline constexpr double referencelengthtargetfactorbyrefinementlevels[4][4] = {
    {4.0, 2.0, 1.0, 0.5}, {8.0, 4.0, 2.0, 1.0}, {12.0, 6.0, 3.0, 1.5}, {16.0, 8.0, 4.0, 2.0}};
// Label of the finest mesh density of any SOLAG set (4 "COARSE" until a set
// says otherwise); it selects the column of the target-length factors.
inline int labeloffinestmeshdentity = 4;

// One refinement domain definition.
struct domainrefinement_ {
  std::string name;                         // five characters, "REF_0"
  int numberofneighborofhexahedral = 0;     // neighbourhood of the cell marking along tool edges
  double sizeratioofhexahedral = 0.0;       // cell edge over maxinitialthickness
  std::array<double, 3> hexahedralsize{0.0, 0.0, 0.0};  // cell edges in x, y, z (set by initialize)
};

struct autorefinement_ {
  bool statusautorefinement = false;          // refinement switched on for the run
  bool isrequiredrefinement = false;          // the last check found a refinement due
  bool isrequiredcheckforrefinement = true;   // the step loop makes refinement checks
  int numberofrefinementinstrategy = 0;       // refinements made in the current stage
  double maxinitialthickness = 0.0;           // largest initial minimum thickness of the sets
  double maxlengththicknessratio = 0.0;       // largest initial length-to-thickness ratio
  bool debugautorefinement = false;           // write the refinement debug files
  bool markneighbornodestorefine = false;
  bool useminnumberofnodestorefine = true;
  bool checkforrefinementviatoolcurvature = false;
  bool checkforrefinementviablankcurvature = true;
  bool isactive_isrequiredcheckingforrefinement = false;
  bool isactivehexacurve = true;              // mark domain cells along curved tool edges
  bool isactivehexaborder = false;            // mark domain cells along tool border edges
  bool isactivereflengthtargetfactor = true;  // target factors follow the curvature classes
  int minnumberofnodestorefine = 50;
  int numberofsteptocheckforrefinement = 400;
  int numberofsteptoupdateangleatnode = 400;
  int maxnumberofrefinementinloop = 10;
  int maxrefinementlevelallowed = 4;
  double tolerangleblankdef = 1.5;            // degrees
  int domainnumbers = 0;                      // refinement domain definitions
  std::vector<domainrefinement_> domains;     // 1..domainnumbers at [i - 1]

  // Completes the domain definitions at the end of a stage's model input:
  // the defaults when there are none (one, or two from a length-to-thickness
  // ratio of 10), then every definition's cell sizes from the thickness, and
  // writes the used-parameters file. Its result carries nothing (false).
  bool initialize();
  // Switch the refinement on or off, with the control-data mirror.
  void activate();
  void deactivate();
  // Carries out a due refinement: the element tasks "GSPEFF",
  // "AUTOREFINEMENT_REFINE", "GAUCUT" and "GSP0" (istop passed on), then the
  // request is cleared. Nothing is sent without a due request. True when
  // some SOLAG set was refined.
  bool refine(int& istop);
  // Asks the SOLAG sets whether a refinement is due ("AUTOREFINEMENT_CHECK")
  // and keeps the answer as the request, with its control-data mirror. With
  // the checks switched off the request is cleared and nothing is asked.
  bool check();
  // The refinement levels a set of this mesh density and initial largest
  // length-to-thickness ratio may take, and its smallest allowed ratio
  // (updated); lowers the finest mesh-density label. A density that is none
  // of the four stops the run. Result true.
  bool computemeshproperties(std::string_view meshdensity, int& maxreflevel, double& minlengththicknessratio,
                             double lengththicknessratio);

  bool isactive() const { return statusautorefinement; }
  bool isrequired() const { return isrequiredrefinement; }
  bool isrequiredcheck() const { return isrequiredcheckforrefinement; }
  bool isdebugging() const { return debugautorefinement; }

  // ---- the parameter file and the used-parameters file ----
  // The parameter file "autoRefinementParameters.txt" of the working folder,
  // read only while the refinement is active: readparametersall applies
  // every block in order (true when the file was read); readparametersone
  // only the first line of the keyword given (true when it was found).
  // Neither touches a file while the refinement is off or changes anything
  // when there is no file. A numeric value that is not a number stops the
  // run naming its keyword.
  bool readparametersall();
  bool readparametersone(std::string_view parametername);
  bool readparameters() { return readparametersall(); }
  bool readparameters(std::string_view parametername) { return readparametersone(parametername); }
  // "autoRefinementParametersUsed.txt" written anew with the values in
  // force, while the refinement is active (true when written).
  bool writeparameters() const;

  // ---- restart and import records ----
  // Restart: one record of the switch, then, only while the refinement is
  // active, the version (3) and the fields and definitions. Reading a
  // record of another version stops the run. Both answer isactive().
  bool restartwrite(int unit) const;
  bool restartread(int unit);
  // Import: the same values without the version record, always whole.
  bool importwrite(int unit) const;
  bool importread(int unit);

  // ---- getters by name ----
  // A domain value (names beginning "domain") is that of domain domainid,
  // overridden by the first domain named domainname; a name that matches no
  // domain keeps the id's answer. A domainid outside 1 to domainnumbers and
  // a lookup that lacks its required argument stop the run.
  bool getvalueinteger(int& value, std::string_view name, std::optional<int> domainid = std::nullopt,
                       std::optional<std::string_view> domainname = std::nullopt) const;
  bool getvaluelogical(bool& value, std::string_view name) const;
  bool getvaluereal(double& value, std::string_view name, std::optional<int> domainid = std::nullopt,
                    std::optional<std::string_view> domainname = std::nullopt,
                    std::optional<double> curvature = std::nullopt) const;
  bool getvaluechar(std::string& value, std::string_view name, std::optional<int> domainid = std::nullopt) const;
  // value takes as many entries as the parameter has (2, 3 or 4).
  bool getvaluerealdim(std::vector<double>& value, std::string_view name, std::optional<int> domainid = std::nullopt,
                       std::optional<std::string_view> domainname = std::nullopt,
                       std::optional<std::string_view> meshdensity = std::nullopt) const;
  // ---- setters by name ----
  bool setvalueinteger(int value, std::string_view name);
  bool setvaluereal(double value, std::string_view name);

  // The getters and setters as overload sets on the type of value.
  bool getvalue(int& value, std::string_view name, std::optional<int> domainid = std::nullopt,
                std::optional<std::string_view> domainname = std::nullopt) const {
    return getvalueinteger(value, name, domainid, domainname);
  }
  bool getvalue(bool& value, std::string_view name) const { return getvaluelogical(value, name); }
  bool getvalue(double& value, std::string_view name, std::optional<int> domainid = std::nullopt,
                std::optional<std::string_view> domainname = std::nullopt,
                std::optional<double> curvature = std::nullopt) const {
    return getvaluereal(value, name, domainid, domainname, curvature);
  }
  bool getvalue(std::string& value, std::string_view name, std::optional<int> domainid = std::nullopt) const {
    return getvaluechar(value, name, domainid);
  }
  bool getvalue(std::vector<double>& value, std::string_view name, std::optional<int> domainid = std::nullopt,
                std::optional<std::string_view> domainname = std::nullopt,
                std::optional<std::string_view> meshdensity = std::nullopt) const {
    return getvaluerealdim(value, name, domainid, domainname, meshdensity);
  }
  bool setvalue(int value, std::string_view name) { return setvalueinteger(value, name); }
  bool setvalue(double value, std::string_view name) { return setvaluereal(value, name); }

 private:
  // Position of the domain a domain value is taken from, 0 when neither the
  // id nor the name gives one.
  int finddomain(std::string_view getter, std::optional<int> domainid,
                 std::optional<std::string_view> domainname) const;
};

inline autorefinement_ autorefinement;

// The object and the finest mesh-density label back to their start (tests).
void reset();


}  // namespace vosk::mautorefinement
