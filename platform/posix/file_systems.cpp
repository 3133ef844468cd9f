/*
 * Decides from the file system type that fstatfs reports for the descriptor. A fixed set of disk,
 * memory, overlay and image file systems count as keeping files whole; a failed query or any other
 * type answers false.
 */
#include "platform/posix/file_systems.h"

#include <linux/magic.h>
#include <sys/vfs.h>

namespace os2files {

bool KeepsFilesWhole(int directory) {
  struct statfs system;
  if (fstatfs(directory, &system) != 0) return false;
  switch (system.f_type) {
    case EXT4_SUPER_MAGIC:
    case XFS_SUPER_MAGIC:
    case BTRFS_SUPER_MAGIC:
    case F2FS_SUPER_MAGIC:
    case TMPFS_MAGIC:
    case OVERLAYFS_SUPER_MAGIC:
    case MSDOS_SUPER_MAGIC:
    case EXFAT_SUPER_MAGIC:
    case ISOFS_SUPER_MAGIC:
    case UDF_SUPER_MAGIC:
    case SQUASHFS_MAGIC:
      return true;
    default:
      return false;
  }
}

}  // namespace os2files
