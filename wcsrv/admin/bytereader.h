// Bounds-checked little-endian reads over a byte buffer. Every read states
// whether the bytes were there, so a length taken from a damaged file can
// never walk past the end of the buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace wcsrv::admin {

class ByteReader {
public:
    explicit ByteReader(std::string_view bytes) : bytes_(bytes) {}

    std::size_t size() const { return bytes_.size(); }
    // True when [offset, offset + length) lies inside the buffer.
    bool has(std::size_t offset, std::size_t length) const {
        return offset <= bytes_.size() && length <= bytes_.size() - offset;
    }
    bool u8(std::size_t offset, uint8_t& v) const {
        if (!has(offset, 1)) return false;
        v = static_cast<uint8_t>(bytes_[offset]);
        return true;
    }
    bool u16(std::size_t offset, uint16_t& v) const {
        if (!has(offset, 2)) return false;
        v = static_cast<uint16_t>(byte(offset) | byte(offset + 1) << 8);
        return true;
    }
    bool u32(std::size_t offset, uint32_t& v) const {
        if (!has(offset, 4)) return false;
        v = byte(offset) | byte(offset + 1) << 8 | byte(offset + 2) << 16 | uint32_t(byte(offset + 3)) << 24;
        return true;
    }
    // The bytes of [offset, offset + length), or false when they are not all there.
    bool bytes(std::size_t offset, std::size_t length, std::string_view& v) const {
        if (!has(offset, length)) return false;
        v = bytes_.substr(offset, length);
        return true;
    }
    // A fixed field of width bytes, up to its first NUL.
    bool fixedString(std::size_t offset, std::size_t width, std::string_view& v) const {
        if (!bytes(offset, width, v)) return false;
        v = v.substr(0, std::min(v.find('\0'), v.size()));
        return true;
    }
    // A NUL-terminated string starting at offset of at most maxLength bytes
    // before its NUL; next is set past the NUL. False when no NUL comes in time.
    bool cString(std::size_t offset, std::size_t maxLength, std::string_view& v, std::size_t& next) const {
        if (offset > bytes_.size()) return false;
        std::string_view rest = bytes_.substr(offset);
        std::size_t nul = rest.find('\0');
        if (nul == std::string_view::npos || nul > maxLength) return false;
        v = rest.substr(0, nul);
        next = offset + nul + 1;
        return true;
    }

private:
    uint32_t byte(std::size_t i) const { return static_cast<unsigned char>(bytes_[i]); }
    std::string_view bytes_;
};

}  // namespace wcsrv::admin
