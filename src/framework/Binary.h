#pragma once
// Little-endian reading and writing of packed records: fixed-size fields one after another,
// no padding, whatever the machine's own byte order and alignment.
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

namespace fw {

// Stores `value` at `out` as sizeof(T) little-endian bytes. T: integer or floating point.
template <typename T>
void storeLE(uint8_t* out, T value)
{
    static_assert(std::is_arithmetic_v<T>);
    using U = std::conditional_t<sizeof(T) == 1, uint8_t,
              std::conditional_t<sizeof(T) == 2, uint16_t,
              std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>>>;
    U bits;
    std::memcpy(&bits, &value, sizeof(T));
    for (size_t i = 0; i < sizeof(T); ++i)
        out[i] = static_cast<uint8_t>(bits >> (8 * i));
}

// Reads sizeof(T) little-endian bytes at `in` as a T.
template <typename T>
T loadLE(const uint8_t* in)
{
    static_assert(std::is_arithmetic_v<T>);
    using U = std::conditional_t<sizeof(T) == 1, uint8_t,
              std::conditional_t<sizeof(T) == 2, uint16_t,
              std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>>>;
    U bits = 0;
    for (size_t i = 0; i < sizeof(T); ++i)
        bits |= static_cast<U>(static_cast<U>(in[i]) << (8 * i));
    T value;
    std::memcpy(&value, &bits, sizeof(T));
    return value;
}

// Appends fields to a growing byte buffer.
class BinaryWriter {
public:
    template <typename T>
    void put(T value)
    {
        size_t at = bytes_.size();
        bytes_.resize(at + sizeof(T));
        storeLE<T>(bytes_.data() + at, value);
    }
    // A fixed-size text field: the text cut to `size` - 1 characters, NUL-padded to `size`.
    void putText(const std::string& text, size_t size)
    {
        size_t at = bytes_.size();
        bytes_.resize(at + size, 0);
        if (size > 0)
            std::memcpy(bytes_.data() + at, text.data(), std::min(text.size(), size - 1));
    }
    const std::vector<uint8_t>& bytes() const { return bytes_; }
    size_t size() const { return bytes_.size(); }

private:
    std::vector<uint8_t> bytes_;
};

// Reads fields from a byte range. Reading past the end gives zeros and sets the failed flag,
// so a short record can be read field by field and refused once at the end.
class BinaryReader {
public:
    BinaryReader(const void* data, size_t size)
        : data_(static_cast<const uint8_t*>(data)), size_(size) {}
    explicit BinaryReader(const std::vector<uint8_t>& bytes) : BinaryReader(bytes.data(), bytes.size()) {}

    template <typename T>
    T get()
    {
        if (!has(sizeof(T))) {
            failed_ = true;
            pos_ = size_;
            return T{};
        }
        T v = loadLE<T>(data_ + pos_);
        pos_ += sizeof(T);
        return v;
    }
    // A fixed-size text field; the text ends at the first NUL or at the field's end.
    std::string getText(size_t size)
    {
        if (!has(size)) {
            failed_ = true;
            pos_ = size_;
            return {};
        }
        const char* p = reinterpret_cast<const char*>(data_ + pos_);
        size_t n = 0;
        while (n < size && p[n] != '\0')
            ++n;
        pos_ += size;
        return std::string(p, n);
    }
    void skip(size_t n)
    {
        if (!has(n)) {
            failed_ = true;
            pos_ = size_;
        } else {
            pos_ += n;
        }
    }
    bool has(size_t n) const { return n <= size_ - pos_; }
    size_t position() const { return pos_; }
    size_t remaining() const { return size_ - pos_; }
    bool failed() const { return failed_; }

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
    bool failed_ = false;
};

}  // namespace fw
