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
#include <stddef.h>
#include <sys/mman.h>
#include <sys/types.h>

typedef void* (*mmap_function)(void*, size_t, int, int, int, off_t);

static mmap_function next_mmap;

static void find_next_mmap(void) __attribute__((constructor));
static void find_next_mmap(void) { next_mmap = (mmap_function)dlsym(RTLD_NEXT, "mmap"); }

/* Mappings under 1 MiB (a thread's stack, a small buffer) are left alone:
 * the heaps take theirs in chunks of 2 MiB and more, which lie side by side
 * in one area of huge pages. */
enum { smallest_advised = 1 << 20 };

void* mmap(void* address, size_t length, int protection, int flags, int fd, off_t offset) {
  if (!next_mmap) find_next_mmap();
  void* mapped = next_mmap(address, length, protection, flags, fd, offset);
  if (mapped != MAP_FAILED && (flags & MAP_ANONYMOUS) && (protection & PROT_WRITE) &&
      length >= smallest_advised)
    madvise(mapped, length, MADV_HUGEPAGE);
  return mapped;
}

void* mmap64(void* address, size_t length, int protection, int flags, int fd, off_t offset)
    __attribute__((alias("mmap")));
