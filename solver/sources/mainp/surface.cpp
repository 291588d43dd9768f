/*
 * Turns a task word into an enumerator and forwards the call to the matching surface_db routine.
 * The overload taking text only translates the word and calls the enumerator overload, so both
 * share one switch.
 */
#include "mainp/surface.h"

#include "input/runend.h"
#include "surface/surface_db.h"

namespace vosk {

// The comparison is case-sensitive and needs the whole word; anything else, an empty word
// included, gives unknown, which the switch accepts without doing anything.
stask surface_task(std::string_view word) {
  const std::string_view w = trim(word);
  if (w == "CREATE_DOMAINS_AUTOREFINEMENT") return stask::CREATE_DOMAINS_AUTOREFINEMENT;
  if (w == "UPDATE_DOMAINS_AUTOREFINEMENT") return stask::UPDATE_DOMAINS_AUTOREFINEMENT;
  if (w == "UPDATE_SURFACES") return stask::UPDATE_SURFACES;
  return stask::unknown;
}

void surface(std::string_view task, int iwrit, bool laux1, std::string_view caux1) {
  surface(surface_task(task), iwrit, laux1, caux1);
}

void surface(stask task, int, bool laux1, std::string_view caux1) {
  switch (task) {
    case stask::CREATE_DOMAINS_AUTOREFINEMENT:
      surface_db::createdomainsautorefinement(caux1);
      break;
    case stask::UPDATE_DOMAINS_AUTOREFINEMENT:
      surface_db::updatedomainsautorefinement();
      break;
    case stask::UPDATE_SURFACES:
      surface_db::updatesurfaces(laux1, caux1);
      break;
    case stask::unknown:
      break;
  }
}

}  // namespace vosk
