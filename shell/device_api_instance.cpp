// The program's own DeviceApi, on the program folder. Apart from the binding
// so that the command-line tools bind the libraries without the platform layer.
#include "platform/app_folders.h"
#include "shell/device_api.h"

namespace shell {

DeviceApi& DeviceApi::Instance() {
    // Deliberately never destroyed: library threads may outlive static destructors.
    static DeviceApi* const instance = new DeviceApi(platform::AppFolders::programFolder());
    return *instance;
}

}  // namespace shell
