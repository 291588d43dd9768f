// What the springback and eigenproblem blocks read the same way: the test
// for the solver's result file, the element set of the parameter card, the
// SOLVER card and the BOUNDA block with its restraint table.
#pragma once

#include <string>
#include <string_view>

#include "auxil/farray.h"

namespace vosk::implicit_input {

// Whether the solver's result file (the output base name with ".sbf_s")
// exists: it is opened on unit 71 as an existing unformatted file and closed
// again.
bool result_file_exists();

// Reads and ignores cards up to and including the first that holds endword.
void skip_block(std::string_view routine, std::string_view endword);

// Stops the run when a restraint row (a label and ndofn+1 codes) cannot hold
// the model's degrees of freedom.
void check_ndofn(std::string_view routine, int ndofn);

// The start of the parameter card: ELSNAM (compulsory, echoed with texts),
// looked for with the element task SEARCH (stop notfound when no set has
// the name), NFIX (compulsory) and NFIXP.
void read_set_and_counts(std::string_view texts, std::string_view notfound, std::string& name, int& etype, int& nfix,
                         int& npos);

// The linear-solver choice of an implicit strategy.
struct solver_fields {
  std::string& solty;
  int& fredu;
  int& nproc;
  int& idire;
  int& epcgs;
};

// The solver defaults, then the optional SOLVER card and the solver card
// that follows it.
void read_solver_cards(std::string_view routine, const solver_fields& s);

// One module's restraint table and its inputs.
struct restraint_job {
  std::string_view routine;   // routine name given to the card reader
  std::string_view endword;   // the block's end word, which also ends BOUNDA
  std::string_view set_name;  // the element set handed to the solver
  std::string_view notfound;  // the stop for a set that does not exist
  int ndofn = 0;
  int& nfix;
  imat& fixsp;
  int& nfix_pos;      // fixings by coordinates, merged after the BOUNDA cards
  imat& fix_by_pos;   // and emptied
};

// Reads the optional BOUNDA block and builds the table (label, ndofn+1
// codes per row): the BOUNDA cards on nodes of the set (a later card on a
// node replaces the earlier), the fixings by coordinates, then the nodes
// kept across remeshing with the codes common to their dependency nodes.
void restraint_table(const restraint_job& job);

}  // namespace vosk::implicit_input
