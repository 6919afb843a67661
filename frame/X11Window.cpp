/*
 * Talks to the X window manager over Qt's own xcb connection. announceCaptionOnly writes a
 * property on the window and expects no answer; frameExtents sends a request and polls for the
 * property that answers it. Both begin with connection(), whose null result means there is no X11
 * and ends the call. The helpers turn a failed reply into an empty value, so callers test values
 * and not errors.
 */
#include "frame/X11Window.h"

#include <QtGui/qguiapplication_platform.h>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QThread>
#include <QWidget>

#include <xcb/xcb.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace frame::x11 {

namespace {

// How long the window manager may take to tell a frame's size.
constexpr int kFrameAnswerMs = 200;

// _MOTIF_WM_HINTS, as Motif's window manager defined it.
constexpr uint32_t kHintFunctions = 1U << 0;
constexpr uint32_t kHintDecorations = 1U << 1;
constexpr uint32_t kFunctionMove = 1U << 2;
constexpr uint32_t kDecorationBorder = 1U << 1;
constexpr uint32_t kDecorationTitle = 1U << 3;

// xcb hands over its replies in malloc'd memory, which must go back through free() and not delete.
struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <class Reply>
using ReplyPtr = std::unique_ptr<Reply, FreeReply>;

// The connection belongs to Qt and must not be closed here.
xcb_connection_t* connection() {
    auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>()
                                   : nullptr;
    return x11 != nullptr ? x11->connection() : nullptr;
}

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    // The 0 has the server create the atom if it does not exist yet. Each call waits for a round
    // trip to the server.
    const ReplyPtr<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr));
    return reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

xcb_window_t rootOf(xcb_connection_t* c) {
    return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
}

// A property of 32-bit values; empty when the window has none.
QList<uint32_t> cardinals(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property,
                          xcb_atom_t type) {
    const ReplyPtr<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, property, type, 0, 1024), nullptr));
    QList<uint32_t> values;
    // A window without the property still gets a reply, with format 0.
    if (reply != nullptr && reply->format == 32) {
        const auto* data = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
        // The value length is in bytes: 16 bytes make the four values of a frame.
        values = QList<uint32_t>(data, data + xcb_get_property_value_length(reply.get()) / 4);
    }
    return values;
}

// Whether a window manager that answers frame requests is running.
bool frameRequestsAnswered(xcb_connection_t* c) {
    const xcb_atom_t request = atom(c, "_NET_REQUEST_FRAME_EXTENTS");
    return request != XCB_ATOM_NONE &&
           cardinals(c, rootOf(c), atom(c, "_NET_SUPPORTED"), XCB_ATOM_ATOM).contains(request);
}

void requestFrameExtents(xcb_connection_t* c, xcb_window_t window) {
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = atom(c, "_NET_REQUEST_FRAME_EXTENTS");
    // Sent to the root window with these masks, the event reaches the window manager; event.window
    // says which window is meant.
    xcb_send_event(c, 0, rootOf(c),
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(c);
}

}  // namespace

void announceCaptionOnly(QWidget& window) {
    xcb_connection_t* c = connection();
    if (c == nullptr) {
        return;
    }
    // Flags 1 | 2 = 3, functions 4, decorations 2 | 8 = 10, so the property holds 3, 4, 10, 0, 0.
    // The flags say which of the next two fields count.
    const std::array<uint32_t, 5> hints{kHintFunctions | kHintDecorations, kFunctionMove,
                                        kDecorationBorder | kDecorationTitle, 0, 0};
    const xcb_atom_t property = atom(c, "_MOTIF_WM_HINTS");
    // winId() creates the native window if there is none yet. The property's type is the same atom
    // as its name.
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window.winId()),
                        property, property, 32, hints.size(), hints.data());
    xcb_flush(c);
}

std::optional<QMargins> frameExtents(QWidget& window) {
    xcb_connection_t* c = connection();
    if (c == nullptr || !frameRequestsAnswered(c)) {
        return std::nullopt;
    }
    const auto id = static_cast<xcb_window_t>(window.winId());
    const xcb_atom_t extents = atom(c, "_NET_FRAME_EXTENTS");
    QList<uint32_t> answer = cardinals(c, id, extents, XCB_ATOM_CARDINAL);
    // Extents already on the window are used at once, with no request.
    if (answer.size() < 4) {
        requestFrameExtents(c, id);
    }
    const QDeadlineTimer deadline(kFrameAnswerMs);
    // Waits on the calling thread, up to about 200 ms, reading the property directly and not
    // through Qt's events.
    while (answer.size() < 4 && !deadline.hasExpired()) {
        QThread::msleep(1);
        answer = cardinals(c, id, extents, XCB_ATOM_CARDINAL);
    }
    if (answer.size() < 4) {
        return std::nullopt;
    }
    // _NET_FRAME_EXTENTS: left, right, top, bottom.
    return QMargins(static_cast<int>(answer[0]), static_cast<int>(answer[2]),
                    static_cast<int>(answer[1]), static_cast<int>(answer[3]));
}

}  // namespace frame::x11
