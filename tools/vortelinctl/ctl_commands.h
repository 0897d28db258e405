#pragma once

#include "command_line.h"
#include "shell/device_api.h"

namespace vortelinctl {

// Each returns the process exit code (0, 1 device error, 2 usage error).
int run_list(const quollctl::CommandLine& line, const shell::DeviceApi& api);
int run_show(const quollctl::CommandLine& line, const shell::DeviceApi& api);
int run_set(const quollctl::CommandLine& line, const shell::DeviceApi& api);
int run_export(const quollctl::CommandLine& line, const shell::DeviceApi& api);
int run_apply(const quollctl::CommandLine& line, const shell::DeviceApi& api);

}  // namespace vortelinctl
