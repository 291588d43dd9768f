// Automatic closing of the tools onto the blank, run in the preliminary
// computations of a strategy before the first explicit step.
//
// Tools whose movement curve is marked for closing (a trapezoidal velocity
// curve of negative represents code) are translated rigidly along their
// curves, in cycles, until they are about to touch the surfaces in their way
// (other tool surfaces or the blank). The global time jumps over the idle
// travel to one time step before the first contact. A touched surface that
// is free to move joins the group that pushed it and the next cycle carries
// both on; a fixed surface, the end of the stroke or the absence of targets
// ends the closing.
//
// Two distance estimates serve a cycle: stepping through hexahedral closing
// domains (cells 0.3 t, steps 0.25 t, no contact search) and stepping with
// the contact-4 search (steps 0.05 t, backed off by two), t being the
// smallest initial sheet thickness of the model.
//
// Names are the significant characters of 30-character surface names: cut
// to 30 when they enter a list and compared with trailing blanks ignored.
// Name arrays are growable and may be absent; an empty array stands for an
// absent one. Arrays indexed by moving group are 1-based.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "auxil/farray.h"

namespace vosk {
struct surf3_db;
struct domain_;
}  // namespace vosk

namespace vosk::mautoclosing {

// ---- name arrays ----
// Appends name (kept to 30 characters) unless an entry equals it.
void addstring2array(std::string_view name, std::vector<std::string>& array);
// Removes every entry equal to name, keeping the order of the others.
void removestring2array(std::string_view name, std::vector<std::string>& array);
bool ispresentinarray(std::string_view name, const std::vector<std::string>& array);
void addinteger2array(int value, std::vector<int>& array);
bool isintegerpresentinarray(int value, const std::vector<int>& array);

// A set of surface names in insertion order.
struct listofsurfaces_ {
  std::vector<std::string> list;  // the names (empty: absent)
  int ncomp = 0;                  // number of names, always list.size()
  bool isempty = true;            // true until a name is added, and again once emptied

  void add(std::string_view name);
  void remove(std::string_view name);
  bool ispresent(std::string_view name) const;
  void deallocate();
  // Three unformatted records: the names (30 characters each), ncomp,
  // isempty. read checks what it reads against the record lengths.
  void write(int unit) const;
  void read(int unit);
};

// The closing state.
struct autoclosing_ {
  double starttime = 0.0;  // earliest start time of the moving groups' curves
  double endtime = 0.0;    // latest end time of those curves, capped by the strategy end time
  // The moving groups; group i moves along the curve of its first member.
  farray<listofsurfaces_, 1> movingsurfaces;
  // The groups the last finished closing left (kept across strategies of
  // one operation and in the restart file).
  farray<listofsurfaces_, 1> previousstepgroupedsurfaces;
  listofsurfaces_ targetsurfaces;  // surfaces the moving groups may touch
  int numberofmovingsurfaces = 0;
  int numberoftargetsurfaces = 0;
  farray<std::string, 1> targetproperties;  // per target: "FIXED", "FREE" or its movement text
  rvec distancemovedtotal;                  // per group: travel already applied by the closing
  std::string operationname = "UNKNOWN";    // operation the grouped surfaces belong to
  std::string exitcriteria = "ALL";         // "ALL" or "ENDSTROKE"
  std::string approximationtype = "ALL";    // "HEXA", "PROJ" or "ALL" (both, hexahedral first)
  bool endautoclosing = false;
  bool isactiveclosing = false;  // switched on for the run (CONTROL keyword ACLOS)
  bool activateoutputs = true;   // a result output after every cycle

  // ---- lifecycle ----
  // Prepares a closing: options, operation name, groups, targets and times.
  void initialize(std::optional<std::string_view> approximationtype_ = std::nullopt,
                  std::optional<std::string_view> exitcriteria_ = std::nullopt,
                  std::optional<bool> activateoutputs_ = std::nullopt);
  // Runs the closing to its end; afterwards coorc equals coora.
  void launch(std::optional<std::string_view> approximationtype_ = std::nullopt,
              std::optional<std::string_view> exitcriteria_ = std::nullopt,
              std::optional<bool> activateoutputs_ = std::nullopt);
  bool isactive() const { return isactiveclosing; }
  void activate() { isactiveclosing = true; }
  void deactivate() { isactiveclosing = false; }
  // Back to the defaults (the two counts keep their values).
  void reset();
  // "START": starttime; "END": endtime; any other word 0.
  double gettime(std::string_view word) const;
  // Every name of every grouped list, list after list.
  std::vector<std::string> getnearsurfaces() const;
  // Restart section: the switch, then (when on) version 3, the number of
  // grouped lists and each list.
  void restartwrite(int unit) const;
  void restartread(int unit);
  // Appends the information report to "autoClosingInformation.txt" in the
  // working directory, or in the directory path.
  void printinformation(std::optional<std::string_view> path = std::nullopt) const;

  // ---- closing domains and the hexahedral estimate ----
  // One closing domain per contact-4 surface (cells 0.3 t, the cells its
  // triangles touch marked), and their removal.
  void createdomains();
  void deletedomains();
  // Replaces the grouped surfaces by one group of the surfaces that lie
  // close to the surfaces of represents code 1.
  void findclosesurfaces();
  // Per target: "FIXED", "FREE" or the surface's movement text.
  void computetargetproperties();
  // Steps the groups by 0.25 t, carrying their domains, until a node of one
  // side falls into a marked cell of the other side's domain; acumdistance
  // gets the travel to the last position free of contact.
  void approximationbyhexasmethod(rvec& acumdistance, std::string& movingsurfacename, std::string& targetsurfacename,
                                  bool& endofstroke);

  // ---- the projection estimate ----
  // Steps the groups by 0.05 t and asks the contact-4 search after each step;
  // backs off by two steps at the end.
  void approximationbyprojectionmethod(rvec& acumdistance, std::string& movingsurfacename,
                                       std::string& targetsurfacename, bool& endofstroke,
                                       const rvec* initialdistance = nullptr, int paso = 0);

  // ---- the cycle ----
  void startautoclosing();
  // Clamps the distances at 0 and sets ctrl_db::ttime from the curves.
  void checkautoclosingtimes(lvec& surfacehasmoved, rvec& distancetobemoved, rvec& auxdistancemovedtotal,
                             bool& endofstroke);
  // Translates every group by its distance (a blank through its element set).
  void moveallmovingsurfaces(const rvec& distanceforsurface);
  void computeautoclosingtimes();
};

// ---- groups and targets of a closing ----
void computemovingsurfaces(autoclosing_& aclosing);
// The surfaces linked to the list: the linkedto names of its members, then
// the surfaces linked to one of its members.
void checklinkedsurfaces(const listofsurfaces_& surfacelist, std::vector<std::string>& listoflinkedsurfaces,
                         int& numberoflinkedsurfaces);
void computetargetsurfaces(autoclosing_& aclosing);

// Contact of the slave surface's nodes on the master surface by one
// contact-4 search without forces: through the model's pair of these roles,
// else through a temporary pair built from the pair of opposite roles; no
// contact when there is neither. The model pair keeps its own cut-offs and
// penalty state, the surfaces their bottom flags.
void findcontactbetweensurfaces(surf3_db* slavesurface, surf3_db* mastersurface, double cutoff, bool& contact);

// The search distance of that contact search: ten times the penetration
// the cut-off admits, but 1 from a cut-off of -1 on.
double closingsearchdistance(double cutoff);

// The name of the closing domain of a surface: its name, left-adjusted and
// trimmed, and "_CLO".
std::string closingdomainname(const surf3_db& surf);
// The closing domain of a surface, null when it has none.
domain_* closingdomain(const surf3_db& surf);

// The surface of a name in the contact-4 list, null when there is none.
surf3_db* surfacenamed(std::string_view name);

inline autoclosing_ autoclosing;

void reset();  // the module instance back to its start state (tests)

}  // namespace vosk::mautoclosing
