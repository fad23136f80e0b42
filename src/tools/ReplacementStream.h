// An output stream into a file that replaces its path only when committed, for writers that take a
// std::ostream: a failed write leaves the old file as it was and no temporary file behind.
#pragma once

#include <ostream>
#include <streambuf>
#include <string>

#include "PlatformDetail.h"

class ReplacementStream : private std::streambuf, public std::ostream {
public:
    ReplacementStream() : std::ostream(this) { setp(buf_, buf_ + sizeof buf_); }

    bool Open(const std::u16string& path) { return file_.Open(path); }
    // Writes what is buffered and replaces the path; false, with the old file kept, on any failure.
    bool Commit() {
        if (!Drain() || !good()) {
            file_.Abandon();
            return false;
        }
        return file_.Commit();
    }

private:
    bool Drain() {
        const size_t n = static_cast<size_t>(pptr() - pbase());
        setp(buf_, buf_ + sizeof buf_);
        if (n != 0 && !failed_ && !file_.Write(buf_, n)) failed_ = true;
        return !failed_;
    }
    using Traits = std::char_traits<char>;
    std::streambuf::int_type overflow(std::streambuf::int_type c) override {
        if (!Drain()) return Traits::eof();
        if (Traits::eq_int_type(c, Traits::eof())) return Traits::not_eof(c);
        *pptr() = Traits::to_char_type(c);
        pbump(1);
        return c;
    }
    int sync() override { return Drain() ? 0 : -1; }

    platform::detail::Replacement file_;
    char buf_[1 << 16];
    bool failed_ = false;
};
