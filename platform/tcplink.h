#pragma once
// Letting go of a link's socket: no further signal reaches its owner, the connection is reset,
// and the object goes once the event loop is back (a slot of it may be running right now).
#include <QTcpSocket>

namespace platform {

inline void DropSocket(QTcpSocket*& socket, QObject* owner) {
    if (!socket) return;
    QTcpSocket* s = socket;
    socket = nullptr;
    s->disconnect(owner);
    s->abort();
    s->deleteLater();
}

}  // namespace platform
