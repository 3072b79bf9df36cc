/*
 * Collects facts about a Linux machine from sysfs, procfs and POSIX calls, with a fallback for
 * each source that cannot be read. The constructor does all the reading, and the getters return
 * the stored results.
 */
#include "hoplark/DeviceInfo.h"

#include <unistd.h>

#include <fstream>
#include <thread>

namespace hoplark {
namespace {

// An unreadable file gives an empty string, which callers take as "not available".
std::string FirstLine(const char* path) {
    std::ifstream in(path);
    std::string line;
    if (in) std::getline(in, line);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\n' || line.back() == '\r')) line.pop_back();
    return line;
}

// The first usable "cpu MHz" line wins. Without one, the maximum frequency from sysfs is used,
// given in kHz: 3600000 becomes 3600. Text that is not a number gives 0.
int CpuMhz() {
    std::ifstream in("/proc/cpuinfo");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("cpu MHz", 0) == 0) {
            const auto colon = line.find(':');
            if (colon != std::string::npos) {
                try {
                    return static_cast<int>(std::stod(line.substr(colon + 1)));
                } catch (const std::exception&) {
                    return 0;
                }
            }
        }
    const std::string khz = FirstLine("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq");
    try {
        return khz.empty() ? 0 : std::stoi(khz) / 1000;
    } catch (const std::exception&) {
        return 0;
    }
}

}  // namespace

bool CurrentPlatform::IsFireOSModel(const std::string& deviceModel) {
    return deviceModel.find("Amazon") != std::string::npos || deviceModel.find("Fire") != std::string::npos;
}

// Each call builds a whole DeviceInfo, file reads included, just for the model.
bool CurrentPlatform::IsFireOS() { return IsFireOSModel(DeviceInfo().DeviceModel()); }

DeviceInfo::DeviceInfo() {
    model = FirstLine("/sys/devices/virtual/dmi/id/product_name");
    if (model.empty()) model = "Linux PC";
    type = "Desktop";
    // The zeroed buffer and the size less one guarantee a terminator even if the name is cut.
    char host[256] = {};
    name = gethostname(host, sizeof(host) - 1) == 0 ? std::string(host) : std::string("localhost");
    const long pages = sysconf(_SC_PHYS_PAGES), pageSize = sysconf(_SC_PAGESIZE);
    // Widened before multiplying so that a 32-bit long cannot overflow. The shift turns bytes into
    // MiB: 4194304 pages of 4096 bytes give 16384.
    if (pages > 0 && pageSize > 0) systemMemory = static_cast<int>((static_cast<long long>(pages) * pageSize) >> 20);
    graphicsMemory = 0;  // not known without a graphics context
    // The standard library may return 0 here when the count cannot be determined.
    processorCount = static_cast<int>(std::thread::hardware_concurrency());
    processorFrequency = CpuMhz();
}

}  // namespace hoplark
