// The built program as a process, laid out as an installation has it, on Qt's offscreen
// platform: how it ends when the system or an operator sends it SIGTERM, SIGINT or SIGHUP, with
// the embedded engine and on the private server, and on a private X display too; on a private X
// server, how it ends when that goes away; and without any X display.

#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/firebird_fixtures.h"
#include "support/loopback_relay.h"
#include "support/temp_dir.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// How long the tests wait for the program before they give up on it: far longer than it takes.
constexpr auto kPatience = 120s;

std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

// This process's environment with some variables set or removed (an empty value removes).
std::vector<std::string> EnvironmentWith(const std::map<std::string, std::string>& changes) {
    std::vector<std::string> environment;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        const std::string entry = *variable;
        if (!changes.contains(entry.substr(0, entry.find('=')))) {
            environment.push_back(entry);
        }
    }
    for (const auto& [name, value] : changes) {
        if (!value.empty()) {
            environment.push_back(name + "=" + value);
        }
    }
    return environment;
}

// The mask of signals a thread blocks, from a "SigBlk:" line of /proc.
std::uint64_t BlockedSignals(const fs::path& status_file) {
    std::ifstream status(status_file);
    std::string field;
    while (status >> field) {
        if (field == "SigBlk:") {
            std::string mask;
            status >> mask;
            return std::stoull(mask, nullptr, 16);
        }
    }
    return 0;
}

constexpr std::uint64_t Bit(int signal) {
    return std::uint64_t{1} << (signal - 1);
}
constexpr std::uint64_t kEndSignals = Bit(SIGTERM) | Bit(SIGINT) | Bit(SIGHUP);

// Where the program's standard output and error go: files, nowhere as some launchers leave them
// (`prog 1>&- 2>&-`), or a pipe whose reader has gone.
enum class Output { Files, Closed, BrokenPipe };

// The program started as an operator starts it: from its folder, without arguments, its output
// kept in files beside it unless `output` says otherwise. `command`: what is started in its
// place, such as a launcher that starts it (the program's path is not added).
class ProgramProcess {
  public:
    ProgramProcess(const fs::path& folder, const std::vector<std::string>& environment,
                   Output output = Output::Files, std::vector<std::string> command = {})
        : folder_(folder) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
        if (output == Output::Files) {
            posix_spawn_file_actions_addopen(&actions, 1, (folder / "stdout.txt").c_str(),
                                             O_WRONLY | O_CREAT | O_TRUNC, 0644);
            posix_spawn_file_actions_addopen(&actions, 2, (folder / "stderr.txt").c_str(),
                                             O_WRONLY | O_CREAT | O_TRUNC, 0644);
        } else if (output == Output::Closed) {
            posix_spawn_file_actions_addclose(&actions, 1);
            posix_spawn_file_actions_addclose(&actions, 2);
        }
        int pipe_ends[2] = {-1, -1};
        if (output == Output::BrokenPipe) {
            EXPECT_EQ(pipe2(pipe_ends, O_CLOEXEC), 0);
            close(pipe_ends[0]);
            posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], 1);
            posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], 2);
        }
        if (command.empty()) {
            command.push_back((folder / "vortalon-sql").string());
        }
        const std::string& program = command.front();
        std::vector<char*> argv;
        for (std::string& argument : command) {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (const std::string& entry : environment) {
            envp.push_back(const_cast<char*>(entry.c_str()));
        }
        envp.push_back(nullptr);
        const int error =
            posix_spawnp(&pid_, program.c_str(), &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        if (pipe_ends[1] >= 0) {
            close(pipe_ends[1]);
        }
        EXPECT_EQ(error, 0) << std::strerror(error);
        if (error != 0) {
            pid_ = -1;
        }
    }

    ~ProgramProcess() {
        if (Running()) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    ProgramProcess(const ProgramProcess&) = delete;
    ProgramProcess& operator=(const ProgramProcess&) = delete;

    bool Running() {
        if (pid_ < 0 || status_) {
            return false;
        }
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            status_ = status;
            return false;
        }
        return true;
    }

    // Waits until the program waits for input in a message loop (its main thread sleeps in
    // poll), as it does while a box waits for the operator.
    bool WaitUntilWaitingForInput() {
        for (const auto deadline = std::chrono::steady_clock::now() + kPatience;
             std::chrono::steady_clock::now() < deadline && Running();
             std::this_thread::sleep_for(1ms)) {
            std::ifstream syscall_file(ProcFolder() / "syscall");
            long number = -1;
            if (syscall_file >> number && IsPoll(number)) {
                return true;
            }
        }
        return false;
    }

    // The threads of the process that do not block all three end signals: those of a library
    // that would take them from the program.
    std::vector<std::string> ThreadsThatTakeEndSignals() const {
        std::vector<std::string> threads;
        for (const auto& task : fs::directory_iterator(ProcFolder() / "task")) {
            if ((BlockedSignals(task.path() / "status") & kEndSignals) != kEndSignals) {
                threads.push_back(task.path().filename().string());
            }
        }
        return threads;
    }

    void Send(int signal) const { kill(pid_, signal); }

    // Sets the process's file-size limit (ulimit -f), in bytes.
    void LimitFileSize(rlim_t bytes) const {
        const rlimit limit{bytes, bytes};
        EXPECT_EQ(prlimit(pid_, RLIMIT_FSIZE, &limit, nullptr), 0) << std::strerror(errno);
    }

    // Waits until the program has waited for input in a message loop for two seconds on end,
    // longer than the start timer's one: the pass is over and a box waits for the operator.
    // During the pass it waits only between rows.
    bool WaitUntilIdle() {
        constexpr int kSamples = 200;  // 10 ms apart
        int idle_samples = 0;
        for (const auto deadline = std::chrono::steady_clock::now() + kPatience;
             std::chrono::steady_clock::now() < deadline && Running() && idle_samples < kSamples;
             std::this_thread::sleep_for(10ms)) {
            std::ifstream syscall_file(ProcFolder() / "syscall");
            long number = -1;
            idle_samples = syscall_file >> number && IsPoll(number) ? idle_samples + 1 : 0;
        }
        return idle_samples >= kSamples;
    }

    // The wait status once the process has ended by itself; nothing when it has not, within the
    // tests' patience (or the shorter time given).
    std::optional<int> WaitForEnd(std::chrono::seconds patience = kPatience) {
        for (const auto deadline = std::chrono::steady_clock::now() + patience;
             std::chrono::steady_clock::now() < deadline && Running();
             std::this_thread::sleep_for(5ms)) {
        }
        return status_;
    }

    std::string ErrorOutput() const { return ReadBytes(folder_ / "stderr.txt"); }

    // The soft limit of open descriptors in force in the process, as /proc tells it.
    std::string DescriptorLimit() const {
        std::ifstream limits(ProcFolder() / "limits");
        for (std::string line; std::getline(limits, line);) {
            if (line.starts_with("Max open files")) {
                std::istringstream fields(line.substr(std::strlen("Max open files")));
                std::string soft;
                fields >> soft;
                return soft;
            }
        }
        return "";
    }

  private:
    fs::path ProcFolder() const { return fs::path("/proc") / std::to_string(pid_); }

    static bool IsPoll(long number) {
#ifdef SYS_poll
        if (number == SYS_poll) {
            return true;
        }
#endif
        return number == SYS_ppoll;
    }

    fs::path folder_;
    pid_t pid_ = -1;
    std::optional<int> status_;
};

std::string Described(const std::optional<int>& status) {
    if (!status) {
        return "still running";
    }
    if (WIFSIGNALED(*status)) {
        return std::string("killed by ") + strsignal(WTERMSIG(*status));
    }
    return "exit status " + std::to_string(WEXITSTATUS(*status));
}

// Counts the writes to a file as the kernel reports them, whoever makes them (the program's
// embedded engine, or the server).
class FileWrites {
  public:
    explicit FileWrites(const fs::path& file) : inotify_(inotify_init1(IN_CLOEXEC | IN_NONBLOCK)) {
        EXPECT_GE(inotify_add_watch(inotify_, file.c_str(), IN_MODIFY), 0) << file;
    }
    ~FileWrites() { close(inotify_); }
    FileWrites(const FileWrites&) = delete;
    FileWrites& operator=(const FileWrites&) = delete;

    // Waits until `count` writes have been seen; false when the program ended first, or does not
    // come that far within the tests' patience.
    bool WaitFor(int count, ProgramProcess& program) {
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        while (seen_ < count && program.Running() && std::chrono::steady_clock::now() < deadline) {
            pollfd ready{inotify_, POLLIN, 0};
            if (poll(&ready, 1, 100) > 0) {
                alignas(inotify_event) char events[4096];
                const ssize_t size = read(inotify_, events, sizeof events);
                for (ssize_t at = 0; at < size;) {
                    const auto* event = reinterpret_cast<const inotify_event*>(events + at);
                    seen_ += (event->mask & IN_MODIFY) != 0 ? 1 : 0;
                    at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
                }
            }
        }
        return seen_ >= count;
    }

  private:
    int inotify_;
    int seen_ = 0;
};

// --- A private X display ------------------------------------------------------------------

// Whether a process has ended: it is gone, or a zombie that no one has reaped yet.
bool Ended(pid_t pid) {
    std::ifstream stat_file(fs::path("/proc") / std::to_string(pid) / "stat");
    std::string stat;
    if (!std::getline(stat_file, stat)) {
        return true;
    }
    // The state follows the command name, which is in parentheses and may hold any character.
    const std::size_t state_at = stat.rfind(')') + 2;
    return state_at >= stat.size() || stat[state_at] == 'Z';
}

// An X server (Xvfb) of the test's own, started and stopped by the script that starts the tests'
// private display (scripts/test-display), on the same terms: a display number that no other
// server can take meanwhile, handed out once it is this server's and answers, and a stop that
// waits until the server is gone. Display() is empty when it did not start; Report() says why.
class PrivateXServer {
  public:
    PrivateXServer() {
        if (RunScript("start") != 0) {
            return;
        }
        std::string number;
        std::ifstream(state_ / "display") >> number;
        std::ifstream(state_ / "xvfb.pid") >> pid_;
        if (!number.empty() && pid_ > 0) {
            display_ = ":" + number;
        }
    }
    ~PrivateXServer() { RunScript("stop"); }
    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;

    const std::string& Display() const { return display_; }

    // What the script has said, and whether the display still answers.
    std::string Report() {
        RunScript("display");
        return "scripts/test-display says:\n" + ReadBytes(dir_ / "test-display.txt");
    }

    // Kills the server as a crash would, and waits until it has ended.
    void Kill() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            for (const auto deadline = std::chrono::steady_clock::now() + kPatience;
                 !Ended(pid_) && std::chrono::steady_clock::now() < deadline;
                 std::this_thread::sleep_for(5ms)) {
            }
        }
    }

  private:
    // The script's exit status; its output goes to test-display.txt.
    int RunScript(const char* command) {
        const std::string script = VORTALON_TEST_DISPLAY_SCRIPT;
        const std::string state = state_.string();
        std::vector<char*> argv{const_cast<char*>(script.c_str()), const_cast<char*>(command),
                                const_cast<char*>(state.c_str()), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, (dir_ / "test-display.txt").c_str(),
                                         O_WRONLY | O_CREAT | O_APPEND, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        pid_t script_pid = -1;
        const int error =
            posix_spawn(&script_pid, script.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        EXPECT_EQ(error, 0) << script << ": " << std::strerror(error);
        int status = 0;
        if (error != 0 || waitpid(script_pid, &status, 0) != script_pid) {
            return -1;
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    test_support::TempDir dir_;
    fs::path state_ = dir_ / "display";
    pid_t pid_ = -1;
    std::string display_;
};

// --- Ending on a signal ------------------------------------------------------------------------

constexpr int kRows = 4000;

// Rows lacking id with keys whose identifiers the test computes itself: inhex is 100000 + uid
// in decimal digits, read as hexadecimal; acky is "<uid / 100>-<uid % 100>".
constexpr const char* kFillTable =
    "EXECUTE BLOCK AS DECLARE i INTEGER = 1; BEGIN "
    "WHILE (i <= 4000) DO BEGIN "
    "INSERT INTO fb_key (uid, inhex, acky) VALUES (:i, 100000 + :i, (:i / 100) || '-' || MOD(:i, "
    "100)); "
    "i = i + 1; END END";

std::int64_t ExpectedId(const std::string& inhex) {
    return std::stoll(inhex, nullptr, 16);
}

std::int64_t ExpectedCid(const std::string& acky) {
    const std::size_t dash = acky.find('-');
    return std::stoll(acky.substr(0, dash)) * 65536 + std::stoll(acky.substr(dash + 1));
}

// What the pass left: rows done with both identifiers right, rows left with neither; a row
// with one without the other, or a wrong one, is half-written.
struct PassResult {
    int done = 0;
    int left = 0;
    std::vector<std::string> half_written;
};

PassResult ResultOf(test_support::Connection& check) {
    PassResult result;
    for (const auto& row : check.Query("SELECT uid, id, cid, inhex, acky FROM fb_key")) {
        if (!row[1] && !row[2]) {
            ++result.left;
        } else if (row[1] && row[2] && std::stoll(*row[1]) == ExpectedId(*row[3]) &&
                   std::stoll(*row[2]) == ExpectedCid(*row[4])) {
            ++result.done;
        } else {
            result.half_written.push_back(*row[0]);
        }
    }
    return result;
}

struct SignalCase {
    const char* name;
    int signal;
};

void PrintTo(const SignalCase& c, std::ostream* out) {
    *out << c.name;
}

constexpr SignalCase kSignals[] = {
    {"Term", SIGTERM},
    {"Int", SIGINT},
    {"Hup", SIGHUP},
};

// The environment that puts the program on an X display with Qt's X11 platform, as a desktop
// does.
std::map<std::string, std::string> OnXDisplay(const std::string& display) {
    // In the sanitizer build: libxkbcommon-x11, which Qt's X11 platform uses, copies names with
    // strndup from buffers that end right after them, and the sanitizer's strndup reads one byte
    // past such a buffer.
    const char* sanitizer_options = std::getenv("ASAN_OPTIONS");
    return {{"DISPLAY", display},
            {"QT_QPA_PLATFORM", "xcb"},
            {"ASAN_OPTIONS",
             std::string(sanitizer_options ? sanitizer_options : "") + ":intercept_strndup=0"}};
}

// The environment that runs the program under `locale` (LANG), with LC_ALL and LC_CTYPE unset.
std::map<std::string, std::string> WithLocale(const std::string& locale) {
    return {{"LANG", locale}, {"LC_ALL", ""}, {"LC_CTYPE", ""}};
}

// A folder laid out as an installation: the program, the client library beside it,
// settings.ini, and DB/CBASE.FDB with fb_key (its index on inhex, as operators add it).
class Installation {
  public:
    // `subfolder`: the program's folder below the temporary one, when not that one itself;
    // `program`: the build of the program it holds.
    explicit Installation(const std::string& subfolder = "", const char* program = VORTALON_PROGRAM)
        : folder_(dir_ / subfolder) {
        fs::create_directories(folder_);
        fs::copy_file(program, folder() / "vortalon-sql");
        fs::create_symlink(test_support::kSystemClientLibrary, folder() / "libfbclient.so.2");
        fs::create_directory(folder() / "DB");
        fs::create_directory(runtime_);
        fs::permissions(runtime_, fs::perms::owner_all);
    }

    const fs::path& folder() const { return folder_; }
    // The temporary folder that holds it all.
    const fs::path& root() const { return dir_.path(); }
    fs::path Database() const { return folder_ / "DB" / "CBASE.FDB"; }

    void CreateDatabaseWithRows() const { CreateDatabaseWithRowsAt(Database()); }
    static void CreateDatabaseWithRowsAt(const fs::path& database) {
        test_support::CreateKeyDatabase(database);
        test_support::Connection check(database.string());
        check.Execute("CREATE INDEX fb_key_inhex ON fb_key (inhex)");
        check.Execute(kFillTable);
    }

    // On Qt's offscreen platform, where the program shows its window and boxes to no one, unless
    // `platform` says otherwise (OnXDisplay).
    // `command`: what starts the program, when not the program itself (ProgramProcess).
    std::unique_ptr<ProgramProcess> Start(const std::map<std::string, std::string>& platform = {},
                                          const std::vector<std::string>& command = {}) const {
        std::map<std::string, std::string> changes = platform;
        changes.insert({{"XDG_RUNTIME_DIR", runtime_.string()},
                        {"WAYLAND_DISPLAY", ""},
                        {"QT_QPA_PLATFORM", "offscreen"},
                        {"DISPLAY", ""}});
        return std::make_unique<ProgramProcess>(folder(), EnvironmentWith(changes), Output::Files,
                                                command.empty() ? DefaultCommand() : command);
    }

    // Runs the program where the system's loader finds no client library: in a mount namespace
    // of its own in which the file the loader's search leads to reads as empty (as root, or in a
    // user namespace of its own).
    void HideTheSystemClientLibrary() {
        launcher_ = {"/usr/bin/unshare", "--mount", "--propagation", "private"};
        if (geteuid() != 0) {
            launcher_.push_back("--map-root-user");
        }
        launcher_.insert(launcher_.end(),
                         {"/bin/sh", "-c", "mount --bind /dev/null \"$0\" && exec \"$@\"",
                          fs::canonical(test_support::kSystemClientLibrary).string()});
    }

  private:
    test_support::TempDir dir_;
    fs::path folder_;
    std::vector<std::string> launcher_;  // what starts the program, named after it

    // The program itself, or the launcher that starts it.
    std::vector<std::string> DefaultCommand() const {
        std::vector<std::string> command = launcher_;
        command.push_back((folder() / "vortalon-sql").string());
        return command;
    }
    fs::path runtime_ = dir_ / "runtime";
};

// Starts the program on a table of rows lacking id, sends `signal` once the pass is well under
// way, and checks how the run ends: by itself, with exit status 0, the rows done committed
// whole and the rest untouched. `check` sees the database as the program left it.
// `platform` is the program's window platform (see Installation::Start).
void CheckPassEndsOnSignal(const Installation& installation, int signal,
                           const std::function<test_support::Connection()>& check,
                           const std::map<std::string, std::string>& platform = {}) {
    FileWrites writes(installation.Database());
    const std::unique_ptr<ProgramProcess> program = installation.Start(platform);
    // A row's commit writes pages of the file: a few dozen writes are some rows done.
    ASSERT_TRUE(writes.WaitFor(60, *program)) << program->ErrorOutput();
    // No thread, the client library's included, would take the signal from the program.
    EXPECT_EQ(program->ThreadsThatTakeEndSignals(), std::vector<std::string>{});

    program->Send(signal);
    const std::optional<int> status = program->WaitForEnd();
    ASSERT_TRUE(status) << "the program did not end by itself";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << Described(status) << "\n"
                                                                 << program->ErrorOutput();

    test_support::Connection connection = check();
    const PassResult result = ResultOf(connection);
    EXPECT_EQ(result.half_written, std::vector<std::string>{});
    EXPECT_GT(result.done, 0);
    EXPECT_GT(result.left, 0) << "the pass was not stopped: it went to its end";
    EXPECT_EQ(result.done + result.left, kRows);
}

class EndSignalEmbedded : public ::testing::TestWithParam<SignalCase> {};

TEST_P(EndSignalEmbedded, StopsThePassAfterTheRowInHandAndEndsTheRun) {
    Installation installation;
    installation.CreateDatabaseWithRows();
    WriteBytes(installation.folder() / "settings.ini", "[main]\r\nDB_path=\r\n");
    CheckPassEndsOnSignal(installation, GetParam().signal, [&] {
        return test_support::Connection(installation.Database().string());
    });
}

INSTANTIATE_TEST_SUITE_P(Signals, EndSignalEmbedded, ::testing::ValuesIn(kSignals),
                         [](const auto& case_info) { return std::string(case_info.param.name); });

// With no client library beside it and no Firebird instance named, the program takes the one the
// system's loader finds, Debian's libfbclient2 here: it opens the database and fills rows.
TEST(SystemClientLibrary, IsTakenWhenNoneLiesBesideTheProgram) {
    Installation installation;
    fs::remove(installation.folder() / "libfbclient.so.2");
    installation.CreateDatabaseWithRows();
    WriteBytes(installation.folder() / "settings.ini", "[main]\r\nDB_path=\r\n");
    CheckPassEndsOnSignal(installation, SIGTERM, [&] {
        return test_support::Connection(installation.Database().string());
    });
}

// A settings.ini naming the database folder `folder` on `server`, with its password.
std::string ServerSettings(const test_support::Server& server, const fs::path& folder) {
    return "[main]\r\nDB_path=" + server.DatabaseName(folder) + "\r\nDB_pass=" + server.password +
           "\r\n";
}

class EndSignalServer : public test_support::ServerTest,
                        public ::testing::WithParamInterface<SignalCase> {};

TEST_P(EndSignalServer, StopsThePassAfterTheRowInHandAndEndsTheRun) {
    Installation installation;
    installation.CreateDatabaseWithRows();
    WriteBytes(installation.folder() / "settings.ini",
               ServerSettings(server(), installation.folder() / "DB"));
    CheckPassEndsOnSignal(installation, GetParam().signal, [&] {
        return test_support::Connection(server().DatabaseName(installation.Database()),
                                        server().password);
    });
}

INSTANTIATE_TEST_SUITE_P(Signals, EndSignalServer, ::testing::ValuesIn(kSignals),
                         [](const auto& case_info) { return std::string(case_info.param.name); });

// The same on an X display: Qt's X11 platform runs threads of its own, which the offscreen
// platform does not, and none of them may take the signal from the program either.
class EndSignalOnXDisplay : public ::testing::TestWithParam<SignalCase> {};

TEST_P(EndSignalOnXDisplay, StopsThePassAfterTheRowInHandAndEndsTheRun) {
    PrivateXServer x_server;
    ASSERT_FALSE(x_server.Display().empty()) << x_server.Report();
    Installation installation;
    installation.CreateDatabaseWithRows();
    WriteBytes(installation.folder() / "settings.ini", "[main]\r\nDB_path=\r\n");
    CheckPassEndsOnSignal(
        installation, GetParam().signal,
        [&] { return test_support::Connection(installation.Database().string()); },
        OnXDisplay(x_server.Display()));
}

INSTANTIATE_TEST_SUITE_P(Signals, EndSignalOnXDisplay, ::testing::ValuesIn(kSignals),
                         [](const auto& case_info) { return std::string(case_info.param.name); });

// A box up when the signal comes closes, as if the operator had answered it, and the run ends:
// here the start-up sequence's error boxes, which wait for an operator who is not there.
struct BoxCase {
    const char* name;
    bool settings_file;
    bool client_library;
};

void PrintTo(const BoxCase& c, std::ostream* out) {
    *out << c.name;
}

class EndSignalBox : public ::testing::TestWithParam<BoxCase> {};

TEST_P(EndSignalBox, ClosesTheBoxAndEndsTheRun) {
    const BoxCase& c = GetParam();
    Installation installation;
    if (c.settings_file) {
        WriteBytes(installation.folder() / "settings.ini", "[main]\r\n");
    }
    if (!c.client_library) {
        fs::remove(installation.folder() / "libfbclient.so.2");
        installation.HideTheSystemClientLibrary();
    }
    const std::unique_ptr<ProgramProcess> program = installation.Start();
    ASSERT_TRUE(program->WaitUntilWaitingForInput()) << program->ErrorOutput();

    program->Send(SIGTERM);
    const std::optional<int> status = program->WaitForEnd();
    ASSERT_TRUE(status) << "the box waits for an operator";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << Described(status);
    // Both boxes come before the database folder is settled: settings.ini is as it was (the
    // connection's box would have come after DB_path was written).
    if (c.settings_file) {
        EXPECT_EQ(ReadBytes(installation.folder() / "settings.ini"), "[main]\r\n");
    }
}

INSTANTIATE_TEST_SUITE_P(Boxes, EndSignalBox,
                         ::testing::Values(BoxCase{"NoSettingsFile", false, true},
                                           BoxCase{"NoClientLibrary", true, false}),
                         [](const auto& case_info) { return std::string(case_info.param.name); });

// --- Names outside ASCII under any locale -------------------------------------------------

struct LocaleCase {
    const char* name;
    const char* locale;     // LANG
    bool named_in_db_path;  // the database folder named in DB_path, or the default one
};

void PrintTo(const LocaleCase& c, std::ostream* out) {
    *out << c.name;
}

class NonAsciiNames : public ::testing::TestWithParam<LocaleCase> {};

constexpr int kFewRows = 100;

// The program's texts are UTF-8 whatever the locale says: a database folder named in Cyrillic,
// in DB_path or as the default folder of a program folder named in Cyrillic, is opened under the
// C locale and under one that is not installed as under a UTF-8 one.
TEST_P(NonAsciiNames, AreOpenedWhateverTheLocale) {
    const LocaleCase& c = GetParam();
    Installation installation(c.named_in_db_path ? "" : "Программа");
    const fs::path folder =
        c.named_in_db_path ? installation.folder() / "База данных" : installation.folder() / "DB";
    // The test's own client calls read names in its locale, C: it works on the database under
    // an ASCII name.
    const fs::path ascii_folder = installation.root() / "ascii";
    fs::create_directories(ascii_folder);
    Installation::CreateDatabaseWithRowsAt(ascii_folder / "CBASE.FDB");
    test_support::Connection(ascii_folder.string() + "/CBASE.FDB")
        .Execute("DELETE FROM fb_key WHERE uid > " + std::to_string(kFewRows));
    fs::remove(folder);  // the installation's empty DB folder, in its place
    fs::rename(ascii_folder, folder);
    WriteBytes(installation.folder() / "settings.ini",
               "[main]\r\nDB_path=" + (c.named_in_db_path ? folder.string() : "") + "\r\n");

    const std::unique_ptr<ProgramProcess> program = installation.Start(WithLocale(c.locale));
    ASSERT_TRUE(program->WaitUntilIdle()) << program->ErrorOutput();
    program->Send(SIGTERM);
    const std::optional<int> status = program->WaitForEnd();
    ASSERT_TRUE(status) << "the program did not end by itself";

    EXPECT_EQ(ReadBytes(installation.folder() / "settings.ini"),
              "[main]\r\nDB_path=" + folder.string() + "\r\n");
    fs::rename(folder, ascii_folder);
    test_support::Connection check((ascii_folder / "CBASE.FDB").string());
    const PassResult result = ResultOf(check);
    EXPECT_EQ(result.done, kFewRows) << program->ErrorOutput();
}

INSTANTIATE_TEST_SUITE_P(
    Locales, NonAsciiNames,
    ::testing::Values(LocaleCase{"DbPathUnderC", "C", true},
                      LocaleCase{"DbPathUnderAMissingLocale", "xx_YY.UTF-8", true},
                      LocaleCase{"ProgramFolderUnderPosix", "POSIX", false},
                      LocaleCase{"ProgramFolderUnderAMissingLocale", "xx_YY.UTF-8", false}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

// The same on the server, under the C locale: the program sends the name as UTF-8, and the
// server turns it into its own locale's character set to open the file. (The test's own client
// calls, in the C locale, reach the database under an ASCII name.)
class NonAsciiNamesOnTheServer : public test_support::ServerTest {};

TEST_F(NonAsciiNamesOnTheServer, AreOpenedUnderTheCLocale) {
    Installation installation;
    const fs::path folder = installation.folder() / "База данных";
    const fs::path ascii_folder = installation.root() / "ascii";
    fs::create_directories(ascii_folder);
    Installation::CreateDatabaseWithRowsAt(ascii_folder / "CBASE.FDB");
    test_support::Connection(ascii_folder.string() + "/CBASE.FDB")
        .Execute("DELETE FROM fb_key WHERE uid > " + std::to_string(kFewRows));
    fs::rename(ascii_folder, folder);
    WriteBytes(installation.folder() / "settings.ini", ServerSettings(server(), folder));

    const std::unique_ptr<ProgramProcess> program = installation.Start(WithLocale("C"));
    ASSERT_TRUE(program->WaitUntilIdle()) << program->ErrorOutput();
    program->Send(SIGTERM);
    ASSERT_TRUE(program->WaitForEnd()) << "the program did not end by itself";

    fs::rename(folder, ascii_folder);
    test_support::Connection check(server().DatabaseName(ascii_folder / "CBASE.FDB"),
                                   server().password);
    EXPECT_EQ(ResultOf(check).done, kFewRows) << program->ErrorOutput();
}

// --- Ending while the client library waits ---------------------------------------------------

// How long an end signal may take to end a program stuck in the client library: the five
// seconds it gives the library, with room to spare on a loaded machine.
constexpr auto kEndsWithin = 30s;

class StuckOnServer : public test_support::ServerTest {};

// The network goes silent mid-pass: the client library waits for the server's answer without a
// time-out, and the message loop that reads the signal never runs. The signal ends the program
// all the same, with exit status 0; the rows done stay committed and the one in hand is the
// server's to roll back. It ends by the library's giving up its call a second after the signal,
// not by the forced end five seconds after it, which would say so on standard error.
TEST_F(StuckOnServer, ANetworkThatGoesSilentMidPassDoesNotKeepTheProgramFromEnding) {
    Installation installation;
    installation.CreateDatabaseWithRows();
    test_support::LoopbackRelay relay(server().host, server().port);
    WriteBytes(installation.folder() / "settings.ini",
               ServerSettings({"127.0.0.1", relay.port(), server().password},
                              installation.folder() / "DB"));
    FileWrites writes(installation.Database());
    const std::unique_ptr<ProgramProcess> program = installation.Start();
    ASSERT_TRUE(writes.WaitFor(60, *program)) << program->ErrorOutput();

    relay.Freeze();
    program->Send(SIGTERM);
    const std::optional<int> status = program->WaitForEnd(kEndsWithin);
    relay.Cut();  // the server sees the program's attachment go, and rolls back what it held
    ASSERT_TRUE(status) << "the program did not end";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << Described(status) << "\n"
                                                                 << program->ErrorOutput();
    EXPECT_EQ(program->ErrorOutput().find("ended five seconds after the end signal"),
              std::string::npos)
        << "the client library's call was not given up: " << program->ErrorOutput();
    test_support::Connection check(server().DatabaseName(installation.Database()),
                                   server().password);
    const PassResult result = ResultOf(check);
    EXPECT_EQ(result.half_written, std::vector<std::string>{});
    EXPECT_GT(result.done, 0);
    EXPECT_GT(result.left, 0);
    EXPECT_EQ(result.done + result.left, kRows);
}

// A listening socket that takes connections and never says a word.
class SilentServer {
  public:
    SilentServer() : listener_(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        port_ = test_support::BindToFreeLoopbackPort(listener_);
        EXPECT_GT(port_, 0);
        EXPECT_EQ(listen(listener_, 4), 0);
    }
    ~SilentServer() {
        for (const int fd : {client_, listener_}) {
            if (fd >= 0) {
                close(fd);
            }
        }
    }
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;

    int port() const { return port_; }

    // Waits for a client and takes its connection; false when none came.
    bool AcceptOne(ProgramProcess& program) {
        for (const auto deadline = std::chrono::steady_clock::now() + kPatience;
             client_ < 0 && program.Running() && std::chrono::steady_clock::now() < deadline;) {
            pollfd ready{listener_, POLLIN, 0};
            if (poll(&ready, 1, 100) > 0) {
                client_ = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            }
        }
        return client_ >= 0;
    }

  private:
    int listener_;
    int client_ = -1;
    int port_ = 0;
};

// The client library waits three minutes for a server that accepts and never answers, before
// the start-up sequence even has its error: the signal ends the program before that, and leaves
// DB_path as it was (the connection has not failed; it was given up).
TEST(StuckAtStart, AServerThatNeverAnswersDoesNotKeepTheProgramFromEnding) {
    Installation installation;
    SilentServer silent;
    const std::string settings =
        ServerSettings({"127.0.0.1", silent.port(), "pw"}, installation.folder() / "DB");
    WriteBytes(installation.folder() / "settings.ini", settings);
    const std::unique_ptr<ProgramProcess> program = installation.Start();
    ASSERT_TRUE(silent.AcceptOne(*program)) << program->ErrorOutput();

    program->Send(SIGINT);
    const std::optional<int> status = program->WaitForEnd(kEndsWithin);
    ASSERT_TRUE(status) << "the program did not end";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << Described(status);
    EXPECT_EQ(ReadBytes(installation.folder() / "settings.ini"), settings);
}

// A server that takes the connection and never answers: the client library would wait three
// minutes, and one that answers the first packet and then goes silent for ever. The start-up
// gives up at its deadline (seconds in this build of the program): the connection box comes,
// DB_path is kept, and once the box is answered the run ends with exit status 0, the attach left
// waiting on its thread.
TEST(StuckAtStart, TheConnectionBoxComesAtTheDeadlineAndDBPathIsKept) {
    Installation installation("", VORTALON_QUICK_DEADLINE_PROGRAM);
    SilentServer silent;
    const std::string settings =
        ServerSettings({"127.0.0.1", silent.port(), "pw"}, installation.folder() / "DB");
    WriteBytes(installation.folder() / "settings.ini", settings);
    const std::unique_ptr<ProgramProcess> program = installation.Start();
    ASSERT_TRUE(silent.AcceptOne(*program)) << program->ErrorOutput();

    ASSERT_TRUE(program->WaitUntilWaitingForInput())
        << "no box: " << Described(program->WaitForEnd(0s));
    EXPECT_EQ(ReadBytes(installation.folder() / "settings.ini"), settings);
    program->Send(SIGTERM);  // answers the box
    const std::optional<int> status = program->WaitForEnd();
    ASSERT_TRUE(status) << "the program did not end";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << Described(status);
    EXPECT_EQ(ReadBytes(installation.folder() / "settings.ini"), settings);
}

// --- A low descriptor limit ----------------------------------------------------------------

// Started with `prlimit --nofile=SOFT:HARD`, as a launcher with a low `ulimit -n` starts it.
std::vector<std::string> WithDescriptorLimit(const Installation& installation, int soft, int hard) {
    return {"prlimit", "--nofile=" + std::to_string(soft) + ":" + std::to_string(hard),
            (installation.folder() / "vortalon-sql").string()};
}

// A soft limit too low for the toolkit, below a hard one that is not: the program raises it to
// the hard one and does its work.
TEST(DescriptorLimit, ALowSoftLimitIsRaisedToTheHardOne) {
    Installation installation;
    installation.CreateDatabaseWithRows();
    WriteBytes(installation.folder() / "settings.ini", "[main]\r\nDB_path=\r\n");
    const std::unique_ptr<ProgramProcess> program =
        installation.Start({}, WithDescriptorLimit(installation, 17, 4096));
    ASSERT_TRUE(program->WaitUntilIdle()) << Described(program->WaitForEnd(0s));
    EXPECT_EQ(program->DescriptorLimit(), "4096");

    program->Send(SIGTERM);
    const std::optional<int> status = program->WaitForEnd();
    ASSERT_TRUE(status) << "the program did not end by itself";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << Described(status);
    test_support::Connection check(installation.Database().string());
    EXPECT_EQ(ResultOf(check).done, kRows);
}

// A hard limit too low for the toolkit: one line on standard error, as without a display;
// nothing read or written, exit status 0.
TEST(DescriptorLimit, AHardLimitTooLowIsToldInOneLine) {
    Installation installation;
    WriteBytes(installation.folder() / "settings.ini", "[main]\r\n");
    const std::unique_ptr<ProgramProcess> program =
        installation.Start({}, WithDescriptorLimit(installation, 20, 20));
    const std::optional<int> status = program->WaitForEnd();
    ASSERT_TRUE(status) << "the program did not end by itself";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << Described(status);
    const std::string output = program->ErrorOutput();
    EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << output;
    EXPECT_NE(output.find("file descriptors"), std::string::npos) << output;
    EXPECT_EQ(ReadBytes(installation.folder() / "settings.ini"), "[main]\r\n");
}

// --- A program folder longer than the system's path limit -----------------------------------

// The system cannot tell the program its own path, so there is no settings file to find: its box
// says so, and the run ends with exit status 0.
TEST(LongProgramFolder, ShowsTheSettingsFileBox) {
    Installation installation;
    // Folders of 200 characters, made and entered one by one, since the whole path is longer
    // than any call takes; the program and its settings.ini at the bottom.
    const std::string name(200, 'd');
    const std::string lay_out =
        "i=0; while [ $i -lt " + std::to_string(PATH_MAX / 200 + 1) + " ]; do mkdir " + name +
        " && cd -P " + name +
        " || exit 1; i=$((i + 1)); done; "
        "cp \"$1\" . && printf '[main]\\r\\n' > settings.ini && exec ./vortalon-sql";
    const std::unique_ptr<ProgramProcess> program = installation.Start(
        {}, {"/bin/sh", "-c", lay_out, "sh", (installation.folder() / "vortalon-sql").string()});

    const bool box = program->WaitUntilWaitingForInput();
    const std::string why = Described(program->WaitForEnd(0s)) + "\n" + program->ErrorOutput();
    program->Send(SIGTERM);  // answers the box
    const std::optional<int> status = program->WaitForEnd();
    // The tree is deeper than the temporary folder's removal reaches.
    EXPECT_EQ(
        std::system(("cd '" + installation.folder().string() + "' && rm -rf " + name).c_str()), 0);
    EXPECT_TRUE(box) << "no box: " << why;
    ASSERT_TRUE(status) << "the program did not end by itself";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << Described(status);
}

// --- A file-size limit ---------------------------------------------------------------------

// With `ulimit -f` no larger than the database, the pass's first write past the file's end would
// kill the program by SIGXFSZ without a word. The write fails instead: the pass stops with the
// error in its box, whole rows only committed, and the run ends as usual.
TEST(FileSizeLimit, AWritePastItStopsThePassWithItsErrorAndTheRunEndsAsUsual) {
    Installation installation;
    installation.CreateDatabaseWithRows();
    WriteBytes(installation.folder() / "settings.ini", "[main]\r\nDB_path=\r\n");
    FileWrites writes(installation.Database());
    const std::unique_ptr<ProgramProcess> program = installation.Start();
    program->LimitFileSize(fs::file_size(installation.Database()));
    ASSERT_TRUE(writes.WaitFor(1, *program)) << Described(program->WaitForEnd(0s));
    ASSERT_TRUE(program->WaitUntilIdle()) << Described(program->WaitForEnd(0s));

    program->Send(SIGTERM);
    const std::optional<int> status = program->WaitForEnd();
    ASSERT_TRUE(status) << "the program did not end by itself";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << Described(status);
    test_support::Connection check(installation.Database().string());
    const PassResult result = ResultOf(check);
    EXPECT_EQ(result.half_written, std::vector<std::string>{});
    EXPECT_GT(result.left, 0) << "the pass never reached the limit";
    EXPECT_EQ(result.done + result.left, kRows);
}

// --- The X server going away --------------------------------------------------------------

// When the X server goes away during the pass, Qt ends the process itself (exit status 1, as
// the README tells): the rows committed so far stay committed, none is half-written, the rest
// keep their null id for the next start.
TEST(XServerGone, DuringThePassLeavesTheRowsDoneCommitted) {
    Installation installation;
    installation.CreateDatabaseWithRows();
    WriteBytes(installation.folder() / "settings.ini", "[main]\r\nDB_path=\r\n");
    PrivateXServer x_server;
    ASSERT_FALSE(x_server.Display().empty()) << x_server.Report();
    FileWrites writes(installation.Database());
    // As Qt ends the process without the toolkit's teardown, what the toolkit's libraries hold
    // is still held at the end: no leak of the program's.
    std::map<std::string, std::string> platform = OnXDisplay(x_server.Display());
    platform["ASAN_OPTIONS"] += ":detect_leaks=0";
    const std::unique_ptr<ProgramProcess> program = installation.Start(platform);
    ASSERT_TRUE(writes.WaitFor(60, *program)) << program->ErrorOutput() << x_server.Report();

    x_server.Kill();
    const std::optional<int> status = program->WaitForEnd();
    ASSERT_TRUE(status) << "the program did not end by itself";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1) << Described(status);
    test_support::Connection check(installation.Database().string());
    const PassResult result = ResultOf(check);
    EXPECT_EQ(result.half_written, std::vector<std::string>{});
    EXPECT_GT(result.done, 0);
    EXPECT_EQ(result.done + result.left, kRows);
}

// Started with standard output and error closed, the program still shows its window on a real X
// display and does its work: the X connection does not take the place of standard error, where a
// toolkit warning would break its stream. Here on the server, so that the test sees the rows fill.
class ClosedOutput : public test_support::ServerTest {};

TEST_F(ClosedOutput, TheProgramStillDoesItsWorkOnAnXDisplay) {
    Installation installation;
    installation.CreateDatabaseWithRows();
    WriteBytes(installation.folder() / "settings.ini",
               ServerSettings(server(), installation.folder() / "DB"));
    PrivateXServer x_server;
    ASSERT_FALSE(x_server.Display().empty()) << x_server.Report();
    // Without XDG_RUNTIME_DIR the toolkit writes a warning to standard error as it starts.
    std::map<std::string, std::string> environment = OnXDisplay(x_server.Display());
    environment["XDG_RUNTIME_DIR"] = "";
    environment["WAYLAND_DISPLAY"] = "";
    ProgramProcess program(installation.folder(), EnvironmentWith(environment), Output::Closed);
    test_support::Connection check(server().DatabaseName(installation.Database()),
                                   server().password);
    const auto rows_done = [&check] {
        return std::stoi(
            check.Scalar("SELECT count(*) FROM fb_key WHERE id IS NOT NULL").value_or("0"));
    };
    for (const auto deadline = std::chrono::steady_clock::now() + kPatience;
         rows_done() < 20 && program.Running() && std::chrono::steady_clock::now() < deadline;
         std::this_thread::sleep_for(100ms)) {
    }
    EXPECT_GE(rows_done(), 20) << "the pass did not run";

    program.Send(SIGTERM);
    const std::optional<int> status = program.WaitForEnd();
    ASSERT_TRUE(status) << "the program did not end by itself";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << Described(status);
}

// --- Without a display ---------------------------------------------------------------------

// A display name for an address that refuses connections: a port that was free a moment ago.
std::string RefusingDisplay() {
    // X display n listens on TCP port 6000 + n.
    return "127.0.0.1:" + std::to_string(test_support::FreeLoopbackPort() - 6000);
}

struct DisplayCase {
    const char* name;
    std::function<std::string()> display;  // empty: DISPLAY is not set
};

void PrintTo(const DisplayCase& c, std::ostream* out) {
    *out << c.name;
}

class NoDisplay : public ::testing::TestWithParam<DisplayCase> {};

// Qt would abort the program; it says so in one line on standard error instead, does nothing
// (the settings file is not even written) and ends with exit status 0.
TEST_P(NoDisplay, SaysSoInOneLineAndEndsWithStatus0) {
    Installation installation;
    WriteBytes(installation.folder() / "settings.ini", "[main]\r\n");
    const std::string display = GetParam().display();
    ProgramProcess program(
        installation.folder(),
        EnvironmentWith({{"DISPLAY", display}, {"QT_QPA_PLATFORM", ""}, {"WAYLAND_DISPLAY", ""}}));
    const std::optional<int> status = program.WaitForEnd();
    ASSERT_TRUE(status) << "the program did not end by itself";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << Described(status);
    const std::string output = program.ErrorOutput();
    EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << output;
    EXPECT_NE(output.find("X display"), std::string::npos) << output;
    EXPECT_EQ(ReadBytes(installation.folder() / "settings.ini"), "[main]\r\n");
}

INSTANTIATE_TEST_SUITE_P(Displays, NoDisplay,
                         ::testing::Values(DisplayCase{"NotSet", [] { return std::string(); }},
                                           DisplayCase{"NotADisplayName",
                                                       [] { return std::string("no-display"); }},
                                           DisplayCase{"Refusing", RefusingDisplay}),
                         [](const auto& case_info) { return std::string(case_info.param.name); });

// Standard output and error a pipe whose reader has gone, as a launcher that has closed its end
// leaves them: the line that says there is no display cannot be written, and the program ends as
// it would, with exit status 0, instead of being killed by SIGPIPE.
TEST(BrokenPipe, AFailedWriteToStandardErrorDoesNotKillTheProgram) {
    Installation installation;
    WriteBytes(installation.folder() / "settings.ini", "[main]\r\n");
    ProgramProcess program(
        installation.folder(),
        EnvironmentWith({{"DISPLAY", ""}, {"QT_QPA_PLATFORM", ""}, {"WAYLAND_DISPLAY", ""}}),
        Output::BrokenPipe);
    const std::optional<int> status = program.WaitForEnd();
    ASSERT_TRUE(status) << "the program did not end by itself";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << Described(status);
}

}  // namespace
