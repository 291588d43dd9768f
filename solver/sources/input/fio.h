// The file units of a run. Every file the solver reads or writes is addressed
// by a unit number: a unit is either a formatted text file (lines) or an
// unformatted sequential file of records. This layer holds the open units and
// does the reading and writing; which file belongs to which unit is decided by
// c_input::openfi.
//
// Formatted units opened for reading only are held in memory as lines with a
// cursor, so stepping back over lines (the card reader does it often) costs
// nothing. Other formatted units are files with a position; backspace steps
// back over the last line, and rewrite_last_line() replaces the last line
// written (the progress line of the report and status files).
//
// Unformatted records use the usual Fortran sequential framing, little-endian:
// a 4-byte signed byte count, the payload, the same count again. In a payload
// an integer is 4 bytes, a real 8 bytes, a logical a 4-byte integer (-1 true,
// 0 false; readers test the lowest bit) and a text its fixed width of
// blank-padded bytes.
//
// Every operation returns a status: 0 for success, -1 for end of file on a
// read, a positive error code otherwise. Callers that write report a failure
// through runen2. Units 5 and 6 are the terminal (standard input and output)
// unless a file is opened on them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "auxil/farray.h"

namespace vosk::fio {

enum class form { formatted, unformatted };
enum class status { old, new_file, unknown, replace, scratch };
enum class position { asis, rewind, append };
enum class action { readwrite, read, write };

struct open_options {
  form f = form::formatted;
  status st = status::unknown;
  position pos = position::asis;
  action act = action::readwrite;
  // A text file of some megabytes written a line at a time (the listing):
  // the record files' buffer instead of the runtime's few kilobytes.
  bool large_buffer = false;
};

// Opens path on unit. Opening a unit that is already open keeps the open file
// and its position and returns 0 (several writers share a unit). A scratch
// unit gets a fresh file in the folder of path (or the working folder) that is
// deleted when the unit is closed.
int open(int unit, const std::string& path, const open_options& o = {});
// Opens a formatted read-only unit on lines already at hand: the lines that
// reading path would give (path is the name the unit reports and must exist).
int open_lines(int unit, const std::string& path, std::vector<std::string>&& lines);
bool is_open(int unit);
bool is_formatted(int unit);
std::string name_of(int unit);  // the path the unit was opened with; empty when closed

// Closing a unit that is not open does nothing. delete_file removes the file
// after closing it (exact name only).
int close(int unit, bool delete_file = false);
void close_all();  // closes every unit, keeping the files (scratch files are deleted)

int rewind(int unit);
int backspace(int unit);  // one line or one record
int flush(int unit);
int free_unit(int from = 1000);  // the lowest unit number >= from that is not open
std::string last_error();        // text of the last failure of this thread

// ---- formatted units ----

// How many lines from the read position on satisfy take, up to the first
// that does not: a look ahead that reads nothing (0 for a unit that is not a
// formatted read-only unit).
std::size_t leading_lines(int unit, bool (*take)(std::string_view line));
// A whole line, written atomically with respect to other threads writing the
// same unit (the newline is added).
int write_line(int unit, std::string_view text);
// Replaces the last line written to the unit by text (truncating there).
int rewrite_last_line(int unit, std::string_view text);
// The next line, without its newline (a trailing carriage return is dropped).
int read_line(int unit, std::string& text);
// The number of lines read so far from a formatted read-only unit (so the
// line number of the last line read); 0 for any other unit.
std::size_t lines_read(int unit);

// Terminal output: a line on the standard output, flushed.
void screen(std::string_view text);

// ---- unformatted units ----
// The payload of one record, assembled item by item.
class record {
 public:
  record& i4(int v);
  record& r8(double v);
  record& l4(bool v);
  record& text(std::string_view s, int width);  // blank-padded or cut to width
  record& ints(const int* p, std::ptrdiff_t n);
  record& reals(const double* p, std::ptrdiff_t n);
  template <class A>
  record& ints(const A& a) {
    return ints(a.data(), a.size());
  }
  template <class A>
  record& reals(const A& a) {
    return reals(a.data(), a.size());
  }
  record& bytes(const void* p, std::size_t n);
  std::size_t size() const { return buf_.size(); }
  const std::vector<unsigned char>& payload() const { return buf_; }
  void clear() { buf_.clear(); }

 private:
  std::vector<unsigned char> buf_;
};

int write_record(int unit, const record& r);

// One record read whole. The caller takes items in order and may take fewer
// than the record holds. Taking more than it holds is a reading fault: the
// read stops the run (runen3) with a message naming the unit, instead of
// returning garbage. counts_fit() lets a reader check a count it has read
// against what the record still holds before it allocates anything.
class record_in {
 public:
  int i4();
  double r8();
  bool l4();
  std::string text(int width);  // the significant characters (trailing blanks removed)
  void ints(int* p, std::ptrdiff_t n);
  void reals(double* p, std::ptrdiff_t n);
  template <class A>
  void ints(A& a) {
    ints(a.data(), a.size());
  }
  template <class A>
  void reals(A& a) {
    reals(a.data(), a.size());
  }
  void bytes(void* p, std::size_t n);
  std::size_t length() const { return buf_.size(); }  // payload bytes
  std::size_t remaining() const { return buf_.size() - pos_; }
  bool counts_fit(long long n, std::size_t item_bytes) const {
    return n >= 0 && static_cast<unsigned long long>(n) * item_bytes <= remaining();
  }
  int unit() const { return unit_; }
  // The record's position in its file (1 for the first), counted by the
  // reads, skips, rewinds and step-backs of its unit since it was opened.
  long long number() const { return number_; }

 private:
  friend int read_record(int unit, record_in& r);
  void need(std::size_t n);
  void check_finite(const double* p, std::ptrdiff_t n) const;
  std::vector<unsigned char> buf_;
  std::size_t pos_ = 0;
  int unit_ = 0;
  long long number_ = 0;
};

// While a scope of this kind is alive, a real that a record reader of this
// thread takes and that is not finite (NaN or infinite) stops the run
// (runen3): "<who>: THE FILE <path> HOLDS THE NON-FINITE VALUE <v> IN
// RECORD <n>". Readers of files written outside this program (the outside
// solver's results) open one, so no NaN gets into the model or its dumps.
class finite_reals_scope {
 public:
  explicit finite_reals_scope(std::string_view who);
  ~finite_reals_scope();
  finite_reals_scope(const finite_reals_scope&) = delete;
  finite_reals_scope& operator=(const finite_reals_scope&) = delete;

 private:
  std::string previous_;
};

// Reads the next record whole. A length field that does not fit the file or
// that disagrees with its trailing copy is an error (positive status).
int read_record(int unit, record_in& r);
int skip_record(int unit);
// Length in bytes of the next record without consuming it (-1 at end of file).
long long next_record_length(int unit);
// Bytes of the unformatted file on unit from its position to its end (-1
// when the unit is not an open unformatted file): what a count read from
// the file can still describe.
long long bytes_left(int unit);

}  // namespace vosk::fio
