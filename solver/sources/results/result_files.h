// The reader of the result files, written from their record layouts alone (it
// shares no code with the writers): the framed records of an unformatted
// file, the node history files, the energy file, the complete-result file
// .f17 with its mesh, section block, element-set blocks and steps, the
// element results of .f16 and the Gauss-point history files. It serves
// vosk-post and the tests alike.
//
// Every layout fault (a bad frame, a record shorter or longer than its
// layout, a count that does not fit the file) throws bad_file with a message
// that names the file and what was wrong; nothing is allocated from a count
// before the count has been checked against the bytes that hold it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace vosk::results {

// A result file that does not hold what its layout says.
struct bad_file : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// read(), with the message of a fault it throws made to begin with the
// file's name.
template <class F>
auto naming_file(const std::string& path, F read) {
  try {
    return read();
  } catch (const bad_file& e) {
    const std::string what = e.what();
    if (what.compare(0, path.size(), path) == 0) throw;
    throw bad_file(path + ": " + what);
  }
}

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

// Every record of the file; a missing file or a broken frame throws.
std::vector<rec> records(const std::string& path);

// A sequential cursor over the records of a file, read from the file as
// they are asked for (a long run's complete-result files are large): the
// records read stay until forget() drops those before the cursor.
struct cursor {
  std::deque<rec> recs;  // the records read and not forgotten
  std::size_t k = 0;     // the next record, in recs
  std::string path;
  explicit cursor(const std::string& p);
  ~cursor();
  cursor(const cursor&) = delete;
  cursor& operator=(const cursor&) = delete;
  bool done();
  rec& next();                       // throws at the end of the file
  std::size_t peek_size();           // length of the next record; 0 at the end
  void end_of(const rec& r) const;   // throws unless r was read whole
  void forget();                     // drops the records before the cursor
  std::uintmax_t bytes() const { return file_bytes; }  // the file's size
  std::size_t number() const { return forgotten + k; }  // records taken so far

 private:
  bool read_one();  // appends the file's next record; false at its end
  std::FILE* in = nullptr;
  std::uintmax_t file_bytes = 0, at = 0;
  std::size_t forgotten = 0;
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

// The post-process group count record of a set block (which the caller
// has seen to be next) and the group records it announces, into b.body.
void read_groups(cursor& c, set_block& b, const std::string& family);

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

// The Gauss-point history file of any family (units 21 to 40): the first
// record (requests and values per request, the requests in it or in a
// record of their own), the record of the family code, owner and value
// names where the family writes one, then per output the time and the point
// records. A family without value names gets none.
solag_history read_gauss_history(const std::string& path);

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

// ---- Any element set, for a post-processor ----

// The records of any family's block after its first record, kept in
// b.body: the value layout, the post-process groups where the family has
// them, one connectivity record per element and the family's further
// records (angles, a surface name, fixed points) up to the first record of
// the next block, which is the one record of 38 bytes (I4, I4, S30) no
// family writes inside a block.
void any_set(cursor& c, set_block& b);

// What a post-processor shows of a set, decoded from a block any_set kept.
struct set_mesh {
  int type = 0;                          // the block's type number
  std::string family;                    // "BST", "SOLAG", ...
  std::string name;                      // the set name, trailing blanks cut
  int dim = 3;                           // 1 lines, 2 surfaces, 3 solids
  int points = 0;                        // element-result records an element a step (0: none)
  // The element's first record is its own value and the next ones are
  // those of its nodes in the order of `nodes` (a TETRA set that keeps its
  // stress at the nodes).
  bool nodal_points = false;
  std::vector<int> sections;             // per element: the section number the block gives
  std::vector<std::vector<int>> nodes;   // per element: its node labels as the cell uses them
  std::vector<std::string> names;        // the names of the values of a result record
};
set_mesh mesh_of(const set_block& b);

// The element results of one step for one set: per element, per point,
// the values of its record.
using set_results = std::vector<std::vector<std::vector<double>>>;

// The element-result file .f16 read one step at a time: each step holds,
// set after set, `points` records for each element of the set.
class f16_reader {
 public:
  f16_reader(const std::string& path, const std::vector<set_mesh>& sets);
  ~f16_reader();
  f16_reader(const f16_reader&) = delete;
  f16_reader& operator=(const f16_reader&) = delete;
  // The next step into out (one set_results per set); false at the end of
  // the file. A step cut short throws.
  bool next(std::vector<set_results>& out);

 private:
  struct impl;
  impl* p_;
};

// The whole .f17 with the rotation records found from the record lengths
// (the file does not say whether the model has nodal systems).
f17 read_f17(const std::string& path, const set_reader& family);

// .f17 read a step at a time: the mesh (without steps) at once, then each
// step on request, the records of the steps before it forgotten.
class f17_reader {
 public:
  f17_reader(const std::string& path, const set_reader& family);
  const f17& mesh() const { return mesh_; }
  bool next(step& s);  // false at the end of the file

 private:
  cursor c_;
  f17 mesh_;
  bool rotations_ = false;
};

}  // namespace vosk::results
