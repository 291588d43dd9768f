// The body of a contact-surface block, shared by every contact algorithm:
// the node list (NODE_DESCRIPTION ... END_NODE_DESCRIPTION), the segments
// (ELEMENTS ... END_ELEMENTS, or the faces of the element set that bears the
// surface's name) and the closing END_SURFACE card. Quadrilaterals and
// polygons are split into the requested segment shape, repeated and
// degenerate segments are removed and the node list is completed. Also the
// nearest facing segment of self contact and the search of a surface list
// for the surface that holds a node.
//
// Node numbers are internal node numbers; the caller owns lcnod (ncnxx
// entries) and lcseg (nnseg rows, nsexx columns).
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

#include "auxil/farray.h"
#include "input/runend.h"

namespace vosk {

// Reads one surface body after its header card. ncnod and nsegm come in
// positive when a node list or segments follow and go out as the counts.
// initialminthickness (and minelementlengthallowed when given) receive the
// element set's values when the segments come from an element set.
// A triangle whose corners repeat a node or whose area is zero, and a line
// segment card whose nodes repeat or whose length is zero, stop the run,
// naming the surface and the segment, instead of being removed: a tool with
// a hole lets the sheet fall through it.
void csdata(int& ncnod, int& nsegm, int ncnxx, int nsexx, int nnseg, ivec& lcnod, imat& lcseg, int iwrit,
            const rmat& coord, std::string_view sname, double& initialminthickness,
            double* minelementlengthallowed = nullptr);

// Completes lcnod(1..ncnod) with every node of lcseg(1..nnseg, 1..nsegm) not
// yet in it (at most ncnxx entries in all) and sorts the list ascending.
void getnod(int& ncnod, int ncnxx, int nsegm, int nnseg, ivec& lcnod, const imat& lcseg);

// The nearest segment centre xc(:, iseg) whose normal tc(:, iseg) faces the
// slave normal tn (tc . tn <= 0) and whose signed normal distance to the slave
// point xs lies in [cutoff, maxdi]; nearn 0 when none.
void nearsa(const rmat& xc, int nsegm, int& nearn, const double* xs, const rmat& tc, const double* tn, double maxdi,
            double cutoff);

// The first surface of a contact surface list (records with sname, lcnod,
// lcseg and next) that holds internal node inode: found true and name its
// significant characters (30 at most); found false and a blank name when
// none does. A surface with a node list is searched through it alone, one
// without through its segments, one with neither not at all.
template <class Surface>
void first_surface_with_node(const Surface* head, int inode, std::string& name, bool& found) {
  name.clear();
  found = false;
  for (const Surface* s = head; s; s = s->next.get()) {
    bool holds = false;
    if (s->lcnod.allocated())
      holds = std::find(s->lcnod.begin(), s->lcnod.end(), inode) != s->lcnod.end();
    else if (s->lcseg.allocated())
      holds = std::find(s->lcseg.begin(), s->lcseg.end(), inode) != s->lcseg.end();
    if (holds) {
      found = true;
      name = std::string(trim(std::string_view(s->sname).substr(0, std::min<std::size_t>(s->sname.size(), 30))));
      return;
    }
  }
}

}  // namespace vosk
