/* An LD_PRELOAD library for the allocation-failure test (scripts/test-alloc-failure.sh): it counts
 * the calls of one family and makes the Nth fail as the system would when it has nothing to give.
 *   M264_FAIL_FAMILY  malloc  malloc, calloc, realloc, posix_memalign, aligned_alloc, memalign,
 *                             valloc, pvalloc: NULL (or ENOMEM) with errno ENOMEM
 *                     mmap    anonymous mmap: MAP_FAILED with errno ENOMEM
 *                     thread  pthread_create: EAGAIN
 *   M264_FAIL_AT      N: the Nth call of the family fails, only that one; 0 or unset: none fails
 *   M264_FAIL_REPORT  a file that gets "CALLS FAILED" at a normal exit: how many calls the family
 *                     made, and 1 when the Nth was failed
 * Calls are counted from this library's start, in every thread. The calls go on to the C library's
 * own functions, which neither count nor call back here. Never shipped nor installed. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

extern void* __libc_malloc(size_t size);
extern void* __libc_calloc(size_t n, size_t size);
extern void* __libc_realloc(void* p, size_t size);
extern void* __libc_memalign(size_t alignment, size_t size);
extern void* __libc_valloc(size_t size);
extern void* __libc_pvalloc(size_t size);

enum family { NONE, MALLOC, MMAP, THREAD };

static enum family chosen = NONE;
static unsigned long long fail_at;
static unsigned long long calls;
static int failed;
static const char* report;

typedef int (*create_fn)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
static create_fn real_create;

/* True when this call of `f` is the one to fail. */
static int fails(enum family f) {
    if (f != chosen) return 0;
    const unsigned long long n = __atomic_add_fetch(&calls, 1, __ATOMIC_RELAXED);
    if (n != fail_at) return 0;
    __atomic_store_n(&failed, 1, __ATOMIC_RELAXED);
    return 1;
}

__attribute__((constructor)) static void start(void) {
    /* Through an object pointer: ISO C has no cast from dlsym's result to a function pointer. */
    *(void**)&real_create = dlsym(RTLD_NEXT, "pthread_create");
    const char* at = getenv("M264_FAIL_AT");
    fail_at = at ? strtoull(at, NULL, 10) : 0;
    report = getenv("M264_FAIL_REPORT");
    const char* f = getenv("M264_FAIL_FAMILY");
    if (!f) return;
    if (strcmp(f, "malloc") == 0) chosen = MALLOC;
    if (strcmp(f, "mmap") == 0) chosen = MMAP;
    if (strcmp(f, "thread") == 0) chosen = THREAD;
}

/* Written without the standard streams, which would allocate. */
__attribute__((destructor)) static void finish(void) {
    if (!report) return;
    const int fd = open(report, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return;
    char line[64];
    const int n = snprintf(line, sizeof line, "%llu %d\n", __atomic_load_n(&calls, __ATOMIC_RELAXED),
                           __atomic_load_n(&failed, __ATOMIC_RELAXED));
    if (n > 0 && write(fd, line, (size_t)n) != n) {
        /* Nothing more can be told at exit: the driver takes a missing count as no count. */
    }
    close(fd);
}

static void* none(void) {
    errno = ENOMEM;
    return NULL;
}

void* malloc(size_t size) { return fails(MALLOC) ? none() : __libc_malloc(size); }
void* calloc(size_t n, size_t size) { return fails(MALLOC) ? none() : __libc_calloc(n, size); }
void* realloc(void* p, size_t size) { return fails(MALLOC) ? none() : __libc_realloc(p, size); }
void* memalign(size_t alignment, size_t size) {
    return fails(MALLOC) ? none() : __libc_memalign(alignment, size);
}
void* aligned_alloc(size_t alignment, size_t size) {
    return fails(MALLOC) ? none() : __libc_memalign(alignment, size);
}
void* valloc(size_t size) { return fails(MALLOC) ? none() : __libc_valloc(size); }
void* pvalloc(size_t size) { return fails(MALLOC) ? none() : __libc_pvalloc(size); }

int posix_memalign(void** p, size_t alignment, size_t size) {
    if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0) return EINVAL;
    if (fails(MALLOC)) return ENOMEM;
    void* q = __libc_memalign(alignment, size);
    if (!q) return ENOMEM;
    *p = q;
    return 0;
}

/* The system call itself, since the C library's mmap would be this one again. */
void* mmap(void* addr, size_t length, int prot, int flags, int fd, off_t offset) {
    if ((flags & MAP_ANONYMOUS) && fails(MMAP)) {
        errno = ENOMEM;
        return MAP_FAILED;
    }
    const long r = syscall(SYS_mmap, addr, length, prot, flags, fd, offset);
    return r == -1 ? MAP_FAILED : (void*)r;
}
void* mmap64(void* addr, size_t length, int prot, int flags, int fd, off_t offset)
    __attribute__((alias("mmap")));

int pthread_create(pthread_t* thread, const pthread_attr_t* attr, void* (*run)(void*), void* arg) {
    if (fails(THREAD)) return EAGAIN;
    return real_create(thread, attr, run, arg);
}
