// What a thread's first conversion asks of the C library. A thread's own variable with a destructor
// makes the C library register that destructor on first use, allocating as it does, and abort the
// whole process when the allocation fails: no catch can stop that. The registrations are counted
// here by standing in for the C library's registration call.
#include <gtest/gtest.h>

#if defined(__GLIBC__)
#include <dlfcn.h>

#include <atomic>
#include <string>
#include <thread>

#include "JwwGaibu.h"
#include "Platform.h"
#include "TestFiles.h"
#include "TextFile.h"

namespace {
std::atomic<int> g_registered{0};
}  // namespace

extern "C" int __cxa_thread_atexit_impl(void (*destructor)(void*), void* object, void* dso) {
    ++g_registered;
    using Register = int (*)(void (*)(void*), void*, void*);
    static const auto next = reinterpret_cast<Register>(dlsym(RTLD_NEXT, "__cxa_thread_atexit_impl"));
    return next(destructor, object, dso);
}

// A fresh thread converts in both directions, writes and loads a file: nothing of it registers a
// destructor for the thread's end.
TEST(ThreadStorage, AThreadsConversionsRegisterNoDestructor) {
    const TempDir dir("m264_thread_storage_");
    const std::u16string path = (dir.path() / "JWC_TEMP.TXT").u16string();
    int registered = -1;
    std::thread([&] {
        const int before = g_registered;
        const std::u16string lines[] = {u"ch 0 0 1 0 \"日本語", u"sl 0 0 1 1"};
        EXPECT_TRUE(text::SaveLines(path, lines, 2, false));
        EXPECT_EQ(text::DecodeAnsi(text::EncodeAnsi(u"日本")), u"日本");
        TJGdata d;
        EXPECT_TRUE(d.OpenTempFile(path));
        EXPECT_EQ(d.EntTextN, 1);
        registered = g_registered - before;
    }).join();
    EXPECT_EQ(registered, 0);
}

#endif
