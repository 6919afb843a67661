/*
 * Runs a private X server, with openbox on request, and looks at windows from outside the program
 * as a window manager or task bar would. The constructor starts Xvfb, connects to it, starts
 * openbox if asked and then points Qt at the display, so it must run before the application object
 * is built. Window queries are round trips built on atom and property; requests are client
 * messages that are sent without waiting for their effect. cleanUp undoes it all, both from the
 * destructor and when construction fails midway.
 */
#include "frame/tests/support/DesktopSession.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

// POSIX leaves this declaration to the program; spawn passes it on, so variables set with qputenv
// reach the child.
extern char** environ;

namespace frame::test {

namespace {

constexpr int kStartTimeoutMs = 10000;
constexpr quint32 kIconicState = 3;  // ICCCM's WM_STATE and WM_CHANGE_STATE

[[noreturn]] void fail(const std::string& what) {
    throw std::runtime_error("DesktopSession: " + what);
}

pid_t spawn(const std::vector<std::string>& command, const QByteArray& log) {
    std::vector<char*> argv;
    // The pointers borrow the strings in command, which outlives the call. The const_cast only
    // suits the signature, and the list must end in a null pointer.
    for (const std::string& word : command)
        argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // Both output streams open the same log separately, so they append; otherwise each would write
    // over the other from its own offset.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.constData(),
                                     O_WRONLY | O_CREAT | O_APPEND, 0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, log.constData(),
                                     O_WRONLY | O_CREAT | O_APPEND, 0600);
    pid_t pid = 0;
    // The result is the error number itself, not -1 with errno. The actions are released before it
    // is looked at, as fail throws.
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        fail("cannot start " + command[0] + ": " + std::strerror(rc));
    return pid;
}

void end(pid_t pid) {
    // kill with 0 would signal this process's whole group and with -1 nearly every process of the
    // user, so a child that was never started must stop here.
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    const QDeadlineTimer deadline(5000);
    // waitpid gives 0 while the child still runs; once it has exited, the same call reaps it.
    // After five seconds SIGKILL ends it, and the blocking wait then reaps it.
    while (waitpid(pid, nullptr, WNOHANG) == 0) {
        if (deadline.hasExpired()) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            return;
        }
        QThread::msleep(5);
    }
}

// Frees a reply, which xcb allocates with malloc and leaves to the caller. It must not be copied,
// as both copies would free the same reply.
template <class Reply>
struct Owned {
    Reply* reply;
    ~Owned() { std::free(reply); }
    Reply* operator->() const { return reply; }
    explicit operator bool() const { return reply != nullptr; }
};

}  // namespace

DesktopSession::DesktopSession(WindowManager manager) {
    QByteArray folder = QDir::tempPath().toLocal8Bit() + "/ortavel-desktop-XXXXXX";
    // mkdtemp writes the chosen name over the X's in place. folder_ is set only after it succeeds,
    // so cleanUp cannot remove a folder that was not made here.
    if (::mkdtemp(folder.data()) == nullptr)
        fail("cannot make a folder");
    folder_ = folder;
    try {
        startServer();
        int screen = 0;
        connection_ = xcb_connect(display_.constData(), &screen);
        // xcb_connect returns an object even when it fails, so the error is asked for separately;
        // cleanUp still disconnects it.
        if (xcb_connection_has_error(connection_))
            fail("cannot connect to " + display_.toStdString());
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        if (manager == WindowManager::Openbox)
            startOpenbox();
    } catch (...) {
        // The destructor does not run when a constructor throws, so the processes and the folder
        // have to be cleared here.
        cleanUp();
        throw;
    }
    // Qt reads both variables while the application object is being constructed.
    qputenv("DISPLAY", display_);
    qputenv("QT_QPA_PLATFORM", "xcb");
}

DesktopSession::~DesktopSession() {
    cleanUp();
}

void DesktopSession::cleanUp() {
    if (connection_ != nullptr) {
        xcb_disconnect(connection_);
        connection_ = nullptr;
    }
    // The window manager goes before the server it depends on, and the folder last, as both
    // processes log into it. Zeroed members make a second call do nothing.
    end(manager_);
    manager_ = 0;
    end(server_);
    server_ = 0;
    // An empty path would mean the current directory, which must not be removed.
    if (!folder_.isEmpty())
        QDir(QString::fromLocal8Bit(folder_)).removeRecursively();
    folder_.clear();
}

// Xvfb writes its display number and a line break to -displayfd once it
// takes clients.
void DesktopSession::startServer() {
    int ready[2];
    if (pipe(ready) != 0)
        fail("cannot make a pipe");
    // Xvfb needs the write end, so that one stays inheritable; the read end is of no use to it.
    fcntl(ready[0], F_SETFD, FD_CLOEXEC);
    server_ = spawn({"Xvfb", "-displayfd", std::to_string(ready[1]), "-screen", "0", "1024x768x24",
                     "-nolisten", "tcp"},
                    folder_ + "/xvfb.log");
    // With this copy left open, the read below would never see the end of the pipe if Xvfb exited
    // without writing.
    close(ready[1]);
    QByteArray number;
    char c = 0;
    while (read(ready[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(ready[0]);
    // An empty number means the pipe closed first. Otherwise 99 and a line break become the
    // display ":99".
    if (number.isEmpty())
        fail("Xvfb did not start (package xvfb)");
    display_ = ":" + number;
}

void DesktopSession::startOpenbox() {
    // openbox reads DISPLAY; a configuration folder of its own keeps the
    // user's out.
    qputenv("DISPLAY", display_);
    qputenv("XDG_CONFIG_HOME", folder_ + "/config");
    manager_ = spawn({"openbox", "--sm-disable"}, folder_ + "/openbox.log");
    // openbox received its own copy of the environment at the spawn, so this process can drop the
    // setting.
    qunsetenv("XDG_CONFIG_HOME");
    waitForWindowManager();
}

// A window manager is up once it names its check window on the root.
void DesktopSession::waitForWindowManager() const {
    const QDeadlineTimer deadline(kStartTimeoutMs);
    while (property(root_, "_NET_SUPPORTING_WM_CHECK").isEmpty()) {
        if (deadline.hasExpired())
            fail("openbox did not start (package openbox)");
        QThread::msleep(10);
    }
}

xcb_atom_t DesktopSession::atom(const char* name) const {
    const Owned<xcb_intern_atom_reply_t> reply{xcb_intern_atom_reply(
        connection_,
        xcb_intern_atom(connection_, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr)};
    // The request creates a name not yet known, so XCB_ATOM_NONE comes back only when there is no
    // reply.
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

QList<quint32> DesktopSession::property(quint32 window, const char* name) const {
    const Owned<xcb_get_property_reply_t> reply{xcb_get_property_reply(
        connection_,
        xcb_get_property(connection_, 0, window, atom(name), XCB_GET_PROPERTY_TYPE_ANY, 0, 1024),
        nullptr)};
    QList<quint32> values;
    // A missing property, another format and a failed request all give an empty list, which
    // callers take as not set. The length is in bytes, so 16 bytes make 4 values; at most 1024
    // values are read.
    if (reply && reply->format == 32) {
        const auto* data = static_cast<const quint32*>(xcb_get_property_value(reply.reply));
        values = QList<quint32>(data, data + xcb_get_property_value_length(reply.reply) / 4);
    }
    return values;
}

QMargins DesktopSession::frameExtents(quint32 window) const {
    const QList<quint32> extents = property(window, "_NET_FRAME_EXTENTS");
    if (extents.size() < 4)
        return {};
    // The property lists left, right, top, bottom, but QMargins takes left, top, right, bottom: 1,
    // 1, 20, 5 becomes QMargins(1, 20, 1, 5).
    return QMargins(int(extents[0]), int(extents[2]), int(extents[1]), int(extents[3]));
}

QRect DesktopSession::outerRect(quint32 window) const {
    // The window's own x and y are relative to its parent, which may be a window manager's frame,
    // so its corner is translated to the root instead. A 604x422 client at (210, 181) with extents
    // 1, 1, 20, 5 gives (209, 161) and 606x447.
    const Owned<xcb_translate_coordinates_reply_t> origin{xcb_translate_coordinates_reply(
        connection_, xcb_translate_coordinates(connection_, window, root_, 0, 0), nullptr)};
    const Owned<xcb_get_geometry_reply_t> geometry{
        xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr)};
    if (!origin || !geometry)
        return {};
    const QRect client(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
    return client.marginsAdded(frameExtents(window));
}

void DesktopSession::sendDeleteWindow(quint32 window) const {
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = atom("WM_PROTOCOLS");
    event.data.data32[0] = atom("WM_DELETE_WINDOW");
    event.data.data32[1] = XCB_CURRENT_TIME;
    // An empty event mask delivers the message to the client that created the window, which then
    // decides whether to close.
    xcb_send_event(connection_, 0, window, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(connection_);
}

quint32 DesktopSession::transientFor(quint32 window) const {
    const QList<quint32> owner = property(window, "WM_TRANSIENT_FOR");
    return owner.isEmpty() ? 0 : owner.first();
}

bool DesktopSession::isMinimised(quint32 window) const {
    const QList<quint32> state = property(window, "WM_STATE");
    // The first value is the state. A window with no WM_STATE, as when no window manager runs,
    // counts as not minimised.
    return !state.isEmpty() && state.first() == kIconicState;
}

// Requests to the window manager go to the root window, for it to redirect.
void DesktopSession::sendToRoot(quint32 window, const char* type, quint32 first,
                                quint32 second) const {
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = atom(type);
    event.data.data32[0] = first;
    event.data.data32[1] = second;
    // The event names the window it concerns but is sent to the root, where the redirect mask
    // selects the window manager. With none running, nothing happens.
    xcb_send_event(connection_, 0, root_,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&event));
    // xcb buffers requests, so without this the message could sit unsent.
    xcb_flush(connection_);
}

// Returns before the window manager has acted, so a caller has to wait until isMinimised turns
// true.
void DesktopSession::minimise(quint32 window) const {
    sendToRoot(window, "WM_CHANGE_STATE", kIconicState, 0);
}

void DesktopSession::activate(quint32 window) const {
    constexpr quint32 kFromTaskBar = 2;  // the source a pager or task bar gives
    sendToRoot(window, "_NET_ACTIVE_WINDOW", kFromTaskBar, XCB_CURRENT_TIME);
}

}  // namespace frame::test
