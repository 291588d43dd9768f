// The tests read the contact history files with the system's own reader
// (results/contact_files.h); a layout fault throws results::bad_file, which
// fails the test that read the file.
#pragma once

#include "results/contact_files.h"
#include "testkit/result_files.h"
