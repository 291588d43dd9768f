// The entry points of the fuzz targets (solver/fuzz), one a reader: each
// takes one input of arbitrary bytes, runs the reader on it in-process in a
// folder of its own and returns once the reader has ended normally or
// stopped the run (vosk::run_stopped is caught there). Anything else, a
// crash, a sanitizer report, a hang or a huge allocation, is a finding.
// The modules are returned to their start state before and after each
// input. The ordinary tests feed the kept regression inputs to the same
// entries.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace vosk::testkit::fuzz {

// The data file read card by card until END_DATA, each card's words taken
// by the getters of the input drivers.
void read_cards(const std::uint8_t* data, std::size_t size);
// The data file as a data-check run (CHK) reads it: the control cards and
// the model part of every strategy, with its preliminary computations, up to
// where the step loop would start.
void read_model(const std::uint8_t* data, std::size_t size);
// The bytes as a restart dump read by the restart driver.
void read_restart(const std::uint8_t* data, std::size_t size);
// The bytes as a file of framed records, read by the record layer with its
// length and count checks.
void read_records(const std::uint8_t* data, std::size_t size);

// The bytes, after a steering byte, as a binary export file that the IMPORT
// block of a data-check run reads whole: nodes, eigen data, materials and
// sections, the element block of whatever family the file names and the
// conditions, into a new problem (steered: two or three dimensions, a
// coupled thermal model, the label rule) and then (steered) again over the
// set it made. A file with a SHELT set gets nodes of five degrees of
// freedom and nodal systems.
void read_export(const std::uint8_t* data, std::size_t size);

// The folder the entries work in (made on first use, removed at exit).
const std::string& work_folder();

}  // namespace vosk::testkit::fuzz
