// A deck of cards for the tests of readers: the data file written in a fresh
// temporary folder and opened on unit 4 (read only, held in memory), the
// listing on unit 3 and the run log on unit 55.
#pragma once

#include <string>
#include <vector>

#include "testkit/testkit.h"

namespace vosk::testkit {

class card_deck {
 public:
  // Resets the modules and opens the deck whose lines are `text`.
  explicit card_deck(const std::string& text);
  ~card_deck();
  card_deck(const card_deck&) = delete;
  card_deck& operator=(const card_deck&) = delete;

  std::vector<std::string> listing();  // lines written to the listing so far
  std::string run_log();               // the run log so far
  const tmpdir& dir() const { return dir_; }

 private:
  tmpdir dir_;
};

// What a stop left: whether the run stopped, the message it carried and the
// screen output of the call.
struct stop_info {
  bool stopped = false;
  std::string message;
  std::string screen;
};

stop_info catch_stop_impl(void (*call)(void*), void* ctx);

// Runs f with the screen captured; a vosk::run_stopped is caught and reported.
template <class F>
stop_info catch_stop(F f) {
  return catch_stop_impl([](void* c) { (*static_cast<F*>(c))(); }, &f);
}

}  // namespace vosk::testkit
