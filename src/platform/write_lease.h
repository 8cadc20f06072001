#pragma once
// The system's write lease on an open file (Linux): granted only while no
// other descriptor of the file is open anywhere on the machine, a file
// server's descriptors for its clients included. The file layer holds one
// on a file across the rename that replaces it, so that a file another
// program has open is never replaced under it: that program would go on
// writing into the old file, where nobody reads its writes again.
//
// While a lease is held, another opening of the file waits until it is
// given back (or the system's lease-break time passes). The lease asks
// for no signal the program would notice (a signal that is ignored unless
// caught), so that such an opening never ends the program.

namespace km::platform {

// What the system says to a write lease.
enum class lease_answer {
  taken,           // no other descriptor of the file is open anywhere
  open_elsewhere,  // another descriptor is open (another program, or another of this one)
  cannot_tell,     // the system gives no answer: not the file's owner and no right to
                   // lease (EACCES, EPERM), or a file system without leases (EINVAL)
};

class write_lease {
 public:
  write_lease() = default;
  ~write_lease() { release(); }
  write_lease(write_lease&& o) noexcept : fd_(o.fd_) { o.fd_ = -1; }
  write_lease& operator=(write_lease&& o) noexcept;
  write_lease(const write_lease&) = delete;
  write_lease& operator=(const write_lease&) = delete;

  // Asks for the lease on the descriptor (open for reading, or for reading
  // and writing); held until release() when taken.
  lease_answer take(int fd);
  bool held() const { return fd_ >= 0; }
  // Gives the lease back (nothing when none is held).
  void release();

 private:
  int fd_ = -1;
};

}  // namespace km::platform
