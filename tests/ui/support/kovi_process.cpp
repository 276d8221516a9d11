/*
 * Starts the built kovi binary as a child with its own HOME and XDG folders and follows it through
 * a GLib child watch. The constructor spawns it through a shell that only redirects its output and
 * then execs it, so the watched pid is the program's own. The watch records the exit status into
 * the object, and wait() and the destructor read it by turning the main loop. stacks() and
 * capture() ask outside tools about a program that is still running.
 */
#include "kovi_process.h"

#include "gtk_test_support.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <sys/wait.h>

namespace kovi::test {

std::string koviBinary()
{
    // build/tests/ui/<test> → build/src/ui/kovi
    const auto self = std::filesystem::read_symlink("/proc/self/exe");
    // The test executable lies three folders below the build root, so three parent_path steps
    // reach it; a binary moved elsewhere gives a path that does not exist.
    return (self.parent_path().parent_path().parent_path() / "src/ui/kovi").string();
}

std::string capture(const std::string& command)
{
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (fgets(buffer, sizeof buffer, pipe))
            out += buffer;
        pclose(pipe);
    }
    // Strips every trailing newline and space, not just one line break; a failed popen gives an
    // empty string.
    while (!out.empty() && (out.back() == '\n' || out.back() == ' '))
        out.pop_back();
    return out;
}

Process::Process(const std::string& home, const std::vector<std::string>& arguments,
                 const std::vector<std::pair<std::string, std::string>>& environment)
{
    const std::string exe = koviBinary();
    const std::string output = home + "/stdout.log";
    const std::string errors = home + "/stderr.log";
    // $0 becomes "sh" and "$@" the binary with its arguments; the log paths travel as environment
    // variables, so paths with spaces or quotes need no quoting inside the script.
    std::vector<gchar*> argv{const_cast<gchar*>("/bin/sh"), const_cast<gchar*>("-c"),
                             const_cast<gchar*>("exec \"$@\" >\"$KOVI_STDOUT\" 2>\"$KOVI_STDERR\""),
                             const_cast<gchar*>("sh"),
                             const_cast<gchar*>(exe.c_str())};
    for (const auto& argument : arguments)
        argv.push_back(const_cast<gchar*>(argument.c_str()));
    argv.push_back(nullptr);
    gchar** env = g_get_environ();
    env = g_environ_setenv(env, "KOVI_STDOUT", output.c_str(), TRUE);
    env = g_environ_setenv(env, "KOVI_STDERR", errors.c_str(), TRUE);
    env = g_environ_setenv(env, "HOME", home.c_str(), TRUE);
    env = g_environ_setenv(env, "XDG_DATA_HOME", (home + "/data").c_str(), TRUE);
    env = g_environ_setenv(env, "XDG_CONFIG_HOME", (home + "/config").c_str(), TRUE);
    env = g_environ_setenv(env, "XDG_CACHE_HOME", (home + "/cache").c_str(), TRUE);
    for (const auto& [name, value] : environment)
        env = g_environ_setenv(env, name.c_str(), value.c_str(), TRUE);
    GError* error = nullptr;
    // DO_NOT_REAP_CHILD leaves the exit status for the child watch below to collect.
    const bool ok = g_spawn_async(nullptr, argv.data(), env, G_SPAWN_DO_NOT_REAP_CHILD,
                                  +[](gpointer) {
                                      // Runs in the child before exec, so signals the test process
                                      // ignores or blocks do not carry over into the program.
                                      for (int stop : {SIGINT, SIGTERM, SIGHUP})
                                          signal(stop, SIG_DFL);
                                      sigset_t none;
                                      sigemptyset(&none);
                                      sigprocmask(SIG_SETMASK, &none, nullptr);
                                  },
                                  nullptr, &m_pid, &error);
    g_strfreev(env);
    if (!ok) {
        ADD_FAILURE() << "cannot start " << exe << ": " << (error ? error->message : "");
        g_clear_error(&error);
        return;
    }
    // GLib removes a child watch after its one callback, so m_watch is cleared there and the
    // destructor removes only a watch that never fired.
    m_watch = g_child_watch_add(m_pid, +[](GPid, gint status, gpointer self) {
        auto* process = static_cast<Process*>(self);
        process->m_status = status;
        process->m_exited = true;
        process->m_watch = 0;
    }, this);
}

Process::~Process()
{
    // After SIGKILL the loop turns for up to 5 s so the watch can record the exit before it is
    // removed and the pid closed.
    if (m_pid > 0 && !m_exited) {
        kill(m_pid, SIGKILL);
        runUntilGtk([&] { return m_exited; }, 5);
    }
    if (m_watch)
        g_source_remove(m_watch);
    if (m_pid > 0)
        g_spawn_close_pid(m_pid);
}

int Process::wait(double seconds)
{
    // Returns -1 on a timeout; an exit by signal adds a test failure and also yields -1.
    if (!runUntilGtk([&] { return m_exited; }, seconds))
        return -1;
    if (WIFSIGNALED(m_status))
        ADD_FAILURE() << "ended by signal " << WTERMSIG(m_status);
    return WIFEXITED(m_status) ? WEXITSTATUS(m_status) : -1;
}

std::string Process::stacks() const
{
    if (m_pid <= 0 || m_exited)
        return {};
    // Prints nothing when gdb is missing; only thread headers and frame lines, at most 30 frames
    // per thread, are kept.
    return capture("command -v gdb >/dev/null && gdb -p " + std::to_string(m_pid) +
                   " -batch -nx -ex 'thread apply all bt 30' 2>/dev/null | grep -E '^(Thread|#)'");
}

} // namespace kovi::test
