/* Loaded (LD_PRELOAD) into the compilers and linkers of the test command's
 * builds: every large anonymous mapping they make themselves is marked for
 * transparent huge pages (MADV_HUGEPAGE). GCC's collected heap takes its
 * memory with mmap in chunks of its own and fills it page by page: a large
 * unit faults in about 190,000 pages of 4 KiB, a fault each, and each fault
 * is costly on a virtual machine. In huge pages the same unit faults about
 * 60,000 times. What malloc takes (most of clang's memory, and the rest of
 * GCC's) is marked by glibc's own tunable, glibc.malloc.hugetlb=1, set
 * beside this library: with both, that unit faults about 37,000 times.
 * The advice changes no output; where the kernel gives no huge pages it
 * is ignored. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <stddef.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

typedef void* (*mmap_function)(void*, size_t, int, int, int, off_t);

/* The mmap this one stands in front of, found once; a linker may map from
 * several threads, each finding the same function. */
static mmap_function next_mmap;

static mmap_function find_next_mmap(void) {
  mmap_function next = __atomic_load_n(&next_mmap, __ATOMIC_RELAXED);
  if (!next) {
    next = (mmap_function)dlsym(RTLD_NEXT, "mmap");
    __atomic_store_n(&next_mmap, next, __ATOMIC_RELAXED);
  }
  return next;
}

static void find_at_load(void) __attribute__((constructor));
static void find_at_load(void) { find_next_mmap(); }

/* Mappings under 1 MiB (a small buffer) are left alone: the heaps take
 * theirs in chunks of 2 MiB and more, which lie side by side in one area of
 * huge pages. */
enum { smallest_advised = 1 << 20 };

void* mmap(void* address, size_t length, int protection, int flags, int fd, off_t offset) {
  const mmap_function next = find_next_mmap();
  void* mapped = next ? next(address, length, protection, flags, fd, offset)
                      : (void*)syscall(SYS_mmap, address, length, protection, flags, fd, offset);
  if (mapped != MAP_FAILED && (flags & MAP_ANONYMOUS) && (protection & PROT_WRITE) &&
      length >= smallest_advised) {
    /* A refused advice is no failure of the mapping: the caller sees the
     * errno it would have seen without this library. */
    const int saved = errno;
    madvise(mapped, length, MADV_HUGEPAGE);
    errno = saved;
  }
  return mapped;
}

void* mmap64(void* address, size_t length, int protection, int flags, int fd, off_t offset)
    __attribute__((alias("mmap")));
