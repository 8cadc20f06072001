#include "support/refused_table_lock.h"

#include <fcntl.h>

#include <cerrno>

#include "platform/dbase/dbf_lock.h"

namespace km::test {

void refuse_table_lock_at(std::size_t n, std::size_t& counted) {
  platform::set_dbf_lock_request([n, &counted](int fd) {
    if (++counted == n) return EAGAIN;
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = platform::dbf_table_lock_offset;
    lock.l_len = 1;
    return ::fcntl(fd, F_OFD_SETLK, &lock) == 0 ? 0 : errno;
  });
}

}  // namespace km::test
