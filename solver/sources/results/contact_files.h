// The reader of the contact history files of the node-to-triangle contacts
// (algorithms 3 and 4), written from their record layouts alone: ".ctc" (pair count and values per pair, a master name per
// pair, then per output a time record and one record per pair), ".fc4"
// (per pressure or wrinkle pair its slave surface, the "NONAME" mark, then
// per output the pressures and the two gap records of those pairs) and
// ".fw4" (the surfaces, the end mark (0, false), then per output the nodal
// wear). A layout fault throws bad_file (results/result_files.h).
#pragma once

#include <string>
#include <vector>

namespace vosk::results {

struct ctc_file {
  int npair = 0, nvals = 0;
  std::vector<int> index;
  std::vector<std::string> masters;  // 30 characters each
  std::vector<double> times;
  std::vector<std::vector<std::vector<double>>> values;  // [output][pair][value]
  // A later strategy wrote the header of other pairs into the file: what
  // follows it is not read.
  bool other_pairs_follow = false;
  int heads = 1;  // the head and its repetitions of the same pairs (one per stage after a mesh change)
};
ctc_file read_ctc(const std::string& path);

struct fc4_pair {
  std::string slave;  // 30 characters
  bool press = false, wrink = false, cpress = false;
  int ncnod = 0, nsegm = 0;
  std::vector<int> lcnod, lcseg;
};
struct fc4_output {
  // Per header pair, in header order: pressures (when press), gaps and
  // smallest gaps (when wrink); empty when the pair has no such record.
  std::vector<std::vector<double>> press, gaps, mingaps;
};
struct fc4_file {
  std::vector<fc4_pair> pairs;
  std::vector<fc4_output> outputs;
  bool other_pairs_follow = false;  // a later stage's header follows the outputs read
  // The stages after a mesh change (refinement or remeshing), each with the
  // header of its own pairs and its outputs, in the order of the file.
  std::vector<fc4_file> later;
};
fc4_file read_fc4(const std::string& path);

struct fw4_surface {
  int nsegm = 0;
  bool iscod = false;
  std::vector<int> lcseg;
};
struct fw4_file {
  std::vector<fw4_surface> surfaces;
  std::vector<std::vector<double>> wear;  // per output, one value per node
  // The stages after a mesh change, each with its own surfaces and wear
  // records: a header record (8 bytes) after the outputs begins one.
  std::vector<fw4_file> later;
};
// npoin: the nodes of each wear record (-1: as many as each record holds,
// a record of 8 bytes after the outputs being the next stage's header);
// nnode: the nodes of a surface segment (3 triangles in space, 2 in a
// plane).
fw4_file read_fw4(const std::string& path, int npoin, int nnode = 3);

// The contact-surface file .f18: per surface of the contacts and drawbeads,
// (segment count, name), (nodes a segment), (the segments' node numbers:
// internal numbers, or labels for contact 3).
struct f18_surface {
  std::string name;  // trailing blanks cut
  int nnode = 0;
  std::vector<int> nodes;  // nnode a segment
};
std::vector<f18_surface> read_f18(const std::string& path);

}  // namespace vosk::results
