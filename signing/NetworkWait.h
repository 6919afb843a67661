#pragma once

#include <QString>

#include <functional>

#include "signing/SigningException.h"

class QWidget;

// What a signing window does while it waits for the services on the network
// (a time-stamping service, a certificate's OCSP responder or CRL): the work
// runs on a thread of its own, and the window keeps repainting and
// answering, its controls idle, a progress window with "Cancelar" over it.
namespace signing {

// Runs work on a thread of its own and returns when it ends, raising what it
// raised. Meanwhile owner's controls are idle and it cannot be closed; after
// a moment a progress window over it says message, and its "Cancelar" makes
// the stop given to work say so. work reaches the window only through
// onWindowThread.
void waitForNetwork(QWidget& owner, const QString& message,
                    const std::function<void(const Stop& stop)>& work);

// What question (a message box, any use of the windows) answers, asked on
// owner's thread while work on another thread waits for it; asked at once
// on owner's own.
bool onWindowThread(QWidget& owner, const std::function<bool()>& question);

// Whether failure is a wait given up with "Cancelar".
bool isCancelled(const std::exception_ptr& failure);

}  // namespace signing
