// A reader of the result files, written from their record layouts alone (it
// shares no code with the writers): the framed records of an unformatted
// file, the node history files, the energy file and the complete-result
// file .f17 with its mesh, section block, element-set blocks and steps.
// Every layout fault (a bad frame, a record shorter or longer than its
// layout) is a test failure.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vosk::testkit::results {

// One record's payload, taken item by item.
struct rec {
  std::vector<unsigned char> b;
  std::size_t pos = 0;
  int i4();
  float r4();
  double r8();
  bool l4();  // -1 true, 0 false; any other value is a fault
  std::string s(int n);  // n bytes as they are
  std::size_t size() const { return b.size(); }
  std::size_t left() const { return b.size() - pos; }
};

// Every record of the file; a broken frame fails the test.
std::vector<rec> records(const std::string& path);

// A sequential cursor over the records of a file.
struct cursor {
  std::vector<rec> recs;
  std::size_t k = 0;
  explicit cursor(const std::string& path) : recs(records(path)) {}
  bool done() const { return k >= recs.size(); }
  rec& next();                       // fails the test at the end of the file
  std::size_t peek_size() const;     // length of the next record; 0 at the end
  void end_of(const rec& r) const;   // fails unless r was read whole
};

// A node history file (.p11, .p12, .p14, .p19, .p20, .p70).
struct history {
  std::string letter;  // empty for .p14
  int count = 0, nvals = 0;
  std::vector<int> labels;
  std::vector<std::string> owners;  // 30 characters each
  std::vector<double> times;
  std::vector<std::vector<double>> values;  // per record: count*nvals values, node-major
};
history read_history(const std::string& path, bool letter = true);

// The energy file .p15: header (letter, 11), then twelve values a record.
struct energies {
  std::string letter;
  int nvals = 0;
  std::vector<std::vector<double>> recs;
};
energies read_energies(const std::string& path);

// The fluid-volume file .vol: header blocks (the number of fluid sets and
// the values per set, then one 30-character label record per set) and
// outputs (a time record, then one (volume, pressure) record per set of the
// header before it).
struct volume_file {
  struct header {
    int nsets = 0, nvals = 0;
    std::vector<std::string> labels;
    std::size_t first_output = 0;  // index in times of the first output after it
  };
  std::vector<header> headers;
  std::vector<double> times;
  std::vector<std::vector<double>> values;  // per output: volume, pressure of each set
};
volume_file read_volumes(const std::string& path);

struct curve_block {
  int lbl = 0, kind = 0, npt = 0;  // kind: strain type of an FLC
  std::vector<double> limits;      // four values
  std::vector<double> points;      // 2*npt values
};

struct section_rec {
  int secno = 0, secty = 0, n_i = 0, n_r = 0, code = 0;
  std::vector<int> iprop;
  std::vector<double> rprop;
  bool has_tfc = false;
  curve_block tfc;
};

struct set_block {
  int type = 0, nelem = 0;
  std::string name;
  std::vector<rec> body;  // the records the family reader took
};

struct step {
  int istep = 0;
  double time = 0.0;
  std::string mode;
  std::vector<std::vector<float>> disp, rot, vel, acc, temp;
  bool vsw = false, asw = false, tsw = false;
  std::vector<float> thick;
};

struct f17 {
  int ndime = 0, ndofn = 0, ndoft = 0, nodes = 0, kind = 0;
  std::string title;
  std::vector<int> labels;
  std::vector<std::vector<float>> coord, coors;
  int nusect = 0, nfl = 0;
  std::vector<int> flcs;
  std::vector<curve_block> flc;
  std::vector<section_rec> sections;
  std::vector<set_block> sets;
  std::vector<step> steps;
};

// Reads the records of an element-set block after its first record, from
// the family's own layout.
using set_reader = std::function<void(cursor&, set_block&)>;

// rotations: the model has nodal systems (the file does not say so).
f17 read_f17(const std::string& path, bool rotations, const set_reader& family);

// The section block alone (after the M4 record), from a cursor.
void read_sections(cursor& c, int nusect, f17& out);

// ---- SOLAG sets (type 18) ----
// The records of a SOLAG block after its first record, each checked
// against its layout, kept in b.body: the value layout, the group count and
// groups (when the section has groups), one
// connectivity record per active element (b.nelem), the surface name, the
// default angles and one angle record per active element.
void solag_set(cursor& c, set_block& b);

// A SOLAG block decoded from the records solag_set kept.
struct solag_mesh {
  int ngaus = 0, nnode = 0, nvals = 0, locax = 0;
  struct group {
    int type = 0, dim = 0;
    std::vector<std::string> names;  // seven, 15 characters each
  };
  std::vector<group> groups;
  std::vector<std::vector<int>> elements;  // numel, section number, eight node labels
  std::string surface;                     // 30 characters
  std::vector<double> angdf;
  std::vector<std::vector<double>> angles;
};
solag_mesh solag_of(const set_block& b);

// The Gauss-point history file of a SOLAG set: the requests, the owner and
// the nine value names, then per output the time and the point records (9
// reals each; a request on an inactive element has none, so their count per
// output is taken from the record lengths).
struct solag_history {
  int nreqs = 0, nvals = 0, code = 0;
  std::vector<int> requests;
  std::string owner;               // 30 characters
  std::vector<std::string> names;  // 5 characters each
  std::vector<double> times;
  std::vector<std::vector<std::vector<double>>> points;  // per output, per record
};
solag_history read_solag_history(const std::string& path);

// ---- SSOLAG and SPRISM sets (kinds 23 and 4) ----
// The records of a solid-shell block after its first record, each checked
// against its layout, kept in b.body: the value layout (2, nodes, values,
// locax), the group count (SPRISM: with a section position) and the groups
// when the section has groups, one connectivity record per element (label,
// section, the nodes), the default angles and one angle record per element
// (three reals each).
void solid_shell_set(cursor& c, set_block& b);

// ---- BEAM2 sets (type 11) ----
// The records of a BEAM2 block after its first record, each checked against
// its layout, kept in b.body: the value layout (16 bytes) and one
// connectivity record (12 bytes) per element (b.nelem).
void beam2_set(cursor& c, set_block& b);

// A BEAM2 block decoded from the records beam2_set kept.
struct beam2_mesh {
  int nnode = 0, nvals = 0, ngaus = 0, ntype = 0;
  std::vector<std::vector<int>> elements;  // section number, the labels of the two nodes
};
beam2_mesh beam2_of(const set_block& b);

// The Gauss-point history file of a BEAM2 set has the layout of a SOLAG
// set's (requests, owner code 11 and the value names, then per output the
// time and one record of nvals reals per request).
inline solag_history read_beam2_history(const std::string& path) { return read_solag_history(path); }

// ---- BEAM sets (type 8) ----
// The records of a BEAM block after its first record, each checked against
// its layout, kept in b.body: the value layout (12 bytes) and one
// connectivity record per element (b.nelem) of the node count the layout
// gives.
void beam_set(cursor& c, set_block& b);

// A BEAM block decoded from the records beam_set kept.
struct beam_mesh {
  int nnode = 0, nvals = 0, ngaus = 0;
  std::vector<std::vector<int>> elements;  // section number, the labels of the nodes
};
beam_mesh beam_of(const set_block& b);

// The Gauss-point history file of a BEAM set has the layout of a SOLAG
// set's (requests, owner code 8 and the eight value names, then per output
// the time and one record of eight reals per request).
inline solag_history read_beam_history(const std::string& path) { return read_solag_history(path); }

}  // namespace vosk::testkit::results
