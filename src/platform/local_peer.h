#pragma once
// Who is at the other end of a connected local socket, as the kernel saw it connect.
#include <QtGlobal>

namespace vellory {

// The user the process at the other end of the local socket `descriptor` ran as, on both
// sides: the caller of a server's accepted connection, the server of a client's. False also
// when it cannot be told.
bool peerIsThisUser(qintptr descriptor);

} // namespace vellory
