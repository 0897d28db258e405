/*
 * Checks two things about the shared DeviceApi. Instance() hands every thread the same object.
 * When the test's folder has no Quoll library, the stored path is only the bare file name, so the
 * system's library search loads the shipped one, and the bound entry points are the very symbols
 * dlsym finds in it.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

#include "shell/device_api.h"

namespace shell {
namespace {

TEST(DeviceApiInstance, OneObjectForEveryThread) {
    std::vector<const DeviceApi*> seen(8);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&seen, i] { seen[i] = &DeviceApi::Instance(); });
    for (auto& thread : threads) thread.join();
    // Eight threads race on the first call; a set of their addresses has size one only if every
    // thread got the same object.
    EXPECT_EQ(std::set<const DeviceApi*>(seen.begin(), seen.end()).size(), 1u);
    EXPECT_EQ(seen.front(), &DeviceApi::Instance());
}

TEST(DeviceApiInstance, FallsBackToTheSystemSearchWhenTheProgramFolderLacksALibrary) {
    const DeviceApi& api = DeviceApi::Instance();
    // The test's own folder holds no library; LD_LIBRARY_PATH leads to the shipped one.
    EXPECT_EQ(api.libraryPath(DeviceFamily::Quoll), "libHalvaneIT_Quoll.so");
    // RTLD_NOLOAD only looks for a library already in the process, so a non-null handle proves
    // Instance() loaded it through the search path.
    void* loaded = dlopen("libHalvaneIT_Quoll.so", RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(reinterpret_cast<void*>(api.quoll().InitMCUDevice_Quoll), dlsym(loaded, "InitMCUDevice_Quoll"));
    for (const auto& entry : api.entryPoints(DeviceFamily::Quoll)) EXPECT_TRUE(entry.bound) << entry.name;
    dlclose(loaded);
}

}  // namespace
}  // namespace shell
