#include "platform/local_peer.h"

#include <sys/socket.h>
#include <unistd.h>

namespace vellory {

bool peerIsThisUser(qintptr descriptor)
{
    if (descriptor < 0)
        return false;
    struct ucred peer = {};
    socklen_t size = sizeof(peer);
    if (::getsockopt(int(descriptor), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || size != sizeof(peer))
        return false;
    return peer.uid == ::geteuid();
}

} // namespace vellory
