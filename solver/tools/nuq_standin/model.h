// What the batch file builds: points, lines, surfaces, conditions and the
// meshing settings, numbered from 1 in order of creation as the batch file
// refers to them.
#pragma once

#include <array>
#include <stdexcept>
#include <string>
#include <vector>

namespace nuq {

struct failure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct point {
  double x = 0.0, y = 0.0;
};

struct line {
  std::vector<int> pts;  // points from start to end (start = end for a closed line)
  int replaced_by = 0;   // the line that took it over (a polyline, a collapse), 0 while it exists
  int ndiv = 0;          // structured: divisions along its whole length (0: by the element size)
};

using codes = std::array<int, 3>;

struct condition {
  int entity = 0;  // line or point number
  codes c{};
};

struct model {
  std::vector<point> points;               // point k at index k - 1
  std::vector<line> lines;                 // line k at index k - 1
  std::vector<std::vector<int>> surfaces;  // the line numbers of each surface
  std::vector<condition> line_conds, point_conds;  // in the order assigned
  bool quads = false;
  double size = 0.0;  // 0 until "Meshing Generate"
  std::string project, calc_file;

  // The line that stands for line k now (following its replacements).
  int current(int k) const;
};

// Reads the batch file and carries out its commands up to "Quit" (creating
// the project folder); the mesh itself is left to the caller.
model read_batch(const std::string& path);

struct mesh {
  std::vector<point> xy;                // node n at index n - 1
  std::vector<std::array<int, 4>> el;   // node numbers (1-based); the fourth is 0 for triangles
  std::vector<std::pair<int, codes>> fix;  // nodes with conditions, ascending
};

// Meshes every surface of the model with its settings.
mesh generate(const model& m);

}  // namespace nuq
