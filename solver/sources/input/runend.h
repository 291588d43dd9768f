// The three ways a run stops on an error. Each writes its report, closes the
// data file, rings the bell, records "STOP" in the report file and throws
// run_stopped, which only main (and tests of a stop) catch.
#pragma once

#include <exception>
#include <string>
#include <string_view>

namespace vosk {

struct run_stopped : std::exception {
  std::string message;
  explicit run_stopped(std::string m) : message(std::move(m)) {}
  const char* what() const noexcept override { return message.c_str(); }
};

[[noreturn]] void runend(std::string_view message);  // error in the input data
[[noreturn]] void runen2(std::string_view message);  // failed write to a file
[[noreturn]] void runen3(std::string_view message);  // error during the computation

// The element whose geometry a set-up loop is forming, for the stops of an
// element that has none (collinear or repeated nodes, no area or volume, a
// Jacobian that is not positive), which are raised deep in the families'
// kernels: while one is in scope, element_here() names it. Per thread, and
// cheap (a view and a number), so that a loop may set it for every element.
class stop_element {
 public:
  stop_element(std::string_view set, int label) noexcept;
  ~stop_element();
  stop_element(const stop_element&) = delete;
  stop_element& operator=(const stop_element&) = delete;

 private:
  std::string_view set_;
  int label_;
};
// ": ELEMENT 7 OF SET STRIP" for the element in scope, "" when none is; an
// element given without a set takes that of the enclosing scope.
std::string element_here();
// Keeps element_here() of the first element whose Jacobian check failed,
// for a stop that comes after the loop over every element (first_failed()).
void note_failed_element();
void note_failed_element(int label);  // element label of the set in scope
std::string first_failed();

// Writes a whole line to a formatted unit; a failed write stops the run
// through runen2 with an empty message, as every writer's failure must.
void wline(int unit, std::string_view text);
// The same for a record of an unformatted unit, the message naming the file
// that could not be written (or the unit that is not open).
namespace fio { class record; class record_in; }
void wrec(int unit, const fio::record& r);
// Reads the next record of an unformatted unit (a restart file); a failed
// read stops the run through runen3 with "<who>: ERROR WHILE READING THE
// RESTART FILE: " and the reason.
fio::record_in rrec(int unit, std::string_view who);

// Texts are handled by their significant part: trailing blanks removed.
std::string_view trim(std::string_view s);
// s blank-padded (or cut) to width w, as a fixed-length text is written.
std::string pad(std::string_view s, std::size_t w);

}  // namespace vosk
