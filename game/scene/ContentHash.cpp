#include "game/scene/ContentHash.h"

#include <array>
#include <cstdint>
#include <ostream>
#include <streambuf>

namespace game {

namespace {

// 64-bit FNV-1a, fed as the bytes come.
class Fnv {
public:
    void Add(const char* bytes, size_t count) {
        for (size_t i = 0; i < count; ++i) {
            m_Hash ^= static_cast<uint8_t>(bytes[i]);
            m_Hash *= 0x100000001b3ull;
        }
    }
    std::string Text() const {
        static constexpr char Digits[] = "0123456789abcdef";
        std::string text(16, '0');
        uint64_t hash = m_Hash;
        for (int i = 15; i >= 0; --i) {
            text[static_cast<size_t>(i)] = Digits[hash & 0xf];
            hash >>= 4;
        }
        return text;
    }

private:
    uint64_t m_Hash = 0xcbf29ce484222325ull;
};

// What the serialiser writes goes through a small buffer into the hash, so
// a structure's text is never held whole (nor grown byte by byte).
class HashingBuffer final : public std::streambuf {
public:
    HashingBuffer() { setp(m_Buffer.data(), m_Buffer.data() + m_Buffer.size()); }
    std::string Text() {
        Drain();
        return m_Fnv.Text();
    }

protected:
    int_type overflow(int_type c) override {
        Drain();
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }
    std::streamsize xsputn(const char* bytes, std::streamsize count) override {
        Drain();
        m_Fnv.Add(bytes, static_cast<size_t>(count));
        return count;
    }

private:
    void Drain() {
        m_Fnv.Add(pbase(), static_cast<size_t>(pptr() - pbase()));
        setp(m_Buffer.data(), m_Buffer.data() + m_Buffer.size());
    }

    std::array<char, 512> m_Buffer;
    Fnv m_Fnv;
};

} // namespace

std::string ContentHash::OfBytes(std::string_view bytes) {
    Fnv fnv;
    fnv.Add(bytes.data(), bytes.size());
    return fnv.Text();
}

std::string ContentHash::OfJson(const nlohmann::ordered_json& json) {
    // The stream's form of the compact dump (no width set: no indenting),
    // byte for byte what json.dump() would hold.
    HashingBuffer buffer;
    std::ostream out(&buffer);
    out << json;
    return buffer.Text();
}

} // namespace game
