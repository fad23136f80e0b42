// Room whose last byte is followed by a page that may not be read, so that a test sees a read past
// the end as a fault rather than as stray bytes.
#pragma once

#include <cstddef>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <sys/mman.h>
#include <unistd.h>
#endif

class GuardedRoom {
public:
    explicit GuardedRoom(size_t bytes) {
#ifdef _WIN32
        SYSTEM_INFO info;
        GetSystemInfo(&info);
        const size_t page = info.dwPageSize;
#else
        const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
#endif
        size_ = ((bytes + page - 1) / page + 1) * page;
#ifdef _WIN32
        void* m = VirtualAlloc(nullptr, size_, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
        DWORD was;
        if (m && !VirtualProtect(static_cast<char*>(m) + size_ - page, page, PAGE_NOACCESS, &was)) {
            VirtualFree(m, 0, MEM_RELEASE);
            m = nullptr;
        }
#else
        void* m = mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (m == MAP_FAILED) m = nullptr;
        if (m && mprotect(static_cast<char*>(m) + size_ - page, page, PROT_NONE) != 0) {
            munmap(m, size_);
            m = nullptr;
        }
#endif
        base_ = static_cast<char*>(m);
        end_ = base_ ? base_ + size_ - page : nullptr;
    }
    ~GuardedRoom() {
        if (!base_) return;
#ifdef _WIN32
        VirtualFree(base_, 0, MEM_RELEASE);
#else
        munmap(base_, size_);
#endif
    }
    GuardedRoom(const GuardedRoom&) = delete;
    GuardedRoom& operator=(const GuardedRoom&) = delete;

    // The first byte that may not be read; null when no such room could be had.
    char* End() const { return end_; }

private:
    size_t size_ = 0;
    char* base_ = nullptr;
    char* end_ = nullptr;
};
