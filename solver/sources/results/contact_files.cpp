#include "results/contact_files.h"

#include "results/result_files.h"

namespace vosk::results {

namespace {

std::vector<double> c4f_reals(rec& r, int n) {
  std::vector<double> v;
  for (int i = 0; i < n; ++i) v.push_back(r.r8());
  return v;
}

std::vector<int> c4f_ints(rec& r, int n) {
  std::vector<int> v;
  for (int i = 0; i < n; ++i) v.push_back(r.i4());
  return v;
}

}  // namespace

ctc_file read_ctc_in(const std::string& path) {
  ctc_file f;
  cursor c(path);
  rec& h = c.next();
  f.npair = h.i4();
  f.nvals = h.i4();
  c.end_of(h);
  for (int i = 0; i < f.npair; ++i) {
    rec& r = c.next();
    f.index.push_back(r.i4());
    f.masters.push_back(r.s(30));
    c.end_of(r);
  }
  while (!c.done()) {
    rec& t = c.next();
    // The head again (the count record and a name record per pair): a stage
    // after a mesh change, or a later strategy, writes it. Of the same pairs
    // the outputs go on; of other pairs what follows is theirs.
    if (t.size() == 8u && c.peek_size() == 34u) {
      if (t.i4() != f.npair || t.i4() != f.nvals) {
        f.other_pairs_follow = true;
        break;
      }
      for (int i = 0; i < f.npair; ++i) {
        rec& r = c.next();
        if (r.i4() != f.index[std::size_t(i)] || r.s(30) != f.masters[std::size_t(i)]) {
          f.other_pairs_follow = true;
          return f;
        }
      }
      ++f.heads;
      continue;
    }
    f.times.push_back(t.r8());
    c.end_of(t);
    f.values.emplace_back();
    for (int i = 0; i < f.npair; ++i) {
      rec& r = c.next();
      f.values.back().push_back(c4f_reals(r, f.nvals));
      c.end_of(r);
    }
  }
  return f;
}

// One stage of .fc4 from the cursor on: its header, then its outputs up to
// the next stage's header or the end.
fc4_file read_fc4_stage(cursor& c, const std::string& path) {
  fc4_file f;
  for (;;) {
    rec& a = c.next();
    fc4_pair p;
    p.slave = a.s(30);
    p.press = a.l4();
    p.wrink = a.l4();
    p.cpress = a.l4();
    c.end_of(a);
    if (p.slave == std::string("NONAME") + std::string(24, ' ')) break;
    rec& b = c.next();
    p.ncnod = b.i4();
    p.nsegm = b.i4();
    c.end_of(b);
    rec& n = c.next();
    p.lcnod = c4f_ints(n, p.ncnod);
    c.end_of(n);
    rec& s = c.next();
    p.lcseg = c4f_ints(s, 3 * p.nsegm);
    c.end_of(s);
    f.pairs.push_back(p);
    if (c.done()) throw bad_file(path + ": no NONAME mark");
  }
  while (!c.done()) {
    // A later strategy's header (a slave surface record of 42 bytes): what
    // follows belongs to its pairs.
    if (c.peek_size() == 42u) {
      f.other_pairs_follow = true;
      break;
    }
    fc4_output o;
    for (const fc4_pair& p : f.pairs) {
      o.press.emplace_back();
      o.gaps.emplace_back();
      o.mingaps.emplace_back();
      if (p.press) {
        rec& r = c.next();
        o.press.back() = c4f_reals(r, p.ncnod);
        c.end_of(r);
      }
      if (p.wrink) {
        rec& g = c.next();
        o.gaps.back() = c4f_reals(g, p.ncnod);
        c.end_of(g);
        rec& m = c.next();
        o.mingaps.back() = c4f_reals(m, p.ncnod);
        c.end_of(m);
      }
    }
    f.outputs.push_back(o);
  }
  return f;
}

fc4_file read_fc4_in(const std::string& path) {
  cursor c(path);
  fc4_file f = read_fc4_stage(c, path);
  while (f.other_pairs_follow && !c.done()) {
    f.later.push_back(read_fc4_stage(c, path));
    if (!f.later.back().other_pairs_follow) break;
  }
  return f;
}

// One stage of .fw4: its surfaces up to the end mark, then its wear records
// up to the next stage's header (with npoin < 0) or the end.
fw4_file read_fw4_stage(cursor& c, const std::string& path, int npoin, int nnode, bool& more) {
  fw4_file f;
  more = false;
  for (;;) {
    rec& a = c.next();
    fw4_surface s;
    s.nsegm = a.i4();
    s.iscod = a.l4();
    c.end_of(a);
    if (s.nsegm == 0 && !s.iscod) break;
    rec& b = c.next();
    s.lcseg = c4f_ints(b, nnode * s.nsegm);
    c.end_of(b);
    f.surfaces.push_back(s);
    if (c.done()) throw bad_file(path + ": no end mark");
  }
  while (!c.done()) {
    if (npoin < 0 && c.peek_size() == 8u) {
      more = true;
      break;
    }
    rec& r = c.next();
    f.wear.push_back(c4f_reals(r, npoin < 0 ? int(r.size() / 8u) : npoin));
    c.end_of(r);
  }
  return f;
}

fw4_file read_fw4_in(const std::string& path, int npoin, int nnode) {
  cursor c(path);
  bool more = false;
  fw4_file f = read_fw4_stage(c, path, npoin, nnode, more);
  while (more) f.later.push_back(read_fw4_stage(c, path, npoin, nnode, more));
  return f;
}

ctc_file read_ctc(const std::string& path) {
  return naming_file(path, [&] { return read_ctc_in(path); });
}
fc4_file read_fc4(const std::string& path) {
  return naming_file(path, [&] { return read_fc4_in(path); });
}
fw4_file read_fw4(const std::string& path, int npoin, int nnode) {
  return naming_file(path, [&] { return read_fw4_in(path, npoin, nnode); });
}

std::vector<f18_surface> read_f18(const std::string& path) {
  return naming_file(path, [&] {
    std::vector<f18_surface> out;
    cursor c(path);
    while (!c.done()) {
      rec& a = c.next();
      f18_surface f;
      const int nsegm = a.i4();
      f.name = a.s(int(a.left()));
      f.name = f.name.substr(0, f.name.find_last_not_of(' ') + 1);
      rec& b = c.next();
      f.nnode = b.i4();
      c.end_of(b);
      if (nsegm < 0 || f.nnode < 1 || f.nnode > 9) throw bad_file(path + ": surface " + f.name + " of " +
                                                                  std::to_string(nsegm) + " segments of " +
                                                                  std::to_string(f.nnode) + " nodes");
      rec& n = c.next();
      if (n.size() != 4u * std::size_t(nsegm) * std::size_t(f.nnode))
        throw bad_file(path + ": surface " + f.name + ": a segment record of " + std::to_string(n.size()) + " bytes");
      f.nodes = c4f_ints(n, nsegm * f.nnode);
      out.push_back(std::move(f));
    }
    return out;
  });
}

}  // namespace vosk::results
