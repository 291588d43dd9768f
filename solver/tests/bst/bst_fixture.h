// Small BST models for the tests of the set operations: nodes with labels,
// sections on the material list, elements made directly as the set input
// leaves them, and reading back the records of an unformatted file.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "bst/ele12_db.h"
#include "input/fio.h"
#include "matdb/mat_dba.h"

namespace vosk::bst_test {

using ele12_db::ele12;
using ele12_db::ele12_set;

// Nodes 1..n with the given labels (ascending) at the origin.
void nodes(std::initializer_list<int> labels);

// A section numbered secno of type secty (11 SHELL1, 15 SHELL5) with nlayr
// layers on the material; appended to the section list, psecs rebuilt.
mat_dba::section& section(int secno, int secty, int nlayr, mat_dba::mater& m);

// An element with label, section position, the six nodes and a Gauss-point
// array of nvare rows and nlayr columns.
ele12 element(int label, int matno, std::initializer_list<int> lnods, int nvare = 0, int nlayr = 0);

// A set registered in the module's list (its nelem the element count).
ele12_set& add_set(const std::string& name, std::vector<ele12> elems);

// Every record of the unformatted file, read through a unit of its own.
std::vector<fio::record_in> records(const std::string& path);

}  // namespace vosk::bst_test
