#include "platform/maker_addresses.h"

namespace vellory {

MakerAddresses &MakerAddresses::shared()
{
    static MakerAddresses addresses{QStringLiteral(VELLORY_WEB_HOST), QStringLiteral(VELLORY_DOWNLOAD_HOST),
                                    QStringLiteral(VELLORY_FEEDBACK_ADDRESS), QStringLiteral(VELLORY_GMAIL_COMPOSE_HOST),
                                    QStringLiteral(VELLORY_OUTLOOK_COMPOSE_HOST),
                                    QStringLiteral(VELLORY_WEB_DOMAIN)};
    return addresses;
}

QString builtShortVersion() { return QStringLiteral(VELLORY_SHORT_VERSION); }
QString builtBuildNumber() { return QStringLiteral(VELLORY_BUILD_NUMBER); }

} // namespace vellory
