// How long Ortavel takes from exec to its main window on the screen, and how
// much memory it then holds, next to bare Qt window programs of the same
// build (BareWindow.cpp): one with a menu bar of one title, the floor of a
// program that must show a menu (the goals are against it), and one without
// any text.
//
// The bench starts an X server of its own (Xvfb, on a display number it picks
// itself) and watches its root window for windows being mapped. A run is timed
// from just before the program is spawned to the MapNotify of its first
// top-level window (one that is not override-redirect, and whose _NET_WM_PID
// is the child's); the time its main thread has run on a CPU until then is
// read as well. A second later the child's VmRSS is read, then the child
// is ended with SIGTERM. Each run has a fresh configuration folder, so the
// program starts as on a first use; the font and other caches are shared by
// the runs, as on a machine in use. Runs of the program and of the floor
// alternate, so that both see the same noise of the machine.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kRuns = 20;
constexpr int kWarmUps = 2;
constexpr double kTimeGoal = 1.1;
constexpr double kMemoryGoal = 1.1;
constexpr auto kSettle = std::chrono::seconds(1);
constexpr auto kShowTimeout = std::chrono::seconds(30);
constexpr auto kExitTimeout = std::chrono::seconds(5);

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "ortavel_startup_bench: %s\n", what.c_str());
    std::exit(1);
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double millisecondsBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

std::string readWhole(const fs::path& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

fs::path makeTemporaryFolder() {
    std::string pattern = (fs::temp_directory_path() / "ortavel-startup-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
        fail("cannot make a temporary folder");
    return pattern;
}

void makeFolder(const fs::path& path) {
    fs::create_directories(path);
    fs::permissions(path, fs::perms::owner_all, fs::perm_options::replace);
}

// Spawns `program` with `arguments` and `environment`, its standard output
// to /dev/null and its standard error to `errorLog`; with no environment,
// in this program's own. Descriptors without close-on-exec stay open in it.
pid_t spawn(const std::string& program, const std::vector<std::string>& arguments,
            const std::vector<std::string>& environment, const fs::path& errorLog) {
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& e : environment)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorLog.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(),
                                environment.empty() ? environ : envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        fail("cannot start " + program + ": " + std::strerror(rc));
    return pid;
}

// Whether the child has ended (and is reaped).
bool hasEnded(pid_t pid) {
    int status = 0;
    return waitpid(pid, &status, WNOHANG) == pid;
}

// Asks the child to end with SIGTERM, and kills it if it outlives the wait.
void endChild(pid_t pid) {
    kill(pid, SIGTERM);
    const auto deadline = Clock::now() + kExitTimeout;
    while (!hasEnded(pid)) {
        if (Clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// The time the child's main thread has run on a CPU so far, in milliseconds:
// unlike the time to the window, hardly touched by what else the machine runs.
double cpuMilliseconds(pid_t pid) {
    std::ifstream schedstat("/proc/" + std::to_string(pid) + "/schedstat");
    double ns = 0;
    if (!(schedstat >> ns))
        fail("no schedstat for process " + std::to_string(pid));
    return ns / 1e6;
}

// The child's resident size, in KiB (VmRSS).
long residentKiB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    }
    fail("no VmRSS for process " + std::to_string(pid));
}

// An X server of our own, on a free display it picks itself.
class VirtualDisplay {
  public:
    explicit VirtualDisplay(const fs::path& folder) {
        int ready[2];
        if (pipe(ready) != 0)
            fail("cannot make a pipe");
        fcntl(ready[0], F_SETFD, FD_CLOEXEC);  // the write end is for Xvfb alone
        pid_ = spawn("Xvfb",
                     {"-displayfd", std::to_string(ready[1]), "-screen", "0", "1024x768x24",
                      "-nolisten", "tcp"},
                     {}, folder / "xvfb.log");
        close(ready[1]);
        name_ = ":" + readDisplayNumber(ready[0], folder / "xvfb.log");
        close(ready[0]);
    }

    ~VirtualDisplay() { endChild(pid_); }
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    const std::string& name() const { return name_; }

  private:
    // Xvfb writes the display number, then a line break, once it accepts
    // clients.
    static std::string readDisplayNumber(int fd, const fs::path& log) {
        std::string number;
        char c = 0;
        while (read(fd, &c, 1) == 1 && c != '\n')
            number += c;
        if (number.empty())
            fail("Xvfb did not start:\n" + readWhole(log));
        return number;
    }

    pid_t pid_ = 0;
    std::string name_;
};

// A client of the display that sees every top-level window being mapped.
class MapWatch {
  public:
    explicit MapWatch(const std::string& display) {
        int screenNumber = 0;
        connection_ = xcb_connect(display.c_str(), &screenNumber);
        if (xcb_connection_has_error(connection_))
            fail("cannot connect to " + display);
        fcntl(xcb_get_file_descriptor(connection_), F_SETFD, FD_CLOEXEC);
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection_));
        for (int i = 0; i < screenNumber; ++i)
            xcb_screen_next(&screens);
        root_ = screens.data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_generic_error_t* error = xcb_request_check(
            connection_,
            xcb_change_window_attributes_checked(connection_, root_, XCB_CW_EVENT_MASK, &mask));
        if (error != nullptr)
            fail("cannot watch the root window");
        pidAtom_ = internAtom("_NET_WM_PID");
    }

    ~MapWatch() { xcb_disconnect(connection_); }
    MapWatch(const MapWatch&) = delete;
    MapWatch& operator=(const MapWatch&) = delete;

    // Drops every event the server has sent so far.
    void forgetEvents() {
        free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_))
            free(event);
    }

    // The moment the first top-level window of process `pid` is mapped;
    // nothing when the process ends first or the wait times out.
    std::optional<Clock::time_point> waitForMap(pid_t pid) {
        const auto deadline = Clock::now() + kShowTimeout;
        pollfd server{xcb_get_file_descriptor(connection_), POLLIN, 0};
        while (Clock::now() < deadline) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
                const auto arrived = Clock::now();
                const bool shown = isTopLevelMapOf(event, pid);
                free(event);
                if (shown)
                    return arrived;
            }
            if (xcb_connection_has_error(connection_))
                fail("lost the connection to the display");
            if (hasEnded(pid))
                return std::nullopt;
            poll(&server, 1, 100);
        }
        return std::nullopt;
    }

  private:
    xcb_atom_t internAtom(const char* name) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            connection_, xcb_intern_atom(connection_, 0, std::strlen(name), name), nullptr);
        if (reply == nullptr)
            fail(std::string("cannot intern ") + name);
        const xcb_atom_t atom = reply->atom;
        free(reply);
        return atom;
    }

    bool isTopLevelMapOf(const xcb_generic_event_t* event, pid_t pid) {
        if ((event->response_type & 0x7f) != XCB_MAP_NOTIFY)
            return false;
        const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(event);
        return map->event == root_ && !map->override_redirect && ownerOf(map->window) == pid;
    }

    // The _NET_WM_PID of the window; 0 when it has none.
    pid_t ownerOf(xcb_window_t window) {
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            connection_,
            xcb_get_property(connection_, 0, window, pidAtom_, XCB_ATOM_CARDINAL, 0, 1), nullptr);
        pid_t owner = 0;
        if (reply != nullptr && xcb_get_property_value_length(reply) == 4)
            owner = static_cast<pid_t>(*static_cast<uint32_t*>(xcb_get_property_value(reply)));
        free(reply);
        return owner;
    }

    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = 0;
    xcb_atom_t pidAtom_ = 0;
};

struct Sample {
    double ms = 0;
    double cpuMs = 0;
    long residentKiB = 0;
};

// What one program's runs gave.
struct Samples {
    std::vector<double> ms;
    std::vector<double> cpuMs;
    std::vector<double> residentKiB;
};

class StartupRunner {
  public:
    StartupRunner(const fs::path& folder, const VirtualDisplay& display, MapWatch& watch)
        : folder_(folder), display_(display), watch_(watch) {
        makeFolder(folder_ / "cache");
        makeFolder(folder_ / "runtime");
    }

    // Starts `program` as a user would on a first use, times it to its main
    // window and reads its memory once it has settled.
    Sample run(const std::string& program) {
        const fs::path home = folder_ / ("run-" + std::to_string(++runs_));
        makeFolder(home / "config");
        const fs::path log = home / "stderr.log";
        watch_.forgetEvents();

        const auto start = Clock::now();
        const pid_t pid = spawn(program, {}, environmentFor(home), log);
        const std::optional<Clock::time_point> shown = watch_.waitForMap(pid);
        if (!shown) {
            endChild(pid);
            fail(program + " showed no window:\n" + readWhole(log));
        }
        Sample sample{millisecondsBetween(start, *shown), cpuMilliseconds(pid), 0};
        std::this_thread::sleep_for(kSettle);
        if (hasEnded(pid))
            fail(program + " ended by itself:\n" + readWhole(log));
        sample.residentKiB = residentKiB(pid);
        endChild(pid);
        fs::remove_all(home);
        return sample;
    }

  private:
    std::vector<std::string> environmentFor(const fs::path& home) const {
        const char* path = std::getenv("PATH");
        return {
            "PATH=" + std::string(path != nullptr ? path : "/usr/bin:/bin"),
            "LANG=C.UTF-8",
            "HOME=" + home.string(),
            "XDG_CONFIG_HOME=" + (home / "config").string(),
            "XDG_CACHE_HOME=" + (folder_ / "cache").string(),
            "XDG_RUNTIME_DIR=" + (folder_ / "runtime").string(),
            "DISPLAY=" + display_.name(),
            "QT_QPA_PLATFORM=xcb",
        };
    }

    fs::path folder_;
    const VirtualDisplay& display_;
    MapWatch& watch_;
    int runs_ = 0;
};

void add(Samples& samples, const Sample& sample) {
    samples.ms.push_back(sample.ms);
    samples.cpuMs.push_back(sample.cpuMs);
    samples.residentKiB.push_back(static_cast<double>(sample.residentKiB));
}

void describe(const char* what, const Samples& samples) {
    const auto [fastest, slowest] = std::minmax_element(samples.ms.begin(), samples.ms.end());
    std::fprintf(stderr,
                 "%s: %.1f ms median, %.1f to %.1f ms; main thread on a CPU %.1f ms median; "
                 "%.1f MiB median\n",
                 what, median(samples.ms), *fastest, *slowest, median(samples.cpuMs),
                 median(samples.residentKiB) / 1024);
}

const char* verdict(bool met) {
    return met ? "met" : "NOT MET";
}

void printRows(const char* floorName, const Samples& ortavel, const Samples& floor, bool goals) {
    const double ms = median(ortavel.ms);
    const double floorMs = median(floor.ms);
    const double mib = median(ortavel.residentKiB) / 1024;
    const double floorMib = median(floor.residentKiB) / 1024;
    const double timeRatio = ms / floorMs;
    const double memoryRatio = mib / floorMib;
    char timeGoal[32] = "-";
    char memoryGoal[32] = "-";
    if (goals) {
        std::snprintf(timeGoal, sizeof timeGoal, "<= %.2f %s", kTimeGoal,
                      verdict(timeRatio <= kTimeGoal));
        std::snprintf(memoryGoal, sizeof memoryGoal, "<= %.2f %s", kMemoryGoal,
                      verdict(memoryRatio <= kMemoryGoal));
    }
    std::printf(
        "| Start-up, exec to the main window mapped (Xvfb, fresh settings, median of %d) "
        "| %.1f ms | %.1f ms (%s) | %.2f | %s |\n",
        kRuns, ms, floorMs, floorName, timeRatio, timeGoal);
    std::printf(
        "| Start-up, CPU time of the main thread until the window is mapped (median of %d) "
        "| %.1f ms | %.1f ms (%s) | %.2f | - |\n",
        kRuns, median(ortavel.cpuMs), median(floor.cpuMs), floorName,
        median(ortavel.cpuMs) / median(floor.cpuMs));
    std::printf(
        "| Idle resident memory, VmRSS 1 s after the main window is mapped (median of %d) "
        "| %.1f MiB | %.1f MiB (%s) | %.2f | %s |\n",
        kRuns, mib, floorMib, floorName, memoryRatio, memoryGoal);
}

}  // namespace

// With three arguments, times those programs in place of Ortavel and the two
// bare windows: a way to see where a difference between them comes from.
int main(int argc, char** argv) {
    const std::string program = argc == 4 ? argv[1] : ORTAVEL_PROGRAM;
    const std::string menuProgram = argc == 4 ? argv[2] : BARE_MENU_WINDOW_PROGRAM;
    const std::string bareProgram = argc == 4 ? argv[3] : BARE_WINDOW_PROGRAM;
    const fs::path folder = makeTemporaryFolder();
    Samples ortavel;
    Samples menu;
    Samples bare;
    {
        const VirtualDisplay display(folder);
        MapWatch watch(display.name());
        StartupRunner runner(folder, display, watch);
        for (int i = 0; i < kWarmUps; ++i) {
            runner.run(bareProgram);
            runner.run(menuProgram);
            runner.run(program);
        }
        for (int i = 0; i < kRuns; ++i) {
            add(ortavel, runner.run(program));
            add(menu, runner.run(menuProgram));
            add(bare, runner.run(bareProgram));
        }
    }
    fs::remove_all(folder);
    describe(program.c_str(), ortavel);
    describe(menuProgram.c_str(), menu);
    describe(bareProgram.c_str(), bare);

    std::printf("| Benchmark | Ortavel | Floor | Ratio | Goal |\n");
    std::printf("|---|---|---|---|---|\n");
    printRows("bare Qt window with a one-title menu, same build", ortavel, menu, true);
    printRows("bare Qt window without text, same build", ortavel, bare, false);
    return 0;
}
