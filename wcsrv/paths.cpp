// Server path forms, the default base, file times.
#include "wcsrv/wcsrv.h"

#include "wcsrv/store.h"
#include "wcsrv/text_util.h"

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <mutex>

namespace wcsrv {
namespace {

std::mutex& DefaultPathMutex() {
    static std::mutex m;
    return m;
}
std::string& DefaultPathOverride() {
    static std::string p;
    return p;
}

std::string EnvOr(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

// Seconds from 1601-01-01 to 1970-01-01.
constexpr int64_t kEpochDifference = 11644473600;

}  // namespace

std::string DefaultServerPath() {
    {
        std::lock_guard lock(DefaultPathMutex());
        if (!DefaultPathOverride().empty()) return DefaultPathOverride();
    }
    if (std::string env = EnvOr("WCSRV_SERVER"); !env.empty()) return env;
    std::string data = EnvOr("XDG_DATA_HOME");
    if (data.empty() || data.front() != '/') data = EnvOr("HOME") + "/.local/share";
    return data + "/wcsrv/default.wcdb";
}

void SetDefaultServerPath(const std::string& path) {
    std::lock_guard lock(DefaultPathMutex());
    DefaultPathOverride() = path;
}

std::string MessageTextPath(int32_t conference, int32_t id) {
    return "wc:\\conf(" + std::to_string(conference) + ")\\message(" + std::to_string(id) + ")";
}

std::string AttachmentPath(int32_t conference, int32_t id) { return MessageTextPath(conference, id) + "\\attach"; }

// Server paths are compared without regard to case, so the key is the path
// lower-cased; anything not under "wc:\" is not a server path.
std::string FileKey(std::string_view path) {
    std::string key = detail::LowerAscii(path);
    if (key.size() <= 4 || key.compare(0, 4, "wc:\\") != 0 || key.find('\0') != std::string::npos) return {};
    return key;
}

uint64_t FileTimeNow() {
    using namespace std::chrono;
    const auto now = system_clock::now().time_since_epoch();
    const int64_t secs = duration_cast<seconds>(now).count();
    const int64_t ticks = (duration_cast<nanoseconds>(now).count() % 1000000000) / 100;
    // Local wall-clock time: the server shows dates without a time zone.
    std::time_t t = static_cast<std::time_t>(secs);
    std::tm local{};
    localtime_r(&t, &local);
    return static_cast<uint64_t>((secs + local.tm_gmtoff + kEpochDifference) * 10000000 + ticks);
}

}  // namespace wcsrv
