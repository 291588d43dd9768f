// Material records for the tests of the section readers, made directly as
// the material readers leave them, and a helper that runs a section reader.
#pragma once

#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include "matdb/mat_dba.h"

namespace vosk::testkit {

// Appends a material to the material list and rebuilds pmats. matdef gives
// (slot, value) pairs over the initial codes; the arrays are taken as given
// and their sizes go to matdef(9..11).
mat_dba::mater& add_material(int matno, int mtype, std::initializer_list<std::pair<int, int>> matdef,
                             const std::vector<double>& prope, const std::vector<double>& propp = {0.0},
                             const std::vector<double>& props = {0.0});

// An isotropic elastic material of type 1 (ISOTRO, ELASTI): the ten elastic
// constants E, nu, G, K, density, 0 and the plane-stress coefficients.
mat_dba::mater& add_elastic1(int matno, double e, double nu, double dens = 1.0);

// A type-1 Mises material with linear hardening: the elastic constants of
// add_elastic1 and 27 plastic constants, propp(i) = 10 i unless given in
// `plastic` as (slot, value) pairs; extra matdef pairs override the codes.
mat_dba::mater& add_plastic1(int matno, double e, double nu,
                             std::initializer_list<std::pair<int, double>> plastic = {},
                             std::initializer_list<std::pair<int, int>> matdef = {});

// Appends section s to the section list, counts it, rebuilds psecs and
// returns it.
mat_dba::section& add_section(std::unique_ptr<mat_dba::section> s);

// A solid section secno on a material of type mtype (3: heat conduction)
// with density rho (elastic property 5), heat capacity c and conductivity k
// (thermal properties 1 and 2); secty as given, for the section stops of
// the heat-conduction sets.
void add_heat_section(int secno, double rho, double c, double k, int mtype = 3, int secty = 0);

// A SHELL4 section secno on material m as its reader leaves it for the
// element cards: its kind (secdef(3)), its layers (iprop(1)) and a
// thickness of 0.1 (rprop(1) of four real properties).
void add_shell4(mat_dba::mater& m, int secno, int kind, int nlayr);

// Reads the MATERIAL and SECTION blocks of the open deck (mat_inp) in a 3-D
// model; a stop fails the test with its message and goes on to the caller.
void read_materials();

// Runs a section reader on a new section numbered secno, appends the section
// to the list and returns it.
mat_dba::section& read_section(void (*reader)(mat_dba::section&), int secno = 1);

}  // namespace vosk::testkit
