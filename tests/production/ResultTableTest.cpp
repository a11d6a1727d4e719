/*
 * Checks the results table: each column is as wide as its widest entry plus two spaces, unknown
 * fields show a dash, the result word follows the outcome and whether the job finished, and the
 * reason column is filled only when there is a reason.
 */
#include "production/ResultTable.h"

#include <gtest/gtest.h>

namespace ostrel::production {
namespace {

TEST(ResultTableTest, AlignsColumnsAndShowsUnknownsAndReasons) {
    JobResult ok;
    ok.button.portName = "/dev/ttyACM0";
    ok.button.location = "1-1.4";
    ok.model = "OST-1";
    ok.hardVersion = "2.1";
    ok.softwareBefore = "2.1.5.7";
    ok.softwareAfter = "2.1.6.0";
    ok.finished = true;
    // 3250 ms is shown as 3.2 s, and 35000 ms below as 35.0 s.
    ok.elapsedMs = 3250;
    JobResult silent;
    silent.button.portName = "/dev/pts/12";
    silent.finished = true;
    silent.outcome = Outcome::NoAnswer;
    silent.reason = "no answer from the button on /dev/pts/12 (the connection probe)";
    silent.elapsedMs = 35000;
    // A job that never finished and filled nothing shows as unfinished with 0.0 s.
    JobResult running;
    running.button.portName = "/dev/ttyACM1";

    EXPECT_EQ(FormatResultTable({ok, silent, running}),
              "PORT          LOCATION  MODEL  HARDWARE  BEFORE   AFTER    RESULT      TIME    REASON\n"
              "/dev/ttyACM0  1-1.4     OST-1  2.1       2.1.5.7  2.1.6.0  ok          3.2 s\n"
              "/dev/pts/12   -         -      -         -        -        no answer   35.0 s  "
              "no answer from the button on /dev/pts/12 (the connection probe)\n"
              "/dev/ttyACM1  -         -      -         -        -        unfinished  0.0 s\n");
}

}  // namespace
}  // namespace ostrel::production
