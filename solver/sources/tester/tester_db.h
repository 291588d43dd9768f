// The regression-test file (command word TEST): at the end of every stage of
// explicit integration the step loop opens it (unit testerwriteunit, the
// output base name with ".tst", written anew), calls gentesterfile and closes
// it, so that two runs can be compared number by number. The element types
// add their own records (task "TESTER") through the writers below.
//
// File body: "version", the layout date, "SolverVersion", the version text,
// "NPOIN", the node count (I10), "COORA", the current coordinates node after
// node in (3E15.7), "GAUSS POINT VARIABLES", the records of the element
// types, "END".
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "auxil/farray.h"

namespace vosk::tester_db {

inline bool testerstatus = false;              // the test file is wanted
inline int testerwriteunit = 2033;             // unit of the test file
inline const std::string versiondate = "16mar2017";  // date stamp of the file layout

void settesterstatus(bool valor);
bool gettesterstatus();
void settesterwriteunit(int num);
int gettesterwriteunit();

// The writers. A format is a parenthesised list of edit descriptors
// ("(I10)", "(3E15.7)", "(2X,ES12.4)"): repeat counts, Iw[.m], Fw.d,
// Ew.d[Ee], ESw.d, ENw.d, Dw.d, Gw.d and nX. When the values outrun the
// descriptors a new line begins and the format is used again from its start;
// a list without values writes one empty line. A format outside this set
// stops the run.
void writestring(int unit, std::string_view text);  // one list-directed line
void writeintegerscalar(int unit, int number, std::string_view iformat);
void writerealscalar(int unit, double number, std::string_view rformat);
void writereal1dimarray(int unit, std::span<const double> number, std::string_view rformat);
// All values column after column (first index fastest).
void writereal2dimarray(int unit, const rmat& number, std::string_view rformat);

// Writes the body of the test file on unit testerwriteunit, which the
// caller has opened.
void gentesterfile();

void reset();

}  // namespace vosk::tester_db
