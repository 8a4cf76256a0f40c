/*
 * Maps errno values to the system error numbers that the store's changes return; several causes
 * share one number, so the errno cannot be recovered from it.
 */
#include "os/system_errors.h"

#include <cerrno>

namespace os {

int32_t system_error_from_errno(int error) {
  switch (error) {
    case 0: return ERROR_SUCCESS;
    case ENOENT: case ENXIO: case ENODEV: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES: case EPERM: case EBUSY: case EROFS: case EWOULDBLOCK: return ERROR_ACCESS_DENIED;
    case EBADF: return ERROR_INVALID_HANDLE;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case EINVAL: return ERROR_INVALID_PARAMETER;
    case ENAMETOOLONG: case ELOOP: return ERROR_INVALID_NAME;
    // An errno without a case still gives a failure, not 0.
    default: return ERROR_GEN_FAILURE;
  }
}

}  // namespace os
