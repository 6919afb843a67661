#pragma once

#include <QByteArray>
#include <QString>
#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace fuzz {

// Reads a fuzz input front to back; past its end every read gives zeros or
// nothing, so any input decodes to something.
class FuzzInput {
  public:
    FuzzInput(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    bool atEnd() const { return pos_ >= size_; }

    std::uint8_t byte() { return atEnd() ? 0 : data_[pos_++]; }

    std::uint16_t u16() {
        const std::uint16_t low = byte();
        return static_cast<std::uint16_t>(low | (byte() << 8));
    }

    std::uint32_t u32() {
        const std::uint32_t low = u16();
        return low | (static_cast<std::uint32_t>(u16()) << 16);
    }

    // Up to n bytes, fewer when the input ends first.
    QByteArray bytes(std::size_t n) {
        const std::size_t taken = std::min(n, size_ - std::min(pos_, size_));
        QByteArray result(reinterpret_cast<const char*>(data_ + pos_),
                          static_cast<qsizetype>(taken));
        pos_ += taken;
        return result;
    }

    // Up to n UTF-16 code units, any value (lone surrogates, NULs, breaks).
    QString utf16(std::size_t n) {
        QString result;
        for (std::size_t i = 0; i < n && !atEnd(); ++i) {
            result.append(QChar(u16()));
        }
        return result;
    }

  private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

}  // namespace fuzz
