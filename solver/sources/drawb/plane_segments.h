// Plane geometry on straight segments given by their end coordinates, in
// the global x-y plane: the line through two points, whether a point lies
// between the ends of a segment, the crossing of two segments, and a third
// coordinate interpolated along a segment. Used by the drawbeads (the cuts
// of element edges by the line) and the trimming. Every equality test is
// exact: corner, edge and parallel cases are decided bit for bit.
#pragma once

namespace vosk {

// The line a*x + b*y = c through (x1, y1) and (x2, y2); a vertical line
// (x1 == x2) is x = x1.
inline void linequ(double x1, double y1, double x2, double y2, double& a, double& b, double& c) {
  if (x1 == x2) {
    a = 1.0;
    b = 0.0;
    c = x1;
    return;
  }
  b = 1.0;
  a = (y1 - y2) / (x2 - x1);
  c = a * x1 + y1;
}

// between: (xc, yc) lies in the closed disc that has the segment as its
// diameter (on the segment's line: on the closed segment).
inline void insidf(double x1, double y1, double x2, double y2, double xc, double yc, bool& between) {
  const double dot = (x1 - xc) * (x2 - xc) + (y1 - yc) * (y2 - yc);
  between = dot <= 0.0;
}

// The crossing (xc, yc) of the lines of segments 1-2 and 3-4, written
// whenever they are not parallel; intersect when it lies on both segments;
// coincide when both lie on one line. A first segment of zero length gives
// both flags false and leaves (xc, yc) alone.
inline void linint(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4, double& xc,
                   double& yc, bool& intersect, bool& coincide) {
  intersect = false;
  coincide = false;
  if (x1 == x2 && y1 == y2) return;
  double a1, b1, c1, a2, b2, c2;
  linequ(x1, y1, x2, y2, a1, b1, c1);
  linequ(x3, y3, x4, y4, a2, b2, c2);
  const double w = a1 * b2 - a2 * b1;
  const double wx = c1 * b2 - c2 * b1;
  const double wy = a1 * c2 - a2 * c1;
  if (w != 0.0) {
    xc = wx / w;
    yc = wy / w;
    bool in1 = false, in2 = false;
    insidf(x1, y1, x2, y2, xc, yc, in1);
    insidf(x3, y3, x4, y4, xc, yc, in2);
    intersect = in1 && in2;
    return;
  }
  coincide = wx == 0.0 && wy == 0.0;
}

// The third coordinate zint at (xint, yint) on the segment from (x1, y1, z1)
// to (x2, y2, z2), interpolated by x, or by y on a vertical segment. The
// arguments run second end first, z before y before x.
inline void zcoord(double z2, double z1, double y2, double y1, double x2, double x1, double& zint, double yint,
                   double xint) {
  if (x2 != x1)
    zint = z1 + (z2 - z1) * (xint - x1) / (x2 - x1);
  else
    zint = z1 + (z2 - z1) * (yint - y1) / (y2 - y1);
}

}  // namespace vosk
