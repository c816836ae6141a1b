/* A file system that never answers: its root exists, but asking for its size (statfs), as a
   list of volumes does, waits forever, like a dead network mount. */
#define FUSE_USE_VERSION 31
#include <errno.h>
#include <fuse.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

static int hang_getattr(const char* path, struct stat* st, struct fuse_file_info* fi) {
    (void)fi;
    memset(st, 0, sizeof *st);
    if (strcmp(path, "/") != 0)
        return -ENOENT;
    st->st_mode = S_IFDIR | 0755;
    st->st_nlink = 2;
    return 0;
}

static int hang_statfs(const char* path, struct statvfs* st) {
    (void)path;
    (void)st;
    for (;;)
        pause();
    return 0;
}

static const struct fuse_operations operations = {
    .getattr = hang_getattr,
    .statfs = hang_statfs,
};

int main(int argc, char* argv[]) {
    return fuse_main(argc, argv, &operations, NULL);
}
