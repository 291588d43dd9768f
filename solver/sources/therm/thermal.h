// The explicit heat conduction of the thermal analysis, staggered with the
// mechanics: once per step every thermal equation advances by
//   dT = (Q - R) / M * dtm
// with the lumped capacity M (tlmass), the heat of the heat sets Q (heaini
// builds its table, the step scales it by the sets' curves), the thermal
// residual R (conduction of the heat elements, contact heat, convection and
// radiation of the surfaces added by tcsurf) and the mean thermal increment
// dtm of this and the previous step. Fixed and prescribed temperatures are
// imposed afterwards.
#pragma once

#include <string_view>

namespace vosk {

// The lumped heat capacities npo_db::tmass of the strategy: assembled by
// the heat element sets (element task "TLMASS"), listed unscaled when the
// input is echoed, then scaled once by ctrl_db::tmscal. A thermal equation
// left without a positive capacity stops the run: the heat step divides by
// it.
void tlmass();

// The heat-input table of the strategy (actio: its action word): per
// thermal equation and heat set the reference nodal heat of the set's point
// sources, edge flows and face flows (npo_db::heati, one column a set, the
// set's factor in row neqt+1, the current total input in column nheat+1) and
// the curve of each set (npo_db::heata).
void heaini(std::string_view actio);

// Convection and radiation of the surfaces of heat_db into npo_db::tresi,
// heat leaving a node counting positive.
void tcsurf();

// Advances the nodal temperatures by one explicit step at the start-of-step
// time ctrl_db::ttime (npo_db::dtemp receives the change of every degree).
// A temperature that is then not finite, or beyond 1e20, stops the run
// (runen3) naming the step, the node and the degree.
void texplit();

namespace thermal {

// 2 pi as the heat inputs and the surfaces of axisymmetric models use it.
inline constexpr double twopi = 6.283185307209586;

// The thermal increment of the previous heat step; 0 at the start and reset
// by a heat step at time exactly 0.
inline double tdtold = 0.0;

// The heat step's record of the restart file (unit 50 / 51), after the heat
// data: tdtold, so that the first step after a restart takes the mean of the
// same two increments as the uninterrupted run.
void dump_texplit();
void rest_texplit();

void reset();  // the start state (tests)

}  // namespace thermal

}  // namespace vosk
