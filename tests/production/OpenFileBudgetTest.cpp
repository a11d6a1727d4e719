// The open-file budget of a batch, in a child process whose limit is lowered for good (a process
// cannot raise its hard limit again unless it is root).

#include "production/OpenFileBudget.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "common/OpenFiles.h"

namespace ostrel::production {
namespace {

TEST(OpenFileBudget, ButtonsBeyondTheLimitAreRefusedAtOnceWithTheNumberThatFits) {
    // Each check runs in a forked child because a lowered hard limit cannot be raised again; the
    // child exits with the number of the first check that fails, 10 to 14, or 0 when all pass.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const OpenFileRoom now = EnsureOpenFileRoom(0);
        // Soft and hard limits become the files open now plus kFilesOfTheProcess plus 10: room for
        // two buttons but not for 32, as the checks below expect.
        const rlimit low{now.open + kFilesOfTheProcess + 10, now.open + kFilesOfTheProcess + 10};
        if (::setrlimit(RLIMIT_NOFILE, &low) != 0) ::_exit(10);
        if (!OpenFilesProblem(2).empty()) ::_exit(11);
        const std::string problem = OpenFilesProblem(32);
        if (problem.find("32 buttons need about 96 open files") == std::string::npos) ::_exit(12);
        if (problem.find(" can be served at once") == std::string::npos) ::_exit(13);
        // Under this limit the servable count must lie between 2 and 31.
        if (ButtonsServableAtOnce(32) >= 32 || ButtonsServableAtOnce(32) < 2) ::_exit(14);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the child's check " << WEXITSTATUS(status) << " failed";
}

TEST(OpenFileBudget, ALowSoftLimitIsRaisedRatherThanRefused) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        rlimit limit{};
        ::getrlimit(RLIMIT_NOFILE, &limit);
        // Only the soft limit is lowered here, and a hard limit below 200 leaves nothing to raise
        // to, so the child passes without checking.
        if (limit.rlim_max != RLIM_INFINITY && limit.rlim_max < 200) ::_exit(0);  // nothing to raise to here
        // With the soft limit just above the files already open, asking for 32 buttons must raise
        // it rather than report a problem.
        limit.rlim_cur = EnsureOpenFileRoom(0).open + 5;
        if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) ::_exit(10);
        ::_exit(OpenFilesProblem(32).empty() ? 0 : 11);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the child's check " << WEXITSTATUS(status) << " failed";
}

}  // namespace
}  // namespace ostrel::production
