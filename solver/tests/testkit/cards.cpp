/*
 * Resets the modules around each deck, opens its three units in a fresh folder and turns a
 * run_stopped into a plain stop_info, so that a test can check the message, screen and logs after
 * a stop.
 */
#include "testkit/cards.h"

#include <gtest/gtest.h>

#include "input/fio.h"
#include "input/name_db.h"
#include "input/runend.h"

namespace vosk::testkit {

card_deck::card_deck(const std::string& text) {
  reset_all();
  name_db::gen_data_file = false;  // a stop keeps the deck
  name_db::input_path = dir_.path().string();  // files a stop writes stay in the folder
  name_db::output = "deck";
  spit(dir_.file("deck.dat"), text);
  const fio::open_options data{fio::form::formatted, fio::status::old, fio::position::asis,
                               fio::action::read};
  if (fio::open(4, dir_.file("deck.dat"), data) != 0) ADD_FAILURE() << "cannot open the deck";
  if (fio::open(3, dir_.file("deck.rsn"), {fio::form::formatted, fio::status::replace}) != 0)
    ADD_FAILURE() << "cannot open the listing";
  if (fio::open(55, dir_.file("deck.rep"), {fio::form::formatted, fio::status::replace}) != 0)
    ADD_FAILURE() << "cannot open the run log";
}

// The body runs before dir_ is destroyed, so the reset happens while the deck's folder still
// exists.
card_deck::~card_deck() { reset_all(); }

std::vector<std::string> card_deck::listing() {
  // The file is read back by its path, apart from the open unit, so buffered lines must be flushed
  // first.
  fio::flush(3);
  return lines_of(dir_.file("deck.rsn"));
}

std::string card_deck::run_log() {
  fio::flush(55);
  return slurp(dir_.file("deck.rep"));
}

stop_info catch_stop_impl(void (*call)(void*), void* ctx) {
  stop_info r;
  testing::internal::CaptureStdout();
  try {
    call(ctx);
  } catch (const run_stopped& e) {
    r.stopped = true;
    r.message = e.message;
  }
  r.screen = testing::internal::GetCapturedStdout();
  return r;
}

}  // namespace vosk::testkit
