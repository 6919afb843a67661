#pragma once

#include <QByteArray>
#include <QList>
#include <QMargins>
#include <QRect>

#include <sys/types.h>
#include <xcb/xcb.h>

namespace frame::test {

// A desktop of a test's own: an X server (Xvfb, 1024 x 768, on a display it
// picks itself) and, when asked for, the openbox window manager on it. Made
// before the QApplication, it points the toolkit at that display (DISPLAY,
// QT_QPA_PLATFORM=xcb); the destructor ends both programs.
//
// It also looks at the display as the window manager and other programs do,
// over a connection of its own: what a window announces, where its frame is,
// and the requests a window manager sends.
class DesktopSession {
  public:
    enum class WindowManager { None, Openbox };

    explicit DesktopSession(WindowManager manager);
    ~DesktopSession();
    DesktopSession(const DesktopSession&) = delete;
    DesktopSession& operator=(const DesktopSession&) = delete;

    QByteArray displayName() const { return display_; }

    // A property of 32-bit values on a window; empty when it has none.
    QList<quint32> property(quint32 window, const char* name) const;

    // The window's frame as the window manager announces it
    // (_NET_FRAME_EXTENTS: left, top, right, bottom); null without one.
    QMargins frameExtents(quint32 window) const;
    // The window's outer rectangle on the screen: its client area in root
    // coordinates, grown by its frame.
    QRect outerRect(quint32 window) const;

    // What a window manager sends when its close box is clicked
    // (WM_PROTOCOLS / WM_DELETE_WINDOW).
    void sendDeleteWindow(quint32 window) const;

    // The window a window says it belongs to (WM_TRANSIENT_FOR); 0 when it
    // names none.
    quint32 transientFor(quint32 window) const;
    // Whether the window manager keeps the window minimised (WM_STATE
    // IconicState).
    bool isMinimised(quint32 window) const;
    // Asks the window manager to minimise a window, as its minimise box does
    // (WM_CHANGE_STATE, IconicState).
    void minimise(quint32 window) const;
    // Asks the window manager to bring a window back and make it active, as
    // a task bar does when its button is clicked (_NET_ACTIVE_WINDOW).
    void activate(quint32 window) const;

  private:
    xcb_atom_t atom(const char* name) const;
    void sendToRoot(quint32 window, const char* type, quint32 first, quint32 second) const;
    void startServer();
    void startOpenbox();
    void waitForWindowManager() const;
    void cleanUp();

    pid_t server_ = 0;
    pid_t manager_ = 0;
    QByteArray display_;
    QByteArray folder_;
    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = 0;
};

}  // namespace frame::test
