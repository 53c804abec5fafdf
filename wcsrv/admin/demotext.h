// The words, names and phrases demo messages are made of, converted once
// into the base's code page so that texts are assembled from ready bytes.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace wcsrv::admin {

// Deterministic choices over std::mt19937, whose output sequence the C++
// standard fixes; the std:: distributions are not used because their results
// differ between library versions.
class DemoRandom {
public:
    explicit DemoRandom(uint32_t seed) : gen_(seed) {}
    // Uniform in [0, n); 0 when n is 0.
    uint32_t below(uint32_t n) { return static_cast<uint32_t>((static_cast<uint64_t>(gen_()) * n) >> 32); }
    // Uniform in [lo, hi].
    int between(int lo, int hi) { return lo + static_cast<int>(below(static_cast<uint32_t>(hi - lo + 1))); }
    bool percent(uint32_t p) { return below(100) < p; }
    template <typename T>
    const T& pick(const std::vector<T>& v) { return v[below(static_cast<uint32_t>(v.size()))]; }

private:
    std::mt19937 gen_;
};

struct DemoPerson {
    std::string name;      // in the base's code page
    std::string realName;  // in the base's code page
    std::string alias;     // ASCII
    std::string email;     // ASCII
};

class DemoTextBank {
public:
    explicit DemoTextBank(int codePage);

    // About twenty people; the sysop is not among them.
    const std::vector<DemoPerson>& people() const { return people_; }
    // UTF-8 to the base's code page; characters it lacks are counted in unmapped().
    std::string encode(const std::string& utf8);
    std::size_t unmapped() const { return unmapped_; }

    // Message pieces, all in the base's code page and ending in LF where they are lines.
    std::string subject(DemoRandom& r) const;
    // A paragraph of a few sentences wrapped at about 70 columns.
    void paragraph(DemoRandom& r, std::string& out) const;
    void link(DemoRandom& r, std::string& out) const;
    void signature(DemoRandom& r, std::string& out) const;  // sometimes with box drawing
    const std::string& tagline(DemoRandom& r) const { return r.pick(taglines_); }
    const std::string& attachmentName(DemoRandom& r) const { return r.pick(attachmentNames_); }

private:
    int codePage_;
    std::size_t unmapped_ = 0;
    std::vector<DemoPerson> people_;
    std::vector<std::string> subjects_, subjectTopics_, openings_, words_, closings_, urls_, taglines_, boxes_,
        attachmentNames_;
};

}  // namespace wcsrv::admin
