/*
 * Tests that SingleInstance lets one process per key and folder be the first. Each competing
 * attempt runs in a forked child through runInChild, so every check is a separate process. The
 * tests cover case-insensitive keys and release when the holder's scope ends or it is killed. They
 * also check that a program spawned by the holder does not keep the lock, and that the default
 * lock folder comes from XDG_RUNTIME_DIR or else TMPDIR.
 */
#include "platform/single_instance.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include "test_support.h"

extern char** environ;

namespace platform {
namespace {

using test::runInChild;
using test::TempFolder;

// 1 when a fresh process gets to be the first instance of `key`, 0 when not.
int firstInOtherProcess(const std::string& key, const std::string& folder) {
    // The temporary SingleInstance is destroyed inside the lambda, and the child exits with 1 or 0
    // as its answer.
    const int status = runInChild([&] { return SingleInstance(key, folder).isFirst() ? 1 : 0; });
    // A child that died of a signal fails here, because only a normal exit carries the answer.
    EXPECT_TRUE(WIFEXITED(status));
    return WEXITSTATUS(status);
}

TEST(SingleInstance, SecondProcessIsRefusedUntilTheFirstEnds) {
    TempFolder folder;
    {
        SingleInstance first("VORTELIN", folder.path());
        ASSERT_TRUE(first.isFirst());
        EXPECT_EQ(firstInOtherProcess("VORTELIN", folder.path()), 0);
        EXPECT_EQ(firstInOtherProcess("vortelin", folder.path()), 0) << "the key ignores case";
        EXPECT_EQ(firstInOtherProcess("OTHER", folder.path()), 1);
    }
    EXPECT_EQ(firstInOtherProcess("VORTELIN", folder.path()), 1);
}

TEST(SingleInstance, LockDiesWithACrashedHolder) {
    TempFolder folder;
    const int status = runInChild([&] {
        SingleInstance first("VORTELIN", folder.path());
        // SIGKILL skips every destructor, so only the ending of the process can free the lock.
        raise(SIGKILL);
        return 0;
    });
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(firstInOtherProcess("VORTELIN", folder.path()), 1);
}

TEST(SingleInstance, ProgramsStartedByTheHolderDoNotKeepTheLock) {
    TempFolder folder;
    pid_t helper = -1;
    {
        SingleInstance first("VORTELIN", folder.path());
        ASSERT_TRUE(first.isFirst());
        char sleep[] = "sleep", seconds[] = "30";
        char* argv[] = {sleep, seconds, nullptr};
        // The spawned sleep is still running for 30 seconds after the holder's scope ends, so the
        // check below tells whether the lock went with it.
        ASSERT_EQ(posix_spawnp(&helper, "sleep", nullptr, nullptr, argv, environ), 0);
    }
    EXPECT_EQ(firstInOtherProcess("VORTELIN", folder.path()), 1);
    // Killed and reaped so the helper does not outlive the test.
    kill(helper, SIGKILL);
    waitpid(helper, nullptr, 0);
}

TEST(SingleInstance, DefaultFolderIsTheUsersRuntimeFolder) {
    TempFolder folder;
    {
        test::ScopedEnv runtime("XDG_RUNTIME_DIR", folder.path());
        // The folder comes back with a trailing slash.
        EXPECT_EQ(SingleInstance::defaultLockFolder(), folder.path() + "/");
    }
    // With XDG_RUNTIME_DIR unset, the lock falls back to TMPDIR.
    test::ScopedEnv runtime("XDG_RUNTIME_DIR", std::nullopt);
    test::ScopedEnv tmp("TMPDIR", folder.path());
    SingleInstance instance("VORTELIN");
    // In the shared temporary folder the user id keeps users apart.
    EXPECT_EQ(instance.lockPath(), folder.path() + "/VORTELIN-" + std::to_string(getuid()) + ".lock");
    EXPECT_TRUE(instance.isFirst());
}

}  // namespace
}  // namespace platform
