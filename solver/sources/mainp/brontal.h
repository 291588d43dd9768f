// The main program and its strategy loop. A run starts (command words, file
// names, banner), begins a new problem or reads a restart dump, then runs
// the strategies of the data file one after another: each strategy's cards,
// its preliminary computations and its solution procedure, until the data
// file ends or a solution procedure asks for a stop. It ends with the
// closing messages, the timing table and the closing of its files.
//
// The run is steered by the action word actio and by the strategy type
// ctrl_db::ptype:
//   "NEW"     first strategy of a new problem (its title has been read)
//   "RESTAR"  the dumped strategy goes on: no card read, no preliminaries
//   "NSTRA0"  read the next strategy of the data file
//   "NSTRA2"  read the strategy as a continuation of a modified mesh
//   "MESHMO"  modify the mesh, then go on with the same strategy
//   "STOP"    the data file holds no further strategy: leave the loop
#pragma once

#include <span>
#include <string>

namespace vosk::brontal {

// ---- run state, kept for the whole run ----
inline std::string actio = "NEW";
inline int ircon = 0;     // restart dumps written in the strategy (0 before every new strategy)
inline int nrest = 0;     // restart dump interval: positive seconds, negative steps, 0 none
inline int kstep = 1250;  // screen progress interval in steps
inline int istop = 0;     // stop request of the solution procedures; 0 go on
inline int ecdis = 0;     // control degree of freedom of the strategy, internal node * 10 + direction
inline bool actmsh = false;  // the mesh must be modified before the strategy goes on
inline bool endmsh = false;  // the mesh must be modified before the next strategy
inline bool actrst = false;  // a time-based restart dump is due
inline bool spfile = false;  // the outside solver's result file exists: the results run of an implicit strategy

// The procedures the loop hands a strategy to, by strategy type, and the
// restart reader. They are the program's own; a test puts its own in to
// drive the loop through its states.
struct procedures {
  void (*restar)(int& ircon, bool& actmsh, bool& endmsh);
  void (*initial_comp)(std::string& actio, int& istop);
  void (*dynamic)(std::string& actio, int& ircon, int nrest, int kstep, int& istop, int ecdis, bool& actmsh,
                  bool& endmsh);
  void (*pstatic)(int& ircon, int nrest, int& istop, std::string& actio, int ecdis);
  void (*heattr)(std::string& actio, int& istop, int ecdis, int& ircon);
  void (*control_impl)(int& istop, int ecdis, int& ircon, bool& spfile);
  void (*cuttin)(std::string& actio, int ecdis, int& ircon, int& istop, bool& actmsh, bool& endmsh);
  void (*trarot)(int ecdis, int& ircon);
};
extern procedures procs;

void reset();  // the run state and the program's own procedures (tests)

}  // namespace vosk::brontal

namespace vosk {

// The whole run. args: the program's own path, then the command words.
// Returns the exit status: 0 at a normal end (and when the version was
// asked for), 1 when problems were detected or the command words were
// refused. A stop through runend, runen2 or runen3 leaves by run_stopped.
int BRONTAL(std::span<const std::string> args);

// Start of a new problem: the stage names and the title card.
void newprb();
// Reads the next NEW_STRATEGY card and sets the strategy type; any other card
// makes actio "STOP". For "MESHMO" no card is read: the strategy goes on.
void newstr(std::string& actio);
// Reads every input block of one strategy, in their fixed order.
void data_inp(std::string& actio);
// Reads the next card, which must be END_STRATEGY.
void endstr();
// Closes the result files of a strategy: the counts of requested nodes for
// displacements, velocities, accelerations and contact forces, and the
// number of contact algorithms in use.
void closef(int nreqd, int nreqv, int nreqa, int nreqc, int ncont);

}  // namespace vosk
