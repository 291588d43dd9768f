/*
 * Reads binary result files made of records framed by their byte length, and turns them into plain
 * structures. A cursor loads records one at a time and can look at the size of the next one, which
 * is how the readers tell optional or repeated blocks apart. Items are taken from a record in file
 * order, and end_of then insists that nothing is left, so a layout mismatch throws bad_file
 * instead of shifting the data. Element-set bodies are kept as raw records and decoded later by
 * the functions ending in _of, which must follow the same record order as the matching _set
 * functions.
 */
#include "results/result_files.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace vosk::results {

namespace {

[[noreturn]] void fault(const std::string& what) { throw bad_file(what); }

std::string str(std::size_t n) { return std::to_string(n); }

// Compares the full size and leaves the read position alone, so a record kept raw in a set body
// can still be decoded from its start.
void expect_size(const rec& r, std::size_t n, const std::string& what) {
  if (r.size() != n) fault(what + ": a record of " + str(r.size()) + " bytes where " + str(n) + " belong");
}

template <class T>
T take(rec& r) {
  // Copied with memcpy because an item need not be aligned: after a one-letter text the next
  // integer starts at byte 1. The length test comes before pos moves, so a failed read leaves the
  // position unchanged.
  T v{};
  if (r.left() < sizeof(T)) fault("a record of " + str(r.size()) + " bytes read past its end");
  std::memcpy(&v, r.b.data() + r.pos, sizeof(T));
  r.pos += sizeof(T);
  return v;
}

}  // namespace

int rec::i4() { return take<std::int32_t>(*this); }
float rec::r4() { return take<float>(*this); }
double rec::r8() { return take<double>(*this); }
// True is stored as -1 and false as 0. Any other value throws, which also helps has_rotations
// notice that it is reading the wrong kind of record.
bool rec::l4() {
  const int v = i4();
  if (v != 0 && v != -1) fault("a logical item holds " + std::to_string(v));
  return v == -1;
}
// Returns exactly n bytes, trailing blanks included; the comparison with 30 blanks in read_mesh
// depends on that.
std::string rec::s(int n) {
  if (n < 0 || left() < std::size_t(n)) fault("a text of " + std::to_string(n) + " bytes past the record end");
  std::string t(reinterpret_cast<const char*>(b.data() + pos), std::size_t(n));
  pos += std::size_t(n);
  return t;
}

cursor::cursor(const std::string& p) : path(p) {
  in = std::fopen(p.c_str(), "rb");
  if (!in) fault(path + ": cannot be opened");
  std::error_code ec;
  // If the size cannot be determined it counts as 0, and the length test in read_one then rejects
  // the first record.
  file_bytes = std::filesystem::file_size(p, ec);
  if (ec) file_bytes = 0;
}

cursor::~cursor() {
  if (in) std::fclose(in);
}

// Appends one record to recs, or returns false when no further byte can be read at a frame
// boundary. An end anywhere inside a frame is a fault.
bool cursor::read_one() {
  std::int32_t n1 = 0, n2 = 0;
  const std::size_t got = std::fread(&n1, 1, 4, in);
  if (got == 0) return false;
  if (got != 4) fault(path + ": the file ends inside a record frame at byte " + str(at));
  // Tested before the buffer is sized, so a corrupt length cannot ask for a huge allocation. The 8
  // bytes are the two length fields: in a 20-byte file the first record may hold 12 bytes but not
  // 13. The sign is tested first because the cast would turn a negative length into a large one.
  if (n1 < 0 || std::uintmax_t(n1) + 8u > file_bytes - at)
    fault(path + ": a record length of " + std::to_string(n1) + " at byte " + str(at) +
          " does not fit the file (truncated?)");
  rec r;
  r.b.resize(std::size_t(n1));
  if (std::fread(r.b.data(), 1, r.b.size(), in) != r.b.size() || std::fread(&n2, 1, 4, in) != 4)
    fault(path + ": the file ends inside the record at byte " + str(at));
  if (n1 != n2)
    fault(path + ": the record at byte " + str(at) + " has the lengths " + std::to_string(n1) + " and " +
          std::to_string(n2));
  at += std::uintmax_t(n1) + 8u;
  recs.push_back(std::move(r));
  return true;
}

// Not a pure query: when all loaded records are used it reads one more, and so can throw. Callers
// such as read_volumes_in go on using a reference from next() after such a look-ahead, so recs
// must keep its elements in place when it grows.
bool cursor::done() { return k >= recs.size() && !read_one(); }

// The reference points into recs and moves its own read position when items are taken; it is valid
// until forget() drops the record.
rec& cursor::next() {
  if (done()) fault(path + ": the file ends after " + str(number()) + " records, where more belong");
  return recs[k++];
}

// Gives 0 at the end of the file, so comparing with a non-zero size needs no separate test of
// done().
std::size_t cursor::peek_size() { return done() ? 0 : recs[k].size(); }

// Drops the records already handed out and keeps those read ahead. Their number is added to
// forgotten, and k restarts at 0 because it indexes what remains.
void cursor::forget() {
  recs.erase(recs.begin(), recs.begin() + std::ptrdiff_t(k));
  forgotten += k;
  k = 0;
}

std::vector<rec> records(const std::string& path) {
  cursor c(path);
  std::vector<rec> out;
  while (!c.done()) out.push_back(c.next());
  return out;
}

// The counterpart of the check in take: one catches a record that is too short, this one a record
// that is too long.
void cursor::end_of(const rec& r) const {
  if (r.left() != 0)
    fault(path + ": record " + str(number()) + " of " + str(r.size()) + " bytes has " + str(r.left()) + " bytes more than its layout");
}


// The header holds the optional letter, two counts and one label per owner; 30-byte owner records
// follow. Each output is a single record of the time and count * nvals reals, stored flat: 2
// owners of 3 values make 56 bytes.
history read_history_in(const std::string& path, bool letter) {
  history h;
  cursor c(path);
  rec& hd = c.next();
  if (letter) h.letter = hd.s(1);
  h.count = hd.i4();
  h.nvals = hd.i4();
  for (int i = 0; i < h.count; ++i) h.labels.push_back(hd.i4());
  c.end_of(hd);
  for (int i = 0; i < h.count; ++i) {
    rec& o = c.next();
    h.owners.push_back(o.s(30));
    c.end_of(o);
  }
  while (!c.done()) {
    rec& r = c.next();
    h.times.push_back(r.r8());
    std::vector<double> v;
    for (int i = 0; i < h.count * h.nvals; ++i) v.push_back(r.r8());
    h.values.push_back(v);
    c.end_of(r);
  }
  return h;
}

volume_file read_volumes_in(const std::string& path) {
  volume_file v;
  cursor c(path);
  while (!c.done()) {
    rec& r = c.next();
    // A header record is followed by a label record (30 bytes), a time
    // record by a value record (16 bytes); both are 8 bytes long.
    if (r.size() == 8 && c.peek_size() == 30) {
      volume_file::header h;
      h.nsets = r.i4();
      h.nvals = r.i4();
      c.end_of(r);
      // The number of outputs read so far, so this header applies from that index until the
      // first_output of the next header.
      h.first_output = v.times.size();
      for (int i = 0; i < h.nsets; ++i) {
        rec& l = c.next();
        h.labels.push_back(l.s(30));
        c.end_of(l);
      }
      v.headers.push_back(h);
      continue;
    }
    if (v.headers.empty()) fault(path + ": an output before the first header");
    v.times.push_back(r.r8());
    c.end_of(r);
    std::vector<double> vals;
    // The latest header sets how many value records follow the time and how many reals each one
    // holds, so outputs under different headers can differ in length.
    const volume_file::header& h = v.headers.back();
    for (int i = 0; i < h.nsets; ++i) {
      rec& p = c.next();
      for (int k = 0; k < h.nvals; ++k) vals.push_back(p.r8());
      c.end_of(p);
    }
    v.values.push_back(vals);
  }
  return v;
}

energies read_energies_in(const std::string& path) {
  energies e;
  cursor c(path);
  rec& hd = c.next();
  e.letter = hd.s(1);
  e.nvals = hd.i4();
  c.end_of(hd);
  while (!c.done()) {
    rec& r = c.next();
    std::vector<double> v;
    // Twelve reals are read from each record whatever nvals says; a record of any size other than
    // 96 bytes throws.
    for (int i = 0; i < 12; ++i) v.push_back(r.r8());
    e.recs.push_back(v);
    c.end_of(r);
  }
  return e;
}

namespace {

curve_block read_flc(cursor& c) {
  curve_block b;
  rec& r1 = c.next();
  b.lbl = r1.i4();
  b.kind = r1.i4();
  b.npt = r1.i4();
  c.end_of(r1);
  // For a kind outside 1 to 3 the block ends after its first record, so reading on would consume
  // records that belong to what follows.
  if (b.kind < 1 || b.kind > 3) return b;
  rec& r2 = c.next();
  for (int i = 0; i < 4; ++i) b.limits.push_back(r2.r8());
  c.end_of(r2);
  rec& r3 = c.next();
  for (int i = 0; i < 2 * b.npt; ++i) b.points.push_back(r3.r8());
  c.end_of(r3);
  return b;
}

// Same layout as read_flc but without the kind, which leaves a first record of two integers;
// limits and points are read unconditionally.
curve_block read_tfc(cursor& c) {
  curve_block b;
  rec& r1 = c.next();
  b.lbl = r1.i4();
  b.npt = r1.i4();
  c.end_of(r1);
  rec& r2 = c.next();
  for (int i = 0; i < 4; ++i) b.limits.push_back(r2.r8());
  c.end_of(r2);
  rec& r3 = c.next();
  for (int i = 0; i < 2 * b.npt; ++i) b.points.push_back(r3.r8());
  c.end_of(r3);
  return b;
}

std::vector<float> floats(rec& r, int n) {
  std::vector<float> v;
  for (int i = 0; i < n; ++i) v.push_back(r.r4());
  return v;
}

// One record per node of n values each.
std::vector<std::vector<float>> per_node(cursor& c, int nodes, int n) {
  std::vector<std::vector<float>> out;
  for (int i = 0; i < nodes; ++i) {
    rec& r = c.next();
    out.push_back(floats(r, n));
    c.end_of(r);
  }
  return out;
}

}  // namespace

void read_sections(cursor& c, int nusect, f17& m) {
  rec& f1 = c.next();
  // One integer per section comes first, and the number of curve blocks closes the same record.
  // The blocks themselves follow before the first section.
  for (int i = 0; i < nusect; ++i) m.flcs.push_back(f1.i4());
  m.nfl = f1.i4();
  c.end_of(f1);
  for (int i = 0; i < m.nfl; ++i) m.flc.push_back(read_flc(c));
  for (int j = 0; j < nusect; ++j) {
    section_rec s;
    rec& p1 = c.next();
    s.secno = p1.i4();
    s.secty = p1.i4();
    s.n_i = p1.i4();
    s.n_r = p1.i4();
    s.code = p1.i4();
    c.end_of(p1);
    // This record and the next are read even when n_i or n_r is 0, since the file then still has
    // to hold an empty record in each place.
    rec& p2 = c.next();
    for (int i = 0; i < s.n_i; ++i) s.iprop.push_back(p2.i4());
    c.end_of(p2);
    rec& p3 = c.next();
    for (int i = 0; i < s.n_r; ++i) s.rprop.push_back(p3.r8());
    c.end_of(p3);
    // A fracture-curve block starts with a record of two integers; the next
    // section starts with five and the element sets with 38 bytes.
    if (c.peek_size() == 8) {
      s.has_tfc = true;
      s.tfc = read_tfc(c);
    }
    m.sections.push_back(s);
  }
}

void read_groups(cursor& c, set_block& b, const std::string& family) {
  b.body.push_back(c.next());
  // Works on a copy, so the count record stored in the body keeps its read position at the start
  // for solag_of.
  rec n = b.body.back();
  const int ngroups = n.i4();
  // A framed record takes at least 8 bytes, which bounds the number of groups a file can hold. The
  // test stops a wrong count before the loop starts.
  if (ngroups < 0 || std::uintmax_t(ngroups) > c.bytes() / 8u)
    fault(c.path + ": set " + b.name + ": a group count of " + std::to_string(ngroups));
  for (int g = 0; g < ngroups; ++g) {
    b.body.push_back(c.next());
    expect_size(b.body.back(), 8u + 7u * 15u, family + " group " + std::to_string(g));
  }
}

// Checks sizes and stores the records undecoded. solag_of walks through them in this order, so a
// change to the layout has to be made in both.
void solag_set(cursor& c, set_block& b) {
  rec& m2 = c.next();
  expect_size(m2, 16u, std::string("SOLAG value layout"));
  b.body.push_back(m2);
  // The group count (4 bytes) follows only when the section has groups; a
  // connectivity record has 40 bytes, the surface name 30.
  if (c.peek_size() == 4u) read_groups(c, b, "SOLAG");
  for (int e = 0; e < b.nelem; ++e) {
    b.body.push_back(c.next());
    expect_size(b.body.back(), 40u, std::string("SOLAG connectivity ") + std::to_string(e));
  }
  b.body.push_back(c.next());
  expect_size(b.body.back(), 30u, std::string("SOLAG surface name"));
  // Runs to nelem inclusive because one extra record comes first: solag_of takes it as angdf and
  // the others as the angles of the elements.
  for (int e = 0; e <= b.nelem; ++e) {
    b.body.push_back(c.next());
    expect_size(b.body.back(), 24u, std::string("SOLAG angles ") + std::to_string(e));
  }
}

void solid_shell_set(cursor& c, set_block& b) {
  rec& m2 = c.next();
  expect_size(m2, 16u, std::string("solid-shell value layout"));
  b.body.push_back(m2);
  // The second integer of the layout record is needed here to size the connectivity. It is read
  // from a copy, so the stored record stays unread.
  rec v = m2;
  v.i4();
  const int nodes = v.i4();
  // The count record has two integers for type 4 and one otherwise. Its size is what shows that
  // groups are present, as connectivity records are longer: with 8 nodes they have 4 * (2 + 8) =
  // 40 bytes.
  const std::size_t count_bytes = b.type == 4 ? 8u : 4u;
  if (c.peek_size() == count_bytes) read_groups(c, b, "solid-shell");
  for (int e = 0; e < b.nelem; ++e) {
    b.body.push_back(c.next());
    expect_size(b.body.back(), 4u * std::size_t(2 + nodes), std::string("solid-shell connectivity ") + std::to_string(e));
  }
  for (int e = 0; e <= b.nelem; ++e) {
    b.body.push_back(c.next());
    expect_size(b.body.back(), 24u, std::string("solid-shell angles ") + std::to_string(e));
  }
}

void beam2_set(cursor& c, set_block& b) {
  b.body.push_back(c.next());
  expect_size(b.body.back(), 16u, std::string("BEAM2 value layout"));
  for (int e = 0; e < b.nelem; ++e) {
    b.body.push_back(c.next());
    expect_size(b.body.back(), 12u, std::string("BEAM2 connectivity ") + std::to_string(e));
  }
}

beam2_mesh beam2_of(const set_block& b) {
  beam2_mesh m;
  if (b.body.empty()) {
    fault("a BEAM2 block without its value layout");
  }
  // The block is const and reading moves the position, so each record is copied before it is
  // decoded; the block can be decoded again.
  rec r = b.body[0];
  m.nnode = r.i4();
  m.nvals = r.i4();
  m.ngaus = r.i4();
  m.ntype = r.i4();
  for (std::size_t k = 1; k < b.body.size(); ++k) {
    rec e = b.body[k];
    if (e.size() != 12u) continue;  // beam2_set reported it
    // Items in a braced list are evaluated from left to right, so the three reads follow the
    // record. Ordinary function arguments would not guarantee that order.
    m.elements.push_back({e.i4(), e.i4(), e.i4()});
  }
  return m;
}

void beam_set(cursor& c, set_block& b) {
  b.body.push_back(c.next());
  expect_size(b.body.back(), 12u, std::string("BEAM value layout"));
  rec head = b.body.back();
  // The first integer sizes the connectivity records, which hold one integer more than the node
  // count: 3 nodes make 16 bytes.
  const int nnode = head.size() == 12u ? head.i4() : 0;
  for (int e = 0; e < b.nelem; ++e) {
    b.body.push_back(c.next());
    expect_size(b.body.back(), 4u * std::size_t(nnode + 1), std::string("BEAM connectivity ") + std::to_string(e));
  }
}

beam_mesh beam_of(const set_block& b) {
  beam_mesh m;
  if (b.body.empty()) {
    fault("a BEAM block without its value layout");
  }
  rec r = b.body[0];
  m.nnode = r.i4();
  m.nvals = r.i4();
  m.ngaus = r.i4();
  for (std::size_t k = 1; k < b.body.size(); ++k) {
    rec e = b.body[k];
    std::vector<int> v;
    while (e.left() >= 4) v.push_back(e.i4());
    m.elements.push_back(v);
  }
  return m;
}

solag_mesh solag_of(const set_block& b) {
  solag_mesh m;
  // A copy of all records, so the read positions moved below are not those of the block.
  std::vector<rec> r = b.body;
  std::size_t k = 0;
  auto next = [&]() -> rec& {
    if (k >= r.size()) fault("a SOLAG block ends early");
    return r[k++];
  };
  rec& m2 = next();
  m.ngaus = m2.i4();
  m.nnode = m2.i4();
  m.nvals = m2.i4();
  m.locax = m2.i4();
  // Must be the same size test as in solag_set, or the group records would be taken for
  // connectivity.
  if (k < r.size() && r[k].size() == 4u) {
    const int ngroups = next().i4();
    for (int g = 0; g < ngroups; ++g) {
      rec& q = next();
      solag_mesh::group grp;
      grp.type = q.i4();
      grp.dim = q.i4();
      for (int i = 0; i < 7; ++i) grp.names.push_back(q.s(15));
      m.groups.push_back(grp);
    }
  }
  for (int e = 0; e < b.nelem; ++e) {
    rec& q = next();
    std::vector<int> v;
    for (int i = 0; i < 10; ++i) v.push_back(q.i4());
    m.elements.push_back(v);
  }
  m.surface = next().s(30);
  for (int e = 0; e <= b.nelem; ++e) {
    rec& q = next();
    std::vector<double> v;
    for (int i = 0; i < 3; ++i) v.push_back(q.r8());
    if (e == 0)
      m.angdf = v;
    else
      m.angles.push_back(v);
  }
  // Records left over mean that the block was not stored in the layout walked here.
  if (k != r.size()) fault("a SOLAG block holds " + str(r.size() - k) + " records more than its layout");
  return m;
}


namespace {

// The mesh block of .f17, up to and with the end-of-sets record.
void read_mesh(cursor& c, f17& m, const set_reader& family) {
  rec& m1 = c.next();
  m.ndime = m1.i4();
  m.ndofn = m1.i4();
  m.ndoft = m1.i4();
  c.end_of(m1);
  // Rejects a file of another kind at once, before these numbers are used to size the records of
  // every node.
  if (m.ndime < 1 || m.ndime > 3 || m.ndofn < 0 || m.ndofn > 9 || m.ndoft < 0 || m.ndoft > 9)
    fault(c.path + ": no mesh header (dimensions " + std::to_string(m.ndime) + ", " + std::to_string(m.ndofn) +
          ", " + std::to_string(m.ndoft) + ")");
  rec& m2 = c.next();
  m.nodes = m2.i4();
  m.kind = m2.i4();
  m.title = m2.s(99);
  c.end_of(m2);
  if (m.nodes < 0 || std::uintmax_t(m.nodes) > c.bytes() / 8u) fault(c.path + ": a node count that does not fit the file");
  // Each node record holds the label and two sets of ndime floats, so 28 bytes in three
  // dimensions.
  for (int i = 0; i < m.nodes; ++i) {
    rec& r = c.next();
    m.labels.push_back(r.i4());
    m.coord.push_back(floats(r, m.ndime));
    m.coors.push_back(floats(r, m.ndime));
    c.end_of(r);
  }
  rec& m4 = c.next();
  m.nusect = m4.i4();
  c.end_of(m4);
  if (m.nusect < 0 || std::uintmax_t(m.nusect) > c.bytes() / 8u) fault(c.path + ": a section count that does not fit the file");
  read_sections(c, m.nusect, m);
  for (;;) {
    rec& f = c.next();
    set_block b;
    b.type = f.i4();
    b.nelem = f.i4();
    b.name = f.s(30);
    c.end_of(f);
    if (b.type == 0) {
      if (b.nelem != 0 || b.name != std::string(30, ' '))
        fault(c.path + ": an end-of-sets record that is not (0, 0, blanks)");
      break;
    }
    if (b.type < 1 || b.type > 28 || b.nelem < 0)
      fault(c.path + ": an element-set block of type " + std::to_string(b.type) + " and " + std::to_string(b.nelem) +
            " elements");
    // The callback has to consume all records of the set body. Without a callback the next record
    // is taken as the head of another set, which fits only a file whose sets have no body records
    // here.
    if (family) family(c, b);
    m.sets.push_back(b);
    if (c.done()) fault(c.path + ": the mesh has no end-of-sets record");
  }
}

// One step block; rotations: the T3 records are there.
void read_step(cursor& c, const f17& m, bool rotations, step& s) {
  rec& t1 = c.next();
  if (t1.size() != 13u) fault(c.path + ": a step record of " + str(t1.size()) + " bytes where 13 belong");
  s.istep = t1.i4();
  s.time = t1.r8();
  s.mode = t1.s(1);
  c.end_of(t1);
  // The order of the blocks from here on is fixed by the file: displacements, rotations,
  // velocities and accelerations with their switches, temperatures, thicknesses. Each block holds
  // one record per node.
  s.disp = per_node(c, m.nodes, m.ndime);
  if (rotations) s.rot = per_node(c, m.nodes, m.ndime == 2 ? 1 : 3);
  // Only this kind has the two switch records. They are present even when they are false, and then
  // no nodal records follow them.
  if (m.kind == 1) {
    rec& t4 = c.next();
    s.vsw = t4.l4();
    c.end_of(t4);
    if (s.vsw) s.vel = per_node(c, m.nodes, m.ndofn);
    rec& t6 = c.next();
    s.asw = t6.l4();
    c.end_of(t6);
    if (s.asw) s.acc = per_node(c, m.nodes, m.ndofn);
  }
  if (m.ndoft > 0) s.temp = per_node(c, m.nodes, m.ndoft);
  rec& t9 = c.next();
  s.tsw = t9.l4();
  c.end_of(t9);
  if (s.tsw)
    for (auto& v : per_node(c, m.nodes, 1)) s.thick.push_back(v[0]);
}

// Whether the steps carry rotation records: the first step read without
// them must end where the next step (a 13-byte record) or the file begins.
bool has_rotations(cursor& c, const f17& m) {
  if (c.done()) return false;
  const std::size_t at = c.k;
  bool without = true;
  // A trial read that assumes no rotations. In three dimensions a 12-byte rotation record usually
  // fails as a 4-byte switch. In two dimensions it is a single float, and a zero passes as false,
  // so the check of what follows the step is needed as well.
  try {
    step s;
    read_step(c, m, false, s);
    without = c.done() || c.peek_size() == 13u;
  } catch (const bad_file&) {
    without = false;
  }
  // The trial step stays loaded in recs. Rewinding its records and restoring k lets the real read
  // start again at the same step, so forget() must not be called in between.
  for (std::size_t k = at; k < c.k && k < c.recs.size(); ++k) c.recs[k].pos = 0;  // to be read again
  c.k = at;
  return !without;
}

f17 read_f17_as(const std::string& path, int rotations, const set_reader& family) {
  f17 m;
  cursor c(path);
  read_mesh(c, m, family);
  // A negative value asks for detection from the first step, 1 reads the rotation records and any
  // other value leaves them out.
  const bool rot = rotations < 0 ? has_rotations(c, m) : rotations == 1;
  while (!c.done()) {
    step s;
    read_step(c, m, rot, s);
    m.steps.push_back(std::move(s));
  }
  return m;
}

}  // namespace

f17_reader::f17_reader(const std::string& path, const set_reader& family) : c_(path) {
  naming_file(path, [&] {
    read_mesh(c_, mesh_, family);
    rotations_ = has_rotations(c_, mesh_);
    // Frees the mesh records. The records of the trial step survive, because has_rotations put k
    // back in front of them.
    c_.forget();
    return 0;
  });
}

bool f17_reader::next(step& s) {
  return naming_file(c_.path, [&] {
    // Cleared first, so nothing of the previous step remains and the caller holds an empty step
    // when false is returned.
    s = step{};
    if (c_.done()) return false;
    read_step(c_, mesh_, rotations_, s);
    // Dropping each step once it is decoded keeps memory near the size of one step, however many
    // the file has.
    c_.forget();
    return true;
  });
}

solag_history read_gauss_history_in(const std::string& path) {
  solag_history h;
  cursor c(path);
  rec& h1 = c.next();
  h.nreqs = h1.i4();
  h.nvals = h1.i4();
  if (h.nreqs < 0 || h.nvals < 1 || h.nvals > 1000) fault(path + ": no history header");
  // A header with nothing after its two counts means that the requests stand in the next record;
  // otherwise they follow in the header itself.
  if (h1.left() == 0 && h.nreqs > 0) {
    // the requests in a record of their own (TRUSS, BEAM2 and others)
    rec& h1b = c.next();
    for (int i = 0; i < h.nreqs; ++i) h.requests.push_back(h1b.i4());
    c.end_of(h1b);
  } else {
    for (int i = 0; i < h.nreqs; ++i) h.requests.push_back(h1.i4());
    c.end_of(h1);
  }
  // The record of the code, owner and value names (as many names as the
  // family gives: SOLID names nine values of its eight).
  const std::size_t announced = 8u * std::size_t(h.nvals);
  // A names record has 34 bytes for code and owner plus 5 per name, so nine names make 79. The
  // announced value size is excluded because it can fit the same pattern: 8 values take 64 bytes,
  // which would also pass as six names.
  const auto names_record = [announced](std::size_t n) { return n > 34u && (n - 34u) % 5u == 0 && n != announced; };
  if (!c.done() && names_record(c.peek_size())) {
    rec& h2 = c.next();
    h.code = h2.i4();
    h.owner = h2.s(30);
    while (h2.left() >= 5u) h.names.push_back(h2.s(5));
    c.end_of(h2);
  }
  // The point records hold a value per name where the names outnumber the
  // values the first record announces (SOLID: eight announced, nine named
  // and written).
  const std::size_t point_bytes = 8u * std::max<std::size_t>(std::size_t(h.nvals), h.names.size());
  // Replaces the announced count by the one the point records really hold: 8 announced and 9 named
  // give 72 bytes and nvals 9.
  h.nvals = int(point_bytes / 8u);
  const std::size_t header_bytes = h1.size();
  while (!c.done()) {
    // A later strategy that writes the header again: the same requests go on.
    if (c.peek_size() == header_bytes && header_bytes != 8u && header_bytes != point_bytes) {
      rec& again = c.next();
      if (again.i4() != h.nreqs) fault(path + ": a second header of other requests");
      // Marks the rest of the repeated header as read, since the requests were already stored from
      // the first one. A names record after it is skipped as well.
      again.pos = again.size();
      if (!c.done() && names_record(c.peek_size())) c.next().pos = 0;
      continue;
    }
    rec& t = c.next();
    if (t.size() != 8u) fault(path + ": a time record of " + str(t.size()) + " bytes");
    h.times.push_back(t.r8());
    std::vector<std::vector<double>> out;
    const std::size_t bytes = point_bytes;
    // Points are normally counted by size, up to the next time record. With one value per point
    // both records have 8 bytes, so the number of requests has to end the loop instead.
    for (int q = 0; !c.done() && c.peek_size() == bytes && (h.nvals != 1 || q < h.nreqs); ++q) {
      rec& p = c.next();
      std::vector<double> v;
      for (int i = 0; i < h.nvals; ++i) v.push_back(p.r8());
      out.push_back(v);
    }
    // After the points only a time record, a repeated header or the end of the file may follow.
    if (!c.done() && c.peek_size() != 8u && c.peek_size() != header_bytes)
      fault(path + ": a point record of " + str(c.peek_size()) + " bytes where " + str(bytes) + " belong");
    h.points.push_back(out);
  }
  return h;
}


history read_history(const std::string& path, bool letter) {
  return naming_file(path, [&] { return read_history_in(path, letter); });
}
volume_file read_volumes(const std::string& path) {
  return naming_file(path, [&] { return read_volumes_in(path); });
}
energies read_energies(const std::string& path) {
  return naming_file(path, [&] { return read_energies_in(path); });
}
solag_history read_solag_history(const std::string& path) {
  return read_gauss_history(path);
}
solag_history read_gauss_history(const std::string& path) {
  return naming_file(path, [&] { return read_gauss_history_in(path); });
}
f17 read_f17(const std::string& path, bool rotations, const set_reader& family) {
  return naming_file(path, [&] { return read_f17_as(path, rotations ? 1 : 0, family); });
}
f17 read_f17(const std::string& path, const set_reader& family) {
  return naming_file(path, [&] { return read_f17_as(path, -1, family); });
}


}  // namespace vosk::results
