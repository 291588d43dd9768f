// What the parts of the auto-closing share and nobody else needs: name
// handling, the thickness that sets every length, the representative curve
// of a group, the bound of the search loops and the positions of the closing
// domains.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "autoClosing/mautoclosing.h"
#include "cont4/cont4_db.h"

namespace vosk::mautoclosing::detail {

// Names: the first 30 characters, trailing blanks removed; equal when
// equal after trailing blanks.
std::string name30(std::string_view name);
bool samename(std::string_view a, std::string_view b);

// The smallest initial sheet thickness of the model; the run stops when no
// element set has given one.
double thickness();

// The movement curve of a group's first member (null when the surface no
// longer exists).
const surfacemovementcurve* groupcurve(const listofsurfaces_& group);
// The travel of a curve at time t, the whole stroke beyond its end.
double travelat(const surfacemovementcurve& curve, double t);
// The whole stroke of a trapezoidal curve.
double stroke(const surfacemovementcurve& curve);

// The most passes a search of step length step may take: the longest stroke
// of the groups over the step, plus ten.
long long passbound(const autoclosing_& ac, double step);

// to = from, in place when the shapes agree.
void copycoordinates(const rmat& from, rmat& to);

// The box corners of every closing domain, to put the domains back where
// they stood.
struct domainplace {
  domain_* domain;
  std::array<double, 3> pmin, pmax, pminbd, pmaxbd;
};
std::vector<domainplace> closingdomainplaces();
void putback(const std::vector<domainplace>& places);

}  // namespace vosk::mautoclosing::detail
