/*
 * Asks an external tool for a directory by running it as a child process and collecting its
 * standard output through a pipe. The parent gives up its write end, reads to the end of the
 * output, then reaps the child; the result is trimmed and checked against the file system.
 */
#include "module/colour/repository_root.h"

#include <boost/algorithm/string/trim.hpp>
#include <boost/filesystem/operations.hpp>

#include <cerrno>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// Closes the descriptor when it goes out of scope.
struct fd_holder {
    // A negative value means that nothing is held.
    int fd = -1;
    ~fd_holder() {
        if (fd >= 0) close(fd);
    }
};

// Frees the spawn file actions when they go out of scope.
struct spawn_actions {
    posix_spawn_file_actions_t actions;
    spawn_actions() { posix_spawn_file_actions_init(&actions); }
    ~spawn_actions() { posix_spawn_file_actions_destroy(&actions); }
};

}  // namespace

std::string read_command_output(const std::string& program, const std::string& argument) {
    int ends[2];
    // Close-on-exec keeps both pipe ends out of the started program; the copy that dup2 makes as
    // its standard output does not inherit the flag.
    if (pipe2(ends, O_CLOEXEC) != 0) return std::string();
    fd_holder read_end{ends[0]};
    fd_holder write_end{ends[1]};

    spawn_actions file_actions;
    posix_spawn_file_actions_addopen(&file_actions.actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&file_actions.actions, write_end.fd, STDOUT_FILENO);
    // argv wants writable characters, hence the copies.
    std::string program_arg = program;
    std::string argument_arg = argument;
    char* argv[] = {&program_arg[0], &argument_arg[0], nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, program.c_str(), &file_actions.actions, nullptr, argv, environ) != 0) {
        return std::string();
    }
    // While the parent holds a write end, read() would never report end of file and the loop below
    // would hang.
    close(write_end.fd);
    // Stops the destructor from closing the same number again, which might by then belong to
    // another descriptor.
    write_end.fd = -1;

    std::string output;
    char buffer[128];
    for (;;) {
        const ssize_t got = read(read_end.fd, buffer, sizeof(buffer) - 1);
        if (got > 0) {
            output.append(buffer, static_cast<size_t>(got));
        } else if (got < 0 && errno == EINTR) {
            continue;
        } else {
            break;
        }
    }
    // Closed before the wait, so a child still writing after a read error fails instead of
    // blocking on a full pipe.
    close(read_end.fd);
    read_end.fd = -1;
    int status = 0;
    // Reaps the child so that no zombie remains; the exit status does not affect the result.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return output;
}

std::string query_repository_root() {
    std::string root = read_command_output("tarnellcommand", "-getrepositoryroot");
    boost::algorithm::trim(root);
    if (root.empty() || !boost::filesystem::exists(root)) return std::string();
    return root;
}
